// The straight pipe's insulation: the cached tube with its end rings, the section circle at the
// front clipping plane, the thickness grip and the quadrant snap points. Grip geometry is in
// drawing units: millimetres are scaled by the pipe's objZeinh.
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CGripUtil.h"
#include "halvik/CDynDimUtil.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <cmath>

namespace {

constexpr std::size_t kGripKeyPrefixLength = 28;  // "qenDbRohrInsulationDispRep::"

bool isOwnGrip(const CGripUtil* grip)
{
    return grip != nullptr &&
           std::wcsncmp(grip->getGripName().GetString(), qenDbRohrInsulationDispRep::kGripKey, kGripKeyPrefixLength) == 0;
}

CGripUtil* gripOf(AcDbGripData* grip) { return grip != nullptr ? static_cast<CGripUtil*>(grip->appData()) : nullptr; }

const ACHAR* gripToolTip(AcDbGripData* /*grip*/)
{
    static CString text;
    text = pelmorTranslate(L"Isolierungstärke ändern");
    return text.GetString();
}

AcDbGripOperations::ReturnValue gripHover(AcDbGripData* grip, const AcDbObjectId& /*entityId*/, int /*flags*/)
{
    const CGripUtil* util = gripOf(grip);
    if (util == nullptr || !CGripUtil::arxFuncsAvailable())
        return AcDbGripOperations::eOk;
    const AcGeVector3d n = util->getN();
    CGripUtil::setUcs(util->getBasePoint(), n, util->getD().crossProduct(n).normal());
    CGripUtil::setUcsIconVisibility(false);
    CGripUtil::setAcadOsnapVal(0);
    return AcDbGripOperations::eOk;
}

bool gripDimension(CGripUtil* grip, AcDbEntity* entity, bool /*hover*/, CQenAlignedDimArray& aligned,
                   CQenAngleDimArray& /*angles*/)
{
    const qenDbRohr* pipe = qenDbRohr::cast(entity);
    if (pipe == nullptr || grip == nullptr || grip->getGripName() != qenDbRohrInsulationDispRep::kGripKey)
        return false;
    const double z = pipe->objZeinh();
    const AcGeVector3d n = grip->getN();
    auto* dim = new CQenAlignedDim();
    dim->firstPoint = pipe->midpoint() + n * pipe->radius() * z;
    dim->secondPoint = dim->firstPoint + n * pipe->isostaerke() * z;
    dim->offset = grip->getD().crossProduct(n).normal();
    dim->text = CDynDimUtil::createMillimeterDimText(dim->firstPoint, dim->secondPoint, z);
    aligned.append(dim);
    return true;
}

void gripInput(CGripUtil* grip, AcDbEntity* entity, int /*dimensionIndex*/, double value)
{
    if (qenDbRohr* pipe = qenDbRohr::cast(entity); pipe != nullptr && grip != nullptr &&
                                                  grip->getGripName() == qenDbRohrInsulationDispRep::kGripKey)
        pipe->changeIsostaerke(value);
}

void gripStatus(CGripUtil* grip, const AcDbObjectId& entityId, AcDbGripOperations::GripStatus status)
{
    if (qenCentralPipeGripStatusChangedFunc func = getCentralPipeGripStatusChangedFunc())
        func(grip, entityId, static_cast<int>(status));
}

// The grip's side: across the pipe and the view, away from the reference edge.
AcGeVector3d gripSide(const qenDbRohr& pipe, const AcGeVector3d& view)
{
    AcGeVector3d n = pipe.richtVec().crossProduct(view);
    n = n.isZeroLength() ? pipe.richtVec().perpVector().normal() : n.normal();
    if (n.dotProduct(pipe.getBezugVecAt(0)) > 0.0)
        n = -n;
    return n;
}

}  // namespace

bool qenDbRohrInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbRohr* pipe = qenRohrOf(stream);
    if (pipe == nullptr)
        return false;
    if (!pipe->isInsulated())
        return true;
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return true;
    setInsulationSubEntityTraits(pipe, stream);
    const double z = pipe->objZeinh();
    const double rIn = pipe->radius() * z;
    const double rOut = rIn + pipe->isostaerke() * z;
    const AcGePoint3d start = pipe->startpoint();
    const AcGePoint3d end = pipe->endpoint();
    const AcGeVector3d u = pipe->richtVec();

    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) {
        AcDbCircle circle(start, pipe->eingangVec(), rOut);
        AcDbSweepOptions options;
        AcDb3dSolid solid;
        if (solid.createExtrudedSolid(&circle, end - start, options) == Acad::eOk) {
            setEntityPropsFromSubEntityTraits(&solid, draw->subEntityTraits());
            geometry->draw(&solid);
            return true;
        }
    }

    int segments = 0;
    double step = 0.0;
    stream.calcSegments(start, rOut, segments, step);
    AcGeVector3d view;
    stream.viewDirection(view);
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int mode = vp != nullptr ? vp->bauteilDisplayMode() : 0;
    qenGeoCache* cache = pipe->getGeoCacheFor(desc(), mode, segments, view, 0);
    if (cache != nullptr && cache->m_bFilled)
        return cache->draw(*geometry);
    drawRohr(cache, draw, view, start, end, rOut, segments, step, 0.0, 0.0, 1, 1);
    drawRingScheibe(cache, draw, start, rIn, rOut, u, view, segments, false, false, false);
    drawRingScheibe(cache, draw, end, rIn, rOut, -u, view, segments, false, false, false);

    bool frontClip = false, backClip = false;
    AcGePlane front, back;
    const bool axial = std::fabs(std::fabs(view.dotProduct(u)) - 1.0) <= 0.04;
    AcGePoint3d crossing;
    if (stream.viewportDraw() != nullptr && axial && getClipPlanes(draw, frontClip, front, backClip, back) &&
        frontClip && AcGeLineSeg3d(start, end).intersectWith(front, crossing))
        qenGeoCache::circle(cache, *geometry, crossing, rOut, front.normal());
    return true;
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                           double /*curViewUnitSize*/, int /*gripSize*/,
                                                           const AcGeVector3d& curViewDir, int /*bitFlags*/) const
{
    const qenDbRohr* pipe = qenDbRohr::cast(entity);
    if (pipe == nullptr)
        return Acad::eNotThatKindOfClass;
    if (!pipe->isInsulated())
        return Acad::eOk;
    const AcGeVector3d v = curViewDir.isZeroLength() ? AcGeVector3d::kZAxis : curViewDir.normal();
    const AcGeVector3d n = gripSide(*pipe, v);
    const AcGePoint3d mid = pipe->midpoint();
    const AcGePoint3d point = std::fabs(v.dotProduct(pipe->richtVec())) < 0.8
                                  ? mid + n * (pipe->durchmesser() / 2.0 + pipe->isostaerke()) * pipe->objZeinh()
                                  : mid;
    AcDbGripData* grip = CGripUtil::createGripData(entity, kGripKey, 1, point, mid, n, v, gripToolTip, gripHover,
                                                   nullptr, gripDimension, gripInput, gripStatus);
    if (grip != nullptr)
        grips.append(grip);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                               const AcGeVector3d& offset, int /*bitFlags*/)
{
    CGripUtil* grip = gripAppData.isEmpty() ? nullptr : static_cast<CGripUtil*>(gripAppData[0]);
    if (!isOwnGrip(grip))
        return Acad::eNotHandled;
    qenDbRohr* pipe = qenDbRohr::cast(entity);
    if (pipe == nullptr)
        return Acad::eNotThatKindOfClass;
    const double z = pipe->objZeinh();
    const double r = pipe->radius();
    const AcGeVector3d u = pipe->richtVec();
    const AcGePoint3d mid = pipe->midpoint();
    const AcGePoint3d base = grip->getBasePoint();
    AcGePoint3d P = base + offset;
    P -= u * (P - base).dotProduct(u);
    AcGePoint3d C = mid;
    if (pipe->getBauteilBezug() != 4) {
        const AcGeVector3d o = pipe->getBezugVecAt(0).normal();
        const AcGePoint3d Q = mid + o * (r + pipe->isostaerke()) * z;
        const AcGeVector3d w = Q - P;
        const double cosTheta = w.isZeroLength() ? 0.0 : o.dotProduct(w.normal());
        if (std::fabs(cosTheta) <= 1e-10)
            return Acad::eInvalidInput;
        C = Q - o * (w.length() / (2.0 * cosTheta));
    }
    double thickness = std::trunc(((P - C).length() / z - r + 5.0) / 10.0) * 10.0;
    if (thickness < 0.0)
        thickness = 0.0;
    pipe->changeIsostaerke(thickness);
    grip->setDragPoint(pipe->midpoint() + grip->getN() * (r + thickness) * z);
    grip->updateDimensions(pipe);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker /*mark*/,
    const AcGePoint3d& /*pickPoint*/, const AcGePoint3d& /*lastPoint*/, const AcGeMatrix3d& /*viewXform*/,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbRohr* pipe = qenDbRohr::cast(entity);
    if (pipe == nullptr || osnapMode != AcDb::kOsModeQuad)
        return Acad::eOk;
    const QenAnschluss* first = pipe->getAnschlussAt(0);
    const double R = (first->getDurchmesser() / 2.0 + pipe->isostaerke()) * pipe->objZeinh();
    const AcGeVector3d x = first->getXVec() * R;
    const AcGeVector3d y = first->getYVec() * R;
    for (const AcGePoint3d& p : {pipe->startpoint(), pipe->endpoint(), pipe->midpoint()})
        for (const AcGeVector3d& d : {x, y, -x, -y})
            snapPoints.append(p + d);
    return Acad::eOk;
}
