#pragma once
// The transition (reducer, eccentric reducer, flange gasket, screw transition): a pipe part with
// connection A (0) and E (1). This module files it (version 1, after the pipe base's record: the
// transition kind, A, E, the eccentric rotation and the two insulation thicknesses); its geometry,
// placement and display follow with the transition's own work.
#include "pelmor/base/qenDbPipeBaseObject.h"

class PELMOR_API qenDbUebergang : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbUebergang);

    static constexpr int kVersion = 1;

    qenDbUebergang();
    ~qenDbUebergang() override;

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
    std::int32_t m_typ = 0;
    QenAnschluss m_a;
    QenAnschluss m_e;
    double m_rotationExz = 0;
    double m_isoA = 0;
    double m_isoE = 0;
    std::int32_t m_version = 0;
};
