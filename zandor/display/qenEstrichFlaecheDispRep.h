#pragma once
// The screed of a heating-circuit area (view "A_Koerper"). Display mode 2 draws nothing; nor does
// a hide/shade or render regeneration of an area whose first pipe has more than 4 points or that
// is a pass-through area (the pipe representation draws those), nor a plot with the area's
// "ESTRICH" display layer off or frozen. Traits: the "ESTRICH" layer with its linetype and line
// weight (the area's own when that layer does not open). An area outside the database (a dragged
// preview) shows its size label "%.1f%s->%.0f%s" (area in m², estimated pipe length in m), or
// "%.1f%s/~%.0f%s (%.0f+%.0f)" when connection 0 is joined to a laid heating-circuit area. In
// mode 1 an area with a module display block shows the block's entities (polylines left out)
// clipped to the contour on the "ESTRICH" layer in the area's colour; otherwise the outer contour
// (marker 1) and, with a screed height, the screed body (marker -1).
//
// Snaps: end the contour points; mid, perpendicular and nearest as on the insulation.
#include "zandor/display/qenZandorDispRep.h"

class qenDbPipeArea;

class ZANDOR_API qenEstrichFlaecheDispRep : public qenZandorDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenEstrichFlaecheDispRep);

    qenEstrichFlaecheDispRep();
    ~qenEstrichFlaecheDispRep() override;

    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
    // False for another entity than a heating-circuit area.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    // The size label's text.
    static CString sizeLabel(const qenDbPipeArea& area);
};
