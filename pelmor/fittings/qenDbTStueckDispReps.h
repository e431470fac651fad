#pragma once
// The display representations of the tee (qenDbTStueck.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for an entity that is not a tee.
//   axis: run and branch axis lifted toward the viewer (not for explode); nothing in the
//         single-line case (single-line mode, or DN of A below the single-line size).
//   reference edges: run and branch reference lines (not for shaded views or explode).
//   body: the single line in the single-line case, the record's block in mode 1, the united
//         run and branch solids for explode and hidden-line views, else the cached sockets, end
//         zones, run, reducer cone and branch with the wall rings; false without a record.
//   insulation: the united insulation solid for explode and hidden-line views, else the cached
//         insulation tubes, cone, branch and end rings; drawn in every mode. Its grip slots
//         answer eOk without a grip.
//   single line: the run and the branch from the centre; false without a record.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP_DRAWING(qenDbTStueckAxisDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbTStueckBezugDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbTStueckBodyDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbTStueckSingleLineDispRep);

class PELMOR_API qenDbTStueckInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbTStueckInsulationDispRep);
    qenDbTStueckInsulationDispRep();
    ~qenDbTStueckInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};
