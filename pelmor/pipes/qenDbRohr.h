#pragma once
// The straight pipe: a pipe part between its start connection (0) and end connection (1) on one
// axis, sized by a straight-pipe parts record. Cut-out connections (branches welded into the
// pipe) follow at 2 and up. Direction, up vector (the start connection's Y axis), radius and the
// intersection surface are rebuilt from the connections and the record by calcGeometry; a record
// with a fixed length puts the end connection at that length along the axis.
//
// Record (version 3, after the pipe base's): both connections, the reference offset, the
// insulation thickness and two further doubles. DXF filers other than the file filer carry the
// same fields. Lengths from the catalogue are millimetres; drawing distances are millimetres x
// objZeinh.
#include "pelmor/base/qenDbPipeBaseObject.h"

#include <acad/AcGeCone.h>

class CQenAlignedDim;
struct qenPipeRun;

// The parts-list quantities of a straight pipe: by piece, or metres and millimetres.
struct qenRohrListQuantity {
    bool byPiece = false;
    double quantity = 0.0;
    double secondQuantity = 0.0;
};

class PELMOR_API qenDbRohr : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohr);

    static constexpr int kVersion = 3;

    qenDbRohr();
    ~qenDbRohr() override;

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
    AcDbEntity* createBodySolid() override;
    int getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles) const override;
    int getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray angles,
                                      const AcGeVector3d& viewVector, const AcGeVector3d& sideVector,
                                      int flags) const;
    int isPointObject() const override;
    AcGePoint3d getPoint() const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    AcGePoint3d midpoint() const override;
    AcGeVector3d normal() const override;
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

    // Length L (millimetres) by piece for a fixed length, or in bars (at least one) when the bar
    // length is set and the two ends' connection types differ; else L / 1000 m and L mm.
    static qenRohrListQuantity listQuantity(double length, double fixedLength, double barLength, bool endsDiffer);
    // The length of the parts list (millimetres): length(true) with the insertion depths of a
    // record whose outer diameter is its socket diameter, less the weld gap at each welded end.
    double listLength(double weldGap) const;

    // Own protocol, in slot order.
    virtual AcGeVector3d getRichtVec() const;
    virtual double isostaerke() const;
    virtual void calcGeometry();

    // The cut-out made from the connection (complementary type, X axis negated) and appended;
    // null when the connection is not round on the pipe's surface.
    QenAnschluss* createAusschnitt(const QenAnschluss* connection);

    // The record; nothing when it is already the pipe's.
    int setDimensions(AcDbObjectId recordId);
    // Places the pipe; 0 (unchanged) for an axis parallel to upVector or a pipe shorter than
    // 9 x objZeinh.
    int setGeometry(const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, const AcGeVector3d& upVector);
    void setSwitchedRecordUsage(int flag);
    // Turns the pipe end for end: record ends, connection data and reference go with the ends,
    // so that it lies as before and only runs the other way; 0 (unchanged) when it cannot be
    // placed so.
    int turnEndForEnd();
    void setIsostaerke(double thickness);

    // The symbol block of a pipe seen end-on, "q3dshadowPipeHidden" (hidden) or "q3dshadowPipe":
    // the block of that name in the pipe's drawing (the working drawing without one), else the
    // first whose name contains it, else loaded from the symbol drawing of that name in the
    // module's symbol folder; null when loading fails.
    AcDbObjectId getShadowPipeBlock(bool hidden) const;

    double radius() const;
    const AcGeVector3d& richtVec() const;
    double dn() const;
    double durchmesser() const;
    // The record's wall thickness (0 when it does not open).
    double wandstaerke() const;
    // Millimetres.
    double length(bool flag) const;
    bool getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                            const AcGeVector3d& sideVector, int flag) const;
    bool getAxisLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                const AcGeVector3d& sideVector, int flag) const;

    // Insulation thickness not within 1e-10 of 0 and an insulation record set.
    bool isInsulated() const;
    // The record end (0 A, 1 E) that belongs to connection index.
    int recordEnd(int index) const;

    QenAnschluss& startAnschluss() { return m_start; }
    QenAnschluss& endAnschluss() { return m_end; }

protected:
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    // What the pipe-run rules read of this pipe.
    qenPipeRun run() const;
    // Moves every connection and the derived geometry by the vector.
    void moveBy(const AcGeVector3d& offset);

    QenAnschluss m_start;
    QenAnschluss m_end;
    AcGeVector3d m_bezugVec;
    double m_isostaerke = 0.0;
    double m_reserved1 = 0.0;
    double m_reserved2 = 0.0;
    std::int32_t m_version = 0;
    AcGeVector3d m_up = AcGeVector3d::kYAxis;
    AcGeVector3d m_richtVec = AcGeVector3d::kXAxis;
    double m_radius = 0.0;
    AcGeCone m_surface;
};
