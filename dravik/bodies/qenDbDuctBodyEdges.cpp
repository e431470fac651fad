// Feature edges of rectangular fittings: lines between fixed vertices of the body's layout.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"

#include <utility>
#include <vector>

namespace {

using Edges = std::vector<std::pair<int, int>>;

void add(Edges& edges, std::initializer_list<std::pair<int, int>> list) { edges.insert(edges.end(), list); }

// The four end-to-end lines of two rings of four.
void rings(Edges& edges, int a, int b)
{
    for (int j = 0; j < 4; ++j)
        edges.emplace_back(a + j, b + j);
}

// The closed outline of a ring of four.
void loop(Edges& edges, int a)
{
    // The remainder closes the ring: start 4 gives 4-5, 5-6, 6-7 and 7-4.
    for (int j = 0; j < 4; ++j)
        edges.emplace_back(a + j, a + (j + 1) % 4);
}

// Lengthwise lines of an arc stored as pairs of vertices. With 24 segments q is 6, w 12, d 8 and m
// 4: from a start k the lines join the pairs up to k + 8 and k + 9, and the next arc starts at k +
// 12. Below 12 segments it is off and d is 0, so the first pair serves as both ends.
struct Ladder {
    int q, w, d, m;
    bool on;
    explicit Ladder(int segments)
        : q(segments / 4), w(2 * (segments / 4)), d(0), m(0), on(q >= 2 && w != 4)
    {
        if (on) {
            d = w - 4;
            m = (w - 5) / 2 + 1;
        }
    }
    void from(Edges& edges, int k) const
    {
        if (!on)
            return;
        for (int i = 0; i < m; ++i) {
            edges.emplace_back(k + 2 * i, k + 2 * i + 2);
            edges.emplace_back(k + 2 * i + 1, k + 2 * i + 3);
        }
    }
};

// The numbers are positions in the vertex list as the builders fill it. Whoever changes the order
// or number of appended vertices there must change the matching case here.
Edges edgesOf(const qenDbDuct& duct, int typ, int n, int segments)
{
    Edges e;
    const int S = segments;
    const int q = S / 4;
    const Ladder ladder(S);
    const int w = ladder.w, d = ladder.d;
    const qenDbDuctAnschluss* c0 = duct.getKanalAnschluss(0);
    const qenDbDuctAnschluss* c1 = duct.getKanalAnschluss(1);
    switch (typ) {
    case 1: case 2: case 3:
        rings(e, 0, 4);
        break;
    case 5: case 6: case 7: {
        rings(e, 0, 4);
        // The end rings take 16 vertices and each ring between them four more. A quarter bend in
        // six segments has five such rings, so 36 vertices give c = 5 and the lines run 4, 16, 20,
        // 24, 28, 32, 12.
        const int c = (n - 16) / 4;
        if (c < 1) {
            rings(e, 4, 12);
        } else {
            rings(e, 4, 16);
            for (int r = 1; r <= c - 1; ++r)
                rings(e, 16 + 4 * (r - 1), 16 + 4 * r);
            rings(e, 16 + 4 * (c - 1), 12);
        }
        rings(e, 8, 12);
        break;
    }
    case 9: case 10:
        rings(e, 0, 4);
        loop(e, 4);
        rings(e, 8, 12);
        loop(e, 12);
        rings(e, 4, 12);
        break;
    case 11: case 12: case 13: case 14:
        if (c0 != nullptr && c0->istRechteckig()) {
            rings(e, 0, 4);
            loop(e, 4);
            if (c1 != nullptr && c1->istRund()) {
                // The round ring starts at 8, or one ring later if connection 1 has an extension.
                // Each corner goes to two neighbouring quarter points: with 24 segments and start
                // 8, corner 5 is joined to 8 and 14.
                const int r0 = duct.getAnlaengung(1) > 0.0 ? S + 8 : 8;
                add(e, {{4, r0}, {5, r0}, {5, r0 + q}, {6, r0 + q}, {6, r0 + 2 * q}, {7, r0 + 2 * q},
                        {7, r0 + 3 * q}, {4, r0 + 3 * q}});
                for (int i = 0; i <= S - 2; ++i)
                    e.emplace_back(S + 8 + i, S + 9 + i);
                e.emplace_back(2 * S + 7, S + 8);
            }
        } else {
            // Here the rectangle is at the other end and its two rings are the last eight
            // vertices, so they are counted back from n.
            for (int j = 0; j < 4; ++j)
                e.emplace_back(n - 8 + j, n - 4 + j);
            loop(e, n - 4);
            if (c0 != nullptr && c0->istRund()) {
                add(e, {{n - 4, S}, {n - 3, S}, {n - 3, S + q}, {n - 2, S + q}, {n - 2, S + 2 * q},
                        {n - 1, S + 2 * q}, {n - 1, S + 3 * q}, {n - 4, S + 3 * q}});
                for (int i = 0; i <= S - 2; ++i)
                    e.emplace_back(S + i, S + i + 1);
                e.emplace_back(2 * S - 1, S);
            }
        }
        break;
    case 15: case 16:
        rings(e, 0, 4);
        rings(e, 8, 12);
        rings(e, 4, 12);
        if (duct.getParameterDouble(6) != 0.0)
            add(e, {{4, 5}, {6, 7}, {12, 13}, {14, 15}});
        else
            add(e, {{5, 6}, {7, 4}, {13, 14}, {15, 12}});
        break;
    case 17: case 18:
        rings(e, 0, 4);
        rings(e, 8, 12);
        rings(e, 16, 20);
        // The six end rings fill vertices 0 to 23 and the two arcs follow. With 24 segments they
        // start at 24 and 36, and the corners 20 and 23 meet the first arc's last pair, 33 and 32.
        add(e, {{7, 24}, {4, 25}});
        ladder.from(e, 24);
        add(e, {{20, d + 25}, {23, d + 24}, {22, w + 24}, {21, w + 25}});
        ladder.from(e, w + 24);
        add(e, {{12, w + d + 25}, {15, w + d + 24}, {5, 13}, {6, 14}});
        break;
    case 19:
        rings(e, 0, 4);
        add(e, {{5, 6}, {7, 4}});
        rings(e, 8, 12);
        add(e, {{13, 14}, {15, 12}});
        rings(e, 16, 20);
        add(e, {{21, 22}, {23, 20}, {4, 12}, {7, 15}, {5, 21}, {6, 22}, {13, 24}, {20, 24}, {14, 25}, {23, 25},
                {24, 25}});
        break;
    case 20:
        rings(e, 0, 4);
        rings(e, 8, 12);
        rings(e, 16, 20);
        rings(e, 24, 28);
        // Same scheme with eight end rings: the arcs start at 32 and lie w apart.
        add(e, {{7, 32}, {4, 33}});
        ladder.from(e, 32);
        add(e, {{20, d + 33}, {23, d + 32}, {22, w + 32}, {21, w + 33}});
        ladder.from(e, w + 32);
        add(e, {{12, w + d + 33}, {15, w + d + 32}, {14, 2 * w + 32}, {13, 2 * w + 33}});
        ladder.from(e, 2 * w + 32);
        add(e, {{28, 2 * w + d + 33}, {31, 2 * w + d + 32}, {30, 3 * w + 32}, {29, 3 * w + 33}});
        ladder.from(e, 3 * w + 32);
        add(e, {{5, 3 * w + d + 33}, {6, 3 * w + d + 32}});
        break;
    default:
        break;
    }
    return e;
}

}  // namespace

bool qenDbDuctBodyUtils::drawBodyEdges(QenStreamAcad& stream, QenDispRepTData& /*data*/,
                                       const AcGePoint3dArray& vertices)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return true;
    const int n = vertices.length();
    // The lists assume the full layout, so a pair beyond the present vertex count is dropped; a
    // transition without extension, for instance, has no second round ring to outline.
    for (const auto& [a, b] : edgesOf(*duct, duct->getBauteilTyp(), n, s_segments))
        if (a >= 0 && b >= 0 && a < n && b < n)
            stream.cachedLine(vertices[a], vertices[b]);
    // Marks the part's graphics as changed, whether or not a line was drawn.
    duct->recordGraphicsModified(true);
    return true;
}
