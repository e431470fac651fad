#pragma once
// The body representation of the contour area, registered for it under the view key "A_Koerper".
// Rooms, shafts and roof areas are drawn as one filled shell (holes left open); a storey outline
// as its outline with a reference marker, never filled. Shared by every contour area; keeps no
// per-entity state.
//
// Records: the base representation's, then the own version 1 (DWG input answers 301 for any
// other); DXF the marker "qenContourAreaDispRep" and group 90.
#include "corvex/display/QenDbDispRep.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenContourAreaDispRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenContourAreaDispRep);
    static constexpr int kCurrentVersion = 1;

    qenContourAreaDispRep();
    ~qenContourAreaDispRep() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    // qenDbContourArea.
    AcRxClass* getEntityClass() const override;
    // False, drawing nothing, for an object that is no contour area.
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // The own record version last read (0 in a new representation).
    int ownVersion() const { return m_ownVersion; }

private:
    int m_ownVersion = 0;
};
