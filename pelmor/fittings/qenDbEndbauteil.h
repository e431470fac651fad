#pragma once
// The end part (cap, flat cap, blind flange) closing a pipe end at its one connection (0). The
// part runs from the connection along the negated connection normal (achsVec) over the record's
// length; its kind, pressures and connection type come from the dictionary, its size from the
// record (a blind flange's largest radius is its plate's). Re-placing it by a record or an
// insulation thickness keeps its reference point; a mirroring re-places it rigidly.
//
// Record (version 1, after the pipe base's): the kind, the connection and the insulation
// thickness; a base record older than version 10 carries no own version. DXF carries only the
// marker and version and does not take the record over.
#include "pelmor/base/qenDbPipeBaseObject.h"

class AcDbEntity;

class PELMOR_API qenDbEndbauteil : public qenDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteil);

    static constexpr int kVersion = 1;

    qenDbEndbauteil();
    ~qenDbEndbauteil() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    // The pipe base's, then updateFromRecord when it repaired the part.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // No own field travels in DXF; both directions answer 0 after the head.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // setDataWithStartPoint at the start with the record, the reference point kept; 1.
    int applyPartRecord(AcDbObjectId recordId) override;
    // 1, plus the cut-outs when asked.
    int getAnschlussCount(bool withOpenings) const override;
    // Index 0 and below: the connection; from 1 on: the cut-outs.
    QenAnschluss* getAnschluss(int index) const override;
    int hasStartAndEndPoint() const override;
    AcGePoint3d startpoint() const override;
    AcGePoint3d endpoint() const override;
    // Translate the part (no move within the global tolerance); 1.
    int setStartpoint(const AcGePoint3d& point) override;
    int setEndpoint(const AcGePoint3d& point) override;
    int hasAxisCenter() const override;
    // The part's middle (the pipe parts' midpoint): the connection point.
    AcGePoint3d getPoint() const override;
    // achsenZentrum: the far end.
    AcGePoint3d midpoint() const override;
    AcGeVector3d normal() const override;
    double isoDicke() const override;
    int getBezugAt(int index) const override;
    // Index 0 stores the kind; every index recomputes the reference offset; 1.
    int setBezugAt(int index, enBezugType bezug) override;
    AcGeVector3d connectedVectorHook(int index) const override;
    AcGePoint3d connectedPointHook(int index) const override;
    AcGePoint3d connectedPointHook2() const override;
    // Keeps the reference point; a negative thickness is refused (0).
    int changeIsostaerke(double thickness) override;
    int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const override;
    double getLevel1Value() const override;
    // Index 0: the record's insertion depth (0 when it does not open); else 0.
    double getRecordLengthAt(int index) const override;

    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    CString getPcfComponentText() override;

    // The fitting protocol, in slot order.
    virtual double getMaxIsostaerke() const;
    virtual void updateFromRecord();
    // Kind, pressures and connection type from the dictionary (kept when it does not open), DN,
    // diameter, description, radii and length from the record.
    virtual void takeOverCatalogData();
    virtual void calcGeometry();

    // Places the part with its connection at the point, running along d (into the part) with the
    // connection's Y vector n; for the current record the part is moved rigidly there. 1.
    int setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& d,
                              const AcGeVector3d& n);
    // As setDataWithStartPoint, then moved so that the far end lies on the point; 1.
    int setDataWithEndPoint(AcDbObjectId recordId, const AcGePoint3d& end, const AcGeVector3d& d,
                            const AcGeVector3d& n);
    // Stores the thickness and drops the drawings; nothing is recomputed.
    void setIsostaerke(double thickness);
    bool hasInsulation() const;

    int endbauteilTyp() const;
    double isostaerke() const;
    // Millimetres: the record's outer radius, the largest radius, the length.
    double radius() const;
    double maxRadius() const;
    double laenge() const;
    const AcGeVector3d& achsVec() const;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The two ends with the largest radius across both connection axes.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    // The block frame (origin; -Y, Z, -X) onto the start and the connection's axes, scaled by
    // the unit factor: in the block the part runs along +X with +Z as the connection's Y.
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const override;
    using qenDbPipeBaseObject::subGetOsnapPoints;
    // The connection snaps, the start for the midpoint, the far end for end and centre.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    int regularCount() const override { return 1; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    void calcBezugVec();
    void moveBy(const AcGeVector3d& offset);

    std::int32_t m_typ = 0;
    QenAnschluss m_a;
    AcGeVector3d m_bezugVec;
    double m_iso = 0.0;
    double m_radius = 0.0;
    double m_maxRadius = 0.0;
    double m_laenge = 0.0;
    AcGeVector3d m_normalVec;
    AcGeVector3d m_achsVec;
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    std::int32_t m_version = 0;
};
