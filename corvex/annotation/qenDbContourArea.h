#pragma once
// An outline on a building plan: a storey outline, a room contour, a shaft or a roof area. It
// holds a planar contour with holes, one height per outer contour point (a roof area may be
// sloped), an optional reference point and the id of the room label whose data a room contour
// offers as attributes. Drawn by qenContourAreaDispRep.
//
// Every editing operation opens the entity for write first and keeps the heights list at the
// length of the outer contour, each height with its point; setContour zeroes them.
//
// DWG record version 3 after the entity base's: Int32 version, the contour block (format 2),
// Bool true, one Double height per outer point, Int32 type, Point3d reference point, soft
// pointer to the label. Versions 1 and 2 lack the last three (the Bool gives the type, the
// object variable "RoomLabel" the label, a handle in the area's own drawing); version 1 also the
// heights. DXF: the entity base's head, then the marker and version.
#include "corvex/framework/CorvexExport.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <mfc/CString.h>

#include <vector>

class CORVEX_API qenDbContourArea : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbContourArea);
    static constexpr int kCurrentVersion = 3;

    enum EType : int {
        eTypeNone = -1,
        eStoreyOutline = 0,
        eRoomContour = 1,
        eShaft = 2,
        eRoofArea = 3,
    };

    qenDbContourArea();
    ~qenDbContourArea() override;

    // Editing.
    void addHole(const AcGePoint3dArray& points);
    // A height 0 comes in with the point; always true.
    bool insertContourPoint(int index, const AcGePoint3d& point);
    // Into the edge the point lies on (outer contour, then holes); a new outer point brings a
    // height 0 at its index. Always true.
    bool insertPointOnContour(const AcGePoint3d& point);
    // Moves an outer point (global tolerance); the contour's answer.
    bool modifyContourPoint(int index, const AcGePoint3d& point, bool keepValid);
    // An index outside the heights is ignored.
    void modifyHeight(int index, double height);
    // Drops duplicate points and points between collinear edges (point tolerance the object's
    // drawing-unit factor, one degree); each remaining point keeps its height.
    void purgeContourPoints();
    // The point goes with its height; always true.
    bool removeContourPoint(int index);
    // Replaces the outer contour; every height becomes 0. Always true.
    bool setContour(const AcGePoint3dArray& points);
    void setHeight(double height);
    void setLabelId(const AcDbObjectId& labelId);
    void setRefPoint(const AcGePoint3d& point);
    void setType(EType type);

    // Queries.
    EType getType() const;
    const qenFlaecheMitPunkten& getFlMp() const;
    const std::vector<double>& getHeights() const;
    // 0 for an index outside the heights.
    double getPointHeight(int index) const;
    // The outer point at the index (the contour's index rules) raised by its height times the
    // drawing-unit factor.
    AcGePoint3d getRoofPoint(int index) const;
    bool hasRefPoint() const;
    // The area with its holes left out, in m².
    double netArea() const;
    AcGePoint3d getRefPoint() const;
    AcDbObjectId getLabelId() const;
    // The record version last read (0 in a new entity).
    int version() const;

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int CurrentVersion() const override;
    int BirthVersion() const override;
    // The type's name, translated; empty for no type.
    CString getName() const override;
    // The entity base's lines, then the area in m² and the lowest level in m.
    void summaryInfo(QenDesc* desc) const override;

protected:
    // A room contour whose label reads adds the room's eight attributes.
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;

    using qenDbBaseObject::subGetOsnapPoints;
    // End points (with the reference point), edge mid points (the closing edge too) and the
    // nearest points on the edges; other modes eNotApplicable.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    // The contour and a set reference point; a scale away from 1 by more than 1e-10 scales the
    // drawing-unit factor. Heights stay.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    using qenDbBaseObject::subGetGripPoints;
    // Grip and stretch points: the outer contour points.
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& stretchPoints) const override;
    // Each index an outer point, moved by the offset projected onto the contour plane.
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    // The outer contour points and a set reference point, from an empty box.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    // Where the point was inserted into the outer points, found by comparing them with the points
    // before; -1 when the outer contour did not grow by one.
    static int insertedIndex(const AcGePoint3dArray& before, const AcGePoint3dArray& after, const AcGePoint3d& point);
    void readLabelFromVariable();

    int m_version = 0;
    EType m_type = eTypeNone;
    qenFlaecheMitPunkten m_flmp;
    std::vector<double> m_heights;
    AcGePoint3d m_refPoint{-1.0, -1.0, -1.0};
    AcDbObjectId m_labelId;
};
