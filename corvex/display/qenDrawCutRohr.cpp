/*
 * Builds cached two-row pipe meshes in which one row or both are moved along the pipe until they
 * meet another body. The branch routine gets its cut from a closed formula for two cylinders; the
 * other casts a ray per generator and end against surfaces that CutSurfaces has sorted by type.
 * Both take the seam from viewSeam, lay the rings with fillRing, set the edge codes through
 * setCutEdges and then pass the mesh to the cache. The sorted sets are static, so a call fills
 * them before use and empties them afterwards.
 */
#include "corvex/display/qenDrawCutRohr.h"

#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeCone.h>
#include <acad/AcGeCylinder.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeTorus.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qenDrawSupport;

namespace {

// Both rows outlined; the outline columns 0 and n/2 visible (silhouettes in hide mode).
void setCutEdges(MeshEdges edges, int n, bool hide)
{
    edges.setRow(0, kAcGiVisible);
    edges.setRow(1, kAcGiVisible);
    for (int column = 0; column <= n; ++column) {
        const bool outline = column == 0 || column == n / 2;
        // In hide mode every column becomes a silhouette candidate; otherwise two generators show.
        // With a seam at right angles to axis and view, column 0 lies on the outline and column n
        // / 2 half a turn on: column 8 for n = 16.
        edges.setColumn(static_cast<std::uint32_t>(column),
                        hide ? kAcGiSilhouette : (outline ? kAcGiVisible : kAcGiInvisible));
    }
}

// The cut surfaces of one end, sorted by kind; emptied at every call.
struct CutSurfaces {
    std::vector<const AcGeCylinder*> cylinders;
    std::vector<const AcGeTorus*> tori;
    std::vector<const AcGeCone*> cones;

    void clear()
    {
        cylinders.clear();
        tori.clear();
        cones.clear();
    }

    void sort(const AcArray<const AcGeSurface*>& surfaces)
    {
        clear();
        for (int i = 0; i < surfaces.length(); ++i) {
            const AcGeSurface* surface = surfaces[i];
            if (surface == nullptr)
                continue;
            // The type tag decides the cast, so each case must name the class it casts to. Null
            // entries and other kinds drop out here.
            switch (surface->type()) {
            case AcGe::kCylinder: cylinders.push_back(static_cast<const AcGeCylinder*>(surface)); break;
            case AcGe::kTorus: tori.push_back(static_cast<const AcGeTorus*>(surface)); break;
            case AcGe::kCone: cones.push_back(static_cast<const AcGeCone*>(surface)); break;
            default: break;
            }
        }
    }

    // The hit of the ray from origin along direction nearest to the origin; false for none.
    bool nearestHit(const AcGePoint3d& origin, const AcGeVector3d& direction, AcGePoint3d& hit) const
    {
        // hit changes while later surfaces are still being tested, so a caller must not pass one
        // point as both origin and hit. Without a hit it keeps its old value.
        const AcGeLine3d line(origin, direction);
        bool found = false;
        double best = 0.0;
        auto consider = [&](const AcGePoint3d* points, int count) {
            for (int i = 0; i < count; ++i) {
                // Only what lies ahead of the origin is on the ray.
                if ((points[i] - origin).dotProduct(direction) < 0.0)
                    continue;
                const double distance = points[i].distanceTo(origin);
                if (!found || distance < best) {
                    found = true;
                    best = distance;
                    hit = points[i];
                }
            }
        };
        // Four slots because a line can cross a torus four times. The array is reused, and count
        // limits consider to the points of the current surface.
        AcGePoint3d p[4];
        int count = 0;
        for (const AcGeCylinder* cylinder : cylinders)
            if (cylinder->intersectWith(line, count, p[0], p[1]))
                consider(p, count);
        for (const AcGeTorus* torus : tori)
            if (torus->intersectWith(line, count, p[0], p[1], p[2], p[3]))
                consider(p, count);
        for (const AcGeCone* cone : cones)
            if (cone->intersectWith(line, count, p[0], p[1]))
                consider(p, count);
        return found;
    }
};

}  // namespace

void drawPipeWithPipeIntersection(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                                  const AcGePoint3d& p1, const AcGePoint3d& p2, const double& radius,
                                  const double& mainRadius, const AcGeVector3d& mainAxis, int segments,
                                  const double& step, int p2OnSurface)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2))
        return;
    double length = p1.distanceTo(p2);
    const AcGeVector3d axis = (p2 - p1).normal();
    // Lean of the branch from the perpendicular: 0 at a right angle, near plus or minus 90 degrees
    // as the pipes become parallel. There the cosine nears 0 and the divisions below would blow
    // up.
    const double inclination = (-axis).angleTo(mainAxis, mainAxis.crossProduct(axis)) - kPi / 2.0;
    const double cosine = std::cos(inclination);
    // A branch along the main pipe never meets it.
    if (std::fabs(cosine) <= kLengthTol)
        return;
    // From here on length reaches the main pipe's axis. A p2 on the surface falls short of it by
    // mainRadius / cosine: radius 100 at a lean of 60 degrees adds 200.
    if (p2OnSurface != 0)
        length += mainRadius / cosine;
    const AcGeVector3d seam = viewSeam(axis, viewDir, isRenderMode(*draw));
    // Ring angles count from the seam, but the cut formula needs them from the main axis as seen
    // along the branch; lambda is the difference.
    const double lambda = seam.angleTo(mainAxis.project(axis, axis), axis);
    const double tangent = std::tan(inclination);

    CachedMesh mesh(2, static_cast<std::uint32_t>(n + 1));
    AcGePoint3d* ring = mesh.vertices.get();
    fillRing(ring, n + 1, p1 + seam * radius, step, axis, p1);
    for (int j = 0; j <= n; ++j) {
        const double theta = j * step - lambda;
        // b is the generator's distance from the plane through both axes, c how far before the
        // axis crossing it ends. For a perpendicular branch of radius 50, main radius 100 and
        // length 300, b = 0 gives c = 100 and a generator of 200, b = 50 gives c = 86.6 and 213.4.
        // The comparison with mainRadius keeps the root's argument from going negative.
        const double b = std::fabs(radius * std::sin(theta));
        const double c = mainRadius >= b ? std::sqrt(mainRadius * mainRadius - b * b) / cosine -
                                               radius * std::cos(theta) * tangent
                                         : 0.0;
        // Clamped at 0, so a generator whose cut lies behind the start ring collapses onto that
        // ring instead of running backwards.
        ring[n + 1 + j] = ring[j] + axis * std::max(0.0, length - c);
    }
    setCutEdges(mesh.edges(), n, isHideMode(*draw));
    mesh.draw(cache, *draw->rawGeometry());
}

void drawRohrWithIntersectingEnds(qenGeoCache* cache, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                                  const AcGePoint3d& p1, const AcGePoint3d& p2, const double& radius, int segments,
                                  const double& step, const AcArray<const AcGeSurface*>& startCuts,
                                  const AcArray<const AcGeSurface*>& endCuts)
{
    const int n = segments;
    if (draw == nullptr || draw->rawGeometry() == nullptr || n < 1 || p1.isEqualTo(p2))
        return;
    // Static so that the vectors keep their capacity from call to call.
    static CutSurfaces startSurfaces, endSurfaces;
    startSurfaces.sort(startCuts);
    endSurfaces.sort(endCuts);
    const double length = p1.distanceTo(p2);
    const AcGeVector3d axis = (p2 - p1).normal();
    const AcGeVector3d seam = viewSeam(axis, viewDir, isRenderMode(*draw));

    CachedMesh mesh(2, static_cast<std::uint32_t>(n + 1));
    AcGePoint3d* row0 = mesh.vertices.get();
    AcGePoint3d* row1 = row0 + n + 1;
    // Rays from the opposite end: origins first, then each replaced by its nearest hit.
    fillRing(row0, n + 1, p2 + seam * radius, step, axis, p2);
    fillRing(row1, n + 1, p1 + seam * radius, step, axis, p1);
    for (int j = 0; j <= n; ++j) {
        AcGePoint3d hit;
        // With p1 at 0 and p2 at 1000, a generator that crosses a start surface at 100 and at -100
        // finds hits 900 and 1100 away and ends at 100, the side facing the pipe body. A miss is
        // settled per generator: it steps the full length to the plain ring.
        row0[j] = startSurfaces.nearestHit(row0[j], -axis, hit) ? hit : row0[j] - axis * length;
        row1[j] = endSurfaces.nearestHit(row1[j], axis, hit) ? hit : row1[j] + axis * length;
    }
    // The surfaces are the caller's: keep no pointer to them.
    startSurfaces.clear();
    endSurfaces.clear();
    setCutEdges(mesh.edges(), n, isHideMode(*draw));
    mesh.draw(cache, *draw->rawGeometry());
}
