/*
 * Picks bends from the catalogue dictionaries of a parts set, joins them to a connection with
 * transition parts, and turns two bends plus a tee or third bend onto a target axis. Selection
 * goes from bogenDicts through findBogenRecord to findBogen, which fills the new part through
 * setBogenData; findBogenWithUebergaengeAt then adds the transition chain and shifts the bends to
 * its open end. The orientation half works on bends that already exist: find2xBogenOrientation
 * searches two directions by stepping an angle, and orientTwoBendsAnd turns them into positions.
 */
#include "pelmor/connect/qenBogenConstructUtils.h"

#include "pelmor/connect/qenPipeUebergangsVerbindungen.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1e-10;
constexpr double kDeg = kPi / 180.0;

void moveBy(qenDbConnectedObject* part, const AcGeVector3d& offset)
{
    if (part != nullptr && !offset.isZeroLength())
        part->transformBy(AcGeMatrix3d::translation(offset));
}

// Deletes the parts of a local list unless handed on.
struct LocalParts {
    std::vector<qenDbConnectedObject*> parts;
    ~LocalParts()
    {
        for (qenDbConnectedObject* part : parts)
            delete part;
    }
    // Forgets the parts without deleting them, for the moment when the result array has taken them
    // over.
    void release() { parts.clear(); }
};

}  // namespace

// A one-level dictionary holds one record per DN with an angle range, into which the request is
// clamped as the mode allows. A two-level one holds a record per DN and angle, from which the
// closest permitted angle is taken. Both return radians, so findBogen can compare hits from
// different dictionaries.
qenBogenConstructUtils::BogenRecord qenBogenConstructUtils::findBogenRecord(const AcDbObjectId& dictId, double dn,
                                                                            double angle, eVerbindungsTyp type,
                                                                            enFindBogenWinkelAbweichung mode)
{
    BogenRecord none;
    AcDbObjectPointer<qenDbBogenDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return none;
    int reversed = 0;
    // The first connection has priority when the type fits both. A type that fits neither leaves 0
    // and does not reject the dictionary here.
    if (QenAnschlussBauteilData::fitsVerbindungstyp(dict->getVerbindungstypAt(0), type))
        reversed = 0;
    else if (QenAnschlussBauteilData::fitsVerbindungstyp(dict->getVerbindungstypAt(1), type))
        reversed = 1;
    if (dict->getLeveldataCount() == 1) {
        const AcDbObjectId recordId = dict->getAt(dn);
        AcDbObjectPointer<qenDbBogenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() != Acad::eOk)
            return none;
        const double m = record->getMinAngle(), M = record->getMaxAngle();
        if (angle >= m - kEps && angle <= M + kEps)
            return {recordId, angle, reversed};
        // With a range of 10° to 60°, a request of 5° gives 10° for nearest and larger but nothing
        // for smaller; 70° gives 60° for nearest and smaller but nothing for larger.
        if ((mode == eBogenNearest || mode == eBogenLarger) && angle < m)
            return {recordId, m, reversed};
        if ((mode == eBogenNearest || mode == eBogenSmaller) && angle > M)
            return {recordId, M, reversed};
        return none;
    }
    const double degrees = angle * 180.0 / kPi;
    const AcDbObjectId exact = dict->getAt(dn, degrees);
    if (!exact.isNull())
        return {exact, angle, reversed};
    if (mode == eBogenExact)
        return none;
    std::vector<double> values;
    const double l1 = dn;
    dict->getDataArray(2, &l1, nullptr, nullptr, nullptr, values);
    BogenRecord best;
    double bestDiff = DBL_MAX;
    for (double a : values) {
        // d is positive when the catalogue angle is smaller than the request. For 50° and the
        // angles 30, 45, 60 and 90, eBogenLarger drops 30 (d = 20) and 45 (d = 5) and ends with
        // 60, while eBogenNearest ends with 45. For 48° even eBogenLarger takes 45, since d = 3 is
        // within its 4° allowance.
        const double d = degrees - a;
        if (mode == eBogenLarger && d > 4.0 + kEps)
            continue;
        if (mode == eBogenSmaller && d < -4.0 - kEps)
            continue;
        const double ad = std::fabs(d);
        // Of two equally distant angles the first listed stays, because a later one has to be
        // closer by more than kEps.
        if (ad < bestDiff - kEps && ad < 35.0 - kEps) {
            const AcDbObjectId recordId = dict->getAt(dn, a);
            // An angle without a record must not update bestDiff, or it would shut out a farther
            // angle that has one.
            if (recordId.isNull())
                continue;
            bestDiff = ad;
            best = {recordId, a * kDeg, reversed};
            if (ad <= kEps)
                break;
        }
    }
    return best;
}

std::vector<AcDbObjectId> qenBogenConstructUtils::bogenDicts(const AcDbObjectId& partsSetId, double pressure)
{
    std::vector<AcDbObjectId> ids;
    AcDbObjectPointer<qenPartsSet> set(partsSetId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return ids;
    set->getDataDicts(L"Boegen", pressure, ids);
    const AcDbObjectId lru = set->getLruDictFor(L"Boegen");
    auto it = std::find(ids.begin(), ids.end(), lru);
    // Moves this one element to the front and keeps the order of the others: A, B, C, D with C
    // last used becomes C, A, B, D. A last-used dictionary that is not listed for this pressure is
    // not added.
    if (!lru.isNull() && it != ids.end())
        std::rotate(ids.begin(), it, it + 1);
    return ids;
}

qenDbBogen* qenBogenConstructUtils::findBogen(const double& dn, const double& angle, const AcGePoint3d& point,
                                              const AcGeVector3d& direction, const AcGeVector3d& planeDirection,
                                              eVerbindungsTyp type, enFindBogenWinkelAbweichung mode,
                                              const AcDbObjectId& partsSetId, const double& systemPressure,
                                              const CString& isoName, const AcDbObjectId& isoRecordId,
                                              const double& isoThickness, const qenEntPropsContainer& props)
{
    // The plane direction has to be at right angles to the entry direction;
    // findBogenWithUebergaengeAt gets such a vector from a double cross product.
    if (!direction.isPerpendicularTo(planeDirection))
        return nullptr;
    const std::vector<AcDbObjectId> dicts = bogenDicts(partsSetId, systemPressure);
    if (angle < 5.0 * kDeg - kEps || angle > kPi + kEps)
        return nullptr;
    BogenRecord best;
    double bestDiff = DBL_MAX;
    for (const AcDbObjectId& dictId : dicts) {
        const BogenRecord found = findBogenRecord(dictId, dn, angle, type, mode);
        if (found.recordId.isNull())
            continue;
        const double diff = std::fabs(found.angle - angle);
        // A later dictionary replaces the best only when it is strictly closer, so on equal
        // deviation the last-used dictionary, which is asked first, wins.
        if (diff < bestDiff - kEps) {
            best = found;
            bestDiff = diff;
            if (diff <= kEps)
                break;
        }
    }
    if (best.recordId.isNull())
        return nullptr;
    auto bend = std::make_unique<qenDbBogen>();
    setBogenData(bend.get(), CorvexDbData::instance()->zeinh(), props.color, props.layerId, props.linetypeId,
                 props.lineWeight, systemPressure, best.reversed, best.recordId, eMitteMitte, isoName, isoThickness,
                 isoRecordId, 1, point, direction, planeDirection, angle);
    return bend.release();
}

bool qenBogenConstructUtils::findBogenWithUebergaenge(AcArray<qenDbConnectedObject*>& result, qenDbBogen*& bend,
                                                      int& resultIndex, const QenAnschluss& connection,
                                                      const AcGeVector3d& targetDirection,
                                                      enFindBogenWinkelAbweichung mode, bool twoBends,
                                                      const AcDbObjectId& partsSetId, const double& systemPressure,
                                                      const CString& isoName, const AcDbObjectId& isoRecordId,
                                                      const double& isoThickness, const qenEntPropsContainer& props)
{
    return findBogenWithUebergaengeAt(result, bend, resultIndex, connection, targetDirection, mode, twoBends,
                                      connection.getPosition(), eTLFitNone, eTeFit0, partsSetId, systemPressure,
                                      isoName, isoRecordId, isoThickness, props);
}

// Builds the bend or bend pair first, then searches the transition chain from the connection to
// the first bend's connection 0. On success the chain parts and then the bends are appended to
// result, owned by the caller; bend is the last bend and resultIndex its outgoing connection. On
// failure bend is null and the bends built so far are deleted.
bool qenBogenConstructUtils::findBogenWithUebergaengeAt(
    AcArray<qenDbConnectedObject*>& result, qenDbBogen*& bend, int& resultIndex, const QenAnschluss& connection,
    const AcGeVector3d& targetDirection, enFindBogenWinkelAbweichung mode, bool twoBends, const AcGePoint3d& point,
    enTLFitMode lengthFit, enTeFitMode endFit, const AcDbObjectId& partsSetId, const double& systemPressure,
    const CString& isoName, const AcDbObjectId& isoRecordId, const double& isoThickness,
    const qenEntPropsContainer& props)
{
    bend = nullptr;
    const AcGeVector3d n = connection.getNormal();
    // Opposite directions count as parallel too; either way the cross product below would be zero
    // and give no bending plane.
    if (n.isParallelTo(targetDirection))
        return false;
    const double angle = std::fabs(n.angleTo(targetDirection));
    // This is the part of the target direction perpendicular to n, so the bend turns towards the
    // target: n = (1,0,0) and target (1,1,0) give (0,0,1), then (0,1,0).
    const AcGeVector3d plane = n.crossProduct(targetDirection).crossProduct(n).normal();
    LocalParts local;
    // A pair is tried just around the right angle, from 82° to 98°; outside that window a single
    // bend is used even when twoBends is set.
    if (twoBends && std::fabs(angle - kPi / 2.0) <= 8.0 * kDeg) {
        const double half = angle / 2.0;
        std::unique_ptr<qenDbBogen> first(findBogen(connection.getDn(), half, point, n, plane,
                                                    connection.getVerbindungsTyp(), mode, partsSetId, systemPressure,
                                                    isoName, isoRecordId, isoThickness, props));
        if (!first)
            return false;
        resultIndex = 1;
        AcArray<qenDbConnectedObject*> inner;
        qenDbBogen* second = nullptr;
        int innerIndex = 0;
        // The second bend starts at the first one's outlet and aims at the full target direction,
        // so it makes up what is left: if the first turns 40° of 90°, it is sought at 50°. Passing
        // false for twoBends ends the recursion after one level.
        if (!findBogenWithUebergaenge(inner, second, innerIndex, *first->getAnschluss(1), targetDirection, mode, false,
                                      partsSetId, systemPressure, isoName, isoRecordId, isoThickness, props))
            return false;
        local.parts.push_back(first.get());
        for (int i = 0; i < inner.length(); ++i)
            local.parts.push_back(inner[i]);
        // local already lists this bend, so the unique_ptr has to let go of it, or it would be
        // deleted twice.
        qenDbBogen* firstBend = first.release();
        bend = second;
        resultIndex = innerIndex;
        const QenAnschluss* in0 = firstBend->getAnschluss(0);
        const QenAnschluss* out = second->getAnschluss(innerIndex);
        AcGePoint3d corner;
        // The inlet and outlet axes are extended into the pair until they meet. That corner plays
        // the part of a single bend's axis point and is moved to point; if the axes do not meet,
        // the pair stays where it is.
        const AcGeLine3d l1(in0->getPosition(), -in0->getNormal());
        const AcGeLine3d l2(out->getPosition(), -out->getNormal());
        if (l1.intersectWith(l2, corner))
            for (qenDbConnectedObject* part : local.parts)
                moveBy(part, point - corner);
    } else {
        qenDbBogen* single = findBogen(connection.getDn(), angle, point, n, plane, connection.getVerbindungsTyp(), mode,
                                       partsSetId, systemPressure, isoName, isoRecordId, isoThickness, props);
        if (single == nullptr)
            return false;
        bend = single;
        resultIndex = 1;
        local.parts.push_back(single);
    }

    auto* firstBend = qenDbBogen::cast(local.parts.front());
    AcArray<qenDbPipeBaseObject*> chain;
    QenAnschluss openEnd;
    int openIndex = 0;
    CString message;
    AcDbObjectId set1 = partsSetId, set2 = partsSetId;
    const double unit = firstBend->objZeinh();
    if (!qenPipeUebergangsVerbindungen::find(chain, &openEnd, openIndex, message, unit, &connection, firstBend, 0, set1,
                                             set2, lengthFit, endFit, 0)) {
        // local deletes the bends on return, so the caller must not be left with a pointer to one.
        bend = nullptr;
        return false;
    }
    for (int i = 0; i < chain.length(); ++i) {
        qenDbPipeBaseObject* part = chain[i];
        part->setIsoRecordId(isoRecordId);
        part->setIsoText(isoName);
        // A transition takes a thickness for each end, a pipe a single one; other part types get
        // only the isolation text and record.
        if (auto* transition = qenDbUebergang::cast(part))
            transition->setIsostaerken(isoThickness, isoThickness);
        else if (auto* pipe = qenDbRohr::cast(part))
            pipe->setIsostaerke(isoThickness);
        result.append(part);
    }
    // With exact length fit the bends keep the place that point gave them. Otherwise they move
    // until the first bend's connection 0 lies on the chain's open end.
    const AcGeVector3d offset = lengthFit == eTLFitExact
                                    ? AcGeVector3d::kIdentity
                                    : openEnd.getPosition() - firstBend->getAnschluss(0)->getPosition();
    for (qenDbConnectedObject* part : local.parts) {
        moveBy(part, offset);
        result.append(part);
    }
    local.release();
    return true;
}

std::vector<double> qenBogenConstructUtils::collectBogenAngles(double dn, const AcDbObjectId& partsSetId,
                                                               double pressure)
{
    std::vector<double> angles;
    for (const AcDbObjectId& dictId : bogenDicts(partsSetId, pressure)) {
        AcDbObjectPointer<qenDbBogenDataDict> dict(dictId, AcDb::kForRead);
        // One-level dictionaries give an angle range per DN and no list, so they are left out. An
        // angle that several dictionaries share appears once for each.
        if (dict.openStatus() != Acad::eOk || dict->getLeveldataCount() != 2)
            continue;
        std::vector<double> values;
        dict->getDataArray(2, &dn, nullptr, nullptr, nullptr, values);
        angles.insert(angles.end(), values.begin(), values.end());
    }
    return angles;
}

// The vector from p to its foot on the line, turned about (that vector x direction) by
// 90° - x: it points from p towards the line at the angle x to its direction.
AcGeVector3d qenBogenConstructUtils::aimedDirection(const AcGePoint3d& p, const AcGePoint3d& base,
                                                    const AcGeVector3d& direction, double x)
{
    const AcGeVector3d t = direction.normal();
    const AcGePoint3d foot = base + t * (p - base).dotProduct(t);
    AcGeVector3d v = foot - p;
    const AcGeVector3d axis = v.crossProduct(t);
    // If p lies on the line there is no plane to turn in, and the zero vector goes back;
    // find2xBogenOrientation tests its aim for this.
    if (axis.isZeroLength())
        return v;
    // For x = 90° nothing is turned, for x = 30° v turns 60° towards the direction, for x = 135°
    // 45° away from it. The length stays the perpendicular distance from p to the line.
    return v.rotateBy(kPi / 2.0 - x, axis.normal());
}

// Searches outlet directions for bends that turn by a and b, with the second outlet meeting the
// target line at 180° - c to its direction. One direction is swung about a fixed axis by g until
// the angle between out1 and out2 is within 0.1° of b. d is the fixed spacing: between the two
// bends with fromConnection, otherwise between bend 2 and the part on the target.
bool qenBogenConstructUtils::find2xBogenOrientation(AcGeVector3d& out1, AcGeVector3d& out2, const AcGePoint3d& start,
                                                    const AcGeVector3d& startDirection, const AcGeLineSeg3d& target,
                                                    double a, double b, double c, double d, bool fromConnection,
                                                    bool upwards)
{
    const AcGeVector3d t = target.direction();
    const AcGePoint3d t0 = target.startPoint();
    const AcGeVector3d aim = aimedDirection(start, t0, t, kPi - c);
    // Two bends can turn by a + b at most: with 45° each, an aim more than 90° off the start
    // direction is out of reach.
    if (aim.isZeroLength() || startDirection.angleTo(aim) > a + b)
        return false;
    const double step0 = 4.0 * kDeg;
    const double tol = 0.1 * kDeg;
    double g = 0.0, step = step0;
    bool bracketed = false;
    // Moves g to the next trial. bracketed is set when v starts below b, so that passing b means v
    // > b; otherwise it means v < b. Once b is passed, the step is halved and g goes back by the
    // halved step: passed at 12° with a 4° step, the next trial is 10°, and if that is still past
    // b, 9°.
    auto update = [&](double v) {
        if (g == 0.0 && v < b)
            bracketed = true;
        if (bracketed ? v > b : v < b) {
            step /= 2.0;
            g -= step;
        } else {
            g += step;
        }
    };
    if (fromConnection) {
        const AcGeVector3d n = startDirection.normal();
        AcGeVector3d axis = n.crossProduct(aim);
        if (axis.isZeroLength())
            return false;
        AcGeVector3d m0 = n;
        // Turning n by a towards the aim gives one possible outlet of bend 1; turning that about n
        // sweeps all the others, which lie on a cone.
        m0.rotateBy(a, axis.normal());
        if ((upwards && m0.z < 0.0) || (!upwards && m0.z > 0.0))
            m0.rotateBy(kPi, n);
        double sign = 1.0;
        for (;;) {
            AcGeVector3d o1 = m0;
            o1.rotateBy(sign * g, n);
            const AcGePoint3d p = start + d * o1.normal();
            // Bend 2's outlet runs on to the target, at the branch's angle to it, like the aim.
            const AcGeVector3d o2 = aimedDirection(p, t0, t, kPi - c);
            const double v = o2.angleTo(o1);
            update(v);
            // Gives up after a full turn, or when repeated halving has brought the step down to
            // zero.
            if (step == 0.0 || g > 2.0 * kPi)
                return false;
            // When an outlet leaves the wanted vertical side, the search starts over in the other
            // turning sense. Because it asks for sign > 0, this happens at most once.
            if (sign > 0.0 && (upwards ? (o1.z < 0.0 || o2.z < 0.0) : (o1.z > 0.0 || o2.z > 0.0))) {
                sign = -1.0;
                g = 0.0;
                step = step0;
                bracketed = false;
            }
            // update has already moved g on, but o1 and o2 still belong to the v tested here.
            if (std::fabs(v - b) <= tol) {
                out1 = o1;
                out2 = o2;
                return true;
            }
        }
    }
    AcGeVector3d axis = t.crossProduct(aim);
    if (axis.isZeroLength())
        return false;
    // Here the run is built back from the target: w0 stands at 180° - c to t, and turning it about
    // t keeps that angle.
    AcGeVector3d w0 = t;
    w0.rotateBy(kPi - c, axis.normal());
    for (;;) {
        AcGeVector3d o2 = w0;
        o2.rotateBy(g, t);
        const AcGePoint3d q = t0 - d * o2.normal();
        // The added 180° reverses the vector, so it leads from the line through start to q and
        // stands at 180° - a to t, for a = 45° at 135°.
        const AcGeVector3d o1 = aimedDirection(q, start, t, a + kPi);
        const double v = o1.angleTo(o2);
        update(v);
        if (step == 0.0 || g > 2.0 * kPi)
            return false;
        if (std::fabs(v - b) <= tol) {
            out1 = o1;
            out2 = o2;
            return true;
        }
    }
}

namespace {

// Places bend 1, bend 2 and the part on the target axis (a tee or a third bend).
template <class Place>
bool orientTwoBendsAnd(qenDbBogen* bend1, qenDbBogen* bend2, qenDbConnectedObject* third, double c,
                       QenAnschluss& connection, const AcGeLineSeg3d& target, bool fromConnection, bool upwards,
                       Place place)
{
    if (bend1 == nullptr || bend2 == nullptr || third == nullptr)
        return false;
    const AcGeVector3d n = connection.getNormal().normal();
    const AcGePoint3d s = bend1->midpoint();
    const double a = bend1->angle(), b = bend2->angle();
    const AcGeVector3d t = target.direction();
    // The spacing is read from where the parts stand now, so they have to be at the wanted
    // distance before the call. Bend 1's midpoint s stays fixed.
    const double d = fromConnection ? s.distanceTo(bend2->midpoint()) : bend2->midpoint().distanceTo(third->midpoint());
    AcGeVector3d out1, out2;
    if (!qenBogenConstructUtils::find2xBogenOrientation(out1, out2, s, n, target, a, b, c, d, fromConnection, upwards))
        return false;
    out1.normalize();
    out2.normalize();
    AcGePoint3d corner2;
    if (fromConnection) {
        corner2 = s + d * out1;
    } else {
        // p assumes the third part at the target's start. The line along out1 meets the parallel
        // to the target through s at x; shifting the run by s - x, which is along t, leads it
        // through s and keeps its end on the target axis. If x lies 300 before s, the run moves
        // 300 forward.
        const AcGePoint3d p = target.startPoint() - d * out2;
        AcGePoint3d x;
        if (!AcGeLine3d(p, out1).intersectWith(AcGeLine3d(s, t), x))
            return false;
        corner2 = p + (s - x);
    }
    AcGePoint3d onAxis;
    if (!AcGeLine3d(corner2, out2).intersectWith(AcGeLine3d(target.startPoint(), t), onAxis))
        return false;
    // The axis was treated as endless up to here, but the part has to sit within the segment.
    if (!target.isOn(onAxis))
        return false;
    // The parts are changed only after the last check, so a false return leaves all three as they
    // were.
    place(onAxis, t, out2);
    bend1->setDataWithAxisPoint(bend1->getPartRecId(), s, n, n.crossProduct(out1).crossProduct(n).normal(), a);
    bend2->setDataWithAxisPoint(bend2->getPartRecId(), corner2, out1, out1.crossProduct(out2).crossProduct(out1).normal(),
                                b);
    return true;
}

}  // namespace

bool qenBogenConstructUtils::find2xBogen1xTStueckOrientation(qenDbBogen*& bend1, qenDbBogen*& bend2,
                                                             qenDbTStueck*& tee, QenAnschluss& connection,
                                                             const AcGeLineSeg3d& target, bool fromConnection,
                                                             bool upwards)
{
    if (tee == nullptr)
        return false;
    qenDbTStueck* t = tee;
    return orientTwoBendsAnd(bend1, bend2, tee, tee->angleT(), connection, target, fromConnection, upwards,
                             [t](const AcGePoint3d& x, const AcGeVector3d& dir, const AcGeVector3d& out2) {
                                 // out2 runs from bend 2 to the axis, so the tee's branch
                                 // direction is its reverse.
                                 t->setDataWithAxisPoint(t->getPartRecId(), x, dir, -out2, 0.0);
                             });
}

bool qenBogenConstructUtils::find3xBogenOrientation(qenDbBogen*& bend1, qenDbBogen*& bend2, qenDbBogen*& bend3,
                                                    QenAnschluss& connection, const AcGeLineSeg3d& target,
                                                    bool fromConnection, bool upwards)
{
    if (bend3 == nullptr)
        return false;
    qenDbBogen* third = bend3;
    // Read before the bend is moved. The bend keeps this entry direction instead of taking the
    // target's, so its orientation before the call decides how it lies on the axis.
    const AcGeVector3d entering = third->eingangVec();
    const double c = third->angle();
    return orientTwoBendsAnd(bend1, bend2, bend3, c, connection, target, fromConnection, upwards,
                             [third, entering, c](const AcGePoint3d& x, const AcGeVector3d&, const AcGeVector3d& out2) {
                                 third->setDataWithAxisPoint(third->getPartRecId(), x, entering, out2, c);
                             });
}

// The geometry call comes last, so unit, record side and reference are already on the bend by
// then, and its result is returned; a null bend gives 0.
int qenBogenConstructUtils::setBogenData(qenDbBogen* bend, double unit, const AcCmColor& color,
                                         const AcDbObjectId& layerId, const AcDbObjectId& linetypeId,
                                         AcDb::LineWeight lineWeight, double systemPressure, int switchedRecord,
                                         const AcDbObjectId& recordId, enBezugType bezug, const CString& isoName,
                                         double isoThickness, const AcDbObjectId& isoRecordId, int axisPoint,
                                         const AcGePoint3d& point, const AcGeVector3d& direction1,
                                         const AcGeVector3d& direction2, double angle)
{
    if (bend == nullptr)
        return 0;
    bend->setObjZeinh(unit);
    bend->setColor(color, true);
    bend->setLayer(layerId, true, false);
    bend->setLinetype(linetypeId, true);
    bend->setLineWeight(lineWeight, true);
    bend->setSystemDruckAt(systemPressure, 0);
    bend->setSwitchedRecordUsage(switchedRecord);
    bend->setBauteilBezugAt(0, bezug);
    bend->setIsoText(isoName);
    bend->setIsostaerke(isoThickness);
    bend->setIsoRecordId(isoRecordId);
    // A non-zero axisPoint takes point as the bend's axis point, zero as its start point.
    return axisPoint ? bend->setDataWithAxisPoint(recordId, point, direction1, direction2, angle)
                     : bend->setDataWithStartPoint(recordId, point, direction1, direction2, angle);
}
