/*
 * Runs one connection attempt from the open target pipe to a finished, inserted fitting. The entry
 * call prepares a factory, then each variant makes a fresh fitting, has TConnectionEntities
 * compute and insert the parts, and rebuilds the run; the first variant that gets through ends the
 * loop. The raw pipe pointer means "open right now" and is null otherwise, while pipeId outlives
 * every close and serves to open the pipe again. In end-arc mode a replacement of the pipe may
 * come first, and its record lets the drawing be restored if no variant succeeds.
 */
#include "pelmor/connect/TConnectionEntitiesFascade.h"

#include "pelmor/connect/ArcFactory.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TConnection.h"
#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/connect/TransitComponents.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/ConnectedLinksTraversal.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/qenPartsSet.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <vector>

namespace DrainageConnect {

namespace {

// Missing variables or an unset value count as off, and so does every value other than 1.
bool slopeActive()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    return vars != nullptr && vars->getInt(L"3DP_GEFAELLE_AKTIV", eVarSaveDwg, 0) == 1;
}

// Handed on unconverted; the plane variants take its sine, so the value is in radians.
double slopeAngle()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    return vars != nullptr ? vars->getDouble(L"3DP_GEFAELLE_WINKEL", eVarSaveDwg, 0.0) : 0.0;
}

void setErased(const AcDbObjectId& id, bool erasing)
{
    // An erased object opens only when the third argument asks for it, so restoring passes true
    // there and erasing passes false. The state check turns a repeated call into a no-op.
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite, !erasing);
    if (object.openStatus() == Acad::eOk && object->isErased() != erasing)
        object->erase(erasing);
}

// The partners of the object's joined connections point back at it again where their end was
// released or still points at an erased part.
void rejoinPartners(const AcDbObjectId& id)
{
    // The joined ends are copied out first and the object is closed at the end of the block,
    // before its partners are opened for write.
    std::vector<std::pair<int, std::pair<AcDbObjectId, int>>> joined;
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        if (object.openStatus() != Acad::eOk)
            return;
        for (int i = 0; i < object->getAnschlussCount(false); ++i) {
            const QenAnschluss* end = object->getAnschluss(i);
            if (end != nullptr && !end->isFree())
                joined.push_back({i, {end->getConBauteilId(), end->getConAnsNr()}});
        }
    }
    for (const auto& [i, partner] : joined) {
        AcDbObjectPointer<qenDbConnectedObject> other(partner.first, AcDb::kForWrite);
        if (other.openStatus() != Acad::eOk)
            continue;
        QenAnschluss* end = other->getAnschluss(partner.second);
        if (end == nullptr)
            continue;
        // An end that already leads to another living part is left alone. If it leads to an erased
        // transition, opening that id fails, which marks the end as stale and lets it be turned
        // back to this object.
        bool stale = end->isFree();
        if (!stale && end->getConBauteilId() != id) {
            AcDbObjectPointer<AcDbObject> current(end->getConBauteilId(), AcDb::kForRead);
            stale = current.openStatus() != Acad::eOk;
        }
        if (stale)
            end->setConnection(id, i);
    }
}

}  // namespace

TConnectionEntitiesFascade::TConnectionEntitiesFascade() = default;

TConnectionEntitiesFascade::~TConnectionEntitiesFascade() { closePipe(); }

// Leaves the pointer null, so calling it twice is harmless and buildWithVariant can tell that the
// pipe must be opened again.
void TConnectionEntitiesFascade::closePipe()
{
    if (pipe != nullptr)
        pipe->close();
    pipe = nullptr;
}

// Clears what belongs to one connection. The candidates, the options and the factories stay.
void TConnectionEntitiesFascade::reset()
{
    closePipe();
    pipeId.setNull();
    consumer = nullptr;
    fitting.reset();
    fittingId.setNull();
    result = DrainageConnectionResult{};
    replacement = Replacement();
}

DrainageConnectionResult TConnectionEntitiesFascade::buildConnection(qenDbRohr* target,
                                                                     const qen3dBaseConstructData* data)
{
    // Must run before the new pipe is stored: it closes whatever the member still holds and would
    // otherwise close the caller's pipe.
    reset();
    pipe = target;
    consumer = data;
    if (pipesCandidates == nullptr || pipe == nullptr || consumer == nullptr) {
        closePipe();
        return result;
    }
    pipeId = pipe->objectId();
    // Set before anything can fail, so that an unsuccessful result still names the consumer's
    // connection.
    result.connectionNumber = consumer->getConnectionIndex();

    bool haveFactory = false;
    if (!options.useEndArcs) {
        createTJunctionFactory();
        haveFactory = tJunctionFactory != nullptr;
    } else if (prepareForArcFactory()) {
        createArcFactory();
        haveFactory = arcFactory != nullptr;
    }
    if (haveFactory) {
        // The order of the configured variants is their priority; later ones are not tried after a
        // success.
        for (const int variant : options.tConnectionVariants)
            if (tryVariant(variant))
                break;
    }
    // The pipe has to be closed before the undo, which opens objects for write. A replacement
    // already undone during the preparation is no longer active and is not undone again here.
    closePipe();
    if (!result.succeeded && replacement.active)
        undoReplacement();
    // Frees a fitting left by a variant that failed before insertion; an inserted one has already
    // been released to the drawing.
    fitting.reset();
    return result;
}

void TConnectionEntitiesFascade::createTJunctionFactory()
{
    auto factory = std::make_unique<CTJunctionFactoryUsingAngleTPipeAndConstructData>();
    factory->pipe = pipe;
    factory->constructData = consumer;
    factory->angle = options.tJunctionAngle;
    tJunctionFactory = std::move(factory);
}

void TConnectionEntitiesFascade::createArcFactory()
{
    auto factory = std::make_unique<CArcFactoryUsingAngleAndPipe>();
    factory->pipe = pipe;
    factory->angle = options.arcAngle;
    factory->switchedRecordUsage = true;
    arcFactory = std::move(factory);
}

// Called anew for each variant, because an earlier attempt may have moved its fitting or handed it
// to the drawing. A factory that makes nothing leaves the member null.
void TConnectionEntitiesFascade::createFitting()
{
    qenDbPipeBaseObject* made = nullptr;
    if (options.useEndArcs) {
        if (arcFactory)
            made = arcFactory->createArc();
    } else if (tJunctionFactory) {
        made = tJunctionFactory->createTJunction();
    }
    fitting.reset(made);
}

bool TConnectionEntitiesFascade::tryVariant(int variant)
{
    if (!buildWithVariant(variant))
        return false;
    finishConnection();
    return true;
}

bool TConnectionEntitiesFascade::buildWithVariant(int variant)
{
    // The factories hold the open pipe: refresh them after it is opened again.
    if (pipe == nullptr) {
        AcDbObjectPointer<qenDbRohr> reopened(pipeId, AcDb::kForRead);
        if (reopened.openStatus() != Acad::eOk)
            return false;
        reopened.release(pipe);
    }
    // A cast of an empty factory pointer yields null, so both can be tried without asking which
    // mode is active.
    if (auto* tees = dynamic_cast<CTJunctionFactoryUsingAngleTPipeAndConstructData*>(tJunctionFactory.get()))
        tees->pipe = pipe;
    if (auto* arcs = dynamic_cast<CArcFactoryUsingAngleAndPipe*>(arcFactory.get()))
        arcs->pipe = pipe;
    createFitting();
    if (!fitting || (qenDbTStueck::cast(fitting.get()) == nullptr && qenDbBogen::cast(fitting.get()) == nullptr))
        return false;
    // The factory reads the pipe, but the rebuild needs it open for write, and that open fails
    // while a read open is still held. Hence the close before the second open.
    closePipe();
    AcDbObjectPointer<qenDbRohr> writable(pipeId, AcDb::kForWrite);
    if (writable.openStatus() != Acad::eOk)
        return false;
    // Releasing the smart pointer keeps the pipe open past its scope; from here closePipe is
    // responsible for it.
    writable.release(pipe);
    const bool built = buildEntities(variant);
    // Closes the pipe when building stopped before the run was rebuilt; after the rebuild the
    // pointer is already null and nothing happens.
    closePipe();
    return built;
}

bool TConnectionEntitiesFascade::buildEntities(int variant)
{
    TConnection::InputParameters input;
    if (const qenDbTStueck* tee = qenDbTStueck::cast(fitting.get())) {
        // Index, diameter and angle must describe the same connection of the fitting: for a tee
        // connection 2 with its T values, for a bend connection 1 with the bend's own values.
        input.connectionIndex = 2;
        input.fittingDiameter = tee->durchmesserT();
        input.fittingAngle = tee->angleT();
    } else if (const qenDbBogen* bend = qenDbBogen::cast(fitting.get())) {
        input.connectionIndex = 1;
        input.fittingDiameter = bend->durchmesser();
        input.fittingAngle = bend->angle();
    } else {
        return false;
    }
    input.variant = variant;
    input.splitRightAngleTurns = options.splitRightAngleTurns;
    input.useDrainagePartsSet = true;
    input.slopeActive = slopeActive();
    input.slopeAngle = slopeAngle();

    AcArray<qenDbConnectedObject*> entities;
    if (!TConnectionEntities::getTConnectionEntities(entities, consumer, pipe, fitting.get(), input)) {
        // The parts are not in the drawing yet, so they are deleted here rather than erased. The
        // fitting stays with its member.
        for (int i = 0; i < entities.length(); ++i)
            delete entities[i];
        return false;
    }
    // Ownership of the fitting and the parts passes to the insertion here; later failures must
    // erase by id instead of deleting pointers.
    const AcArray<AcDbObjectId> ids = TConnectionEntities::insertResultingEntities(fitting.release(), entities);
    if (ids.isEmpty())
        return false;
    fittingId = ids[0];
    // The first id is the fitting's and may be null if it could not be added. The open then fails,
    // and the parts that did get in are erased.
    AcDbObjectPointer<qenDbPipeBaseObject> inserted(fittingId, AcDb::kForWrite);
    if (inserted.openStatus() != Acad::eOk) {
        TConnectionEntities::eraseEntities(ids);
        return false;
    }
    qenDbPipeBaseObject* placed = nullptr;
    inserted.release(placed);
    // Closes pipe and fitting.
    qenDbRohr* target = pipe;
    // Cleared before the call, since the rebuild closes the pipe itself and the caller's closePipe
    // would otherwise close it a second time.
    pipe = nullptr;
    return TConnectionEntities::internalBuildSolution(ids, consumer, target, placed);
}

// The success flag is what keeps buildConnection from undoing a replacement, so it is set only
// here, after a complete build.
void TConnectionEntitiesFascade::finishConnection()
{
    examineModifiedComponents();
    updatePipeCandidates();
    result.succeeded = true;
}

void TConnectionEntitiesFascade::examineModifiedComponents()
{
    ModifiedConstructionComponentsExaminer examiner;
    AcDbObjectIdArray components, released;
    examiner.examineModifiedConstructionComponents(components, released);
}

void TConnectionEntitiesFascade::updatePipeCandidates()
{
    if (pipesCandidates == nullptr)
        return;
    {
        // An id that no longer opens belongs to a pipe the rebuild erased, so it leaves the
        // candidates.
        AcDbObjectPointer<AcDbObject> target(pipeId, AcDb::kForRead);
        if (target.openStatus() != Acad::eOk)
            pipesCandidates->removePipe(pipeId);
    }
    std::vector<AcDbObjectId> partners;
    {
        AcDbObjectPointer<qenDbConnectedObject> placed(fittingId, AcDb::kForRead);
        if (placed.openStatus() != Acad::eOk)
            return;
        // Looks at connections 0 and 1 only; the partner at a tee's connection 2 is not added from
        // here.
        for (int i = 0; i < 2; ++i) {
            const QenAnschluss* end = placed->getAnschluss(i);
            if (end != nullptr && !end->isFree())
                partners.push_back(end->getConBauteilId());
        }
    }
    for (const AcDbObjectId& id : partners) {
        // Opening as qenDbRohr doubles as a type test: a partner of another class fails to open
        // and is skipped.
        AcDbObjectPointer<qenDbRohr> partner(id, AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk)
            continue;
        partner.close();
        pipesCandidates->addPipe(id);
    }
}

AcDbObjectId TConnectionEntitiesFascade::findPipeRecordForDn(const qenDbPipeBaseObject& part, double dn) const
{
    std::vector<AcDbObjectId> dicts;
    {
        AcDbObjectPointer<qenPartsSet> set(part.getPartsSetId(), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        set->getDataDicts(L"Rohre", part.getSystemDruckAt(0), dicts);
        // The last-used dictionary moves to the front, or is put there if the list lacked it. With
        // A, B, C and last-used C the search order becomes C, A, B.
        const AcDbObjectId lru = set->getLruDictFor(L"Rohre");
        if (!lru.isNull()) {
            const auto at = std::find(dicts.begin(), dicts.end(), lru);
            if (at != dicts.end())
                dicts.erase(at);
            dicts.insert(dicts.begin(), lru);
        }
    }
    for (const AcDbObjectId& id : dicts) {
        AcDbObjectPointer<qenDbRohrDataDict> dict(id, AcDb::kForRead);
        // Dictionaries with other than one level are passed over; the first remaining one with a
        // record for the DN decides.
        if (dict.openStatus() != Acad::eOk || dict->getLeveldataCount() != 1)
            continue;
        const AcDbObjectId record = dict->getAt(dn);
        if (!record.isNull())
            return record;
    }
    return AcDbObjectId::kNull;
}

// Returns true with the pipe open for read, either unchanged or replaced. The drawing is not
// touched until the old pipe is erased, so the failures before that need no undo.
bool TConnectionEntitiesFascade::prepareForArcFactory()
{
    if (pipe == nullptr || consumer == nullptr)
        return false;
    const QenAnschluss* start = pipe->getAnschluss(0);
    const QenAnschluss* end = pipe->getAnschluss(1);
    // Exactly one end must be free: two free ends or two joined ends compare equal and are
    // refused.
    if (start == nullptr || end == nullptr || start->isFree() == end->isFree())
        return false;
    const bool startFree = start->isFree();
    const int joined = startFree ? 1 : 0;
    const QenAnschluss& consumerEnd = consumer->getStartConnection();
    if (consumerEnd.fitsDn(*pipe->getAnschluss(joined)))
        return true;

    // From the pipe through its joined end to the next tee or bend.
    AcDbObjectIdArray walked;
    // Returning true ends the walk. The parts passed on the way are noted for erasing; the pipe
    // itself is left out because it is erased separately.
    const ConnectedLinksTraversal::Result reached =
        ConnectedLinksTraversal::traversePath(pipeId, joined, [&](qenDbConnectedObject* object, int) {
            if (object == nullptr || qenDbTStueck::cast(object) != nullptr || qenDbBogen::cast(object) != nullptr)
                return true;
            if (object->objectId() != pipeId)
                walked.append(object->objectId());
            return false;
        });
    if (reached.objectId.isNull() || reached.connectionCount < 2 || reached.entryIndex < 0)
        return false;

    AcDbObjectPointer<qenDbPipeBaseObject> branch(reached.objectId, AcDb::kForRead);
    if (branch.openStatus() != Acad::eOk ||
        (qenDbTStueck::cast(branch.object()) == nullptr && qenDbBogen::cast(branch.object()) == nullptr))
        return false;
    AcDbObjectPointer<qenDbConnectedObject> consumerObject(consumer->getConnectedObjectId(), AcDb::kForRead);
    if (consumerObject.openStatus() != Acad::eOk)
        return false;
    TransitComponents::Results transit = TransitComponents::computeTransitComponents(
        *branch, *consumerObject, reached.entryIndex, consumer->getConnectionIndex());
    if (!transit.succeeded || transit.components.empty() || !transit.components.back())
        return false;
    const qenDbPipeBaseObject& last = *transit.components.back();
    const AcDbObjectId record = findPipeRecordForDn(last, transit.freeConnection.getDn());
    // Without a pipe record of that DN nothing is replaced, and the arc factory works with the
    // pipe as it is.
    if (record.isNull())
        return true;

    std::unique_ptr<qenDbRohr> clone(qenDbRohr::cast(pipe->clone()));
    if (!clone || clone->setDimensions(record) == 0)
        return false;
    clone->setChanged();
    clone->setIsoRecordId(last.getIsoRecordId());
    const AcGePoint3d f = transit.freeConnection.getPosition();
    const AcGeVector3d m = transit.freeConnection.getNormal().normal();
    // The new pipe keeps the old length, measured from the transitions' free end. With f at the
    // origin, m along X and a scaled length of 1000, a pipe whose start was free gets its end at 0
    // and its start at 1000, so the free end stays the same one.
    const AcGePoint3d away = f + (pipe->length(true) * CorvexDbData::instance()->zeinh()) * m;
    if (startFree) {
        clone->setEndpoint(f);
        clone->setStartpoint(away);
    } else {
        clone->setStartpoint(f);
        clone->setEndpoint(away);
    }
    // Both are still open for read here, which would block any later step that has to open them
    // for write.
    branch.close();
    consumerObject.close();

    // Erase the old pipe only once it opens for write, then drop it from the candidates.
    closePipe();
    {
        AcDbObjectPointer<qenDbRohr> old(pipeId, AcDb::kForWrite);
        if (old.openStatus() != Acad::eOk)
            return false;
        old->erase();
    }
    // The old pipe is gone from this point on, so every failing exit below has to undo the
    // replacement.
    replacement.active = true;
    replacement.oldPipeId = pipeId;
    replacement.oldPipeWasCandidate = pipesCandidates->removePipe(pipeId);
    for (int i = 0; i < walked.length(); ++i) {
        AcDbObjectPointer<AcDbObject> part(walked[i], AcDb::kForWrite);
        // Records only parts that were really erased, so the undo restores no others.
        if (part.openStatus() == Acad::eOk && part->erase() == Acad::eOk)
            replacement.erased.append(walked[i]);
    }

    for (auto& part : transit.components) {
        if (!part)
            continue;
        const AcDbObjectId id = InsertEntity(part.release(), 0);
        if (!id.isNull())
            replacement.inserted.append(id);
    }
    const AcDbObjectId newId = InsertEntity(clone.release(), 0);
    if (newId.isNull()) {
        undoReplacement();
        return false;
    }
    replacement.inserted.append(newId);
    // Later reopening and the candidate update go by this id, so it must change to the new pipe
    // before they run.
    pipeId = newId;
    examineModifiedComponents();
    pipesCandidates->addPipe(newId);
    AcDbObjectPointer<qenDbRohr> reopened(newId, AcDb::kForRead);
    if (reopened.openStatus() != Acad::eOk) {
        undoReplacement();
        return false;
    }
    reopened.release(pipe);
    return true;
}

// Order matters: the inserted parts are erased first so that ends leading to them count as stale,
// then all old parts are restored, and only then are connections rejoined, because a partner that
// is still erased cannot be opened.
void TConnectionEntitiesFascade::undoReplacement()
{
    if (!replacement.active)
        return;
    closePipe();
    for (int i = 0; i < replacement.inserted.length(); ++i) {
        if (pipesCandidates != nullptr)
            pipesCandidates->removePipe(replacement.inserted[i]);
        setErased(replacement.inserted[i], true);
    }
    setErased(replacement.oldPipeId, false);
    for (int i = 0; i < replacement.erased.length(); ++i)
        setErased(replacement.erased[i], false);
    rejoinPartners(replacement.oldPipeId);
    for (int i = 0; i < replacement.erased.length(); ++i)
        rejoinPartners(replacement.erased[i]);
    examineModifiedComponents();
    if (pipesCandidates != nullptr && replacement.oldPipeWasCandidate)
        pipesCandidates->addPipe(replacement.oldPipeId);
    pipeId = replacement.oldPipeId;
    // Clears the active flag, which makes another call return at once.
    replacement = Replacement();
}

}  // namespace DrainageConnect
