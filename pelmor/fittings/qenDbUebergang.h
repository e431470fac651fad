#pragma once
// The transition: a straight pipe part from connection A (0, the start) to connection E (1, the
// end) whose kind comes from its parts dictionary: reducer, eccentric reducer, generic
// transition, flange gasket or screw transition. The part runs along -nA (nA the normal of A) for
// the record's length L; E has X = -(X of A), Y = Y of A. An eccentric reducer's end is displaced
// by R1 - R2 along Y of A turned by the eccentric rotation about the axis (its flat side); its
// mid point stays on A's axis. Record values are millimetres, placed through the unit factor u.
//
// Record (version 1, after the pipe base's): the kind, A, E, the eccentric rotation and the two
// insulation thicknesses. Radii, length, points, reference offsets and the cone are rebuilt from
// the parts record after reading. DXF carries no transition field.
#include "pelmor/fittings/qenDbFitting.h"

#include <acad/AcGeCone.h>

class PELMOR_API qenDbUebergang : public qenDbFitting {
public:
    ACRX_DECLARE_MEMBERS(qenDbUebergang);

    static constexpr int kVersion = 1;

    qenDbUebergang();
    ~qenDbUebergang() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Re-placed with the record at the same start, axis, reference direction and rotation,
    // keeping the reference point; 1.
    int applyPartRecord(AcDbObjectId recordId) override;
    // The frustum of height L, radii R1 and R2 about the part's axis at the mid point, in drawing
    // units with the part's properties; null when it cannot be made.
    AcDbEntity* createBodySolid() override;
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // The whole part moved onto the point; 1.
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
    // Both ends to the thickness (see the two-value form).
    int changeIsostaerke(double thickness) override;
    // 0 for generic transitions, gaskets and screw transitions.
    int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const override;
    int getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const override;
    double getLevel1Value() const override;
    double getLevel2Value() const override;
    double getRecordLengthAt(int index) const override;
    // With a dictionary of data category 1: a round socket end (type 8) with an insertion depth
    // gets u x depth x 0.85, every other end 0.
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

    // A on the start point, the part running along axisDir, Y of A = refDir, the eccentric
    // rotation; the same record and rotation (within 1e-10) only move the part rigidly; 1.
    int setDataWithStartPoint(const AcDbObjectId& recordId, const AcGePoint3d& start, const AcGeVector3d& axisDir,
                              const AcGeVector3d& refDir, const double& rotation);
    // As above, then moved so that the end lies on the point; 1.
    int setDataWithEndPoint(const AcDbObjectId& recordId, const AcGePoint3d& end, const AcGeVector3d& axisDir,
                            const AcGeVector3d& refDir, const double& rotation);
    // The eccentric rotation set keeping connection n where it is; 1.
    int changeRotationExzAt(int n, const double angle);
    // The angle from Y of A to the direction about -nA (negated for n = 1).
    int changeRotationExzAt(int n, const AcGeVector3d& direction);
    // The reference kind at connection n; an eccentric reducer whose flat side follows the
    // reference turns it to the new reference side; 1.
    int changeBauteilBezugAt(int n, enBezugType bezug);
    // Both thicknesses keeping the reference point; a negative one is refused (0); 1.
    int changeIsostaerke(double a, double e);
    // Stores both thicknesses (no move) and discards the drawings.
    void setIsostaerken(const double a, const double e);
    void calcBezugVectors();

    int uebergangTyp() const;
    double rotationExz() const;
    double isostaerkeA() const;
    double isostaerkeE() const;
    // Half the record's outer diameters (millimetres) and its length.
    double radiusA() const;
    double radiusE() const;
    double laenge() const;
    double dnA() const;
    double dnE() const;
    // The part of end - start perpendicular to nA.
    AcGeVector3d exzOffsetVec() const;
    // Thicknesses summing to more than 1e-10 and an insulation record.
    bool hasInsulation() const;

protected:
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // Start and end with A's and E's axes at the outer radii (no insulation, no sockets).
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // The symbol frame (origin; -Y, +Z, -X) onto (start; X, Y, normal of A), scaled by u, after
    // the eccentric rotation about nA.
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    // Midpoint: the mid point; centre: the socket and profile ends on the axis (not for gaskets).
    using qenDbPipeBaseObject::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    void moveBy(const AcGeVector3d& offset);
    // Every point, vector and connection carried by a matrix without reflection.
    void transformAll(const AcGeMatrix3d& xform);

    std::int32_t m_typ = 0;
    QenAnschluss m_a;
    QenAnschluss m_e;
    double m_rotationExz = 0.0;
    AcGeVector3d m_bezugVecA;
    AcGeVector3d m_bezugVecE;
    double m_isoA = 0.0;
    double m_isoE = 0.0;
    double m_radiusA = 0.0;
    double m_radiusE = 0.0;
    double m_laenge = 0.0;
    AcGeVector3d m_normalVec;
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    AcGePoint3d m_midPoint;
    AcGeCone m_cone;
    std::int32_t m_version = 0;
};
