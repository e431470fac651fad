/*
 * Joins a consumer to a run of pipe through a tee or a bend, first as loose parts and then as
 * entities in the drawing. getTConnectionEntities gathers the settings and dispatchVariant picks a
 * builder; the bend-angle search, for one, uses completeTConnection to place the fitting on the
 * run and fill the way to the consumer. After insertion, internalBuildSolution replaces the run by
 * chains on the fitting's ends and merges aligned pipes. Loose parts are deleted on failure,
 * whereas inserted ones are erased by id, for which they must be closed first.
 */
#include "pelmor/connect/TConnectionEntities.h"

#include "pelmor/base/IsoData.h"
#include "pelmor/connect/TransitComponents.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/ConnectedLinksTraversal.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/ModifiedConstructionComponentsExaminer.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kEps = 1e-10;

// Off is the answer whenever the setting cannot be read, and also for a value other than 1.
bool slopeIsOn()
{
    int value = 0;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr || !vars->get(L"3DP_GEFAELLE_AKTIV", value, eVarSaveDwgOrCfg))
        return false;
    return value == 1;
}

// Deletes the parts it still holds.
template <class T>
struct OwnedParts {
    std::vector<T*> parts;
    ~OwnedParts() { clear(); }
    void clear()
    {
        for (T* part : parts)
            delete part;
        parts.clear();
    }
    // Empties the source so that each part keeps one owner. Callers do this before looking at the
    // search result, which is how the parts of a failed search get deleted.
    template <class U>
    void take(AcArray<U*>& found)
    {
        for (int i = 0; i < found.length(); ++i)
            if (found[i] != nullptr)
                parts.push_back(found[i]);
        found.setLogicalLength(0);
    }
};

void examineModified()
{
    ModifiedConstructionComponentsExaminer examiner;
    AcDbObjectIdArray components, released;
    examiner.examineModifiedConstructionComponents(components, released);
}

// The search between what is attached at the pipe's connection (its partner, or a reversed copy
// of the free end with the complementary type) and connection index of the fitting.
bool chainFromPipeEnd(OwnedParts<qenDbPipeBaseObject>& out, const qenDbRohr* pipe, int pipeConnection,
                      const qenDbConnectedObject* fitting, int index, bool slope)
{
    const QenAnschluss* end = pipe->getAnschluss(pipeConnection);
    if (end == nullptr)
        return false;
    AcArray<qenDbPipeBaseObject*> found;
    QenAnschluss open;
    int number = 0;
    CString text;
    AcDbObjectId set = pipe->getPartsSetId(), set2 = pipe->getPartsSetId();
    const enTeFitMode endFit = slope ? eTeFit3 : eTeFit2;
    int ok = 0;
    // The search starts from the partner and not from the pipe, because the callers erase the pipe
    // once the new parts are in.
    if (!end->isFree()) {
        AcDbObjectPointer<qenDbConnectedObject> partner(end->getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk)
            return false;
        ok = qenPipeUebergangsVerbindungen::find(found, &open, number, text, pipe->objZeinh(), partner.object(),
                                                 end->getConAnsNr(), fitting, index, set, set2, eTLFitExact, endFit, 0);
    } else {
        // Nothing is attached, so the copy plays the missing partner. Negating X and keeping Y is
        // a half turn about Y, which reverses a right-handed frame without mirroring it.
        QenAnschluss copy(*end);
        copy.setCoords(-end->getXVec(), end->getYVec());
        copy.setVerbindungsTyp(copy.getKomplementaerVerbindungsTyp());
        ok = qenPipeUebergangsVerbindungen::find(found, &open, number, text, pipe->objZeinh(), &copy, fitting, index,
                                                 set, set2, eTLFitExact, endFit, 0);
    }
    out.take(found);
    return ok != 0;
}

// A run's direction is its flow: the straight pieces that replace part of it run as it ran.
// The chain search lays its pieces from where it starts, which may be the run's far end.
void runAlong(OwnedParts<qenDbPipeBaseObject>& parts, const AcGeVector3d& direction)
{
    // Must run before insertAll, which empties the list. With the run along (1,0,0), a piece of
    // (-500,0,0) gives -500 and is turned; a piece at right angles stays.
    for (qenDbPipeBaseObject* part : parts.parts)
        if (qenDbRohr* piece = qenDbRohr::cast(part))
            if (piece->richtVec().dotProduct(direction) < -kEps)
                piece->turnEndForEnd();
}

// The entry of a bend that is to replace the run at its free end: against the normal of the
// run's joined end. Without exactly one joined end, the given entry.
AcGeVector3d entryTowardsJoinedEnd(const qenDbRohr& pipe, const AcGeVector3d& given)
{
    const QenAnschluss* start = pipe.getAnschluss(0);
    const QenAnschluss* end = pipe.getAnschluss(1);
    if (start == nullptr || end == nullptr || start->isFree() == end->isFree())
        return given;
    // A joined end with normal (-1,0,0) gives the entry (1,0,0). A zero normal has no direction to
    // offer, so the given entry stays.
    const AcGeVector3d n = (start->isFree() ? end : start)->getNormal();
    return n.isZeroLength() ? given : -n.normal();
}

// The vector is emptied directly and not through clear(), which would delete objects that the
// drawing now holds.
void insertAll(OwnedParts<qenDbPipeBaseObject>& parts)
{
    for (qenDbPipeBaseObject* part : parts.parts)
        InsertEntity(part, 0);
    parts.parts.clear();
}

}  // namespace

AcGeTol TConnection::BuildParameters::defaultAngleTolerance()
{
    AcGeTol tol;
    // Length of the difference between two unit vectors 4 degrees apart: 2 * sin(2 degrees) is
    // about 0.0698. Code that compares it with an angle in radians gets nearly the same 4 degrees.
    tol.setEqualVector(2.0 * std::sin(2.0 * 3.14159265358979323846 / 180.0));
    return tol;
}

// Fills the parameters handed to the builders: the look comes from the fitting, the iso data from
// the consumer's object. pipe is passed on unchecked, so a builder has to test it itself.
bool TConnectionEntities::getTConnectionEntities(AcArray<qenDbConnectedObject*>& entities,
                                                 const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                                 qenDbPipeBaseObject* fitting, const TConnection::InputParameters& input)
{
    if (fitting == nullptr || consumer == nullptr)
        return false;
    TConnection::BuildParameters params;
    params.input = input;
    params.props.color = fitting->color();
    params.props.layerId = fitting->layerId();
    params.props.linetypeId = fitting->linetypeId();
    params.props.lineWeight = fitting->lineWeight();
    {
        AcDbObjectPointer<qenDbConnectedObject> object(consumer->getConnectedObjectId(), AcDb::kForRead);
        if (object.openStatus() != Acad::eOk)
            return false;
        IsoData::getIsoData(params.isoId, params.isoThickness, params.isoText,
                            qenDbPipeBaseObject::cast(object.object()), consumer->getConnectionIndex());
    }
    params.angleTolerance = TConnection::BuildParameters::defaultAngleTolerance();
    return dispatchVariant(entities, consumer, pipe, fitting, params);
}

// The first id is the fitting's, followed by one per entry in the same order. Null entries yield a
// null id instead of being dropped, so three entries give four ids.
AcArray<AcDbObjectId> TConnectionEntities::insertResultingEntities(qenDbConnectedObject* fitting,
                                                                   AcArray<qenDbConnectedObject*>& entities)
{
    AcArray<AcDbObjectId> ids;
    ids.append(fitting != nullptr ? InsertEntity(fitting, 0) : AcDbObjectId::kNull);
    for (int i = 0; i < entities.length(); ++i) {
        ids.append(entities[i] != nullptr ? InsertEntity(entities[i], 0) : AcDbObjectId::kNull);
        entities[i] = nullptr;
    }
    entities.setLogicalLength(0);
    return ids;
}

// Builds from the fitting at q back to connection c of last; d points from the consumer to the
// run. The steps rely on each other: position, reducer, turning bend, shift along the run,
// straight gap. On success parts gains the pieces from the fitting outwards and the caller owns
// them. On failure parts is unchanged, but the fitting may already have moved.
bool TConnectionEntities::completeTConnection(AcArray<qenDbConnectedObject*>& parts, qenDbPipeBaseObject* fitting,
                                              const TConnection::BuildParameters& params, const AcGePoint3d& q,
                                              const AcGeVector3d& d, const qenDbRohr* pipe,
                                              const qenDbConnectedObject* last, int c)
{
    if (fitting == nullptr || last == nullptr || pipe == nullptr)
        return false;
    const int index = params.input.connectionIndex;
    if (c < 0 || c >= last->getAnschlussCount(false) || index < 0 || index >= fitting->getAnschlussCount(false))
        return false;
    const QenAnschluss* lastEnd = last->getAnschluss(c);
    if (lastEnd == nullptr || fitting->getAnschluss(index) == nullptr)
        return false;
    if (!AcGeLineSeg3d(pipe->startpoint(), pipe->endpoint()).isOn(q, AcGeContext::gTol))
        return false;

    int k = 0;
    // An approach along the run gives no plane to turn in: refused before the fitting is touched,
    // which would otherwise collapse.
    if (qenDbTStueck* tee = qenDbTStueck::cast(fitting)) {
        const AcGeVector3d run = tee->getAnschluss(1)->getNormal();
        if (d.isZeroLength() || run.isParallelTo(d, AcGeContext::gTol))
            return false;
        tee->setDataWithAxisPoint(tee->getPartRecId(), q, run, -d, 0.0);
        k = 2;
    } else if (qenDbBogen* bend = qenDbBogen::cast(fitting)) {
        // A bend at the free end of a run enters from the run's joined end, so that the run goes on
        // from it; the turn towards the consumer is made beyond.
        const AcGeVector3d e = entryTowardsJoinedEnd(*pipe, bend->eingangVec());
        if (d.isZeroLength() || e.isParallelTo(d, AcGeContext::gTol))
            return false;
        // w is the normal of the plane of the turn, v the direction in it square to the entry on
        // the consumer's side. For e = (1,0,0) and -d = (0.6,0.8,0), w is (0,0,1) and v is
        // (0,1,0). The bend keeps its own angle, so its outlet need not point along -d yet.
        const AcGeVector3d w = e.crossProduct(-d).normal();
        const AcGeVector3d v = w.crossProduct(e).normal();
        bend->setDataWithAxisPoint(bend->getPartRecId(), q, e, v, bend->angle());
        k = 1;
    } else {
        return false;
    }
    // Copied after the placing, which changes the connection's position and normal. From here
    // fittingSide, k and free describe the same open end and must be changed together.
    QenAnschluss free(*fitting->getAnschluss(index));
    const qenDbConnectedObject* fittingSide = fitting;
    OwnedParts<qenDbConnectedObject> local;

    if (std::fabs(lastEnd->getDn() - free.getDn()) > kEps) {
        TransitComponents::Results reducers = TransitComponents::computeTransitComponents(*fitting, *last, 2, c);
        if (reducers.succeeded && !reducers.components.empty() && reducers.components.back()) {
            // The last component carries the new open end. Its raw pointer stays valid after
            // release() because local takes over the ownership.
            fittingSide = reducers.components.back().get();
            k = reducers.connectionNumber;
            free = reducers.freeConnection;
            for (auto& part : reducers.components)
                if (part)
                    local.parts.push_back(part.release());
        }
    }

    bool turned = true;
    // The open end must look back along -d. A fitting with a fixed angle may not, and then a
    // further bend makes up the rest of the turn.
    if (!d.isCodirectionalTo(-free.getNormal(), QenAnschluss::getTol())) {
        AcArray<qenDbConnectedObject*> found;
        qenDbBogen* bend = nullptr;
        int bendIndex = 0;
        turned = qenBogenConstructUtils::findBogenWithUebergaenge(
            found, bend, bendIndex, free, -d, eBogenNearest, params.input.splitRightAngleTurns, fitting->getPartsSetId(),
            fitting->getSystemDruckAt(0), params.isoText, params.isoId, params.isoThickness, params.props);
        local.take(found);
        if (turned && bend != nullptr && bend->getAnschluss(bendIndex) != nullptr) {
            fittingSide = bend;
            k = bendIndex;
            free = *bend->getAnschluss(bendIndex);
        } else {
            turned = false;
        }
    }

    bool found = false;
    if (turned) {
        if (free.getNormal().isParallelTo(d, QenAnschluss::getTol())) {
            const AcGeVector3d nL = lastEnd->getNormal();
            // nL and side span a plane through the consumer's end, and sliding along the run
            // brings the open end into it. With the consumer at (300,0,500) facing (0,0,-1) and a
            // run along X, an open end at (250,0,50) moves by (50,0,0). If the consumer faces
            // along the run, side is zero and nothing slides.
            const AcGeVector3d side = nL.crossProduct(pipe->richtVec());
            AcGePoint3d x;
            if (!side.isZeroLength() &&
                AcGeLine3d(free.getPosition(), pipe->richtVec())
                    .intersectWith(AcGePlane(lastEnd->getPosition(), nL, side), x)) {
                const AcGeMatrix3d move = AcGeMatrix3d::translation(x - free.getPosition());
                fitting->transformBy(move);
                for (qenDbConnectedObject* part : local.parts)
                    part->transformBy(move);
            }
        }
        // The straight gap needs the consumer's end to face back at the fitting's side as well;
        // one facing away would be joined through itself.
        const QenAnschluss* near = fittingSide->getAnschluss(k);
        const AcGeVector3d back = near != nullptr ? near->getPosition() - lastEnd->getPosition() : AcGeVector3d();
        // Coincident ends are let through separately, because back is then a zero vector and has
        // no direction to compare.
        const bool faces = near != nullptr && (near->getPosition().isEqualTo(lastEnd->getPosition(), QenAnschluss::getTol()) ||
                                               lastEnd->getNormal().isCodirectionalTo(back, QenAnschluss::getTol()));
        AcArray<qenDbPipeBaseObject*> gap;
        QenAnschluss open;
        int number = 0;
        CString text;
        AcDbObjectId set = fitting->getPartsSetId(), set2 = fitting->getPartsSetId();
        found = faces && qenPipeUebergangsVerbindungen::find(gap, &open, number, text, CorvexDbData::instance()->zeinh(),
                                                    fittingSide, k, last, c, set, set2, eTLFitExact,
                                                    params.input.slopeActive ? eTeFit3 : eTeFit2, 0) != 0;
        local.take(gap);
    }
    if (!found)
        return false;  // the local parts are deleted
    for (qenDbConnectedObject* part : local.parts)
        parts.append(part);
    local.parts.clear();
    return true;
}

// Replaces the run by two chains, one on each run end of the tee. Both are found before either is
// inserted, so a failure leaves the run in place and erases just the entities in ids. pipe stays
// open for the caller to close.
bool TConnectionEntities::connectTJunctionToRun(const AcArray<AcDbObjectId>& ids, qenDbRohr* pipe,
                                                qenDbPipeBaseObject* tee)
{
    const bool slope = slopeIsOn();
    // Decides which pipe end goes with which tee end. In the same direction, tee ends 0 and 1 take
    // pipe ends 0 and 1; otherwise they take 1 and 0.
    const bool same = pipe->richtVec().isCodirectionalTo(tee->eingangVec(), AcGeContext::gTol);
    OwnedParts<qenDbPipeBaseObject> lists[2];
    bool ok = true;
    for (int t = 0; t < 2 && ok; ++t)
        ok = chainFromPipeEnd(lists[t], pipe, (t == 0) == same ? 0 : 1, tee, t, slope);
    if (ok) {
        runAlong(lists[0], pipe->richtVec());
        runAlong(lists[1], pipe->richtVec());
        insertAll(lists[0]);
        insertAll(lists[1]);
        pipe->erase();
        return true;
    }
    tee->close();
    eraseEntities(ids);
    return false;
}

// Lets a chain to connection 0 of the bend replace the pipe. Just the first pipe end that opposes
// the outlet is tried; if its chain fails, the other end gets no turn.
bool TConnectionEntities::connectArcToRun(const AcArray<AcDbObjectId>& ids, qenDbRohr* pipe, qenDbPipeBaseObject* bend)
{
    const bool slope = slopeIsOn();
    const AcGeVector3d o = bend->ausgangVec();
    for (int i = 0; i < pipe->getAnschlussCount(false); ++i) {
        const QenAnschluss* end = pipe->getAnschluss(i);
        if (end == nullptr)
            continue;
        // An outlet of (0.6,0,0.8) against end normals (-1,0,0) and (1,0,0) gives -0.6 and 0.6, so
        // the first end is taken. An outlet square to the pipe gives about zero and finds no end.
        const double dot = end->getNormal().dotProduct(o);
        if (!(dot < 0.0 && std::fabs(dot) > kEps))
            continue;
        // Joined only to the free end, the bend would drain into a dead end while the run beyond
        // its other end is cut off.
        const QenAnschluss* other = pipe->getAnschluss(i == 0 ? 1 : 0);
        if (end->isFree() && other != nullptr && !other->isFree())
            break;
        OwnedParts<qenDbPipeBaseObject> chain;
        if (chainFromPipeEnd(chain, pipe, i, bend, 0, slope)) {
            runAlong(chain, pipe->richtVec());
            insertAll(chain);
            pipe->erase();
            return true;
        }
        break;
    }
    bend->close();
    eraseEntities(ids);
    return false;
}

// Stretches pipes between the consumer and the fitting over their aligned neighbours and returns
// the ids of the neighbours swallowed. Those are still in the drawing; the caller erases them
// after the walk.
AcDbObjectIdArray TConnectionEntities::mergePipesInLine(const AcDbObjectId& consumerId, int connectionIndex,
                                                        const AcDbObjectId& fittingId)
{
    AcDbObjectIdArray taken;
    ConnectedLinksTraversal::traversePathGeneral(consumerId, connectionIndex, [&](qenDbConnectedObject* o, int i) {
        if (o->objectId() == fittingId)
            return true;
        qenDbRohr* first = qenDbRohr::cast(o);
        const QenAnschluss* end = o->getAnschluss(i);
        if (first == nullptr || end == nullptr || end->isFree())
            return false;
        AcDbObjectPointer<qenDbRohr> partner(end->getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk ||
            !first->richtVec().isParallelTo(partner->richtVec(), AcGeContext::gTol))
            return false;
        // The partner's end away from the joint. If O runs from 0 to 100 and its end 1 meets
        // connection 0 of a partner from 100 to 250, this is 250 and O's endpoint moves there.
        const AcGePoint3d farEnd = end->getConAnsNr() == 0 ? partner->endpoint() : partner->startpoint();
        const AcDbObjectId partnerId = partner->objectId();
        // What P's far end was joined to passes to O, so that no link points at the erased P.
        const QenAnschluss* far = partner->getAnschluss(end->getConAnsNr() == 0 ? 1 : 0);
        // Copied out while the partner is open, because far points into it and must not be used
        // after close().
        const AcDbObjectId farId = far != nullptr ? far->getConBauteilId() : AcDbObjectId::kNull;
        const int farNumber = far != nullptr ? far->getConAnsNr() : -1;
        partner.close();
        if (o->upgradeOpen() != Acad::eOk)
            return false;
        // Only a pipe that now reaches over the partner lets the partner go.
        const int moved = i == 0 ? first->setStartpoint(farEnd) : first->setEndpoint(farEnd);
        if (moved == 0)
            return false;
        taken.append(partnerId);
        if (QenAnschluss* own = o->getAnschluss(i)) {
            AcDbObjectPointer<qenDbConnectedObject> next(farId, AcDb::kForWrite);
            // The link is written on both sides. If the neighbour is missing or cannot be opened
            // for write, O's end is set free instead of keeping a one-sided link.
            QenAnschluss* back = next.openStatus() == Acad::eOk ? next->getAnschluss(farNumber) : nullptr;
            if (back != nullptr) {
                own->setConnection(farId, farNumber);
                back->setConnection(o->objectId(), i);
            } else {
                own->setConnection(AcDbObjectId::kNull, -1);
            }
        }
        return false;
    });
    return taken;
}

// Needs both the logical and the geometric fit; a bend without connection 0 fits nothing.
bool TConnectionEntities::bendFitsConsumer(const QenAnschluss& start, const qenDbBogen& bend)
{
    const QenAnschluss* in = bend.getAnschluss(0);
    return in != nullptr && start.fitsLogicalWith(*in, false) && start.fitsGeometric(in);
}

// An id that cannot be opened for write is skipped silently, be it null, already erased or still
// open. Repeated ids therefore do no harm, but callers must close their own objects first.
void TConnectionEntities::eraseEntities(const AcArray<AcDbObjectId>& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<AcDbObject> object(ids[i], AcDb::kForWrite);
        if (object.openStatus() == Acad::eOk)
            object->erase();
    }
}

// Takes the fitting and the pipe open and closes both on each way out. When the run cannot be
// joined, the entities in ids are erased.
bool TConnectionEntities::internalBuildSolution(const AcArray<AcDbObjectId>& ids, const qen3dBaseConstructData* consumer,
                                                qenDbRohr* pipe, qenDbPipeBaseObject* fitting)
{
    bool joined = false;
    if (fitting != nullptr && pipe != nullptr && qenDbTStueck::cast(fitting) != nullptr)
        joined = connectTJunctionToRun(ids, pipe, fitting);
    else if (fitting != nullptr && pipe != nullptr && qenDbBogen::cast(fitting) != nullptr)
        joined = connectArcToRun(ids, pipe, fitting);
    else {
        if (fitting != nullptr)
            fitting->close();
        if (pipe != nullptr)
            pipe->close();
        eraseEntities(ids);
        return false;
    }
    if (!joined) {
        // The connect method has already closed the fitting and erased the ids, so just the pipe
        // is left to close.
        pipe->close();
        return false;
    }
    pipe->close();
    const AcDbObjectId fittingId = fitting->objectId();
    fitting->close();
    examineModified();
    {
        // Still there; the walk may rejoin it, so it is not kept open.
        AcDbObjectPointer<qenDbPipeBaseObject> reopened(fittingId, AcDb::kForRead);
        if (reopened.openStatus() != Acad::eOk)
            return false;
    }
    if (consumer != nullptr) {
        const AcDbObjectIdArray taken =
            mergePipesInLine(consumer->getConnectedObjectId(), consumer->getConnectionIndex(), fittingId);
        AcArray<AcDbObjectId> erase;
        for (int i = 0; i < taken.length(); ++i)
            erase.append(taken[i]);
        eraseEntities(erase);
    }
    // Needed a second time, because merging has moved pipe ends and erased pipes since the first
    // pass.
    examineModified();
    return true;
}

// Each builder gets the same finished parameters. An unknown variant returns false and leaves
// entities untouched.
bool TConnectionEntities::dispatchVariant(AcArray<qenDbConnectedObject*>& entities,
                                          const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                          qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params)
{
    switch (params.input.variant) {
    case TConnectionVariants::perpendicular:
        return buildPerpendicular(entities, consumer, pipe, fitting, params);
    case TConnectionVariants::alongConsumerAxis:
        return buildAlongConsumerAxis(entities, consumer, pipe, fitting, params);
    case TConnectionVariants::bendAngleSearch:
        return buildWithBendAngleSearch(entities, consumer, pipe, fitting, params);
    case TConnectionVariants::verticalPlane:
        return buildThroughVerticalPlane(entities, consumer, pipe, fitting, params);
    case TConnectionVariants::inclinedPlane:
        return buildThroughInclinedPlane(entities, consumer, pipe, fitting, params);
    default:
        return false;
    }
}
