// The solid body of explode and hidden-line views: the connection sections lofted, extruded and
// united as modeller solids and drawn through the host geometry; 0 sends the caller to the
// faceted body.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenBogenProfil.h"
#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLoftOptions.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGeVector2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

using Utils = qenDbDuctBodyUtils;
using Entity = std::unique_ptr<AcDbEntity>;
using Solid = std::unique_ptr<AcDb3dSolid>;

// Parts whose solid is not served while a hidden-line view is generated.
bool onlyOutsideHiddenLine(int typ)
{
    switch (typ) {
    case 1: case 3: case 4: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14:
    case 15: case 16: case 17: case 18: case 19: case 20:
        return true;
    default:
        return false;
    }
}

Entity circleAt(const AcGePoint3d& centre, const AcGeVector3d& normal, double radius)
{
    return Entity(new AcDbCircle(centre, normal.normal(), radius));
}

// The direction of the run at an end: into the part at the first end, out of it at the others.
AcGeVector3d runDirection(const qenDbDuct& duct, const qenDbDuctAnschluss& end)
{
    const AcGeVector3d n = end.getNormal().normal();
    return &end == duct.getKanalAnschluss(0) ? -n : n;
}

// The section of the end moved by shift into the part, grown by g (millimetres). A round
// section faces along the run, so that every section of a loft runs round the same way.
Entity section(const qenDbDuctAnschluss& end, const qenDbDuct& duct, double g, double shift)
{
    const double u = Utils::s_zeinh;
    if (end.istRund())
        return circleAt(end.getPosition() - end.getNormal().normal() * shift, runDirection(duct, end),
                        (end.getDurchmesser() / 2.0 + g) * u);
    auto* polyline = new AcDbPolyline();
    const_cast<qenDbDuctAnschluss&>(end).createAnschlussPolyline(polyline, &duct, CString(), Utils::s_segments, shift,
                                                                 g * u);
    return Entity(polyline);
}

// The quarter radius of an oval end's section as its outline has it (the outline's first point
// lies where the first quarter arc meets the straight along the height).
double ovalQuarterRadius(qenDbDuctAnschluss& end, const qenDbDuct& duct, double halfWidth)
{
    AcGePoint3dArray outline;
    end.getAnschlussSectionPoints(&duct, Utils::s_segments > 0 ? Utils::s_segments : 16, outline, 0.0, 0.0);
    if (outline.isEmpty())
        return 0.0;
    const double along = std::fabs((outline[0] - end.getPosition()).dotProduct(end.getXVec().normal()));
    return halfWidth - along;
}

// A section of a transition between a rectangular and a round or oval end, in the plane of the
// end moved by shift into the part, grown by g, drawn in the first end's axes (x across, y up):
// twelve pieces, three for each corner of the rectangle in turn, namely the corner's two halves
// and the side after it. On a rectangle the halves are a short step either side of the corner;
// on a round or oval section they are the two halves of the quarter arc the corner faces, and
// the side is the straight between two quarter arcs, or a short arc where they meet. A ruled
// loft through such sections joins every corner to its quarter arc and every side to its
// straight, as the faceted body's fans and strips do, and runs from the same start in the same
// direction at every section.
Entity transitionSection(qenDbDuctAnschluss& end, const qenDbDuct& duct, double g, double shift)
{
    const double u = Utils::s_zeinh;
    const qenDbDuctAnschluss& first = *duct.getKanalAnschluss(0);
    const AcGeVector3d x = first.getXVec().normal(), y = first.getYVec().normal();
    double ax = 0.0, ay = 0.0, r = 0.0;
    if (end.istRund()) {
        ax = ay = r = (end.getDurchmesser() / 2.0 + g) * u;
    } else {
        ax = (end.getBreite() / 2.0 + g) * u;
        ay = (end.getHoehe() / 2.0 + g) * u;
        if (end.istOval())
            r = ovalQuarterRadius(end, duct, end.getBreite() / 2.0 * u) + g * u;
        // The end's width across the first end's height: turned by a quarter.
        if (std::fabs(end.getXVec().normal().dotProduct(y)) > std::fabs(end.getXVec().normal().dotProduct(x)))
            std::swap(ax, ay);
    }
    const bool rectangle = end.istRechteckig();
    if (!rectangle && !(r > 0.0))
        r = std::min(ax, ay);
    const double step = 1e-3 * std::min(ax, ay);  // the rectangle's corner halves
    const double turn = 1e-3;                     // the short arc where two quarter arcs meet
    const double sx[4] = {1.0, -1.0, -1.0, 1.0}, sy[4] = {1.0, 1.0, -1.0, -1.0};
    const AcGeVector2d along[4] = {{-1.0, 0.0}, {0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};  // side k's direction
    auto polyline = std::make_unique<AcDbPolyline>();
    unsigned int index = 0;
    const auto add = [&](const AcGePoint2d& point, double bulge) {
        polyline->addVertexAt(index++, point, bulge, -1.0, -1.0);
    };
    if (rectangle) {
        for (int k = 0; k < 4; ++k) {
            const AcGePoint2d corner(sx[k] * ax, sy[k] * ay);
            add(corner - along[(k + 3) % 4] * step, 0.0);
            add(corner, 0.0);
            add(corner + along[k] * step, 0.0);
        }
    } else {
        const double cx = std::max(ax - r, 0.0), cy = std::max(ay - r, 0.0);
        const auto centre = [&](int k) { return AcGePoint2d(sx[k] * cx, sy[k] * cy); };
        // A side without straight: the quarter arcs on either side of it give up a short arc.
        const auto closed = [&](int k) { return centre(k).distanceTo(centre((k + 1) % 4)) <= 1e-9 * (ax + ay); };
        for (int k = 0; k < 4; ++k) {
            const double from = k * kPi / 2.0 + (closed((k + 3) % 4) ? turn : 0.0);
            const double to = (k + 1) * kPi / 2.0 - (closed(k) ? turn : 0.0);
            const double middle = (from + to) / 2.0;
            const auto at = [&](double angle) {
                return centre(k) + AcGeVector2d(std::cos(angle), std::sin(angle)) * r;
            };
            const double half = std::tan((to - from) / 8.0);
            add(at(from), half);
            add(at(middle), half);
            add(at(to), closed(k) ? std::tan(2.0 * turn / 4.0) : 0.0);
        }
    }
    polyline->setClosed(true);
    const AcGePoint3d origin = end.getPosition() - end.getNormal().normal() * shift;
    polyline->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                      AcGeVector3d::kZAxis, origin, x, y, x.crossProduct(y)));
    return Entity(polyline.release());
}

Solid loft(std::vector<AcDbEntity*> sections, AcDbEntity* path, bool ruled)
{
    auto solid = std::make_unique<AcDb3dSolid>();
    AcArray<AcDbEntity*> list, guides;
    for (AcDbEntity* s : sections)
        list.append(s);
    AcDbLoftOptions options;
    options.setRuled(ruled);
    return solid->createLoftedSolid(list, guides, path, options) == Acad::eOk ? std::move(solid) : nullptr;
}

Solid extrude(AcDbEntity* profile, const AcGeVector3d& along)
{
    auto solid = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    return solid->createExtrudedSolid(profile, along, options) == Acad::eOk ? std::move(solid) : nullptr;
}

// The arc from p1 through p2 to p3; null when they lie on one line.
Entity arcThrough(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    const AcGeVector3d a = p2 - p1, b = p3 - p2;
    AcGeVector3d normal = a.crossProduct(b);
    if (normal.length() <= 1e-12 * a.length() * b.length())
        return nullptr;
    normal.normalize();
    // The centre: equally far from the three points, in their plane.
    const AcGeVector3d ac = p3 - p1;
    const AcGeVector3d ab = a;
    const AcGeVector3d cross = ab.crossProduct(ac);
    const AcGeVector3d toCentre = (cross.crossProduct(ab) * ac.dotProduct(ac) + ac.crossProduct(cross) * ab.dotProduct(ab)) /
                                  (2.0 * cross.dotProduct(cross));
    const AcGePoint3d centre = p1 + toCentre;
    const double radius = centre.distanceTo(p1);
    auto arc = std::make_unique<AcDbArc>(centre, normal, radius, 0.0, kPi);
    AcGePoint3d zero;
    arc->getPointAtParam(0.0, zero);
    const AcGeVector3d x = (zero - centre).normal();
    const AcGeVector3d y = normal.crossProduct(x);
    const auto angleOf = [&](const AcGePoint3d& p) {
        const AcGeVector3d d = p - centre;
        const double t = std::atan2(d.dotProduct(y), d.dotProduct(x));
        return t < 0.0 ? t + 2.0 * kPi : t;
    };
    arc->setStartAngle(angleOf(p1));
    arc->setEndAngle(angleOf(p3));
    return arc;
}

// Unites the pieces into the solid; a piece that does not unite is left out. False when one
// failed.
bool uniteInto(AcDb3dSolid& solid, std::vector<Solid>& pieces)
{
    bool all = true;
    for (Solid& piece : pieces)
        if (piece && solid.booleanOper(AcDb::kBoolUnite, piece.get()) != Acad::eOk)
            all = false;
    return all;
}

// The bend's arc solid through the two leg-end sections and its bisector point.
Solid bendArc(const qenDbDuct& duct, AcDbEntity* first, AcDbEntity* second, const AcGePoint3d& legEnd0,
              const AcGePoint3d& legEnd1)
{
    const double angle = duct.getParameterDouble(15) * kPi / 180.0;
    AcGePoint3d middle = legEnd0;
    middle.transformBy(Utils::bendTurn(duct, angle / 2.0, 1, duct.arcCenter()));
    Entity arc = arcThrough(legEnd0, middle, legEnd1);
    if (!arc)
        return nullptr;
    return loft({first, second}, arc.get(), false);
}

// Where the branch's axis meets the line through connections 0 and 1.
bool branchFoot(const qenDbDuct& duct, int branch, AcGePoint3d& foot)
{
    CAnschlussGeo geo(duct.getKanalAnschluss(0), duct.getKanalAnschluss(1), duct.getKanalAnschluss(branch));
    geo.setUnitFactor(Utils::s_zeinh);
    return geo.intersect(0, 1, 2, foot);
}

// The round run of a tee or double branch, and its branches, united.
Solid roundBranchSolid(const qenDbDuct& duct, double g)
{
    const double u = Utils::s_zeinh;
    const qenDbDuctAnschluss& a = *duct.getKanalAnschluss(0);
    const qenDbDuctAnschluss& b = *duct.getKanalAnschluss(1);
    const double ra = (a.getDurchmesser() / 2.0 + g) * u;
    const double rb = (b.getDurchmesser() / 2.0 + g) * u;
    const AcGeVector3d along = -a.getNormal().normal();
    Entity start = circleAt(a.getPosition(), along, ra);
    Solid run;
    std::vector<Solid> pieces;
    if (a.getDurchmesser() > b.getDurchmesser()) {
        const AcGePoint3d step = a.getPosition() + along * (duct.getParameterDouble(26) * u);
        Entity middle = circleAt(step, along, ra);
        Entity end = circleAt(b.getPosition(), along, rb);
        run = loft({start.get(), middle.get()}, nullptr, true);
        pieces.push_back(loft({middle.get(), end.get()}, nullptr, true));
    } else {
        Entity end = circleAt(b.getPosition(), along, ra);
        run = loft({start.get(), end.get()}, nullptr, true);
    }
    if (!run)
        return nullptr;
    for (int k = 2; k < duct.getAnschlussCount(false) && k < 4; ++k) {
        const qenDbDuctAnschluss& c = *duct.getKanalAnschluss(k);
        AcGePoint3d foot;
        if (!branchFoot(duct, k, foot))
            continue;
        const AcGeVector3d reach = foot - c.getPosition();
        if (reach.isZeroLength())
            continue;
        Entity circle = circleAt(c.getPosition(), reach, (c.getDurchmesser() / 2.0 + g) * u);
        pieces.push_back(extrude(circle.get(), reach));
    }
    uniteInto(*run, pieces);
    return run;
}

}  // namespace

int qenDbDuctBodyUtils::drawSolidBody(QenStreamAcad& stream, QenDispRepTData& data, bool insulation)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr || duct->getAnschlussCount(false) < 2)
        return 0;
    s_zeinh = duct->objZeinh();
    const double u = s_zeinh;
    double g = 0.0;
    if (insulation) {
        g = duct->isoDicke();
        setIsoTraits(stream, duct->getIsoRecordId());
        const qenVpDispCfg* vp = stream.vpDispCfg();
        if (vp == nullptr || vp->isDispRepTypeActive(CString(L"B_Daemmung")) == 0)
            g = 0.0;
    }
    const int typ = duct->getBauteilTyp();
    if (stream.m_bHlrActive && onlyOutsideHiddenLine(typ))
        return 0;
    AcGiCommonDraw* draw = stream.commonDraw();
    AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
    if (geometry == nullptr)
        return 0;
    const qenDbDuctAnschluss& a = *duct->getKanalAnschluss(0);
    const qenDbDuctAnschluss& b = *duct->getKanalAnschluss(1);

    Solid solid;
    switch (typ) {
    case 1: case 3: {
        Entity s0 = section(a, *duct, g, 0.0), s1 = section(b, *duct, g, 0.0);
        solid = loft({s0.get(), s1.get()}, nullptr, true);
        break;
    }
    case 4: case 6: case 7: case 8: case 15: case 16: case 17: case 18: case 19: case 20: {
        auto profile = std::make_unique<AcDbPolyline>();
        if (!createBogenProfilPolyline(&stream, profile.get(), g) || profile->numVerts() < 3)
            return 0;
        const AcGeVector3d y = a.getYVec().normal();
        if (g != 0.0)
            profile->transformBy(AcGeMatrix3d::translation(-y * (g * u)));
        solid = extrude(profile.get(), y * ((2.0 * g + duct->getParameterDouble(1)) * u));
        break;
    }
    case 5: {
        const double leg0 = duct->getParameterDouble(6) * u, leg1 = duct->getParameterDouble(5) * u;
        Entity s0 = section(a, *duct, g, 0.0), e0 = section(a, *duct, g, leg0);
        Entity e1 = section(b, *duct, g, leg1), s1 = section(b, *duct, g, 0.0);
        solid = bendArc(*duct, e0.get(), e1.get(), a.getPosition() - a.getNormal().normal() * leg0,
                        b.getPosition() - b.getNormal().normal() * leg1);
        if (!solid)
            break;
        std::vector<Solid> legs;
        if (leg0 > 0.001)
            legs.push_back(loft({s0.get(), e0.get()}, nullptr, true));
        if (leg1 > 0.001)
            legs.push_back(loft({e1.get(), s1.get()}, nullptr, true));
        uniteInto(*solid, legs);
        break;
    }
    case 9: case 10: case 11: case 12: case 13: case 14: {
        // Each end's own extension, as the faceted body has it (a round end of a rectangle-to-
        // round transition keeps its own).
        const double e0 = duct->getAnlaengung(0) * u, e1 = duct->getAnlaengung(1) * u;
        // Between a rectangular and a round or oval end every section has the same pieces.
        const bool mixed = a.istRechteckig() != b.istRechteckig();
        const auto at = [&](qenDbDuctAnschluss& end, double shift) {
            return mixed ? transitionSection(end, *duct, g, shift) : section(end, *duct, g, shift);
        };
        qenDbDuctAnschluss& a0 = *duct->getKanalAnschluss(0);
        qenDbDuctAnschluss& b1 = *duct->getKanalAnschluss(1);
        Entity s0 = at(a0, 0.0), s1 = at(a0, e0);
        Entity s2 = at(b1, e1), s3 = at(b1, 0.0);
        // An end without extension is its own inner section.
        std::vector<AcDbEntity*> sections{s0.get()};
        if (e0 != 0.0)
            sections.push_back(s1.get());
        if (e1 != 0.0)
            sections.push_back(s2.get());
        sections.push_back(s3.get());
        solid = loft(sections, nullptr, true);
        break;
    }
    case 100: case 102: case 113: case 114: {
        const AcGeVector3d run = duct->endpoint() - duct->startpoint();
        Entity circle = circleAt(duct->startpoint(), -a.getNormal(), (a.getDurchmesser() / 2.0 + g) * u);
        solid = extrude(circle.get(), run);
        break;
    }
    case 101: {
        if (duct->flexControlPoints().isEmpty())
            return 1;
        if (duct->flexCurvePoints().isEmpty())
            duct->setupFlexCurvePoints();
        const AcGePoint3dArray& curve = duct->flexCurvePoints();
        const double r = (a.getDurchmesser() / 2.0 + g) * u;
        std::vector<Entity> circles;
        circles.push_back(circleAt(a.getPosition(), -a.getNormal(), r));
        AcGePoint3d last = a.getPosition();
        AcGeVector3d lastDirection;
        for (int i = 0; i < curve.length(); ++i) {
            if (curve[i].isEqualTo(last))
                continue;
            const AcGeVector3d direction = (curve[i] - last).normal();
            if (!lastDirection.isZeroLength() && direction.dotProduct(lastDirection) < 0.0)
                return 0;
            circles.push_back(circleAt(curve[i], direction, r));
            lastDirection = direction;
            last = curve[i];
        }
        std::vector<AcDbEntity*> sections;
        for (const Entity& c : circles)
            sections.push_back(c.get());
        solid = loft(sections, nullptr, false);
        break;
    }
    case 103: {
        const double r = (duct->getParameterDouble(4) / 2.0 + g) * u;
        const double leg0 = duct->getParameterDouble(6) * u, leg1 = duct->getParameterDouble(5) * u;
        const AcGeVector3d in = -a.getNormal().normal(), out = b.getNormal().normal();
        const AcGePoint3d start = a.getPosition(), end = b.getPosition();
        const AcGePoint3d legEnd0 = start + in * leg0, legEnd1 = end - out * leg1;
        Entity c0 = circleAt(legEnd0, in, r), c1 = circleAt(legEnd1, out, r);
        solid = bendArc(*duct, c0.get(), c1.get(), legEnd0, legEnd1);
        if (!solid)
            break;
        // The arc alone when a union fails.
        AcDb3dSolid arcOnly;
        arcOnly.setBody(solid->body());
        std::vector<Solid> legs;
        Entity startCircle = circleAt(start, in, r), endCircle = circleAt(legEnd1, out, r);
        if (leg0 > 1e-10)
            legs.push_back(extrude(startCircle.get(), in * leg0));
        if (leg1 > 1e-10)
            legs.push_back(extrude(endCircle.get(), out * leg1));
        if (!uniteInto(*solid, legs))
            solid->setBody(arcOnly.body());
        break;
    }
    case 105: case 106: {
        Entity s0 = section(a, *duct, g, 0.0), s1 = section(b, *duct, g, 0.0);
        solid = loft({s0.get(), s1.get()}, nullptr, true);
        break;
    }
    case 109: case 110:
        if (duct->getAnschlussCount(false) >= 3)
            solid = roundBranchSolid(*duct, g);
        break;
    case 112:
        if (duct->getAnschlussCount(false) >= 4)
            solid = roundBranchSolid(*duct, g);
        break;
    default:
        return 0;
    }
    if (!solid || solid->isNull())
        return 0;
    setEntityPropsFromSubEntityTraits(solid.get(), draw->subEntityTraits());
    geometry->draw(solid.get());
    solid.reset();

    for (int i = 0; i < duct->getAnschlussCount(false); ++i)
        if (qenDbDuctAnschluss* end = duct->getKanalAnschluss(i))
            end->drawBody(stream, data, s_segments, 0.0);
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if ((typ == 100 || typ == 102 || typ == 113 || typ == 114) && g == 0.0 && vp != nullptr &&
        vp->bauteilDisplayMode() == 1 && duct->isWickelfalz())
        drawWickelfalz(stream, data, 150.0);
    return 1;
}
