/*
 * Sets up the catalogues of double sleeves and double nipples and describes their records as
 * tables. A catalogue constructor hands its family to the base class; a record constructor binds
 * its level members and then applies the defaults of recordLayout(). The same static table names
 * the filed items, the values each kind of leaf holds and the title. Fix-ups and end-value
 * functions run from its leaf rows, after the defaults are in place, and fill in what a leaf
 * leaves empty.
 */
#include "dravik/catalog/qenDbDoppelmuffenDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

// The catalogue constructors are written out below; the destructors and layout() declared in the
// header are left to these macros.
QEN_DUCT_CATALOG_PAIR(qenDbRundDoppelmuffenDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbOvalDoppelmuffenDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbRechteckDoppelmuffenDataDict)

qenDbRundDoppelmuffenDataDict::qenDbRundDoppelmuffenDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundDoppelmuffenDataDict"))
{
}
// The family is found by this string, which repeats the class name, so renaming a class means
// changing both.
qenDbOvalDoppelmuffenDataDict::qenDbOvalDoppelmuffenDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalDoppelmuffenDataDict"))
{
}
qenDbRechteckDoppelmuffenDataDict::qenDbRechteckDoppelmuffenDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckDoppelmuffenDataDict"))
{
}

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using namespace qenDuctVariant;

// An empty end value of the old round layout: a sleeve end for the double sleeve, a spigot end
// for the double nipple, else the default.
double roundEnd(const CString& type, double current)
{
    // The type name must match in full. Other names keep the value the record already has, which
    // is 1 from the defaults, so "RundDoppelnippel" is the one that changes an untouched field,
    // from 1 to 2.
    if (type == L"RundDoppelmuffe")
        return 1;
    if (type == L"RundDoppelnippel")
        return 2;
    return current;
}

// Used for the oval end values: an empty one leaves the record's own value, by default 2, in
// place.
double keep(const CString&, double current) { return current; }

}  // namespace

// ---- round --------------------------------------------------------------------------------------

qenDbRundDoppelmuffenDataDictRecord::qenDbRundDoppelmuffenDataDictRecord() : dn(level(1))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundDoppelmuffenDataDictRecord::recordLayout()
{
    using R = qenDbRundDoppelmuffenDataDictRecord;
    // Positions in the field list below; an entry added to one must be added at the same place in
    // the other.
    enum : int { kDn, kDurchmesser, kMaterialDicke, kLaenge1, kLaenge2, kTyp1, kTyp2 };
    static const auto diameterFromDn = [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
        R& r = static_cast<R&>(o);
        // An exact 0 counts as empty: dn = 125 with durchmesser = 0 gives 125, while a stated 124
        // is kept. The title and <d> print durchmesser, so without this step they would show 0.
        if (r.durchmesser == 0.0)
            r.durchmesser = r.dn;
    };
    // The two rows read the same sizes in different leaf order. Only the row without V2 passes
    // roundEnd for the end values, and both finish with diameterFromDn. The filed list does not
    // contain dn, which is a level value.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0), QEN_FIELD(R, anschlussTyp1, 1),
          QEN_FIELD(R, anschlussTyp2, 1)},
         {{1,
           {{kDurchmesser, Filed::Double}, {kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double},
            {kLaenge2, Filed::Double}, {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}}}}},
        1,
        {{1, noV2,
          {{leaf::kArtNr}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {kLaenge1}, {kLaenge2},
           {kTyp1, qenDuctLeafValue::Read::Auto, roundEnd}, {kTyp2, qenDuctLeafValue::Read::Auto, roundEnd},
           {leaf::kBlock}},
          diameterFromDn},
         {1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kLaenge1}, {kLaenge2}},
          diameterFromDn}},
        {L"%s\n%.0f", {kDurchmesser}, {{L"<d>", kDurchmesser}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalDoppelmuffenDataDictRecord::qenDbOvalDoppelmuffenDataDictRecord() : a(level(1)), b(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalDoppelmuffenDataDictRecord::recordLayout()
{
    using R = qenDbOvalDoppelmuffenDataDictRecord;
    enum : int { kA, kB, kViertelRadius, kMaterialDicke, kLaenge1, kLaenge2, kTyp1, kTyp2 };
    // Filed list 1 also holds the level values, b before a; lists 2 and 3 leave them out, and 3
    // adds viertelRadius. V2 and V3 types read both sizes from one leaf, whereas tree types take a
    // and the end values at level 1 and the rest at level 2. Only the V3 row reads viertelRadius,
    // so it stays 0 for the others. The title puts the width first: a = 200, b = 400 prints as
    // 400x200.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, viertelRadius, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0),
          QEN_FIELD(R, anschlussTyp1, 2), QEN_FIELD(R, anschlussTyp2, 2)},
         {{3,
           {{kViertelRadius, Filed::Double}, {kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double},
            {kLaenge2, Filed::Double}, {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}}},
          {2,
           {{kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double},
            {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}}},
          {1,
           {{kB, Filed::Double}, {kA, Filed::Double}, {kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double},
            {kLaenge2, Filed::Double}, {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}}}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kLaenge1}, {kLaenge2}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kLaenge1}, {kLaenge2}}},
         {1, tree,
          {{kA}, {kTyp1, qenDuctLeafValue::Read::Auto, keep}, {kTyp2, qenDuctLeafValue::Read::Auto, keep}}},
         {2, tree, {{leaf::kArtNr}, {kB}, {kMaterialDicke}, {kLaenge1}, {kLaenge2}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckDoppelmuffenDataDictRecord::qenDbRechteckDoppelmuffenDataDictRecord() : a(level(1)), b(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckDoppelmuffenDataDictRecord::recordLayout()
{
    using R = qenDbRechteckDoppelmuffenDataDictRecord;
    enum : int { kA, kB, kMaterialDicke, kLaenge1, kLaenge2, kTyp1, kTyp2 };
    // A single row covers all rectangular type names, with a and b in the same leaf although they
    // are two levels. The end values default to 2, as for oval, not to 1 as for round.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, laenge1, 0), QEN_FIELD(R, laenge2, 0), QEN_FIELD(R, anschlussTyp1, 2),
          QEN_FIELD(R, anschlussTyp2, 2)},
         {{1,
           {{kMaterialDicke, Filed::Double}, {kLaenge1, Filed::Double}, {kLaenge2, Filed::Double},
            {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}}}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kLaenge1}, {kLaenge2}}}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}
