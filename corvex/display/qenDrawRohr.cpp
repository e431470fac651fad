/*
 * Builds straight pipes, bends and truncated cones from rings of points joined lengthwise. A mesh
 * ring runs from column 0 to column n, which repeats column 0 when n steps make a full turn, so
 * the surface closes without index wrapping. Rings start at a seam taken across the view where the
 * view defines one and the display mode allows it, otherwise in a fixed direction. Vertices are
 * filled first, then edge visibility by row and column, and then the mesh goes to the cache. The
 * straight pipe in hide mode leaves this path and is issued as an indexed shell.
 */
#include "corvex/display/qenDrawRohr.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"
#include "corvex/display/qenDrawRotFace.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <memory>

using namespace qenDrawSupport;

namespace {

// The closed shell of a straight pipe for the hide command: vertices P0, Q0, P1, Q1, ... and two
// triangles per column pair.
void drawRohrShell(AcGiGeometry& geometry, const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& axis,
                   const AcGeVector3d& seam, double radius, int n, double step)
{
    // A triangle takes a corner count and three indices in the face list, so a column pair needs 8
    // integers and 6 edge flags. For n = 8 that makes 16 vertices, 64 list entries and 48 flags.
    const std::uint32_t numVertices = 2u * static_cast<std::uint32_t>(n);
    const std::uint32_t faceListSize = 8u * static_cast<std::uint32_t>(n);
    std::unique_ptr<AcGePoint3d[]> vertices(new AcGePoint3d[numVertices]);
    std::unique_ptr<std::int32_t[]> faces(new std::int32_t[faceListSize]);
    std::unique_ptr<std::uint8_t[]> visibility(new std::uint8_t[6u * n]);

    // One matrix turns both end points, because the line through p1 along the axis also passes
    // through p2; Pk and Qk therefore stay on one generator.
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(step, axis, p1);
    AcGePoint3d p = p1 + seam * radius, q = p2 + seam * radius;
    for (int k = 0; k < n; ++k) {
        vertices[2 * k] = p;
        vertices[2 * k + 1] = q;
        p = rotation * p;
        q = rotation * q;
    }
    std::int32_t* f = faces.get();
    std::uint8_t* e = visibility.get();
    for (int k = 0; k < n; ++k) {
        const std::int32_t pk = 2 * k, qk = 2 * k + 1;
        // The shell stores no duplicate closing point, unlike the mesh in drawRohr: for n = 8 the
        // last pair, k = 7, joins vertices 14 and 15 to 0 and 1.
        const std::int32_t pn = k + 1 < n ? 2 * (k + 1) : 0, qn = pn + 1;
        // (Pk, Qk, Pk+1) and (Pk+1, Qk, Qk+1); the closing pair wraps to P0, Q0.
        f[0] = 3, f[1] = pk, f[2] = qk, f[3] = pn;
        f[4] = 3, f[5] = pn, f[6] = qk, f[7] = qn;
        f += 8;
        // Longitudinal, diagonal, start ring; diagonal, end ring, longitudinal.
        const std::uint8_t pair[6] = {kAcGiSilhouette, kAcGiSilhouette, kAcGiVisible,
                                      kAcGiSilhouette, kAcGiVisible,    kAcGiSilhouette};
        std::copy(pair, pair + 6, e);
        e += 6;
    }
    // The outline lines at column 0 and column n/2, from both of their triangles.
    visibility[0] = kAcGiVisible;
    // For n = 8, column 0 owns flag 0 of the first pair and flag 47 of the last; column 4 owns
    // flag 23, which ends pair 3, and flag 24, which begins pair 4.
    visibility[6 * n - 1] = kAcGiVisible;
    visibility[3 * n - 1] = kAcGiVisible;
    visibility[3 * n] = kAcGiVisible;

    AcGiEdgeData edgeData;
    edgeData.setVisibility(visibility.get());
    geometry.shell(numVertices, vertices.get(), faceListSize, faces.get(), &edgeData);
}

}  // namespace

void drawRohr(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
              const AcGePoint3d& p2, const double& radius, int segments, const double& step,
              const double& innerRadiusStart, const double& innerRadiusEnd, int startRingVisible,
              int endRingVisible)
{
    if (draw == nullptr || draw->rawGeometry() == nullptr || segments < 1)
        return;
    AcGiGeometry& geometry = *draw->rawGeometry();
    const int n = segments;
    const AcGeVector3d axis = (p2 - p1).normal();
    if (!p1.isEqualTo(p2)) {
        const AcGeVector3d seam = viewSeam(axis, viewDir, isRenderMode(*draw));
        if (isHideMode(*draw)) {
            // The ring flags do not reach the shell: its start and end ring edges are set visible
            // whatever the caller asked for.
            drawRohrShell(geometry, p1, p2, axis, seam, radius, n, step);
        } else {
            CachedMesh mesh(2, static_cast<std::uint32_t>(n + 1));
            fillRing(mesh.vertices.get(), n + 1, p1 + seam * radius, step, axis, p1);
            // Turning about p1 also serves the ring at p2, since the axis passes through both
            // centres. The shared seam keeps the columns parallel to the axis.
            fillRing(mesh.vertices.get() + n + 1, n + 1, p2 + seam * radius, step, axis, p1);
            MeshEdges edges = mesh.edges();
            edges.setRow(0, startRingVisible != 0 ? kAcGiVisible : kAcGiInvisible);
            edges.setRow(1, endRingVisible != 0 ? kAcGiVisible : kAcGiInvisible);
            edges.setColumn(0, kAcGiVisible);
            edges.setColumn(static_cast<std::uint32_t>(n / 2), kAcGiVisible);
            mesh.draw(cache, geometry);
        }
    }
    // The three false flags leave the annulus without visible edges, so it adds a face and no
    // lines. It gets the same n as the pipe, so that its outer rim has as many facets as the ring
    // it meets.
    if (innerRadiusStart > 0.0)
        drawRingScheibe(cache, draw, p1, innerRadiusStart, radius, (p2 - p1).normal(), viewDir, n, false, false,
                        false);
    if (innerRadiusEnd > 0.0)
        drawRingScheibe(cache, draw, p2, innerRadiusEnd, radius, (p1 - p2).normal(), viewDir, n, false, false,
                        false);
}

// Walks a centre point and its tangent along the arc and sets one ring per row, so k segments give
// k + 1 rings. Point and tangent turn by the same angle, which keeps every ring square to the
// path.
void drawRohrBogen(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                   const AcGePoint3d& start, const AcGePoint3d& centre, const AcGeVector3d& bendAxis,
                   const double& totalAngle, const double& radius, int bendSegments, const double& segmentAngle,
                   int segments, const double& step, const int& segmented, int startRingVisible, int endRingVisible)
{
    const int k = bendSegments, n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || k < 1 || n < 1)
        return;
    const bool isSegmented = segmented != 0;
    const double c = segmentAngle;
    // For a total of 90 degrees, k = 4 and c = 30, the end segments get (90 - 2 * 30) / 2 = 15
    // degrees and the steps run 15, 30, 30, 15.
    const double endSegment = isSegmented ? (totalAngle - (k - 2) * c) / 2.0 : c;
    const double sweep = isSegmented ? totalAngle : k * c;
    const AcGeVector3d normal = bendAxis.normal();
    // A bend of no length: no body.
    if (start.distanceTo(centre) <= kLengthTol || normal.isZeroLength() ||
        std::fabs(sweep) * start.distanceTo(centre) <= kLengthTol)
        return;
    const bool hide = isHideMode(*draw);
    const bool fixedSeam = hide || isRenderMode(*draw);

    CachedMesh mesh(static_cast<std::uint32_t>(k + 1), static_cast<std::uint32_t>(n + 1));
    AcGePoint3d axisPoint = start;
    // For a positive angle this tangent points against the direction of travel, which is why the
    // rings below turn about its negative.
    AcGeVector3d tangent = (start - centre).crossProduct(normal).normal();
    AcGeVector3d seam = normal, previous = normal;
    double sign = 1.0;
    int flipRow = -1;
    for (int i = 0; i <= k; ++i) {
        if (fixedSeam) {
            // The bend axis is perpendicular to the tangent at every ring, so it can serve as a
            // seam that never turns or flips.
            seam = normal;
        } else {
            seam = (tangent.crossProduct(viewDir) * sign).normal();
            if (!isUnit(seam))
                seam = -normal;
            // Keep the seam on its side where the tangent passes through the view direction.
            if (i > 0 && seam.dotProduct(previous) < 0.0) {
                // The changed sign stays in force for the rings that follow. Without it the seam
                // would jump half a turn between two rings, and since equal columns are joined,
                // the surface would cross itself there.
                sign = -sign;
                seam = -seam;
                flipRow = i / 2;
            }
        }
        fillRing(mesh.vertices.get() + static_cast<std::size_t>(i) * (n + 1), n + 1, axisPoint - seam * radius,
                 step, -tangent, axisPoint);
        // The advance leads from ring i to ring i + 1, so it must follow fillRing; the one
        // computed after the last ring is not used.
        const double advance = (i == 0 || i == k - 1) ? endSegment : c;
        axisPoint.rotateBy(advance, normal, centre);
        tangent.rotateBy(advance, normal);
        previous = seam;
    }

    MeshEdges edges = mesh.edges();
    for (int i = 0; i <= k; ++i) {
        const bool outlined = (i == 0 && startRingVisible != 0) || (i == k && endRingVisible != 0) || i == flipRow ||
                              isSegmented;
        edges.setRow(static_cast<std::uint32_t>(i),
                     outlined ? kAcGiVisible : (hide ? kAcGiSilhouette : kAcGiInvisible));
    }
    // Column n lies on column 0 after a full turn, so outside hide mode it stays invisible and the
    // seam is drawn once.
    for (int column = 0; column <= n; ++column) {
        const bool outline = column == 0 || column == n / 2;
        edges.setColumn(static_cast<std::uint32_t>(column),
                        hide ? kAcGiSilhouette : (outline ? kAcGiVisible : kAcGiInvisible));
    }
    mesh.draw(cache, *draw->rawGeometry());
}

// The axis comes from the caller and is not derived from p2 - p1. A radius of 0 is not rejected:
// the ring then collapses into n + 1 equal points and forms a tip.
void drawCone(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir, const AcGePoint3d& p1,
              const AcGePoint3d& p2, const AcGeVector3d& axis, const double& r1, const double& r2, int segments,
              double step)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2) || axis.isZeroLength())
        return;
    const bool hide = isHideMode(*draw);
    // Both rings share this seam, so equal columns lie on one generator of the cone. A view along
    // the axis gives no unit vector, and the perpendicular takes over.
    AcGeVector3d seam = axis.crossProduct(viewDir).normal();
    if (hide || !isUnit(seam))
        seam = unitPerp(axis);

    CachedMesh mesh(2, static_cast<std::uint32_t>(n + 1));
    fillRing(mesh.vertices.get(), n + 1, p1 + seam * r1, step, axis, p1);
    fillRing(mesh.vertices.get() + n + 1, n + 1, p2 + seam * r2, step, axis, p2);
    MeshEdges edges = mesh.edges();
    edges.setRow(0, kAcGiVisible);
    edges.setRow(1, kAcGiVisible);
    for (int column = 0; column <= n; ++column) {
        const bool outline = column == 0 || column == (n + 1) / 2;
        edges.setColumn(static_cast<std::uint32_t>(column),
                        hide ? kAcGiSilhouette : (outline ? kAcGiVisible : kAcGiInvisible));
    }
    mesh.draw(cache, *draw->rawGeometry());
}
