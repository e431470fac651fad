#pragma once
// Oval duct catalogues: records of height a and width b; the "V2" and "V3" variants hold a
// record per leaf, the others a height node with one leaf per width. The lookups walk the
// records in stored order and skip records that do not open.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbOvalrohrDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalrohrDataDict);

    qenDbOvalrohrDataDict();
    ~qenDbOvalrohrDataDict() override;
    static const qenFieldTable::Table& fieldTable();

    // The first record of that height (within 0.001; any height for the largest double) whose
    // width is exactly the width.
    AcDbObjectId find(const double& hoehe, const double& breite) const;
    // The nearest width (first of equals): hoehe and id from its record; without records the
    // request and both outputs unchanged.
    double getClosestBreite(const double& breite, double& hoehe, AcDbObjectId& id) const;
    // The mirror image: the nearest height, breite from its record.
    double getClosestHoehe(const double& hoehe, double& breite, AcDbObjectId& id) const;

    double rauhigkeit;
};

class DRAVIK_API qenDbOvalrohrDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalrohrDataDictRecord);

    qenDbOvalrohrDataDictRecord();
    ~qenDbOvalrohrDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    double viertelRadius;
    double materialDicke;
    double zusatzWert;
    double schussLaenge;
    std::int32_t wickelfalz;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    CString zusatzText;
};
