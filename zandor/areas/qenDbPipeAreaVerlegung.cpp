// The pipe layout of the heating-circuit area: the driver, the placement class of the first
// connection pair, the area layout (Lorvane's spiral and meander, the laying raster), the feed
// line, the module layout and the circuit lengths. Every layout computes into temporaries; the
// area's pipe lists change only when it succeeds.
#include "zandor/areas/qenDbPipeArea.h"

#include "zandor/app/ZandorModule.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/acutPrint.h>
#include <halcore/BetaCode.h>
#include <lorvane/CAusleger.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The nearest multiple of step, with halves going away from zero; step must not be zero. The angle
// comparison in legeRohrAusFlaeche uses it to strip numerical noise, for example 44.97 with step
// 0.1 gives 45.0.
double roundTo(double value, double step) { return std::round(value / step) * step; }

AcGePoint3d footOnPlane(const AcGePoint3d& point, const AcGePoint3d& origin, const AcGeVector3d& normal)
{
    // Normalised here because the projection formula holds only for a unit vector, so callers may
    // pass a normal of another length.
    const AcGeVector3d n = normal.normal();
    return point - n * (point - origin).dotProduct(n);
}

// Two segments on one line that share more than a point.
bool overlap(const AcGeLineSeg3d& a, const AcGeLineSeg3d& b)
{
    // Segments shorter than the point tolerance are sorted out first, since their direction could
    // not be normalised below.
    if (a.length() <= AcGeContext::gTol.equalPoint() || b.length() <= AcGeContext::gTol.equalPoint() ||
        !a.isColinearTo(b))
        return false;
    const AcGeVector3d d = (a.endPoint() - a.startPoint()).normal();
    const double a0 = 0.0, a1 = a.length();
    // Both ends of b are measured along a from its start point. As b may run against a, the
    // smaller and larger value are picked with min and max: a from 0 to 100 and b from 150 to 60
    // share 100 - 60 = 40.
    const double b0 = (b.startPoint() - a.startPoint()).dotProduct(d);
    const double b1 = (b.endPoint() - a.startPoint()).dotProduct(d);
    return std::min(a1, std::max(b0, b1)) - std::max(a0, std::min(b0, b1)) > AcGeContext::gTol.equalPoint();
}

// The polylines of a block definition in block order (false when it cannot be opened).
bool blockPolylines(const AcDbObjectId& blockId, std::vector<std::unique_ptr<AcDbPolyline>>& lines)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return false;
    // Entities that do not open as a polyline are skipped, so positions in the list count
    // polylines only. The entries are clones owned by the list and stay valid after the block
    // definition is closed.
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<AcDbPolyline> line(id, AcDb::kForRead);
        if (line.openStatus() == Acad::eOk)
            lines.push_back(std::unique_ptr<AcDbPolyline>(static_cast<AcDbPolyline*>(line->clone())));
    }
    return true;
}

}  // namespace

// Driver ---------------------------------------------------------------------------------------

bool qenDbPipeArea::recalcVerlegung(const AcGePoint3d& start, const AcGeVector3d& direction, const bool& flag)
{
    beginEdit();
    // With an invalid contour nothing is computed: the stored pipes and the circuit lengths both
    // keep their old values.
    if (!getFlMp().isValid())
        return false;
    bool result = true;
    // A fixed layout keeps its stored pipes; only the circuit lengths below are refreshed.
    if (!m_festgesetzt) {
        AcGePoint3dArray pipe1, pipe2;
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // spacings.
        if (!(m_abstand > 0.0)) {
            result = false;
        } else if (!m_modulDisplayBtrId.isNull()) {
            // The module layout answers at once.
            return legeModulRohre(pipe1, pipe2) && takeRohre(pipe1, pipe2);
        } else if (m_muster == eZuleitung) {
            result = legeZuleitung(pipe1, pipe2);
        } else if (m_muster == eSchneckenfoermig || m_muster == eMaeanderfoermig ||
                   m_muster == eDoppeltMaeanderfoermig) {
            result = legeRohrAusFlaeche(start, direction, flag, pipe1, pipe2);
        }
        // A pattern that matches none of the branches arrives here with two empty arrays and a
        // true result, which empties the stored pipes.
        result = result && takeRohre(pipe1, pipe2);
    }
    // Done after a failed layout too, because the lengths are gathered from the chains behind the
    // connected partners and not from the result computed above.
    berechneKreisLaengen();
    return result;
}

bool qenDbPipeArea::takeRohre(const AcGePoint3dArray& pipe1, const AcGePoint3dArray& pipe2)
{
    // Both lists are checked before the first assignment, so the stored pipes are replaced
    // together or not at all.
    if (pipe1.length() > kMaxPipePoints || pipe2.length() > kMaxPipePoints)
        return false;
    m_rohr1 = pipe1;
    m_rohr2 = pipe2;
    return true;
}

// Placement class ------------------------------------------------------------------------------

int qenDbPipeArea::getAnschlussLageKlasse() const
{
    // Looks at slots 0 and 1 only. The result is -1 when an edge index is outside the contour, 0,
    // 1, 2 or 5 when both sit on the same contour edge, and 3 or 4 when they sit on different
    // edges.
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const int n = p.length();
    const Slot& c0 = m_slots[0];
    const Slot& c1 = m_slots[1];
    const double s = m_abstand;
    const auto valid = [n](const Slot& slot) { return slot.start >= 0 && slot.start < n && slot.end >= 0 && slot.end < n; };
    if (!valid(c0) || !valid(c1))
        return -1;
    if (c0.start == c1.start && c0.end == c1.end) {
        // On an edge of 5000 with spacing 200, offsets 1000 and 1400 give 5 (400 is more than
        // 300), 100 and 300 give 0 (both within 400 of the start), 4700 and 4900 give 2 (both from
        // 4600 on), and 2000 and 2200 give 1. On a short edge where both end tests hold, the start
        // wins.
        const double length = p[c0.start].distanceTo(p[c0.end]);
        const double o0 = c0.offset, o1 = c1.offset;
        if (std::fabs(o1 - o0) > 1.5 * s)
            return 5;
        if (o0 <= 2.0 * s && o1 <= 2.0 * s)
            return 0;
        if (o0 >= length - 2.0 * s && o1 >= length - 2.0 * s)
            return 2;
        return 1;
    }
    // Distance of a slot from contour point 0, measured along the contour. The index check above
    // guarantees that i + 1 stays inside the point list.
    const auto along = [&p](const Slot& slot) {
        double sum = 0.0;
        for (int i = 0; i < slot.start; ++i)
            sum += p[i].distanceTo(p[i + 1]);
        return sum + slot.offset;
    };
    double perimeter = 0.0;
    for (int i = 0; i < n; ++i)
        perimeter += p[i].distanceTo(p[(i + 1) % n]);
    // Class 3 means that the shorter way round from connection 0 to connection 1 follows the point
    // order, class 4 that it runs against it. With a perimeter of 20000, positions 1000 and 4000
    // give 3, 1000 and 17000 give 4 (16000 is over half), and 17000 and 1000 give 3.
    const double delta = along(c1) - along(c0);
    if (delta > 0.0)
        return std::fabs(delta) > perimeter / 2.0 ? 4 : 3;
    return std::fabs(delta) > perimeter / 2.0 ? 3 : 4;
}

// Area layout ----------------------------------------------------------------------------------

bool qenDbPipeArea::legeRohrAusFlaeche(const AcGePoint3d& start, const AcGeVector3d& direction, bool flag,
                                       AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2)
{
    const qenFlaecheMitPunkten& contour = getFlMp();
    const AcGeVector3d n = contour.getNormal().normal();
    const AcGePlane& plane = contour.getPlane();
    VerlegeEingaben in;
    if (m_paar1) {
        getEinAusTrittsDesc(0, in.p[0], in.d[0]);
        getEinAusTrittsDesc(1, in.p[1], in.d[1]);
        in.d[0] = -in.d[0];
        in.d[1] = -in.d[1];
        // For the first pair only the cross vector of connection 1 is needed; the raster gets in.v
        // in place of one for connection 0.
        in.c[1] = in.d[1].crossProduct(n);
        in.klasse = getAnschlussLageKlasse();
    }
    if (m_paar2) {
        for (int k = 2; k < 4; ++k) {
            getEinAusTrittsDesc(k, in.p[k], in.d[k]);
            in.d[k] = -in.d[k];
            in.c[k] = in.d[k].crossProduct(n);
        }
    }

    // The laying direction snapped in steps of 90 degrees to within 45 degrees of the entry
    // direction of connection 0.
    in.v = direction;
    in.w = n.crossProduct(in.v);
    // The angle compared is that of w, so it is w that ends up within 45 degrees of in.d[0], with
    // v at right angles to it. Example: w at 90 and in.d[0] at 200 give a delta of 110, one step
    // leaves 20, and the turn of 90 puts w at 180.
    const double aw = roundTo(in.w.angleOnPlane(plane) * 180.0 / kPi, 0.01);
    const double a0 = roundTo(in.d[0].angleOnPlane(plane) * 180.0 / kPi, 0.01);
    double delta = roundTo(a0 - aw, 0.1);
    double turn = 0.0;
    // At most one of the two loops runs, and delta ends in the range from -45 inclusive to 45
    // exclusive. The half-open range together with the rounding keeps an entry on the diagonal
    // from flipping between two directions.
    while (delta >= 45.0) {
        delta -= 90.0;
        turn += 90.0;
    }
    while (delta < -45.0) {
        delta += 90.0;
        turn -= 90.0;
    }
    in.v.rotateBy(turn * kPi / 180.0, n);
    in.w.rotateBy(turn * kPi / 180.0, n);

    // The placement class presets sense, loop and angle once only. The flag is cleared for the
    // other classes too and before the layout has succeeded, so later changes to these values are
    // not overwritten by the next recalculation.
    if (m_firstLayoutPending) {
        if (in.klasse == 0 || in.klasse == 1 || in.klasse == 2) {
            m_clockwise = in.klasse != 2;
            m_schlaufe = in.klasse == 1;
            m_winkel = 0.0;
        }
        m_firstLayoutPending = false;
    }

    // Starts at 1, so without a variable store the spiral goes to the raster. The meander tries
    // Lorvane whatever the value, and the double meander goes straight to the raster.
    int oldLayout = 1;
    if (QENTARVARS* vars = zandorVars())
        vars->get(L"FLHK_OLD_LAYOUT", oldLayout, eVarSaveDwgOrCfg);
    if (m_muster == eMaeanderfoermig || (m_muster == eSchneckenfoermig && oldLayout == 0)) {
        // Every failing exit of legeLorvane lies before its first write to the pipes, so the
        // raster can take over with the same arrays still empty.
        if (legeLorvane(start, direction, in, pipe1, pipe2))
            return true;
    }
    return legeRaster(start, direction, flag, in, pipe1, pipe2);
}

bool qenDbPipeArea::legeLorvane(const AcGePoint3d& start, const AcGeVector3d& direction, const VerlegeEingaben& in,
                                AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const
{
    const qenFlaecheMitPunkten& contour = getFlMp();
    const AcGeVector3d n = contour.getNormal().normal();
    // Drawing units per millimetre: dividing by it leads into the local frame, multiplying turns a
    // millimetre constant into drawing units.
    const double z = objZeinh();
    // The frame is built from the given direction turned by m_winkel; the snapped axes in.v and
    // in.w play no part in this layout.
    AcGeVector3d x = direction;
    x.rotateBy(m_winkel, n);
    x.normalize();
    const AcGeVector3d y = n.crossProduct(x);
    // Local millimetres of the plane frame at start.
    const AcGeMatrix3d toLocal =
        AcGeMatrix3d::scaling(1.0 / z) *
        AcGeMatrix3d::alignCoordSys(start, x, y, n, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                    AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    const AcGeMatrix3d toWorld = toLocal.inverse();

    // Holes without a slit are handed over as holes: the pipe keeps clear of every hole.
    std::vector<AcGePoint3dArray> unbridged;
    // The larger holes come back as part of the outline, joined to it by slits; unbridged receives
    // the rest.
    const AcGePoint3dArray outline = lorvaneUmriss(&unbridged);
    std::vector<std::vector<qenBasePoint2d>> holePoints;
    for (const AcGePoint3dArray& hole : unbridged) {
        holePoints.emplace_back();
        for (int i = 0; i < hole.length(); ++i) {
            const AcGePoint3d local = toLocal * hole[i];
            holePoints.back().push_back({local.x, local.y});
        }
    }
    // The point arrays are given addresses of vector elements. Each vector therefore has to reach
    // its final size before the first address is taken, as a later reallocation would leave the
    // pointers dangling; hence the separate loops and the fixed size here.
    std::vector<qenBasePoint2dArray> holeArrays(holePoints.size());
    CArray<qenBasePoint2dArray*, qenBasePoint2dArray*> holes;
    for (std::size_t k = 0; k < holePoints.size(); ++k) {
        for (qenBasePoint2d& p : holePoints[k])
            holeArrays[k].Add(&p);
        holes.Add(&holeArrays[k]);
    }
    std::vector<qenBasePoint2d> points;
    qenBasePoint2dArray contourArray;
    points.reserve(static_cast<std::size_t>(outline.length()));
    for (int i = 0; i < outline.length(); ++i) {
        const AcGePoint3d local = toLocal * outline[i];
        // The outline is cut to whole millimetres toward zero, 12.7 to 12 and -12.7 to -12. The
        // hole points above keep their fractions.
        points.push_back({std::trunc(local.x), std::trunc(local.y)});
    }
    for (qenBasePoint2d& p : points)
        contourArray.Add(&p);

    const AcGePoint3d p0 = toLocal * in.p[0];
    const AcGePoint3d p1 = toLocal * in.p[1];
    // For the opposite sense supply and return change places, and the result is read backwards
    // below, so the route starts at connection 0 and ends at connection 1 in both cases.
    const qenBasePoint2d supply = m_clockwise ? qenBasePoint2d{p0.x, p0.y} : qenBasePoint2d{p1.x, p1.y};
    const qenBasePoint2d ret = m_clockwise ? qenBasePoint2d{p1.x, p1.y} : qenBasePoint2d{p0.x, p0.y};
    double maxOffset = 500.0;
    if (QENTARVARS* vars = zandorVars())
        vars->get(L"MAX_FLHK_PIPE2WALL_OFFSET", maxOffset, eVarSaveDwgOrCfg);
    // Half the laying spacing, but no more than the limit: with the preset of 500 a spacing of 200
    // gives 100 and a spacing of 1200 gives 500.
    const double wall = std::min(m_abstand / 2.0, maxOffset);
    const int art = m_muster == eMaeanderfoermig ? 1 : 0;

    // Trace of the input in local millimetres, printed only when the switch is set. It has no
    // effect on the layout, and the separate holes are not listed in it.
    if (BetaCode::Check(L"FLHK_AREA_OUTPUT") != 0) {
        const CString rule(std::wstring(69, L'=').c_str());
        CString text = rule + L"\r\n[+flaeche]\r\n";
        for (const qenBasePoint2d& p : points) {
            CString line;
            line.Format(L" %f / %f\r\n", p.x, p.y);
            text += line;
        }
        CString tail;
        tail.Format(L"[-flaeche]\r\n[auslegeart]\r\n %i\r\n[auslegesystem]\r\n %i\r\n[vorlauf]\r\n %f / %f\r\n"
                    L"[ruecklauf]\r\n %f / %f\r\n[verlegeabstand]\r\n %f\r\n[verlegerichtung]\r\n %f\r\n"
                    L"[walloffset]\r\n %f\r\n",
                    art, 2, supply.x, supply.y, ret.x, ret.y, m_abstand, x.angleOnPlane(AcGePlane::kXYPlane), wall);
        text += tail + rule + L"\r\n";
        acutPrintf(L"%s", text.GetString());
    }

    qenBasePoint2dArray out;
    CAusleger::legeAus(out, contourArray, holes.GetSize() > 0 ? &holes : nullptr, art == 1 ? CAusleger::eMaeander : CAusleger::eSchnecke,
                       CAusleger::eSystem2, m_clockwise ? CAusleger::eRechts : CAusleger::eLinks, supply, ret,
                       m_abstand, 0.0, wall, nullptr);
    // Two points or fewer do not count as a layout; the caller then falls back to the raster.
    if (out.GetSize() <= 2)
        return false;
    AcGePoint3dArray route;
    route.append(in.p[0]);
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
        const qenBasePoint2d* p = out[m_clockwise ? i : out.GetSize() - 1 - i];
        route.append(toWorld * AcGePoint3d(p->x, p->y, 0.0));
    }
    route.append(in.p[1]);
    if (!m_paar2) {
        pipe1 = route;
        return true;
    }

    // Cut in two at the second pair.
    double best = 999999999.0;
    int k = -1, list = -1;
    bool within = false;
    AcGeLineSeg3d segment;
    // Only connection 2 selects the segment. Connection 3 is projected onto the same one, so the
    // cut always removes a piece of the single segment from route[k] to route[k + 1].
    sucheRohrSegment(route, 0, in.p[2], best, k, list, segment, within);
    if (k < 0)
        return false;
    const AcGePoint3d a = segment.closestPointTo(in.p[2]);
    const AcGePoint3d b = segment.closestPointTo(in.p[3]);
    // Foot points within 10 mm of the neighbouring route vertex are left out, which avoids tiny
    // stubs in the pipe.
    const double e = 10.0 * z;
    for (int i = 0; i <= k; ++i)
        pipe1.append(route[i]);
    // The foot nearer to route[k] ends pipe1, the other begins pipe2, and the stretch between them
    // disappears. On a segment from 0 to 1000 with a at 400 and b at 600, pipe1 ends with a and
    // connection 2, and pipe2 starts with connection 3 and b.
    if (a.distanceTo(route[k]) < b.distanceTo(route[k])) {
        if (a.distanceTo(route[k]) > e)
            pipe1.append(a);
        pipe1.append(in.p[2]);
        pipe2.append(in.p[3]);
        if (b.distanceTo(route[k + 1]) > e)
            pipe2.append(b);
    } else {
        if (b.distanceTo(route[k]) > e)
            pipe1.append(b);
        pipe1.append(in.p[3]);
        pipe2.append(in.p[2]);
        if (a.distanceTo(route[k + 1]) > e)
            pipe2.append(a);
    }
    for (int i = k + 1; i < route.length(); ++i)
        pipe2.append(route[i]);
    return true;
}

AcGePoint3dArray qenDbPipeArea::lorvaneUmriss(std::vector<AcGePoint3dArray>* kept) const
{
    const qenFlaecheMitPunkten& contour = getFlMp();
    const double z = objZeinh();
    AcGePoint3dArray polygon = contour.getKonturPoints();
    const bool contourClockwise = contour.sindPunkteImUhrzeigersinn();
    for (const qenFlaecheMitPunkten* hole : contour.getLoecher()) {
        if (hole == nullptr)
            continue;
        // The area is converted from drawing units to square metres. Holes under 0.25 are not
        // slit: at one unit per millimetre, 500 by 400 gives 0.2 and goes to the kept list.
        if (hole->getArea(false) / 1e6 / (z * z) < 0.25) {
            if (kept != nullptr)
                kept->push_back(hole->getKonturPoints());
            continue;
        }
        const AcGePoint3dArray& h = hole->getKonturPoints();
        const int m = h.length();
        double best = 99999999999.0;
        int bi = -1, bj = -1;
        AcGePoint3d bq;
        // Searches the shortest perpendicular link from a hole corner to an edge on which its foot
        // really lies. The polygon already contains the holes joined before, so a later hole may
        // be attached to an earlier one. If no corner has such a foot, the hole is kept separate.
        for (int i = 0; i < polygon.length(); ++i) {
            const AcGeLineSeg3d edge(polygon[i], polygon[(i + 1) % polygon.length()]);
            const AcGeLine3d line(edge.startPoint(), edge.endPoint());
            for (int j = 0; j < m; ++j) {
                const AcGePoint3d q = line.closestPointTo(h[j]);
                if (!edge.isOn(q, AcGeContext::gTol))
                    continue;
                const double d = h[j].distanceTo(q);
                if (d < best) {
                    best = d;
                    bi = i;
                    bj = j;
                    bq = q;
                }
            }
        }
        if (bi < 0) {
            if (kept != nullptr)
                kept->push_back(h);
            continue;
        }
        // Along the edge (the direction of Q - P_i wherever Q leaves P_i).
        const AcGeVector3d o = (polygon[(bi + 1) % polygon.length()] - polygon[bi]).normal() * (10.0 * z);
        // The hole must be walked against the sense of the outline so that the joined polygon
        // keeps the area on one side: in stored order when the senses differ, backwards when they
        // agree.
        const int step = hole->sindPunkteImUhrzeigersinn() != contourClockwise ? 1 : -1;
        AcGePoint3dArray slit;
        slit.append(bq);
        // The remainder of a negative number is negative in C++, hence the added m. With m = 4, bj
        // = 1, step = -1 and c = 3, the index goes from -2 to 2.
        for (int c = 0; c < m; ++c)
            slit.append(h[((bj + step * c) % m + m) % m]);
        // A copy, not a reference, because the stored last point is shifted two lines below while
        // its old position is still needed.
        const AcGePoint3d last = slit.last();
        const AcGePoint3d& first = h[bj];
        slit.last() = last + o;
        const double gap = first.distanceTo(last);
        // Closes the walk round the hole but stops 3 mm short of its first corner, and is shifted
        // sideways like the way back. A gap of 1000 mm is thus followed for 997 mm, and the two
        // banks of the slit stay 10 mm apart along the edge.
        slit.append(last + (first - last).normal() * (gap - 3.0 * z) + o);
        slit.append(bq + o);
        // Inserted between the edge's start point and its end point; the growing index keeps the
        // slit in order, and polygon[0] remains the first point.
        for (int c = 0; c < slit.length(); ++c)
            polygon.insertAt(bi + 1 + c, slit[c]);
    }
    return polygon;
}

bool qenDbPipeArea::legeRaster(const AcGePoint3d& start, const AcGeVector3d& direction, bool flag,
                               const VerlegeEingaben& in, AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const
{
    rasterInitData data;
    data.area = &getFlMp();
    data.refPoint[0] = start.x;
    data.refPoint[1] = start.y;
    data.refPoint[2] = start.z;
    data.layDirection = direction;
    data.xAxis = in.v;
    data.yAxis = in.w;
    // The area's own pair flags (an area without pair 1 does not claim one with zero points).
    data.hasPair1 = m_paar1;
    if (m_paar1) {
        data.supplyPoint = in.p[0];
        data.returnPoint = in.p[1];
        data.supplyVector = in.v;
        data.returnVector = in.c[1];
    }
    data.hasPair2 = m_paar2;
    if (m_paar2) {
        data.supplyPoint2 = in.p[2];
        data.returnPoint2 = in.p[3];
        data.supplyVector2 = in.c[2];
        data.returnVector2 = in.c[3];
    }
    data.situation = in.klasse;
    data.pattern = m_muster;
    data.factor = objZeinh();
    // Two grid nodes per laying spacing, so a spacing of 200 gives nodes every 100.
    data.nodeSpacing = m_abstand / 2.0;
    data.distance = m_abstand;
    data.angle = m_winkel;
    data.sense = m_clockwise;
    data.loop = m_schlaufe;
    data.flag3 = false;
    data.flag4 = !flag;
    // The raster object is not local to this call but handed out by qenDbBaseArea, so it must be
    // set up anew each time, and the order is fixed: initialize, recalc, then read the points.
    rasterAreaVerlegung& raster = qenDbBaseArea::GetArea();
    if (!raster.initialize(&data))
        return false;
    raster.recalc();
    AcGePoint3dArray route;
    // No route fits: nothing is laid.
    if (raster.getRohrPunkte(route) < 2)
        return false;
    pipe1 = route;
    // With fewer than two pairs the whole route is pipe1, and pipe2 stays empty.
    if (!(m_paar1 && m_paar2))
        return true;

    // Cut at the connections of the next area of the chain.
    AcGePoint3d a = m_slots[2].con.getPosition(), b = m_slots[3].con.getPosition();
    AcGeVector3d na = m_slots[2].con.getNormal(), nb = m_slots[3].con.getNormal();
    // The own connections 2 and 3 are the default. The first partner area at slot 0, then slot 2,
    // that opens and is not a pass-through replaces both points and both normals, using the pair
    // the slot leads to: connection numbers 0 and 1 select its first pair, higher ones its second.
    for (int k : {0, 2}) {
        const QenAnschluss& con = m_slots[static_cast<std::size_t>(k)].con;
        if (!isPipeArea(con.getConBauteilId()))
            continue;
        AcDbObjectPointer<qenDbPipeArea> next(con.getConBauteilId(), AcDb::kForRead);
        if (next.openStatus() != Acad::eOk || next->isDurchleitung())
            continue;
        const int first = con.getConAnsNr() < 2 ? 0 : 2;
        a = next->getAnschluss(first)->getPosition();
        na = next->getAnschluss(first)->getNormal();
        b = next->getAnschluss(first + 1)->getPosition();
        nb = next->getAnschluss(first + 1)->getNormal();
        break;
    }
    // Cuts the route segment found for a connection with the line through that connection along
    // its normal. It fails when no segment is found, the normal has no length or the two do not
    // meet.
    const auto crossing = [&route](const AcGePoint3d& at, const AcGeVector3d& normal, int& index, AcGePoint3d& x) {
        double best = 0.0;
        int list = -1;
        bool within = false;
        AcGeLineSeg3d segment;
        index = -1;
        sucheRohrSegment(route, 0, at, best, index, list, segment, within);
        return index >= 0 && normal.length() > 0.0 && segment.intersectWith(AcGeLine3d(at, at + normal), x);
    };
    int ia = -1, ib = -1;
    AcGePoint3d xa, xb;
    // Without both crossings the route stays uncut in pipe1, and the layout still counts as
    // successful.
    if (!crossing(a, na, ia, xa) || !crossing(b, nb, ib, xb))
        return true;
    pipe1.setLogicalLength(0);
    int i = 0;
    bool stopped = false;
    // Copies the route up to the segment crossed by a. It ends early when the crossing of b
    // already lies on the way to that of a; i then stays on the last copied point, which the
    // overlap test below relies on.
    for (; i <= ia && i < route.length(); ++i) {
        pipe1.append(route[i]);
        if (AcGeLineSeg3d(route[i], xa).isOn(xb, AcGeContext::gTol)) {
            stopped = true;
            break;
        }
    }
    pipe2.setLogicalLength(0);
    const int afterB = ib + 1;
    // Decides which crossing comes first on the route. On a segment from 0 to 1000 with xb at 400
    // and xa at 600, the stretches 0 to 600 and 1000 to 400 overlap by 200, so pipe1 leaves at b.
    // With xa at 400 and xb at 600 the loop does not stop early, and pipe1 leaves at a.
    if (stopped && afterB < route.length() && overlap(AcGeLineSeg3d(route[i], xa), AcGeLineSeg3d(route[afterB], xb))) {
        pipe1.append(xb);
        pipe1.append(b);
        pipe2.append(a);
        pipe2.append(xa);
    } else {
        pipe1.append(xa);
        pipe1.append(a);
        pipe2.append(b);
        pipe2.append(xb);
    }
    for (int j = afterB; j < route.length(); ++j)
        pipe2.append(route[j]);
    return true;
}

// Feed line ------------------------------------------------------------------------------------

bool qenDbPipeArea::legeZuleitung(AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2) const
{
    // An area without connections gets empty pipes, which is a success and not an error.
    if (!m_paar1 && !m_paar2)
        return true;
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const int count = p.length();
    // Treats the contour as a strip in which point j faces point count - 1 - j. The factor sets
    // the position across it: at a width of 400, 0.25 lies 100 from the first side and 0.5 in the
    // middle. With an odd count the middle point is unused.
    const auto line = [&p, count](double f) {
        AcGePoint3dArray points;
        for (int j = 0; j < count / 2; ++j)
            points.append(p[j] + (p[count - 1 - j] - p[j]) * f);
        return points;
    };
    // A contour that yields no centre point has to leave here, because first() and last() below
    // need at least one.
    if (count / 2 < 1)
        return true;
    AcGePoint3d e[4];
    for (int k = 0; k < 4; ++k)
        e[k] = getEinAusTrittsPunkt(k);
    // Falls back to the only point when the line has just one.
    const auto second = [](const AcGePoint3dArray& l) { return l[std::min(1, l.length() - 1)]; };
    if (m_paar1 && m_paar2) {
        const AcGePoint3dArray line1 = line(0.25), line2 = line(0.75);
        AcGePoint3d crossing;
        // If the entries to the two lines would cross, the lines change places; the end
        // connections stay with their pipes, 0 to 2 for pipe1 and 1 to 3 for pipe2.
        const bool crossed = AcGeLineSeg3d(e[0], second(line1)).intersectWith(AcGeLineSeg3d(e[1], second(line2)), crossing);
        pipe1 = crossed ? line2 : line1;
        pipe2 = crossed ? line1 : line2;
        pipe1.first() = e[0];
        pipe1.last() = e[2];
        pipe2.first() = e[1];
        pipe2.last() = e[3];
    } else if (m_paar1) {
        pipe1 = line(0.5);
        pipe1.first() = e[0];
        pipe1.last() = e[2];
    } else {
        pipe2 = line(0.5);
        pipe2.first() = e[1];
        pipe2.last() = e[3];
    }

    // The lead from the pipe ends to the partner's connections.
    const QenAnschluss& c2 = m_slots[2].con;
    const QenAnschluss& c3 = m_slots[3].con;
    // Nothing to add when each pipe end that is in use already lies on its connection.
    if (!((m_paar1 && !e[2].isEqualTo(c2.getPosition())) || (m_paar2 && !e[3].isEqualTo(c3.getPosition()))))
        return true;
    const AcDbObjectId partnerId = !c2.getConBauteilId().isNull() ? c2.getConBauteilId() : c3.getConBauteilId();
    AcDbObjectPointer<qenDbConnectedObject> partner(partnerId, AcDb::kForRead);
    // A missing or unopenable partner is no failure: the pipes are kept without the lead.
    if (partnerId.isNull() || partner.openStatus() != Acad::eOk)
        return true;
    const int m = partner->getAnschlussCount(false);
    const QenAnschluss& axes = m_paar1 ? c2 : c3;
    // One connection supplies the axes for both leads, so their steps run parallel.
    const AcGeVector3d ax = axes.getXVec(), ay = axes.getYVec();
    const AcGeVector3d n = getFlMp().getNormal().normal();
    // The pipe height is taken off only from the points that are appended. The lead itself tracks
    // its last position without it, so that the comparisons with the connection position hold.
    const AcGeVector3d h = n * (m_rohrHoehe * objZeinh());
    const auto lead = [&](AcGePoint3dArray& pipe, const QenAnschluss& con) {
        if (pipe.isEmpty())
            return;
        const AcGePoint3d pos = con.getPosition();
        AcGePoint3d last = pipe.last();
        AcGePoint3d q = footOnPlane(last, pos, n);
        if (!q.isEqualTo(last)) {
            // Only a purely vertical step that does not already reach the connection is lowered,
            // to spread the leads of neighbouring connections over different heights.
            if (!q.isEqualTo(pos) && (q - last).isParallelTo(AcGeVector3d::kZAxis)) {
                const double d = (pos - q).dotProduct(ax);
                if (std::fabs(d) > 1e-10) {
                    const int number = con.getConAnsNr();
                    // Steps of 50 mm, counted from the side the lead comes from. With m = 4,
                    // connection 2 is lowered by 150 and connection 3 by 200 when d is negative;
                    // when d is positive it is 200 and 150.
                    const double lower = d < 0.0 ? (number + 1) * 50.0 : (m - number + 2) * 50.0;
                    q -= AcGeVector3d::kZAxis * (lower * objZeinh());
                }
            }
            pipe.append(q - h);
            last = q;
        }
        // Moves first along ay and then along ax, one axis at a time, which gives right-angled
        // bends. A step without length adds no point.
        for (const AcGeVector3d& normal : {ay, ax}) {
            q = footOnPlane(last, pos, normal);
            if (!q.isEqualTo(last)) {
                pipe.append(q - h);
                last = q;
            }
        }
        // Closes whatever remains, such as the extra lowering above, which the two steps in ay and
        // ax do not undo.
        if (!pos.isEqualTo(last))
            pipe.append(pos - h);
    };
    if (m_paar1)
        lead(pipe1, c2);
    if (m_paar2)
        lead(pipe2, c3);
    return true;
}

// Module layout --------------------------------------------------------------------------------

bool qenDbPipeArea::legeModulRohre()
{
    // Lays the module pipes on their own. Unlike recalcVerlegung it tests neither the contour nor
    // m_festgesetzt, so that is up to the caller.
    beginEdit();
    AcGePoint3dArray pipe1, pipe2;
    return legeModulRohre(pipe1, pipe2) && takeRohre(pipe1, pipe2);
}

bool qenDbPipeArea::legeModulRohre(AcGePoint3dArray& pipe1, AcGePoint3dArray& pipe2)
{
    std::vector<std::unique_ptr<AcDbPolyline>> lines;
    if (m_modulDisplayBtrId.isNull() || !blockPolylines(m_modulDisplayBtrId, lines))
        return false;
    const bool both = m_paar1 && m_paar2;
    // With two pairs each variant takes two successive polylines, so 6 polylines make 3 variants
    // and a seventh is ignored.
    const int c = static_cast<int>(lines.size()) / (both ? 2 : 1);
    m_anzVarianten = c;
    if (c < 1)
        return false;
    // An index that no longer fits the block is reset to the first variant, and the reset is
    // stored in the area.
    if (m_aktVariante < 0 || m_aktVariante >= c)
        m_aktVariante = 0;
    const int v = m_aktVariante;

    const qenFlaecheMitPunkten& contour = getFlMp();
    AcGePoint3d origin;
    AcGeVector3d ax, ay;
    contour.getPlane().getCoordSystem(origin, ax, ay);
    // The right factor acts first: the block's millimetres are scaled to drawing units, then moved
    // into the plane of the area.
    const AcGeMatrix3d toArea =
        AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    AcGeVector3d::kZAxis, origin, ax, ay, ax.crossProduct(ay)) *
        AcGeMatrix3d::scaling(objZeinh());
    const AcGePlane plane(origin, ax.crossProduct(ay));
    const auto fill = [&](const AcDbPolyline& line, AcGePoint3dArray& pipe) {
        const auto keep = [&](const AcGePoint3d& point) {
            // In an editable layout, points whose projection lies outside the contour are dropped,
            // and the remaining neighbours are joined directly. The pipe may therefore end up
            // empty.
            const AcGePoint3d mapped = toArea * point;
            if (!m_rohrverlegungEditierbar || contour.isPointInside(plane.closestPointTo(mapped), true, true, true))
                pipe.append(mapped);
        };
        for (unsigned int i = 0; i < line.numVerts(); ++i) {
            AcGePoint3d vertex;
            line.getPointAt(i, vertex);
            keep(vertex);
            // An arc is reduced to one additional point at its middle, found by turning the
            // reference vector to the mean of the two angles; an arc from 0 to 90 degrees adds the
            // point at 45.
            if (line.segType(i) == AcDbPolyline::kArc) {
                AcGeCircArc3d arc;
                line.getArcSegAt(i, arc);
                AcGeVector3d ref = arc.refVec();
                ref.rotateBy((arc.startAng() + arc.endAng()) / 2.0, arc.normal());
                keep(arc.center() + ref.normal() * arc.radius());
            }
        }
    };
    fill(*lines[static_cast<std::size_t>(both ? 2 * v : v)], pipe1);
    if (both)
        fill(*lines[static_cast<std::size_t>(2 * v + 1)], pipe2);

    // A single pipe is turned round when its first point is nearer to the connection of pipe end 1
    // than to that of end 0. If either end has no connection, the drawn direction stays.
    if (!both && m_paar1 && !pipe1.isEmpty()) {
        const int e0 = getRohrEndeAnschluss(0), e1 = getRohrEndeAnschluss(1);
        if (e0 >= 0 && e1 >= 0 &&
            getEinAusTrittsPunkt(e0).distanceTo(pipe1.first()) > getEinAusTrittsPunkt(e1).distanceTo(pipe1.first()))
            pipe1.reverse();
    } else if (both && !pipe1.isEmpty() && !pipe2.isEmpty() &&
               m_slots[1].con.getPosition().isEqualTo(pipe1.first())) {
        // The block draws the pipe of connection 1 first, so the two are exchanged to make pipe1
        // the one that does not begin there.
        std::swap(pipe1, pipe2);
    }
    return true;
}

// Circuit lengths ------------------------------------------------------------------------------

void qenDbPipeArea::berechneKreisLaengen()
{
    // Entries not set below, such as those of a slot that does not count, remain zero.
    m_kreisLaengen = {0.0, 0.0, 0.0, 0.0};
    const auto con = [this](int k) -> const QenAnschluss& { return m_slots[static_cast<std::size_t>(k)].con; };
    const auto chain = [&con](int k) {
        const QenAnschluss& c = con(k);
        return c.getConBauteilId().isNull() ? 0.0 : kettenRohrLaenge(c.getConBauteilId(), c.getConAnsNr());
    };
    // A slot that leads to the same partner as another counts only for a two-pair area entered
    // on both of its sides.
    const auto counts = [&con](int k, int other) {
        // Two slots leading to different partners both count. For the same two-pair area,
        // connection numbers 1 and 2 lie on different sides and count, while 0 and 1 share a side,
        // so that chain would be added twice.
        const QenAnschluss& a = con(k);
        const QenAnschluss& b = con(other);
        if (a.getConBauteilId().isNull() || a.getConBauteilId() != b.getConBauteilId())
            return true;
        if (!isPipeArea(a.getConBauteilId()))
            return false;
        AcDbObjectPointer<qenDbPipeArea> partner(a.getConBauteilId(), AcDb::kForRead);
        return partner.openStatus() == Acad::eOk && partner->hasAnschPaar1() && partner->hasAnschPaar2() &&
               ((a.getConAnsNr() < 2) != (b.getConAnsNr() < 2));
    };
    std::array<double, 4>& l = m_kreisLaengen;
    if (m_paar1 && m_paar2) {
        // The entries follow connections 0, 2, 3 and 1, not the slot numbers. Slots 3 and 1 are
        // the second ones of their pairs and are checked against 2 and 0.
        l[0] = chain(0);
        l[1] = chain(2);
        if (counts(3, 2))
            l[2] = chain(3);
        if (counts(1, 0))
            l[3] = chain(1);
        // A pass-through with a pipe area at connection 0 and none at connection 2 is seen from
        // its other side, so both entries of each kind change places together.
        if (isDurchleitung() && isPipeArea(con(0).getConBauteilId()) && !isPipeArea(con(2).getConBauteilId())) {
            std::swap(l[0], l[1]);
            std::swap(l[2], l[3]);
        }
    } else if (m_paar1) {
        // The connection marked as entry comes first; if slot 0 does not carry that mark, slot 1
        // takes its place.
        const bool entry = con(0).getVerwendung() == L"Eingang";
        l[0] = chain(entry ? 0 : 1);
        l[1] = chain(entry ? 1 : 0);
    } else if (m_paar2) {
        // A pass-through reads the second pair in reverse order.
        l[0] = chain(isDurchleitung() ? 3 : 2);
        l[1] = chain(isDurchleitung() ? 2 : 3);
    }
}
