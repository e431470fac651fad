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
#include "pelmor/fittings/qenDbStraightFitting.h"

class AcDbEntity;

class PELMOR_API qenDbEndbauteil : public qenDbStraightFitting {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteil);

    static constexpr int kVersion = 1;

    qenDbEndbauteil();
    ~qenDbEndbauteil() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // No own field travels in DXF; both directions answer 0 after the head.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // 1, plus the cut-outs when asked.
    int getAnschlussCount(bool withOpenings) const override;
    // Index 0 and below: the connection; from 1 on: the cut-outs.
    QenAnschluss* getAnschluss(int index) const override;
    // The part's middle (the pipe parts' midpoint): the connection point.
    AcGePoint3d getPoint() const override;
    // achsenZentrum: the far end.
    AcGePoint3d midpoint() const override;
    int getBezugAt(int index) const override;
    // Index 0 stores the kind; every index recomputes the reference offset; 1.
    int setBezugAt(int index, enBezugType bezug) override;
    AcGePoint3d connectedPointHook(int index) const override;
    // Keeps the reference point; a negative thickness is refused (0).
    int changeIsostaerke(double thickness) override;
    int getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const override;
    // Index 0: the record's insertion depth (0 when it does not open); else 0.
    double getRecordLengthAt(int index) const override;

    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    CString getPcfComponentText() override;

    // Kind, pressures and connection type from the dictionary (kept when it does not open), DN,
    // diameter, description, radii and length from the record.
    void takeOverCatalogData() override;
    void calcGeometry() override;

    // Stores the thickness and drops the drawings; nothing is recomputed.
    void setIsostaerke(double thickness);
    bool hasInsulation() const;

    int endbauteilTyp() const;

protected:
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The two ends with the largest radius across both connection axes.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    using qenDbPipeBaseObject::subGetOsnapPoints;
    // The connection snaps, the start for the midpoint, the far end for end and centre.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    int regularCount() const override { return 1; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    std::int32_t m_typ = 0;
};
