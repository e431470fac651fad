#pragma once
// Parts data of tees: the dictionary (three levels DN A, DN E, DN T once built; group
// "TStuecke"; the branch angle, π/2 by default and for a catalogue angle of 0; DWG version 1) and
// its record with the dimensions of each of the three connections (DWG version 2; version 1
// has no reducer length). Equal, reducing, double-reducing and raw-data tees all give the same
// per-connection values; records are sorted ascending.
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

class AcDbBlockTableRecord;

class PELMOR_API qenDbTStueckDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbTStueckDataDict);
    static constexpr int kVersion = 1;

    qenDbTStueckDataDict();
    ~qenDbTStueckDataDict() override;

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

    // Radians.
    double angleT() const;

private:
    std::int32_t m_ownVersion = 0;
    double m_angleT;
};

class PELMOR_API qenDbTStueckDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbTStueckDataDictRecord);

    qenDbTStueckDataDictRecord();
    ~qenDbTStueckDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    AcDbBlockTableRecord* getBtr(AcDb::OpenMode mode);
    // The block id, loading the block first while there is none.
    AcDbObjectId getBlockId();

    double outerDiameterA, outerDiameterE, outerDiameterT;
    double legLengthA, legLengthE, legLengthT;
    double reducerLengthE;
    double minExtensionA, maxExtensionA;
    double minExtensionE, maxExtensionE;
    double minExtensionT, maxExtensionT;
    double endDiameterA, endDiameterE, endDiameterT;
    double insertionDepthA, insertionDepthE, insertionDepthT;
    double socketOuterDiameterA, socketOuterDiameterE, socketOuterDiameterT;
    double wallThicknessA, wallThicknessE, wallThicknessT;
    std::int32_t teeKind;
    CString blockFilePath;
};
