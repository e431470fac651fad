#pragma once
// The body representation of the area marker, registered for it under the view key "A_Koerper":
// the marker's contour as one filled shell with its holes left open, in the marker's own
// linetype, line weight, material and colour (as true colour), every edge visible. A contour of
// fewer than three points draws nothing; so does a hole of fewer than three points.
//
// DWG record: the representation base's, then Int32 version 1 (only 1 is read, else 301); DXF
// as the marker's.
#include "wexlo/app/WexloExport.h"

#include "corvex/display/QenDbDispRep.h"

class WEXLO_API qenMarkerAreaDispRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenMarkerAreaDispRep);

    static constexpr int kCurrentVersion = 1;

    qenMarkerAreaDispRep();
    ~qenMarkerAreaDispRep() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int BirthVersion() const override;
    int CurrentVersion() const override;
    AcRxClass* getEntityClass() const override;
    // Adds nothing; eOk.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
    // False, nothing drawn, for another entity than a marker or a contour of fewer than three
    // points.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    // The record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

private:
    int m_ownVersion = 0;
};
