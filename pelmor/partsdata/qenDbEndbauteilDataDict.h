#pragma once
// Parts data of end parts (caps, flat caps, blind flanges) and of flanges: one level (DN) each.
// The end-part dictionary keeps its kind (by record type name) and files it (DWG version 1); its
// record has DWG version 2 (1 is read: no socket values). The flange dictionary files only its
// version 1, its record version 1; the flange family gives connection A the flange joint type.
// The outer radius is not filed: reading sets it to half the outer diameter read.
//
// Leaves (':'-separated): article number, block name, DN, D, wall, weight, then for end parts
// the socket diameter and insertion depth and by kind: a cap its length, rim height, knuckle and
// crown radius and connection description A (the cap angles derived); a blind flange its two
// discs (radius given as a diameter, thickness; length their sum) and its bolt data unchanged; a
// flat cap its length. A flange leaf: length, four sections (diameter, length), neck length,
// socket E (diameter, insertion depth; a socket-table row of the DN when the depth is 0), hole
// count, hole and bolt-circle diameters (stored halved), screw size, descriptions A and E.
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

class AcDbBlockTableRecord;

enum EndPartKind : std::int32_t {
    eCap = 0,
    eBlindFlange = 1,
    eFlatCap = 2,
};

class PELMOR_API qenDbEndbauteilDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteilDataDict);
    static constexpr int kVersion = 1;

    qenDbEndbauteilDataDict();
    ~qenDbEndbauteilDataDict() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    qenPartsDataDictRecord* createRecord() override;
    // "Boeden" (kinds 0 and 2), "Blindflansche" (1).
    CString getSetGroupName() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    EndPartKind kind() const;

private:
    std::int32_t m_ownVersion = 0;
    std::int32_t m_kind = eCap;
};

class PELMOR_API qenDbEndbauteilDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbEndbauteilDataDictRecord);

    qenDbEndbauteilDataDictRecord();
    ~qenDbEndbauteilDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    // The part's length at the distance from its axis: a cap's crown sphere (0 from the outer
    // radius on), else the length; the length too when the dictionary does not open.
    double getLaengeMitAusmitte(double distance) const;
    // The record's block (loaded once from blockFilePath), opened in the mode; null without one.
    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);

    double outerDiameter, outerRadius, wallThickness, insertionDepth, socketOuterDiameter, length;
    double straightFlangeHeight, knuckleRadius, crownRadius, capAngle1, capAngle2;
    double disc1Radius, disc1Thickness, disc2Radius, disc2Thickness;
    std::int32_t holeCount;
    double holeDiameter, boltCircleDiameter, screwSize;
    CString blockFilePath;
};

class PELMOR_API qenDbFlanschDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlanschDataDict);
    static constexpr int kVersion = 1;

    qenDbFlanschDataDict();
    ~qenDbFlanschDataDict() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    // Builds nothing and answers 0 for a type other than "Flansch rawData V1".
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    qenPartsDataDictRecord* createRecord() override;
    CString getSetGroupName() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    std::int32_t m_ownVersion = 0;
};

class PELMOR_API qenDbFlanschDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbFlanschDataDictRecord);

    qenDbFlanschDataDictRecord();
    ~qenDbFlanschDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);

    double outerDiameter, outerRadius, length, wallThickness;
    double section1Radius, section1Length, section2Radius, section2Length;
    double section3Radius, section3Length, section4Radius, section4Length;
    double neckLength, socketRadiusE, insertionDepthE;
    std::int32_t holeCount;
    double holeRadius, boltCircleRadius, screwSize;
    CString blockFilePath;
};
