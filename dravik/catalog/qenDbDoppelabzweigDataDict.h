#pragma once
// Double-branch catalogues, one pair per profile: a main run (connections 0 and 1) with two
// outlets (connections 2 and 3) on opposite sides. Round records name levels 1 to 4 d1 to d4;
// oval and rectangular records name level 1 a and levels 2 to 4 b1 to b3, the second outlet's
// width b4 being a member. The "V2"/"V3" variants and every rectangular catalogue hold a record
// per leaf; "RundDoppelabzweig90", "RundDoppelabzweig45" and "OvalDoppelabzweig90" have three
// levels, both outlets of one size; the other variants four, the second outlet sized on its own.
// "OvalDoppelabzweig90" names no outlet width: both outlets take b2.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundDoppelabzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDoppelabzweigDataDict);
    qenDbRundDoppelabzweigDataDict();
    ~qenDbRundDoppelabzweigDataDict() override;
};

class DRAVIK_API qenDbRundDoppelabzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundDoppelabzweigDataDictRecord);
    qenDbRundDoppelabzweigDataDictRecord();
    ~qenDbRundDoppelabzweigDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& d1;
    double& d2;
    double& d3;
    double& d4;
    double durchmesser1;
    double durchmesser2;
    double durchmesser3;
    double durchmesser4;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge1;
    double abzweigLaenge2;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t anschlussTyp4;
    std::int32_t exzentrisch;
};

class DRAVIK_API qenDbOvalDoppelabzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDoppelabzweigDataDict);
    qenDbOvalDoppelabzweigDataDict();
    ~qenDbOvalDoppelabzweigDataDict() override;
};

class DRAVIK_API qenDbOvalDoppelabzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalDoppelabzweigDataDictRecord);
    qenDbOvalDoppelabzweigDataDictRecord();
    ~qenDbOvalDoppelabzweigDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b1;
    double& b2;
    double& b3;
    double b4;
    double viertelRadius;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge1;
    double abzweigLaenge2;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t anschlussTyp4;
    std::int32_t exzentrisch;
};

class DRAVIK_API qenDbRechteckDoppelabzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDoppelabzweigDataDict);
    qenDbRechteckDoppelabzweigDataDict();
    ~qenDbRechteckDoppelabzweigDataDict() override;
};

class DRAVIK_API qenDbRechteckDoppelabzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckDoppelabzweigDataDictRecord);
    qenDbRechteckDoppelabzweigDataDictRecord();
    ~qenDbRechteckDoppelabzweigDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b1;
    double& b2;
    double& b3;
    double b4;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    double radius;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t anschlussTyp4;
    std::int32_t exzentrisch;
};
