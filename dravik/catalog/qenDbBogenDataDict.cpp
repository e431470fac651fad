/*
 * Describes rectangular, oval and round bends to the duct catalogue. Each record binds its key
 * sizes to the level values of the base record and takes its starting values from the field table
 * in its own recordLayout(). That layout also says how the fields are filed per version, which
 * leaf value lands in which field for each catalogue variant, and how the label is put together.
 * After a leaf is read, small hooks replace certain zero values by a sibling field. The oval and
 * round accessors then work out inner radius and straight extensions on request, so they depend on
 * what the reader and its hooks left in the record.
 */
#include "dravik/catalog/qenDbBogenDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"

#include <halcore/qenUnits.h>

#include <cfloat>
#include <cmath>

QEN_DUCT_CATALOG_PAIR(qenDbRechteckBogenDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbOvalBogenDataDict)
QEN_DUCT_CATALOG_PAIR(qenDbRundBogenDataDict)

namespace {

using qenFieldTable::Filed;
namespace leaf = qenDuctLeaf;
using namespace qenDuctVariant;

constexpr const wchar_t* kGrad = L"@Winkeleinheit Bogen@Grad";

// A leg length less the tangent length of the arc; below 1 it is 0.
double extension(double schenkel, double winkel, double radius)
{
    // Half the bend angle, turned from degrees into radians. At 90 degrees the tangent is 1, so a
    // leg of 350 with radius 300 leaves 50. A leg of 300.5 leaves 0.5, which counts as no
    // extension, and a leg shorter than the tangent length gives 0 instead of a negative length.
    const double t = std::tan(winkel / 180.0 * M_PI / 2.0);
    const double length = schenkel - t * radius;
    return length < 1.0 ? 0.0 : length;
}

// Reader hook for records with two legs. R must be the record type whose layout names the hook,
// because the cast below is unchecked. It may only run once both legs have been read.
template <class R>
void legFromInlet(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    R& r = static_cast<R&>(o);
    // A leg of exactly 0 stands for "same as the inlet": 150 and 0 become 150 and 150, while 150
    // and 80 stay as they are.
    if (r.schenkelAusgang == 0.0)
        r.schenkelAusgang = r.schenkelEingang;
}

void roundFromDn(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*);
void roundV2After(qenDuctDataDictRecord& o, qenPartsDataDict* d, CLeaf* l);

}  // namespace

qenDbRechteckBogenDataDict::qenDbRechteckBogenDataDict()
    : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRechteckBogenDataDict"))
{
}

namespace {

// Millimetres for levels 1 and 2, degrees for level 3.
void setBendFormats(std::array<CString, 4>& formats)
{
    // With %.20g whole numbers print without decimals, so 200 gives "200 " and then the label. The
    // degree format has no space before its label. The fourth entry is left untouched.
    const CString mm = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    formats[0] = mm;
    formats[1] = mm;
    formats[2] = CString(L"%.20g") + qenUnits::getUnitLabel(eUnitDegree, false, false);
}

}  // namespace

qenDbOvalBogenDataDict::qenDbOvalBogenDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalBogenDataDict"))
{
    // The formats are an inherited member, so they can only be filled here, after the base
    // constructor has run.
    setBendFormats(m_levelFormats);
}

qenDbRundBogenDataDict::qenDbRundBogenDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundBogenDataDict"))
{
    setBendFormats(m_levelFormats);
}

// ---- rectangular --------------------------------------------------------------------------------

qenDbRechteckBogenDataDictRecord::qenDbRechteckBogenDataDictRecord()
    : a(level(1)), b(level(2)), b2(level(3)), winkel(level(4))
{
    // The named sizes are references to level values, so they must be bound before the defaults
    // are written. A later write to b2, for instance, changes level value 3 as well.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

const qenDuctRecordLayout& qenDbRechteckBogenDataDictRecord::recordLayout()
{
    using R = qenDbRechteckBogenDataDictRecord;
    // These numbers are positions in the field table below, and the filing lists, leaf readers and
    // label refer to fields by them. kInnenRadius is 5 because innenRadius is the sixth QEN_FIELD.
    // A new field therefore needs its enumerator and its table entry at the same place.
    enum : int { kA, kB, kB2, kWinkel, kMaterialDicke, kInnenRadius, kEingang, kAusgang, kTyp1, kTyp2, kSegmente };
    static const std::vector<qenFieldTable::Item> current{
        {kMaterialDicke, Filed::Double}, {kEingang, Filed::Double}, {kAusgang, Filed::Double},
        {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}, {kSegmente, Filed::Int16}, {kInnenRadius, Filed::Double}};
    // Version 1 holds b2 ahead of the fields that version 2 files. The list is built from the
    // current one, so a change to that list alters version 1 too and would misread data already
    // filed under it.
    static const std::vector<qenFieldTable::Item> first = [] {
        std::vector<qenFieldTable::Item> items{{kB2, Filed::Double}};
        items.insert(items.end(), current.begin(), current.end());
        return items;
    }();
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, b2, DBL_MAX), QEN_FIELD(R, winkel, DBL_MAX),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, innenRadius, 0), QEN_FIELD(R, anlaengungEingang, 0),
          QEN_FIELD(R, anlaengungAusgang, 0), QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0),
          QEN_FIELD(R, segmente, 0)},
         {{2, current}, {1, first}}},
        1,
        {{1, always,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kB2}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kWinkel}, {kInnenRadius}, {kEingang}, {kAusgang}, {kSegmente}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
              // b2 is filled before the label compares the two widths, so a leaf with b 400 and b2
              // 0 counts as a bend of constant width.
              R& r = static_cast<R&>(o);
              if (r.b2 == 0.0)
                  r.b2 = r.b;
          }}},
        {L"%s\n%.0fx%.0f, %.0f ", {kB, kA, kWinkel}, {{L"<b>", kB}, {L"<d>", kB2}, {L"<a>", kA}, {L"<w>", kWinkel}},
         [](const qenDuctDataDictRecord& o) {
             // Selects the second label text when the widths differ. With a 200 and angle 90, b
             // 400 and b2 400 give "400x200, 90 ", while b2 300 gives "400x200 auf 300x200, 90 ".
             // The exact comparison works because a missing b2 was copied from b.
             const R& r = static_cast<const R&>(o);
             return r.b != r.b2;
         },
         L"%s\n%.0fx%.0f auf %.0fx%.0f, %.0f ", {kB, kA, kB2, kA, kWinkel}, kGrad},
        kMaterialDicke};
    return layout;
}

// ---- oval ---------------------------------------------------------------------------------------

qenDbOvalBogenDataDictRecord::qenDbOvalBogenDataDictRecord() : a(level(1)), b(level(2)), winkel(level(3))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

// Radius 300 and b 400 give 100. The result is not limited to 0 or above, unlike the extensions.
double qenDbOvalBogenDataDictRecord::getInnenradius() const { return radius - b / 2.0; }
// Both extensions share the bend's angle and axis radius and differ only in the leg. Nothing is
// stored, so a changed angle, radius or leg shows at the next call.
double qenDbOvalBogenDataDictRecord::getAnlaengungEingang() const { return extension(schenkelEingang, winkel, radius); }
double qenDbOvalBogenDataDictRecord::getAnlaengungAusgang() const { return extension(schenkelAusgang, winkel, radius); }

const qenDuctRecordLayout& qenDbOvalBogenDataDictRecord::recordLayout()
{
    using R = qenDbOvalBogenDataDictRecord;
    enum : int {
        kA, kB, kWinkel, kViertelRadius, kMaterialDicke, kRadius, kEingang, kAusgang, kTyp1, kTyp2, kSegmente
    };
    // Version 3 adds viertelRadius, and version 1 files its integers as Int32 where the later ones
    // use Int16, so each list has to stay as it was filed. V3 and V2 catalogues fill the record
    // from one leaf. A tree fills it in three steps: a, thickness and connection types at level 1,
    // b at level 2, and the rest at level 3. legFromInlet hangs on level 3 because both legs
    // arrive there.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, winkel, DBL_MAX),
          QEN_FIELD(R, viertelRadius, 0), QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, radius, 0),
          QEN_FIELD(R, schenkelEingang, 0), QEN_FIELD(R, schenkelAusgang, 0), QEN_FIELD(R, anschlussTyp1, 0),
          QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, segmente, 0)},
         {{3,
           {{kViertelRadius, Filed::Double}, {kMaterialDicke, Filed::Double}, {kRadius, Filed::Double},
            {kEingang, Filed::Double}, {kAusgang, Filed::Double}, {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16},
            {kSegmente, Filed::Int16}}},
          {2,
           {{kMaterialDicke, Filed::Double}, {kRadius, Filed::Double}, {kEingang, Filed::Double},
            {kAusgang, Filed::Double}, {kTyp1, Filed::Int16}, {kTyp2, Filed::Int16}, {kSegmente, Filed::Int16}}},
          {1,
           {{kMaterialDicke, Filed::Double}, {kRadius, Filed::Double}, {kEingang, Filed::Double},
            {kAusgang, Filed::Double}, {kTyp1, Filed::Int32}, {kTyp2, Filed::Int32}, {kSegmente, Filed::Int32}}}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue}, {kTyp1},
           {kTyp2}, {kWinkel}, {kRadius}, {kEingang}, {kAusgang}, {kSegmente}}},
         {1, onlyV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kWinkel}, {kRadius}, {kEingang}, {kAusgang}, {kSegmente}}},
         {1, tree, {{kA}, {kMaterialDicke}, {kTyp1}, {kTyp2}}},
         {2, tree, {{kB}}},
         {3, tree,
          {{leaf::kArtNr}, {kWinkel}, {kRadius}, {kEingang}, {kAusgang}, {kSegmente}, {leaf::kValue},
           {leaf::kBlock}},
          legFromInlet<R>}},
        {L"%s\n%.0fx%.0f, %.0f ", {kB, kA, kWinkel}, {{L"<b>", kB}, {L"<a>", kA}, {L"<w>", kWinkel}}, nullptr,
         nullptr, {}, kGrad},
        kMaterialDicke};
    return layout;
}

// ---- round --------------------------------------------------------------------------------------

qenDbRundBogenDataDictRecord::qenDbRundBogenDataDictRecord() : dn(level(1)), winkel(level(2))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

// Uses the outer diameter, not dn, and so needs roundFromDn to have replaced a 0. Otherwise the
// axis radius itself would come out as the inner radius.
double qenDbRundBogenDataDictRecord::getInnenradius() const { return radius - durchmesser / 2.0; }
double qenDbRundBogenDataDictRecord::getAnlaengungEingang() const { return extension(schenkelEingang, winkel, radius); }
double qenDbRundBogenDataDictRecord::getAnlaengungAusgang() const { return extension(schenkelAusgang, winkel, radius); }

namespace {

void roundFromDn(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    auto& r = static_cast<qenDbRundBogenDataDictRecord&>(o);
    // With dn 125, a diameter of 0 becomes 125 and one of 127 is kept. The label prints this field
    // too.
    if (r.durchmesser == 0.0)
        r.durchmesser = r.dn;
}

void roundV2After(qenDuctDataDictRecord& o, qenPartsDataDict* d, CLeaf* l)
{
    // A flat leaf brings diameter and legs together, but a reader entry names a single hook, so
    // this one joins the two. They touch different fields, so their order does not matter.
    roundFromDn(o, d, l);
    legFromInlet<qenDbRundBogenDataDictRecord>(o, d, l);
}

}  // namespace

const qenDuctRecordLayout& qenDbRundBogenDataDictRecord::recordLayout()
{
    using R = qenDbRundBogenDataDictRecord;
    enum : int { kDn, kWinkel, kDurchmesser, kMaterialDicke, kRadius, kEingang, kAusgang, kTyp1, kTyp2, kSegmente };
    // Both filed versions hold the same fields in the same order and differ only in the integer
    // type. The level values dn and winkel are in neither list.
    auto items = [](Filed integers) {
        return std::vector<qenFieldTable::Item>{{kDurchmesser, Filed::Double}, {kMaterialDicke, Filed::Double},
                                                {kRadius, Filed::Double},      {kEingang, Filed::Double},
                                                {kAusgang, Filed::Double},     {kTyp1, integers},
                                                {kTyp2, integers},             {kSegmente, integers}};
    };
    // In the two-level tree, dn and the diameter come with level 1, so roundFromDn runs there, and
    // the legs are settled at level 2. The flat entry does both after its one leaf.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, winkel, DBL_MAX), QEN_FIELD(R, durchmesser, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, radius, 0), QEN_FIELD(R, schenkelEingang, 0),
          QEN_FIELD(R, schenkelAusgang, 0), QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0),
          QEN_FIELD(R, segmente, 0)},
         {{2, items(Filed::Int16)}, {1, items(Filed::Int32)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {leaf::kBlock}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kTyp1}, {kTyp2},
           {kWinkel}, {kRadius}, {kEingang}, {kAusgang}, {kSegmente}},
          roundV2After},
         {1, noV2, {{kDn}, {kDurchmesser}, {kMaterialDicke}, {kTyp1}, {kTyp2}}, roundFromDn},
         {2, noV2,
          {{leaf::kArtNr}, {kWinkel}, {kRadius}, {kEingang}, {kAusgang}, {kSegmente}, {leaf::kValue},
           {leaf::kBlock}},
          legFromInlet<R>}},
        {L"%s\n%.0f, %.0f ", {kDurchmesser, kWinkel}, {{L"<d>", kDurchmesser}, {L"<w>", kWinkel}}, nullptr, nullptr,
         {}, kGrad},
        kMaterialDicke};
    return layout;
}
