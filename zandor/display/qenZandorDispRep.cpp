/*
 * Gives the derived representations their stored record, the queries on the stream's display
 * state, and helpers for contour outlines, clipped block content and snap points. In the DWG
 * methods the base class handles its fields first and the version follows, so reading and writing
 * must keep the same order. The static helpers hold no state: they draw into the stream or append
 * to the caller's snap array without clearing it.
 */
#include "zandor/display/qenZandorDispRep.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/qenDxfRecord.h"
#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiClipBoundary.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiViewportDraw.h>

qenZandorDispRep::qenZandorDispRep() = default;

int qenZandorDispRep::BirthVersion() const { return kCurrentVersion; }
int qenZandorDispRep::CurrentVersion() const { return kCurrentVersion; }

Acad::ErrorStatus qenZandorDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // A failure in the base part returns at once, so no version is written after an incomplete
    // record.
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenZandorDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Tells AutoCAD to keep the object as a proxy instead of reading a layout this class does not
    // know. The member is set only after this test, so a rejected record leaves the old value.
    if (version != kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_ownVersion = version;
    return filer->filerStatus();
}

Acad::ErrorStatus qenZandorDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The lambda names the base class explicitly; a plain virtual call would come back to this
    // override and recurse.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, isA()->name(), kCurrentVersion);
}

Acad::ErrorStatus qenZandorDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, isA()->name(), kCurrentVersion,
        version);
    // The version is taken over only if the whole level was read.
    if (es == Acad::eOk)
        m_ownVersion = version;
    return es;
}

int qenZandorDispRep::displayMode(const QenStreamAcad& stream)
{
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    return cfg != nullptr ? static_cast<int>(cfg->bauteilDisplayMode()) : static_cast<int>(eBauteilDetailliert);
}

bool qenZandorDispRep::isShaded(const QenStreamAcad& stream)
{
    const AcGiViewportDraw* draw = stream.viewportDraw();
    return draw != nullptr && (draw->regenType() == kAcGiHideOrShadeCommand || draw->regenType() == kAcGiRenderCommand);
}

void qenZandorDispRep::drawClosed(QenStreamAcad& stream, const AcGePoint3dArray& points)
{
    if (points.isEmpty())
        return;
    // The closing edge is a separate primitive: 4 points give a polyline of 3 segments and one
    // line, where drawClosedRepeated gives a single polyline of 5 points. A single point gives a
    // line onto itself.
    stream.polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr());
    stream.line(points.last(), points.first());
}

void qenZandorDispRep::drawClosedRepeated(QenStreamAcad& stream, const AcGePoint3dArray& points)
{
    if (points.isEmpty())
        return;
    // A copy, because the extra point must not end up in the caller's contour.
    AcGePoint3dArray closed = points;
    closed.append(points.first());
    stream.polyline(static_cast<std::uint32_t>(closed.length()), closed.asArrayPtr());
}

void qenZandorDispRep::drawRaw(QenStreamAcad& stream, AcGiDrawable* drawable)
{
    if (AcGiCommonDraw* draw = stream.commonDraw()) {
        if (AcGiGeometry* geometry = draw->rawGeometry())
            geometry->draw(drawable);
    }
}

void qenZandorDispRep::drawModulDisplay(QenStreamAcad& stream, const qenFlaecheMitPunkten& contour, double height,
                                        double unitFactor, const std::function<void(AcGiGeometry&)>& drawBlock)
{
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return;
    AcGePoint3d origin;
    AcGeVector3d ax, ay;
    contour.getPlane().getCoordSystem(origin, ax, ay);
    // Derived from the two plane axes, so the target system is right-handed whatever the contour
    // normal is.
    const AcGeVector3d az = ax.crossProduct(ay);
    origin += contour.getNormal().normal() * height;
    // The scaling stands on the right and so acts first: with factor 10 the block point (1,0,0)
    // becomes (10,0,0) and lands 10 along ax from the lifted origin.
    const AcGeMatrix3d m = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                       AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, origin, ax, ay,
                                                       az) *
                           AcGeMatrix3d::scaling(unitFactor);
    // The clip boundary is pushed under the model transform, so the world contour points have to
    // be brought back into block coordinates. Their local z holds only the lift and is dropped.
    const AcGeMatrix3d inverse = m.inverse();
    geometry->pushModelTransform(m);
    AcGiClipBoundary boundary;
    boundary.m_vNormal = AcGeVector3d::kZAxis;
    const AcGePoint3dArray& points = contour.getKonturPoints();
    for (int i = 0; i < points.length(); ++i) {
        const AcGePoint3d local = inverse * points[i];
        boundary.m_aptPoints.append(AcGePoint2d(local.x, local.y));
    }
    geometry->pushClipBoundary(&boundary);
    // The callback must pop whatever it pushes, because the two pops below rely on the clip
    // boundary and the transform being on top.
    drawBlock(*geometry);
    geometry->popClipBoundary();
    geometry->popModelTransform();
}

void qenZandorDispRep::midSnaps(const qenFlaecheMitPunkten& contour, AcGePoint3dArray& snapPoints)
{
    const AcGePoint3dArray& p = contour.getKonturPoints();
    const int n = p.length();
    // The modulo closes the contour: with 3 points, i = 2 gives the edge from point 2 to point 0.
    for (int i = 0; i < n; ++i)
        snapPoints.append(p[i] + (p[(i + 1) % n] - p[i]) / 2.0);
    // Halfway along the diagonal, which is the centre of a rectangle or parallelogram.
    if (n == 4)
        snapPoints.append(p[1] + (p[3] - p[1]) / 2.0);
}

void qenZandorDispRep::segmentSnaps(const qenFlaecheMitPunkten& contour, AcDb::OsnapMode mode,
                                    const AcGePoint3d& pick, const AcGePoint3d& last, AcGePoint3dArray& snapPoints)
{
    if (mode != AcDb::kOsModeNear && mode != AcDb::kOsModePerp)
        return;
    AcGeLineSeg3d segment;
    if (!contour.getClosestKonturSegTo(segment, pick, true))
        return;
    // Nearest stays on the segment, while the perpendicular foot is taken on its unbounded line
    // and may lie outside it.
    if (mode == AcDb::kOsModeNear)
        snapPoints.append(segment.closestPointTo(pick));
    else
        snapPoints.append(AcGeLine3d(segment.startPoint(), segment.endPoint()).closestPointTo(last));
}

void qenZandorDispRep::appendPoints(const AcGePoint3dArray& points, AcGePoint3dArray& snapPoints)
{
    for (int i = 0; i < points.length(); ++i)
        snapPoints.append(points[i]);
}
