#pragma once
// Bend catalogues, one pair per profile: rectangular (levels a, b, b2, winkel), oval (a, b,
// winkel) and round (dn, winkel). Angles are degrees, lengths catalogue units. The bend creation
// reads the rectangular record's inner radius and extensions directly and the oval and round
// records' through their accessors (from the bend radius at the axis and the leg lengths).
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

class DRAVIK_API qenDbRechteckBogenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckBogenDataDict);
    qenDbRechteckBogenDataDict();
    ~qenDbRechteckBogenDataDict() override;
};

class DRAVIK_API qenDbRechteckBogenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckBogenDataDictRecord);
    qenDbRechteckBogenDataDictRecord();
    ~qenDbRechteckBogenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b;
    // Width at connection 1; 0 from a leaf becomes b.
    double& b2;
    double& winkel;
    double materialDicke;
    double innenRadius;
    double anlaengungEingang;
    double anlaengungAusgang;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t segmente;
};

class DRAVIK_API qenDbOvalBogenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalBogenDataDict);
    // Level formats: millimetres for levels 1 and 2, degrees for level 3.
    qenDbOvalBogenDataDict();
    ~qenDbOvalBogenDataDict() override;
};

class DRAVIK_API qenDbOvalBogenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalBogenDataDictRecord);
    qenDbOvalBogenDataDictRecord();
    ~qenDbOvalBogenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // radius - b / 2.
    double getInnenradius() const;
    // A leg length less tan(winkel / 2) x radius; below 1 answered as 0.
    double getAnlaengungEingang() const;
    double getAnlaengungAusgang() const;

    double& a;
    double& b;
    double& winkel;
    double viertelRadius;
    double materialDicke;
    double radius;
    double schenkelEingang;
    double schenkelAusgang;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t segmente;
};

class DRAVIK_API qenDbRundBogenDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundBogenDataDict);
    // Level formats as the oval dictionary's.
    qenDbRundBogenDataDict();
    ~qenDbRundBogenDataDict() override;
};

class DRAVIK_API qenDbRundBogenDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundBogenDataDictRecord);
    qenDbRundBogenDataDictRecord();
    ~qenDbRundBogenDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    // radius - durchmesser / 2.
    double getInnenradius() const;
    // As the oval record's.
    double getAnlaengungEingang() const;
    double getAnlaengungAusgang() const;

    double& dn;
    double& winkel;
    // 0 from a leaf becomes dn.
    double durchmesser;
    double materialDicke;
    double radius;
    double schenkelEingang;
    // 0 from a leaf becomes schenkelEingang.
    double schenkelAusgang;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t segmente;
};
