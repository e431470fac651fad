/*
 * Describes, for round, oval and rectangular Y-piece records, which fields exist, how each version
 * files them, which catalogue columns fill them and how the size label is built. Each record
 * constructor binds its named sizes to the base's level values and then takes its defaults from
 * recordLayout(), which builds its table once, on first use. The enumerators are positions in that
 * table's field list and tie its parts together, so adding or moving a field means changing both.
 * Round and oval catalogues may spread one piece over several levels; a rectangular row is read
 * whole at level 1.
 */
#include "dravik/catalog/qenDbHosenstueckDataDict.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

QEN_DUCT_MM_PAIR_MEMBERS(qenDbRundHosenstueckDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbOvalHosenstueckDataDict, 0)
QEN_DUCT_MM_PAIR_MEMBERS(qenDbRechteckHosenstueckDataDict, 0)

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
using R = qenDbRundHosenstueckDataDictRecord;
// Positions in the QEN_FIELD list of recordLayout(), in the same order: kD3 is 2 and stands for
// d3, kDm1 is 3 and stands for durchmesser1. The sizes and the diameters must each stay
// consecutive, because the V2 reader reaches them as kD1 + i and kDm1 + i.
enum : int {
    kD1, kD2, kD3, kDm1, kDm2, kDm3, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kTyp1, kTyp2,
    kTyp3,
};
// That reader is shared and knows the two fields by number only. A field inserted ahead of kDm2
// must therefore stop the build here instead of sending values to the wrong member.
static_assert(kD2 == 1 && kDm2 == 4, "the round branch's level-2 reader fills fields 1 and 4");

std::vector<qenFieldTable::Item> fields(Filed integers)
{
    // Both filing versions hold the same doubles; only the connection types change, Int16 in
    // version 2 and Int32 in version 1. kD1 to kD3 are left out: they are the base's level values,
    // not storage of this record.
    return join(items(Filed::Double,
                      {kDm1, kDm2, kDm3, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge}),
                items(integers, {kTyp1, kTyp2, kTyp3}));
}

// Columns of a level-1 row when the catalogue is not in the V2 form, shared by two readers below.
// Only the first size is known at this level; the third comes with the level-3 rows.
const std::vector<qenDuctLeafValue> kLevel1{{kD1}, {kDm1}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3}};
void level1(qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDm1, kD1); }
}  // namespace rund
}  // namespace

qenDbRundHosenstueckDataDictRecord::qenDbRundHosenstueckDataDictRecord() : d1(level(1)), d2(level(2)), d3(level(3))
{
    // The references have to be bound before this call: the first three table fields are d1 to d3,
    // and their default DBL_MAX is written through them into the level values.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundHosenstueckDataDictRecord::recordLayout()
{
    using namespace rund;
    // The level-1 readers run from the special tests to always, so the catch-all has to stay
    // behind the other two. The label prints whole numbers: sizes 200, 160 and 125 give
    // 200/160/125 on its second line, and the three placeholders name the same fields.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, d1, DBL_MAX), QEN_FIELD(R, d2, DBL_MAX), QEN_FIELD(R, d3, DBL_MAX),
          QEN_FIELD(R, durchmesser1, 0), QEN_FIELD(R, durchmesser2, 0), QEN_FIELD(R, durchmesser3, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, abzweigAbstand, 0),
          QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0)},
         {{2, fields(Filed::Int16)}, {1, fields(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kD1}, {kDm1}, {kD2}, {kDm2}, {kD3}, {kDm3}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kLaenge}, {kAbzweigLaenge}, {kWinkel}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) {
              // Pairs field 3 with 0, 4 with 1 and 5 with 2, each diameter with its own level
              // size. A V2 row carries all three sizes at once, so all pairs are handled here,
              // while the level-1 and level-3 readers handle just their own.
              for (int i = 0; i < 3; ++i)
                  zeroTakes(r, kDm1 + i, kD1 + i);
          }},
         {1, [](const CString& t) { return t == L"RundHosenstueck45"; }, kLevel1,
          [](qenDuctDataDictRecord& r, qenPartsDataDict* d, CLeaf* l) {
              // The level-1 columns carry no winkel, so for this type text it is fixed at 45 after
              // the common step; the catch-all reader below leaves winkel as it is.
              level1(r, d, l);
              static_cast<R&>(r).winkel = 45;
          }},
         {1, always, kLevel1, level1},
         qenBranchLeaves::roundLevel2(),
         {3, always,
          {{leaf::kArtNr}, {kD3}, {kDm3}, {kLaenge}, {kAbzweigLaenge}, {leaf::kValue}, {leaf::kBlock}},
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { zeroTakes(r, kDm3, kD3); }}},
        {L"%s\n%.0f/%.0f/%.0f", {kD1, kD2, kD3}, {{L"<d1>", kD1}, {L"<d2>", kD2}, {L"<d3>", kD3}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

namespace {
namespace oval {
using R = qenDbOvalHosenstueckDataDictRecord;
enum : int {
    kA, kB1, kB2, kB3, kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kTyp1,
    kTyp2, kTyp3,
};

std::vector<qenFieldTable::Item> fields(std::initializer_list<int> doubles, Filed integers)
{
    // The doubles are a parameter because they depend on the version: version 3 files six,
    // versions 2 and 1 five, without kViertelRadius. A record read from an older drawing gets no
    // quarter radius from it.
    return join(items(Filed::Double, doubles), items(integers, {kTyp1, kTyp2, kTyp3}));
}

// kA is the only size in a level-1 row; b1, b2 and b3 belong to levels 2 to 4.
const std::vector<qenDuctLeafValue> kLevel1{{kA}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kTyp3}};
}  // namespace oval
}  // namespace

qenDbOvalHosenstueckDataDictRecord::qenDbOvalHosenstueckDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalHosenstueckDataDictRecord::recordLayout()
{
    using namespace oval;
    // V3 and V2 rows are flat and differ by the quarter radius column, which moves the later
    // columns by one: a V3 row read with the V2 list would put the radius into materialDicke. The
    // remaining readers share one piece among four levels. In the label a comes last although it
    // is level 1: b1 400, b2 300, b3 250 and a 200 give 400/300/250x200.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, abzweigAbstand, 0), QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0)},
         {{3, fields({kViertelRadius, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge}, Filed::Int16)},
          {2, fields({kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge}, Filed::Int16)},
          {1, fields({kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge}, Filed::Int32)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kViertelRadius}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kTyp3}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {kWinkel}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kTyp3}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {kWinkel}}},
         {1, [](const CString& t) { return t == L"OvalHosenstueck45"; }, kLevel1,
          [](qenDuctDataDictRecord& r, qenPartsDataDict*, CLeaf*) { static_cast<R&>(r).winkel = 45; }},
         {1, always, kLevel1},
         qenBranchLeaves::ovalLevel2(),
         qenBranchLeaves::ovalLevel3(),
         {4, always, {{leaf::kArtNr}, {kB3}, {kLaenge}, {kAbzweigLaenge}, {leaf::kValue}, {leaf::kBlock}}}},
        {L"%s\n%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kA}, {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckHosenstueckDataDictRecord::qenDbRechteckHosenstueckDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), b3(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckHosenstueckDataDictRecord::recordLayout()
{
    using R = qenDbRechteckHosenstueckDataDictRecord;
    // Not interchangeable with the oval positions: without a quarter radius, kMaterialDicke is 4
    // here and 5 there, and the later fields shift with it.
    enum : int {
        kA, kB1, kB2, kB3, kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge, kTyp1, kTyp2, kTyp3,
    };
    // One filing version and one reader without a closing step, since each row holds all four
    // sizes and its own winkel. Changing the filed items calls for a further version entry, as the
    // round and oval tables have, so that existing drawings stay readable.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, b3, DBL_MAX),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, abzweigAbstand, 0),
          QEN_FIELD(R, winkel, 0), QEN_FIELD(R, abzweigLaenge, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, anschlussTyp3, 0)},
         {{1, join(items(Filed::Double, {kMaterialDicke, kLaenge, kAbzweigAbstand, kWinkel, kAbzweigLaenge}),
                   items(Filed::Int16, {kTyp1, kTyp2, kTyp3}))}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kB3}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kTyp3}, {kLaenge}, {kAbzweigAbstand}, {kAbzweigLaenge}, {kWinkel}}}},
        {L"%s\n%.0f/%.0f/%.0fx%.0f", {kB1, kB2, kB3, kA}, {{L"<b1>", kB1}, {L"<b2>", kB2}, {L"<b3>", kB3}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}
