#pragma once
// The end part (cap, flat cap, blind flange) closing a pipe end at its one connection (0). This
// module files it (version 1, after the pipe base's record: the end-part kind, the connection and
// the insulation thickness); its geometry, placement and display follow with the end part's own
// work.
#include "pelmor/base/qenDbPipeBaseObject.h"

class PELMOR_API qenDbEndbauteil : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteil);

    static constexpr int kVersion = 1;

    qenDbEndbauteil();
    ~qenDbEndbauteil() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // No own field travels in DXF; both directions answer 0 after the head.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int hasStartAndEndPoint() const override;
    int hasAxisCenter() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;

protected:
    int regularCount() const override { return 1; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    std::int32_t m_typ = 0;
    QenAnschluss m_a;
    double m_iso = 0;
    std::int32_t m_version = 0;
};
