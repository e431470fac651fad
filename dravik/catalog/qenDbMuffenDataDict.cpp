/*
 * Describes the records of the round, oval and rectangular sleeve catalogues: their fields and
 * defaults, the items filed per version, the columns read per catalogue form and the label. Record
 * constructors bind the level sizes and then take the defaults from recordLayout(), whose table is
 * built once on first use. In each layout the local enumerators are positions in the field list
 * beside them and must follow its order. Only the round readers adjust a record after its columns
 * are read.
 */
#include "dravik/catalog/qenDbMuffenDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

// The constructor is written out after each of these lines because it passes the family entry,
// looked up by the dictionary's own class name, to the base.
QEN_DUCT_CATALOG_PAIR(qenDbRundMuffenDataDict)
qenDbRundMuffenDataDict::qenDbRundMuffenDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundMuffenDataDict")) {}
QEN_DUCT_CATALOG_PAIR(qenDbOvalMuffenDataDict)
qenDbOvalMuffenDataDict::qenDbOvalMuffenDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalMuffenDataDict")) {}
QEN_DUCT_CATALOG_PAIR(qenDbRechteckMuffenDataDict)
qenDbRechteckMuffenDataDict::qenDbRechteckMuffenDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckMuffenDataDict")) {}

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;

using namespace qenDuctVariant;

}  // namespace

// ---- round --------------------------------------------------------------------------------------

qenDbRundMuffenDataDictRecord::qenDbRundMuffenDataDictRecord() : dn(level(1))
{
    // Writes DBL_MAX through dn into the level value, so the reference has to be bound by then;
    // the other fields start at 0.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundMuffenDataDictRecord::recordLayout()
{
    using R = qenDbRundMuffenDataDictRecord;
    enum : int { kDn, kDurchmesser, kMaterialDicke, kLaenge1, kLaenge2 };
    // The two readers exclude each other, noV2 for the short rows and hasV2 for those with article
    // number, thickness and value. The label and its placeholder use durchmesser, not dn.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0)},
         {{1, {{kDurchmesser, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double}}}}},
        1,
        {{1, noV2, {{kDn}, {kDurchmesser}, {kLaenge1}, {kLaenge2}, {leaf::kBlock}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
              // An exact 0, from the column or left from the defaults, means the diameter equals
              // the nominal size: dn 160 with 0 gives 160, while an entry of 159 is kept. The
              // result is filed, so drawings hold the resolved diameter.
              R& r = static_cast<R&>(o);
              if (r.durchmesser == 0.0)
                  r.durchmesser = r.dn;
          }},
         {1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kLaenge1},
           {kLaenge2}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
              // Same rule for V2 rows; without it a row with diameter 0 would be labelled 0.
              R& r = static_cast<R&>(o);
              if (r.durchmesser == 0.0)
                  r.durchmesser = r.dn;
          }}},
        {L"%s\n%.0f", {kDurchmesser}, {{L"<d>", kDurchmesser}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalMuffenDataDictRecord::qenDbOvalMuffenDataDictRecord() : a(level(1)), b(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalMuffenDataDictRecord::recordLayout()
{
    using R = qenDbOvalMuffenDataDictRecord;
    enum : int { kA, kB, kViertelRadius, kMaterialDicke, kLaenge1, kLaenge2 };
    // Version 1 files a and b among its own items, version 2 only the lengths, and version 3 adds
    // the quarter radius. Flat V3 and V2 rows hold a whole record; in the tree form level 1 gives
    // a, and level 2 gives b with the lengths. Only V3 rows have a radius column, and no reader
    // here derives one for the others.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, viertelRadius, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0)},
         {{3, {{kViertelRadius, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double}}},
          {2, {{kLaenge1, Filed::Double}, {kLaenge2, Filed::Double}}},
          {1, {{kA, Filed::Double}, {kB, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double}}}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue},
           {kLaenge1}, {kLaenge2}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kLaenge1}, {kLaenge2}}},
         {1, tree, {{kA}}},
         {2, tree, {{kB}, {kLaenge1}, {kLaenge2}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckMuffenDataDictRecord::qenDbRechteckMuffenDataDictRecord() : a(level(1)), b(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckMuffenDataDictRecord::recordLayout()
{
    using R = qenDbRechteckMuffenDataDictRecord;
    // Has no quarter radius, so from position 2 on the numbers differ from the oval ones.
    enum : int { kA, kB, kMaterialDicke, kLaenge1, kLaenge2 };
    // Files materialDicke, which the round and oval item lists do not. All catalogues use one flat
    // column list, and the label puts b first: b 400 and a 200 give 400x200.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0)},
         {{1, {{kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double}}}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kLaenge1}, {kLaenge2}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}
