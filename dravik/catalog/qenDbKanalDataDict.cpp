/*
 * Stores the rectangular duct catalogue and answers size lookups for its two kinds. Loading picks
 * the columns by the type text and marks each record it fills as article or variable; filing picks
 * the item list by version and, for versions 1 to 3, adjusts typ afterwards. The lookups branch on
 * isArticleCatalog(): the article kind compares the stored sizes a and b, the variable kind the
 * limits and steps. Both getClosest methods, and getAt() for the variable kind, end in closest().
 */
#include "dravik/catalog/qenDbKanalDataDict.h"

#include "dravik/catalog/qenDuctGrid.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/QenRxClassDecorator.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The DXF names of dictionary and record come from one family entry, found by the dictionary's
// class name. The runtime parents named here are the qenPartsDataDict classes, not the
// qenDuctDataDict classes that are the C++ bases.
QEN_RX_DXF_DEFINE_MEMBERS(qenDbKanalDataDict, qenPartsDataDict,
                          qenDuctCatalogFamily::of(L"qenDbKanalDataDict").dictDxfName, dravikAppDescription())
QEN_RX_DXF_DEFINE_MEMBERS(qenDbKanalDataDictRecord, qenPartsDataDictRecord,
                          qenDuctCatalogFamily::of(L"qenDbKanalDataDict").recordDxfName, dravikAppDescription())

namespace {

using qenFieldTable::Filed;
using R = qenDbKanalDataDictRecord;
namespace leaf = qenDuctLeaf;

// Positions in the QEN_FIELD list of recordLayout(), so both must keep the same order.
// kMaterialDicke to kHoeheSchritt must also stay an unbroken run of doubles, because head() walks
// it by number.
enum : int {
    kA, kB, kArtikel, kMaterialDicke, kSchussLaenge, kBreiteMin, kHoeheMin, kBreiteMax, kHoeheMax,
    kBreiteSchritt, kHoeheSchritt, kTyp, kAnschlussTyp1, kAnschlussTyp2, kZusatzText,
};

// Records of the older versions that are no articles are variable records.
void variableTyp(AcDbObject& o)
{
    // Version 1 files no typ, and versions 2 and 3 file it as a Bool, which cannot hold 4; the
    // value is therefore derived from artikel, which has to be read first. Version 4 files typ as
    // Int16 and needs no such step.
    R& r = static_cast<R&>(o);
    if (!r.artikel)
        r.typ = 4;
}

std::vector<qenFieldTable::Item> head()
{
    std::vector<qenFieldTable::Item> items{{kArtikel, Filed::Bool}};
    // Covers positions 3 to 10, eight doubles, which makes nine items with artikel in front.
    for (int f = kMaterialDicke; f <= kHoeheSchritt; ++f)
        items.push_back({f, Filed::Double});
    return items;
}

std::vector<qenFieldTable::Item> with(std::vector<qenFieldTable::Item> items, std::initializer_list<qenFieldTable::Item> more)
{
    // The list is taken by value, so each version extends its own copy. The text goes last in each
    // of them: version 4 has 9 + 3 + 1 = 13 items, version 1 has 9 + 1 = 10.
    items.insert(items.end(), more);
    items.push_back({kZusatzText, Filed::Text});
    return items;
}

bool isVariabel(const CString& type) { return type == L"RechteckKanalVariabel"; }
bool isFix(const CString& type) { return type == L"RechteckKanalFix"; }
bool isOther(const CString&) { return true; }

}  // namespace

const qenFieldTable::Table& qenDbKanalDataDict::fieldTable()
{
    static const qenFieldTable::Table table{
        {QEN_FIELD(qenDbKanalDataDict, rauhigkeit, DBL_MAX), QEN_FIELD(qenDbKanalDataDict, gewicht, DBL_MAX)},
        {{1, {{0, Filed::Double}, {1, Filed::Double}}}}};
    return table;
}

const qenDuctRecordLayout& qenDbKanalDataDictRecord::recordLayout()
{
    // The versions differ only in how typ and the connection types are filed, between the common
    // head and the closing text. isOther accepts any type text and reads no columns, so it must
    // stay behind the two specific tests.
    static const qenDuctRecordLayout layout{
        {{QEN_FIELD(R, a, DBL_MAX), QEN_FIELD(R, b, DBL_MAX), QEN_FIELD(R, artikel, 0),
          QEN_FIELD(R, materialDicke, DBL_MAX), QEN_FIELD(R, schussLaenge, DBL_MAX), QEN_FIELD(R, breiteMin, DBL_MAX),
          QEN_FIELD(R, hoeheMin, DBL_MAX), QEN_FIELD(R, breiteMax, DBL_MAX), QEN_FIELD(R, hoeheMax, DBL_MAX),
          QEN_FIELD(R, breiteSchritt, DBL_MAX), QEN_FIELD(R, hoeheSchritt, DBL_MAX), QEN_FIELD(R, typ, 0),
          QEN_FIELD(R, anschlussTyp1, 0), QEN_FIELD(R, anschlussTyp2, 0), QEN_FIELD(R, zusatzText, 0)},
         {{4, with(head(), {{kTyp, Filed::Int16}, {kAnschlussTyp1, Filed::Int16}, {kAnschlussTyp2, Filed::Int16}})},
          {3, with(head(), {{kTyp, Filed::Bool}, {kAnschlussTyp1, Filed::Bool}, {kAnschlussTyp2, Filed::Bool}}),
           variableTyp},
          {2, with(head(), {{kTyp, Filed::Bool}}), variableTyp},
          {1, with(head(), {}), variableTyp}}},
        1,
        {{1, isVariabel,
          {{leaf::kSkip}, {kMaterialDicke}, {kSchussLaenge}, {kBreiteMin}, {kHoeheMin}, {kBreiteMax}, {kHoeheMax},
           {kBreiteSchritt}, {kHoeheSchritt}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) {
              // A variable row has no article and no a or b column. Its text is cleared and typ
              // set to 4, the same value variableTyp() gives such records from older drawings.
              R& r = static_cast<R&>(o);
              r.artikel = false;
              r.setRecordText(CString());
              r.typ = 4;
          }},
         {1, isFix,
          {{leaf::kArtNr}, {leaf::kBlock}, {kA}, {kB}, {kMaterialDicke}, {leaf::kValue}, {kAnschlussTyp1},
           {kAnschlussTyp2}, {kSchussLaenge}, {kTyp}, {kZusatzText}},
          [](qenDuctDataDictRecord& o, qenPartsDataDict*, CLeaf*) { static_cast<R&>(o).artikel = true; }},
         {1, isOther, {}}},
        {L"%s", {}, {}},
        kMaterialDicke};
    return layout;
}

qenDbKanalDataDict::qenDbKanalDataDict() : qenDuctDataDict(qenDuctCatalogFamily::of(L"qenDbKanalDataDict"))
{
    qenFieldTable::setDefaults(*this, fieldTable());
}

qenDbKanalDataDict::~qenDbKanalDataDict() = default;

qenDbKanalDataDictRecord::qenDbKanalDataDictRecord() : a(level(1)), b(level(2))
{
    // Fields 0 and 1 are a and b, so the defaults are written through the references and these
    // must be bound first.
    qenFieldTable::setDefaults(*this, recordLayout().table);
}

qenDbKanalDataDictRecord::~qenDbKanalDataDictRecord() = default;

const qenDuctRecordLayout& qenDbKanalDataDictRecord::layout() const { return recordLayout(); }

bool qenDbKanalDataDict::isArticleCatalog() const { return subTypeString().CompareNoCase(L"RechteckKanalFix") == 0; }

AcDbObjectId qenDbKanalDataDict::find(const double& hoehe, const double& breite) const
{
    using R = qenDbKanalDataDictRecord;
    if (isArticleCatalog()) {
        // The height only narrows the candidates; the width is then compared exactly, so 500 does
        // not match 500.0001.
        std::vector<AcDbObjectId> ids;
        getL2RecordIds(hoehe, ids);
        return visitRecords<R>(ids, [&](const AcDbObjectId&, const R& r) { return r.b == breite; });
    }
    // Both limits are held against the larger side: for height 300 and width 800, a record with
    // limits 1000 wide and 600 high is passed over, because 600 is below 800. Minimums and steps
    // play no part.
    const double size = std::max(hoehe, breite);
    return visitRecords<R>(
        [&](const AcDbObjectId&, const R& r) { return r.breiteMax >= size && r.hoeheMax >= size; });
}

AcDbObjectId qenDbKanalDataDict::getAt(const double& hoehe, const double& breite) const
{
    // The base class has to be named, as a plain getAt() would call this method again without end.
    if (isArticleCatalog())
        return qenPartsDataDict::getAt(hoehe, breite);
    AcDbObjectId id;
    // A square request goes by height. The rounded size is dropped, and id stays null when
    // closest() finds no record.
    if (breite > hoehe)
        getClosestBreite(breite, id);
    else
        getClosestHoehe(hoehe, id);
    return id;
}

double qenDbKanalDataDict::getClosestBreite(const double& breite, AcDbObjectId& id) const
{
    return closest(true, breite, id);
}

double qenDbKanalDataDict::getClosestHoehe(const double& hoehe, AcDbObjectId& id) const { return closest(false, hoehe, id); }

double qenDbKanalDataDict::closest(bool breite, double request, AcDbObjectId& id) const
{
    if (isArticleCatalog()) {
        // Returned unchanged, with id untouched, if there is no record to take a size from.
        double result = request;
        nearestRecord<qenDbKanalDataDictRecord>(
            request, [&](const qenDbKanalDataDictRecord& r) { return breite ? r.b : r.a; },
            [&](const AcDbObjectId& recordId, const qenDbKanalDataDictRecord& r) {
                result = breite ? r.b : r.a;
                id = recordId;
            });
        return result;
    }
    // Unlike the article branch, this one gathers the ranges of the whole catalogue before it
    // decides. With one record from 200 to 1000 in steps of 50, a request of 430 becomes 450.
    qenDuctGrid grid;
    AcDbObjectId candidate;
    visitRecords<qenDbKanalDataDictRecord>([&](const AcDbObjectId& recordId, const qenDbKanalDataDictRecord& r) {
        const double min = breite ? r.breiteMin : r.hoeheMin;
        const double max = breite ? r.breiteMax : r.hoeheMax;
        const double step = breite ? r.breiteSchritt : r.hoeheSchritt;
        if (grid.add(min, max, step, request))
            candidate = recordId;
        // Returning true would end the walk, and later records would be missing from the grid. For
        // the same reason the last record that add() accepts becomes the candidate.
        return false;
    });
    double result = request;
    // id is written only when there is a candidate and the snap succeeds, so a caller's earlier id
    // survives a miss.
    if (!candidate.isNull() && grid.snap(request, result))
        id = candidate;
    return result;
}
