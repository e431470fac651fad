/*
 * Describes end caps for the three duct profiles to the catalogue. Each record binds its key sizes
 * to level values and takes defaults from its field table, and its recordLayout() maps the values
 * of a single leaf onto the fields. Every reader ends with a hook that shifts the catalogue's
 * profile number to the numbering used in the record, and the round one also completes the
 * diameter.
 */
#include "dravik/catalog/qenDbDeckelDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <cfloat>

QEN_DUCT_CATALOG_PAIR(qenDbRechteckDeckelDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbOvalDeckelDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbRundDeckelDataDict)

qenDbRechteckDeckelDataDict::qenDbRechteckDeckelDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckDeckelDataDict"))
{
}
qenDbOvalDeckelDataDict::qenDbOvalDeckelDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalDeckelDataDict"))
{
}
qenDbRundDeckelDataDict::qenDbRundDeckelDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundDeckelDataDict"))
{
}

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using namespace qenDuctVariant;

// The catalogue's profile number counts from the rectangular duct flange (13).
template <class R>
void profileFromNumber(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    // Catalogue values 0, 1 and 2 become 13, 14 and 15. The shift adds to what is there, so it
    // must run once per leaf and only after profil was read: a second run would turn 13 into 26.
    static_cast<R&>(o).profil += 13;
}

}  // namespace

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckDeckelDataDictRecord::qenDbRechteckDeckelDataDictRecord() : a(level(1)), b(level(2))
{
    // Sets profil to a number that is already shifted, so a record that never went through a
    // reader needs no hook.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckDeckelDataDictRecord::recordLayout()
{
    using R = qenDbRechteckDeckelDataDictRecord;
    // Positions in the field table below; the lists address fields by them, so both must keep the
    // same order.
    enum : int { kA, kB, kLaenge, kZusatzWert, kTyp1, kProfil };
    // The default profile 13 equals catalogue value 0. The closing -1 stands where the bend
    // layouts name their thickness field, as this table has none.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, zusatzWert, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, profil, 13)},
         {{1,
           {{kLaenge, Filed::Double}, {kZusatzWert, Filed::Double}, {kTyp1, Filed::Int16},
            {kProfil, Filed::Int16}}}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kZusatzWert}, {leaf::kValue}, {kTyp1}, {kProfil},
           {kLaenge}},
          profileFromNumber<R>}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        -1};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalDeckelDataDictRecord::qenDbOvalDeckelDataDictRecord()
    : onDurchmesser(level(1)), a(level(2)), b(level(3))
{
    // onDurchmesser takes level 1 here, which moves a and b to levels 2 and 3, one further than in
    // the rectangular record.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalDeckelDataDictRecord::recordLayout()
{
    using R = qenDbOvalDeckelDataDictRecord;
    enum : int { kOn, kA, kB, kViertelRadius, kLaenge, kZusatzWert, kTyp1, kProfil };
    // The second reader accepts every variant, V3 included, so the V3 entry with its extra
    // viertelRadius column has to stand before it. Columns are matched by field, not by level,
    // which is why onDurchmesser can come last in the leaf and still be level value 1. The default
    // profile 15 equals catalogue value 2.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, onDurchmesser, DBL_MAX), QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, zusatzWert, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, profil, 15)},
         {{2,
           {{kViertelRadius, Filed::Double}, {kLaenge, Filed::Double}, {kZusatzWert, Filed::Double},
            {kTyp1, Filed::Int16}, {kProfil, Filed::Int16}}},
          {1,
           {{kLaenge, Filed::Double}, {kZusatzWert, Filed::Double}, {kTyp1, Filed::Int16},
            {kProfil, Filed::Int16}}}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kZusatzWert}, {leaf::kValue}, {kTyp1},
           {kProfil}, {kLaenge}, {kOn}},
          profileFromNumber<R>},
         {1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kZusatzWert}, {leaf::kValue}, {kTyp1}, {kProfil},
           {kLaenge}, {kOn}},
          profileFromNumber<R>}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        -1};
    return layout;
}

// ---- round --------------------------------------------------------------------------------------

qenDbRundDeckelDataDictRecord::qenDbRundDeckelDataDictRecord() : onDurchmesser(level(1)), dn(level(2))
{
    // Binds the level values first, since the defaults for onDurchmesser and dn are written
    // through these references.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRundDeckelDataDictRecord::recordLayout()
{
    using R = qenDbRundDeckelDataDictRecord;
    enum : int { kOn, kDn, kDurchmesser, kLaenge, kZusatzWert, kTyp1, kProfil };
    // The default profile 14 equals catalogue value 1. The label prints only the diameter, so it
    // relies on the hook below having filled a 0.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, onDurchmesser, DBL_MAX), QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0),
          QEN_FIELD(R, laenge, 0), QEN_FIELD(R, zusatzWert, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, profil, 14)},
         {{1,
           {{kDurchmesser, Filed::Double}, {kLaenge, Filed::Double}, {kZusatzWert, Filed::Double},
            {kTyp1, Filed::Int16}, {kProfil, Filed::Int16}}}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kZusatzWert}, {leaf::kValue}, {kTyp1}, {kProfil},
           {kLaenge}, {kOn}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict* d, CLeaf* l) {
              // A leaf with dn 160, diameter 0 and profile 1 ends as diameter 160 and profile 14.
              // The two steps are independent, but both need the whole leaf to be read.
              profileFromNumber<R>(o, d, l);
              R& r = static_cast<R&>(o);
              if (r.durchmesser == 0.0)
                  r.durchmesser = r.dn;
          }}},
        {L"%s\n%.0f", {kDurchmesser}, {{L"<d>", kDurchmesser}}},
        -1};
    return layout;
}
