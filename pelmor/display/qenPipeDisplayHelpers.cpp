/*
 * Supplies geometry and viewport decisions for drawing pipe parts: a perpendicular picked against
 * a reference, a pipe piece with its end discs, the clipping planes, and the choice between
 * single-line and detailed display. The functions keep no state; they work from their arguments
 * and the stream's viewport configuration.
 */
#include "pelmor/display/qenPipeDisplayHelpers.h"

#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportDraw.h>

#include <cmath>

void perpVectorTowards(AcGeVector3d& out, const AcGeVector3d& axis, const AcGeVector3d& reference)
{
    AcGeVector3d p = axis.perpVector();
    if (!p.isZeroLength())
        p.normalize();
    // out is written before axis and reference are last read, so it must not be the same object as
    // either.
    out = -p;
    AcGeVector3d q = out.crossProduct(axis);
    if (!q.isZeroLength())
        q.normalize();
    const double s = q.dotProduct(reference);
    // With axis (0,0,1) and p (1,0,0), q is (0,1,0). Reference (0,1,0) gives s = 1 and the result
    // (-1,0,0); reference (1,0,0) gives s = 0 and the result (0,-1,0).
    if (std::fabs(s) > 0.3)
        out = s >= 0.0 ? -p : p;
    else
        out = s < 0.0 ? q : -q;
}

void drawRohrStueck(qenGeoCache* cache, const AcGePoint3d& start, const AcGeVector3d& direction, double length,
                    double innerRadius, double outerRadius, const AcGiCommonDraw* draw, const AcGeVector3d& viewDir,
                    int segments, double step)
{
    const AcGePoint3d end = start + direction * length;
    const double none = 0.0;
    drawRohr(cache, draw, viewDir, start, end, outerRadius, segments, step, none, none, 1, 1);
    drawRingScheibe(cache, draw, start, innerRadius, outerRadius, -direction, viewDir, segments, false, false, false);
    if (outerRadius > innerRadius)
        drawRingScheibe(cache, draw, end, innerRadius, outerRadius, direction, viewDir, segments, false, false,
                        false);
}

bool getClipPlanes(const AcGiCommonDraw* draw, bool& frontClip, AcGePlane& frontPlane, bool& backClip,
                   AcGePlane& backPlane)
{
    // Both flags are cleared first, so they are valid even after a false result; a plane is set
    // only together with its flag.
    frontClip = false;
    backClip = false;
    const AcGiViewportDraw* viewportDraw = draw != nullptr ? AcGiViewportDraw::cast(draw) : nullptr;
    if (viewportDraw == nullptr)
        return false;
    const AcGiViewport& viewport = viewportDraw->viewport();
    AcGePoint3d camera, target;
    viewport.getCameraLocation(camera);
    viewport.getCameraTarget(target);
    bool front = false, back = false;
    double frontDistance = 0.0, backDistance = 0.0;
    if (!viewport.getFrontAndBackClipValues(front, back, frontDistance, backDistance) || (!front && !back))
        return false;
    AcGeVector3d d = target - camera;
    if (!d.isZeroLength())
        d.normalize();
    if (front) {
        frontClip = true;
        // A positive distance lies on the camera's side of the target. With the camera at
        // (0,0,10), the target at the origin and a front distance of 4, the plane passes through z
        // = 4; a back distance of -3 puts the other at z = -3. The normals face each other across
        // the visible slab.
        frontPlane.set(target - d * frontDistance, d);
    }
    if (back) {
        backClip = true;
        backPlane.set(target - d * backDistance, -d);
    }
    return true;
}

AcGeVector3d qenViewDirection(const QenStreamAcad& stream)
{
    AcGeVector3d v;
    return stream.viewDirection(v);
}

int qenPartDisplayMode(const QenStreamAcad& stream)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    return cfg != nullptr ? cfg->bauteilDisplayMode() : eBauteilDetailliert;
}

bool qenDrawsSingleLine(const QenStreamAcad& stream, double dn)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    if (cfg == nullptr)
        return false;
    // The comparison is strict: with a limit of 50, a DN of 40 is drawn as a single line and a DN
    // of 50 is not.
    return cfg->bauteilDisplayMode() == eBauteilEinStrich ||
           (cfg->is1StrichFuerKleineDimensionen() != 0 && dn < cfg->getMaxMMFuerEinStrich());
}
