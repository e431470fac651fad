#pragma once
// Sleeve and spigot catalogues, one pair per profile: round (level 1 DN), oval and rectangular
// (level 1 height a, level 2 width b). The connection ends look the records up by profile and
// size and take the two lengths. Round and oval records file no material thickness: read from a
// drawing they answer 0 until loaded from a catalogue again.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRundMuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundMuffenDataDict);
    qenDbRundMuffenDataDict();
    ~qenDbRundMuffenDataDict() override;
};

class DRAVIK_API qenDbRundMuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundMuffenDataDictRecord);
    qenDbRundMuffenDataDictRecord();
    ~qenDbRundMuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& dn;
    double durchmesser;
    double materialDicke;
    double laenge1;
    double laenge2;
};

class DRAVIK_API qenDbOvalMuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalMuffenDataDict);
    qenDbOvalMuffenDataDict();
    ~qenDbOvalMuffenDataDict() override;
};

class DRAVIK_API qenDbOvalMuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalMuffenDataDictRecord);
    qenDbOvalMuffenDataDictRecord();
    ~qenDbOvalMuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    double viertelRadius;
    double materialDicke;
    double laenge1;
    double laenge2;
};

class DRAVIK_API qenDbRechteckMuffenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckMuffenDataDict);
    qenDbRechteckMuffenDataDict();
    ~qenDbRechteckMuffenDataDict() override;
};

class DRAVIK_API qenDbRechteckMuffenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckMuffenDataDictRecord);
    qenDbRechteckMuffenDataDictRecord();
    ~qenDbRechteckMuffenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    double materialDicke;
    double laenge1;
    double laenge2;
};
