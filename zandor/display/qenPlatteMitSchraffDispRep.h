#pragma once
// The laying-panel area's representation (view "A_Koerper"), in every display mode: layer,
// linetype and line weight from the area; the module display block, when it opens, drawn whole
// under the contour plane lifted by the module display height and clipped to the contour; the
// outer contour as one polyline closed by repeating its first point (marker 1).
//
// Snaps: end the contour points; no mid points; perpendicular and nearest on the contour.
#include "zandor/display/qenZandorDispRep.h"

class ZANDOR_API qenPlatteMitSchraffDispRep : public qenZandorDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenPlatteMitSchraffDispRep);

    qenPlatteMitSchraffDispRep();
    ~qenPlatteMitSchraffDispRep() override;

    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
    // False for another entity than a laying-panel area.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;
};
