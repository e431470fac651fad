/*
 * Describes round, oval and rectangular transition records to the shared catalogue code and lets a
 * dictionary say what kind of transition it holds. Those questions look at the first record alone,
 * which stands for the whole catalogue. Each record type has a static layout with its defaults,
 * filed items per version, leaf columns and display text. Inlet and outlet sizes are references to
 * the base's levels, two for round and four for the others, so the items list just the remaining
 * fields.
 */
#include "dravik/catalog/qenDbUebergangDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <acad/AcDbObjectPointer.h>
#include <halcore/qenUnits.h>

#include <cfloat>

QEN_DUCT_CATALOG_PAIR(qenDbRundUebergangDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbOvalUebergangDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbRechteckUebergangDataDict)

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using namespace qenDuctVariant;

// count is the number of levels in use and must not exceed the array's 4. %.20g prints a whole
// number without decimals, so 100 becomes "100 " and the unit label.
void setMillimetreFormats(std::array<CString, 4>& formats, int count)
{
    const CString mm = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    for (int i = 0; i < count; ++i)
        formats[static_cast<std::size_t>(i)] = mm;
}

// The member of the dictionary's first record is 1; false when no first record opens.
template <class R, class Member>
bool firstRecordHas(const qenPartsDataDict& dict, Member member)
{
    // DBL_MAX asks for no particular size. The pointer object closes the record again when the
    // function returns.
    AcDbObjectPointer<R> record(dict.getAt(DBL_MAX), AcDb::kForRead);
    // The status is tested first, so object() is not touched when the open failed. The flag must
    // be exactly 1; another nonzero value counts as false.
    return record.openStatus() == Acad::eOk && record.object()->*member == 1;
}

}  // namespace

qenDbRundUebergangDataDict::qenDbRundUebergangDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundUebergangDataDict"))
{
    // Two levels, d1 and d2. The base is complete at this point, so its format array can be
    // overwritten.
    setMillimetreFormats(m_levelFormats, 2);
}

qenDbOvalUebergangDataDict::qenDbOvalUebergangDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalUebergangDataDict"))
{
    // All four formats are replaced, one each for a1, b1, a2 and b2.
    setMillimetreFormats(m_levelFormats, 4);
}

// Sets no formats of its own, unlike the round and oval dictionaries, and keeps those of the base.
qenDbRechteckUebergangDataDict::qenDbRechteckUebergangDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckUebergangDataDict"))
{
}

// Records further back are not looked at, so a catalogue mixing centred and eccentric records
// answers for its first one.
bool qenDbRundUebergangDataDict::isExzentrisch() const
{
    return firstRecordHas<qenDbRundUebergangDataDictRecord>(*this, &qenDbRundUebergangDataDictRecord::exzentrisch);
}

bool qenDbOvalUebergangDataDict::isExzentrisch() const
{
    return firstRecordHas<qenDbOvalUebergangDataDictRecord>(*this, &qenDbOvalUebergangDataDictRecord::exzentrisch);
}

bool qenDbRechteckUebergangDataDict::isExzentrisch() const
{
    return firstRecordHas<qenDbRechteckUebergangDataDictRecord>(*this,
                                                                &qenDbRechteckUebergangDataDictRecord::exzentrisch);
}

// An empty dictionary or a first record that does not open gives false, the same answer as for an
// outlet that is not round.
bool qenDbRechteckUebergangDataDict::isAusgangRund() const
{
    return firstRecordHas<qenDbRechteckUebergangDataDictRecord>(*this,
                                                                &qenDbRechteckUebergangDataDictRecord::ausgangRund);
}

bool qenDbRechteckUebergangDataDict::isAusgangOval() const
{
    return firstRecordHas<qenDbRechteckUebergangDataDictRecord>(*this,
                                                                &qenDbRechteckUebergangDataDictRecord::ausgangOval);
}

// ---- round --------------------------------------------------------------------------------------

qenDbRundUebergangDataDictRecord::qenDbRundUebergangDataDictRecord() : d1(level(1)), d2(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

namespace {

// Inlet and outlet have separate functions because tree variants read them from different leaves:
// at level 1 the leaf value of d2 is not there yet. With d1 200, a durchmesser1 of 0 becomes 200.
void inletFromDn(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    auto& r = static_cast<qenDbRundUebergangDataDictRecord&>(o);
    if (r.durchmesser1 == 0.0)
        r.durchmesser1 = r.d1;
}

// Belongs to the level 2 leaf, which brings d2 and durchmesser2 together.
void outletFromDn(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    auto& r = static_cast<qenDbRundUebergangDataDictRecord&>(o);
    if (r.durchmesser2 == 0.0)
        r.durchmesser2 = r.d2;
}

// For V2 leaves, where both ends stand in one leaf and are known at the same time.
void bothFromDn(qenDuctDataDictRecord& o, qenPartsDataDict* d, CLeaf* l)
{
    inletFromDn(o, d, l);
    outletFromDn(o, d, l);
}

}  // namespace

const qenDuctRecordLayout& qenDbRundUebergangDataDictRecord::recordLayout()
{
    using R = qenDbRundUebergangDataDictRecord;
    // Same order as the QEN_FIELD list. The leaf columns are ordered differently, with each
    // diameter next to its DN.
    enum : int { kD1, kD2, kDurchmesser1, kDurchmesser2, kMaterialDicke, kLaenge, kTyp1, kTyp2, kExzentrisch };
    // Both versions file the same seven fields, so one list with a variable integer type serves
    // them: Int16 for 2, Int32 for 1.
    auto items = [](Filed integers) {
        return std::vector<qenFieldTable::Item>{
            {kDurchmesser1, Filed::Double}, {kDurchmesser2, Filed::Double}, {kMaterialDicke, Filed::Double},
            {kLaenge, Filed::Double},       {kTyp1, integers},              {kTyp2, integers},
            {kExzentrisch, integers}};
    };
    // A V2 leaf fills the record at once. In the other variants the level 1 leaf gives the inlet,
    // thickness and kinds, and the level 2 leaf adds article number, outlet and length. The text
    // shows the DNs, not the diameters: 200 and 160 with length 100 give "200/160, l=100".
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, d1, DBL_MAX), QEN_FIELD(R, d2, DBL_MAX), QEN_FIELD(R, durchmesser1, 0),
          QEN_FIELD(R, durchmesser2, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, exzentrisch, 0)},
         {{2, items(Filed::Int16)}, {1, items(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kD1}, {kDurchmesser1}, {kD2}, {kDurchmesser2}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kExzentrisch}, {kLaenge}},
          bothFromDn},
         {1, noV2, {{kD1}, {kDurchmesser1}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kExzentrisch}}, inletFromDn},
         {2, noV2, {{leaf::kArtNr}, {kD2}, {kDurchmesser2}, {kLaenge}, {leaf::kValue}, {leaf::kBlock}}, outletFromDn}},
        {L"%s\n%.0f/%.0f, l=%.0f", {kD1, kD2, kLaenge}, {{L"<d1>", kD1}, {L"<d2>", kD2}, {L"<l>", kLaenge}}},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalUebergangDataDictRecord::qenDbOvalUebergangDataDictRecord()
    : a1(level(1)), b1(level(2)), a2(level(3)), b2(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbOvalUebergangDataDictRecord::recordLayout()
{
    using R = qenDbOvalUebergangDataDictRecord;
    // Positions in the QEN_FIELD list, with the four levels first. The filed lists below pick from
    // them in their own order.
    enum : int {
        kA1, kB1, kA2, kB2, kViertelRadius, kMaterialDicke, kLaenge, kTyp1, kTyp2, kExzentrisch, kAusgangRund
    };
    using Items = std::vector<qenFieldTable::Item>;
    // Each version has its own list: 4 begins with viertelRadius, 3 has ausgangRund but no radius,
    // 2 lacks both, and 1 has the fields of 2 with Int32. Changing an old list would shift the
    // values read from existing drawings, so a new field needs a new version. In tree variants no
    // leaf brings viertelRadius or ausgangRund, and both keep their default of 0. The text puts b
    // before a: 400 by 150 to 300 by 100 with length 200 gives "400x150/300x100, l=200".
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a1, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, a2, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, exzentrisch, 0),
          QEN_FIELD(R, ausgangRund, 0)},
         {{4, Items{{kViertelRadius, Filed::Double}, {kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double},
                    {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}, {kExzentrisch, Filed::Int16},
                    {kAusgangRund, Filed::Int16}}},
          {3, Items{{kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double}, {kTyp1, Filed::Int16},
                    {kTyp2, Filed::Int16}, {kExzentrisch, Filed::Int16}, {kAusgangRund, Filed::Int16}}},
          {2, Items{{kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double}, {kTyp1, Filed::Int16},
                    {kTyp2, Filed::Int16}, {kExzentrisch, Filed::Int16}}},
          {1, Items{{kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double}, {kTyp1, Filed::Int32},
                    {kTyp2, Filed::Int32}, {kExzentrisch, Filed::Int32}}}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA1}, {kB1}, {kA2}, {kB2}, {kViertelRadius}, {kMaterialDicke},
           {leaf::kValue}, {kTyp1}, {kTyp2}, {kLaenge}, {kExzentrisch}, {kAusgangRund}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA1}, {kB1}, {kA2}, {kB2}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kLaenge}, {kExzentrisch}, {kAusgangRund}}},
         {1, tree, {{kA1}, {kMaterialDicke}, {kTyp1}, {kTyp2}, {kExzentrisch}}},
         {2, tree, {{kB1}}},
         {3, tree, {{kA2}}},
         {4, tree, {{leaf::kArtNr}, {kB2}, {kLaenge}, {leaf::kValue}, {leaf::kBlock}}}},
        {L"%s\n%.0fx%.0f/%.0fx%.0f, l=%.0f", {kB1, kA1, kB2, kA2, kLaenge},
         {{L"<b1>", kB1}, {L"<a1>", kA1}, {L"<b2>", kB2}, {L"<a2>", kA2}, {L"<d>", kB2}, {L"<l>", kLaenge}}},
        kMaterialDicke};
    return layout;
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckUebergangDataDictRecord::qenDbRechteckUebergangDataDictRecord()
    : a1(level(1)), b1(level(2)), a2(level(3)), b2(level(4))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckUebergangDataDictRecord::recordLayout()
{
    using R = qenDbRechteckUebergangDataDictRecord;
    // The first four are the levels and appear in neither filed list.
    enum : int {
        kA1, kB1, kA2, kB2, kMaterialDicke, kLaenge, kTyp1, kTyp2, kExzentrisch, kAusgangRund, kAusgangOval,
        kVersatzBreite, kVersatzHoehe
    };
    using Items = std::vector<qenFieldTable::Item>;
    // The version 1 list, which also forms the beginning of version 2. It must be declared before
    // current, which copies it.
    static const Items first{{kMaterialDicke, Filed::Double}, {kLaenge, Filed::Double}, {kTyp1, Filed::Int16},
                             {kTyp2, Filed::Int16},           {kExzentrisch, Filed::Int16},
                             {kAusgangRund, Filed::Int16},    {kAusgangOval, Filed::Int16}};
    static const Items current = [] {
        // A copy is extended, so version 1 keeps its seven fields while version 2 gets the two
        // offsets behind them.
        Items v = first;
        v.push_back({kVersatzBreite, Filed::Double});
        v.push_back({kVersatzHoehe, Filed::Double});
        return v;
    }();
    // When ausgangRund is set, the second format applies and leaves out a2, because b2 holds the
    // diameter; "<d>" therefore also stands for b2. An inlet of b1 400 and a1 200 with b2 250 and
    // length 300 shows "400x200/250, l=300".
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a1, DBL_MAX), QEN_FIELD(R, b1, DBL_MAX), QEN_FIELD(R, a2, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, laenge, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, exzentrisch, 0), QEN_FIELD(R, ausgangRund, 0),
          QEN_FIELD(R, ausgangOval, 0), QEN_FIELD(R, versatzBreite, 0), QEN_FIELD(R, versatzHoehe, 0)},
         {{2, current}, {1, first}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA1}, {kB1}, {kA2}, {kB2}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kLaenge}, {kExzentrisch}, {kAusgangRund}, {kAusgangOval}, {kVersatzBreite}, {kVersatzHoehe}}}},
        {L"%s\n%.0fx%.0f/%.0fx%.0f, l=%.0f", {kB1, kA1, kB2, kA2, kLaenge},
         {{L"<b1>", kB1}, {L"<a1>", kA1}, {L"<b2>", kB2}, {L"<a2>", kA2}, {L"<d>", kB2}, {L"<l>", kLaenge}},
         [](const qenDuctDataDictRecord& o) { return static_cast<const R&>(o).ausgangRund != 0; },
         L"%s\n%.0fx%.0f/%.0f, l=%.0f", {kB1, kA1, kB2, kLaenge}},
        kMaterialDicke};
    return layout;
}
