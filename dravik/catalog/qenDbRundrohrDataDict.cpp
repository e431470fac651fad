/*
 * Describes round duct records to the shared catalogue code and answers size questions on them. A
 * static record layout holds defaults, filed items per version, leaf columns per variant and the
 * display text; the constructors take their defaults from the tables. The three lookups start with
 * the argument as result and replace it when a record fits, so an empty catalogue gives the
 * request back.
 */
#include "dravik/catalog/qenDbRundrohrDataDict.h"

#include "dravik/catalog/qenDuctCatalogPair.h"
#include "dravik/catalog/qenStraightDuctItems.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <cfloat>
#include <cmath>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbRundrohrDataDict, qenPartsDataDict,
                          qenDuctCatalogFamily::of(L"qenDbRundrohrDataDict").dictDxfName, dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbRundrohrDataDictRecord, qenPartsDataDictRecord,
                          qenDuctCatalogFamily::of(L"qenDbRundrohrDataDict").recordDxfName, dravikAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbRundrohrDataDictRecord;
namespace leaf = qenDuctLeaf;

// Positions in the QEN_FIELD list of recordLayout(); the two must keep the same order.
enum : int {
    kDn, kDurchmesser, kMaterialDicke, kZusatzWert, kSchussLaenge, kWickelfalz, kAnschlussTyp1, kAnschlussTyp2,
    kZusatzText,
};

// The filed type of the integers depends on the version: Int16 in 3, Bool in 2 and 1. Each version
// must keep its own form so that drawings holding it stay readable.
std::vector<qenFieldTable::Item> fields(Filed integers, bool withKinds)
{
    return straightDuctItems(kDurchmesser, integers, withKinds);
}

// A diameter of 0 from the catalogue is the DN.
void diameterFromDn(qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*)
{
    R& r = static_cast<R&>(o);
    // DN 100 with diameter 0 becomes 100, while DN 100 with 102 keeps 102.
    if (r.durchmesser == 0.0)
        r.durchmesser = r.dn;
}

using namespace qenDuctVariant;

}  // namespace

const qenFieldTable::Table& qenDbRundrohrDataDict::fieldTable()
{
    static const qenFieldTable::Table table{{QEN_FIELD(qenDbRundrohrDataDict, rauhigkeit, DBL_MAX)},
                                            {{1, {{0, Filed::Double}}}}};
    return table;
}

const qenDuctRecordLayout& qenDbRundrohrDataDictRecord::recordLayout()
{
    // Leaf columns are read by position. Variants without "V2" have no connection types, and with
    // the other list their zusatzText would land in anschlussTyp1.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, dn, DBL_MAX), QEN_FIELD(R, durchmesser, 0), QEN_FIELD(R, materialDicke, 0),
          QEN_FIELD(R, zusatzWert, 0), QEN_FIELD(R, schussLaenge, 0), QEN_FIELD(R, wickelfalz, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, zusatzText, 0)},
         {{3, fields(Filed::Int16, true)}, {2, fields(Filed::Bool, true)}, {1, fields(Filed::Bool, false)}}},
        1,
        {{1, hasV2,
          {{leaf::kArtNr}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kZusatzWert}, {kSchussLaenge},
           {kWickelfalz}, {kAnschlussTyp1}, {kAnschlussTyp2}, {kZusatzText}},
          diameterFromDn},
         {1, noV2,
          {{leaf::kArtNr}, {kDn}, {kDurchmesser}, {kMaterialDicke}, {leaf::kValue}, {kZusatzWert}, {kSchussLaenge},
           {kWickelfalz}, {kZusatzText}},
          diameterFromDn}},
        {L"%s\n%.0f", {kDurchmesser}, {{L"<d>", kDurchmesser}}},
        kMaterialDicke};
    return layout;
}

qenDbRundrohrDataDict::qenDbRundrohrDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbRundrohrDataDict"))
{
    qenFieldTable::setDefaults(*this, fieldTable());
}

qenDbRundrohrDataDict::~qenDbRundrohrDataDict() = default;

// dn refers to the base's level 1 value, so setting the defaults through it also sets the level.
qenDbRundrohrDataDictRecord::qenDbRundrohrDataDictRecord() : dn(level(1))
{
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

qenDbRundrohrDataDictRecord::~qenDbRundrohrDataDictRecord() = default;

const qenDuctRecordLayout& qenDbRundrohrDataDictRecord::layout() const { return recordLayout(); }

double qenDbRundrohrDataDict::getClosestDN(const double& dn, AcDbObjectId& id) const
{
    double result = dn;
    // With DNs 100, 125 and 160, a request of 130 gives 125.
    nearestRecord<R>(dn, [](const R& r) { return r.dn; }, [&](const AcDbObjectId& recordId, const R& r) {
        result = r.dn;
        id = recordId;
    });
    return result;
}

double qenDbRundrohrDataDict::getDnFromDurchmesser(const double& durchmesser) const
{
    double result = durchmesser;
    visitRecords<R>([&](const AcDbObjectId&, const R& r) {
        // The comparison is exact: 99.9 does not find a record of 100 and comes back as 99.9.
        if (r.durchmesser != durchmesser)
            return false;
        result = r.dn;
        return true;
    });
    return result;
}

double qenDbRundrohrDataDict::getDurchmesserFromDn(const double& dn) const
{
    double result = dn;
    visitRecords<R>([&](const AcDbObjectId&, const R& r) {
        // If several records share a DN, the first in stored order supplies the diameter.
        if (r.dn != dn)
            return false;
        result = r.durchmesser;
        return true;
    });
    return result;
}
