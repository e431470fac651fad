#pragma once
// Parts data of end parts (caps, flat caps, blind flanges) and of flanges: one level (DN) each.
// The end-part dictionary keeps its kind (by record type name) and files it (DWG version 1); its
// record has DWG version 2 (1 is read: no socket values). The flange dictionary files only its
// version 1, its record version 1; the flange family gives connection A the flange joint type.
// The outer radius is not filed: reading sets it to half the outer diameter read. The catalogue
// leaf formats of these records are not read by this module yet.
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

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

    double outerDiameter, outerRadius, length, wallThickness;
    double section1Radius, section1Length, section2Radius, section2Length;
    double section3Radius, section3Length, section4Radius, section4Length;
    double neckLength, socketRadiusE, insertionDepthE;
    std::int32_t holeCount;
    double holeRadius, boltCircleRadius, screwSize;
    CString blockFilePath;
};
