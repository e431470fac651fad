/*
 * Draws a bent pipe along a polyline and a corrugated hose along a spline. The polyline run first
 * plans a bend at either end, then walks the vertices, replacing each corner by a straight piece
 * and an arc and moving its start to the point where the arc ends. The hose first counts the rings
 * of all spans, gives up if the mesh grows too large, and then fills one mesh ring by ring. Both
 * check what they can before drawing, but a polyline run can still stop at an inner corner.
 */
#include "corvex/display/qenDrawRohrRun.h"

#include "corvex/display/qenDrawFace.h"
#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qenDrawSupport;

namespace {

// The bend that takes the run from its end vertex in the given direction onto the leg towards
// the neighbour; none is needed when the direction already points at the neighbour or the
// neighbour lies within the bend's circle.
struct EndBend {
    bool needed = false;
    AcGePoint3d vertex;
    AcGeVector3d direction;
    AcGeVector3d axis;
    double radius = 0.0;
    // Positive about axis, which is the reverse of the helper normal w used in plan.
    double angle = 0.0;
    AcGePoint3d centre;
    // Where the run leaves the bend (the vertex without a bend).
    AcGePoint3d leaves;

    // False when a bend is needed but cannot be built (radius 0, or a turn back along the leg).
    bool plan(const AcGePoint3d& from, const AcGePoint3d& neighbour, const AcGeVector3d& dir, double bendRadius)
    {
        // Set before any return, so that a run without a bend starts at the vertex itself.
        vertex = leaves = from;
        direction = dir;
        radius = bendRadius;
        const AcGeVector3d leg = neighbour - from;
        if (dir.isCodirectionalTo(leg))
            return true;
        if (std::fabs(bendRadius) <= kLengthTol)
            return false;
        // The cross product vanishes when the direction points straight back along the leg; no
        // bend plane exists then and the plan fails.
        const AcGeVector3d w = leg.crossProduct(dir).normal();
        if (!isUnit(w))
            return false;
        // side points away from the neighbour, so subtracting it puts the centre on the side
        // towards which the run must turn.
        const AcGeVector3d side = w.crossProduct(dir).normal();
        centre = from - side * bendRadius;
        const AcGeVector3d toNeighbour = neighbour - centre;
        // From inside or on the circle there is no usable tangent to the neighbour, and the acos
        // below needs a ratio below 1.
        if (bendRadius >= toNeighbour.length())
            return true;
        needed = true;
        axis = -w;
        // The angle from the vertex to the neighbour about the bend axis, less the angle between
        // the tangent point and the neighbour, both seen from the centre. From (0, 0) along +x
        // with radius 100 to (100, 300): the centre is (0, 100), angleTo gives 206.6 degrees, and
        // 360 - 206.6 - 63.4 = 90, so the run leaves at (100, 100) heading straight for the
        // neighbour.
        angle = kTwoPi - (side * bendRadius).angleTo(toNeighbour, w) - std::acos(bendRadius / toNeighbour.length());
        AcGeVector3d arm = side * bendRadius;
        arm.rotateBy(-angle, w);
        leaves = centre + arm;
        return true;
    }

    void draw(const AcGiCommonDraw* context, double pipeRadius, bool allSilhouettes) const
    {
        if (needed)
            drawFaceBogen(context, vertex, direction, axis, pipeRadius, radius, angle, centre, false, false,
                          allSilhouettes);
    }
};

}  // namespace

void drawFaceKnickRohr(const AcGiCommonDraw* draw, const AcArray<AcGePoint3d>& vertices,
                       const AcArray<double>& bendRadii, const AcGeVector3d& startDir, const AcGeVector3d& endDir,
                       const double& radius, double step, int segments, bool allSilhouettes)
{
    const int m = vertices.length();
    if (draw == nullptr || m < 2 || bendRadii.length() != m || vertices[1].distanceTo(vertices[0]) <= kLengthTol)
        return;
    // Both end bends are planned before anything is drawn: a run that cannot start or end is not
    // drawn at all.
    EndBend startBend, endBend;
    // The end is planned like a start, looking from the last vertex to the one before it. endDir
    // must therefore point back into the run: for a last leg along +x, a direction of -x needs no
    // bend.
    if (!startBend.plan(vertices[0], vertices[1], startDir, bendRadii[0]) ||
        !endBend.plan(vertices[m - 1], vertices[m - 2], endDir, bendRadii[m - 1]))
        return;
    startBend.draw(draw, radius, allSilhouettes);
    endBend.draw(draw, radius, allSilhouettes);
    const AcGePoint3d start = startBend.leaves, end = endBend.leaves;
    std::vector<AcGePoint3d> q(vertices.begin(), vertices.end());
    std::vector<double> radii(bendRadii.begin(), bendRadii.end());
    q.front() = start;
    q.back() = end;
    if (m == 2) {
        drawFaceRohr(draw, start, end, step, segments, radius, allSilhouettes);
        return;
    }
    // q[a] is where the next straight piece begins: the start of the run or the end of the
    // previous bend.
    std::size_t a = 0;
    while (a + 2 <= q.size()) {
        if (q.size() - a == 2) {
            drawFaceRohr(draw, q[a], q[a + 1], step, segments, radius, allSilhouettes);
            return;
        }
        const AcGeVector3d v = q[a + 1] - q[a], w = q[a + 2] - q[a + 1];
        if (v.isParallelTo(w)) {
            // Both arrays lose the same entry so that radii[i] keeps belonging to q[i]. The index
            // a stays put, because the next vertex has moved into the gap and must be tested
            // against the same start.
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(a + 1));
            radii.erase(radii.begin() + static_cast<std::ptrdiff_t>(a + 1));
            continue;
        }
        const AcGeVector3d o = w.crossProduct(-v).normal();
        const double turn = v.angleTo(w, o);
        // Half the inner angle of the corner. For a right-angled turn and radius 100 it is 45
        // degrees, which puts b1 and b2 100 from the vertex and the centre 141.4 from it; the bend
        // angle, kPi - 2 * half, is the turn again.
        const double half = (kPi - turn) / 2.0;
        const double bendRadius = radii[a + 1];
        const double tangentLength = bendRadius / std::tan(half);
        // v starts at the end of the previous bend, so two bends sharing a leg must fit on it
        // together. On a leg of 150 between right-angled bends of radius 100, the first uses 100
        // and the second finds 50 and stops the run, before its leading straight piece is drawn.
        if (tangentLength > v.length() || tangentLength > w.length())
            return;
        const AcGeVector3d vu = v.normal(), wu = w.normal();
        const AcGePoint3d b1 = q[a + 1] - vu * tangentLength;
        const AcGePoint3d b2 = q[a + 1] + wu * tangentLength;
        const AcGePoint3d centre = q[a + 1] + (wu - vu).normal() * (bendRadius / std::sin(half));
        drawFaceRohr(draw, q[a], b1, step, segments, radius, allSilhouettes);
        drawFaceBogen(draw, b1, vu, o, radius, bendRadius, kPi - 2.0 * half, centre, true, true, allSilhouettes);
        q[a + 1] = b2;
        ++a;
    }
}

void drawFaceHermiteRohr(const AcGiCommonDraw* draw, const AcArray<AcGePoint3d>& points,
                         const AcArray<AcGeVector3d>& tangents, const double& radius, double step, int segments)
{
    constexpr std::size_t kMaxVertices = 10000;
    const int count = points.length(), n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || count < 2 || tangents.length() < count || n < 1)
        return;
    // Rings per span; the whole mesh must stay below the buffer.
    static std::vector<int> spanRings;
    spanRings.clear();
    std::size_t rows = 1;
    for (int j = 0; j + 1 < count; ++j) {
        const double spacing = std::max(10.0, facetDeviation(*draw, points[j]));
        const double chord = points[j + 1].distanceTo(points[j]) / spacing;
        // An even count ends every span on a full-radius ring, so the alternation carries over
        // into the next span. With a spacing of 10, a chord of 65 gives 6 rings and one of 75
        // gives 7, raised to 8.
        int c = clampedCount(chord, 2, HermiteTable::kSamples);
        if (c % 2 != 0)
            ++c;
        spanRings.push_back(c);
        rows += static_cast<std::size_t>(c);
        // With 16 segments a ring has 17 points: 588 rows make 9996 points and pass, 589 do not.
        if (rows * static_cast<std::size_t>(n + 1) >= kMaxVertices)
            return;
    }
    const HermiteTable& table = HermiteTable::instance();
    static std::vector<AcGePoint3d> vertices;
    static std::vector<std::uint8_t> visibility;
    vertices.clear();
    vertices.reserve(kMaxVertices);

    AcGePoint3d previous = points[0];
    AcGeVector3d direction = tangents[0].normal();
    appendRing(vertices, n + 1, previous + unitPerp(direction) * radius, step, direction, previous);
    for (int j = 0; j + 1 < count; ++j) {
        const int c = spanRings[static_cast<std::size_t>(j)];
        for (int k = 1; k <= c; ++k) {
            // The last ring of a span takes sample 10000 exactly and so closes on the next point;
            // for c = 6 the samples are 1666, 3333, 5000, 6666, 8333 and 10000.
            const int sample = static_cast<int>(static_cast<long long>(k) * HermiteTable::kSamples / c);
            const AcGePoint3d centre = table.point(sample, points[j], points[j + 1], tangents[j], tangents[j + 1]);
            // Rings stand square to the chord from the previous centre, not to the spline's own
            // tangent, so previous must be updated after every ring.
            direction = (centre - previous).normal();
            const double ringRadius = k % 2 != 0 ? 0.9 * radius : radius;
            appendRing(vertices, n + 1, centre + unitPerp(direction) * ringRadius, step, direction, centre);
            previous = centre;
        }
    }
    const std::uint32_t columns = static_cast<std::uint32_t>(n + 1);
    const std::uint32_t meshRows = static_cast<std::uint32_t>(rows);
    // Row edges come first in the table. With 7 rows and 9 columns they fill 56 entries; the fill
    // covers 63, reaching the 6 edges of column 0 and one more.
    visibility.assign(MeshEdges::count(meshRows, columns), kAcGiInvisible);
    // Every ring, the line of column 0 and the first edge of column 1.
    std::fill_n(visibility.begin(), std::min(visibility.size(), rows * columns), kAcGiVisible);
    drawMesh(*draw->rawGeometry(), meshRows, columns, vertices, visibility);
}
