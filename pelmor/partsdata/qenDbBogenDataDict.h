#pragma once
// Parts data of bends: the dictionary (level 1 DN, level 2 the angle of fixed bends; group
// "Boegen"; DWG version 2 with the flexible-pipe and connection-part flags) and its record (DWG
// version 1). "variable Boegen" and "Boegen rawData" build one level, "feste Boegen" two; a
// "Boegen rawData" dictionary takes two levels when its first record has a fixed angle. Records
// are sorted ascending. Dimensions left at DBL_MAX by the catalogue come from the record's block
// on first request (radius and diameter 1 and a variable angle when that fails).
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

class AcDbBlockTableRecord;

class PELMOR_API qenDbBogenDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogenDataDict);
    static constexpr int kVersion = 2;

    qenDbBogenDataDict();
    ~qenDbBogenDataDict() override;

    int BirthVersion() const override;
    int CurrentVersion() const override;
    int setFromNodes(CNode* setRoot, CNode* refNode, CNode* dataNode, const CString& dataTypeName,
                     const CString& filePath) override;
    qenPartsDataDictRecord* createRecord() override;
    CString getSetGroupName() override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    bool isTeilEinesFlexrohrs() const;
    bool isAnschlussbauteil() const;

private:
    std::int32_t m_ownVersion = 0;
    bool m_isTeilEinesFlexrohrs = false;
    bool m_isAnschlussbauteil = false;
};

class PELMOR_API qenDbBogenDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbBogenDataDictRecord);

    qenDbBogenDataDictRecord();
    ~qenDbBogenDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    // Completed from the block while unknown (1 when that fails).
    double getBogenRadius();
    double getDurchmesser();
    int isAngleVariable();
    double getMinAngle() const { return minAngle; }
    double getMaxAngle() const { return maxAngle; }
    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);
    // Outer diameter and bend radius from the block's connection objects 1 and 2.
    bool loadDimensionsFromBlock();

    double outerDiameter;
    double bendRadius;
    double minExtensionA;
    double maxExtensionA;
    double extensionDiameterA;
    double minExtensionE;
    double maxExtensionE;
    double extensionDiameterE;
    double insertionDepthA;
    double insertionDepthE;
    double socketOuterDiameterA;
    double socketOuterDiameterE;
    std::int32_t segmentCount;
    std::int32_t angleVariable;
    double minAngle;
    double maxAngle;
    double wallThickness;
    CString blockFilePath;
};
