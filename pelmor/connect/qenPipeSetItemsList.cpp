/*
 * Turns the catalogue records of a parts set into a flat, ordered list of items for the chain
 * search, and caches such lists by key. build walks the dictionaries group by group and
 * appendRecord enters a record once or, if its ends differ, also reversed; collectCandidates then
 * picks the items that can follow a given connection. In each list m_items owns the items while
 * m_order holds their sequence, which listIndex has to mirror. The cache registers as a reactor on
 * each database it holds lists for, so that they go when the database does.
 */
#include "pelmor/connect/qenPipeSetItemsList.h"

#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/framework/QenAnschlussBauteilData.h"
#include "corvex/project/qenPartsDataLevelTable.h"
#include "corvex/project/qenPartsSet.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/StringFormat.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEps = 1e-10;

bool within(double v, double lo, double hi) { return v >= lo - kEps && v <= hi + kEps; }

// The lengths a record gives by its role: length along the axis, depths at both ends, offset.
struct RecordRole {
    double length = 0.0, depthA = 0.0, depthB = 0.0, eccentric = 0.0;
    int isPipe = 0;
};

// A record that cannot be opened, or is of none of the three types, gives zeros throughout and
// still becomes an item. A pipe gets the fixed length 10.0 instead of one from its record.
RecordRole roleOf(const AcDbObjectId& recordId)
{
    RecordRole role;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, recordId, AcDb::kForRead) != Acad::eOk || object == nullptr)
        return role;
    if (auto* transition = qenDbUebergangDataDictRecord::cast(object)) {
        role.length = transition->length;
        role.depthA = transition->insertionDepth1;
        role.depthB = transition->insertionDepth2;
        role.eccentric = transition->eccentricity;
    } else if (auto* flange = qenDbFlanschDataDictRecord::cast(object)) {
        role.length = flange->length;
        role.depthB = flange->insertionDepthE;
    } else if (auto* pipe = qenDbRohrDataDictRecord::cast(object)) {
        role.depthA = pipe->insertionDepthA;
        role.depthB = pipe->insertionDepthE;
        role.length = 10.0;
        role.isPipe = 1;
    }
    object->close();
    return role;
}

// An empty subTypes takes every dictionary of the category; otherwise the sub-types are read in
// the order given, which becomes the order of the items.
struct Group {
    const wchar_t* name;
    const wchar_t* item;
    std::vector<const wchar_t*> subTypes;
};

}  // namespace

// Needs a <= b and c <= d. The third test catches the first range lying inside the second: for 6
// to 10 and 1 to 40 neither 1 nor 40 is within 6 to 10, but 6 is within 1 to 40. Touching ranges
// such as 10 to 16 and 16 to 25 overlap.
bool qenPipeRangesOverlap(double a, double b, double c, double d)
{
    return within(c, a, b) || within(d, a, b) || within(a, c, d);
}

// The pressure is compared exactly, and partsSet2 counts although build reads from the first set
// alone, so a different second set gets its own list.
bool qenPipeSetItemsList::Key::operator==(const Key& other) const
{
    return db == other.db && partsSet1 == other.partsSet1 && partsSet2 == other.partsSet2 &&
           systemPressure == other.systemPressure && eccentric == other.eccentric;
}

// m_order keeps raw pointers, which stay valid when m_items grows because the items themselves do
// not move.
qenPipeWegItem* qenPipeSetItemsList::append(std::unique_ptr<qenPipeWegItem> item)
{
    item->listIndex = static_cast<int>(m_order.size());
    m_order.push_back(item.get());
    m_items.push_back(std::move(item));
    return m_order.back();
}

void qenPipeSetItemsList::appendRecord(const AcDbObjectId& recordId, const CString& name, double dnA, double dnB,
                                       eVerbindungsTyp typeA, eVerbindungsTyp typeB, double pressureMin,
                                       double pressureMax, double length, double depthA, double depthB,
                                       double eccentric, int isPipe)
{
    auto forward = std::make_unique<qenPipeWegItem>();
    forward->recordId = recordId;
    forward->dnIn = dnA;
    forward->dnOut = dnB;
    forward->typeIn = typeA;
    forward->typeOut = typeB;
    forward->pressureMin = pressureMin;
    forward->pressureMax = pressureMax;
    forward->length = length;
    forward->depthIn = depthA;
    forward->depthOut = depthB;
    forward->eccentricOffset = eccentric;
    forward->isPipe = isPipe;
    forward->text = sformat(L"%s %.0f-%.0f", static_cast<const wchar_t*>(name), dnA, dnB);
    const bool alike = dnA == dnB && typeA == typeB;
    // The copy has to be made before forward is moved into the list. A reduction 100 to 80 gives
    // "ReduK 100-80" and "R-ReduK 80-100"; a part with equal DN and type at both ends needs no
    // second item.
    auto reversed = alike ? nullptr : std::make_unique<qenPipeWegItem>(*forward);
    append(std::move(forward));
    if (!reversed)
        return;
    reversed->reversed = 1;
    std::swap(reversed->dnIn, reversed->dnOut);
    std::swap(reversed->typeIn, reversed->typeOut);
    std::swap(reversed->depthIn, reversed->depthOut);
    reversed->text = sformat(L"R-%s %.0f-%.0f", static_cast<const wchar_t*>(name), dnB, dnA);
    append(std::move(reversed));
}

void qenPipeSetItemsList::build(qenPartsSet* set)
{
    const double pressure = m_key.systemPressure;
    std::vector<Group> groups = {{L"Rohre", L"Rohr", {}}, {L"Flanschdichtungen", L"Dichtung", {}}, {L"Flansche", L"Flansch", {}}};
    // Both variants list the same three sub-types; eccentric changes the order, and so the
    // preference, but excludes none.
    if (m_key.eccentric)
        groups.push_back({L"Reduzierungen", L"ReduE",
                          {L"ExzReduzierung rawData V1", L"Reduzierung rawData V1", L"Reduzierung rotbody V1"}});
    else
        groups.push_back({L"Reduzierungen", L"ReduK",
                          {L"Reduzierung rawData V1", L"Reduzierung rotbody V1", L"ExzReduzierung rawData V1"}});
    groups.push_back({L"Schraubuebergaenge", L"Übergang", {}});

    std::vector<double> pipeDns;
    for (const Group& group : groups) {
        std::vector<AcDbObjectId> dicts;
        const bool pipes = CString(group.name) == L"Rohre";
        if (pipes) {
            // The last-used pipe dictionary goes first and may turn up again in the list below.
            // Since a DN is taken for pipes just once, it decides the pipe wherever it has the DN,
            // and its second pass adds nothing.
            const AcDbObjectId lru = set->getLruDictFor(group.name);
            if (!lru.isNull())
                dicts.push_back(lru);
        }
        if (group.subTypes.empty()) {
            std::vector<AcDbObjectId> ids;
            set->getDataDicts(group.name, pressure, ids);
            dicts.insert(dicts.end(), ids.begin(), ids.end());
        } else {
            for (const wchar_t* subType : group.subTypes) {
                std::vector<AcDbObjectId> ids;
                set->getDataDicts(group.name, subType, pressure, ids);
                dicts.insert(dicts.end(), ids.begin(), ids.end());
            }
        }
        for (const AcDbObjectId& dictId : dicts) {
            AcDbObjectPointer<qenDbPipeBaseDataDict> dict(dictId, AcDb::kForRead);
            if (dict.openStatus() != Acad::eOk)
                continue;
            const eVerbindungsTyp typeA = dict->getVerbindungstypAt(0);
            const eVerbindungsTyp typeB = dict->getVerbindungstypAt(1);
            const double pMin = dict->minPressure(), pMax = dict->maxPressure();
            // The dictionary's look-ups, from one walk over its records.
            const qenPartsDataLevelTable levels(*dict);
            std::vector<double> dns;
            levels.getL1DataArray(dns);
            if (dict->getLeveldataCount() == 1) {
                for (double dn : dns) {
                    const AcDbObjectId recordId = levels.getAt(dn);
                    const RecordRole role = roleOf(recordId);
                    if (role.isPipe) {
                        if (std::any_of(pipeDns.begin(), pipeDns.end(),
                                        [dn](double taken) { return std::fabs(taken - dn) <= kEps; }))
                            continue;
                        pipeDns.push_back(dn);
                    }
                    appendRecord(recordId, group.item, dn, dn, typeA, typeB, pMin, pMax, role.length, role.depthA,
                                 role.depthB, role.eccentric, role.isPipe);
                }
            } else {
                for (double dn1 : dns) {
                    std::vector<double> dn2s;
                    levels.getL2DataArray(dn1, dn2s);
                    for (double dn2 : dn2s) {
                        const AcDbObjectId recordId = levels.getAt(dn1, dn2);
                        const RecordRole role = roleOf(recordId);
                        appendRecord(recordId, group.item, dn1, dn2, typeA, typeB, pMin, pMax, role.length,
                                     role.depthA, role.depthB, role.eccentric, 0);
                    }
                }
            }
        }
    }
}

// Brings the items of one flange dictionary ahead of everything from the first flange on. Pipes
// and gaskets before it keep their places, and both parts keep their inner order: P, G, F1, F2, R
// with F2 wanted becomes P, G, F2, F1, R. Nothing changes if that dictionary already leads or has
// no items here.
void qenPipeSetItemsList::orderFlangesFirst(const AcDbObjectId& flangeDictId)
{
    if (flangeDictId.isNull())
        return;
    auto isFlange = [](const qenPipeWegItem* item) {
        AcDbObjectPointer<qenDbFlanschDataDict> dict(ownerIdFrom(item->recordId), AcDb::kForRead);
        return dict.openStatus() == Acad::eOk;
    };
    auto first = std::find_if(m_order.begin(), m_order.end(), isFlange);
    if (first == m_order.end() || ownerIdFrom((*first)->recordId) == flangeDictId)
        return;
    std::vector<qenPipeWegItem*> moved, rest;
    for (auto it = first; it != m_order.end(); ++it)
        (ownerIdFrom((*it)->recordId) == flangeDictId ? moved : rest).push_back(*it);
    if (moved.empty())
        return;
    const std::size_t at = static_cast<std::size_t>(first - m_order.begin());
    m_order.resize(at);
    m_order.insert(m_order.end(), moved.begin(), moved.end());
    m_order.insert(m_order.end(), rest.begin(), rest.end());
    renumber();
}

void qenPipeSetItemsList::renumber()
{
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i]->listIndex = static_cast<int>(i);
}

// Items fit when their inlet DN equals dn exactly and their inlet type is a valid partner of type.
// The returned pointers belong to the list and last no longer than it does.
std::vector<const qenPipeWegItem*> qenPipeSetItemsList::collectCandidates(double dn, eVerbindungsTyp type,
                                                                          double pressureMin, double pressureMax,
                                                                          double targetDn) const
{
    std::vector<const qenPipeWegItem*> out;
    VerbindungsTypArray partners;
    QenAnschlussBauteilData::getGueltigeVerbindungenFor(partners, type);
    const bool pnDependent = QenAnschlussBauteilData::istGeometriePnAbhaengig(type);
    for (const qenPipeWegItem* item : m_order) {
        if (item->dnIn != dn)
            continue;
        for (int i = 0; i < partners.length(); ++i) {
            const eVerbindungsTyp t = partners[i];
            if (item->typeIn != t)
                continue;
            // The pressure ranges matter only if the geometry of both types depends on the
            // pressure rating.
            if (pnDependent && QenAnschlussBauteilData::istGeometriePnAbhaengig(t) &&
                !qenPipeRangesOverlap(pressureMin, pressureMax, item->pressureMin, item->pressureMax))
                continue;
            out.push_back(item);
            break;  // once, also where the partner list names a type twice
        }
    }
    // Sorts by distance of the outlet DN from the target: 50, 80, 100 for target 100 becomes 100,
    // 80, 50. The exchange is not stable, as distances 20a, 20b, 0 end as 0, 20b, 20a, so another
    // sort could change which part is tried first.
    for (std::size_t i = 0; i < out.size(); ++i)
        for (std::size_t j = i + 1; j < out.size(); ++j)
            if (std::fabs(out[i]->dnOut - targetDn) > std::fabs(out[j]->dnOut - targetDn))
                std::swap(out[i], out[j]);
    return out;
}

qenPipeSetItemsCache& qenPipeSetItemsCache::instance()
{
    static qenPipeSetItemsCache cache;
    return cache;
}

// goodbye takes a database off m_watched, so those left here are still there to be unregistered
// from.
qenPipeSetItemsCache::~qenPipeSetItemsCache()
{
    for (const AcDbDatabase* db : m_watched)
        const_cast<AcDbDatabase*>(db)->removeReactor(this);
}

qenPipeSetItemsList* qenPipeSetItemsCache::lookup(const qenPipeSetItemsList::Key& key) const
{
    for (const auto& list : m_lists)
        if (list->key() == key)
            return list.get();
    return nullptr;
}

void qenPipeSetItemsCache::watch(const AcDbDatabase* db)
{
    if (db == nullptr || std::find(m_watched.begin(), m_watched.end(), db) != m_watched.end())
        return;
    const_cast<AcDbDatabase*>(db)->addReactor(this);
    m_watched.push_back(db);
}

// Returns a list owned by the cache, valid until reset or the end of its database. If the parts
// set cannot be opened, an already cached list is returned as it stands, or null if there is none.
qenPipeSetItemsList* qenPipeSetItemsCache::find(const qenPipeSetItemsList::Key& key)
{
    qenPipeSetItemsList* cached = lookup(key);
    AcDbObjectPointer<qenPartsSet> set(key.partsSet1, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return cached;
    if (cached == nullptr) {
        auto list = std::make_unique<qenPipeSetItemsList>(key);
        list->build(set.object());
        cached = list.get();
        m_lists.insert(m_lists.begin(), std::move(list));
        watch(key.db);
    }
    // Done on cached lists too, because the last-used flange dictionary may have changed since the
    // previous call.
    cached->orderFlangesFirst(set->getLruDictFor(L"Flansche"));
    return cached;
}

// The list must not be null. It goes to the front, so lookup finds it before an older list with
// the same key.
qenPipeSetItemsList* qenPipeSetItemsCache::adopt(std::unique_ptr<qenPipeSetItemsList> list)
{
    qenPipeSetItemsList* raw = list.get();
    m_lists.insert(m_lists.begin(), std::move(list));
    watch(raw->key().db);
    return raw;
}

// Pointers handed out earlier become invalid; the reactors stay registered, and m_watched keeps
// watch from adding them twice.
void qenPipeSetItemsCache::reset() { m_lists.clear(); }

// Once the database is going away, its lists must not be found again, and the destructor must not
// reach for it through m_watched.
void qenPipeSetItemsCache::goodbye(const AcDbDatabase* db)
{
    m_lists.erase(std::remove_if(m_lists.begin(), m_lists.end(), [db](const auto& list) { return list->key().db == db; }),
                  m_lists.end());
    const_cast<AcDbDatabase*>(db)->removeReactor(this);
    m_watched.erase(std::remove(m_watched.begin(), m_watched.end(), db), m_watched.end());
}
