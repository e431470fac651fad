// The straight pipe's insulation: the cached tube with its end rings, the section circle at the
// front clipping plane, the thickness grip and the quadrant snap points. Grip geometry is in
// drawing units: millimetres are scaled by the pipe's objZeinh.
#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/display/qenPipeDispTraits.h"
#include "pelmor/display/qenPipeDisplayHelpers.h"
#include "pelmor/pipes/qenDbRohr.h"
#include "pelmor/pipes/qenPipeInsulationGrip.h"
#include "pelmor/pipes/qenPipeRunViews.h"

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


// The shared grip reaches this overload through axisOf. When dragging, it removes the axial part
// of the offset with u * (P - base).dotProduct(u), which is exact only for a unit vector, so the
// direction must stay normalised.
AcGeVector3d qenInsulationGripAxis(const qenDbRohr& pipe) { return pipe.richtVec(); }

bool qenDbRohrInsulationDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbRohr* pipe = qenRohrOf(stream);
    if (pipe == nullptr)
        return false;
    // An uninsulated pipe has nothing to draw and still reports success; false is kept for a
    // stream whose object yields no pipe.
    if (!pipe->isInsulated())
        return true;
    const AcGeVector3d u = pipe->richtVec();
    return qenPipeRunViews::drawInsulation(stream, *pipe, desc(), pipe->radius(), pipe->isostaerke(), u);
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                                           double /*curViewUnitSize*/, int /*gripSize*/,
                                                           const AcGeVector3d& curViewDir, int /*bitFlags*/) const
{
    // An uninsulated pipe gets eOk with no grip added, so an empty result is no error.
    return qenPipeInsulationGrip<qenDbRohr, qenDbRohrInsulationDispRep>::getGripPoints(entity, grips, curViewDir);
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                                               const AcGeVector3d& offset, int /*bitFlags*/)
{
    // Grips whose name does not begin with this representation's key prefix come back as
    // eNotHandled.
    return qenPipeInsulationGrip<qenDbRohr, qenDbRohrInsulationDispRep>::moveGripPointsAt(entity, gripAppData, offset);
}

Acad::ErrorStatus qenDbRohrInsulationDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* entity, AcDb::OsnapMode osnapMode, AcGsMarker /*mark*/,
    const AcGePoint3d& /*pickPoint*/, const AcGePoint3d& /*lastPoint*/, const AcGeMatrix3d& /*viewXform*/,
    AcGePoint3dArray& snapPoints, AcDbIntArray& /*geomIds*/) const
{
    const qenDbRohr* pipe = qenDbRohr::cast(entity);
    // Other snap modes add nothing and still return eOk.
    if (pipe == nullptr || osnapMode != AcDb::kOsModeQuad)
        return Acad::eOk;
    const QenAnschluss* first = pipe->getAnschlussAt(0);
    // Both diameter and insulation are in millimetres until the scale is applied: diameter 60,
    // insulation 30 and objZeinh 0.001 give (30 + 30) * 0.001 = 0.06.
    const double R = (first->getDurchmesser() / 2.0 + pipe->isostaerke()) * pipe->objZeinh();
    const AcGeVector3d x = first->getXVec() * R;
    const AcGeVector3d y = first->getYVec() * R;
    // Three centres times four directions give twelve points. The start connection's axes serve
    // the end and the middle as well, because a straight pipe keeps one section plane direction
    // throughout.
    for (const AcGePoint3d& p : {pipe->startpoint(), pipe->endpoint(), pipe->midpoint()})
        for (const AcGeVector3d& d : {x, y, -x, -y})
            snapPoints.append(p + d);
    return Acad::eOk;
}
