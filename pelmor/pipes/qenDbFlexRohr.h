#pragma once
// The flexible pipe: a pipe part along a path of vertices between its start connection (0) and
// end connection (1), bent along the way with the radii of its parts record (the run,
// qenDbFlexRohrPath.h). Wherever the straight line between the ends is enough it behaves like the
// straight pipe: middle, dimensions, reference points and solid; its length is the developed
// length of the run. Start and end direction are the normals of the two connections (pointing
// out of the pipe); the pipe runs into it along eingangVec.
//
// Record (version 1, after the pipe base's): both connections, the vertices, the reference
// offset, the insulation thickness and two further doubles; DXF filers other than the file filer
// carry the same without the vertices. Catalogue lengths are millimetres; drawing distances are
// millimetres x objZeinh.
#include "pelmor/base/qenDbPipeBaseObject.h"

#include <acad/AcDbExtents.h>
#include <acad/AcGeCone.h>
#include <acad/AcGePoint3dArray.h>

struct CQenAlignedDim;
struct qenPipeRun;

class PELMOR_API qenDbFlexRohr : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlexRohr);

    static constexpr int kVersion = 1;

    qenDbFlexRohr();
    ~qenDbFlexRohr() override;

    // Host and base operations.
    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Keeps the reference point while the record changes; 1.
    int applyPartRecord(AcDbObjectId recordId) override;
    // A cylinder of the developed length from the start point into the pipe.
    AcDbEntity* createBodySolid() override;
    int getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles) const override;
    // None when the start direction is within 0.7 of the view; else the straight pipe's chain.
    int getInstallationPlanDimensions(CQenAlignedDimArray& aligned, const AcGeVector3d& viewVector,
                                      const AcGeVector3d& sideVector, int flags) const;
    int isPointObject() const override;
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // Change nothing (the ends move through setGeometry or setVertices); the answers say whether
    // the point would be acceptable.
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    AcGePoint3d midpoint() const override;
    AcGeVector3d normal() const override;
    // The developed length (millimetres).
    double length() const override;
    bool connectedFlagHook(const QenAnschluss* connection) override;
    int connectedIntHook(const QenAnschluss* connection) override;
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
    double getRecordLengthAt(int index) const override;
    void updateAnschlussData() override;
    void updateAnschlussTolerances() override;
    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    // The piping-component text of the two ends (qenPipePcfText.h).
    CString getPcfComponentText() override;

    // Own protocol, in slot order.
    virtual AcGePoint3dArray getVertices() const;
    // Replaces the vertices; the connections move to the first and last point (positions only,
    // nothing recomputed); 1.
    virtual int setVertices(const AcGePoint3dArray& points);
    virtual AcGeVector3d getRichtVecFirstAns() const;
    virtual AcGeVector3d getRichtVecSecondAns() const;
    virtual double isostaerke() const;
    virtual void calcGeometry();

    // The record; nothing when it is already the pipe's.
    int setDimensions(AcDbObjectId recordId);
    // The vertices (at least two); the connections at the first and last point, each with the
    // given direction as its normal. 0 (unchanged) for fewer than two points or a zero direction.
    int setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                    const AcGeVector3d& endDirection);
    // The axes of the start (end) connection from the direction, as setGeometry; 1.
    int setAns1Richtung(const AcGeVector3d& direction);
    int setAns2Richtung(const AcGeVector3d& direction);
    const AcGeVector3d& richtVecFirstAns() const;
    const AcGeVector3d& richtVecSecondAns() const;
    const AcGePoint3dArray& points() const;

    double dn() const;
    double durchmesser() const;
    // Record outer diameter / 2 (millimetres).
    double radius() const;
    // The record's wall thickness (0 when it does not open).
    double wandstaerke() const;
    // The record's nominal and smallest bend radius (millimetres).
    double nominalBendRadius() const;
    double smallestBendRadius() const;
    void setSwitchedRecordUsage(int flag);

    bool getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                            const AcGeVector3d& sideVector, int flag) const;
    bool getAxisLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                const AcGeVector3d& sideVector, int flag) const;

    // Insulation thickness not within 1e-10 of 0 and an insulation record set.
    bool isInsulated() const;
    // The record end (0 A, 1 E) that belongs to connection index.
    int recordEnd(int index) const;
    // The box of the two ends with the pipe's (insulated) radius across the start connection's
    // axes; the extents add the vertices to it.
    AcDbExtents endExtents() const;

    QenAnschluss& startAnschluss() { return m_start; }
    QenAnschluss& endAnschluss() { return m_end; }

protected:
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    qenPipeRun run() const;
    void moveBy(const AcGeVector3d& offset);
    // Moves end 0 or 1, its vertex and connection, onto the point.
    bool moveEndOnto(int end, const AcGePoint3d& point);
    static void setAxesFrom(QenAnschluss& end, const AcGeVector3d& direction);
    // The reference offset of the reference kind, radius and insulation (filed, kept on input).
    void calcBezugVec();

    QenAnschluss m_start;
    QenAnschluss m_end;
    AcGePoint3dArray m_points;
    AcGeVector3d m_bezugVec;
    double m_isostaerke = 0.0;
    double m_reserved1 = 0.0;
    double m_reserved2 = 0.0;
    std::int32_t m_version = 0;
    AcGeVector3d m_up = AcGeVector3d::kYAxis;
    AcGeVector3d m_richtVecFirst = AcGeVector3d::kXAxis;
    AcGeVector3d m_richtVecSecond = AcGeVector3d::kXAxis;
    double m_radius = 0.0;
    double m_bendNominal = 0.0;
    double m_bendSmallest = 0.0;
    AcGeCone m_surfaceStart;
    AcGeCone m_surfaceEnd;

    // The developed length last computed and what it was computed from.
    struct LengthCache {
        bool valid = false;
        AcGePoint3dArray vertices;
        AcGeVector3d first, second;
        double nominal = 0.0, smallest = 0.0, upper = 0.0, unit = 0.0;
        double length = 0.0;
    };
    mutable LengthCache m_lengthCache;
};
