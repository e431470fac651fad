// Y-branch bodies (a ridge between the two legs when rectangular, two strips otherwise) and the
// rounded or chamfered inlet edge of rectangular stubs.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include <cmath>
#include <numbers>

namespace {

// Adds vertices and faces to the shared body lists, starting from connection rings that are
// already in the vertex list. Each builder looks up its rings with findSectionRing, appends the
// extra corner points it needs and joins everything by index, so the rings must be built first.
// Polygons with more than four corners are collected in a Face and handed on in one call, while
// four-cornered ones go through appendQuad. If the duct or a ring is missing, or a ring has the
// wrong size, a builder returns before it changes anything.
constexpr double kPi = std::numbers::pi;

using Utils = qenDbDuctBodyUtils;

struct Face {
    AcArray<std::int32_t> indices{0, 64};
    AcArray<std::uint8_t> visibility{0, 64};

    void clear()
    {
        // A logical length of 0 keeps the allocated buffer, so the static faces below can be
        // refilled for the next part without a new allocation.
        indices.setLogicalLength(0);
        visibility.setLogicalLength(0);
    }
    void add(int index, std::uint8_t visible)
    {
        indices.append(index);
        visibility.append(visible);
    }
    void append() const { Utils::appendFacePolygon(indices.asArrayPtr(), visibility.asArrayPtr(), indices.length()); }
};

}  // namespace

void qenDbDuctBodyUtils::buildHosenstueckBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                              const qenDbDuctAnschluss& c, int ringSize)
{
    int ia = 0, na = 0, ib = 0, nb = 0, ic = 0, nc = 0;
    if (s_duct == nullptr || !findSectionRing(&a, ia, na) || !findSectionRing(&b, ib, nb) ||
        !findSectionRing(&c, ic, nc) || na != ringSize || nb != ringSize || nc != ringSize)
        return;
    if (ringSize != 4) {
        appendRingStrip(ic, ia, ringSize, 0, 1);
        appendRingStrip(ib, ia, ringSize, 0, 1);
        return;
    }
    const AcGeVector3d d = s_vertices[ia + 2] - s_vertices[ia + 1];
    const double g = s_duct->getParameterDouble(9) * s_zeinh / 2.0;
    // Corner 1 of b moves by g along both the normal and the x axis of a; with parameter 9 at 100
    // and a unit factor of 1, g is 50. The other ridge end lies d further on, parallel to the edge
    // from corner 1 to corner 2 of a.
    const AcGePoint3d k1 = s_vertices[ib + 1] + a.getNormal().normal() * g + a.getXVec().normal() * g;
    const int ridge = s_vertices.length();
    s_vertices.append(k1);
    s_vertices.append(k1 + d);
    const int k1i = ridge, k2i = ridge + 1;

    static Face face;
    face.clear();
    // Each flag goes with the edge that starts at its vertex. The zeros fall on ib to ib + 1, ic
    // to ic + 1 and ia + 1 to ia, which are edges of the connection rings themselves.
    face.add(ia, 1);
    face.add(ib, 0);
    face.add(ib + 1, 1);
    face.add(k1i, 1);
    face.add(ic, 0);
    face.add(ic + 1, 1);
    face.add(ia + 1, 0);
    face.append();
    face.clear();
    face.add(ia + 2, 1);
    face.add(ic + 2, 0);
    face.add(ic + 3, 1);
    face.add(k2i, 1);
    face.add(ib + 2, 0);
    face.add(ib + 3, 1);
    face.add(ia + 3, 0);
    face.append();
    appendQuad(ia, ia + 3, ib + 3, ib, 0, 1, 0, 1);
    appendQuad(ia + 1, ic + 1, ic + 2, ia + 2, 1, 0, 1, 0);
    appendQuad(k1i, k2i, ic + 3, ic, 0, 1, 0, 1);
    appendQuad(k1i, ib + 1, ib + 2, k2i, 0, 1, 0, 1);
}

void qenDbDuctBodyUtils::buildStutzenEinlauf(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, double x)
{
    int ia = 0, na = 0, ib = 0, nb = 0;
    if (s_duct == nullptr || !findSectionRing(&a, ia, na) || !findSectionRing(&b, ib, nb) || na != 4 || nb != 4)
        return;
    const double r = std::fabs(x) * s_zeinh;
    const AcGeVector3d in = -a.getNormal().normal();
    const AcGeVector3d xAxis = a.getXVec().normal();
    const AcGeVector3d yAxis = a.getYVec().normal();
    const AcGePoint3d first = s_vertices[ia + 1] + in * r;
    const AcGePoint3d second = s_vertices[ia + 2] + in * r;
    s_duct->setArcCenters(first, second);
    // A quarter circle gets a quarter of the segments, rounded: 32 segments give 8 steps, 6 give
    // 2, and 5 give 1, which falls back to the chamfer.
    const int k = static_cast<int>(std::floor(s_segments / 4.0 + 0.5));

    static Face one, two;
    one.clear();
    two.clear();
    one.add(ia + 1, 1);
    two.add(ia + 2, 1);
    int current1 = 0, current2 = 0;
    if (x < 0.0 || k <= 1) {
        const int n1 = s_vertices.length();
        s_vertices.append(first - xAxis * r);
        s_vertices.append(second - xAxis * r);
        one.add(n1, 1);
        two.add(n1 + 1, 1);
        appendQuad(ia + 1, ia + 2, n1 + 1, n1, 1, 1, 1, 1);
        current1 = n1;
        current2 = n1 + 1;
    } else {
        // The axis passes through the first centre only. It serves the second corner as well
        // because it runs along the y axis, the direction in which the two corners are apart.
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2.0 / k, -yAxis, first);
        AcGePoint3d p1 = s_vertices[ia + 1], p2 = s_vertices[ia + 2];
        int prev1 = ia + 1, prev2 = ia + 2;
        for (int step = 0; step < k; ++step) {
            p1.transformBy(turn);
            p2.transformBy(turn);
            const int n1 = s_vertices.length();
            s_vertices.append(p1);
            s_vertices.append(p2);
            one.add(n1, 1);
            two.add(n1 + 1, 1);
            // Only the first strip shows an edge, the one on the inlet ring; the joints between
            // the strips stay hidden so the rounding looks smooth.
            appendQuad(prev2, prev1, n1, n1 + 1, step == 0 ? 1 : 0, 0, 0, 0);
            prev1 = n1;
            prev2 = n1 + 1;
        }
        current1 = prev1;
        current2 = prev2;
    }
    appendQuad(current2, current1, ib + 1, ib + 2, 0, 0, 0, 0);
    one.add(ib + 1, 1);
    one.add(ib, 1);
    one.add(ia, 1);
    two.add(ib + 2, 1);
    two.add(ib + 3, 1);
    two.add(ia + 3, 1);
    appendQuad(ia + 3, ia, ib, ib + 3, 1, 1, 0, 1);
    one.append();
    two.append();
}
