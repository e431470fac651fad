#pragma once
// The cable-tray parts-data dictionary and its record, registered for the catalogue kinds
// "KabelKanalVariabel" and "KabelKanalFix". Both keep the base records of the parts-data
// dictionary and record; the cable-tray catalogue fields are added with the catalogue reading.
#include "tressa/app/TressaExport.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictRecord.h"

class TRESSA_API qenDbCabletrayDataDictRecord : public qenPartsDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbCabletrayDataDictRecord);
    qenDbCabletrayDataDictRecord();
    ~qenDbCabletrayDataDictRecord() override;
};

class TRESSA_API qenDbCabletrayDataDict : public qenPartsDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbCabletrayDataDict);
    qenDbCabletrayDataDict();
    ~qenDbCabletrayDataDict() override;

    // A new cable-tray record.
    qenPartsDataDictRecord* createRecord() override;
};
