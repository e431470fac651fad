/*
 * Stores the oval pipe catalogue, with level 1 as height a and level 2 as width b, and finds
 * records by exact or nearest size. Three column layouts are read, each followed by
 * halfHeightRadius(), so loaded records get a usable quarter radius even where the catalogue gives
 * 0. find() needs both sizes, while the getClosest methods search by one size and hand back the
 * other from the record they choose.
 */
#include "dravik/catalog/qenDbOvalrohrDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"
#include "dravik/catalog/qenStraightDuctItems.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <halcore/qenUnits.h>

#include <cfloat>
#include <cmath>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbOvalrohrDataDict, qenPartsDataDict,
                          qenDuctCatalogFamily::of(L"qenDbOvalrohrDataDict").dictDxfName, dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbOvalrohrDataDictRecord, qenPartsDataDictRecord,
                          qenDuctCatalogFamily::of(L"qenDbOvalrohrDataDict").recordDxfName, dravikAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbOvalrohrDataDictRecord;
namespace leaf = qenDuctLeaf;

// Positions in the QEN_FIELD list of recordLayout(), which must keep the same order.
enum : int {
    kA, kB, kViertelRadius, kMaterialDicke, kZusatzWert, kSchussLaenge, kWickelfalz, kAnschlussTyp1,
    kAnschlussTyp2, kZusatzText,
};

std::vector<qenFieldTable::Item> fields(Filed integers, bool withKinds)
{
    // The shared builder is told only where the fields after the two sizes begin and counts on
    // from there, so the order from kViertelRadius onwards must not be changed for this record
    // alone.
    return straightDuctItems(kViertelRadius, integers, withKinds);
}

// A quarter radius of 0 from the catalogue is half the height.
void halfHeightRadius(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    // Height 200 with radius 0 gives 100; any other radius is kept. In the tree form a is a
    // level-1 column and the radius a level-2 column, so the step follows both readers, and at
    // level 2 it relies on a being set already.
    R& r = static_cast<R&>(o);
    if (r.viertelRadius == 0.0)
        r.viertelRadius = r.a / 2.0;
}

using namespace qenDuctVariant;

}  // namespace

const qenFieldTable::Table& qenDbOvalrohrDataDict::fieldTable()
{
    static const qenFieldTable::Table table{{QEN_FIELD(qenDbOvalrohrDataDict, rauhigkeit, DBL_MAX)},
                                            {{1, {{0, Filed::Double}}}}};
    return table;
}

const qenDuctRecordLayout& qenDbOvalrohrDataDictRecord::recordLayout()
{
    // The integers are filed as Int16 in version 3, Bool in version 2 and Int32 in version 1. V3
    // and V2 rows hold the same twelve columns, but the quarter radius comes right after the sizes
    // in V3 and after kSchussLaenge in V2, so the two lists cannot be merged.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, viertelRadius, 0),
          QEN_FIELD(R, materialDicke, 0), QEN_FIELD(R, zusatzWert, 0), QEN_FIELD(R, schussLaenge, 0),
          QEN_FIELD(R, wickelfalz, 0), QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0),
          QEN_FIELD(R, zusatzText, 0)},
         {{3, fields(Filed::Int16, true)}, {2, fields(Filed::Bool, true)}, {1, fields(Filed::Int32, false)}}},
        1,
        {{1, hasV3,
          {{leaf::kArtNr}, {kA}, {kB}, {kViertelRadius}, {kMaterialDicke}, {leaf::kValue}, {kZusatzWert},
           {kSchussLaenge}, {kWickelfalz}, {kAnschlussTyp1}, {kAnschlussTyp2}, {kZusatzText}},
          halfHeightRadius},
         {1, onlyV2,
          {{leaf::kArtNr}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kZusatzWert}, {kSchussLaenge},
           {kViertelRadius}, {kWickelfalz}, {kAnschlussTyp1}, {kAnschlussTyp2}, {kZusatzText}},
          halfHeightRadius},
         {1, tree, {{kA}, {kMaterialDicke}, {kZusatzWert}, {kSchussLaenge}, {kWickelfalz}}, halfHeightRadius},
         {2, tree, {{leaf::kArtNr}, {kB}, {kViertelRadius}, {kZusatzText}}, halfHeightRadius}},
        {L"%s\n%.0fx%.0f", {kB, kA}, {{L"<b>", kB}, {L"<a>", kA}}},
        kMaterialDicke};
    return layout;
}

qenDbOvalrohrDataDict::qenDbOvalrohrDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbOvalrohrDataDict"))
{
    qenFieldTable::setDefaults(*this, fieldTable());
    // Prints a size with up to 20 significant digits and no trailing zeros, followed by the unit
    // label: 250 stays 250 and 250.5 stays 250.5. Both levels share the format.
    const CString format = CString(L"%.20g ") + qenUnits::getUnitLabel(eUnitMm, false, false);
    m_levelFormats[0] = format;
    m_levelFormats[1] = format;
}

qenDbOvalrohrDataDict::~qenDbOvalrohrDataDict() = default;

qenDbOvalrohrDataDictRecord::qenDbOvalrohrDataDictRecord() : a(level(1)), b(level(2))
{
    // The defaults include a and b, so both references must be bound before this call.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

qenDbOvalrohrDataDictRecord::~qenDbOvalrohrDataDictRecord() = default;

const qenDuctRecordLayout& qenDbOvalrohrDataDictRecord::layout() const { return recordLayout(); }

AcDbObjectId qenDbOvalrohrDataDict::find(const double& hoehe, const double& breite) const
{
    std::vector<AcDbObjectId> ids;
    // Narrows the search to records of this height; among these the width has to match exactly,
    // without rounding.
    getL2RecordIds(hoehe, ids);
    return visitRecords<R>(ids, [&](const AcDbObjectId&, const R& r) { return r.b == breite; });
}

double qenDbOvalrohrDataDict::getClosestBreite(const double& breite, double& hoehe, AcDbObjectId& id) const
{
    // hoehe is output only and does not influence the choice. For records 300 wide by 100 high and
    // 320 by 150, a request of 312 returns 320 and sets hoehe to 150. Without a record the request
    // comes back, and hoehe and id keep their values.
    double result = breite;
    nearestRecord<R>(breite, [](const R& r) { return r.b; }, [&](const AcDbObjectId& recordId, const R& r) {
        result = r.b;
        hoehe = r.a;
        id = recordId;
    });
    return result;
}

double qenDbOvalrohrDataDict::getClosestHoehe(const double& hoehe, double& breite, AcDbObjectId& id) const
{
    // Mirror of getClosestBreite(): the search goes by height alone, and breite is overwritten
    // with the width of the record found, whatever the caller had in it.
    double result = hoehe;
    nearestRecord<R>(hoehe, [](const R& r) { return r.a; }, [&](const AcDbObjectId& recordId, const R& r) {
        result = r.a;
        breite = r.b;
        id = recordId;
    });
    return result;
}
