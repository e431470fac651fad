#pragma once
// The pipe tee: a straight run from inlet A (0) to outlet E (1) with a branch T (2) leaving the
// run at the dictionary's branch angle, turned about the run axis by the rotation. Connection A,
// the angle, the rotation and the record's per-connection lengths and diameters fix the geometry:
// the centre C lies (L_A + Z_A) u along the run, E at (L_A + Z_A + L_E + Z_E) u, T at
// C + (Z_T + L_T) u along the branch direction b = cos(phi) d + sin(phi) (cos(rho) X_A +
// sin(rho) Y_A). End zones count 0 until a record is taken over.
//
// Record (version 3, after the pipe base's): A, E, T, the rotation, the branch reference kind,
// the three insulation thicknesses and the three end-zone lengths. DXF carries no tee field.
#include "pelmor/fittings/qenDbFitting.h"

#include <acad/AcGeCone.h>

class CQenAlignedDim;

class PELMOR_API qenDbTStueck : public qenDbFitting {
public:
    ACRX_DECLARE_MEMBERS(qenDbTStueck);

    static constexpr int kVersion = 3;

    qenDbTStueck();
    ~qenDbTStueck() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int applyPartRecord(AcDbObjectId recordId) override;
    AcDbEntity* createBodySolid() override;
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    AcGePoint3d midpoint() const override;
    AcGeVector3d normal() const override;
    double isoDicke() const override;
    int getBezugAt(int index) const override;
    int setBezugAt(int index, enBezugType bezug) override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;
    // Sets all three thicknesses to the value (see the three-value form).
    int changeIsostaerke(double thickness) override;
    int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const override;
    int getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const override;
    double getLevel1Value() const override;
    double getLevel2Value() const override;
    double getLevel3Value() const override;
    double getRecordLengthAt(int index) const override;
    void updateAnschlussTolerances() override;

    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    CString getPcfComponentText() override;

    double getMaxIsostaerke() const override;
    void takeOverCatalogData() override;
    void calcGeometry() override;

    // Keeps the reference point; a negative thickness is refused (0).
    int changeIsostaerke(double a, double e, double t, double = 0.0);
    // Places the tee by its inlet; 1.
    int setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& runDirection,
                              const AcGeVector3d& branchSide, double rotation);
    // Places the tee by a point on its run axis; 0 (unchanged) for parallel directions.
    int setDataWithAxisPoint(AcDbObjectId recordId, const AcGePoint3d& axisPoint, const AcGeVector3d& runDirection,
                             const AcGeVector3d& branchSide, double rotation);
    int changeRotationT(double rotation);
    // Stores the three thicknesses without recomputing; the drawings are reset.
    void setIsostaerken(double a, double e, double t);

    double angleT() const;
    double rotationT() const;
    double dnA() const;
    double dnE() const;
    double dnT() const;
    double durchmesserA() const;
    double durchmesserT() const;
    double isostaerkeA() const;
    double isostaerkeE() const;
    double isostaerkeT() const;
    double radiusA() const;
    double radiusE() const;
    double radiusT() const;
    // Millimetres: the end zone of connection 0, 1 or 2 (0 until a record was taken over) and
    // the reducer length.
    double zoneLength(int index) const { return index >= 0 && index < 3 ? zone(index) : 0.0; }
    double reducerLength() const { return m_reducer; }
    const AcGeVector3d& branchDirection() const;
    const AcGeVector3d& runDirection() const;
    bool isInsulated() const;
    bool getTLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& w1, const AcGeVector3d& w2,
                             int flag) const;

protected:
    int regularCount() const override { return 3; }
    QenAnschluss* regularAnschluss(int index) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // The catalogue block's frame (origin; -X, Z, -Y) onto A's position, A's normal, the unit
    // offset s of T from A's axis and normal x s, scaled by the unit factor.
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    using qenDbPipeBaseObject::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    // Millimetres; an unset end zone counts 0.
    double zone(int index) const;
    void calcBezugVecs();
    void moveBy(const AcGeVector3d& offset);
    void placeA(const AcGePoint3d& position, const AcGeVector3d& x, const AcGeVector3d& y);

    QenAnschluss m_a;
    QenAnschluss m_e;
    QenAnschluss m_t;
    double m_rotation = 0.0;
    std::int32_t m_bezugT = eMitteMitte;
    double m_iso[3] = {0.0, 0.0, 0.0};
    double m_zone[3];
    double m_length[3] = {0.0, 0.0, 0.0};
    double m_reducer = 0.0;
    double m_angle;
    double m_radius[3] = {0.0, 0.0, 0.0};
    double m_diameter[3] = {0.0, 0.0, 0.0};
    AcGeVector3d m_planeNormal;
    AcGeVector3d m_d;
    AcGeVector3d m_b;
    AcGePoint3d m_center;
    AcGeVector3d m_bezugRun;
    AcGeVector3d m_bezugBranch;
    AcGeCone m_runSurface;
    AcGeCone m_branchSurface;
    std::int32_t m_version = 0;
};
