#pragma once
// The flange between its flange side A (0) and pipe side E (1): A and the record's overall
// length fix it; E sits at start + achsVec x length with its normal along achsVec and its X axis
// opposite A's. Its outer radius is the larger of D/2 and the plate's radius (section 3).
// Re-placing it by a record keeps its reference point; a mirroring re-places it rigidly. The
// reference kind at connection 1 is the left-right mirror of the stored one.
//
// Record (version 1, after the pipe base's): A, E and the insulation thickness; a base record
// older than version 10 carries no own version. DXF carries only the marker and version.
#include "pelmor/fittings/qenDbStraightFitting.h"

class PELMOR_API qenDbFlansch : public qenDbStraightFitting {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlansch);

    static constexpr int kVersion = 1;

    qenDbFlansch();
    ~qenDbFlansch() override;

    int CurrentVersion() const override;
    int BirthVersion() const override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // No own field travels in DXF; both directions answer 0 after the head.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // The part's middle (the pipe parts' midpoint): halfway between start and end.
    AcGePoint3d getPoint() const override;
    // achsenZentrum: the start point.
    AcGePoint3d midpoint() const override;
    int getBezugAt(int index) const override;
    // Index 0 stores the kind, 1 its mirror, others nothing; the offset is recomputed; 1.
    int setBezugAt(int index, enBezugType bezug) override;
    AcGePoint3d connectedPointHook(int index) const override;
    // Index 1: the record's insertion depth E (0 when it does not open); else 0.
    double getRecordLengthAt(int index) const override;

    int changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                           QenAnschluss* referenceConnection, CString& message) override;
    qenBauteildaten* getBauteilDaten(enBtDataGetBits parts) const override;
    int getCadAttDefs(std::vector<qenCadAttDef>& definitions) const override;
    CString getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId) override;
    CString getPcfComponentText() override;

    // Pressures and connection types from the dictionary (kept when it does not open), DN,
    // diameters, descriptions, radii and length from the record.
    void takeOverCatalogData() override;
    void calcGeometry() override;

protected:
    // Connections, the reference offset and the axis move along; so do the cut-outs.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // A and E with the outer radius across each one's axes.
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    using qenDbPipeBaseObject::subGetOsnapPoints;
    // The connection snaps and the middle for the midpoint.
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                        const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                        const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                        AcDbIntArray& geomIds) const override;
    int regularCount() const override { return 2; }
    QenAnschluss* regularAnschluss(int index) const override;

private:
    QenAnschluss m_e;
};
