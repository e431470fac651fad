// The run of a flexible pipe: its vertex path turned into straight pieces joined by circular
// bends. The bend next to each end starts at the connection and leaves along its direction, every
// interior vertex gets a bend of the nominal radius (smaller when the legs are short) using at
// most half of each leg it shares. A corner that cannot be bent simplifies the vertex list and
// the run fails; the callers repeat it on the simplified list within their attempt counts.
//
// Working list: F0 = P0 + 17000 e1, A0 (the start lead-in point on the start axis), P1 ..
// P(m-1), Am (the end lead-in point), Fm = Pm + 17000 e2. Distances (the constants and the
// record radii) are millimetres x the pipe's objZeinh.
#include "pelmor/pipes/qenDbFlexRohrDispReps.h"

#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenDbFlexRohr.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Millimetres (x unit).
constexpr double kFar = 17000.0;
constexpr double kLeadIn = 10.0;
constexpr double kFirstLeadIn = 11.0;
constexpr double kSnap = 50.0;
constexpr double kStartReach = 10.0;
constexpr double kEndReach = 1.0;
constexpr double kNudge = 5.0;
constexpr double kRadiusStep = 10.0;
// Lead-in steps at the start after which a run gives up without dropping a vertex.
constexpr double kStartLimit = 1500.0;

bool onSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    return AcGeLineSeg3d(a, b).isOn(p);
}

double distanceToSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    return AcGeLineSeg3d(a, b).distanceTo(p);
}

// Exactly the same points (the cache of the developed length).
bool samePoints(const AcGePoint3dArray& a, const AcGePoint3dArray& b)
{
    if (a.length() != b.length())
        return false;
    for (int i = 0; i < a.length(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    return true;
}

bool sameVector(const AcGeVector3d& a, const AcGeVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

void qenFlexRohrPath::clear()
{
    pieces.setLogicalLength(0);
    arcPoints.setLogicalLength(0);
    arcData.clear();
    arcNormals.clear();
}

void qenDbFlexRohrAxisDispRep::setWorkingValues(double nominal, double smallest, double upper, double pipeRadius,
                                                double unit)
{
    m_nominal = nominal;
    m_smallest = smallest;
    m_upper = upper;
    m_pipeRadius = pipeRadius;
    m_unit = unit > 0.0 ? unit : 1.0;
}

void qenDbFlexRohrAxisDispRep::takeWorkingValues(const qenDbFlexRohr& pipe, double defaultPipeRadius)
{
    const double u = pipe.objZeinh() > 0.0 ? pipe.objZeinh() : 1.0;
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(pipe.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() == Acad::eOk)
        setWorkingValues(record->bendRadiusNominal * u, record->bendRadiusMin * u, record->bendRadiusLimit * u,
                         record->outerDiameter / 2.0 * u, u);
    else
        setWorkingValues(kDefaultNominal * u, kDefaultSmallest * u, kDefaultUpper * u, defaultPipeRadius * u, u);
}

bool qenDbFlexRohrAxisDispRep::fitBend(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                       double& radius, AcGePoint3dArray& arcPoints)
{
    AcGeVector3d u = a - b;
    AcGeVector3d w = c - b;
    const double h = 0.5 * std::min(u.length(), w.length());
    if (u.isZeroLength() || w.isZeroLength())
        return false;
    u.normalize();
    w.normalize();
    const double deflection = (b - a).angleTo(c - b);
    if (deflection == 0.0)
        return false;
    const double half = (kPi - deflection) / 2.0;
    for (;;) {
        const double t = radius / std::tan(half);
        const AcGePoint3d t1 = b + u * t;
        const AcGePoint3d t2 = b + w * t;
        const AcGeVector3d d = (t1 + (t2 - t1) * 0.5 - b).normal();
        const AcGePoint3d centre = b + d * (radius / std::sin(half));
        const AcGePoint3d middle = centre - d * radius;
        if (t <= h) {
            arcPoints.append(t1);
            arcPoints.append(middle);
            arcPoints.append(t2);
            m_lastSweep = (centre - t1).angleTo(centre - t2);
            return true;
        }
        // Never to or below the smallest radius.
        if (m_upper > radius && radius - kRadiusStep * m_unit > m_smallest) {
            radius -= kRadiusStep * m_unit;
            continue;
        }
        return false;
    }
}

bool qenDbFlexRohrAxisDispRep::calcPath(AcGePoint3dArray& vertices, const qenDbFlexRohr& pipe, int mode,
                                        qenFlexRohrPath& out)
{
    return calcPath(vertices, pipe.getAnschlussAt(0)->getNormal().normal(),
                    pipe.getAnschlussAt(1)->getNormal().normal(), mode, out);
}

bool qenDbFlexRohrAxisDispRep::calcPath(AcGePoint3dArray& V, const AcGeVector3d& e1, const AcGeVector3d& e2,
                                        int mode, qenFlexRohrPath& out)
{
    m_startStraight = false;
    m_endStraight = false;
    const int n = V.length();
    if (n < 2)
        return false;
    const double z = m_unit;
    const AcGePoint3d P0 = V.first();
    const AcGePoint3d Pm = V.last();
    if (n == 2) {
        const double L = P0.distanceTo(Pm);
        if (!onSegment(P0 - e1 * L / 3.0, P0, Pm) || !onSegment(Pm - e2 * L / 3.0, P0, Pm))
            return false;
        out.pieces.append(P0);
        out.pieces.append(Pm);
        return true;
    }

    // W = F0, A0, P1 .. P(m-1), Am, Fm.
    AcGePoint3dArray W;
    W.append(P0 + e1 * kFar * z);
    W.append(P0 - e1 * kLeadIn * z);
    for (int i = 1; i < n - 1; ++i)
        W.append(V[i]);
    W.append(Pm - e2 * kLeadIn * z);
    W.append(Pm + e2 * kFar * z);
    const int C = W.length();
    const int last = C - 3;     // the last interior vertex, taken backwards
    const int endLeadIn = C - 4;

    // Every failure exit: the ends back, the auxiliary points out, the named working-list vertex
    // (or none) dropped.
    auto fail = [&](int dropIndex) {
        AcGePoint3dArray kept;
        kept.append(P0);
        for (int i = 2; i < C - 2; ++i)
            if (i != dropIndex)
                kept.append(W[i]);
        kept.append(Pm);
        V = kept;
        out.clear();
        return false;
    };

    double R = m_nominal;
    AcGePoint3d S = P0;
    AcGePoint3d keptAtEnd = P0;
    AcGePoint3d endBendT2 = Pm;

    // The output of a placed bend whose triple was appended last; prev is the corner's previous
    // point, corner its vertex. Returns T1 and T2 (before any reordering).
    auto place = [&](const AcGePoint3d& prev, const AcGePoint3d& corner, double sweep, AcGePoint3d& t1,
                     AcGePoint3d& t2) {
        const int k = out.arcPoints.length() - 3;
        t1 = out.arcPoints[k];
        const AcGePoint3d m = out.arcPoints[k + 1];
        t2 = out.arcPoints[k + 2];
        if (mode == 0)
            return;
        out.arcData.push_back(R);
        const AcGePoint3d chordMid = t1 + (t2 - t1) * 0.5;
        const AcGeVector3d p = (t2 - t1).perpVector().normal();
        double sign = -1.0;
        if ((m - p * m_pipeRadius).distanceTo(chordMid) > (m + p * m_pipeRadius).distanceTo(chordMid)) {
            sign = -1.0;
        } else {
            out.arcPoints[k] = t2;
            out.arcPoints[k + 2] = t1;
            sign = 1.0;
        }
        AcGeVector3d normal = (corner - prev).crossProduct(out.arcPoints[k + 2] - m);
        normal = normal.isZeroLength() ? AcGeVector3d::kZAxis : normal.normal();
        if (normal.z < -1e-12)
            normal = -normal;
        out.arcNormals.push_back(normal);
        out.arcData.push_back(sign * sweep);
    };

    for (int idx = 0; idx <= C - 3; ++idx) {
        if (idx == 0 || idx == endLeadIn) {
            // A lead-in: the corner at the auxiliary point on the end's axis, moved outward until
            // the bend begins at the end point.
            const bool atStart = idx == 0;
            const AcGePoint3d& P = atStart ? P0 : Pm;
            const AcGeVector3d& e = atStart ? e1 : e2;
            const int far = atStart ? 0 : C - 1;
            const int aux = atStart ? 1 : C - 2;
            const int next = atStart ? 2 : C - 3;
            const double reach = (atStart ? kStartReach : kEndReach) * z;
            bool done = false;
            for (double k = kFirstLeadIn; !done;) {
                W[aux] = P - e * k * z;
                if (onSegment(W[aux], W[far], W[next])) {
                    if (atStart) {
                        m_startStraight = true;
                    } else {
                        m_endStraight = true;
                        keptAtEnd = S;
                        S = Pm;
                    }
                    done = true;
                    break;
                }
                if (distanceToSegment(W[aux], W[far], W[next]) < kSnap * z) {
                    W[next] = AcGeLine3d(W[far], W[aux]).closestPointTo(W[next]);
                    return fail(-1);
                }
                const bool fits = fitBend(W[far], W[aux], W[next], R, out.arcPoints);
                if (fits && k * z <= m_upper) {
                    const int t = out.arcPoints.length() - 3;
                    if (out.arcPoints[t].distanceTo(P) < reach) {
                        AcGePoint3d t1, t2;
                        if (atStart) {
                            place(W[far], W[aux], m_lastSweep, t1, t2);
                            out.pieces.append(P0);
                            out.pieces.append(t1);
                            S = t2;
                        } else {
                            // Nothing joins it to Pm: its tangent point lies within reach.
                            place(W[far], W[aux], -m_lastSweep, t1, t2);
                            keptAtEnd = S;
                            endBendT2 = t2;
                            S = t2;
                        }
                        R = m_nominal;
                        done = true;
                        break;
                    }
                    out.arcPoints.setLogicalLength(t);
                    if (atStart && k > kStartLimit)
                        return fail(-1);
                    k += 1.0;
                    continue;
                }
                if (fits)
                    out.arcPoints.setLogicalLength(out.arcPoints.length() - 3);
                if (m_upper > k * z) {
                    k += 2.0;
                    continue;
                }
                return fail(next);
            }
            continue;
        }

        // An interior vertex: forward, or the last one backwards.
        const bool backwards = idx == last;
        const AcGePoint3d a = backwards ? W[C - 2] : W[idx];
        const AcGePoint3d b = backwards ? W[C - 3] : W[idx + 1];
        AcGePoint3d c = backwards ? W[C - 4] : W[idx + 2];
        // After a straight start the corner at P1 is formed from F0.
        const AcGePoint3d prev = !backwards && idx == 1 && m_startStraight ? W[0] : a;
        bool fits = fitBend(prev, b, c, R, out.arcPoints);
        if (!fits && !(c - b).isZeroLength()) {
            c = c + (c - b).normal() * kNudge * z;
            if (!backwards)
                W[idx + 2] = c;
            fits = fitBend(prev, b, c, R, out.arcPoints);
        }
        if (!fits)
            return fail(backwards ? C - 3 : idx + 1);
        AcGePoint3d t1, t2;
        if (!backwards) {
            place(prev, b, m_lastSweep, t1, t2);
            out.pieces.append(S);
            out.pieces.append(t1);
            S = t2;
        } else {
            // Stored without sign.
            place(prev, b, std::fabs(m_lastSweep), t1, t2);
            out.pieces.append(keptAtEnd);
            out.pieces.append(t2);
            if (m_endStraight) {
                out.pieces.append(Pm);
                out.pieces.append(t1);
            } else {
                out.pieces.append(t1);
                out.pieces.append(endBendT2);
            }
            S = t2;
        }
        R = m_nominal;
    }
    V.setLogicalLength(0);
    return true;
}

bool qenDbFlexRohrAxisDispRep::runPath(AcGePoint3dArray& vertices, const AcGeVector3d& startDirection,
                                       const AcGeVector3d& endDirection, int mode, int attempts, qenFlexRohrPath& out)
{
    int failed = 0;
    while (m_nominal > m_smallest) {
        out.clear();
        if (calcPath(vertices, startDirection, endDirection, mode, out))
            return true;
        ++failed;
        if (vertices.length() < 3 || failed > attempts)
            break;
    }
    out.clear();
    return false;
}

double qenDbFlexRohrAxisDispRep::calcPathLength(const AcGePoint3dArray& vertices, const AcGeVector3d& startDirection,
                                                const AcGeVector3d& endDirection, double nominal, double smallest,
                                                double upper, double unit)
{
    qenDbFlexRohrAxisDispRep axis;
    axis.setWorkingValues(nominal, smallest, upper, 0.0, unit);
    // A repeated vertex would end the run at its first corner; the run goes through it once.
    AcGePoint3dArray work;
    for (int i = 0; i < vertices.length(); ++i)
        if (work.isEmpty() || !work.last().isEqualTo(vertices[i]))
            work.append(vertices[i]);
    qenFlexRohrPath path;
    if (!axis.runPath(work, startDirection, endDirection, 1, kLengthAttempts, path))
        return 0.0;
    double length = 0.0;
    for (int i = 0; i + 1 < path.pieces.length(); i += 2)
        length += path.pieces[i].distanceTo(path.pieces[i + 1]);
    for (std::size_t i = 0; i + 1 < path.arcData.size(); i += 2)
        length += path.arcData[i] * std::fabs(path.arcData[i + 1]);
    return length;
}

// --- the developed length of the pipe ---------------------------------------------------------

double qenDbFlexRohr::length() const
{
    assertReadEnabled();
    const double u = objZeinh() > 0.0 ? objZeinh() : 1.0;
    double nominal = qenDbFlexRohrAxisDispRep::kDefaultNominal;
    double smallest = qenDbFlexRohrAxisDispRep::kDefaultSmallest;
    double upper = qenDbFlexRohrAxisDispRep::kDefaultUpper;
    {
        AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            nominal = record->bendRadiusNominal;
            smallest = record->bendRadiusMin;
            upper = record->bendRadiusLimit;
        }
    }
    const AcGeVector3d first = m_start.getNormal().normal();
    const AcGeVector3d second = m_end.getNormal().normal();
    LengthCache& c = m_lengthCache;
    if (c.valid && c.nominal == nominal && c.smallest == smallest && c.upper == upper && c.unit == u &&
        sameVector(c.first, first) && sameVector(c.second, second) && samePoints(c.vertices, m_points))
        return c.length;
    const double length =
        qenDbFlexRohrAxisDispRep::calcPathLength(m_points, first, second, nominal * u, smallest * u, upper * u, u) / u;
    c.valid = true;
    c.vertices = m_points;
    c.first = first;
    c.second = second;
    c.nominal = nominal;
    c.smallest = smallest;
    c.upper = upper;
    c.unit = u;
    c.length = length;
    return length;
}
