#pragma once
// The area marker ("Flächenmarkierung"): a planar area with holes that shows a part of the
// building structure in the drawing as a filled face (qenMarkerAreaDispRep). It carries nothing
// beyond the base area but its record version; a room component keeps its id and may erase it.
// It offers no stretch points, and end-point snapping gives the outer contour points only.
//
// DWG record: the base area's, then Int32 version 1 (only version 1 is read, others answer 301).
// DXF: refused for DXF files like every module entity; other filers get the base area's fields,
// the subclass marker and group 90 = 1 (not for bag filers).
#include "wexlo/app/WexloExport.h"

#include "corvex/annotation/qenDbBaseArea.h"

class WEXLO_API qenDbMarkerArea : public qenDbBaseArea {
public:
    ACRX_DECLARE_MEMBERS(qenDbMarkerArea);

    static constexpr int kCurrentVersion = 1;

    qenDbMarkerArea();
    ~qenDbMarkerArea() override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    // The translation of "Flächenmarkierung", made on first use and kept for the process.
    CString getName() const override;
    // The entity base's lines, then "Fläche (m²)": the area with its holes left out, in square
    // metres, two decimals.
    void summaryInfo(QenDesc* desc) const override;

    // The record version last read (0 in a new marker).
    int markerVersion() const;

protected:
    // End-point mode: every outer contour point, eOk; another mode eNotApplicable, no points.
    using qenDbBaseArea::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // No stretch points: nothing added, nothing moved, eOk.
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;

private:
    int m_version = 0;
};
