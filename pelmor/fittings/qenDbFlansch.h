#pragma once
// The flange between its flange side A (0) and pipe side E (1). This module files it (version 1,
// after the pipe base's record: A, E and the insulation thickness); its geometry, placement and
// display follow with the flange's own work.
#include "pelmor/base/qenDbPipeBaseObject.h"

class PELMOR_API qenDbFlansch : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlansch);

    static constexpr int kVersion = 1;

    qenDbFlansch();
    ~qenDbFlansch() override;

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
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    QenAnschluss m_a;
    QenAnschluss m_e;
    double m_iso = 0;
    std::int32_t m_version = 0;
};
