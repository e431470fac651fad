/*
 * Draws pipe bodies as single meshes straight into the geometry, without a cache. The routines
 * share one point buffer and one visibility buffer: each clears the points, appends its rings row
 * by row, sets the edge codes and draws at once, so nothing in the buffers outlives the next call.
 * The straight pipe is passed on as a reducer with equal radii, and the two-row bodies finish in
 * drawTwoRowFace, while the bend sets up its own rows.
 */
#include "corvex/display/qenDrawFace.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeCylinder.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <vector>

using namespace qenDrawSupport;

namespace {

// The face family's buffers: emptied at the start of every call.
std::vector<AcGePoint3d>& facePoints()
{
    static std::vector<AcGePoint3d> points;
    return points;
}

std::vector<std::uint8_t>& faceVisibility()
{
    static std::vector<std::uint8_t> visibility;
    return visibility;
}

// A two-row mesh of the points in the buffer: both rings outlined, quarter-point columns.
void drawTwoRowFace(AcGiGeometry& geometry, int n, bool allSilhouettes)
{
    std::vector<std::uint8_t>& visibility = faceVisibility();
    const std::uint32_t columns = static_cast<std::uint32_t>(n + 1);
    // assign also wipes the codes of the previous mesh, so edges not set below stay invisible. The
    // point buffer must already hold 2 * (n + 1) points, row 0 first; this is not checked.
    visibility.assign(MeshEdges::count(2, columns), kAcGiInvisible);
    MeshEdges edges(visibility.data(), 2, columns);
    edges.setRow(0, kAcGiVisible);
    edges.setRow(1, kAcGiVisible);
    setQuarterColumns(edges, n, allSilhouettes);
    drawMesh(geometry, 2, columns, facePoints(), visibility);
}

}  // namespace

void drawFaceRohr(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2, double step, int segments,
                  const double& radius, bool allSilhouettes)
{
    // The checks for null, coinciding points and segment count are left to drawFaceRedu.
    drawFaceRedu(draw, p1, p2, (p2 - p1).normal(), radius, radius, step, segments, allSilhouettes);
}

void drawFaceRedu(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& axis,
                  const double& r1, const double& r2, double step, int segments, bool allSilhouettes)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || axis.isZeroLength())
        return;
    // Both rings start from one seam direction, so column j joins points at the same angle. The
    // rings stand square to the given axis, even where p2 - p1 is not parallel to it.
    const AcGeVector3d seam = unitPerp(axis);
    std::vector<AcGePoint3d>& points = facePoints();
    points.clear();
    appendRing(points, n + 1, p1 + seam * r1, step, axis, p1);
    appendRing(points, n + 1, p2 + seam * r2, step, axis, p2);
    drawTwoRowFace(*draw->rawGeometry(), n, allSilhouettes);
}

void drawFaceBogen(const AcGiCommonDraw* draw, const AcGePoint3d& start, const AcGeVector3d& startTangent,
                   const AcGeVector3d& bendAxis, const double& radius, const double& bendRadius,
                   const double& bendAngle, const AcGePoint3d& centre, bool startRingVisible, bool endRingVisible,
                   bool allSilhouettes)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr || bendAxis.isZeroLength() || startTangent.isZeroLength() ||
        std::fabs(bendAngle * bendRadius) <= kLengthTol)
        return;
    const double d = facetDeviation(*draw, start);
    // The same deviation gives both counts, k from the curvature of the bend and n from that of
    // the pipe.
    const int k = bendSegmentCount(bendAngle, bendRadius, d);
    const int n = quarterSegmentCount(radius, d);
    const AcGeVector3d normal = bendAxis.normal();
    // One step along the bend: 90 degrees in k = 6 segments turns by 15 degrees, and the loop
    // below lays 7 rings.
    const AcGeMatrix3d advance = AcGeMatrix3d::rotation(bendAngle / k, normal, centre);

    std::vector<AcGePoint3d>& points = facePoints();
    points.clear();
    AcGePoint3d c = start;
    AcGeVector3d tangent = startTangent;
    for (int i = 0; i <= k; ++i) {
        // The seam point is offset along the bend axis, a direction the rotation leaves unchanged,
        // so column 0 stays on one side and the mesh does not twist. The step kTwoPi / n brings
        // point n back onto point 0 and closes the tube.
        appendRing(points, n + 1, c + normal * radius, kTwoPi / n, tangent, c);
        // Centre and tangent must turn together, since the tangent is the axis of the next ring.
        c = advance * c;
        tangent = advance * tangent;
    }
    const std::uint32_t rows = static_cast<std::uint32_t>(k + 1), columns = static_cast<std::uint32_t>(n + 1);
    std::vector<std::uint8_t>& visibility = faceVisibility();
    visibility.assign(MeshEdges::count(rows, columns), kAcGiInvisible);
    MeshEdges edges(visibility.data(), rows, columns);
    // The rings between the two ends keep the invisible code, so the facets of the bend do not
    // show as lines across it.
    if (startRingVisible)
        edges.setRow(0, kAcGiVisible);
    if (endRingVisible)
        edges.setRow(rows - 1, kAcGiVisible);
    setQuarterColumns(edges, n, allSilhouettes);
    drawMesh(*draw->rawGeometry(), rows, columns, points, visibility);
}

void drawFaceRohrOnRohr(const AcGiCommonDraw* draw, const AcGePoint3d& p1, const AcGePoint3d& p2, double step,
                        int segments, const double& radius, const double& mainRadius, const AcGeVector3d& mainAxis,
                        bool allSilhouettes)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || mainAxis.isZeroLength())
        return;
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d length = p2 - p1;
    const AcGeCylinder mainPipe(mainRadius, p2, mainAxis);
    const AcGePoint3d start = p1 + unitPerp(axis) * radius;
    std::vector<AcGePoint3d>& points = facePoints();
    points.clear();
    // The cut ring is row 0 and the plain ring at p1 row 1. Both grow from the same start point
    // with the same step, so column j is one generator from its cut to its free end.
    appendCutRing(points, n + 1, start, step, axis, p1, mainPipe, length);
    appendRing(points, n + 1, start, step, axis, p1);
    drawTwoRowFace(*draw->rawGeometry(), n, allSilhouettes);
}
