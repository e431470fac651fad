#pragma once
// The display representations of the end part (qenDbEndbauteil.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for an entity that is not an end part or whose
// record does not open.
//   axis: the axis from the connection over the length, lifted toward the viewer (not for
//         explode); nothing in single-line mode or below the single-line size.
//   reference edge: the line from the reference point along the axis (not for shaded views,
//         explode or the centre reference).
//   body: as in mode 0 where single lines are asked for (the single line declines); the
//         record's block in mode 1; otherwise the cached socket and, by kind, the cap's surface
//         of revolution (a flat disc without height), the flat cap's cylinder and discs, or the
//         blind flange's raised face and plate (mode 1 only). For explode and hidden-line views
//         a cap's profile is revolved into a solid where the host can (the surfaces otherwise).
//   insulation: the cached insulated cylinder with its ring at the far end (a solid for explode
//         and hidden line); no grips.
//   single line: declines (draws nothing, false).
#include "pelmor/display/qenPipeDispRep.h"

#include <acad/AcArray.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class qenDbEndbauteil;
class qenDbEndbauteilDataDictRecord;

PELMOR_PIPE_DISP_REP_DRAWING(qenDbEndbauteilAxisDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbEndbauteilBezugDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbEndbauteilBodyDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbEndbauteilSingleLineDispRep);

class PELMOR_API qenDbEndbauteilInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteilInsulationDispRep);
    qenDbEndbauteilInsulationDispRep();
    ~qenDbEndbauteilInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // No grips: nothing added, nothing moved (0 both).
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};

// The cap's profile from the rim to the crown's apex (record values in millimetres, the part's
// unit factor applied). The surface variant lays the profile in the screen plane when the view
// runs across the axis and leaves the rim point out when it runs along it (axial); the solid
// variant takes the knuckle and crown centres of the wall's inner side. Empty when the cap has
// neither height nor rim (|H + h1| <= 1e-10).
struct PELMOR_API qenCapProfile {
    AcArray<AcGePoint3d> points;
    bool axial = false;
    bool across = false;
    bool hasKnuckle = false;
};
PELMOR_API void qenBuildCapProfile(QenStreamAcad& stream, const qenDbEndbauteil& part,
                                   const qenDbEndbauteilDataDictRecord& record, const AcGeVector3d& view, bool solid,
                                   qenCapProfile& out);
