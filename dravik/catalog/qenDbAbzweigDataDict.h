#pragma once
// Branch catalogues, one pair per profile: a main run (connections 0 and 1) with one outlet
// (connection 2). Round records name levels 1 to 3 d1 to d3; oval and rectangular records name
// level 1 a (the height of all ends) and levels 2 to 4 b1 to b3. The round and oval "V2"/"V3"
// variants and every rectangular catalogue hold a record per leaf, the other variants one level
// per size. The level-2 and level-3 readers here are shared with the double-branch and Y-piece
// records, whose tables list their level values first, in level order.
#include "dravik/catalog/qenDuctDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

// The level readers that several branch-like families share.
namespace qenBranchLeaves {
// Level 2 of an oval tree: its first value into level value 2.
DRAVIK_API const qenDuctLeafLayout& ovalLevel2();
// Level 3 of an oval tree: its first value into level value 3.
DRAVIK_API const qenDuctLeafLayout& ovalLevel3();
// Level 2 of a round tree: d2 and its outer diameter (field 4 of the table), 0 taking d2.
DRAVIK_API const qenDuctLeafLayout& roundLevel2();
// The fields as items of one filer type.
std::vector<qenFieldTable::Item> items(qenFieldTable::Filed as, std::initializer_list<int> fields);
// The first list, then the second.
std::vector<qenFieldTable::Item> join(std::vector<qenFieldTable::Item> first, const std::vector<qenFieldTable::Item>& second);
// A field takes the other field's value.
void take(qenDuctDataDictRecord& record, int field, int from);
// A field of value 0 takes the other field's value (an outer diameter its nominal size).
void zeroTakes(qenDuctDataDictRecord& record, int field, int from);
}  // namespace qenBranchLeaves

class DRAVIK_API qenDbRundAbzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundAbzweigDataDict);
    qenDbRundAbzweigDataDict();
    ~qenDbRundAbzweigDataDict() override;
    // The first record is an eccentric branch (exzentrisch 1); false without one.
    virtual bool isExzentrisch() const;
};

class DRAVIK_API qenDbRundAbzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRundAbzweigDataDictRecord);
    qenDbRundAbzweigDataDictRecord();
    ~qenDbRundAbzweigDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& d1;
    double& d2;
    double& d3;
    double durchmesser1;
    double durchmesser2;
    double durchmesser3;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t exzentrisch;
};

class DRAVIK_API qenDbOvalAbzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalAbzweigDataDict);
    qenDbOvalAbzweigDataDict();
    ~qenDbOvalAbzweigDataDict() override;
    virtual bool isExzentrisch() const;
};

class DRAVIK_API qenDbOvalAbzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbOvalAbzweigDataDictRecord);
    qenDbOvalAbzweigDataDictRecord();
    ~qenDbOvalAbzweigDataDictRecord() override;
    const qenDuctRecordLayout& layout() const override;
    static const qenDuctRecordLayout& recordLayout();

    double& a;
    double& b1;
    double& b2;
    double& b3;
    double viertelRadius;
    double materialDicke;
    double laenge;
    double abzweigAbstand;
    double winkel;
    double abzweigLaenge;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t exzentrisch;
};

class DRAVIK_API qenDbRechteckAbzweigDataDict : public qenDuctDataDict {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckAbzweigDataDict);
    qenDbRechteckAbzweigDataDict();
    ~qenDbRechteckAbzweigDataDict() override;
    virtual bool isExzentrisch() const;
};

class DRAVIK_API qenDbRechteckAbzweigDataDictRecord : public qenDuctDataDictRecord {
public:
    ACRX_DECLARE_MEMBERS(qenDbRechteckAbzweigDataDictRecord);
    qenDbRechteckAbzweigDataDictRecord();
    ~qenDbRechteckAbzweigDataDictRecord() override;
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
    double radius;
    std::int32_t anschlussTyp1;
    std::int32_t anschlussTyp2;
    std::int32_t anschlussTyp3;
    std::int32_t exzentrisch;
};
