/*
 * Checks each modified object against a spatial index of connection ends. collectModelSpace has to
 * run first, as it fills the components list, the index and the sorted candidates. examine then
 * sends a free end to joinFree, which looks for a partner through the index, and an occupied one
 * to checkJoined, which keeps, slides or releases the connection. A release appends the object to
 * the list being walked, so the freed end gets its own search later in the same walk. Objects are
 * opened for read and upgraded to write just around a change.
 */
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenAnschlussSpatialIndex.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// Null when there are no host services; the examiner then has no list and examines nothing.
AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

// An object that was already open for write can be changed as well, so that status counts as
// success.
bool isUpgraded(Acad::ErrorStatus es) { return es == Acad::eOk || es == Acad::eWasOpenForWrite; }

// One examination: the candidates of the partner search with their places in the components
// list, and the lists it writes.
class Examination {
public:
    Examination(AcDbObjectIdArray& modified, AcDbObjectIdArray& components, AcDbObjectIdArray& released)
        : m_modified(modified),
          m_components(components),
          m_released(released),
          m_index(QenAnschluss::getTol().equalPoint())
    {
    }

    void collectModelSpace(AcDbDatabase* db);
    void examine(const AcDbObjectId& id);

private:
    void indexObject(const qenDbConnectedObject* object, int order);
    // Indexes the connections of an object appended to the components list when it is not a
    // candidate yet.
    void indexAppended(const qenDbConnectedObject* object, int order);
    // Joins the free end with the first fitting free end of another object that can be written
    // too.
    void joinFree(qenDbConnectedObject* object, QenAnschluss* end, int index);
    // Decides what becomes of an occupied end: kept, slid along the partner or released. For an
    // erased object the partner's side alone is freed.
    void checkJoined(qenDbConnectedObject* object, bool erased, QenAnschluss* end);
    // Releases the object's side of the connection.
    void release(qenDbConnectedObject* object, QenAnschluss* end);
    // The object's side of a release, the object already open for write.
    void releaseWritten(qenDbConnectedObject* object, QenAnschluss* end);
    // Releases both sides when both can be written; an object that cannot be written, or a
    // partner the examination may not write (87, 320), keeps the connection as it is. The
    // object is upgraded first, so that no side is freed alone.
    void releaseBoth(qenDbConnectedObject* object, QenAnschluss* end, qenDbConnectedObject* partner,
                     QenAnschluss* partnerEnd);
    // Moves the partner's end along the partner's axis to the foot of the object's end, and
    // releases both sides when they still do not fit there.
    void slideOpening(qenDbConnectedObject* object, QenAnschluss* end, qenDbConnectedObject* partner,
                      QenAnschluss* partnerEnd, int partnerIndex);

    AcDbObjectIdArray& m_modified;
    AcDbObjectIdArray& m_components;
    AcDbObjectIdArray& m_released;
    // Holds connection positions by object id and connection number. Whoever moves an indexed
    // connection has to tell the index, as slideOpening does, or later searches look in the old
    // place.
    QenAnschlussSpatialIndex m_index;
    // The candidates of model space, sorted, and those indexed when they were appended.
    std::vector<AcDbObjectId> m_collected;
    std::unordered_set<AcDbObjectId> m_appended;
    // Result buffer of the search in joinFree, a member so that its storage can be reused.
    std::vector<const QenAnschlussSpatialIndex::Entry*> m_found;
};

void Examination::indexObject(const qenDbConnectedObject* object, int order)
{
    // Counts with true, which takes in the additional connections that slideOpening may move. The
    // number i stored here is the one setConnection later records as the partner number.
    const int count = object->getAnschlussCount(true);
    for (int i = 0; i < count; ++i)
        if (const QenAnschluss* end = object->getAnschlussAt(i); end != nullptr)
            m_index.insert(object->objectId(), order, i, end->getPosition(), end->getConnectionDistanceTolerance());
}

void Examination::collectModelSpace(AcDbDatabase* db)
{
    // Emptied first, because the place that append returns below is used as the candidate's order
    // in the index.
    m_components.setLogicalLength(0);
    AcDbBlockTableRecord* space = nullptr;
    const AcDbObjectId spaceId = CorvexDbData::instance(db)->modelSpaceId();
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk || space == nullptr)
        return;
    const std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    for (const AcDbObjectId& id : ids) {
        qenDbConnectedObject* object = nullptr;
        // The typed open fails for entities of other classes and for erased ones, so this test is
        // what picks out the connected objects.
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk || object == nullptr)
            continue;
        indexObject(object, m_components.append(id));
        m_collected.push_back(id);
        object->virtualClose();
    }
    // indexAppended searches this list by bisection, which needs it sorted.
    std::sort(m_collected.begin(), m_collected.end());
}

void Examination::indexAppended(const qenDbConnectedObject* object, int order)
{
    const AcDbObjectId id = object->objectId();
    // Keeps an object from being indexed twice: model space candidates are in the index already,
    // and the set refuses an id it has seen before.
    if (std::binary_search(m_collected.begin(), m_collected.end(), id) || !m_appended.insert(id).second)
        return;
    indexObject(object, order);
}

void Examination::examine(const AcDbObjectId& id)
{
    qenDbConnectedObject* object = nullptr;
    // Erased objects are opened too, since their partners still point at them and have to be
    // freed.
    if (acdbOpenObject(object, id, AcDb::kForRead, true) != Acad::eOk || object == nullptr)
        return;
    const bool erased = object->isErased();
    const int count = object->getAnschlussCount(true);
    for (int i = 0; i < count; ++i) {
        QenAnschluss* end = object->getAnschlussAt(i);
        if (end == nullptr)
            continue;
        // Clears the temporary mark, number -2, back to -1. When the object cannot be written the
        // mark stays, but isFree answers true for -2 as well, so the end is searched for a partner
        // either way.
        if (!erased && end->isTemporaryOccupied() && isUpgraded(object->virtualUpgradeOpen())) {
            end->removeTemporaryOccupation();
            object->virtualDowngradeOpen();
        }
        if (end->isFree()) {
            if (!erased)
                joinFree(object, end, i);
        } else {
            checkJoined(object, erased, end);
        }
    }
    object->virtualClose();
}

void Examination::joinFree(qenDbConnectedObject* object, QenAnschluss* end, int index)
{
    const AcDbObjectId id = object->objectId();
    // Brings objects from outside model space into the index. Of two modified objects in such a
    // block, the one examined later can then find the one examined earlier.
    indexAppended(object, m_components.append(id));
    m_index.query(end->getPosition(), end->getConnectionDistanceTolerance(), m_found);
    const std::vector<const QenAnschlussSpatialIndex::Entry*>& found = m_found;
    std::size_t k = 0;
    while (k < found.size()) {
        const AcDbObjectId candidateId = found[k]->objectId;
        // Neighbouring entries of one object form a run from k to next, so that the candidate is
        // opened once for all of them.
        std::size_t next = k;
        while (next < found.size() && found[next]->objectId == candidateId)
            ++next;
        qenDbConnectedObject* candidate = nullptr;
        // The object itself turns up among the results and is passed over, so two ends of one
        // object are not joined.
        if (candidateId == id || acdbOpenObject(candidate, candidateId, AcDb::kForRead) != Acad::eOk ||
            candidate == nullptr) {
            k = next;
            continue;
        }
        bool stop = false;
        if (candidate->ownerId() == object->ownerId()) {
            for (; k < next && !stop; ++k) {
                const int l = found[k]->index;
                QenAnschluss* other = candidate->getAnschlussAt(l);
                // Only a free end is taken: a joined one would leave its partner pointing here.
                if (other == nullptr || !other->isFree() || !end->fitsGeometric(other))
                    continue;
                // A locked layer or a lock violation on the object's own side passes over this
                // entry; another failure ends the search for this end.
                const Acad::ErrorStatus own = object->virtualUpgradeOpen();
                if (own == Acad::eOnLockedLayer || own == Acad::eLockViolation)
                    continue;
                if (!isUpgraded(own)) {
                    stop = true;
                    break;
                }
                const Acad::ErrorStatus theirs = candidate->virtualUpgradeOpen();
                if (isUpgraded(theirs)) {
                    // Both sides are written while both objects are open for write, so the ends
                    // point at each other: this one gets the candidate's id and number l, the
                    // other one gets this id and index.
                    end->setConnection(candidateId, l);
                    other->setConnection(id, index);
                    candidate->virtualDowngradeOpen();
                    stop = true;
                }
                object->virtualDowngradeOpen();
                // After a candidate on a locked layer the search goes on; any other failure to
                // write it ends the search.
                if (!isUpgraded(theirs) && theirs != Acad::eOnLockedLayer)
                    stop = true;
            }
        }
        k = next;
        candidate->virtualClose();
        if (stop)
            break;
    }
}

void Examination::release(qenDbConnectedObject* object, QenAnschluss* end)
{
    // Used when there is no partner end to free: the partner does not open or lacks a connection
    // of that number.
    if (!isUpgraded(object->virtualUpgradeOpen()))
        return;
    releaseWritten(object, end);
    object->virtualDowngradeOpen();
}

void Examination::releaseWritten(qenDbConnectedObject* object, QenAnschluss* end)
{
    m_released.append(object->objectId());
    end->removeConnection(AcDbObjectId::kNull);
    // A permanently occupied end ignores removeConnection and stays occupied. Appending its object
    // regardless would bring it back here on each examination, and the walk over the list would
    // not end.
    if (end->isFree())
        m_modified.append(object->objectId());
}

void Examination::releaseBoth(qenDbConnectedObject* object, QenAnschluss* end, qenDbConnectedObject* partner,
                              QenAnschluss* partnerEnd)
{
    if (!isUpgraded(object->virtualUpgradeOpen()))
        return;
    const Acad::ErrorStatus es = partner->virtualUpgradeOpen();
    if (isUpgraded(es)) {
        // Passing the id frees the partner's end just when it names this object; an end joined to
        // something else keeps its connection.
        partnerEnd->removeConnection(object->objectId());
        partner->virtualDowngradeOpen();
        releaseWritten(object, end);
    } else if (es != Acad::eOnLockedLayer && es != Acad::eLockViolation) {
        // Partner not writable for a reason other than a lock: the object's side is freed alone.
        releaseWritten(object, end);
    }
    object->virtualDowngradeOpen();
}

void Examination::slideOpening(qenDbConnectedObject* object, QenAnschluss* end, qenDbConnectedObject* partner,
                               QenAnschluss* partnerEnd, int partnerIndex)
{
    const AcGePoint3d start = partner->startpoint();
    const AcGeVector3d axis = partner->endpoint() - start;
    const double len2 = axis.lengthSqrd();
    const double tol = AcGeContext::gTol.equalPoint();
    // Place along the partner's axis, 0 at its start and 1 at its end. For a partner from (0,0,0)
    // to (10,0,0) with the opening at x = 4 and the object's end at (6,2,0), t1 is 0.4 and t2 is
    // 0.6. A partner of zero length gives 0 for both, so nothing is shifted.
    const auto parameter = [&](const AcGePoint3d& p) { return len2 > 0.0 ? (p - start).dotProduct(axis) / len2 : 0.0; };
    const double t1 = parameter(partnerEnd->getPosition());
    const double t2 = parameter(end->getPosition());
    // The point tolerance as a share of the partner's length, to compare with the parameters.
    const double reach = len2 > 0.0 ? tol / std::sqrt(len2) : 0.0;
    // The object's connection must lie over the segment.
    if (t2 < -reach || t2 > 1.0 + reach) {
        releaseBoth(object, end, partner, partnerEnd);
        return;
    }
    const AcGePoint3d p1 = start + axis * t1;
    const AcGePoint3d p2 = start + axis * t2;
    // A partner the examination may not write is never moved.
    if (!isUpgraded(partner->virtualUpgradeOpen()))
        return;
    const AcGePoint3d from = partnerEnd->getPosition();
    // Shifts by the difference of the two feet, (2,0,0) in the example above. The shift runs along
    // the axis, so the opening keeps its distance from it.
    partnerEnd->doTransformBy(AcGeMatrix3d::translation(p2 - p1));
    // The index needs the old position as well, to find the entry it has to move.
    m_index.move(partner->objectId(), partnerIndex, from, partnerEnd->getPosition());
    if (end->fitsGeometric(partnerEnd)) {
        partner->virtualDowngradeOpen();
        return;
    }
    // Released only when the object can be written too; otherwise the partner's connection
    // goes back where it was and both sides stay joined.
    if (!isUpgraded(object->virtualUpgradeOpen())) {
        partnerEnd->doTransformBy(AcGeMatrix3d::translation(p1 - p2));
        m_index.move(partner->objectId(), partnerIndex, partnerEnd->getPosition(), from);
        partner->virtualDowngradeOpen();
        return;
    }
    // Both sides are freed here; the opening stays at the place it was shifted to.
    partnerEnd->removeConnection(object->objectId());
    partner->virtualDowngradeOpen();
    releaseWritten(object, end);
    object->virtualDowngradeOpen();
}

void Examination::checkJoined(qenDbConnectedObject* object, bool erased, QenAnschluss* end)
{
    const AcDbObjectId partnerId = end->getConBauteilId();
    const int partnerIndex = end->getConAnsNr();
    qenDbConnectedObject* partner = nullptr;
    if (acdbOpenObject(partner, partnerId, AcDb::kForRead) != Acad::eOk || partner == nullptr) {
        release(object, end);
        return;
    }
    QenAnschluss* partnerEnd =
        partnerIndex < partner->getAnschlussCount(true) ? partner->getAnschlussAt(partnerIndex) : nullptr;
    if (partnerEnd == nullptr) {
        partner->virtualClose();
        release(object, end);
        return;
    }
    if (erased) {
        if (isUpgraded(partner->virtualUpgradeOpen())) {
            partnerEnd->removeConnection(object->objectId());
            // Put on the list being walked, so that the end just freed looks for a new partner in
            // the same run.
            m_modified.append(partnerId);
            partner->virtualDowngradeOpen();
        }
    } else if (end->fitsGeometric(partnerEnd)) {
        // Still fitting: kept.
    } else if (partnerIndex < partner->getAnschlussCount(false) || !partner->hasStartAndEndPoint() ||
               partner->isPointObject()) {
        // Just the additional connections of a partner with a start and an end can slide. With a
        // count of 2 without them and 3 with them, ends 0 and 1 are released here and end 2 goes
        // on to slideOpening.
        releaseBoth(object, end, partner, partnerEnd);
    } else {
        slideOpening(object, end, partner, partnerEnd, partnerIndex);
    }
    partner->virtualClose();
}

}  // namespace

ModifiedConstructionComponentsExaminer::ModifiedConstructionComponentsExaminer()
    : ModifiedConstructionComponentsExaminer(workingDatabase())
{
}

ModifiedConstructionComponentsExaminer::ModifiedConstructionComponentsExaminer(AcDbDatabase* db)
    : m_db(db != nullptr ? db : workingDatabase())
{
    // Fetches a pointer to the list, not a copy, so ids that the caller adds later are examined
    // too.
    if (m_db != nullptr)
        CorvexDbData::instance(m_db)->modifiedIds(m_modified);
}

ModifiedConstructionComponentsExaminer::~ModifiedConstructionComponentsExaminer()
{
    if (m_db != nullptr)
        CorvexDbData::instance(m_db)->removeAllModifiedObjectIds();
}

void ModifiedConstructionComponentsExaminer::examineModifiedConstructionComponents(AcDbObjectIdArray& components,
                                                                                   AcDbObjectIdArray& released)
{
    released.setLogicalLength(0);
    if (m_modified == nullptr || m_modified->isEmpty())
        return;
    Examination examination(*m_modified, components, released);
    examination.collectModelSpace(m_db);
    // Ids appended during the walk are walked too.
    for (int i = 0; i < m_modified->length(); ++i) {
        // Copied out of the list, because examine may append to it and move its storage.
        const AcDbObjectId id = (*m_modified)[i];
        examination.examine(id);
    }
}
