/*
 * Declares each offset catalogue together with its record class. The level values are references
 * into storage reached through the base class and are bound in the record constructor; the rest
 * are ordinary members. recordLayout() is static, so the constructor can take the defaults from
 * it, and layout() is the virtual access for code that knows only the base type.
 */
#pragma once
// Offset catalogues, one pair per profile: round (level dn), oval (a, b) and rectangular (a, b1,
// b2, versatz). An offset's outlet runs parallel to its inlet, shifted sideways by versatz.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundEtageDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundEtageDataDict);
    qenDbRundEtageDataDict();
    ~qenDbRundEtageDataDict() override;
};

class DRAVIK_API qenDbRundEtageDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundEtageDataDictRecord);
    qenDbRundEtageDataDictRecord();
    ~qenDbRundEtageDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // Refers to the level 1 value and is DBL_MAX until one is read.
    double& dn;
    // 0 from a leaf becomes dn.
    double durchmesser;
    double materialDicke;
    double laenge;
    double versatz;
    // Defaults to 0, unlike the sleeve records, whose end values start at 1 or 2.
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};

class DRAVIK_API qenDbOvalEtageDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalEtageDataDict);
    qenDbOvalEtageDataDict();
    ~qenDbOvalEtageDataDict() override;
};

class DRAVIK_API qenDbOvalEtageDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalEtageDataDictRecord);
    qenDbOvalEtageDataDictRecord();
    ~qenDbOvalEtageDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    // Comes from V3 leaves and is filed from list 3 on; 0 for other types.
    double viertelRadius;
    double materialDicke;
    double laenge;
    double versatz;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};

class DRAVIK_API qenDbRechteckEtageDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckEtageDataDict);
    qenDbRechteckEtageDataDict();
    ~qenDbRechteckEtageDataDict() override;
};

class DRAVIK_API qenDbRechteckEtageDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckEtageDataDictRecord);
    qenDbRechteckEtageDataDictRecord();
    ~qenDbRechteckEtageDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b1;
    // 0 from a leaf becomes b1.
    double& b2;
    // A level value here, default DBL_MAX, but a plain member with default 0 in the round and oval
    // records. It is therefore not in this record's own filed list.
    double& versatz;
    double materialDicke;
    double laenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};
