#pragma once
// The display representations of the bend (qenDbBogen.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for an entity that is not a bend.
//   axis: the arc polyline and the extension lines, lifted toward the viewer (not for explode);
//         nothing in single-line mode or for a bend below the single-line size.
//   reference edges: the polyline through the reference points (not for shaded views, explode
//         or the centre reference).
//   body: the single line where the axis draws nothing, the record's block in mode 1, solids
//         for explode and hidden-line views, else the cached bend tube, extensions, sockets and
//         wall rings.
//   insulation: the cached insulated tube with its end rings (solids for explode and hidden
//         line); the thickness grip beside the arc midpoint, in 10 mm steps.
//   single line: the arc polyline and the extension lines, unlifted.
#include "pelmor/display/qenPipeDispRep.h"

#include <acad/AcGePoint3d.h>

#include <vector>

class qenDbBogen;

class PELMOR_API qenDbBogenAxisDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogenAxisDispRep);
    qenDbBogenAxisDispRep();
    ~qenDbBogenAxisDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

private:
    std::vector<AcGePoint3d> m_points;
};

PELMOR_PIPE_DISP_REP_DRAWING(qenDbBogenBezugDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbBogenBodyDispRep);

class PELMOR_API qenDbBogenInsulationDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogenInsulationDispRep);
    qenDbBogenInsulationDispRep();
    ~qenDbBogenInsulationDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
    // eWrongObjectType for another entity; no grip without insulation.
    Acad::ErrorStatus getGripPoints(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, double curViewUnitSize,
                                    int gripSize, const AcGeVector3d& curViewDir, int bitFlags) const override;
    // eNotHandled for a grip of another representation, eWrongObjectType for another entity;
    // the dragged grip point measured out from the arc midpoint sets the thickness.
    Acad::ErrorStatus moveGripPointsAt(AcDbEntity* entity, const AcDbVoidPtrArray& gripAppData,
                                       const AcGeVector3d& offset, int bitFlags) override;
};

class PELMOR_API qenDbBogenSingleLineDispRep : public qenPipeDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogenSingleLineDispRep);
    qenDbBogenSingleLineDispRep();
    ~qenDbBogenSingleLineDispRep() override;
    AcRxClass* getEntityClass() const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

private:
    std::vector<AcGePoint3d> m_points;
};

// The arc from the arc start about the plane normal through the centre in k >= 4 steps from the
// viewport's deviation at A, into points (k + 1 points).
PELMOR_API void qenBogenArcPoints(QenStreamAcad& stream, const qenDbBogen& bend, std::vector<AcGePoint3d>& points);
