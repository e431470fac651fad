#pragma once
// The display representations of the transition (qenDbUebergang.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for an entity that is not a transition.
//   axis: the line from start to end, lifted toward the viewer (not for explode); nothing in
//         single-line mode or for a part below the single-line size.
//   reference edge: the line through the reference points at A and E (not for shaded views,
//         explode or the centre reference).
//   body: the single line where the axis draws nothing; solids for explode and hidden-line views
//         (the revolved profile, the lofted reducer, the gasket's cylinder); the record's block in
//         mode 1; else the cached revolved profile or the kind's cones, cylinders and discs.
//   insulation: the cached insulated cone or cylinder with its end rings (a loft for explode and
//         hidden line); nothing for gaskets; no grips.
//   single line: the profile's outlines, or the kind's symbol (triangle, rectangle, point, the
//         screw transition's six points).
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP_DRAWING(qenDbUebergangAxisDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbUebergangBezugDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbUebergangBodyDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbUebergangSingleLineDispRep);

class PELMOR_API qenDbUebergangInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbUebergangInsulationDispRep);
    qenDbUebergangInsulationDispRep();
    ~qenDbUebergangInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // No grips; a move is accepted and changes nothing (0).
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};
