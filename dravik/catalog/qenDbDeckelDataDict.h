#pragma once
// End-cap catalogues, one pair per profile: rectangular (levels a, b), oval (onDurchmesser, a, b)
// and round (onDurchmesser, dn). Every variant loads flat. The catalogue counts the connection
// profile from the rectangular duct flange: profil = catalogue value + 13. Half of onDurchmesser
// is the on-radius of the cap's connection. getNumericValue answers 0.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRechteckDeckelDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDeckelDataDict);
    qenDbRechteckDeckelDataDict();
    ~qenDbRechteckDeckelDataDict() override;
};

class DRAVIK_API qenDbRechteckDeckelDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDeckelDataDictRecord);
    qenDbRechteckDeckelDataDictRecord();
    ~qenDbRechteckDeckelDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    double laenge;
    double zusatzWert;
    std::int32_t anschlussTyp1;
    std::int32_t profil;
};

class DRAVIK_API qenDbOvalDeckelDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDeckelDataDict);
    qenDbOvalDeckelDataDict();
    ~qenDbOvalDeckelDataDict() override;
};

class DRAVIK_API qenDbOvalDeckelDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDeckelDataDictRecord);
    qenDbOvalDeckelDataDictRecord();
    ~qenDbOvalDeckelDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& onDurchmesser;
    double& a;
    double& b;
    double viertelRadius;
    double laenge;
    double zusatzWert;
    std::int32_t anschlussTyp1;
    std::int32_t profil;
};

class DRAVIK_API qenDbRundDeckelDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDeckelDataDict);
    qenDbRundDeckelDataDict();
    ~qenDbRundDeckelDataDict() override;
};

class DRAVIK_API qenDbRundDeckelDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDeckelDataDictRecord);
    qenDbRundDeckelDataDictRecord();
    ~qenDbRundDeckelDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& onDurchmesser;
    double& dn;
    // 0 from a leaf becomes dn.
    double durchmesser;
    double laenge;
    double zusatzWert;
    std::int32_t anschlussTyp1;
    std::int32_t profil;
};
