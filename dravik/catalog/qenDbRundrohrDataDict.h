#pragma once
// Round duct catalogues: one record per nominal size DN with its outer diameter. The lookups walk
// the records in stored order and skip records that do not open.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundrohrDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundrohrDataDict);

    qenDbRundrohrDataDict();
    ~qenDbRundrohrDataDict() override;
    static const qenFieldTable::Table& fieldTable();

    // The nearest DN (first of equals), id its record; without records the request, id unchanged.
    double getClosestDN(const double& dn, AcDbObjectId& id) const;
    // The DN of the first record of exactly that diameter, and back; the argument when none.
    double getDnFromDurchmesser(const double& durchmesser) const;
    double getDurchmesserFromDn(const double& dn) const;

    double rauhigkeit;
};

class DRAVIK_API qenDbRundrohrDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundrohrDataDictRecord);

    qenDbRundrohrDataDictRecord();
    ~qenDbRundrohrDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& dn;
    double durchmesser;
    double materialDicke;
    double zusatzWert;
    double schussLaenge;
    std::int32_t wickelfalz;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    CString zusatzText;
};
