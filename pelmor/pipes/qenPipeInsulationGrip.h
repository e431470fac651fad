#pragma once
// The insulation thickness grip the straight and the flexible pipe share: beside the middle at
// the insulated radius, across the pipe's axis and the view and away from the reference edge (on
// the middle when the view runs within 0.8 along the axis), with the hover text "Isolierungstärke
// ändern", a dimension of the thickness while dragging, and the thickness set through
// changeIsostaerke in 10 mm steps with the reference point kept. Pipe is qenDbRohr or
// qenDbFlexRohr, Rep its insulation representation; the axis is the pipe's (the straight pipe's
// direction, the flexible pipe's start direction). Grip geometry is in drawing units.
#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenDbPipeBaseObject.h"

#include "corvex/framework/CGripUtil.h"
#include "halvik/CDynDimUtil.h"

#include <acad/AcDbGripData.h>

#include <cmath>
#include <cwchar>

class qenDbFlexRohr;
class qenDbRohr;

// The axis the grip stands across: the straight pipe's direction, the flexible pipe's start
// direction.
AcGeVector3d qenInsulationGripAxis(const qenDbRohr& pipe);
AcGeVector3d qenInsulationGripAxis(const qenDbFlexRohr& pipe);

template <class Pipe, class Rep>
class qenPipeInsulationGrip {
public:
    static AcGeVector3d axisOf(const Pipe& pipe) { return qenInsulationGripAxis(pipe); }

    static bool isOwnGrip(const CGripUtil* grip)
    {
        const std::size_t prefix = std::wcslen(Rep::kGripKey) - 3;  // up to "::"
        return grip != nullptr && std::wcsncmp(grip->getGripName().GetString(), Rep::kGripKey, prefix) == 0;
    }

    static CGripUtil* gripOf(AcDbGripData* grip)
    {
        return grip != nullptr ? static_cast<CGripUtil*>(grip->appData()) : nullptr;
    }

    static const ACHAR* gripToolTip(AcDbGripData* /*grip*/)
    {
        static CString text;
        text = pelmorTranslate(L"Isolierungstärke ändern");
        return text.GetString();
    }

    static AcDbGripOperations::ReturnValue gripHover(AcDbGripData* grip, const AcDbObjectId& /*entityId*/, int /*flags*/)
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

    static bool gripDimension(CGripUtil* grip, AcDbEntity* entity, bool /*hover*/, CQenAlignedDimArray& aligned,
                              CQenAngleDimArray& /*angles*/)
    {
        const Pipe* pipe = Pipe::cast(entity);
        if (pipe == nullptr || grip == nullptr || grip->getGripName() != Rep::kGripKey)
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

    static void gripInput(CGripUtil* grip, AcDbEntity* entity, int /*dimensionIndex*/, double value)
    {
        if (Pipe* pipe = Pipe::cast(entity); pipe != nullptr && grip != nullptr && grip->getGripName() == Rep::kGripKey)
            pipe->changeIsostaerke(value);
    }

    static void gripStatus(CGripUtil* grip, const AcDbObjectId& entityId, AcDbGripOperations::GripStatus status)
    {
        if (qenCentralPipeGripStatusChangedFunc func = getCentralPipeGripStatusChangedFunc())
            func(grip, entityId, static_cast<int>(status));
    }

    // The grip's side: across the pipe and the view, away from the reference edge.
    static AcGeVector3d gripSide(const Pipe& pipe, const AcGeVector3d& view)
    {
        const AcGeVector3d axis = axisOf(pipe);
        AcGeVector3d n = axis.crossProduct(view);
        n = n.isZeroLength() ? axis.perpVector().normal() : n.normal();
        if (n.dotProduct(pipe.getBezugVecAt(0)) > 0.0)
            n = -n;
        return n;
    }

    static Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips,
                                           const AcGeVector3d& curViewDir)
    {
        const Pipe* pipe = Pipe::cast(entity);
        if (pipe == nullptr)
            return Acad::eNotThatKindOfClass;
        if (!pipe->isInsulated())
            return Acad::eOk;
        const AcGeVector3d v = curViewDir.isZeroLength() ? AcGeVector3d::kZAxis : curViewDir.normal();
        const AcGeVector3d n = gripSide(*pipe, v);
        const AcGePoint3d mid = pipe->midpoint();
        const AcGePoint3d point = std::fabs(v.dotProduct(axisOf(*pipe))) < 0.8
                                      ? mid + n * (pipe->durchmesser() / 2.0 + pipe->isostaerke()) * pipe->objZeinh()
                                      : mid;
        AcDbGripData* grip = CGripUtil::createGripData(entity, Rep::kGripKey, 1, point, mid, n, v, gripToolTip,
                                                       gripHover, nullptr, gripDimension, gripInput, gripStatus);
        if (grip != nullptr)
            grips.append(grip);
        return Acad::eOk;
    }

    static Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                              const AcGeVector3d& offset)
    {
        CGripUtil* grip = gripAppData.isEmpty() ? nullptr : static_cast<CGripUtil*>(gripAppData[0]);
        if (!isOwnGrip(grip))
            return Acad::eNotHandled;
        Pipe* pipe = Pipe::cast(entity);
        if (pipe == nullptr)
            return Acad::eNotThatKindOfClass;
        const double z = pipe->objZeinh();
        const double r = pipe->radius();
        const AcGeVector3d u = axisOf(*pipe);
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
};
