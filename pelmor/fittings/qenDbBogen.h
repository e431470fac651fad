#pragma once
// The pipe bend: a torus segment of the record's bend radius and the bend angle between two
// connections, with a straight extension at each end. Connection A (0) and the angle fix the
// geometry; connection E (1) is always computed. A.X points from the arc centre toward the arc
// start, A.Y is the bend-plane normal, A.normal = A.X x A.Y points out of the bend. A fixed-angle
// record sets the angle; a variable one keeps the angle given.
//
// Record (version 3, after the pipe base's): A, E, the two reference vectors, the angle
// (radians) and the insulation thickness. Without a record the maximum extensions count 0.
//
// Also the left-right mirrored reference kind at connection 1; the audit and updateFromRecord
// are every fitting's (qenDbFitting).
#include "pelmor/fittings/qenDbFitting.h"

#include <acad/AcGeCone.h>
#include <acad/AcGeTorus.h>

class CQenAngleDim;

class PELMOR_API qenDbBogen : public qenDbFitting {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogen);

    static constexpr int kVersion = 3;

    qenDbBogen();
    ~qenDbBogen() override;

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
    int changeIsostaerke(double thickness) override;
    int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const override;
    int getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const override;
    double getLevel1Value() const override;
    double getLevel2Value() const override;
    double getRecordLengthAt(int index) const override;
    // The effective extension at that end (anlaengungA, anlaengungE).
    double getLegLengthAt(int index) const override;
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

    // Places the bend at its start connection (S0, incoming direction d, centre direction c); 1.
    int setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& incoming,
                              const AcGeVector3d& centreDirection, double angle);
    // Places the bend so that the corner point of its axes lies on the point; 1.
    int setDataWithAxisPoint(AcDbObjectId recordId, const AcGePoint3d& corner, const AcGeVector3d& incoming,
                             const AcGeVector3d& centreDirection, double angle);

    double angle() const;
    int isAngleFix() const;
    double minAngle() const;
    double maxAngle() const;
    double dn() const;
    double durchmesser() const;
    double rohrRadius() const;
    double bogenRadius() const;
    double isostaerke() const;
    // Stores a changed thickness (no move), resets the drawings and recomputes the reference
    // vectors; a negative one is refused.
    void setIsostaerke(double thickness);
    double anlaengungAmax() const;
    double anlaengungEmax() const;
    // The extension up to the partner's connection (the maximum when fixed or without partner).
    double anlaengungA() const;
    double anlaengungE() const;
    AcGePoint3d bogenCenterpoint() const;
    AcGePoint3d bauteilCenterpoint() const;
    AcGePoint3d bogenStartpoint() const;
    AcGePoint3d bogenEndpoint() const;
    // Drawing units from A to the corner point.
    double achsAbstand() const;
    AcGeVector3d spToBauteilCenVec() const;
    bool getAngleDimension(CQenAngleDim*& dimension, const AcGeVector3d&, const AcGeVector3d&, int flag) const;
    bool isInsulated() const;

protected:
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The connections with their discs and the whole arc with the tube's radius about it.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // The record block's frame (origin; Y, X, -Z) onto the arc start and A's axes (the arc end
    // and E's reversed axes for a switched record), scaled by the unit factor.
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    using qenDbPipeBaseObject::subGetOsnapPoints;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;

private:
    // Millimetres; an unset extension counts 0.
    double extensionMax(int end) const;
    double effectiveExtension(int end) const;
    void calcBezugVecs();
    void moveBy(const AcGeVector3d& offset);

    QenAnschluss m_a;
    QenAnschluss m_e;
    AcGeVector3d m_bezugVecA;
    AcGeVector3d m_bezugVecE;
    double m_angle;
    double m_isostaerke = 0.0;
    double m_maxExtA;
    double m_maxExtE;
    double m_minExtA;
    double m_minExtE;
    int m_angleFixed = 0;
    double m_minAngle = 0.0;
    double m_maxAngle = 0.0;
    double m_rohrRadius = 0.0;
    double m_bogenRadius = 0.0;
    double m_tangentLength = 0.0;
    AcGeVector3d m_planeNormal;
    AcGePoint3d m_arcStart;
    AcGePoint3d m_arcEnd;
    AcGePoint3d m_arcCenter;
    AcGePoint3d m_componentCenter;
    AcGeTorus m_torus;
    AcGeCone m_coneA;
    AcGeCone m_coneE;
    std::int32_t m_version = 0;
};
