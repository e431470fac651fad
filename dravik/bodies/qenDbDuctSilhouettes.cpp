// Outline lines of round and oval duct bodies for the current view direction.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeCone.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Works out where a duct surface turns away from the viewer and sends those edges to the stream as
// lines. The basic step is a cross product of the part's axis with the view direction, which gives
// the side on which the outline lies; radius and insulation thickness then give its distance.
// Cones, rectangular bends and oval bends need further tests, because their outline depends on the
// viewing angle or changes sides along the part. The routines read the shared duct, unit factor
// and insulation thickness, so these must be set beforehand. They return true even when nothing is
// drawn, for instance when the view runs along the axis.
constexpr double kPi = std::numbers::pi;

double unitOf() { return qenDbDuctBodyUtils::s_zeinh; }

AcGeVector3d viewOf(QenStreamAcad& stream)
{
    AcGeVector3d v;
    stream.viewDirection(v);
    return v;
}

// Long and short size and the major and minor axes of an oval end, in drawing units.
struct OvalSection {
    double longSize, shortSize;
    AcGeVector3d major, minor;
};

OvalSection ovalOf(const qenDbDuctAnschluss& end)
{
    const double u = unitOf();
    // The larger size decides which connection axis is the major one. Equal sizes take the y axis
    // as major.
    if (end.getBreite() > end.getHoehe())
        return {end.getBreite() * u, end.getHoehe() * u, end.getXVec().normal(), end.getYVec().normal()};
    return {end.getHoehe() * u, end.getBreite() * u, end.getYVec().normal(), end.getXVec().normal()};
}

// The end radius of the part's oval record (drawing units); false when the record does not open.
bool recordEndRadius(const qenDbDuct& duct, double& radius)
{
    AcDbObjectPointer<qenDbOvalrohrDataDictRecord> record(duct.getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    // A quarter radius of DBL_MAX counts as not set, and half of the record's a is used instead:
    // 200 gives 100. When the record does not open, radius is left alone, so a caller's default
    // survives.
    const double value = record->viertelRadius < DBL_MAX ? record->viertelRadius : record->a / 2.0;
    radius = value * unitOf();
    return true;
}

// The angle of v on the plane through the origin spanned by x and y, in [0, 2 pi).
double angleIn(const AcGeVector3d& v, const AcGeVector3d& x, const AcGeVector3d& y)
{
    // Only the components along x and y count. Negative results are moved up by a full turn, so
    // -90 degrees becomes 270.
    double a = std::atan2(v.dotProduct(y), v.dotProduct(x));
    if (a < 0.0)
        a += 2.0 * kPi;
    return a;
}

AcGePoint3d projectAlong(const AcGePoint3d& p, const AcGeVector3d& dir, const AcGePlane& plane)
{
    AcGePoint3d hit;
    if (AcGeLine3d(p, dir).intersectWith(plane, hit))
        return hit;
    // A line parallel to the plane has no hit, and the point is returned unchanged.
    return p;
}

}  // namespace

bool qenDbDuctBodyUtils::drawRundSilhouette(const qenDbDuctAnschluss& connection, double length,
                                            QenStreamAcad& stream)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr || std::fabs(length) <= 1e-10)
        return true;
    const AcGeVector3d v = viewOf(stream);
    const AcGePoint3d p = connection.getPosition();
    const AcGeVector3d w = -connection.getNormal().normal() * length;
    if (v.isParallelTo(w))
        return true;
    // Perpendicular to both the axis and the view, so p + u * r and p - u * r are the two
    // outermost points of the circle as seen by the viewer. Views along the axis were turned away
    // above because the cross product would be zero.
    const AcGeVector3d u = w.crossProduct(v).normal();
    const double u0 = unitOf();
    const double r = u0 * (connection.getDurchmesser() / 2.0 + s_isoThickness);
    setDrawTraits(stream);
    // The test compares addresses, so a copy of connection 2 or 3 would not be recognised as a
    // branch and its lines would run the full length.
    const bool branch = duct->getAnschlussCount(false) > 2 &&
                        (&connection == duct->getKanalAnschluss(2) || &connection == duct->getKanalAnschluss(3));
    for (const double s : {1.0, -1.0}) {
        const AcGePoint3d from = p + u * (s * r);
        AcGePoint3d to = from + w;
        if (branch) {
            const double d0 = duct->getAnschlussDurchmesser(0), d1 = duct->getAnschlussDurchmesser(1);
            // The larger end of the run sets the radius, and the insulation is added so that the
            // branch lines stop at the shell and not at the bare duct.
            const double rm = u0 * ((d0 > d1 ? d0 : d1) / 2.0 + s_isoThickness);
            const AcGeVector3d axis = duct->richtVec().normal() * duct->length();
            if (!axis.isZeroLength()) {
                // The taper is so slight that this cone is practically a cylinder around the run.
                const AcGeCone run(0.9999999999999848, -1.745329251994321e-7, duct->startpoint(), rm, axis);
                int hits = 0;
                AcGePoint3d h1, h2;
                // The line is unbounded and can meet the run on its near and far wall. The hit
                // closer to the connection is taken, so of hits at 300 and 700 the line ends at
                // 300. Without a hit it keeps the given length.
                if (run.intersectWith(AcGeLine3d(from, w), hits, h1, h2) && hits > 0)
                    to = hits == 2 && h2.distanceTo(from) < h1.distanceTo(from) ? h2 : h1;
            }
        }
        stream.cachedLine(from, to);
    }
    return true;
}

bool qenDbDuctBodyUtils::drawOvalSilhouette(const qenDbDuctAnschluss& a, const qenDbDuctAnschluss& b,
                                            QenStreamAcad& stream)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return true;
    const AcGeVector3d v = viewOf(stream);
    const AcGePoint3d p1 = a.getPosition(), p2 = b.getPosition();
    const AcGeVector3d w = p2 - p1;
    if (w.isZeroLength() || v.isParallelTo(w))
        return true;
    const AcGeVector3d u = w.crossProduct(v).normal();
    OvalSection sa = ovalOf(a), sb = ovalOf(b);
    // Half the short side is the default radius at each end; a radius from the part's record
    // replaces both.
    double ra = sa.shortSize / 2.0, rb = sb.shortSize / 2.0;
    double r = 0.0;
    if (recordEndRadius(*duct, r))
        ra = rb = r;
    const double t = s_isoThickness * unitOf();
    // The radius grows by t and the sizes by 2t, so the centres of the rounded corners stay in
    // place. For 400 by 200 with radius 100 and t 30, the offset along the major axis is 200 - 100
    // = 100 before and 230 - 130 = 100 after.
    if (s_isoThickness > 0.0) {
        ra += t;
        rb += t;
        sa.longSize += 2.0 * t;
        sa.shortSize += 2.0 * t;
        sb.longSize += 2.0 * t;
        sb.shortSize += 2.0 * t;
    }
    const double phi = angleIn(u, sa.major, sa.minor);
    const double wa = sa.longSize / 2.0 - ra, da = sa.shortSize / 2.0 - ra;
    const double kb = sb.longSize / 2.0 - rb, eb = sb.shortSize / 2.0 - rb;
    AcGePoint3d a1, a2, b1, b2;
    // The sector in which u lies picks the rounded corner that forms the outline: a1 is its centre
    // on the +u side and a2 the opposite one. At b the signs are reversed, which pairs a1 with b1
    // when the axes of b run against those of a.
    if (phi < kPi / 2.0 || phi >= 3.0 * kPi / 2.0) {
        a1 = p1 + sa.major * wa + sa.minor * da;
        a2 = p1 - sa.major * wa - sa.minor * da;
        b1 = p2 - sb.major * kb - sb.minor * eb;
        b2 = p2 + sb.major * kb + sb.minor * eb;
    } else if (phi < kPi) {
        a1 = p1 - sa.major * wa + sa.minor * da;
        a2 = p1 + sa.major * wa - sa.minor * da;
        b1 = p2 + sb.major * kb - sb.minor * eb;
        b2 = p2 - sb.major * kb + sb.minor * eb;
    } else {
        a1 = p1 - sa.major * wa - sa.minor * da;
        a2 = p1 + sa.major * wa + sa.minor * da;
        b1 = p2 + sb.major * kb + sb.minor * eb;
        b2 = p2 - sb.major * kb - sb.minor * eb;
    }
    setDrawTraits(stream);
    const int typ = duct->getBauteilTyp();
    // These two types join the outline points of both ends, as the sections may differ. The other
    // types draw two parallels of length w from the first end.
    if (typ == 55 || typ == 56) {
        stream.cachedLine(a1 + u * (sa.shortSize / 2.0), b1 + u * (sb.shortSize / 2.0));
        stream.cachedLine(a2 - u * (sa.shortSize / 2.0), b2 - u * (sb.shortSize / 2.0));
    } else {
        stream.cachedLine(a1 + u * ra, a1 + u * ra + w);
        stream.cachedLine(a2 - u * ra, a2 - u * ra + w);
    }
    return true;
}

bool qenDbDuctBodyUtils::drawKonusSilhouette(const qenDbDuctAnschluss& a, double extensionA,
                                             const qenDbDuctAnschluss& b, double extensionB, QenStreamAcad& stream)
{
    if (s_duct == nullptr)
        return true;
    const AcGeVector3d v = viewOf(stream);
    const AcGePoint3d pa = a.getPosition(), pb = b.getPosition();
    if ((pb - pa).isZeroLength() || v.isParallelTo(pb - pa))
        return true;
    const AcGeVector3d na = a.getNormal().normal();
    const AcGeVector3d u = na.crossProduct(v).normal();
    const double ra = unitOf() * (a.getDurchmesser() / 2.0 + s_isoThickness);
    const double rb = unitOf() * (b.getDurchmesser() / 2.0 + s_isoThickness);
    // Both ends are moved into the part by their extensions, since only the stretch between them
    // is tapered. The extensions are not scaled here and so have to be in drawing units.
    const AcGePoint3d s = pa - na * extensionA;
    const AcGePoint3d e = pb + na * extensionB;
    // With equal radii, or with the view square to the axis, the outline lies exactly at the
    // sides. The factor 1.008 lifts the lines slightly off the surface: a radius of 100 is drawn
    // at 100.8.
    if (ra == rb || na.isPerpendicularTo(v)) {
        setDrawTraits(stream);
        stream.cachedLine(s + u * (ra * 1.008), e + u * (rb * 1.008));
        stream.cachedLine(s - u * (ra * 1.008), e - u * (rb * 1.008));
        return true;
    }
    const bool firstBig = ra > rb;
    const AcGePoint3d g = firstBig ? s : e;
    const AcGePoint3d h = firstBig ? e : s;
    const double rg = firstBig ? ra : rb;
    const double rs = firstBig ? rb : ra;
    const AcGeVector3d ng = (firstBig ? a : b).getNormal().normal();
    const AcGeVector3d nh = (firstBig ? b : a).getNormal().normal();
    // Similar triangles give the distance from the large end to the apex. Ends 300 apart with
    // radii 200 and 100 put it at 300 * 200 / 100 = 600. Equal radii, which would divide by zero,
    // have already returned.
    const double apexDistance = g.distanceTo(h) * rg / (rg - rs);
    const AcGePoint3d q = g + (h - g).normal() * apexDistance;
    const AcGeCircArc3d base(g, ng, rg);
    int hits = 0;
    AcGePoint3d c1, c2, l1, l2;
    base.projIntersectWith(AcGeLineSeg3d(g, q), v, hits, c1, c2, l1, l2);
    // Seen along the view, the segment starts at the centre of the base circle. One crossing means
    // the apex appears outside the circle and two outline lines exist; with none the viewer looks
    // into or onto the cone and there is no outline.
    if (hits != 1)
        return true;
    const double cosine = na.dotProduct(v);
    const AcGeVector3d side = v.perpVector().normal();
    // This plane through the large end stands square to the view, so the tangent problem can be
    // solved in two dimensions.
    const AcGePlane view(g, side, side.crossProduct(v).normal());
    const AcGePoint3d inner = projectAlong(g - ng * apexDistance, v, view);
    const AcGePoint3d apex = projectAlong(q, v, view);
    AcGeVector3d d = inner - g;
    if (d.isZeroLength())
        d = apex - g;
    if (d.isZeroLength())
        return true;
    d.normalize();
    const AcGeVector3d dPerp = d.crossProduct(v);
    // Seen at an angle, the base circle is an ellipse shortened along d by the cosine. The
    // tangents from the apex touch it where cos(tau) is the shortened radius over the apex
    // distance: 100 * 0.5 / 200 = 0.25 gives about 75.5 degrees. A ratio above 1 has no tangent,
    // and acos then returns NaN, which the next test catches.
    const double tau = std::acos(rg * std::fabs(cosine) / g.distanceTo(apex));
    if (!std::isfinite(tau))
        return true;
    const AcGePlane bigPlane(g, ng), smallPlane(h, nh);
    setDrawTraits(stream);
    for (const double sign : {1.0, -1.0}) {
        const AcGePoint3d big = g + dPerp * (sign * rg * std::sin(tau)) + d * (rg * std::fabs(cosine) * std::cos(tau));
        // The same tau serves the small end, because both ends are seen as ellipses of the same
        // shape and differ only in scale.
        const AcGePoint3d small =
            h + dPerp * (sign * rs * std::sin(tau)) + d * (rs * std::fabs(cosine) * std::cos(tau));
        // The points were found in the view plane and are moved back along the view onto the real
        // end planes. On screen they do not shift, but they get their true depth.
        stream.cachedLine(projectAlong(big, v, bigPlane), projectAlong(small, v, smallPlane));
    }
    return true;
}

bool qenDbDuctBodyUtils::drawRechteckBogenSilhouette(const qenDbDuctAnschluss& a, double extension,
                                                     const AcGePoint3d& centre, double innerRadius, double angle,
                                                     QenStreamAcad& stream)
{
    if (s_duct == nullptr)
        return true;
    const AcGeVector3d v = viewOf(stream);
    const AcGeVector3d y = a.getYVec().normal();
    if (v.isParallelTo(y))
        return true;
    const double u = unitOf();
    const double h = a.getHoehe() * u;
    const AcGePoint3d lower = centre - y * (h / 2.0);
    const AcGePoint3d upper = centre + y * (h / 2.0);
    // From the bend centre to the point where the bend starts, past the extension. Unlike in
    // drawKonusSilhouette, the extension is scaled here.
    const AcGeVector3d r0 = (a.getPosition() - a.getNormal().normal() * (extension * u)) - centre;
    if (r0.isZeroLength())
        return true;
    AcGeVector3d r1 = r0;
    r1.rotateBy(angle, y);
    // The curved walls turn away from the viewer where their radius is perpendicular to both the
    // bend axis and the view.
    AcGeVector3d s = y.crossProduct(v).normal();
    const AcGeVector3d x = r0.normal();
    const AcGeVector3d z = y.crossProduct(x).normal();
    const double a0 = 0.0;
    const double a1 = angleIn(r1, x, z);
    double as = angleIn(s, x, z);
    // There are two such directions, opposite each other, and the other one is tried when the
    // first lies outside the bend. In a 90 degree bend, 225 degrees becomes 45 and is drawn, while
    // 120 becomes 300 and the next test ends without lines.
    if (a0 > as || a1 < as) {
        s = -s;
        as = angleIn(s, x, z);
    }
    if (!(a0 < as && as < a1))
        return true;
    const double t = s_isoThickness;
    // Insulation reduces the inner radius and enlarges the outer one, since it lies on the outside
    // of both walls.
    const double rInner = u * (innerRadius - t);
    const double rOuter = u * (a.getBreite() + innerRadius + t);
    setDrawTraits(stream);
    stream.cachedLine(lower + s * rInner, upper + s * rInner);
    stream.cachedLine(lower + s * rOuter, upper + s * rOuter);
    return true;
}

bool qenDbDuctBodyUtils::drawBogenSilhouette(const qenDbDuct& duct, QenStreamAcad& stream)
{
    const int typ = duct.getBauteilTyp();
    const qenDbDuctAnschluss* first = duct.getKanalAnschluss(0);
    if ((typ != 103 && typ != 53) || first == nullptr)
        return true;
    const double alpha = duct.getParameterDouble(15) * kPi / 180.0;
    // The segment count is fetched for this stream, so the outline follows the same turn steps as
    // a bend divided for that view.
    const int steps = bendSteps(duct, alpha, currentSegmentsFor(stream, duct));
    const AcGeMatrix3d turn = bendTurn(duct, alpha, steps, duct.arcCenter());
    const AcGeVector3d v = viewOf(stream);
    const double u = unitOf();
    const AcGeVector3d nf = first->getNormal().normal();
    if (typ == 103) {
        const double r = u * (first->getDurchmesser() / 2.0 + s_isoThickness);
        // The path starts behind the extension. Point and tangent are then turned together, so
        // each side vector is square to the bend at its own position.
        AcGePoint3d s = first->getPosition() - nf * (duct.getAnlaengung(0) * u);
        AcGeVector3d tangent = -nf;
        static std::vector<AcGePoint3d> left, right;
        left.clear();
        right.clear();
        left.reserve(static_cast<std::size_t>(steps) + 1);
        right.reserve(static_cast<std::size_t>(steps) + 1);
        // Runs to steps inclusive, because both ends of the bend need a point: 8 steps give 9
        // points on each side.
        for (int k = 0; k <= steps; ++k) {
            const AcGeVector3d side = tangent.crossProduct(v).normal();
            // The factor 1.01 holds the outline one percent off the pipe surface.
            left.push_back(s + side * (r * 1.01));
            right.push_back(s - side * (r * 1.01));
            s.transformBy(turn);
            tangent.transformBy(turn);
        }
        setDrawTraits(stream);
        stream.polyline(static_cast<std::uint32_t>(left.size()), left.data(), nullptr, -1);
        stream.polyline(static_cast<std::uint32_t>(right.size()), right.data(), nullptr, -1);
        return true;
    }
    // Oval bend: two tracks at the centres of the round ends, with cross lines where the side
    // facing the viewer changes.
    OvalSection section = ovalOf(*first);
    double r = section.shortSize / 2.0;
    // The result can be ignored, because half the short side set above remains when the record
    // does not open.
    recordEndRadius(duct, r);
    r += s_isoThickness * u;
    // Distance from the section centre to the centre of a round end: a 400 by 200 oval gives 100.
    const double f = (section.longSize - section.shortSize) / 2.0;
    AcGePoint3d centre = first->getPosition() - nf * (duct.getParameterDouble(6) * u);
    AcGePoint3d track1 = centre - section.major * f;
    AcGePoint3d track2 = centre + section.major * f;
    AcGeVector3d tangent = nf;
    AcGeVector3d major = section.major, minor = section.minor;
    setDrawTraits(stream);
    bool previousSide = false;
    for (int k = 0; k < steps; ++k) {
        const AcGePoint3d nextCentre = turn * centre;
        const AcGePoint3d next1 = turn * track1;
        const AcGePoint3d next2 = turn * track2;
        const AcGeVector3d g0 = tangent.crossProduct(v).normal();
        AcGeVector3d nextTangent = tangent;
        nextTangent.transformBy(turn);
        const AcGeVector3d g1 = nextTangent.crossProduct(v).normal();
        const double side = angleIn(g0, major, minor);
        // True when g0 points to the negative major side, where track 1 lies. The outline then
        // uses +g0 on track 1 and -g0 on track 2, and the reverse otherwise, so each track is
        // offset away from the other.
        const bool flag = side >= kPi / 2.0 && side < 3.0 * kPi / 2.0;
        // The first step has no predecessor, so a change of side can only be noticed from the
        // second step on.
        if (k > 0 && flag != previousSide) {
            const double cross = angleIn(g0.crossProduct(v), major, g0);
            const double sign = cross >= kPi ? 1.0 : -1.0;
            stream.cachedLine(track1 + g0 * (sign * r), track2 + g0 * (sign * r));
        }
        const double s1 = flag ? 1.0 : -1.0;
        // Each piece runs from the side vector at the start of the step to the one at its end, so
        // neighbouring pieces meet without gaps.
        stream.cachedLine(track1 + g0 * (s1 * r), next1 + g1 * (s1 * r));
        stream.cachedLine(track2 - g0 * (s1 * r), next2 - g1 * (s1 * r));
        // The section axes turn with the tracks; otherwise the side test of the next step would
        // measure against the section of the previous one.
        major.transformBy(turn);
        minor.transformBy(turn);
        centre = nextCentre;
        track1 = next1;
        track2 = next2;
        tangent = nextTangent;
        previousSide = flag;
    }
    return true;
}

bool qenDbDuctBodyUtils::drawUebergangSilhouette(const qenDbDuct& /*duct*/, QenStreamAcad& /*stream*/)
{
    // Only transitions between different connection types come here, and those have no outline
    // lines.
    return true;
}
