/*
 * Sets up the offset catalogues and describes their round, oval and rectangular records as tables.
 * Each record constructor binds its level members and then applies the defaults held in
 * recordLayout(), a static table that also gives the filed items, the leaf contents per type name
 * and the title. Fix-ups run as part of the leaf rows and replace a 0 size by the one it depends
 * on. The titles rely on that, because they print or compare the completed sizes.
 */
#include "dravik/catalog/qenDbEtageDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

QEN_DUCT_CATALOG_PAIR(qenDbRundEtageDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbOvalEtageDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbRechteckEtageDataDict)

qenDbRundEtageDataDict::qenDbRundEtageDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundEtageDataDict")) {}
// The string is the key by which the family is found and has to follow the class name.
qenDbOvalEtageDataDict::qenDbOvalEtageDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalEtageDataDict")) {}
qenDbRechteckEtageDataDict::qenDbRechteckEtageDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckEtageDataDict"))
{
}

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using namespace qenDuctVariant;

}  // namespace

// ---- round --------------------------------------------------------------------------------------

qenDbRundEtageDataDictRecord::qenDbRundEtageDataDictRecord() : dn(level(1))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundEtageDataDictRecord::recordLayout()
{
    using R = qenDbRundEtageDataDictRecord;
    // Positions in the field list below. Both filed lists, the leaf rows and the title use them,
    // so reordering one side alone would mix up fields.
    enum : int { kDn, kDurchmesser, kMaterialDicke, kLaenge, kVersatz, kTyp1, kTyp2 };
    // Filed lists 1 and 2 differ only in the integer width, so one builder makes both; dn is a
    // level value and not part of them.
    auto items = [](Filed integers) {
        return std::vector<qenFieldTable::Item>{{kDurchmesser, Filed::Double}, {kMaterialDicke, Filed::Double},
                                                {kLaenge, Filed::Double},      {kVersatz, Filed::Double},
                                                {kTyp1, integers},             {kTyp2, integers}};
    };
    static const auto diameterFromDn = [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
        R& r = static_cast<R&>(o);
        // Only an exact 0 is replaced: dn = 160 and durchmesser = 0 give 160. The title prints
        // durchmesser and would otherwise show 0.
        if (r.durchmesser == 0.0)
            r.durchmesser = r.dn;
    };
    // The V2 leaf has the connector kinds before laenge and versatz, the older one after them,
    // hence two rows with the same fix-up. A 125 offset of length 500 and shift 100 is titled
    // "125, l=500, e=100".
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge, 0), QEN_FIELD(R, versatz, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0)},
         {{2, items(Filed::Int16)}, {1, items(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kLaenge}, {kVersatz}},
          diameterFromDn},
         {1, noV2,
          {{leaf::kArtNr}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {kLaenge}, {kVersatz}, {kTyp1}, {kTyp2},
           {leaf::kValue}, {leaf::kBlock}},
          diameterFromDn}},
        {L"%s\n%.0f, l=%.0f, e=%.0f", {kDurchmesser, kLaenge, kVersatz},
         {{L"<d>", kDurchmesser}, {L"<l>", kLaenge}, {L"<e>", kVersatz}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalEtageDataDictRecord::qenDbOvalEtageDataDictRecord() : a(level(1)), b(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalEtageDataDictRecord::recordLayout()
{
    using R = qenDbOvalEtageDataDictRecord;
    enum : int { kA, kB, kViertelRadius, kMaterialDicke, kLaenge, kVersatz, kTyp1, kTyp2 };
    // Holds what the oval filed lists have in common; viertelRadius is missing because lists 1 and
    // 2 do not have it.
    auto items = [](Filed integers) {
        return std::vector<qenFieldTable::Item>{{kMaterialDicke, Filed::Double},
                                                {kLaenge, Filed::Double},
                                                {kVersatz, Filed::Double},
                                                {kTyp1, integers},
                                                {kTyp2, integers}};
    };
    // Filed list 3 is viertelRadius followed by the items of list 2, six in all. The lambda runs
    // at once and a single time, so capturing the local items by reference is enough. It must
    // stand before layout, which copies the result.
    static const std::vector<qenFieldTable::Item> current = [&] {
        std::vector<qenFieldTable::Item> v{{kViertelRadius, Filed::Double}};
        const auto rest = items(Filed::Int16);
        v.insert(v.end(), rest.begin(), rest.end());
        return v;
    }();
    // For tree types materialDicke and the connector kinds are read at level 1 with a, and b,
    // laenge and versatz at level 2. Only the V3 row reads viertelRadius, so other types keep 0.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, viertelRadius, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, versatz, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0)},
         {{3, current}, {2, items(Filed::Int16)}, {1, items(Filed::Int32)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kLaenge}, {kVersatz}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kLaenge}, {kVersatz}}},
         {1, tree, {{kA}, {kMaterialDicke}, {kTyp1}, {kTyp2}}},
         {2, tree, {{leaf::kArtNr}, {kB}, {kLaenge}, {kVersatz}, {leaf::kValue}, {leaf::kBlock}}}},
        {L"%s\n%.0fx%.0f, l=%.0f, e=%.0f", {kB, kA, kLaenge, kVersatz},
         {{L"<b>", kB}, {L"<a>", kA}, {L"<l>", kLaenge}, {L"<e>", kVersatz}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckEtageDataDictRecord::qenDbRechteckEtageDataDictRecord()
    : a(level(1)), b1(level(2)), b2(level(3)), versatz(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckEtageDataDictRecord::recordLayout()
{
    using R = qenDbRechteckEtageDataDictRecord;
    // The first four are level values, versatz included, so the filed list below starts with
    // kMaterialDicke.
    enum : int { kA, kB1, kB2, kVersatz, kMaterialDicke, kLaenge, kTyp1, kTyp2 };
    // All four levels are read from one leaf by a single row that serves each type name. The title
    // has two forms, and the condition between them picks the longer one when it returns true.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX),
          QEN_FIELD(R, versatz, DBL_MAX), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0)},
         {{1,
           {{kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double}, {kTyp1, Filed::Int16},
            {kTyp2, Filed::Int16}}}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB1}, {kB2}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kLaenge}, {kVersatz}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
              R& r = static_cast<R&>(o);
              // A leaf with b2 = 0 describes an offset of constant width. Copying b1 makes the two
              // exactly equal, which the title condition below depends on; with b2 left at 0 the
              // title would show a second size of width 0.
              if (r.b2 == 0.0)
                  r.b2 = r.b1;
          }}},
        {L"%s\n%.0fx%.0f, l=%.0f, e=%.0f", {kB1, kA, kLaenge, kVersatz},
         {{L"<b>", kB1}, {L"<d>", kB2}, {L"<a>", kA}, {L"<l>", kLaenge}, {L"<e>", kVersatz}},
         [](const qenDuctDataDictRecord& o) {
             // With b1 = 400, a = 200 and b2 = 300 the sizes print as "400x200 - 300x200"; with b2
             // = 400 just as "400x200".
             const R& r = static_cast<const R&>(o);
             return r.b1 != r.b2;
         },
         L"%s\n%.0fx%.0f - %.0fx%.0f, l=%.0f, e=%.0f", {kB1, kA, kB2, kA, kLaenge, kVersatz}},
        kMaterialDicke};
    return layout;
}
