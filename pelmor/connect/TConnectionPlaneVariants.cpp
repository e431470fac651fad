// The approach variants of the T-connection builder that pass through a plane of the pipe: a
// first leg onto the plane, a second onto the pipe.
#include "pelmor/connect/TConnectionEntities.h"

#include "pelmor/connect/AngleToXYPlane.h"
#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kEps = 1e-10;
// Upper limit, in radians, for a pipe that counts as gently falling.
constexpr double kTenDegrees = 0.17453292519943295;

// Entries appended by one attempt; deleted again unless kept.
struct Attempt {
    AcArray<qenDbConnectedObject*>& entities;
    // Length of the list on entry; entries before it belong to the caller and are never touched.
    int start;
    bool kept = false;
    explicit Attempt(AcArray<qenDbConnectedObject*>& list) : entities(list), start(list.length()) {}
    // Runs on every early return. With 2 entries on entry and 3 appended, a failure deletes those
    // 3 and sets the length back to 2.
    ~Attempt()
    {
        if (kept)
            return;
        for (int i = start; i < entities.length(); ++i)
            delete entities[i];
        entities.setLogicalLength(start);
    }
    template <class T>
    void take(AcArray<T*>& found)
    {
        // Moves the pointers over and empties the source list, so that each part has one owner;
        // null entries are dropped.
        for (int i = 0; i < found.length(); ++i)
            if (found[i] != nullptr)
                entities.append(found[i]);
        found.setLogicalLength(0);
    }
};

bool fallsGently(const AcGeVector3d& direction, AngleToXYPlane::Result& r)
{
    r = AngleToXYPlane::calculateFrom(direction);
    // Both limits are exclusive: a level direction and one of ten degrees or more give false. An
    // angle of 0.02 passes.
    return r.angle > kEps && r.angle < kTenDegrees - kEps;
}

// A level leg on a steep pipe falls by the slope angle.
void applySlope(AcGeVector3d& v, const TConnection::BuildParameters& params)
{
    if (params.input.slopeActive && std::fabs(v.z) <= kEps) {
        // For a slope angle of 0.02 the direction (1, 0, 0) becomes about (0.9998, 0, -0.02). A
        // direction that already rises or falls is left as it is.
        v.z = -std::sin(params.input.slopeAngle);
        v.normalize();
    }
}

}  // namespace

bool TConnectionEntities::buildThroughVerticalPlane(AcArray<qenDbConnectedObject*>& entities,
                                                    const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                                    qenDbPipeBaseObject* fitting,
                                                    const TConnection::BuildParameters& params)
{
    return buildThroughPlane(entities, consumer, pipe, fitting, params, true);
}

bool TConnectionEntities::buildThroughInclinedPlane(AcArray<qenDbConnectedObject*>& entities,
                                                    const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                                    qenDbPipeBaseObject* fitting,
                                                    const TConnection::BuildParameters& params)
{
    return buildThroughPlane(entities, consumer, pipe, fitting, params, false);
}

// Chooses a plane containing the pipe axis and a first direction a from the consumer P to it,
// bends the consumer towards a if needed, takes the point x where that leg meets the plane, and
// bends again towards the point q on the pipe. The flag selects which plane is used.
bool TConnectionEntities::buildThroughPlane(AcArray<qenDbConnectedObject*>& entities,
                                            const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                            qenDbPipeBaseObject* fitting, const TConnection::BuildParameters& params,
                                            bool vertical)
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
    const bool drainage = params.input.useDrainagePartsSet;
    const AcGePoint3d p = start.getPosition();
    const AcGeVector3d n = start.getNormal().normal();
    const AcGeVector3d D = pipe->richtVec().normal();
    const AcGeVector3d Z = AcGeVector3d::kZAxis;
    const AcGePoint3d S = pipe->startpoint();
    const AcGeLineSeg3d G(S, pipe->endpoint());
    const double xy = D.x * D.x + D.y * D.y, zz = D.z * D.z;
    // Flat means less than 45 degrees from level: (0.8, 0, 0.6) gives 0.64 against 0.36 and is
    // flat, (0.6, 0, 0.8) is not. A pipe at 45 degrees, within the tolerance, is treated as steep.
    const bool flat = xy > zz && std::fabs(zz - xy) > 1e-6;
    const bool noXY = std::sqrt(xy) <= kEps;
    const bool nNoXY = std::sqrt(n.x * n.x + n.y * n.y) <= kEps;
    const double pressure = pipe->getSystemDruckAt(0);
    const AcDbObjectId partsSet = pipe->getPartsSetId();

    AcGePlane plane;
    AcGeVector3d a;
    // Expects v on the side the plane's normal points to and reverses it if the plane lies the
    // other way. With an upward normal and the consumer above the plane, Z becomes -Z.
    auto towardsPlane = [&](const AcGeVector3d& v) {
        const AcGeVector3d toPlane = plane.closestPointTo(p) - p;
        return toPlane.dotProduct(plane.normal().normal()) < -kEps ? -v : v;
    };
    if (vertical) {
        if (flat) {
            plane = AcGePlane(S, D, Z);
            a = (plane.closestPointTo(p) - p).normal();
            AngleToXYPlane::Result r;
            if (fallsGently(D, r))
                a.z = -r.sine;
        } else if (noXY) {
            // The plane's normal is level and square to the consumer's axis, so the first leg runs
            // sideways: an axis along X gives a normal along Y. A vertical consumer has no level
            // direction, hence the fixed X axis.
            const AcGeVector3d w = nNoXY ? AcGeVector3d::kXAxis : Z.crossProduct(AcGeVector3d(n.x, n.y, 0).normal());
            plane = AcGePlane(S, w);
            a = towardsPlane(w);
        } else {
            plane = AcGePlane(S, D, Z);
            a = (plane.closestPointTo(p) - p).normal();
        }
    } else {
        if (flat) {
            a = Z;
            // Level direction across the pipe; the sign of its product with P - S tells the
            // consumer's side. For a pipe along X, e is Y and u is Z.
            const AcGeVector3d e = Z.crossProduct(D);
            AcGeVector3d u = D.crossProduct(e).normal();
            AngleToXYPlane::Result r;
            // The plane leans about the pipe by its fall, down towards the pipe on the consumer's
            // side, whichever way the pipe was drawn, so that the second leg falls onto it; u
            // stays upwards, so that the first leg runs from P to the plane.
            if (fallsGently(D, r))
                u.rotateBy((p - S).dotProduct(e) < -kEps ? -r.angle : r.angle, D);
            plane = AcGePlane(S, u);
            a = towardsPlane(a);
        } else if (noXY) {
            // Here the normal is the consumer's own level direction, so the first leg runs along
            // it, forwards or backwards, instead of sideways.
            const AcGeVector3d w = nNoXY ? AcGeVector3d::kYAxis : AcGeVector3d(n.x, n.y, 0).normal();
            plane = AcGePlane(S, w);
            a = towardsPlane(w);
        } else {
            plane = AcGePlane(S, D, D.crossProduct(Z));
            a = (plane.closestPointTo(p) - p).normal();
        }
    }
    if (!flat)
        applySlope(a, params);
    AcGePoint3d hit;
    // Only whether the leg can reach the plane matters here; the crossing is computed again below
    // from the free end, which a first bend displaces.
    if (a.length() <= kEps || !plane.intersectWith(AcGeLine3d(p, a), hit))
        return false;

    // From here on every return without kept set removes what was appended.
    Attempt attempt(entities);
    // Stays the consumer's own connection if it already points along a and no first bend is
    // needed.
    QenAnschluss free(start);
    if (!n.isCodirectionalTo(a, tol)) {
        // In this combination no first bend is set: the consumer must already point at the plane.
        if (drainage && vertical)
            return false;
        if (drainage) {
            // Removes the share of a that runs along the pipe. With D along X, (0.6, 0, 0.8)
            // becomes (0, 0, 1).
            a = D.crossProduct(a).crossProduct(D).normal();
            std::unique_ptr<qenDbBogen> bend =
                createDrainageBendAt(start, a, eBogenNearest, pressure, params.isoText, params.isoId, params.isoThickness,
                                     params.props);
            if (!bend || !bendFitsConsumer(start, *bend) || bend->getAnschluss(1) == nullptr)
                return false;
            free = *bend->getAnschluss(1);
            entities.append(bend.release());
        } else {
            AcArray<qenDbConnectedObject*> found;
            qenDbBogen* bend = nullptr;
            int k = 0;
            const bool ok = qenBogenConstructUtils::findBogenWithUebergaenge(
                found, bend, k, free, a, eBogenNearest, params.input.splitRightAngleTurns, partsSet, pressure,
                params.isoText, params.isoId, params.isoThickness, params.props);
            // Taken over before the result is checked, so that parts found by a failed search are
            // deleted as well.
            attempt.take(found);
            if (!ok || bend == nullptr || bend->getAnschluss(k) == nullptr)
                return false;
            free = *bend->getAnschluss(k);
        }
    }

    AcGePoint3d x;
    if (!plane.intersectWith(AcGeLine3d(free.getPosition(), free.getNormal()), x))
        return false;

    AcGePoint3d q;
    AcGeVector3d m;
    // Tilts a level second leg by the slope angle and finds anew where it meets the pipe; a hit
    // behind x is refused. With x 1000 away from a vertical pipe and an angle of 0.02, q drops by
    // about 20. Otherwise q and m stay unchanged.
    auto slopedSecondLeg = [&]() {
        if (params.input.slopeActive && std::fabs(m.z) <= kEps) {
            applySlope(m, params);
            AcGePoint3d onRay;
            const AcGeLine3d ray(x, m);
            if (!G.intersectWith(ray, onRay) || (onRay - x).dotProduct(m) < -kEps)
                return false;
            q = onRay;
            m = (q - x).normal();
        }
        return true;
    };
    if (vertical && flat) {
        // Projects along the vertical, so the second leg drops or rises to the pipe within the
        // vertical plane instead of taking the shortest way.
        q = G.projClosestPointTo(x, -Z);
        m = (q - x).normal();
    } else {
        q = G.closestPointTo(x);
        m = (q - x).normal();
        if (!flat) {
            if (!slopedSecondLeg())
                return false;
        } else {
            const AcGeVector3d offset = eccentricOffset(*fitting, params.input.connectionIndex,
                                                        params.input.fittingDiameter, params.input.fittingAngle,
                                                        *object, c, m);
            // Shifts x along the first leg by the offset's share in that direction, so the second
            // bend stays on that leg; q and m keep their values.
            if (!offset.isZeroLength())
                x += projectOnto((x - p).normal(), offset);
        }
    }
    // If x already lies on the pipe there is no second leg to build.
    if (m.length() <= kEps)
        return false;

    const qenDbConnectedObject* last = nullptr;
    int k = 0;
    // No first bend has moved the free end, so a single drainage bend directly at the consumer
    // makes the turn.
    if (free.getPosition().isEqualTo(p, AcGeContext::gTol) && drainage) {
        // Through the vertical plane the second leg runs across the pipe, and the tee takes that aim.
        if (vertical)
            m = D.crossProduct(m).crossProduct(D).normal();
        std::unique_ptr<qenDbBogen> bend =
            createDrainageBend(vertical ? start : free, m, vertical ? eBogenNearest : eBogenSmaller, x, pressure,
                               params.isoText, params.isoId, params.isoThickness, params.props);
        if (!bend || bend->getAnschluss(1) == nullptr)
            return false;
        const BranchAlignment r = alignBranchToPipeAxis(*pipe, start, *bend->getAnschluss(1));
        if (r.valid)
            bend->transformBy(AcGeMatrix3d::translation(r.offset));
        // Checked after the shift, because aligning the outlet with the pipe axis may have moved
        // the inlet off the consumer.
        if (!bendFitsConsumer(start, *bend))
            return false;
        // The pointer stays valid after the release, since the list now holds the bend; connection
        // 1 is its outlet.
        last = bend.get();
        k = 1;
        entities.append(bend.release());
    } else {
        AcArray<qenDbConnectedObject*> found;
        qenDbBogen* bend = nullptr;
        const bool ok = qenBogenConstructUtils::findBogenWithUebergaengeAt(
            found, bend, k, free, m, eBogenNearest, params.input.splitRightAngleTurns, x, eTLFitExact,
            params.input.slopeActive ? eTeFit3 : eTeFit2, partsSet, pressure, params.isoText, params.isoId,
            params.isoThickness, params.props);
        attempt.take(found);
        if (!ok || bend == nullptr)
            return false;
        last = bend;
    }

    AcArray<qenDbConnectedObject*> parts;
    if (!completeTConnection(parts, fitting, params, q, m, pipe, last, k))
        return false;
    // The parts arrive with the fitting's side first, while the list runs from the consumer to the
    // fitting, so they are appended backwards.
    for (int i = parts.length() - 1; i >= 0; --i)
        entities.append(parts[i]);
    // Set last, once nothing can fail any more; before that the destructor would delete the parts.
    attempt.kept = true;
    return true;
}
