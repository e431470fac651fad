// The straight pipe's insulation: the cached tube with its end rings, the section circle at the
// front clipping plane, the thickness grip and the quadrant snap points. Grip geometry is in
// drawing units: millimetres are scaled by the pipe's objZeinh.
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/pipes/qenDbRohr.h"
#include "pelmor/pipes/qenPipeInsulationGrip.h"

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


AcGeVector3d qenInsulationGripAxis(const qenDbRohr& pipe) { return pipe.richtVec(); }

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
    return qenPipeInsulationGrip<qenDbRohr, qenDbRohrInsulationDispRep>::getGripPoints(entity, grips, curViewDir);
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                               const AcGeVector3d& offset, int /*bitFlags*/)
{
    return qenPipeInsulationGrip<qenDbRohr, qenDbRohrInsulationDispRep>::moveGripPointsAt(entity, gripAppData, offset);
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
