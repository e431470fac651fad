#pragma once
// Collar catalogues, one pair per profile of the free end: level 1 names the diameter of the duct
// the collar is set on (aufsatzDurchmesser), the next levels the free end's size (round dn, oval
// and rectangular a and b). The "V2"/"V3" variants and every rectangular catalogue hold a record
// per leaf; the saddle and Bundkragen variants one level per size, their angle from the variant
// name. The rectangular collars have no group of their own: they answer "OvalStutzen".
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundStutzenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundStutzenDataDict);
    qenDbRundStutzenDataDict();
    ~qenDbRundStutzenDataDict() override;
};

class DRAVIK_API qenDbRundStutzenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundStutzenDataDictRecord);
    qenDbRundStutzenDataDictRecord();
    ~qenDbRundStutzenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& aufsatzDurchmesser;
    double& dn;
    double durchmesser;
    double materialDicke;
    double winkel;
    double laenge;
    std::int32_t anschlussTyp2;
    std::int32_t zusatzWert;
};

class DRAVIK_API qenDbOvalStutzenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalStutzenDataDict);
    qenDbOvalStutzenDataDict();
    ~qenDbOvalStutzenDataDict() override;
};

class DRAVIK_API qenDbOvalStutzenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalStutzenDataDictRecord);
    qenDbOvalStutzenDataDictRecord();
    ~qenDbOvalStutzenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& aufsatzDurchmesser;
    double& a;
    double& b;
    double viertelRadius;
    double materialDicke;
    double winkel;
    double laenge;
    std::int32_t anschlussTyp2;
};

class DRAVIK_API qenDbRechteckStutzenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckStutzenDataDict);
    qenDbRechteckStutzenDataDict();
    ~qenDbRechteckStutzenDataDict() override;
};

class DRAVIK_API qenDbRechteckStutzenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckStutzenDataDictRecord);
    qenDbRechteckStutzenDataDictRecord();
    ~qenDbRechteckStutzenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& aufsatzDurchmesser;
    double& a;
    double& b;
    double materialDicke;
    double winkel;
    double laenge;
    std::int32_t anschlussTyp2;
};
