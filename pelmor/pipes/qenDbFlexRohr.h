#pragma once
// The flexible pipe: a pipe part along a polyline of vertices between its start connection (0)
// and end connection (1). This module files it (version 1, after the pipe base's record: both
// connections, the vertices, the reference offset, the insulation thickness and two further
// doubles; DXF: the same without the vertices) and places it by its points; its path geometry
// and display follow with the flexible pipe's own work.
#include "pelmor/base/qenDbPipeBaseObject.h"

#include <acad/AcGePoint3dArray.h>

class PELMOR_API qenDbFlexRohr : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlexRohr);

    static constexpr int kVersion = 1;

    qenDbFlexRohr();
    ~qenDbFlexRohr() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    double isoDicke() const override;

    // The vertices (at least two); the connections at the first and last point, each with the
    // given direction as its normal. 0 (unchanged) for fewer than two points.
    int setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                    const AcGeVector3d& endDirection);
    const AcGePoint3dArray& points() const;

protected:
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    QenAnschluss m_start;
    QenAnschluss m_end;
    AcGePoint3dArray m_points;
    AcGeVector3d m_bezugVec;
    double m_isostaerke = 0.0;
    double m_reserved1 = 0.0;
    double m_reserved2 = 0.0;
    std::int32_t m_version = 0;
};
