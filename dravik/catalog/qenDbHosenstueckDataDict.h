/*
 * Declares three record classes, each holding one catalogue size, and three dictionary classes
 * that add only construction and runtime type data to the shared base. A record's leading sizes
 * are references to level values kept by the base, so code working by level number and code using
 * the names see the same doubles. The remaining fields are the record's own and start at 0.
 */
#pragma once
// Y-piece catalogues, one pair per profile: one inlet (connection 0) split into two legs
// (connections 1 and 2). Sizes are named as the branch records' (round d1 to d3, oval and
// rectangular a and b1 to b3); the records have no eccentric flag. The loading follows the branch
// dictionary of the same profile and shares its level readers.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundHosenstueckDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundHosenstueckDataDict);
    qenDbRundHosenstueckDataDict();
    ~qenDbRundHosenstueckDataDict() override;
};

class DRAVIK_API qenDbRundHosenstueckDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundHosenstueckDataDictRecord);
    qenDbRundHosenstueckDataDictRecord();
    ~qenDbRundHosenstueckDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    // Static so that the constructor can use the field description directly; layout() is the
    // virtual route to it for code that holds only the base type.
    static const qenDuctRecordLayout& recordLayout();

    // Bound in the constructor to levels 1 to 3 in this order and fixed for the record's lifetime.
    // Reference members also rule out an implicit copy assignment.
    double& d1;
    double& d2;
    double& d3;
    // Stored apart from d1 to d3 and filed with the record, so a diameter can differ from the size
    // it is looked up by.
    double durchmesser1;
    double durchmesser2;
    double durchmesser3;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    // 32 bits wide in memory, but version 2 files the three types as Int16, so values have to fit
    // 16 bits.
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
};

class DRAVIK_API qenDbOvalHosenstueckDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalHosenstueckDataDict);
    qenDbOvalHosenstueckDataDict();
    ~qenDbOvalHosenstueckDataDict() override;
};

class DRAVIK_API qenDbOvalHosenstueckDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalHosenstueckDataDictRecord);
    qenDbOvalHosenstueckDataDictRecord();
    ~qenDbOvalHosenstueckDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // Bound to levels 1 to 4, one level more than the round record needs.
    double& a;
    double& b1;
    double& b2;
    double& b3;
    // Filed from version 3 on; the item lists of versions 1 and 2 do not contain it.
    double viertelRadius;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
};

class DRAVIK_API qenDbRechteckHosenstueckDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckHosenstueckDataDict);
    qenDbRechteckHosenstueckDataDict();
    ~qenDbRechteckHosenstueckDataDict() override;
};

class DRAVIK_API qenDbRechteckHosenstueckDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckHosenstueckDataDictRecord);
    qenDbRechteckHosenstueckDataDictRecord();
    ~qenDbRechteckHosenstueckDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b1;
    double& b2;
    double& b3;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
};
