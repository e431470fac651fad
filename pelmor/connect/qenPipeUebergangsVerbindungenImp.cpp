/*
 * Finds the chain of parts that joins two connections and creates those parts. find settles parts
 * sets, required length and system pressure, then findVerbindungsWege fetches the item list and
 * searchWays grows ways depth first through the mutual recursion of expandWeg and acceptItem, with
 * checkItem cutting hopeless branches. The way with the fewest items ends up at the front of
 * m_ways, and placeTrack turns it into parts, in exact mode from both ends towards the first pipe.
 * Ways point into the cached item list, so that list has to stay alive until placing is done.
 */
#include "pelmor/connect/qenPipeUebergangsVerbindungenImp.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/IsoData.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/base/qenDbPipeBaseObjectFactory.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <win/UiService.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <string>

// Drawing units per record unit: distances are divided by it and pipe lengths multiplied by it,
// and it also serves as the length tolerance. It is shared by all instances, and each find and
// searchWays overwrites it.
double qenPipeUebergangsVerbindungenImp::s_unit = 1.0;
// Chooses how checkItem learns that an item was reached earlier: on, from the m_firstAt table;
// off, by scanning all ways.
bool qenPipeUebergangsVerbindungenImp::s_firstPositionIndex = true;

namespace {

constexpr double kEps = 1e-10;

CString generalError() { return pelmorTranslate(L"Allgemeiner interner Fehler") + L"\n\n\n\n"; }

bool isUnit(const AcGeVector3d& v) { return v.isUnitLength(); }

// The start direction from a towards b: with equal DN in exact mode the unit vector a to b when
// it is of unit length, else a's normal.
AcGeVector3d startDirection(const QenAnschluss& a, const QenAnschluss& b, enTLFitMode mode)
{
    if (mode == eTLFitExact && a.getDn() == b.getDn()) {
        AcGeVector3d v = b.getPosition() - a.getPosition();
        // Coincident connections leave v at zero length, so the unit test below fails and the
        // normal is returned.
        if (!v.isZeroLength())
            v.normalize();
        if (v.isUnitLength())
            return v;
    }
    return a.getNormal();
}

}  // namespace

// Running state of placing from one side. isoThis is the insulation thickness at the side where
// placing began, isoOther the one at the opposite side. pipeLengths is borrowed from the way and
// must outlive the state; parts are owned, so an early return destroys whatever has not been moved
// out.
struct qenPipeUebergangsVerbindungenImp::PlaceState {
    bool pipePlaced = false;
    bool reducerPassed = false;
    double isoThis = 0.0, isoOther = 0.0;
    const qenDbConnectedObject* reference = nullptr;
    int referenceIndex = 0;
    const std::vector<double>* pipeLengths = nullptr;
    int cursor = -1;  // forwards: next is cursor + 1; backwards: next is cursor - 1
    AcGePoint3d point;
    AcGeVector3d direction, side;
    AcDbObjectId layerId;
    AcDbObjectId isoRecordThis, isoRecordOther;
    CString isoName;
    std::vector<std::unique_ptr<qenDbPipeBaseObject>> parts;
};

qenPipeUebergangsVerbindungenImp::qenPipeUebergangsVerbindungenImp() = default;

qenPipeUebergangsVerbindungenImp::~qenPipeUebergangsVerbindungenImp() { freeWays(); }

// Ways and table go together, since counts left behind would refer to ways that no longer exist.
// With the table empty, indexWay does nothing until searchWays sizes it again.
void qenPipeUebergangsVerbindungenImp::freeWays()
{
    m_ways.clear();
    m_firstAt.clear();
}

// Adds delta to m_firstAt[list index][position] for each item at its first occurrence in the way,
// so a cell counts the ways that first use the item at that position. For a way with items A, B, A
// only A at 0 and B at 1 are counted. Positions beyond the row width are left out.
void qenPipeUebergangsVerbindungenImp::indexWay(const qenPipeWeg* way, int delta)
{
    if (!s_firstPositionIndex || m_firstAt.empty())
        return;
    for (std::size_t i = 0; i < way->items.size(); ++i) {
        const qenPipeWegItem* item = way->items[i];
        if (way->firstPositionOf(item) == static_cast<int>(i) && i < m_firstAt[0].size())
            m_firstAt[static_cast<std::size_t>(item->listIndex)][i] += delta;
    }
}

// The way is indexed with the items it has now; items added later must be counted by whoever adds
// them, as expandWeg does. The returned pointer stays valid while m_ways grows, because the vector
// holds owners and not the ways themselves.
qenPipeWeg* qenPipeUebergangsVerbindungenImp::appendWay(std::unique_ptr<qenPipeWeg> way)
{
    indexWay(way.get(), +1);
    m_ways.push_back(std::move(way));
    return m_ways.back().get();
}

// Destroys the way, so the caller's pointer is dead afterwards. The scan runs from the back
// because the way to drop is often among the latest, and the counts are taken back before the
// erase, while the items can still be read.
void qenPipeUebergangsVerbindungenImp::freeWay(qenPipeWeg* way)
{
    for (auto it = m_ways.rbegin(); it != m_ways.rend(); ++it)
        if (it->get() == way) {
            indexWay(way, -1);
            // The base of a reverse iterator lies one element further on, so it is advanced once
            // to name the way just found.
            m_ways.erase(std::next(it).base());
            return;
        }
}

// Tells whether the two connections join without any part between them. Without a length demand
// the distance does not matter: unaligned modes accept at once, aligned ones only ask that b lies
// on the line of a's normal.
int qenPipeUebergangsVerbindungenImp::fit(const QenAnschluss* a, const QenAnschluss* b) const
{
    if (a == nullptr || b == nullptr || !a->fitsLogicalWith(*b, false))
        return 0;
    const bool aligned = m_target.endFit == eTeFit2 || m_target.endFit == eTeFit3;
    if (m_target.lengthFit != eTLFitNone)
        return aligned ? a->fitsConnectionLineDistance(b) : a->fitsConnectionDistance(b);
    if (aligned) {
        const AcGeVector3d n = a->getNormal();
        const AcGeVector3d v = b->getPosition() - a->getPosition();
        const double along = v.dotProduct(n);
        // Removing the share along the normal leaves the sideways offset: n = (1, 0, 0) and v =
        // (500, 0.5, 0) give along 500 and off 0.5, which fits at a unit of 1.
        const double off = (v - along * n).length();
        return off <= s_unit ? 1 : 0;
    }
    return 1;
}

// Pressure counts only where both the item's out end and the target depend on PN; otherwise DN and
// a matching connection type are enough.
bool qenPipeUebergangsVerbindungenImp::reachesTarget(const qenPipeWegItem* item) const
{
    if (std::fabs(item->dnOut - m_target.dn) > kEps)
        return false;
    if (!QenAnschlussBauteilData::fitsVerbindungstyp(item->typeOut, m_target.type))
        return false;
    return !m_target.pnDependent || !QenAnschlussBauteilData::istGeometriePnAbhaengig(item->typeOut) ||
           qenPipeRangesOverlap(item->pressureMin, item->pressureMax, m_target.minPn, m_target.pn);
}

// Decides whether a way that is not complete may grow past its last item. On 0 the way is either
// freed or kept with valid = 0, so the caller must not touch it again.
int qenPipeUebergangsVerbindungenImp::checkItem(qenPipeWeg* way, const qenPipeWegItem* item)
{
    const int count = way->itemCount();
    const int position = count - 1;
    bool prune = false;
    if (count >= 2 && way->items[static_cast<std::size_t>(count - 2)] == item)
        prune = true;
    else if (m_target.lengthFit == eTLFitExact && way->length - m_target.requiredLength > s_unit)
        prune = true;
    else if (count > kMaxItems)
        prune = true;
    else if (count >= 3 && ((item->dnIn > item->dnOut && m_target.dn > item->dnIn) ||
                            (item->dnOut > item->dnIn && item->dnIn > m_target.dn)))
        prune = true;
    else if (m_target.lengthFit != eTLFitNone && !item->isPipe && way->firstPositionOf(item) < position)
        prune = true;
    if (prune) {
        freeWay(way);
        return 0;
    }
    // The comparison across ways below holds only without a length demand. With one, two ways
    // reaching the same item can differ in length, so neither replaces the other.
    if (m_target.lengthFit != eTLFitNone)
        return 1;
    // If another way already has this item at an earlier position, that way can go on from it with
    // fewer items, so this one is dropped. Ways marked invalid still count here, as they stay in
    // m_ways until the search ends; removing them sooner would let the same dead ends be explored
    // again.
    if (s_firstPositionIndex && !m_firstAt.empty()) {
        if (way->firstPositionOf(item) < position) {
            way->valid = 0;
            return 0;
        }
        const auto& at = m_firstAt[static_cast<std::size_t>(item->listIndex)];
        for (int p = 0; p < position; ++p)
            if (at[static_cast<std::size_t>(p)] > 0) {
                freeWay(way);
                return 0;
            }
        return 1;
    }
    for (const auto& other : m_ways) {
        const int first = other->firstPositionOf(item);
        if (first >= 0 && first < position) {
            if (other.get() == way)
                way->valid = 0;
            else
                freeWay(way);
            return 0;
        }
    }
    return 1;
}

// Judges the way after item was added. 0 means complete, 1 that something was found further on, 2
// that nothing came of it, and 3 that the way hit the length bound or item limit and was freed.
// After 2 the way may be freed as well.
int qenPipeUebergangsVerbindungenImp::acceptItem(qenPipeWeg* way, const qenPipeWegItem* item)
{
    ++m_stepCount;
    // A way at the bound, or past the item limit even where this item would complete it.
    if (way->itemCount() >= m_bound || way->itemCount() > kMaxItems) {
        freeWay(way);
        return 3;
    }
    if (reachesTarget(item)) {
        way->finishAtEnd(m_target.endDepth);
        bool complete = false;
        bool next = false;
        switch (m_target.lengthFit) {
        case eTLFitNone:
            complete = true;
            break;
        case eTLFitAtLeast:
            // A way with a pipe is accepted even when too short, because placeTrack lengthens the
            // pipe later. Without one the parts alone must reach the required length, within
            // s_unit.
            complete = way->hasPipe || way->length > m_target.requiredLength ||
                       std::fabs(way->length - m_target.requiredLength) <= s_unit;
            next = !complete;
            break;
        case eTLFitExact:
            // A failed adjustment without a pipe lets the way go on, as a later item may bring
            // one. With a pipe already in the way the branch ends here.
            if (way->adjustToLength(m_target.requiredLength, s_unit))
                complete = true;
            else if (!way->hasPipe)
                next = true;
            else {
                way->valid = 0;
                return 2;
            }
            break;
        default:
            next = true;
            break;
        }
        if (complete) {
            m_bound = std::min(m_bound, way->itemCount());
            way->complete = 1;
            return 0;
        }
        (void)next;
    }
    // The order matters: checkItem may have freed the way, and the short circuit then keeps
    // expandWeg away from it. The search goes on from the item's out end with the item's own
    // pressure range.
    if (checkItem(way, item) && expandWeg(way, item->pressureMin, item->pressureMax, item->dnOut, item->typeOut))
        return 1;
    return 2;
}

// Tries each item that can follow the given end. The first candidate extends the way itself, the
// others start from copies; the answer is 1 when at least one of them led to a complete way.
int qenPipeUebergangsVerbindungenImp::expandWeg(qenPipeWeg* way, double pressureMin, double pressureMax, double dn,
                                                eVerbindungsTyp type)
{
    // Stops runaway searches: past the step limit each open way is marked invalid, while complete
    // ways already found remain usable.
    if (m_stepCount > kMaxSteps) {
        way->valid = 0;
        return 0;
    }
    const std::vector<const qenPipeWegItem*> candidates =
        m_itemList->collectCandidates(dn, type, pressureMin, pressureMax, m_target.dn);
    if (candidates.empty()) {
        way->valid = 0;
        return 0;
    }
    // Copied before the way changes, because acceptItem may lengthen or free it and the siblings
    // need the untouched prefix.
    const qenPipeWeg base(*way);
    bool any = false;
    const int first = way->itemCount();
    way->addItem(candidates.front(), m_target.startDepth);
    // The way was indexed before this item joined it, so its first occurrence is counted here by
    // hand. The copies below need no such step, as appendWay indexes them with the item already in
    // place.
    if (s_firstPositionIndex && !m_firstAt.empty() && way->firstPositionOf(candidates.front()) == first &&
        first < static_cast<int>(m_firstAt[0].size()))
        ++m_firstAt[static_cast<std::size_t>(candidates.front()->listIndex)][static_cast<std::size_t>(first)];
    const int result = acceptItem(way, candidates.front());
    // Siblings would have as many items as this complete way and could not beat the bound, so the
    // level ends.
    if (result == 0)
        return 1;
    // The siblings would have the same item count and meet the same limit.
    if (result == 3)
        return 0;
    any = result == 1;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        auto copy = std::make_unique<qenPipeWeg>(base);
        copy->addItem(candidates[i], m_target.startDepth);
        qenPipeWeg* next = appendWay(std::move(copy));
        const int r = acceptItem(next, candidates[i]);
        if (r == 0)
            return 1;
        if (r == 1)
            any = true;
    }
    return any ? 1 : 0;
}

// Runs one search over the list and leaves the valid ways in m_ways, fewest items first. The list
// is kept by pointer, as are its items in the ways, so it must outlive both. Answers 0 when
// nothing was found.
int qenPipeUebergangsVerbindungenImp::searchWays(const qenPipeSetItemsList& list, const Target& target, double minPn,
                                                 double pn, double dn, eVerbindungsTyp type)
{
    freeWays();
    m_target = target;
    s_unit = target.unit;
    m_bound = 99999;
    m_stepCount = 0;
    m_itemList = &list;
    if (s_firstPositionIndex)
        m_firstAt.assign(static_cast<std::size_t>(list.count()), {});
    // An empty way is the root; its first item is a candidate that fits the start connection.
    qenPipeWeg* root = appendWay(std::make_unique<qenPipeWeg>());
    if (!expandWeg(root, minPn, pn, dn, type))
        return 0;
    // Going from the back keeps the lower indices right while entries are erased.
    for (std::size_t i = m_ways.size(); i-- > 0;)
        if (!m_ways[i]->valid)
            freeWay(m_ways[i].get());
    for (std::size_t i = 0; i < m_ways.size(); ++i)
        for (std::size_t j = i + 1; j < m_ways.size(); ++j)
            if (m_ways[j]->itemCount() < m_ways[i]->itemCount())
                std::swap(m_ways[i], m_ways[j]);
    return m_ways.empty() ? 0 : 1;
}

// Fetches the item list for the two parts sets, system pressure and eccentric flag, then searches
// it. Answers 0 when a parts set is missing or no list can be had.
int qenPipeUebergangsVerbindungenImp::findVerbindungsWege(const double& minPn, const double& pn, const double& dn,
                                                          eVerbindungsTyp type)
{
    if (m_partsSet1.isNull() || m_partsSet2.isNull())
        return 0;
    qenPipeSetItemsList::Key key;
    key.db = m_partsSet1.database();
    key.partsSet1 = m_partsSet1;
    key.partsSet2 = m_partsSet2;
    key.systemPressure = m_systemPressure;
    key.eccentric = m_target.endFit == eTeFit1 || m_target.endFit == eTeFit3;
    const qenPipeSetItemsList* list = qenPipeSetItemsCache::instance().find(key);
    if (list == nullptr)
        return 0;
    return searchWays(*list, m_target, minPn, pn, dn, type);
}

// Runs the whole search and hands the parts over. A parts set id taken from an object is written
// back to the caller; the fallback to the current set, or to set 1 for set 2, is not. result is
// touched only once every check has passed.
int qenPipeUebergangsVerbindungenImp::find(AcArray<qenDbPipeBaseObject*>& result, QenAnschluss* resultConnection,
                                           int& resultIndex, CString& message, const double& unit,
                                           const qenDbConnectedObject* object1, int index1,
                                           const QenAnschluss* connection1, const qenDbConnectedObject* object2,
                                           int index2, const QenAnschluss* connection2, AcDbObjectId& partsSet1,
                                           AcDbObjectId& partsSet2, enTLFitMode lengthFit, enTeFitMode endFit,
                                           int force)
{
    s_unit = unit;
    m_target.unit = unit;
    AcDbObjectId layerId, isoRecord1, isoRecord2;
    double isoThickness1 = 0.0, isoThickness2 = 0.0;
    CString isoName;
    m_target.startDepth = m_target.endDepth = 0.0;

    const QenAnschluss* c1 = connection1;
    const QenAnschluss* c2 = connection2;
    const qenDbConnectedObject* objects[2] = {object1, object2};
    const int indices[2] = {index1, index2};
    for (int side = 0; side < 2; ++side) {
        const qenDbConnectedObject* object = objects[side];
        if (object == nullptr)
            continue;
        // The object's own connection replaces any that was passed for this side.
        const QenAnschluss* c = object->getAnschluss(indices[side]);
        (side == 0 ? c1 : c2) = c;
        const auto* pipePart = qenDbPipeBaseObject::cast(object);
        if (pipePart != nullptr)
            (side == 0 ? m_target.startDepth : m_target.endDepth) = pipePart->getRecordLengthAt(indices[side]);
        // Side 2 runs last, so its layer wins when both objects are given; isoName goes the same
        // way.
        layerId = object->layerId();
        AcDbObjectId iso;
        double thickness = 0.0;
        CString name;
        if (IsoData::getIsoData(iso, thickness, name, pipePart, indices[side])) {
            (side == 0 ? isoRecord1 : isoRecord2) = iso;
            (side == 0 ? isoThickness1 : isoThickness2) = thickness;
            isoName = name;
        }
    }

    // Preset so that each later return 0 without a text of its own still gives a reason. It is not
    // cleared on success, so message has meaning only when the answer is 0.
    message = generalError();
    if (c1 == nullptr || c2 == nullptr)
        return 0;
    m_target.lengthFit = lengthFit;
    m_target.endFit = endFit;
    m_target.requiredLength = DBL_MAX;

    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (partsSet1.isNull()) {
        if (object1 != nullptr && !object1->getPartsSetId().isNull())
            partsSet1 = object1->getPartsSetId();
        else if (object2 != nullptr && !object2->getPartsSetId().isNull())
            partsSet1 = object2->getPartsSetId();
    }
    m_partsSet1 = partsSet1;
    if (m_partsSet1.isNull()) {
        CString current;
        QENTARVARS* vars = GetQeNtarVarsPtr();
        if (vars != nullptr && vars->get(L"3DP_CURRENT_PARTS_SET", current, eVarSaveDwgOrCfg, AcDbObjectId::kNull) &&
            !current.IsEmpty())
            m_partsSet1 = qenPartsSetsManager::findPartsSet(current, working);
    }
    if (m_partsSet1.isNull()) {
        message = pelmorTranslate(L"Kein Material angegeben.");
        return 0;
    }
    if (partsSet2.isNull() && object2 != nullptr && !object2->getPartsSetId().isNull())
        partsSet2 = object2->getPartsSetId();
    m_partsSet2 = partsSet2.isNull() ? m_partsSet1 : partsSet2;

    // Makes the part dictionary of a connected pipe the last-used one for pipes in its set, before
    // any items are fetched. A set that does not open is skipped without failing the search.
    for (const qenDbConnectedObject* object : objects) {
        const auto* pipe = object != nullptr ? qenDbRohr::cast(object) : nullptr;
        if (pipe == nullptr || pipe->getPartsSetId().isNull())
            continue;
        AcDbObjectPointer<qenPartsSet> set(pipe->getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() == Acad::eOk)
            set->setLruDictFor(L"Rohre", pipe->getPartDictId());
    }

    if (!force && fit(c1, c2)) {
        if (resultConnection != nullptr)
            *resultConnection = *c1;
        resultIndex = index1;
        return 1;
    }

    const AcGeTol& tol = QenAnschluss::getTol();
    const AcGeVector3d between = c2->getPosition() - c1->getPosition();
    if (lengthFit == eTLFitExact) {
        // Coincident connections have no direction between them, so the test that they face each
        // other is left out.
        const bool same = c1->getPosition().isEqualTo(c2->getPosition(), tol);
        if (!same && !c1->getNormal().isCodirectionalTo(between, tol)) {
            message = pelmorTranslate(L"Anschlüsse liegen nicht gegenüber.");
            return 0;
        }
        // Drawing distance to record length: 3.5 at a unit of 0.001 gives 3500.
        m_target.requiredLength = between.length() / unit;
    } else if (lengthFit == eTLFitAtLeast) {
        // If connection 2 lies behind connection 1, no minimum remains and the length is 0.
        m_target.requiredLength = between.dotProduct(c1->getNormal()) < 0.0 ? 0.0 : between.length() / unit;
    }

    freeWays();
    m_bound = 99999;
    m_target.dn = c2->getDn();
    m_target.type = c2->getVerbindungsTyp();
    // The higher system pressure counts. If neither side has one, the lower minimum PN stands in,
    // and if that is not positive either, the higher: minimum PNs of 0 and 10 give 10.
    m_systemPressure = std::max(c1->getSystemDruck(), c2->getSystemDruck());
    if (m_systemPressure <= 0.0)
        m_systemPressure = std::min(c1->getMinPn(), c2->getMinPn());
    if (m_systemPressure <= 0.0)
        m_systemPressure = std::max(c1->getMinPn(), c2->getMinPn());
    m_target.minPn = c2->getMinPn();
    m_target.pn = c2->getPn();
    m_target.pnDependent = c2->istGeometriePnAbhaengig() ? 1 : 0;
    // Only ends whose geometry depends on PN can be overloaded here; the others are not compared.
    if ((m_target.pnDependent && m_systemPressure > c2->getPn()) ||
        (c1->istGeometriePnAbhaengig() && m_systemPressure > c1->getPn())) {
        message = pelmorTranslate(L"Der Systemdruck ist für die zu verbindenden Bauteile zu hoch.");
        return 0;
    }

    m_stepCount = 0;
    if (!findVerbindungsWege(c1->getMinPn(), c1->getPn(), c1->getDn(), c1->getVerbindungsTyp())) {
        message = pelmorTranslate(L"Keine passenden Übergangsbauteile gefunden.");
        return 0;
    }

    // The track points at locals of this call and must not outlive it, while it owns the created
    // parts.
    TrackData track;
    track.tol = tol;
    track.index1 = index1;
    track.index2 = index2;
    track.isoThickness1 = isoThickness1;
    track.isoThickness2 = isoThickness2;
    track.connection1 = c1;
    track.connection2 = c2;
    track.object1 = object1;
    track.object2 = object2;
    track.layerId = &layerId;
    track.isoRecordId1 = &isoRecord1;
    track.isoRecordId2 = &isoRecord2;
    track.isoName = &isoName;
    if (!processConnectionTrack(track))
        return 0;  // the created parts go with the track

    if (!track.created.empty()) {
        const qenDbPipeBaseObject* last = track.created.back().get();
        const QenAnschluss* e0 = last->getAnschluss(0);
        const QenAnschluss* e1 = last->getAnschluss(1);
        if (e0 == nullptr || e1 == nullptr)
            return 0;
        const double d0 = e0->getPosition().distanceTo(c1->getPosition());
        const double d1 = e1->getPosition().distanceTo(c1->getPosition());
        // The open end is the one farther from connection 1: distances of 120 at index 0 and 200
        // at index 1 give 1. A tie gives 1 too.
        const int open = d0 > d1 ? 0 : 1;
        const QenAnschluss* openEnd = open == 0 ? e0 : e1;
        // In the aligned modes connection 2 must lie straight ahead of the open end along
        // connection 1's normal. When the two points coincide there is no direction to test, hence
        // the position check first.
        if (lengthFit != eTLFitExact && (endFit == eTeFit2 || endFit == eTeFit3) &&
            !openEnd->getPosition().isEqualTo(c2->getPosition(), tol)) {
            AcGeVector3d towards = c2->getPosition() - openEnd->getPosition();
            towards.normalize();
            if (!towards.isCodirectionalTo(c1->getNormal(), tol))
                return 0;
        }
        resultIndex = open;
        if (resultConnection != nullptr)
            *resultConnection = *openEnd;
    } else {
        resultIndex = index1;
        if (resultConnection != nullptr)
            *resultConnection = *c1;
    }
    // Ownership passes to the caller only here, after the last check that can fail.
    for (auto& part : track.created)
        result.append(part.release());
    return 1;
}

// Creates one part at state.point, gives it pressure, insulation and reference, and moves the
// point to its far end for the next part. On false the new part is destroyed and the caller gives
// up the whole chain.
bool qenPipeUebergangsVerbindungenImp::placeItem(PlaceState& state, const qenPipeWegItem& item, bool forwards)
{
    std::unique_ptr<qenDbPipeBaseObject> part = qenDbPipeBaseObjectFactory::createObjectFromRecId(
        item.recordId, s_unit, item.reversed, state.point, state.direction, state.side);
    if (!part)
        return false;
    part->setLayer(state.layerId, true, false);
    if (part->getAnschlussCount(false) != 2)
        return false;
    for (int i = 0; i < 2; ++i)
        part->getAnschluss(i)->setSystemDruck(m_systemPressure);
    const AcDbObjectId isoRecord = state.isoRecordThis.isValid() ? state.isoRecordThis : state.isoRecordOther;
    bool referenced = false;
    if (qenDbFlansch::cast(part.get()) != nullptr) {
        referenced = true;
    } else if (auto* transition = qenDbUebergang::cast(part.get())) {
        // Up to the first real change of DN a transition leads from this side's insulation to the
        // other's. A reversed part has its end at the chain point, so the values swap: 30 here and
        // 50 beyond are set as 50, 30. A transition with equal DNs does not count as passed.
        if (!state.reducerPassed) {
            if (item.reversed)
                transition->setIsostaerken(state.isoOther, state.isoThis);
            else
                transition->setIsostaerken(state.isoThis, state.isoOther);
            if (transition->getAnschluss(0)->getDn() != transition->getAnschluss(1)->getDn())
                state.reducerPassed = true;
        } else {
            transition->setIsostaerken(state.isoOther, state.isoOther);
        }
        transition->setIsoRecordId(isoRecord);
        transition->setIsoText(state.isoName);
        referenced = true;
    } else if (auto* pipe = qenDbRohr::cast(part.get())) {
        state.pipePlaced = true;
        // Each pipe uses the next entry of the way's lengths. Running out of entries fails the
        // chain.
        state.cursor += forwards ? 1 : -1;
        if (state.pipeLengths == nullptr || state.cursor < 0 ||
            state.cursor >= static_cast<int>(state.pipeLengths->size()))
            return false;
        const double length = (*state.pipeLengths)[static_cast<std::size_t>(state.cursor)];
        // Record length back to drawing length: 3500 at a unit of 0.001 gives 3.5.
        pipe->setEndpoint(pipe->startpoint() + (length * s_unit) * pipe->eingangVec());
        pipe->setIsoRecordId(isoRecord);
        pipe->setIsostaerke(state.reducerPassed ? state.isoOther : state.isoThis);
        pipe->setIsoText(state.isoName);
        referenced = true;
    }
    if (referenced && state.reference != nullptr)
        part->applyBezugFromAt(state.reference, state.referenceIndex, item.reversed ? 1 : 0);
    // A reversed part was entered at its end point, so the chain goes on from its start point.
    state.point = item.reversed ? part->startpoint() : part->endpoint();
    state.parts.push_back(std::move(part));
    return true;
}

// Turns any exception from placing into a plain failure, so none reaches the caller of find, and
// drops the parts moved into the track by then.
bool qenPipeUebergangsVerbindungenImp::processConnectionTrack(TrackData& track)
{
    try {
        return placeTrack(track);
    } catch (const std::exception& e) {
        const std::string text = std::string("exception caught: ") + e.what() + "\n";
        const std::wstring wide(text.begin(), text.end());
        OutputDebugStringW(wide.c_str());
    } catch (...) {
        OutputDebugStringW(L"unknwon exception caught\n");
    }
    track.created.clear();
    return false;
}

// The placing side's start: its connection, its insulation first and the other side's second,
// the reference always object 1 at index 1; the pipe-length cursor before the first (or after
// the last) entry.
void qenPipeUebergangsVerbindungenImp::startState(PlaceState& state, const TrackData& track, bool second,
                                                  const std::vector<double>& pipeLengths,
                                                  const AcGeVector3d& direction, const AcGeVector3d& side)
{
    state.isoThis = second ? track.isoThickness2 : track.isoThickness1;
    state.isoOther = second ? track.isoThickness1 : track.isoThickness2;
    state.reference = track.object1;
    state.referenceIndex = track.index1;
    state.pipeLengths = &pipeLengths;
    // placeItem steps the cursor before reading, so with three lengths the second side starts at 3
    // and its first pipe takes entry 2.
    state.cursor = second ? static_cast<int>(pipeLengths.size()) : -1;
    state.point = (second ? track.connection2 : track.connection1)->getPosition();
    state.direction = direction;
    state.side = side;
    state.layerId = *track.layerId;
    state.isoRecordThis = second ? *track.isoRecordId2 : *track.isoRecordId1;
    state.isoRecordOther = second ? *track.isoRecordId1 : *track.isoRecordId2;
    state.isoName = *track.isoName;
}

// Places the front way. Outside exact mode all parts run forwards from connection 1. In exact mode
// forward placing ends at the first pipe, the rest is placed backwards from connection 2, and that
// pipe is stretched to close the gap.
bool qenPipeUebergangsVerbindungenImp::placeTrack(TrackData& track)
{
    if (m_ways.empty() || m_ways.front()->items.empty())
        return false;
    qenPipeWeg& way = *m_ways.front();
    // Here the pipe of a way accepted as too short gets its missing length.
    if (m_target.lengthFit == eTLFitAtLeast && way.hasPipe && way.length < m_target.requiredLength)
        way.adjustToLength(m_target.requiredLength, s_unit);
    const QenAnschluss& c1 = *track.connection1;
    const QenAnschluss& c2 = *track.connection2;
    const AcGeVector3d direction1 = startDirection(c1, c2, m_target.lengthFit);
    AcGeVector3d side1 = direction1.crossProduct(c1.getXVec());
    if (!side1.isZeroLength())
        side1.normalize();
    // An X vector parallel to the direction gives a zero side vector, and the way cannot be
    // placed.
    if (!isUnit(direction1) || !isUnit(side1))
        return false;

    PlaceState state1;
    startState(state1, track, false, way.pipeLengths, direction1, side1);

    const bool exact = m_target.lengthFit == eTLFitExact;
    std::size_t stoppedAt = way.items.size();
    std::unique_ptr<qenDbPipeBaseObject> setAside;
    for (std::size_t i = 0; i < way.items.size(); ++i) {
        if (!placeItem(state1, *way.items[i], true))
            return false;
        // For gasket, flange, pipe, flange, gasket this stops at index 2. The pipe leaves the list
        // and the point returns to its start, as its end is not known until the other side is
        // placed.
        if (exact && way.items[i]->isPipe) {
            setAside = std::move(state1.parts.back());
            state1.parts.pop_back();
            state1.point = setAside->startpoint();
            stoppedAt = i;
            break;
        }
    }
    track.created = std::move(state1.parts);
    if (exact) {
        const AcGeVector3d direction2 = startDirection(c2, c1, m_target.lengthFit);
        AcGeVector3d side2 = direction2.crossProduct(c2.getXVec());
        if (!side2.isZeroLength())
            side2.normalize();
        if (!isUnit(direction2) || !isUnit(side2))
            return false;
        PlaceState state2;
        state2.pipePlaced = state1.pipePlaced;
        state2.reducerPassed = state1.reducerPassed;
        startState(state2, track, true, way.pipeLengths, direction2, side2);
        // Walks back from the last item to the one after the pipe; with five items and a stop at 2
        // it places 4, then 3. Without a pipe nothing is left to place.
        if (stoppedAt < way.items.size())
            for (std::size_t i = way.items.size(); i-- > stoppedAt + 1;) {
                // Seen from connection 2 a part is entered at its other end, so its orientation is
                // toggled. This is done on a copy because the item belongs to the cached list.
                qenPipeWegItem flipped = *way.items[i];
                if (!flipped.isPipe)
                    flipped.reversed = flipped.reversed ? 0 : 1;
                if (!placeItem(state2, flipped, false))
                    return false;
            }
        if (setAside) {
            setAside->setEndpoint(state2.point);
            AcGeVector3d run = state2.point - state1.point;
            // Both sides may meet with no gap left, which has no direction to test; otherwise the
            // closing pipe must run parallel to the start direction.
            if (run.isZeroLength(track.tol))
                run = direction1;
            else
                run.normalize();
            track.created.push_back(std::move(setAside));
            if (!run.isParallelTo(direction1, track.tol))
                return false;
        }
        // The second side was placed from the outside in, so it is appended in reverse. This keeps
        // created in chain order, and find relies on its last entry being the part at connection
        // 2.
        for (auto it = state2.parts.rbegin(); it != state2.parts.rend(); ++it)
            track.created.push_back(std::move(*it));
        state2.parts.clear();
        if (!track.created.empty()) {
            // A reversed part touches the connection with its end point, so either end may match
            // in position and direction. For a chain without a pipe this is where a gap at
            // connection 2 shows up.
            auto sits = [&track](const qenDbPipeBaseObject& part, const QenAnschluss& c) {
                const AcGeVector3d n = c.getNormal();
                return (part.startpoint().isEqualTo(c.getPosition(), track.tol) &&
                        part.eingangVec().isParallelTo(n, track.tol)) ||
                       (part.endpoint().isEqualTo(c.getPosition(), track.tol) &&
                        part.ausgangVec().isParallelTo(n, track.tol));
            };
            return sits(*track.created.front(), c1) && sits(*track.created.back(), c2);
        }
    }
    return true;
}
