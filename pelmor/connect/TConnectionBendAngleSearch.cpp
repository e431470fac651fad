// The bend-angle search variant of the T-connection builder: the tee set straight onto the
// consumer's line, else one catalogue bend at the distance solved by TOMS 748, else two bends.
#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TeeApproachResidual.h"

#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <boost/math/tools/roots.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kEps = 1e-10;
constexpr double kPi = 3.14159265358979323846;

void clearEntities(AcArray<qenDbConnectedObject*>& entities)
{
    for (int i = 0; i < entities.length(); ++i)
        delete entities[i];
    entities.setLogicalLength(0);
}

}  // namespace

// Measures how far the approach angle at distance x along the consumer's normal is from the bend
// angle v, in radians. Each call also leaves the direction in t and the moved connection in w; the
// search reads both afterwards, so they belong to the last x evaluated, whatever that was.
double TeeApproachResidual::operator()(double x) const
{
    const AcGeVector3d along = n.normal();
    const AcGePoint3d at = p + x * along;
    const AcGePoint3d onPipe = g.closestPointTo(at);
    const AcGeVector3d toPipe = (onPipe - at).normal();
    const AcGeVector3d b = rotateAwayFrom(params.input.fittingAngle, fitting.eingangVec(), toPipe);
    if (!b.isUnitLength(AcGeContext::gTol))
        throw std::runtime_error("vecTJuncT has not unit length");
    t = -b;
    // Starts from c0 again on each call, so that shifts of earlier evaluations do not add up.
    w = c0;
    w.doTransformBy(AcGeMatrix3d::translation(x * along));
    const double r = t.angleTo(n);
    if (r < -kEps)
        throw std::runtime_error("resAngle is negative");
    return r - v;
}

// Boost steps away from guess by factor until the sign changes, then narrows down, and the result
// is the two ends of that bracket. A throw from Boost or from the residual becomes {0, 0}, which
// looks the same as a root at distance zero.
std::pair<double, double> solveApproachDistance(const TeeApproachResidual& residual, double guess, double factor,
                                                bool rising, int maxIterations)
{
    try {
        std::uintmax_t iterations = static_cast<std::uintmax_t>(maxIterations);
        auto close = [](double a, double b) { return std::fabs(b - a) <= 1e-10; };
        return boost::math::tools::bracket_and_solve_root([&](double x) { return residual(x); }, guess, factor, rising,
                                                          close, iterations);
    } catch (...) {
        return {0.0, 0.0};
    }
}

// On success the caller owns the parts in entities. Failed bend rounds delete whatever the array
// holds, so it must not arrive with parts that are needed elsewhere. The fitting itself can be
// repositioned by an attempt that then fails.
bool TConnectionEntities::buildWithBendAngleSearch(AcArray<qenDbConnectedObject*>& entities,
                                                   const qen3dBaseConstructData* consumer, const qenDbRohr* pipe,
                                                   qenDbPipeBaseObject* fitting,
                                                   const TConnection::BuildParameters& params)
{
    if (consumer == nullptr || pipe == nullptr || fitting == nullptr)
        return false;
    AcDbObjectPointer<qenDbConnectedObject> object(consumer->getConnectedObjectId(), AcDb::kForRead);
    const int c = consumer->getConnectionIndex();
    const QenAnschluss c0(consumer->getStartConnection());
    if (object.openStatus() != Acad::eOk || c < 0 || c0.getNormal().isZeroLength() || pipe->richtVec().isZeroLength())
        return false;
    const AcGeTol& tol = params.angleTolerance;
    const bool drainage = params.input.useDrainagePartsSet;
    const AcGePoint3d p = c0.getPosition();
    const AcGeVector3d n = c0.getNormal().normal();
    const AcGeLineSeg3d g(pipe->startpoint(), pipe->endpoint());
    const AcGeVector3d e = fitting->eingangVec();
    // completeTConnection lists its parts from the fitting outwards, while entities runs from the
    // consumer towards the fitting: reducer, bend, pipe goes in as pipe, bend, reducer.
    auto appendReversed = [&](AcArray<qenDbConnectedObject*>& parts) {
        for (int i = parts.length() - 1; i >= 0; --i)
            entities.append(parts[i]);
    };

    // Direct attempt.
    const AcGeVector3d u = (g.closestPointTo(p) - p).normal();
    const AcGeVector3d b = rotateAwayFrom(params.input.fittingAngle, e, u);
    // The bend search needs this direction as well, so a failure ends the whole method and not
    // just the direct attempt.
    if (!b.isUnitLength(AcGeContext::gTol))
        return false;
    AcGeVector3d t = -b;
    AcGePoint3d q;
    {
        AcGePoint3d onLine;
        // The consumer's line and the run may be skew. q is then the point of the run nearest to
        // that line, so it stays on the run as completeTConnection demands.
        q = g.closestPointTo(AcGeLine3d(p, t), onLine);
        AcGePoint3d point = q;
        AcGeVector3d direction = t;
        const AcGeVector3d offset = eccentricOffset(*fitting, params.input.connectionIndex, params.input.fittingDiameter,
                                                    params.input.fittingAngle, *object, c, t);
        if (!offset.isZeroLength()) {
            const AcGeVector3d shift = projectOnto(e, offset);
            point = q - shift;
            direction = (q + shift - p).normal();
        }
        AcArray<qenDbConnectedObject*> parts;
        if (completeTConnection(parts, fitting, params, point, direction, pipe, object.object(), c)) {
            appendReversed(parts);
            return true;
        }
    }

    // One bend.
    const double f = t.angleTo(n);
    if (fitting->getAnschluss(params.input.connectionIndex) == nullptr)
        return false;
    const double fittingPressure = fitting->getSystemDruckAt(0);
    const std::vector<double> angles =
        drainage ? drainageBendAngles(c0, fittingPressure)
                 : qenBogenConstructUtils::collectBogenAngles(c0.getDn(), pipe->getPartsSetId(), fittingPressure);
    if (angles.empty())
        return false;
    const double pressure = pipe->getSystemDruckAt(0);
    const AcDbObjectId partsSet = pipe->getPartsSetId();
    const double unit = CorvexDbData::instance()->zeinh();
    QenAnschluss w(c0);
    for (double degrees : angles) {
        const double v = degrees * kPi / 180.0;
        // Bends no sharper than the turn f of the straight approach are passed over: with f at 30
        // degrees, 15 and 30 are skipped and 45 goes on. f stays fixed although the residual
        // overwrites t.
        if (!(v > f + kEps))
            continue;
        const double j = g.distanceTo(p);
        const double k0 = j / 2.0;
        const AcGeVector3d phiNormal = (g.startPoint() - p).crossProduct(g.endPoint() - p);
        const TeeApproachResidual residual{*fitting, t, w, v, c0, n, p, g, params};
        // Evaluates the residual for its effect on t and w, then compares the angle itself. With
        // the default tolerance of about 0.0698 rad, a 45 degree bend is accepted for approaches
        // between roughly 41 and 49 degrees. A throw counts as no match.
        auto evaluateAtHalf = [&]() {
            try {
                residual(k0);
            } catch (...) {
                return false;
            }
            return std::fabs(t.angleTo(n) - v) <= tol.equalVector();
        };
        // Here n lies in the plane through the consumer and the run, or the consumer is on the
        // run's own line. Moving along n then keeps the direction to the run the same while the
        // nearest point stays between its ends, so the residual has no sign change to bracket and
        // one evaluation at half the distance decides.
        if (phiNormal.isZeroLength() || std::fabs(n.dotProduct(phiNormal.normal())) < 1e-6) {
            if (!evaluateAtHalf())
                continue;
        } else {
            // Starts halfway to the run, at 500 for a consumer 1000 away, with a limit of 30
            // iterations. The pair serves the range test; the bend is built from what the
            // evaluations left in t and w.
            const std::pair<double, double> bracket = solveApproachDistance(residual, k0, 2.0, true, 30);
            const bool within = bracket.first <= 2.0 * j + kEps && bracket.second <= 2.0 * j + kEps;
            if (!(std::fabs(t.angleTo(n) - v) > tol.equalVector() || within) && !evaluateAtHalf())
                continue;
        }

        const qenDbConnectedObject* last = nullptr;
        int k = 0;
        qenDbBogen* bendMade = nullptr;
        if (drainage) {
            std::unique_ptr<qenDbBogen> bend = createDrainageBend(c0, t, eBogenLarger, w.getPosition(), pressure,
                                                                  params.isoText, params.isoId, params.isoThickness,
                                                                  params.props);
            if (!bend || bend->getAnschluss(1) == nullptr)
                continue;
            const BranchAlignment r = alignBranchToPipeAxis(*pipe, c0, *bend->getAnschluss(1));
            if (r.valid)
                bend->transformBy(AcGeMatrix3d::translation(r.offset));
            // Asked after the shift to the pipe's axis, because that shift can pull the bend's
            // inlet off the consumer. Until the release below, a skipped bend is freed by its
            // unique_ptr.
            if (!bendFitsConsumer(c0, *bend))
                continue;
            bendMade = bend.get();
            entities.append(bend.release());
            last = bendMade;
            k = 1;
            t = bendMade->getAnschluss(1)->getNormal().normal();
        } else {
            AcArray<qenDbConnectedObject*> found;
            const bool ok = qenBogenConstructUtils::findBogenWithUebergaengeAt(
                found, bendMade, k, c0, t, eBogenLarger, params.input.splitRightAngleTurns, w.getPosition(), eTLFitExact,
                params.input.slopeActive ? eTeFit3 : eTeFit2, partsSet, pressure, params.isoText, params.isoId,
                params.isoThickness, params.props);
            for (int i = 0; i < found.length(); ++i)
                if (found[i] != nullptr)
                    entities.append(found[i]);
            if (!ok || bendMade == nullptr) {
                clearEntities(entities);
                continue;
            }
            last = bendMade;
        }
        // The fitting goes where the outlet's line cuts the run. If it misses, q keeps its earlier
        // point, which is still on the run.
        if (const QenAnschluss* out = last->getAnschluss(1)) {
            AcGePoint3d hit;
            if (AcGeLine3d(out->getPosition(), t).intersectWith(g, hit))
                q = hit;
        }
        bool close = true;
        // A drainage bend must start no farther from the consumer than its own leg is long: with a
        // scaled leg of 50, a start at 50 passes thanks to kEps and one at 60 does not.
        if (drainage)
            close = unit * bendMade->getLegLengthAt(0) > p.distanceTo(bendMade->startpoint()) - kEps;
        const qenDbConnectedObject* lastPart = entities.isEmpty() ? object.object() : entities.last();
        const int lastNumber = entities.isEmpty() ? c : k;
        AcArray<qenDbConnectedObject*> parts;
        const bool completed = completeTConnection(parts, fitting, params, q, t, pipe, lastPart, lastNumber);
        // Appended before the test, so that a completed connection refused for its leg length is
        // cleared together with the bend.
        appendReversed(parts);
        if (completed && close)
            return true;
        clearEntities(entities);
    }

    // Two bends of one angle.
    for (double degrees : angles) {
        const double v = degrees * kPi / 180.0;
        clearEntities(entities);
        std::vector<std::unique_ptr<qenDbConnectedObject>> chain;
        AcGeVector3d w1 = n;
        // perpVector gives just some perpendicular axis, so w1 and later w2 set the bend angle v
        // but no direction towards the run. The orientation search gets both bends afterwards,
        // with the run as its target.
        w1.rotateBy(v, n.perpVector());
        AcArray<qenDbConnectedObject*> found;
        qenDbBogen* bend1 = nullptr;
        int k1 = 0;
        const bool ok1 = qenBogenConstructUtils::findBogenWithUebergaenge(found, bend1, k1, c0, w1.normal(), eBogenLarger,
                                                                         false, partsSet, pressure, params.isoText,
                                                                         params.isoId, params.isoThickness, params.props);
        // The two bends stay out of entities until the round has succeeded. A skipped round frees
        // them through their owners, while transition parts already in entities are deleted by the
        // next round or after the loop.
        std::unique_ptr<qenDbBogen> ownBend1;
        for (int i = 0; i < found.length(); ++i) {
            if (found[i] == bend1)
                ownBend1.reset(bend1);
            else if (found[i] != nullptr)
                entities.append(found[i]);
        }
        if (!ok1 || !ownBend1 || bend1->getAnschluss(k1) == nullptr)
            continue;
        AcGeVector3d w2 = w1;
        w2.rotateBy(v, w1.perpVector());
        found.setLogicalLength(0);
        qenDbBogen* bend2 = nullptr;
        int k2 = 0;
        const bool ok2 = qenBogenConstructUtils::findBogenWithUebergaenge(
            found, bend2, k2, *bend1->getAnschluss(k1), w2.normal(), eBogenLarger, false, partsSet, pressure,
            params.isoText, params.isoId, params.isoThickness, params.props);
        std::unique_ptr<qenDbBogen> ownBend2;
        for (int i = 0; i < found.length(); ++i) {
            if (found[i] == bend2)
                ownBend2.reset(bend2);
            else if (found[i] != nullptr)
                entities.append(found[i]);
        }
        if (!ok2 || !ownBend2)
            continue;
        QenAnschluss work(c0);
        // The orientation starts where bend1 really begins, which can be away from the consumer
        // when transition parts sit between them.
        work.doTransformBy(AcGeMatrix3d::translation(bend1->startpoint() - p));
        const AcGeLineSeg3d target(g);
        bool oriented = false;
        if (qenDbTStueck* tee = qenDbTStueck::cast(fitting))
            oriented = qenBogenConstructUtils::find2xBogen1xTStueckOrientation(bend1, bend2, tee, work, target, true, false);
        else if (qenDbBogen* third = qenDbBogen::cast(fitting))
            oriented = qenBogenConstructUtils::find3xBogenOrientation(bend1, bend2, third, work, target, true, false);
        if (!oriented)
            continue;
        AcArray<qenDbPipeBaseObject*> list;
        QenAnschluss open;
        int number = 0;
        CString text;
        AcDbObjectId set2 = bend2->getPartsSetId(), setF = fitting->getPartsSetId(), set1 = bend1->getPartsSetId();
        const enTeFitMode endFit = params.input.slopeActive ? eTeFit3 : eTeFit2;
        bool ok = fitting->getAnschlussCount(false) > 2 &&
                  qenPipeUebergangsVerbindungen::find(list, &open, number, text, unit, fitting, 2, bend2, k2, set2, setF,
                                                      eTLFitExact, endFit, 0) != 0;
        if (ok)
            ok = qenPipeUebergangsVerbindungen::find(list, &open, number, text, unit, bend1, 1, bend2, 0, set2, set1,
                                                     eTLFitExact, endFit, 0) != 0;
        if (!ok) {
            for (int i = 0; i < list.length(); ++i)
                delete list[i];
            continue;
        }
        // The order here is transition parts, bends, then linking parts, and not consumer to
        // fitting as in the searches above.
        entities.append(ownBend1.release());
        entities.append(ownBend2.release());
        for (int i = 0; i < list.length(); ++i)
            if (list[i] != nullptr)
                entities.append(list[i]);
        return true;
    }
    clearEntities(entities);
    return false;
}
