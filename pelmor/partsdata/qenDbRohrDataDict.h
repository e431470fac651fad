#pragma once
// Parts data of straight and flexible pipes: the dictionary (level 1 = DN, records in catalogue
// order, group "Rohre", DWG version 1) and its record (DWG version 3; 1 and 2 are read). One
// dictionary class reads "einfache Rohre", "Rohre rawData", "Rohre rawData V2" and "Flexrohre
// rawData V1"; a record of another type name stays at its defaults and is kept.
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenPipeDataDictRecord.h"

class PELMOR_API qenDbRohrDataDict : public qenDbPipeBaseDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrDataDict);
    static constexpr int kVersion = 1;

    qenDbRohrDataDict();
    ~qenDbRohrDataDict() override;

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

class PELMOR_API qenDbRohrDataDictRecord : public qenPipeDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRohrDataDictRecord);

    qenDbRohrDataDictRecord();
    ~qenDbRohrDataDictRecord() override;
    const qenPipeRecordLayout& layout() const override;
    static const qenPipeRecordLayout& recordLayout();

    double outerDiameter;
    double envelopeDiameter;
    double wallThickness;
    double fixedLength;
    double barLength;
    double socketLengthA;
    double socketDiameter2A;
    double insertionDepthA;
    double socketOuterDiameterA;
    double socketLengthE;
    double socketDiameter2E;
    double insertionDepthE;
    double socketOuterDiameterE;
    double bendRadiusNominal;
    double bendRadiusMin;
    double bendRadiusLimit;
};
