#pragma once
// The display representations of the straight pipe (qenDbRohr.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for a stream without a straight pipe and true
// otherwise. The axis and the body draw nothing (the body: a single line) in single-line mode or
// when the pipe's DN is below the viewport's single-line limit; the body draws solids in
// explode and while a hidden-line view is generated, else tubes with socket steps, bar marks
// and the end-on symbol of a pipe seen along its axis. The insulation records its tube into the
// pipe's geometry cache and offers the thickness grip and the quadrant snap points.
#include "pelmor/display/qenPipeDispRep.h"

class qenDbRohr;

class PELMOR_API qenDbRohrAxisDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrAxisDispRep);
    qenDbRohrAxisDispRep();
    ~qenDbRohrAxisDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

class PELMOR_API qenDbRohrBezugDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrBezugDispRep);
    qenDbRohrBezugDispRep();
    ~qenDbRohrBezugDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

class PELMOR_API qenDbRohrBodyDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrBodyDispRep);
    qenDbRohrBodyDispRep();
    ~qenDbRohrBodyDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

// Seen along or across the axis: a circle or the bar pieces as flat outlines in millimetres
// under the drawing's base-to-real scale; any other view draws the body.
PELMOR_PIPE_FLAT_DISP_REP_BEGIN(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep)
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
PELMOR_PIPE_FLAT_DISP_REP_END;

class PELMOR_API qenDbRohrInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrInsulationDispRep);
    static constexpr const wchar_t* kGripKey = L"qenDbRohrInsulationDispRep::std";

    qenDbRohrInsulationDispRep();
    ~qenDbRohrInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // The thickness grip beside the pipe's middle, away from the reference edge (34 for another
    // entity, no grip for a pipe without insulation).
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    // The thickness from the dragged point in 10 mm steps, the reference point kept (431 for
    // another grip, 34 for another entity, 3 when the point gives no circle).
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
    // Quadrant mode: four points on the insulation's outside at the start, the end and the middle.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
};

class PELMOR_API qenDbRohrSingleLineDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrSingleLineDispRep);
    qenDbRohrSingleLineDispRep();
    ~qenDbRohrSingleLineDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};

// The straight pipe a stream draws (null for none or another entity).
qenDbRohr* qenRohrOf(const QenStreamAcad& stream);
