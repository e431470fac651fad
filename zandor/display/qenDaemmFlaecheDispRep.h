#pragma once
// The insulation area's representation (view "A_Koerper"): in display mode 2 nothing; else the
// outer contour and the holes as closed outlines (marker 1), every separation joint as an open
// polyline (marker 2), the insulation body (marker -1) and, in mode 1 only, every board piece's
// outline (marker -1); linetype and line weight from the area.
//
// Snaps: a pick with a negative marker gives nothing; end: the contour points on the outline
// (marker 1), every joint point on a joint (marker 2); mid, perpendicular and nearest as
// qenZandorDispRep gives them on the contour.
#include "zandor/display/qenZandorDispRep.h"

class ZANDOR_API qenDaemmFlaecheDispRep : public qenZandorDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenDaemmFlaecheDispRep);

    qenDaemmFlaecheDispRep();
    ~qenDaemmFlaecheDispRep() override;

    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
    // False for another entity than an insulation area.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};
