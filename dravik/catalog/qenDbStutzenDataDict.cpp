/*
 * Describes collar records for round, oval and rectangular free ends to the shared catalogue code.
 * Each record type has one static layout, whose leaf readers are chosen by level and variant name:
 * some variants give a full record in one leaf, others spread it over a leaf per level. Where the
 * leaf has no angle, a function run after reading can set it from the variant. Sizes that serve as
 * levels are references into the base class, so they are missing from the filed items.
 */
#include "dravik/catalog/qenDbStutzenDataDict.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

QEN_DUCT_MM_PAIR_MEMBERS(qenDbRundStutzenDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbOvalStutzenDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbRechteckStutzenDataDict, 0)

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using qenBranchLeaves::items;
using qenBranchLeaves::join;
using qenBranchLeaves::zeroTakes;

using namespace qenDuctVariant;

}  // namespace

// ---- round --------------------------------------------------------------------------------------

namespace {
namespace rund {
using R = qenDbRundStutzenDataDictRecord;
// Positions in the QEN_FIELD list below. zeroTakes also gets its two fields by these numbers.
enum : int { kAufsatz, kDn, kDurchmesser, kMaterialDicke, kWinkel, kLaenge, kTyp2, kZusatzWert };

// Versions 2 and 1 hold the same fields in the same order and differ in the integer type, Int16
// against Int32.
std::vector<qenFieldTable::Item> fields(Filed integers)
{
    return join(items(Filed::Double, {kDurchmesser, kMaterialDicke, kWinkel, kLaenge}),
                items(integers, {kTyp2, kZusatzWert}));
}

// Shared by the level 1 readers that differ in variant and angle. As a namespace-scope object it
// must be initialised before recordLayout() is first called.
const std::vector<qenDuctLeafValue> kLevel1{{kAufsatz}, {kMaterialDicke}, {kTyp2}, {kZusatzWert}};
// The angle is a template argument because the layout expects a plain function with a fixed
// signature, which has no room for it.
template <int Winkel>
void setWinkel(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*)
{
    static_cast<R&>(r).winkel = Winkel;
}
void diameterFromDn(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDurchmesser, kDn); }

// Set on another duct: "<d> on <aufsatzDurchmesser>", translated.
CString textFormat(qenDuctDataDictRecord& record)
{
    // The layout passes durchmesser and aufsatzDurchmesser in both cases. 100 on 250 shows "100
    // auf 250"; with an aufsatzDurchmesser of 0 the shorter format uses just the first number and
    // shows 100.
    if (static_cast<R&>(record).aufsatzDurchmesser > 0.0)
        return dravikTranslate(L"@Rohrdurchmesser aufgesetzt auf anderen Rohrdurchmesser@%s\n%.0f auf %.0f");
    return CString(L"%s\n%.0f");
}
}  // namespace rund
}  // namespace

// Both references are bound before setDefaults writes DBL_MAX through them into the levels.
qenDbRundStutzenDataDictRecord::qenDbRundStutzenDataDictRecord() : aufsatzDurchmesser(level(1)), dn(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundStutzenDataDictRecord::recordLayout()
{
    using namespace rund;
    // Level 1 readers run from special to general. The entry with "always" accepts every variant,
    // so it must stay behind the V2 and named ones. It sets no angle, so winkel keeps its default
    // of 0 there.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, aufsatzDurchmesser, DBL_MAX), QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, zusatzWert, 0)},
         {{2, fields(Filed::Int16)}, {1, fields(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kTyp2},
           {kZusatzWert}, {kLaenge}, {kAufsatz}, {kWinkel}},
          diameterFromDn},
         {1, [](const CString& t) { return t == L"RundSattelstutzen90" || t == L"RundBundkragen"; }, kLevel1,
          setWinkel<90>},
         {1, [](const CString& t) { return t == L"RundSattelstutzen45"; }, kLevel1, setWinkel<45>},
         {1, always, kLevel1},
         {2, always, {{leaf::kArtNr}, {kDn}, {kDurchmesser}, {kLaenge}, {leaf::kValue}, {leaf::kBlock}},
          diameterFromDn}},
        {L"%s\n%.0f", {kDurchmesser, kAufsatz}, {{L"<d>", kDurchmesser}}, nullptr, nullptr, {}, nullptr, textFormat},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

namespace {
namespace oval {
using R = qenDbOvalStutzenDataDictRecord;
enum : int { kAufsatz, kA, kB, kViertelRadius, kMaterialDicke, kWinkel, kLaenge, kTyp2 };
// The level 2 reader comes ready-made from qenBranchLeaves and does not know this enum. Moving kA
// would otherwise compile and fill another member.
static_assert(kA == 1, "the oval level-2 reader fills field 1");

// The caller names the doubles because viertelRadius is in version 3 alone; versions 2 and 1
// differ in the integer type.
std::vector<qenFieldTable::Item> fields(std::initializer_list<int> doubles, Filed integer)
{
    return join(items(Filed::Double, doubles), items(integer, {kTyp2}));
}
const std::vector<qenDuctLeafValue> kLevel1{{kAufsatz}, {kMaterialDicke}, {kTyp2}};
}  // namespace oval
}  // namespace

qenDbOvalStutzenDataDictRecord::qenDbOvalStutzenDataDictRecord() : aufsatzDurchmesser(level(1)), a(level(2)), b(level(3))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalStutzenDataDictRecord::recordLayout()
{
    using namespace oval;
    // V3 leaves have viertelRadius between b and materialDicke. Reading a V2 leaf with that list
    // would put the thickness into viertelRadius and shift the rest. The text gives b first: a 150
    // and b 400 show "400x150".
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, aufsatzDurchmesser, DBL_MAX), QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, winkel, 0),
          QEN_FIELD(R, laenge, 0), QEN_FIELD(R, anschlussTyp2, 0)},
         {{3, fields({kViertelRadius, kMaterialDicke, kWinkel, kLaenge}, Filed::Int16)},
          {2, fields({kMaterialDicke, kWinkel, kLaenge}, Filed::Int16)},
          {1, fields({kMaterialDicke, kWinkel, kLaenge}, Filed::Int32)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue}, {kTyp2},
           {kLaenge}, {kAufsatz}, {kWinkel}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp2}, {kLaenge},
           {kAufsatz}, {kWinkel}}},
         {1, [](const CString& t) { return t == L"OvalSattelstutzen90" || t == L"OvalBundkragen"; }, kLevel1,
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { static_cast<R&>(r).winkel = 90; }},
         {1, always, kLevel1},
         qenBranchLeaves::ovalLevel2(),
         {3, always, {{leaf::kArtNr}, {kB}, {kLaenge}, {leaf::kValue}, {leaf::kBlock}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckStutzenDataDictRecord::qenDbRechteckStutzenDataDictRecord()
    : aufsatzDurchmesser(level(1)), a(level(2)), b(level(3))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckStutzenDataDictRecord::recordLayout()
{
    using R = qenDbRechteckStutzenDataDictRecord;
    // Local to this function, as no helper outside needs the numbers; the order is that of the
    // QEN_FIELD list.
    enum : int { kAufsatz, kA, kB, kMaterialDicke, kWinkel, kLaenge, kTyp2 };
    // One reader is enough because each leaf, whatever the variant, carries all three sizes and
    // the angle.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, aufsatzDurchmesser, DBL_MAX), QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, anschlussTyp2, 0)},
         {{1, join(items(Filed::Double, {kMaterialDicke, kWinkel, kLaenge}), items(Filed::Int16, {kTyp2}))}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp2}, {kLaenge},
           {kAufsatz}, {kWinkel}, {leaf::kSkip}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}
