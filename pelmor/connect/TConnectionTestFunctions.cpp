/*
 * Follows joined parts from a start connection towards a tee and fills measurement records on the
 * way. A public metric function points a Walk at the records it wants and calls run; each visited
 * object then goes through pathRule, which keeps the topology and decides whether to stop, and
 * through metrics, which counts it and hands a Visit to the measure overloads. The records are
 * reached through pointers, whereas the topology lives in the Walk and has to be copied out.
 * Counts and extremes accumulate, so each call starts with a fresh Walk and fresh records.
 */
#include "pelmor/connect/TConnectionTestFunctions.h"

#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/ConnectedLinksTraversal.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLineSeg3d.h>

#include <cmath>
#include <optional>

namespace TConnectionTestFunctions {
namespace Test {

namespace {

using namespace Result;

constexpr double kEps = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;

// The null test has to come first, since the count is asked of the object itself. pathRule and
// metrics share this test, so they accept the same visits.
bool inRange(const qenDbConnectedObject* object, int index)
{
    return object != nullptr && index >= 0 && index < object->getAnschlussCount(false);
}

// A maximum takes v only when it is greater by more than 1e-10; a minimum when smaller.
bool raises(double v, double stored) { return v > stored && std::fabs(v - stored) > kEps; }
// Because near-equal values are refused, the first visit to reach an extreme keeps the record:
// with 0.2 stored as a minimum, 0.2 - 5e-11 changes nothing and 0.1 replaces it.
bool lowers(double v, double stored) { return v < stored && std::fabs(v - stored) > kEps; }

// One visit as the metrics see it: the object left through its exit end towards the partner
// end (a copy taken while the partner was open).
struct Visit {
    // The object and exit pointers are borrowed, so a Visit is used only within the metrics call
    // that built it.
    const qenDbConnectedObject* object = nullptr;
    int index = -1;
    bool tee = false;
    const QenAnschluss* exit = nullptr;
    std::optional<QenAnschluss> partner;
};

// Leaves partner empty when the exit is missing, the joined object cannot be opened, or its end
// number is out of range or yields no end. Needs an object and index that passed inRange.
Visit visitOf(const qenDbConnectedObject* object, int index)
{
    Visit visit;
    visit.object = object;
    visit.index = index;
    visit.tee = qenDbTStueck::cast(object) != nullptr;
    visit.exit = object->getAnschlussAt(index);
    if (visit.exit == nullptr)
        return visit;
    AcDbObjectPointer<qenDbConnectedObject> partner(visit.exit->getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk)
        return visit;
    const int number = visit.exit->getConAnsNr();
    if (number < 0 || number >= partner->getAnschlussCount(false))
        return visit;
    // The smart pointer closes the partner object on return, so a pointer to its end must not
    // leave this function; the copy may.
    if (const QenAnschluss* end = partner->getAnschlussAt(number))
        visit.partner.emplace(*end);
    return visit;
}

// Callers pass the record's numberOfObjects, which was raised before measuring, so the order
// number starts at 1 for the start object.
void link(ConnectedLinks& links, const Visit& visit, std::uint64_t order)
{
    links.objectIdA = visit.object->objectId();
    links.objectIdB = visit.exit->getConBauteilId();
    links.linkNrA = visit.index;
    links.linkNrB = visit.exit->getConAnsNr();
    links.objectOrderNrA = order;
}

void link(OptimumLink& optimum, const Visit& visit, std::uint64_t order)
{
    optimum.objectId = visit.object->objectId();
    optimum.linkNr = visit.index;
    optimum.objectOrderNr = order;
}

void measure(MaximumDistanceBetweenLinks& record, const Visit& visit)
{
    // The distance comes in drawing units and the division by zeinh() brings it to the millimetres
    // the thresholds use: 0.005 with a factor of 0.001 gives 5. The partner must be present here,
    // which metrics ensures.
    const double v = std::fabs(linkedDistance(visit.exit, &*visit.partner)) /
                     CorvexDbData::instance(acdbHostApplicationServices()->workingDatabase())->zeinh();
    if (raises(v, record.maximumDistanceBetweenLinks)) {
        record.maximumDistanceBetweenLinks = v;
        link(record.connectedLinks, visit, record.numberOfObjects);
    }
}

void measure(MaximumAngleDeviationBetweenLinks& record, const Visit& visit)
{
    // Normals of well-joined ends point against each other, so the partner's is reversed first:
    // (1,0,0) against (-1,0,0) gives 0, not pi.
    const double v = std::fabs(visit.exit->getNormal().angleTo(-visit.partner->getNormal()));
    if (raises(v, record.maximumAngleDeviationBetweenLinks)) {
        record.maximumAngleDeviationBetweenLinks = v;
        link(record.connectedLinks, visit, record.numberOfObjects);
    }
}

void measure(MaximumDescentAngle& record, const Visit& visit)
{
    // Both ends of the joint are read in the walking direction, hence the reversed partner normal.
    // Readings of 0.02 and 0.03 leave 0.03, and the link names the visited object and its exit
    // even when the partner's reading wins.
    for (const double v : {descentAngle(visit.exit->getNormal()), descentAngle(-visit.partner->getNormal())})
        if (raises(v, record.maximumDescentAngle)) {
            record.maximumDescentAngle = v;
            link(record.optimumLink, visit, record.numberOfObjects);
        }
}

void measure(MinimumDescentAngle& record, const Visit& visit)
{
    // The same two readings as for the maximum, but the lower one wins: 0.02 and -0.01 against a
    // stored 0.03 end at -0.01.
    for (const double v : {descentAngle(visit.exit->getNormal()), descentAngle(-visit.partner->getNormal())})
        if (lowers(v, record.minimumDescentAngle)) {
            record.minimumDescentAngle = v;
            link(record.optimumLink, visit, record.numberOfObjects);
        }
}

// Only an eccentric reducer of two sizes off a vertical run: the angle between the upward
// perpendicular of the exit normal and the side the offset lies on.
void measure(MaximumReductionDeviationAngle& record, const Visit& visit)
{
    const qenDbUebergang* reducer = qenDbUebergang::cast(visit.object);
    if (reducer == nullptr || reducer->uebergangTyp() != eEccentricReducer)
        return;
    const QenAnschluss* a = reducer->getAnschlussAt(0);
    const QenAnschluss* e = reducer->getAnschlussAt(1);
    // Equal nominal sizes leave no reduction to judge, so such a part is skipped although its type
    // is eccentric.
    if (a == nullptr || e == nullptr || !(std::fabs(a->getDn() - e->getDn()) > kEps))
        return;
    const AcGeVector3d n = visit.exit->getNormal();
    // A vertical normal has no upward perpendicular: its cross product with the z axis would be
    // zero and could not be normalised.
    if (n.isParallelTo(AcGeVector3d::kZAxis, AcGeContext::gTol))
        return;
    // First a horizontal perpendicular, then the upward one: n = (1,0,0) gives u = (0,-1,0) and up
    // = (0,0,1). A reducer normal of (0,0,1) then reads 0 and (0,0,-1) reads pi.
    const AcGeVector3d u = n.crossProduct(AcGeVector3d::kZAxis).normal();
    const AcGeVector3d up = u.crossProduct(n).normal();
    const double v = up.angleTo(reducer->normal());
    if (raises(v, record.maximumReductionDeviationAngle)) {
        record.maximumReductionDeviationAngle = v;
        link(record.optimumLink, visit, record.numberOfObjects);
    }
}

void measure(PathLength& record, const Visit& visit)
{
    const AcGePoint3d p = visit.exit->getPosition();
    // The first object only sets the starting position, so the length runs from its exit and adds
    // straight distances between exits: exits at x = 0, 3 and 7 give 3 + 4 = 7.
    if (record.numberOfObjects >= 2)
        record.pathLength += record.lastPosition.point3d().distanceTo(p);
    record.lastPosition.set(p);
}

void measure(SequentialArrangementOfObjectTypes& record, const Visit& visit)
{
    // One entry is added per visit in walking order, and repeated types stay in the list.
    record.objectTypes.emplace_back(visit.object->isA()->name());
}

// The records one walk fills; null ones are not measured.
struct Walk {
    Topology topology;
    MaximumDistanceBetweenLinks* distance = nullptr;
    MaximumAngleDeviationBetweenLinks* angle = nullptr;
    MaximumDescentAngle* maximumDescent = nullptr;
    MinimumDescentAngle* minimumDescent = nullptr;
    MaximumReductionDeviationAngle* reduction = nullptr;
    PathLength* length = nullptr;
    SequentialArrangementOfObjectTypes* types = nullptr;

    // True ends the walk.
    bool pathRule(const qenDbConnectedObject* object, int index)
    {
        if (!inRange(object, index))
            return true;
        // Counted before the end is looked up, so an object whose end is missing still counts but
        // becomes neither start nor end.
        ++topology.numberOfObjects;
        if (object->getAnschlussAt(index) == nullptr)
            return true;
        const bool first = topology.numberOfObjects == 1;
        if (first)
            topology.startId = object->objectId();
        // Overwritten on each visit, so it names the last object reached, including one that the
        // next test refuses.
        topology.endId = object->objectId();
        const bool pipePart = qenDbPipeBaseObject::cast(object) != nullptr;
        // A net component is accepted only as the start; met later, it ends the walk without
        // touching bSuccess.
        if (!(pipePart || (first && qenDbNetComponent::cast(object) != nullptr)))
            return true;
        if (qenDbTStueck::cast(object) == nullptr)
            return false;
        auto joined = [&](int i) {
            const QenAnschluss* end = object->getAnschlussAt(i);
            return end != nullptr && !end->isFree();
        };
        // The only place that sets bSuccess, so a walk that stops before a tee never reports
        // success through it. With end 2 joined and end 0 free, a joined end 1 is enough; with end
        // 2 free, joined run ends do not help.
        topology.bSuccess = joined(2) && (joined(0) || joined(1));
        return true;
    }

    template <class Record>
    static void count(Record* record)
    {
        if (record != nullptr)
            ++record->numberOfObjects;
    }
    template <class Record>
    static void measureIf(Record* record, const Visit& visit)
    {
        if (record != nullptr)
            measure(*record, visit);
    }

    void metrics(const qenDbConnectedObject* object, int index)
    {
        if (!inRange(object, index))
            return;
        // Counting comes before the partner is looked up, so the records stay in step with the
        // topology count even when a visit cannot be measured.
        count(distance), count(angle), count(maximumDescent), count(minimumDescent), count(reduction), count(length),
            count(types);
        // A walk for the topology alone stops here and avoids opening each partner object.
        if (distance == nullptr && angle == nullptr && maximumDescent == nullptr && minimumDescent == nullptr &&
            reduction == nullptr && length == nullptr && types == nullptr)
            return;
        const Visit visit = visitOf(object, index);
        if (visit.exit == nullptr || !visit.partner)
            return;
        // A tee is kept out of the numeric metrics, so they cover only the parts leading up to it;
        // its class name is still listed.
        if (!visit.tee) {
            measureIf(distance, visit);
            measureIf(angle, visit);
            measureIf(maximumDescent, visit);
            measureIf(minimumDescent, visit);
            measureIf(reduction, visit);
            measureIf(length, visit);
        }
        measureIf(types, visit);
    }

    void run(AcDbObjectId startId, std::int32_t startIndex)
    {
        ConnectedLinksTraversal::traversePathGeneral(startId, startIndex, [this](qenDbConnectedObject* object, int index) {
            // The stop decision is held back until metrics has run; otherwise the closing object
            // would be missing from the counts and the type list.
            const bool end = pathRule(object, index);
            metrics(object, index);
            return end;
        });
    }
};

// One walk with the path rule and the record of the slot only.
template <class Record>
Record walkFor(Record* Walk::*slot, AcDbObjectId startId, std::int32_t startIndex)
{
    Record record;
    Walk walk;
    // The member pointer picks the record and also fixes its type: &Walk::length makes Record a
    // PathLength. The other slots stay null and are skipped.
    walk.*slot = &record;
    walk.run(startId, startIndex);
    return record;
}

}  // namespace

// With a at x = 0, normal (1,0,0) and tolerance 10, and b a plain point, b at x = 4 gives 0 and b
// at x = 12 gives 2. Segments are queried only for tolerances that are not near zero, so a
// zero-length segment is never measured.
double linkedDistance(const QenAnschluss* a, const QenAnschluss* b)
{
    if (a == nullptr || b == nullptr)
        return DBL_MAX;
    const double ta = a->getConnectionDistanceTolerance();
    const double tb = b->getConnectionDistanceTolerance();
    const bool hasA = std::fabs(ta) > kEps, hasB = std::fabs(tb) > kEps;
    const AcGePoint3d pa = a->getPosition(), pb = b->getPosition();
    const AcGeLineSeg3d segA(pa, pa + a->getNormal() * ta), segB(pb, pb + b->getNormal() * tb);
    if (hasA && hasB)
        return segA.distanceTo(segB, AcGeContext::gTol);
    if (hasA)
        return segA.distanceTo(pb, AcGeContext::gTol);
    if (hasB)
        return segB.distanceTo(pa, AcGeContext::gTol);
    return pa.distanceTo(pb);
}

// For (1,0,-1) the flat part is (1,0,0), the angle pi/4 and the result -pi/4. A vector without a
// flat part gets pi/2 directly, since no angle to a zero vector exists; the sign of z is applied
// last.
double descentAngle(const AcGeVector3d& v)
{
    if (std::fabs(v.z) <= kEps)
        return 0.0;
    const AcGeVector3d flat(v.x, v.y, 0.0);
    const double a = flat.isZeroLength(AcGeContext::gTol) ? kHalfPi : std::fabs(v.angleTo(flat));
    return v.z < 0.0 ? -a : a;
}

Topology topology(AcDbObjectId startId, std::int32_t startIndex)
{
    Walk walk;
    walk.run(startId, startIndex);
    return walk.topology;
}

PathLength pathLength(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::length, startId, startIndex);
}

MaximumDistanceBetweenLinks maximumDistanceBetweenLinks(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::distance, startId, startIndex);
}

MaximumAngleDeviationBetweenLinks maximumAngleDeviationBetweenLinks(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::angle, startId, startIndex);
}

MaximumDescentAngle maximumDescentAngle(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::maximumDescent, startId, startIndex);
}

MinimumDescentAngle minimumDescentAngle(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::minimumDescent, startId, startIndex);
}

MaximumReductionDeviationAngle maximumReductionDeviationAngle(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::reduction, startId, startIndex);
}

SequentialArrangementOfObjectTypes sequentialArrangementOfObjectTypes(AcDbObjectId startId, std::int32_t startIndex)
{
    return walkFor(&Walk::types, startId, startIndex);
}

// The slots point into result, so the walk fills it directly; only the topology has to be copied,
// and only after run has finished.
TConnectionTests tConnectionTests(AcDbObjectId startId, std::int32_t startIndex)
{
    TConnectionTests result;
    Walk walk;
    walk.distance = &result.maximumDistanceBetweenLinks;
    walk.angle = &result.maximumAngleDeviationBetweenLinks;
    walk.maximumDescent = &result.maximumDescentAngle;
    walk.minimumDescent = &result.minimumDescentAngle;
    walk.reduction = &result.maximumReductionDeviationAngle;
    walk.length = &result.pathLength;
    walk.types = &result.sequentialArrangementOfObjectTypes;
    walk.run(startId, startIndex);
    result.topology = walk.topology;
    return result;
}

}  // namespace Test
}  // namespace TConnectionTestFunctions
