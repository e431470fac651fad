#pragma once
// Transition catalogues, one pair per inlet profile: round (levels d1, d2), oval and rectangular
// (a1, b1, a2, b2). The dictionaries answer for their parts as a whole from their first record:
// eccentric (exzentrisch 1) and, for the rectangular family, a round or an oval outlet.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundUebergangDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundUebergangDataDict);
    // Millimetre formats for levels 1 and 2.
    qenDbRundUebergangDataDict();
    ~qenDbRundUebergangDataDict() override;
    // The first record's exzentrisch is 1; false without a record that opens.
    virtual bool isExzentrisch() const;
};

class DRAVIK_API qenDbRundUebergangDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundUebergangDataDictRecord);
    qenDbRundUebergangDataDictRecord();
    ~qenDbRundUebergangDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& d1;
    double& d2;
    // 0 from a leaf becomes the DN of the same connection.
    double durchmesser1;
    double durchmesser2;
    double materialDicke;
    double laenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t exzentrisch;
};

class DRAVIK_API qenDbOvalUebergangDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalUebergangDataDict);
    // Millimetre formats for levels 1 to 4.
    qenDbOvalUebergangDataDict();
    ~qenDbOvalUebergangDataDict() override;
    virtual bool isExzentrisch() const;
};

class DRAVIK_API qenDbOvalUebergangDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalUebergangDataDictRecord);
    qenDbOvalUebergangDataDictRecord();
    ~qenDbOvalUebergangDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a1;
    double& b1;
    double& a2;
    double& b2;
    double viertelRadius;
    double materialDicke;
    double laenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t exzentrisch;
    std::int32_t ausgangRund;
};

class DRAVIK_API qenDbRechteckUebergangDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckUebergangDataDict);
    qenDbRechteckUebergangDataDict();
    ~qenDbRechteckUebergangDataDict() override;
    virtual bool isExzentrisch() const;
    // The first record's ausgangRund (ausgangOval) is 1.
    virtual bool isAusgangRund() const;
    virtual bool isAusgangOval() const;
};

class DRAVIK_API qenDbRechteckUebergangDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckUebergangDataDictRecord);
    qenDbRechteckUebergangDataDictRecord();
    ~qenDbRechteckUebergangDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a1;
    double& b1;
    // Round outlet: DN (a2) and outer diameter (b2).
    double& a2;
    double& b2;
    double materialDicke;
    double laenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t exzentrisch;
    std::int32_t ausgangRund;
    std::int32_t ausgangOval;
    double versatzBreite;
    double versatzHoehe;
};
