#pragma once
// The connector definitions of a drawing: the entry without frame connector ("-"), the entry for
// the choice by size ("+") and the frame connectors by size, each with its frame width, the
// largest duct size it serves, weight per metre, colour, line weight and render material. They
// live in the named dictionary "QEN_VERBINDER_DICT", one qenDbVerbinderDictRecord per entry
// under its layer key, managed by the single qenDbVerbinderDict.
//
// Text-file line: designation:layer key:frame width:size limit:weight per metre:colour (index, or
// r,g,b):line weight (as the line-weight texts read):material name.
#include "dravik/duct/DravikExport.h"

#include "corvex/framework/qenFieldTable.h"
#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenLayerPartsBaseRecord.h"

#include <acad/AcCmColor.h>

class DRAVIK_API qenDbVerbinderDictRecord : public qenLayerPartsBaseRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbVerbinderDictRecord);

    qenDbVerbinderDictRecord();
    ~qenDbVerbinderDictRecord() override;
    static const qenFieldTable::Table& fieldTable();

    // Base record, Int32 version 1 (any other: 301), then the table's fields.
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    // Base record, marker "qenDbVerbinderDictRecord", group 90 = 1; not for DXF files.
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    int getCurrentVersion() const override;
    int getDwgVersion() const override;
    // Fills the record from a text line; missing or non-numeric fields read 0 or empty, a
    // material the dictionary lacks leaves the material id; 1.
    int setDataFromString(const CString& line) override;
    // The record as a text line that setDataFromString reads back; 0 when a text field holds
    // ':' or a line break.
    int setDataToString(CString& line) const override;

    std::int32_t version = 0;
    std::int32_t rahmenbreite;
    double groesseMax;
    double gewichtProMeter;
    AcCmColor farbe;
    std::int32_t linienstaerke;
    AcDbObjectId materialId;
    CString materialName;
};

class DRAVIK_API qenDbVerbinderDict : public qenBaseLayerPartManager {
public:
    static qenDbVerbinderDict* instance();

    // "Qentar Velmo Verbinderdefinitionen" and "LVB:".
    void getFileHeader(CString& header, CString& prefix) override;
    // The four default entries in db: "-" is added or, when present, only gets its designation
    // back; "+", "SB20" and "SB30" are added where db lacks them.
    virtual void createDefaultRecords(AcDbDatabase* db);

    // The designation of a connector definition: 0; anything else empties text and answers 3.
    Acad::ErrorStatus getRecName(const AcDbObjectId& recordId, CString& text);
    // Copies the record into the destination dictionary (open for write) under its entry name in
    // the source: into the entry there when one exists, else into a new one; 3 when the source
    // has no entry for the record or it does not open.
    Acad::ErrorStatus cloneRecord(const AcDbObjectId& recordId, AcDbDictionary* source, AcDbDictionary* destination);
    // The entry with the smallest size limit reaching the size (first of equals in dictionary
    // order), else the one with the largest limit; below the largest limit under the size,
    // reached the chosen limit (0 when none reaches). Null without database or entries.
    AcDbObjectId selectVerbinderBySize(AcDbDatabase* db, double size, double& below, double& reached);

private:
    qenDbVerbinderDict();
};
