// Tee and double-branch bodies: quarter-circle sweeps between run and branch with two flat side
// faces for rectangular fittings; for oval and round fittings the run's strips and the branch
// cut to the run (projected onto the run's rounded side, or the saddle ring of a round run).
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

using Utils = qenDbDuctBodyUtils;

// Index and visibility lists of the two side faces, reused from draw to draw.
struct SideFaces {
    AcArray<std::int32_t> first{0, 64};
    AcArray<std::int32_t> second{0, 64};
    AcArray<std::uint8_t> visibility{0, 64};

    void clear()
    {
        first.setLogicalLength(0);
        second.setLogicalLength(0);
    }
};

SideFaces& sideFaces()
{
    static SideFaces faces;
    return faces;
}

double param(int index) { return Utils::s_duct->getParameterDouble(index) * Utils::s_zeinh; }

// A transition radius: 0 counts as 1.
double radius(int index)
{
    const double r = Utils::s_duct->getParameterDouble(index);
    return (r == 0.0 ? 1.0 : r) * Utils::s_zeinh;
}

int innermost(const qenDbDuctAnschluss& end)
{
    int first = -1, count = 0;
    Utils::findSectionRing(&end, first, count);
    return first;
}

// The sweep's pairs per quarter turn: a quarter of the segments, rounded half up, at least 1.
int quarterSteps()
{
    const int k = static_cast<int>(std::floor(Utils::s_segments / 4.0 + 0.5));
    return k < 1 ? 1 : k;
}

// Turns the corners s1, s2 (moved straight into the part first) a quarter turn about the part's
// normal through the centre and joins the last pair to the end corners e1, e2; the first points
// of the pairs go to firsts, the second to seconds.
void quarterSweep(int s1, int s2, double straight, const qenDbDuctAnschluss& from, const qenDbDuctAnschluss& to,
                  const AcGePoint3d& centre, int e1, int e2, AcArray<std::int32_t>& firsts,
                  AcArray<std::int32_t>& seconds)
{
    AcGePoint3dArray& v = Utils::s_vertices;
    AcGePoint3d p1 = v[s1], p2 = v[s2];
    const AcGeVector3d in = -from.getNormal().normal();
    if (straight > 0.0) {
        p1 += in * straight;
        p2 += in * straight;
    }
    const int k = quarterSteps();
    const AcGeMatrix3d turn =
        Utils::sweepTurn(in, to.getNormal().normal(), Utils::s_duct->normal().normal(), kPi / 2.0, k, centre);
    int prev1 = s1, prev2 = s2;
    for (int step = 0; step < k; ++step) {
        p1.transformBy(turn);
        p2.transformBy(turn);
        const int i1 = v.length();
        v.append(p1);
        v.append(p2);
        Utils::appendQuad(prev1, i1, i1 + 1, prev2, 1, 0, 1, 0);
        firsts.append(i1);
        seconds.append(i1 + 1);
        prev1 = i1;
        prev2 = i1 + 1;
    }
    Utils::appendQuad(prev1, e1, e2, prev2, 1, 0, 1, 0);
}

// Appends the list as one face with invisible edges; frontLast moves its last index to the
// front, backFirst its first index to the end, reversed then reverses it.
void appendSideFace(AcArray<std::int32_t>& list, bool frontLast, bool backFirst, bool reversed)
{
    const int n = list.length();
    if (n < 3)
        return;
    if (frontLast)
        std::rotate(list.begin(), list.begin() + (n - 1), list.end());
    if (backFirst)
        std::rotate(list.begin(), list.begin() + 1, list.end());
    if (reversed)
        std::reverse(list.begin(), list.end());
    AcArray<std::uint8_t>& vis = sideFaces().visibility;
    vis.setLogicalLength(0);
    for (int i = 0; i < n; ++i)
        vis.append(0);
    Utils::appendFacePolygon(list.asArrayPtr(), vis.asArrayPtr(), n);
}

// Appends the points in order and answers the first index.
int appendTranslatedRing(int from, int count, const AcGeVector3d& by)
{
    AcGePoint3dArray& v = Utils::s_vertices;
    const int first = v.length();
    for (int i = 0; i < count; ++i) {
        const AcGePoint3d p = v[from + i] + by;
        v.append(p);
    }
    return first;
}

// The run of an oval or round fitting: straight when both ends have the same area, else A's
// section carried into the part by a straight piece and a strip on to B.
void buildRun(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, int ringSize)
{
    int ia = 0, na = 0, ib = 0, nb = 0;
    if (!Utils::findSectionRing(&a, ia, na) || !Utils::findSectionRing(&b, ib, nb) || na != ringSize ||
        nb != ringSize)
        return;
    if (qenDbDuctAnschluss::calcAnschlussFlaeche(a, 0.0) == qenDbDuctAnschluss::calcAnschlussFlaeche(b, 0.0)) {
        Utils::appendRingStrip(ia, ib, ringSize, 0, 0);
        return;
    }
    const AcGeVector3d nA = a.getNormal().normal();
    AcGePoint3d at;
    if (a.istOval()) {
        const double u = Utils::s_zeinh;
        const double dh = std::fabs(a.getHoehe() - b.getHoehe()) * u;
        const double dw = std::fabs(a.getBreite() - b.getBreite()) * u;
        // From B back towards A.
        at = b.getPosition() + nA * (std::fmin(dh, dw) / 2.0 + param(17));
    } else {
        at = a.getPosition() - nA * param(26);
    }
    // A's section ring at its place: A's own ring carried there.
    const int section = Utils::s_duct->getAnlaengung(0) != 0.0 && ia >= na ? ia - na : ia;
    const int copy = appendTranslatedRing(section, ringSize, at - a.getPosition());
    Utils::appendRingStrip(ia, copy, ringSize, 1, 1);
    Utils::appendRingStrip(copy, ib, ringSize, 1, 1);
}

// The oval branch's ring projected along its inward direction onto the run's rounded side
// (a cylinder about A's axis, moved sideways by side times A's half straight width).
void projectOnRun(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, const qenDbDuctAnschluss& branch,
                  int ringSize, double side)
{
    const int ic = innermost(branch);
    if (ic < 0)
        return;
    const double u = Utils::s_zeinh;
    const bool round = a.istRund();
    const double rho = round ? a.getDurchmesser() / 2.0 * u : a.getHoehe() / 2.0 * u;
    const AcGePoint3d base =
        round ? a.getPosition()
              : a.getPosition() + a.getXVec().normal() * (side * (a.getBreite() / 2.0 - a.getHoehe() / 2.0) * u);
    const AcGeVector3d axis = -a.getNormal().normal();
    const double length = b.getPosition().distanceTo(a.getPosition());
    const AcGeVector3d d = -branch.getNormal().normal();
    const AcGeVector3d dPerp = d - axis * d.dotProduct(axis);
    AcGePoint3dArray& v = Utils::s_vertices;
    const int first = v.length();
    AcGePoint3d last;
    bool haveLast = false;
    for (int i = 0; i < ringSize; ++i) {
        const AcGePoint3d p = v[ic + i];
        const AcGeVector3d w = p - base;
        const AcGeVector3d wPerp = w - axis * w.dotProduct(axis);
        const double qa = dPerp.dotProduct(dPerp);
        const double qb = 2.0 * wPerp.dotProduct(dPerp);
        const double qc = wPerp.dotProduct(wPerp) - rho * rho;
        const double disc = qb * qb - 4.0 * qa * qc;
        bool hit = false;
        AcGePoint3d best;
        if (qa > 0.0 && disc >= 0.0) {
            const double root = std::sqrt(disc);
            for (const double s : {(-qb - root) / (2.0 * qa), (-qb + root) / (2.0 * qa)}) {
                if (s < 0.0 || s > 4.0 * rho)
                    continue;
                const AcGePoint3d q = p + d * s;
                const double h = (q - base).dotProduct(axis);
                if (h < -1e-9 || h > length + 1e-9)
                    continue;
                if (!hit || p.distanceTo(q) < p.distanceTo(best)) {
                    best = q;
                    hit = true;
                }
            }
        }
        // A line that misses keeps the previous hit (the ring point itself before any).
        if (hit) {
            last = best;
            haveLast = true;
        } else if (!haveLast) {
            last = p;
        }
        v.append(last);
    }
    Utils::appendRingStrip(ic, first, ringSize, 0, 1);
}

// The round branch's saddle ring on the run and the strip from its ring to it.
void saddleOnRun(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b, const qenDbDuctAnschluss& branch,
                 const AcGePoint3d& to, int sign)
{
    const int ic = innermost(branch);
    if (ic < 0)
        return;
    const double u = Utils::s_zeinh;
    const double rm = a.istRund() ? u * std::fmax(a.getDurchmesser(), b.getDurchmesser()) / 2.0 : u * a.getHoehe() / 2.0;
    const double rb = u * branch.getDurchmesser() / 2.0;
    const int n = Utils::s_segments;
    const int first = Utils::s_vertices.length();
    Utils::calcSattelRing(branch.getPosition(), to, rb, rm, b.getNormal().normal(), sign * n, Utils::s_vertices);
    if (Utils::s_vertices.length() == first + n)
        Utils::appendRingStrip(ic, first, n, 0, 1);
}

}  // namespace

bool qenDbDuctBodyUtils::calcSattelRing(const AcGePoint3d& p1, const AcGePoint3d& p2, double rb, double rm,
                                        const AcGeVector3d& axis, int s, AcGePoint3dArray& points)
{
    const int count = std::abs(s);
    const double b = p1.distanceTo(p2);
    if (count == 0 || b <= 0.0)
        return true;
    const AcGeVector3d w = (p2 - p1) / b;
    AcGeVector3d r = w.crossProduct(axis);
    if (s >= 0)
        r = -r;
    if (r.isZeroLength())
        r = w.perpVector();
    r.normalize();
    const double beta = (-w).angleTo(axis, axis.crossProduct(w));
    const AcGeVector3d projected = axis - w * axis.dotProduct(w);
    const double h = projected.isZeroLength() ? 0.0 : r.angleTo(projected, w);
    const double step = 2.0 * kPi / count;
    const double c = std::cos(beta - kPi / 2.0);
    const double t = std::tan(beta - kPi / 2.0);
    AcGePoint3d start = p1 + r * rb;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(step, w, p1);
    for (int i = 0; i < count; ++i) {
        const double theta = i * step;
        const double q = std::fabs(std::sin(theta - h) * rb);
        const double d = rm >= q && c != 0.0 ? std::sqrt(rm * rm - q * q) / c - std::cos(theta - h) * rb * t : 0.0;
        const double e = std::fmax(b - d, 0.0);
        points.append(start + w * e);
        start.transformBy(turn);
    }
    return true;
}

void qenDbDuctBodyUtils::buildAbzweigBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                          const qenDbDuctAnschluss& c, int ringSize)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return;
    if (ringSize != 4) {
        buildRun(a, b, ringSize);
        if (ringSize == s_segments + 4)
            projectOnRun(a, b, c, ringSize, -1.0);
        else if (ringSize == s_segments)
            saddleOnRun(a, b, c, duct->basePoint(), 1);
        return;
    }
    const int ia = innermost(a), ib = innermost(b), ic = innermost(c);
    if (ia < 0 || ib < 0 || ic < 0)
        return;
    SideFaces& sides = sideFaces();
    sides.clear();
    static AcArray<std::int32_t> sweep1First(0, 64), sweep1Second(0, 64), sweep2First(0, 64), sweep2Second(0, 64);
    for (auto* list : {&sweep1First, &sweep1Second, &sweep2First, &sweep2Second})
        list->setLogicalLength(0);
    const double e17 = param(17);
    quarterSweep(ia + 3, ia, param(10) - radius(11) - e17, a, c, duct->eckCenter(1), ic + 3, ic, sweep1First,
                 sweep1Second);
    quarterSweep(ic + 2, ic + 1, param(9) - radius(12) - e17, c, b, duct->eckCenter(2), ib + 3, ib, sweep2First,
                 sweep2Second);
    appendQuad(ia + 2, ia + 1, ib + 1, ib + 2, 0, 1, 0, 1);
    const bool withB = duct->length() > param(8) + param(10) + radius(12) + e17;

    AcArray<std::int32_t>& one = sides.first;
    one.append(ia);
    one.append(sweep1Second);
    one.append(ic);
    one.append(ic + 1);
    one.append(sweep2Second);
    if (withB)
        one.append(ib);
    one.append(ib + 1);
    one.append(ia + 1);
    AcArray<std::int32_t>& two = sides.second;
    two.append(ia + 3);
    two.append(sweep1First);
    two.append(ic + 3);
    two.append(ic + 2);
    two.append(sweep2First);
    if (withB)
        two.append(ib + 3);
    two.append(ib + 2);
    two.append(ia + 2);
    appendSideFace(two, true, false, true);
    appendSideFace(one, true, false, false);
}

void qenDbDuctBodyUtils::buildDoppelabzweigBody(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                                const qenDbDuctAnschluss& c, const qenDbDuctAnschluss& d,
                                                int ringSize)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return;
    if (ringSize != 4) {
        buildRun(a, b, ringSize);
        if (ringSize == s_segments + 4) {
            projectOnRun(a, b, c, ringSize, -1.0);
            projectOnRun(a, b, d, ringSize, 1.0);
        } else if (ringSize == s_segments) {
            saddleOnRun(a, b, c, duct->basePoint(), 1);
            saddleOnRun(a, b, d, duct->basePoint2(), -1);
        }
        return;
    }
    const int ia = innermost(a), ib = innermost(b), ic = innermost(c), id = innermost(d);
    if (ia < 0 || ib < 0 || ic < 0 || id < 0)
        return;
    static AcArray<std::int32_t> firsts[4] = {AcArray<std::int32_t>(0, 64), AcArray<std::int32_t>(0, 64),
                                              AcArray<std::int32_t>(0, 64), AcArray<std::int32_t>(0, 64)};
    static AcArray<std::int32_t> seconds[4] = {AcArray<std::int32_t>(0, 64), AcArray<std::int32_t>(0, 64),
                                               AcArray<std::int32_t>(0, 64), AcArray<std::int32_t>(0, 64)};
    for (int k = 0; k < 4; ++k) {
        firsts[k].setLogicalLength(0);
        seconds[k].setLogicalLength(0);
    }
    const double u = s_zeinh;
    const double e17 = param(17);
    const double wA = a.getBreite() * u, wB = b.getBreite() * u, wD = d.getBreite() * u;
    const double length = duct->length();
    quarterSweep(ia + 3, ia, param(10) - radius(11) - e17, a, c, duct->eckCenter(1), ic + 3, ic, firsts[0],
                 seconds[0]);
    quarterSweep(ic + 2, ic + 1, param(9) - radius(12) - e17, c, b, duct->eckCenter(2), ib + 3, ib, firsts[1],
                 seconds[1]);
    quarterSweep(ib + 2, ib + 1, length - param(5) - wD - radius(13) - e17, b, d, duct->eckCenter(3), id + 3, id,
                 firsts[2], seconds[2]);
    const double intoD = param(9) - radius(13) - e17;
    if (intoD > 0.0) {
        const AcGeVector3d in = -d.getNormal().normal() * intoD;
        s_vertices[id] += in;
        s_vertices[id + 3] += in;
    }
    quarterSweep(id + 2, id + 1, wB / 2.0 + param(9) - (wA / 2.0 + radius(14) + e17), d, a, duct->eckCenter(4),
                 ia + 2, ia + 1, firsts[3], seconds[3]);

    const double twice9 = 2.0 * param(9) + param(4);
    const bool withC = twice9 > param(2) + radius(11) + radius(14) + 2.0 * e17;
    const bool withB = length > param(8) + param(10) + radius(12) + e17;
    const bool withD = twice9 > param(2) + radius(12) + radius(13) + 2.0 * e17;
    const bool withA = length >= param(6) + param(5) + radius(13) + e17;
    SideFaces& sides = sideFaces();
    sides.clear();
    // Side 1 runs through corners 0 and 1, side 2 through corners 3 and 2.
    const auto collect = [&](AcArray<std::int32_t>& out, int lo, int hi, AcArray<std::int32_t>* swept) {
        out.append(ia + lo);
        out.append(swept[0]);
        if (withC)
            out.append(ic + lo);
        out.append(ic + hi);
        out.append(swept[1]);
        if (withB)
            out.append(ib + lo);
        out.append(ib + hi);
        out.append(swept[2]);
        if (withD)
            out.append(id + lo);
        out.append(id + hi);
        out.append(swept[3]);
        if (withA)
            out.append(ia + hi);
    };
    collect(sides.first, 0, 1, seconds);
    collect(sides.second, 3, 2, firsts);
    appendSideFace(sides.first, true, false, false);
    appendSideFace(sides.second, false, true, true);
}
