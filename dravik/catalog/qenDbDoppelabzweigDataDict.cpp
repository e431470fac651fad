/*
 * Describes the round, oval and rectangular double-branch records as tables. Each recordLayout()
 * lists the fields with their defaults, the numbered lists of filed items, the leaf rows (tree
 * level, condition on the type name, values in the leaf, optional fix-up) and the title format.
 * The constructors bind the level members first and then apply the defaults from that table. Leaf
 * rows of successive levels work on one record, so a deeper fix-up can use what a shallower level
 * left there. Fields are addressed by enumerators that are positions in the field list, so both
 * must change together.
 */
#include "dravik/catalog/qenDbDoppelabzweigDataDict.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

// These macros stand in for what the header declares and the rest of the code here does not spell
// out: the catalogue constructors, the destructors and layout().
QEN_DUCT_MM_PAIR_MEMBERS(qenDbRundDoppelabzweigDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbOvalDoppelabzweigDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbRechteckDoppelabzweigDataDict, 0)

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using qenBranchLeaves::items;
using qenBranchLeaves::join;
using qenBranchLeaves::take;
using qenBranchLeaves::zeroTakes;

using namespace qenDuctVariant;

}  // namespace

// ---- round --------------------------------------------------------------------------------------

namespace {
namespace rund {
using R = qenDbRundDoppelabzweigDataDictRecord;
// Positions in the round field list below, in the same order: kDm1 is 4 because durchmesser1 is
// the fifth QEN_FIELD. The kD and kDm groups must each stay consecutive, since the V2 fix-up
// reaches them as kD1 + i and kDm1 + i.
enum : int {
    kD1, kD2, kD3, kD4, kDm1, kDm2, kDm3, kDm4, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kLaenge1,
    kLaenge2, kTyp1, kTyp2, kTyp3, kTyp4, kExzentrisch,
};

// Both filed lists of the round record hold the same fields in the same order and differ only in
// the integer width, hence the parameter. The level values d1 to d4 are not among these items.
std::vector<qenFieldTable::Item> fields(Filed integers)
{
    return join(items(Filed::Double, {kDm1, kDm2, kDm3, kDm4, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel,
                                      kLaenge1, kLaenge2}),
                items(integers, {kTyp1, kTyp2, kTyp3, kTyp4, kExzentrisch}));
}

// The whole name is compared, so "RundDoppelabzweig90_2" fails here although is90 accepts it, and
// it uses the four-level rows.
bool threeLevels(const CString& t) { return t == L"RundDoppelabzweig90" || t == L"RundDoppelabzweig45"; }
bool is90(const CString& t) { return t == L"RundDoppelabzweig90" || t == L"RundDoppelabzweig90_2"; }
bool is45(const CString& t) { return t == L"RundDoppelabzweig45" || t == L"RundDoppelabzweig45_2"; }

// Leaves out winkel, which follows from the type name, and kTyp4, which is copied from kTyp3 at
// level 3.
const std::vector<qenDuctLeafValue> kLevel1{{kD1}, {kDm1}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3}, {kExzentrisch}};
void level1(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDm1, kD1); }
// The angle is a template argument because the fix-up signature has no room for it. A name that is
// neither 90 nor 45 uses level1 directly and keeps the default winkel of 0.
template <int Winkel>
void level1Winkel(qenDuctDataDictRecord& r, qenPartsDataDict* d, CLeaf* l)
{
    level1(r, d, l);
    static_cast<R&>(r).winkel = Winkel;
}
}  // namespace rund
}  // namespace

qenDbRundDoppelabzweigDataDictRecord::qenDbRundDoppelabzweigDataDictRecord()
    : d1(level(1)), d2(level(2)), d3(level(3)), d4(level(4))
{
    // Has to run after the references are bound, as the DBL_MAX defaults of d1 to d4 go into the
    // level slots behind them.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundDoppelabzweigDataDictRecord::recordLayout()
{
    using namespace rund;
    // Built once, on the first call, and shared by all round records. Within a level the rows go
    // from narrow conditions to the catch-all always, so a row for a new variant belongs above
    // that one. The title prints d1 to d4, not the durchmesser members, without decimals:
    // 200/200/160/125.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, d1, DBL_MAX), QEN_FIELD(R, d2, DBL_MAX), QEN_FIELD(R, d3, DBL_MAX), QEN_FIELD(R, d4, DBL_MAX),
          QEN_FIELD(R, durchmesser1, 0), QEN_FIELD(R, durchmesser2, 0), QEN_FIELD(R, durchmesser3, 0),
          QEN_FIELD(R, durchmesser4, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, abzweigAbstand, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge1, 0),
          QEN_FIELD(R, abzweigLaenge2, 0), QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0),
          QEN_FIELD(R, anschlussTyp3, 0), QEN_FIELD(R, anschlussTyp4, 0), QEN_FIELD(R, exzentrisch, 0)},
         {{2, fields(Filed::Int16)}, {1, fields(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kD1}, {kDm1}, {kD2}, {kDm2}, {kD3}, {kDm3}, {kD4}, {kDm4},
           {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kTyp4}, {kExzentrisch}, {kLaenge},
           {kAbzweigAbstand}, {kLaenge1}, {kLaenge2}, {kWinkel}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // For i = 2 this pairs durchmesser3 (position 6) with d3 (position 2). This row
              // reads all four sizes from one leaf, so they are completed together.
              for (int i = 0; i < 4; ++i)
                  zeroTakes(r, kDm1 + i, kD1 + i);
          }},
         {1, is90, kLevel1, level1Winkel<90>},
         {1, is45, kLevel1, level1Winkel<45>},
         {1, always, kLevel1, level1},
         {2, always, {{kD2}, {kDm2}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // d2 must be settled before durchmesser2 falls back on it: with d1 = 200 and both
              // leaf values 0, d2 becomes 200 and then durchmesser2 as well. In the opposite order
              // durchmesser2 would stay 0.
              zeroTakes(r, kD2, kD1);
              zeroTakes(r, kDm2, kD2);
          }},
         {3, threeLevels,
          {{leaf::kArtNr}, {kD3}, {kDm3}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {leaf::kValue}, {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // Level 3 is the last one for these types, so the second outlet is copied from the
              // first here; otherwise d4 would keep its default DBL_MAX.
              take(r, kTyp4, kTyp3);
              zeroTakes(r, kDm3, kD3);
              take(r, kD4, kD3);
              // Relies on the fallback above: d3 = 160 with durchmesser3 = 0 first gives
              // durchmesser3 = 160, and only then is there a 160 to copy.
              take(r, kDm4, kDm3);
              take(r, kLaenge2, kLaenge1);
          }},
         {3, always,
          {{kD3}, {kDm3}, {kD4}, {kDm4}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {kLaenge2}, {leaf::kValue},
           {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // An empty d4 is not replaced by d3 yet; that is left to level 4, whose row reads d4
              // again.
              take(r, kTyp4, kTyp3);
              zeroTakes(r, kDm3, kD3);
              zeroTakes(r, kDm4, kD4);
          }},
         {4, always,
          {{leaf::kArtNr}, {kD4}, {kDm4}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {kLaenge2}, {leaf::kValue},
           {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // The level 4 leaf does not hold d3, so this uses the value level 3 left in the
              // record. Again the size comes before the diameter that depends on it.
              zeroTakes(r, kD4, kD3);
              zeroTakes(r, kDm4, kD4);
              zeroTakes(r, kLaenge2, kLaenge1);
          }}},
        {L"%s\n%.0f/%.0f/%.0f/%.0f", {kD1, kD2, kD3, kD4},
         {{L"<d1>", kD1}, {L"<d2>", kD2}, {L"<d3>", kD3}, {L"<d4>", kD4}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

namespace {
namespace oval {
using R = qenDbOvalDoppelabzweigDataDictRecord;
// Positions in the oval field list. ovalLevel2() and ovalLevel3() take no arguments and cannot see
// these names, so any positions they use must still fit after a change here.
enum : int {
    kA, kB1, kB2, kB3, kB4, kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kLaenge1, kLaenge2,
    kTyp1, kTyp2, kTyp3, kTyp4, kExzentrisch,
};

// The oval filed lists also differ in their fields: list 4 adds viertelRadius to list 3, list 3
// adds winkel to list 2, and list 1 is list 2 with 32-bit integers. The caller passes the doubles
// in filing order, which is not the enum order, as winkel sits between the two outlet lengths.
std::vector<qenFieldTable::Item> fields(std::initializer_list<int> doubles, Filed integers)
{
    return join(items(Filed::Double, doubles), items(integers, {kTyp1, kTyp2, kTyp3, kTyp4, kExzentrisch}));
}

bool threeLevels(const CString& t) { return t == L"OvalDoppelabzweig90"; }
bool is90(const CString& t) { return t == L"OvalDoppelabzweig90" || t == L"OvalDoppelabzweig90_2"; }
// Includes kTyp4, unlike the round level 1, so the three-level row need not copy it from kTyp3.
const std::vector<qenDuctLeafValue> kLevel1{{kA}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3}, {kTyp4}, {kExzentrisch}};
}  // namespace oval
}  // namespace

qenDbOvalDoppelabzweigDataDictRecord::qenDbOvalDoppelabzweigDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalDoppelabzweigDataDictRecord::recordLayout()
{
    using namespace oval;
    // The title puts the shared height last: widths 400, 400, 200, 200 and a = 150 print as
    // 400/400/200/200x150.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, b4, 0), QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge, 0), QEN_FIELD(R, abzweigAbstand, 0), QEN_FIELD(R, winkel, 0),
          QEN_FIELD(R, abzweigLaenge1, 0), QEN_FIELD(R, abzweigLaenge2, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0), QEN_FIELD(R, anschlussTyp4, 0),
          QEN_FIELD(R, exzentrisch, 0)},
         {{4, fields({kB4, kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kLaenge1, kWinkel, kLaenge2},
                     Filed::Int16)},
          {3, fields({kB4, kMaterialDicke, kLaenge, kAbzweigAbstand, kLaenge1, kWinkel, kLaenge2}, Filed::Int16)},
          {2, fields({kB4, kMaterialDicke, kLaenge, kAbzweigAbstand, kLaenge1, kLaenge2}, Filed::Int16)},
          {1, fields({kB4, kMaterialDicke, kLaenge, kAbzweigAbstand, kLaenge1, kLaenge2}, Filed::Int32)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kB4}, {kViertelRadius}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kTyp4}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand},
           {kLaenge1}, {kWinkel}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kB4}, {kMaterialDicke}, {leaf::kValue},
           {kTyp1}, {kTyp2}, {kTyp3}, {kTyp4}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {kWinkel}}},
         {1, is90, kLevel1,
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { static_cast<R&>(r).winkel = 90; }},
         {1, always, kLevel1},
         qenBranchLeaves::ovalLevel2(),
         {3, threeLevels,
          {{leaf::kArtNr}, {kB2}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {leaf::kValue}, {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              take(r, kLaenge2, kLaenge1);
              // One size for both outlets: the width of level 3.
              take(r, kB3, kB2);
              // Both b3 and b4 need a value here, because no level 4 leaf follows to replace their
              // defaults, DBL_MAX and 0.
              take(r, kB4, kB2);
          }},
         qenBranchLeaves::ovalLevel3(),
         {4, always,
          {{leaf::kArtNr}, {kB3}, {kB4}, {kLaenge}, {kAbzweigAbstand}, {kLaenge1}, {kLaenge2}, {leaf::kValue},
           {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // An empty b4 makes the second outlet as wide as the first: b3 = 200 and b4 = 0 give
              // b4 = 200.
              zeroTakes(r, kB4, kB3);
              zeroTakes(r, kLaenge2, kLaenge1);
          }}},
        {L"%s\n%.0f/%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kB4, kA},
         {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<b4>", kB4}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckDoppelabzweigDataDictRecord::qenDbRechteckDoppelabzweigDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckDoppelabzweigDataDictRecord::recordLayout()
{
    using R = qenDbRechteckDoppelabzweigDataDictRecord;
    // Not interchangeable with the oval positions: without viertelRadius, kMaterialDicke is 5 here
    // and 6 there.
    enum : int {
        kA, kB1, kB2, kB3, kB4, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kRadius, kTyp1,
        kTyp2, kTyp3, kTyp4, kExzentrisch,
    };
    // One filed list and one leaf row serve all rectangular type names. There is no fix-up, so a 0
    // read for b4 stays 0. abzweigLaenge is filed before winkel, the reverse of the enum order.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, b4, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, abzweigAbstand, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0),
          QEN_FIELD(R, radius, 0), QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0),
          QEN_FIELD(R, anschlussTyp3, 0), QEN_FIELD(R, anschlussTyp4, 0), QEN_FIELD(R, exzentrisch, 0)},
         {{1, join(items(Filed::Double, {kB4, kMaterialDicke, kLaenge, kAbzweigAbstand, kAbzweigLaenge, kWinkel, kRadius}),
                   items(Filed::Int16, {kTyp1, kTyp2, kTyp3, kTyp4, kExzentrisch}))}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kB4}, {kMaterialDicke}, {leaf::kValue},
           {kTyp1}, {kTyp2}, {kTyp3}, {kTyp4}, {kExzentrisch}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge},
           {kWinkel}, {kRadius}}}},
        {L"%s\n%.0f/%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kB4, kA},
         {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<b4>", kB4}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}
