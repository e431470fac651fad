/*
 * Describes the records of round, oval and rectangular branches as data: field defaults, the items
 * of every file version, the leaf values of the tree levels and the text pattern. A record's
 * constructor initialises its keys from level(), then takes its defaults from recordLayout(),
 * which builds a static layout on its first call. Enum constants serve as positions in the
 * layout's field list, so the two must keep the same order. Steps attached to leaf entries
 * complete a record by copying a key into a zero diameter or by setting the angle that the type
 * name implies.
 */
#include "dravik/catalog/qenDbAbzweigDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

QEN_DUCT_MM_PAIR_MEMBERS(qenDbRundAbzweigDataDict, 3)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbOvalAbzweigDataDict, 4)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbRechteckAbzweigDataDict, 0)

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using qenBranchLeaves::items;
using qenBranchLeaves::join;
using qenBranchLeaves::zeroTakes;

using namespace qenDuctVariant;

// The first record opens as RecordT with exzentrisch 1.
template <class RecordT>
bool firstIsEccentric(const qenPartsDataDict& dict)
{
    // The pointer opens the record with a class check and closes it on return. A null id or a
    // record of another class fails the open, so the answer is then false, as it is for an
    // exzentrisch other than 1.
    AcDbObjectPointer<RecordT> record(dict.getAt(DBL_MAX), AcDb::kForRead);
    return record.openStatus() == Acad::eOk && record->exzentrisch == 1;
}

}  // namespace

std::vector<qenFieldTable::Item> qenBranchLeaves::items(Filed as, std::initializer_list<int> fields)
{
    std::vector<qenFieldTable::Item> list;
    for (int field : fields)
        list.push_back({field, as});
    return list;
}

// The first list comes in by value, so it can be extended and handed back without changing the
// caller's list; the order of the two parts is kept, which lets calls be nested.
std::vector<qenFieldTable::Item> qenBranchLeaves::join(std::vector<qenFieldTable::Item> first,
                                                      const std::vector<qenFieldTable::Item>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Both indexes are positions in the record's own field table and are used unchecked, so they must
// come from the enum that belongs to the record's class. Going through the slots lets one routine
// serve different record classes.
void qenBranchLeaves::take(qenDuctDataDictRecord& record, int field, int from)
{
    const auto& fields = record.layout().table.fields;
    qenFieldTable::setNumber(fields[static_cast<std::size_t>(field)].slot(record),
                             qenFieldTable::number(fields[static_cast<std::size_t>(from)].slot(record)));
}

// Zero counts as not given. With d1 at 200, a durchmesser1 of 0 becomes 200, while one of 198
// stays. The test is exact, so even a tiny value is kept.
void qenBranchLeaves::zeroTakes(qenDuctDataDictRecord& record, int field, int from)
{
    if (qenFieldTable::number(record.layout().table.fields[static_cast<std::size_t>(field)].slot(record)) == 0.0)
        take(record, field, from);
}

// The literal 1 is a position in the field table of whichever record uses this layout; for the
// oval record it is kB1.
const qenDuctLeafLayout& qenBranchLeaves::ovalLevel2()
{
    static const qenDuctLeafLayout layout{2, always, {{1}}};
    return layout;
}

// Position 2 is kB2 in the oval record, one place after the key used at level 2.
const qenDuctLeafLayout& qenBranchLeaves::ovalLevel3()
{
    static const qenDuctLeafLayout layout{3, always, {{2}}};
    return layout;
}

// Positions 1 and 4 are kD2 and kDurchmesser2 in the round record. Inserting a field before them
// in that enum would make this layout read and fill the wrong fields, without a compile error.
const qenDuctLeafLayout& qenBranchLeaves::roundLevel2()
{
    static const qenDuctLeafLayout layout{2, always, {{1}, {4}},
                                          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, 4, 1); }};
    return layout;
}

// ---- round --------------------------------------------------------------------------------------

namespace {
namespace rund {
using R = qenDbRundAbzweigDataDictRecord;
// Same order as the QEN_FIELD entries in recordLayout(): kD1 is 0, kDurchmesser1 is 3,
// kExzentrisch is 14. A new field goes into both lists at the same place.
enum : int {
    kD1, kD2, kD3, kDurchmesser1, kDurchmesser2, kDurchmesser3, kMaterialDicke, kLaenge, kAbzweigAbstand,
    kWinkel, kAbzweigLaenge, kTyp1, kTyp2, kTyp3, kExzentrisch,
};

// The versions share this list and differ in how the four integers are filed. The keys kD1 to kD3
// are not among the items.
std::vector<qenFieldTable::Item> fields(Filed integers)
{
    return join(items(Filed::Double, {kDurchmesser1, kDurchmesser2, kDurchmesser3, kMaterialDicke, kLaenge,
                                      kAbzweigAbstand, kWinkel, kAbzweigLaenge}),
                items(integers, {kTyp1, kTyp2, kTyp3, kExzentrisch}));
}

// Shared by the three level 1 entries of the tree variants. It has no kWinkel, which is why the
// entries for 90 and 45 set the angle themselves. It is read when recordLayout() first runs, so
// that call must come after this file's statics are initialised.
const std::vector<qenDuctLeafValue> kLevel1{{kD1}, {kDurchmesser1}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3},
                                            {kExzentrisch}};

void level1(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDurchmesser1, kD1); }
// The angle is a template argument because the layout's step receives no type name. A
// RundAbzweig45 entry uses level1Winkel<45>, which first fills durchmesser1 and then sets winkel
// to 45. The cast requires a round branch record.
template <int Winkel>
void level1Winkel(qenDuctDataDictRecord& r, qenPartsDataDict* d, CLeaf* l)
{
    level1(r, d, l);
    static_cast<R&>(r).winkel = Winkel;
}
}  // namespace rund
}  // namespace

// The layout is built inside the first constructor call, so building it must not create a record
// of this class: that would re-enter the static's initialisation, which is undefined.
qenDbRundAbzweigDataDictRecord::qenDbRundAbzweigDataDictRecord() : d1(level(1)), d2(level(2)), d3(level(3))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

// Version 2 files the integers as Int16, version 1 as Int32. The hasV2 entry gathers all three
// sizes at level 1, whereas the tree entries spread d1, d2 and d3 over levels 1 to 3. The entry
// with always matches any name, so it stands behind the named ones of its level. The text pattern
// rounds to whole numbers: 200, 160 and 125 give 200/160/125.
const qenDuctRecordLayout& qenDbRundAbzweigDataDictRecord::recordLayout()
{
    using namespace rund;
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, d1, DBL_MAX), QEN_FIELD(R, d2, DBL_MAX), QEN_FIELD(R, d3, DBL_MAX),
          QEN_FIELD(R, durchmesser1, 0), QEN_FIELD(R, durchmesser2, 0), QEN_FIELD(R, durchmesser3, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, abzweigAbstand, 0),
          QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0), QEN_FIELD(R, exzentrisch, 0)},
         {{2, fields(Filed::Int16)}, {1, fields(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kD1}, {kDurchmesser1}, {kD2}, {kDurchmesser2}, {kD3}, {kDurchmesser3},
           {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand},
           {kAbzweigLaenge}, {kWinkel}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // A flat row carries all three sizes, so the three diameters are completed here
              // together; in the tree, every level completes its own.
              zeroTakes(r, kDurchmesser1, kD1);
              zeroTakes(r, kDurchmesser2, kD2);
              zeroTakes(r, kDurchmesser3, kD3);
          }},
         {1, [](const CString& t) { return t == L"RundAbzweig90"; }, kLevel1, level1Winkel<90>},
         {1, [](const CString& t) { return t == L"RundAbzweig45"; }, kLevel1, level1Winkel<45>},
         {1, always, kLevel1, level1},
         qenBranchLeaves::roundLevel2(),
         {3, always,
          {{leaf::kArtNr}, {kD3}, {kDurchmesser3}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {leaf::kValue},
           {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDurchmesser3, kD3); }}},
        {L"%s\n%.0f/%.0f/%.0f", {kD1, kD2, kD3}, {{L"<d1>", kD1}, {L"<d2>", kD2}, {L"<d3>", kD3}}},
        kMaterialDicke};
    return layout;
}

bool qenDbRundAbzweigDataDict::isExzentrisch() const { return firstIsEccentric<qenDbRundAbzweigDataDictRecord>(*this); }

// ---- oval ---------------------------------------------------------------------------------------

namespace {
namespace oval {
using R = qenDbOvalAbzweigDataDictRecord;
// Positions in the oval field list. ovalLevel2() and ovalLevel3() rely on kB1 being 1 and kB2
// being 2.
enum : int {
    kA, kB1, kB2, kB3, kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kTyp1,
    kTyp2, kTyp3, kExzentrisch,
};

// The doubles are passed in because they vary between versions, while the four integers always
// follow them.
std::vector<qenFieldTable::Item> fields(std::initializer_list<int> doubles, Filed integers)
{
    return join(items(Filed::Double, doubles), items(integers, {kTyp1, kTyp2, kTyp3, kExzentrisch}));
}

const std::vector<qenDuctLeafValue> kLevel1{{kA}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3}, {kExzentrisch}};
template <int Winkel>
void setWinkel(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*)
{
    static_cast<R&>(r).winkel = Winkel;
}
// Whole names are compared, so a name with a further suffix does not match; the vertical form has
// to be listed to get 90 as well.
bool is90(const CString& t) { return t == L"OvalAbzweig90" || t == L"OvalAbzweig90Vertikal"; }
bool is45(const CString& t) { return t == L"OvalAbzweig45"; }
}  // namespace oval
}  // namespace

qenDbOvalAbzweigDataDictRecord::qenDbOvalAbzweigDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

// Version 4 files kViertelRadius, which versions 1 to 3 lack, and kWinkel is filed from version 3
// on. Versions 1 and 2 hold the same fields and differ in integer width. An item must therefore
// stay out of the lists of versions that were written without it. The text puts a last although it
// is the first key: b1 400, b2 300, b3 200 and a 150 give 400/300/200x150.
const qenDuctRecordLayout& qenDbOvalAbzweigDataDictRecord::recordLayout()
{
    using namespace oval;
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, abzweigAbstand, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0),
          QEN_FIELD(R, exzentrisch, 0)},
         {{4, fields({kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge, kWinkel}, Filed::Int16)},
          {3, fields({kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge, kWinkel}, Filed::Int16)},
          {2, fields({kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge}, Filed::Int16)},
          {1, fields({kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge}, Filed::Int32)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kViertelRadius}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge},
           {kWinkel}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kTyp3}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {kWinkel}}},
         {1, is90, kLevel1, setWinkel<90>},
         {1, is45, kLevel1, setWinkel<45>},
         {1, tree, kLevel1},
         qenBranchLeaves::ovalLevel2(),
         qenBranchLeaves::ovalLevel3(),
         {4, always,
          {{leaf::kArtNr}, {kB3}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {leaf::kValue}, {leaf::kBlock}}}},
        {L"%s\n%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kA}, {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

bool qenDbOvalAbzweigDataDict::isExzentrisch() const { return firstIsEccentric<qenDbOvalAbzweigDataDictRecord>(*this); }

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckAbzweigDataDictRecord::qenDbRechteckAbzweigDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

// One version and one level 1 entry for any type name, so all four keys come from the same row.
// kRadius is a double but stands behind the Int16 items, hence the second join; grouping it with
// the other doubles would change the item order of version 1.
const qenDuctRecordLayout& qenDbRechteckAbzweigDataDictRecord::recordLayout()
{
    using R = qenDbRechteckAbzweigDataDictRecord;
    enum : int {
        kA, kB1, kB2, kB3, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kRadius, kTyp1,
        kTyp2, kTyp3, kExzentrisch,
    };
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, abzweigAbstand, 0),
          QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0), QEN_FIELD(R, radius, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0),
          QEN_FIELD(R, exzentrisch, 0)},
         {{1, join(join(items(Filed::Double, {kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge, kWinkel}),
                        items(Filed::Int16, {kTyp1, kTyp2, kTyp3, kExzentrisch})),
                   items(Filed::Double, {kRadius}))}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kTyp3}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {kWinkel}, {kRadius}}}},
        {L"%s\n%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kA}, {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

bool qenDbRechteckAbzweigDataDict::isExzentrisch() const
{
    return firstIsEccentric<qenDbRechteckAbzweigDataDictRecord>(*this);
}
