/*
 * Declares each catalogue class next to the record class for its entries. A record shows its level
 * values under readable names, as references into storage reached through the base class, while
 * all other values are members of its own. The static recordLayout() can be used without an
 * object, as the constructors do; the virtual layout() serves code that holds only a base
 * reference.
 */
#pragma once
// Double-sleeve and double-nipple catalogues, one pair per profile: round (level 1 DN), oval and
// rectangular (level 1 height a, level 2 width b). A double-sleeve part takes the sizes and the
// connector kinds of its two ends (anschlussTyp1 for connection 0, anschlussTyp2 for connection 1).
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundDoppelmuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDoppelmuffenDataDict);
    qenDbRundDoppelmuffenDataDict();
    ~qenDbRundDoppelmuffenDataDict() override;
};

class DRAVIK_API qenDbRundDoppelmuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDoppelmuffenDataDictRecord);
    qenDbRundDoppelmuffenDataDictRecord();
    ~qenDbRundDoppelmuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // Refers to the level 1 value, so writing either changes both. DBL_MAX until a value is read.
    // The reference also means the class has no implicit copy assignment.
    double& dn;
    // 0 from a leaf becomes dn.
    double durchmesser;
    double materialDicke;
    double laenge1;
    double laenge2;
    // Both ends default to 1; an empty value in an old "RundDoppelnippel" leaf turns into 2.
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};

class DRAVIK_API qenDbOvalDoppelmuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDoppelmuffenDataDict);
    qenDbOvalDoppelmuffenDataDict();
    ~qenDbOvalDoppelmuffenDataDict() override;
};

class DRAVIK_API qenDbOvalDoppelmuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDoppelmuffenDataDictRecord);
    qenDbOvalDoppelmuffenDataDictRecord();
    ~qenDbOvalDoppelmuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    // Level 2, yet printed before a in the title.
    double& b;
    // Read from V3 leaves and filed from list 3 on; otherwise it stays 0.
    double viertelRadius;
    double materialDicke;
    double laenge1;
    double laenge2;
    // Defaults to 2, unlike the round record.
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};

class DRAVIK_API qenDbRechteckDoppelmuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDoppelmuffenDataDict);
    qenDbRechteckDoppelmuffenDataDict();
    ~qenDbRechteckDoppelmuffenDataDict() override;
};

class DRAVIK_API qenDbRechteckDoppelmuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDoppelmuffenDataDictRecord);
    qenDbRechteckDoppelmuffenDataDictRecord();
    ~qenDbRechteckDoppelmuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // Both levels come from one leaf, and each is DBL_MAX before that.
    double& a;
    double& b;
    double materialDicke;
    double laenge1;
    double laenge2;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
};
