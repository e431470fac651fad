// The approach variants of the T-connection builder that aim at one point of the pipe.
#include "pelmor/connect/TConnectionEntities.h"

#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <vector>

namespace {

// In radians, like the bend angles it is compared with; a change up to this size between two
// passes counts as settled.
constexpr double kOneDegree = 0.0174532925;

// Parts made for one attempt: deleted unless handed on.
struct Chain {
    // Owned raw pointers, ordered from the consumer towards the pipe.
    std::vector<qenDbConnectedObject*> parts;
    ~Chain() { clear(); }
    void clear()
    {
        for (qenDbConnectedObject* part : parts)
            delete part;
        parts.clear();
    }
    // Moves the parts over and empties the source array, so that the chain is their one owner;
    // nulls are dropped. front puts them before the present parts, in their own order.
    template <class T>
    void take(AcArray<T*>& found, bool front = false)
    {
        std::vector<qenDbConnectedObject*> taken;
        for (int i = 0; i < found.length(); ++i)
            if (found[i] != nullptr)
                taken.push_back(found[i]);
        found.setLogicalLength(0);
        parts.insert(front ? parts.begin() : parts.end(), taken.begin(), taken.end());
    }
};

}  // namespace

// Aims at the pipe point nearest the connection; beyond a pipe end that is the end point, and the
// approach is then not square to the pipe.
bool TConnectionEntities::buildPerpendicular(AcArray<qenDbConnectedObject*>& entities,
                                             const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                             qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params)
{
    return buildTowardsPoint(entities, consumer, pipe, fitting, params, false);
}

bool TConnectionEntities::buildAlongConsumerAxis(AcArray<qenDbConnectedObject*>& entities,
                                                 const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                                 qenDbPipeBaseObject* fitting,
                                                 const TConnection::BuildParameters& params)
{
    return buildTowardsPoint(entities, consumer, pipe, fitting, params, true);
}

// Finds a target q on the pipe, turns the consumer's connection towards it with a chain of bends
// if needed, and lets completeTConnection add the rest. entities is touched only on success; on
// failure the chain's destructor deletes its parts.
bool TConnectionEntities::buildTowardsPoint(AcArray<qenDbConnectedObject*>& entities,
                                            const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                            qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params,
                                            bool alongAxis)
{
    if (consumer == nullptr || pipe == nullptr || fitting == nullptr)
        return false;
    AcDbObjectPointer<qenDbConnectedObject> object(consumer->getConnectedObjectId(), AcDb::kForRead);
    const int c = consumer->getConnectionIndex();
    const QenAnschluss& start = consumer->getStartConnection();
    if (object.openStatus() != Acad::eOk || c < 0 || start.getNormal().isZeroLength() ||
        pipe->richtVec().isZeroLength())
        return false;
    const AcGeTol& tol = params.angleTolerance;
    const AcGePoint3d p = start.getPosition();
    const AcGeVector3d n = start.getNormal().normal();
    const AcGeVector3d direction = pipe->richtVec().normal();
    const AcGeLineSeg3d g(pipe->startpoint(), pipe->endpoint());

    AcGePoint3d q;
    if (alongAxis) {
        // A consumer axis parallel to the pipe has no single nearest point on it.
        if (direction.isParallelTo(n, tol))
            return false;
        AcGePoint3d onAxis;
        q = g.closestPointTo(AcGeLine3d(p, n), onAxis, AcGeContext::gTol);
    } else {
        q = g.closestPointTo(p, AcGeContext::gTol);
    }
    AcGeVector3d d = (q - p).normal();
    QenAnschluss free(start);
    Chain chain;
    int k = c;

    if (n.isParallelTo(d, tol)) {
        const AcGeVector3d offset = eccentricOffset(*fitting, params.input.connectionIndex, params.input.fittingDiameter,
                                                    params.input.fittingAngle, *object, c, d);
        // Takes off the part of the offset that lies along the fitting's eingangVec: for
        // (0.6,0,0.8) and an offset of (0,0,10) the dot product is 8 and q moves by (-4.8,0,-6.4).
        if (!offset.isZeroLength())
            q -= projectOnto(fitting->eingangVec(), offset);
    } else {
        double previousAngle = 0.0;
        bool achieved = false;
        // A bend moves the open end, which changes the direction to q, so each pass rebuilds the
        // chain from start with the direction left by the last one. achieved looks at the previous
        // pass's bend, hence it takes at least two passes. Bend angles of 60, 50 and 49.5 degrees
        // stop the loop in the third pass.
        for (int pass = 1; pass <= 5; ++pass) {
            if (free.getNormal().isParallelTo(d, tol))
                achieved = true;
            chain.clear();
            AcArray<qenDbConnectedObject*> found;
            qenDbBogen* bend = nullptr;
            int bendIndex = 0;
            const bool ok = qenBogenConstructUtils::findBogenWithUebergaenge(
                found, bend, bendIndex, start, d, eBogenLarger, params.input.splitRightAngleTurns, pipe->getPartsSetId(),
                pipe->getSystemDruckAt(0), params.isoText, params.isoId, params.isoThickness, params.props);
            // Taken before the check so that parts left by a failed search are deleted too.
            chain.take(found);
            if (!ok || bend == nullptr || bend->getAnschluss(bendIndex) == nullptr)
                break;
            free = *bend->getAnschluss(bendIndex);
            k = bendIndex;
            d = (q - free.getPosition()).normal();
            // A negative product means q now lies behind the bend's open end.
            if (d.dotProduct(free.getNormal().normal()) < 0.0 || std::fabs(bend->angle() - previousAngle) <= kOneDegree)
                break;
            previousAngle = bend->angle();
        }
        if (!achieved) {
            if (chain.parts.empty())
                return false;
            // Fallback when the direction did not settle: the chain slides along the consumer's
            // normal until the line of its open end meets the pipe axis, and the stretch between
            // consumer and chain is then filled with transition parts.
            const BranchAlignment r = alignBranchToPipeAxis(*pipe, start, free);
            if (!r.valid)
                return false;
            q = r.pointOnAxis;
            const AcGeMatrix3d move = AcGeMatrix3d::translation(r.offset);
            for (qenDbConnectedObject* part : chain.parts)
                part->transformBy(move);
            free.setPosition(free.getPosition() + r.offset);
            d = (q - free.getPosition()).normal();
            AcArray<qenDbPipeBaseObject*> gap;
            QenAnschluss open;
            int number = 0;
            CString text;
            AcDbObjectId set = chain.parts.front()->getPartsSetId(), set2 = set;
            const int ok = qenPipeUebergangsVerbindungen::find(
                gap, &open, number, text, CorvexDbData::instance()->zeinh(), object.object(), c, chain.parts.front(), 0,
                set, set2, eTLFitExact, params.input.slopeActive ? eTeFit3 : eTeFit2, 0);
            // The gap parts sit between the consumer and the first chain part, so they go in
            // front.
            chain.take(gap, true);
            if (ok == 0)
                return false;
        }
    }

    const qenDbConnectedObject* last = chain.parts.empty() ? object.object() : chain.parts.back();
    // k may still hold the index of a bend that a later pass discarded.
    if (chain.parts.empty())
        k = c;
    AcArray<qenDbConnectedObject*> parts;
    if (!completeTConnection(parts, fitting, params, q, d, pipe, last, k))
        return false;  // the chain is deleted with it
    for (qenDbConnectedObject* part : chain.parts)
        entities.append(part);
    // entities holds the parts now; without this the destructor would delete them.
    chain.parts.clear();
    for (int i = parts.length() - 1; i >= 0; --i)
        entities.append(parts[i]);
    return true;
}
