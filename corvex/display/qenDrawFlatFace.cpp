/*
 * Draws pipes, bends and branches as flat bands turned towards the viewer. Each routine finds a
 * side vector at right angles to pipe and view, offsets the centre line by it to both sides and
 * draws the strip as a mesh. The straight routines keep their side vectors in a KeptSide, while
 * the bend has them worked out at each step by bendSides. The routines share static point and
 * visibility buffers, so a buffer's contents must be drawn before the next band is built.
 */
#include "corvex/display/qenDrawFlatFace.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <vector>

using namespace qenDrawSupport;

namespace {

// Pipe and branch each have their own kept vector, so alternating calls do not overwrite each
// other's and force a recomputation.
KeptSide& rohrSide()
{
    static KeptSide side;
    return side;
}

KeptSide& rohrOnRohrSide()
{
    static KeptSide side;
    return side;
}

std::vector<AcGePoint3d>& bandPoints()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

std::vector<std::uint8_t>& bandVisibility()
{
    static std::vector<std::uint8_t> visibility;
    return visibility;
}

// A band of two rows and two columns: the long sides (the row edges) outlined, the ends not.
void drawBand(AcGiGeometry& geometry, const AcGePoint3d& a0, const AcGePoint3d& a1, const AcGePoint3d& b0,
              const AcGePoint3d& b1)
{
    std::vector<AcGePoint3d>& points = bandPoints();
    points.assign({a0, a1, b0, b1});
    std::vector<std::uint8_t>& visibility = bandVisibility();
    // The two row edges come first, then the two column edges. Row 0 is a0 to a1 and row 1 b0 to
    // b1, so callers must pass each long side as a pair.
    visibility.assign({kAcGiVisible, kAcGiVisible, kAcGiInvisible, kAcGiInvisible});
    drawMesh(geometry, 2, 2, points, visibility);
}

}  // namespace

void drawFlatFaceRohr(const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& start,
                      AcGeVector3d direction, double length, const double& halfWidth)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr || std::fabs(length) * direction.length() <= kLengthTol)
        return;
    const AcGeVector3d side = rohrSide().side(direction, viewDir);
    if (side.length() <= kLengthTol)
        return;
    // direction need not be a unit vector, as its length scales the band: (2, 0, 0) with length 50
    // gives a band 100 long. That is why the check above multiplies the two.
    const AcGeVector3d along = direction * length, across = side * halfWidth;
    drawBand(*draw->rawGeometry(), start + across, start + along + across, start - across, start + along - across);
}

void drawFlatFaceBogen(const AcGiCommonDraw* draw, AcGeVector3d& viewDir, const AcGePoint3d& start,
                       const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis, const double& halfWidth,
                       const double& bendRadius, const double& bendAngle, const AcGePoint3d& centre, bool, bool)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr || bendAxis.isZeroLength() ||
        std::fabs(bendAngle * bendRadius) <= kLengthTol)
        return;
    const int k = bendSegmentCount(bendAngle, bendRadius, facetDeviation(*draw, start));
    static std::vector<AcGePoint3d> left, right;
    // Fills left and right with k + 1 points each, which the loop below relies on.
    bendSides(start - viewDir, startTangent, bendAxis, centre, bendAngle / k, k, viewDir, halfWidth, left, right);
    std::vector<AcGePoint3d>& points = bandPoints();
    points.clear();
    for (int i = 0; i <= k; ++i) {
        // Left and right alternate, so each row runs across the band, column 0 is the left edge
        // and column 1 the right. Marking the columns alone leaves the ends and the cross lines
        // invisible.
        points.push_back(left[i]);
        points.push_back(right[i]);
    }
    const std::uint32_t rows = static_cast<std::uint32_t>(k + 1);
    std::vector<std::uint8_t>& visibility = bandVisibility();
    visibility.assign(MeshEdges::count(rows, 2), kAcGiInvisible);
    MeshEdges edges(visibility.data(), rows, 2);
    edges.setColumn(0, kAcGiVisible);
    edges.setColumn(1, kAcGiVisible);
    drawMesh(*draw->rawGeometry(), rows, 2, points, visibility);
}

void drawFlatFaceRohrOnRohr(const AcGiCommonDraw* draw, AcGeVector3d& viewDir, const AcGePoint3d& p1,
                            const AcGePoint3d& p2, double step, int segments, const double& radius,
                            const double& mainRadius, const AcGeVector3d& mainAxis, bool startCircle)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || mainAxis.isZeroLength())
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d length = p2 - p1;
    const AcGeVector3d side = rohrOnRohrSide().side(axis, viewDir);
    if (startCircle)
        geometry.circle(p1, radius, axis);
    const AcGeCylinder mainPipe(mainRadius, p2, mainAxis);
    // Where the main pipe is missed, the fallback from + length puts the end level with p2,
    // matching the offset given to appendCutRing.
    auto cut = [&](const AcGePoint3d& from) { return cutMainPipe(mainPipe, from, axis, from + length); };

    std::vector<AcGePoint3d>& points = bandPoints();
    points.clear();
    appendCutRing(points, n + 1, p1 + side * radius, step, axis, p1, mainPipe, length);
    // The curve must be drawn before drawBand, which refills the same point buffer with its four
    // corners.
    geometry.polyline(static_cast<std::uint32_t>(points.size()), points.data(), nullptr, -1);

    // a is also the first ring point of the cut curve, so the curve starts exactly at the band's
    // corner cut(a).
    const AcGePoint3d a = p1 + side * radius, b = p1 - side * radius;
    drawBand(geometry, a, cut(a), b, cut(b));
}
