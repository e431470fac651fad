#pragma once
// Shared geometry helpers of the pipe representations.
#include "pelmor/app/PelmorExport.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcGiCommonDraw;
class qenGeoCache;

// The part being drawn as T; null for another class or without part.
template <class T>
T* qenDrawnPart(const QenStreamAcad& stream)
{
    return stream.m_pObject != nullptr ? T::cast(stream.m_pObject) : nullptr;
}
// The stream's view direction.
PELMOR_API AcGeVector3d qenViewDirection(const QenStreamAcad& stream);
// The viewport's part display mode; detailed without viewport configuration.
PELMOR_API int qenPartDisplayMode(const QenStreamAcad& stream);
// Single-line mode, or a DN below the viewport's single-line size where it asks for that; false
// without viewport configuration.
PELMOR_API bool qenDrawsSingleLine(const QenStreamAcad& stream, double dn);

// A unit vector perpendicular to the axis that avoids the reference direction: with p the
// axis's perpendicular and q = -p x axis, -p or p when |q . reference| > 0.3 (p when the dot
// product is negative), else q or -q, the one pointing away from the reference (-q when the
// dot product is 0).
PELMOR_API void perpVectorTowards(AcGeVector3d& out, const AcGeVector3d& axis, const AcGeVector3d& reference);

// A straight pipe piece from start along the unit direction: the tube of the outer radius
// (drawRohr, step handed on) and an annular disc from the inner to the outer radius at the start
// facing -direction, and at the end facing +direction when the outer radius exceeds the inner.
PELMOR_API void drawRohrStueck(qenGeoCache* cache, const AcGePoint3d& start, const AcGeVector3d& direction,
                               double length, double innerRadius, double outerRadius, const AcGiCommonDraw* draw,
                               const AcGeVector3d& viewDir, int segments, double step);

// The viewport's front and back clipping planes: the front plane through target - d x front with
// normal d, the back plane through target - d x back with normal -d (d the unit vector from the
// camera to its target). False without a viewport draw, without clipping values or with neither
// clipping on.
PELMOR_API bool getClipPlanes(const AcGiCommonDraw* draw, bool& frontClip, AcGePlane& frontPlane, bool& backClip,
                              AcGePlane& backPlane);
