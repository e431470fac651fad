// The cable-tray part's reference kind and points, reference edges, side faces, offset cut
// planes, body extents, end polyline, cut-out placement and shortening.
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/Face3d.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint2d.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// An absolute tolerance in radians, without wrap-around: 2 pi does not match 0, and -pi/2 does not
// match 3 pi/2.
constexpr double kAngleTol = 1e-10;

bool sameAngle(double a, double b) { return std::fabs(a - b) <= kAngleTol; }

// The extra run of an offset's slanted wall: f(L, s, o) = tan(atan(sqrt(L^2 + (|o| - s)^2 +
// s^2) / s) / 2) x s; 0 for a wall without size.
double schraegZugabe(double length, double size, double offset)
{
    if (size <= 0.0)
        return 0.0;
    // With L = 400, s = 100 and o = -300 the step is 200, the root 458.3, the quotient 4.583 and
    // the result 80.5. Half an arc tangent stays below 45 degrees, so the run is always shorter
    // than the size.
    const double step = std::fabs(offset) - size;
    return std::tan(std::atan(std::sqrt(length * length + step * step + size * size) / size) / 2.0) * size;
}

}  // namespace

// ---- reference kind and points ------------------------------------------------------------------

enBezugType qenDbCableTray::getBauteilBezugAt(int index) const
{
    const enBezugType kind = getBauteilBezug();
    // Only index 1 gets the mirrored kind; any other index, even one that names no end, gets the
    // stored kind.
    return index == 1 ? qenBezug::spiegelbild(kind, true) : kind;
}

int qenDbCableTray::getBezugAt(int index) const { return getBauteilBezugAt(index); }

AcGeVector3d qenDbCableTray::getBezugOffset(int index) const
{
    // Both ends share the one stored offset. Index -1 asks for the offset of a bend's reference
    // point from m_mittelpunkt; every other index gives the zero vector, as does a missing end.
    if (index == 0 || index == 1)
        return m_bezugOffset;
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (index != -1 || a0 == nullptr || a1 == nullptr)
        return AcGeVector3d(0.0, 0.0, 0.0);
    // The inner and outer corners where the side walls of both ends meet.
    const double u = objZeinh();
    const AcGeVector3d x0 = a0->getXVec() * (a0->getBreite() * u / 2.0);
    const AcGeVector3d x1 = a1->getXVec() * (a1->getBreite() * u / 2.0);
    // The minus side of end 0 pairs with the plus side of end 1, because the X axes of the two
    // ends run in opposite senses round the part. With 200 wide ends at factor 1, end 0 at (0,
    // -500) with X (1, 0) and normal along y, and end 1 at (500, 0) with X (0, 1) and normal along
    // x, p1 is (-100, 100) and p2 (100, -100).
    const AcGePoint3d p1 =
        axisCrossing(a0->getPosition() - x0, a0->getNormal(), a1->getPosition() + x1, a1->getNormal());
    const AcGePoint3d p2 =
        axisCrossing(a0->getPosition() + x0, a0->getNormal(), a1->getPosition() - x1, a1->getNormal());
    const AcGePoint3d& m = m_mittelpunkt;
    const AcGeVector3d up = m_yVec * (a0->getHoehe() * u / 2.0);
    // Kinds 0 to 2 sit on p1 and 6 to 8 on p2, each as upper, middle and lower point. Kinds 3 and
    // 5 lie straight above and below the middle, so m drops out. The height is that of end 0
    // alone.
    switch (getBauteilBezug()) {
    case 0: return p1 + up - m;
    case 1: return p1 - m;
    case 2: return p1 - up - m;
    case 3: return up;
    case 5: return -up;
    case 6: return p2 + up - m;
    case 7: return p2 - m;
    case 8: return p2 - up - m;
    default: return AcGeVector3d(0.0, 0.0, 0.0);
    }
}

AcGeVector3d qenDbCableTray::connectedVectorHook(int index) const { return getBezugOffset(index); }

AcGePoint3d qenDbCableTray::getAnschlussBezugspunkt(int index) const
{
    // getKanalAnschluss is asked for 0 and 1 only, so any other index ends in undefinedPoint like
    // a missing end.
    const qenDbCableTrayAnschluss* end = index == 0 || index == 1 ? getKanalAnschluss(index) : nullptr;
    return end != nullptr ? end->getPosition() + m_bezugOffset : undefinedPoint();
}

AcGePoint3d qenDbCableTray::connectedPointHook(int index) const { return getAnschlussBezugspunkt(index); }

AcGePoint3d qenDbCableTray::getBezugspunkt() const
{
    // The -1 offset is measured from m_mittelpunkt, so adding it back lands on the chosen corner.
    // m_bezugOffset plays no part for a bend, nor for the start point answered below.
    if (isRichtungsaenderung())
        return m_mittelpunkt + getBezugOffset(-1);
    if (isStutzen())
        return startpoint();
    return m_mittelpunkt + m_bezugOffset;
}

AcGePoint3d qenDbCableTray::connectedPointHook2() const { return getBezugspunkt(); }

// Joins matching box corners of ends i and j into edges. The caller must read the points in
// strides: two per corner on a straight part, three on an angled one, so boxes of four corners
// give 8 or 12. If an end is missing, the array keeps its old content.
Acad::ErrorStatus qenDbCableTray::getBezugskanten(int i, int j, double d, AcArray<AcGePoint3d>& points) const
{
    const qenDbCableTrayAnschluss* from = getKanalAnschluss(i);
    const qenDbCableTrayAnschluss* to = getKanalAnschluss(j);
    if (from == nullptr || to == nullptr)
        return Acad::eInvalidInput;
    AcGePoint3dArray boxFrom, boxTo;
    from->getAnschlussBoxPoints(this, d, boxFrom);
    to->getAnschlussBoxPoints(this, d, boxTo);
    // The exact comparison with 0 holds because wasBinIch stores a plain 0.0 for angles below one
    // degree.
    const bool angled = m_parameterDouble[15] != 0.0;
    points.setLogicalLength(0);
    // The shorter box sets the count, so neither array is read past its end.
    const int count = std::min(boxFrom.length(), boxTo.length());
    for (int k = 0; k < count; ++k) {
        points.append(boxFrom[k]);
        // The edge kinks where the corner lines of both ends meet; the kink must stand between the
        // two corners for the stride of three.
        if (angled)
            points.append(axisCrossing(boxFrom[k], from->getNormal(), boxTo[k], to->getNormal()));
        points.append(boxTo[k]);
    }
    return Acad::eOk;
}

// ---- side faces and cut planes --------------------------------------------------------------------

int qenDbCableTray::getSeitenflaeche(const double& angle, AcGePoint3d& c1, AcGePoint3d& c2, AcGePoint3d& c3,
                                     AcGePoint3d& c4) const
{
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return Acad::eInvalidInput;
    const double u = objZeinh();
    // The size of end 0 serves for the whole length, so the wall comes out as a parallelogram even
    // when end 1 has another size.
    const AcGeVector3d w = a0->getXVec() * (a0->getBreite() * u);
    const AcGeVector3d h = a0->getYVec() * (a0->getHoehe() * u);
    const AcGePoint3d& p0 = a0->getPosition();
    const AcGePoint3d& p1 = a1->getPosition();
    // The first edge's offset from the axis and the way across the wall.
    AcGeVector3d edge, across;
    // The four angles go round the section, and each wall starts where the one before it stopped.
    // For 200 by 100, angle 0 runs from (100, -50) to (100, 50) and pi/2 from there to (-100, 50).
    // An angle between them has no wall and is refused with the corners untouched.
    if (sameAngle(angle, 0.0)) {
        edge = w / 2.0 - h / 2.0;
        across = h;
    } else if (sameAngle(angle, std::numbers::pi / 2.0)) {
        edge = w / 2.0 + h / 2.0;
        across = -w;
    } else if (sameAngle(angle, std::numbers::pi)) {
        edge = h / 2.0 - w / 2.0;
        across = -h;
    } else if (sameAngle(angle, 3.0 * std::numbers::pi / 2.0)) {
        edge = -w / 2.0 - h / 2.0;
        across = w;
    } else {
        return Acad::eInvalidInput;
    }
    // c1 to c2 runs along the part from end 0 to end 1, c1 to c4 across the wall; placeAusschnitt
    // takes its local axes from these two edges.
    c1 = p0 + edge;
    c2 = p1 + edge;
    c3 = c2 + across;
    c4 = c1 + across;
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTray::getFace(const double& angle, const double&, Face3d& face) const
{
    AcGePoint3d c1, c2, c3, c4;
    if (getSeitenflaeche(angle, c1, c2, c3, c4) != Acad::eOk)
        return Acad::eInvalidInput;
    // This order goes round the wall in the opposite sense to c1, c2, c3, c4, so the face's normal
    // is turned against that order.
    face.set(c2, c1, c4, c3, Face3d::kUnset, Face3d::kUnset);
    return Acad::eOk;
}

// Answers 1 with both planes set, or 0 with the planes untouched if an end is missing or the part
// has no offset.
int qenDbCableTray::getSeitenEbenen(AcGePlane& plane0, AcGePlane& plane1) const
{
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return 0;
    const double lateralOffset = m_parameterDouble[5];
    const double verticalOffset = m_parameterDouble[6];
    const bool lateral = lateralOffset != 0.0;
    if (!lateral && verticalOffset == 0.0)
        return 0;
    // The lateral offset wins when both are set; the vertical one is then ignored.
    const double offset = lateral ? lateralOffset : verticalOffset;
    const double u = objZeinh();
    const double straight = m_parameterDouble[17] * u;
    // The slanted run between the two straight extensions. It stays in the part's own units, like
    // size and offset, while straight is already in drawing units; schraegZugabe's result is
    // therefore multiplied by u afterwards.
    const double length = m_parameterDouble[0] - 2.0 * m_parameterDouble[17];
    // The plane through the end's corners, the slanted side moved in by t and the other by the
    // straight extension.
    const auto cutPlane = [&](const qenDbCableTrayAnschluss& end, bool swap) {
        // The corner points come from the end's own size, so a copy is scaled to drawing units and
        // the part's end keeps its unscaled values.
        qenDbCableTrayAnschluss scaled;
        scaled = end;
        if (end.istRund()) {
            scaled.setDurchmesser(end.getDurchmesser() * u);
        } else {
            scaled.setBreite(end.getBreite() * u);
            scaled.setHoehe(end.getHoehe() * u);
        }
        const AcGeVector3d n = -end.getNormal();
        const double size = lateral ? end.getBreite() : end.getHoehe();
        double first = schraegZugabe(length, size, offset) * u;
        double second = straight;
        if (swap)
            std::swap(first, second);
        AcGePoint3d lowerLeft = scaled.lowerLeftPoint();
        AcGePoint3d lowerRight = scaled.lowerRightPoint();
        AcGePoint3d upperRight = scaled.upperRightPoint();
        // Three corners fix the plane. A lateral offset tilts it between left and right, so both
        // right corners move alike; a vertical one tilts it between bottom and top, so both lower
        // corners do.
        lowerLeft += n * first;
        if (lateral) {
            lowerRight += n * second;
            upperRight += n * second;
        } else {
            lowerRight += n * first;
            upperRight += n * second;
        }
        return AcGePlane(lowerLeft, lowerRight, upperRight);
    };
    // The offset is not 0 here, so exactly one of the two ends has its runs swapped; the sign
    // decides which.
    plane0 = cutPlane(*a0, offset > 0.0);
    plane1 = cutPlane(*a1, offset < 0.0);
    return 1;
}

// Widens the given extents and does not reset them, so the caller can gather several bodies in one
// box.
Acad::ErrorStatus qenDbCableTray::getGeomExtentsBody(AcDbExtents& extents) const
{
    AcGePoint3dArray points;
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        CAnschlussGeo geo(m_anschluesse[static_cast<std::size_t>(i)]);
        geo.setUnitFactor(objZeinh());
        geo.getAnschlussPoints(0, points, 0.0, 16, false);
        // Adding a point a second time leaves the box as it is, so points kept from an earlier end
        // do no harm.
        for (int k = 0; k < points.length(); ++k)
            extents.addPoint(points[k]);
    }
    return Acad::eOk;
}

// The new polyline is put into no database here, so it belongs to the caller, who must append or
// delete it. Without ends there is none.
AcDbPolyline* qenDbCableTray::createAnschlussPolyline() const
{
    if (m_anschlussAnzahl == 0)
        return nullptr;
    auto* polyline = new AcDbPolyline();
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        const AcGePoint3d& p = m_anschluesse[static_cast<std::size_t>(i)]->getPosition();
        polyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
    }
    // The vertices are world X and Y: the plane is the world XY plane at end 0's height.
    polyline->setNormal(AcGeVector3d::kZAxis);
    // A polyline has a single elevation, so ends at other heights are projected on to that of end
    // 0.
    polyline->setElevation(m_anschluesse[0]->getPosition().z);
    polyline->setClosed(true);
    return polyline;
}

// ---- cut-outs -----------------------------------------------------------------------------------------

int qenDbCableTray::placeAusschnitt(qenDbCableTrayAusschnitt* cut)
{
    if (cut == nullptr)
        return Acad::eInvalidInput;
    double x = 0.0, y = 0.0, rotation = 0.0;
    // The cut's rotation doubles as the wall angle, so only the four angles of getSeitenflaeche
    // can be placed. Local x runs along the part from c1, y across the wall.
    cut->getLocalCoordinates(x, y, rotation);
    AcGePoint3d c1, c2, c3, c4;
    if (getSeitenflaeche(rotation, c1, c2, c3, c4) != Acad::eOk)
        return Acad::eInvalidInput;
    const AcGeVector3d along = (c2 - c1).normal();
    const AcGeVector3d across = (c4 - c1).normal();
    // Off the joints between sections: the centre just past the first joint it covers.
    const double u = objZeinh();
    const double half = cut->getBreite() * u / 2.0;
    double joint = 0.0;
    // With sections of 3000 and factor 1, a cut 400 wide at x = 2900 covers 2700 to 3100 and so
    // the joint at 3000; its centre goes to 3200 plus kFugenAbstand. The new x is written back so
    // that the stored coordinates agree with the position set below.
    if (coveredJoint(x, half, joint)) {
        x = joint + half + kFugenAbstand * u;
        cut->setLocalCoordinatesIntern(x, y);
    }
    cut->setPosition(c1 + along * x + across * y);
    cut->setCoords(along, across);
    return Acad::eOk;
}

qenDbCableTrayAusschnitt* qenDbCableTray::addAusschnitt(const double& breite, const double& hoehe, const double& x,
                                                        const double& y, const double& rotation, const double&)
{
    qenDbCableTrayAusschnitt* cut = addAusschnitt();
    if (cut == nullptr)
        return nullptr;
    // Size, coordinates and rotation must be in place before placeAusschnitt, which reads them
    // back from the cut. Width and height are in the part's units, x and y in drawing units.
    cut->setBreite(breite);
    cut->setHoehe(hoehe);
    cut->setLocalCoordinatesIntern(x, y);
    cut->setRotation(rotation);
    placeAusschnitt(cut);
    return cut;
}

bool qenDbCableTray::coveredJoint(double x, double halfWidth, double& joint) const
{
    const double section = getSchusslaenge() * objZeinh();
    const double length = this->length();
    // A section length of 0 would keep the loop below running for ever. A part no longer than one
    // section has no joints at all.
    if (!(section > 0.0) || !(length > section))
        return false;
    // Counting from 0 makes the start point a joint too. The comparison is strict, so a cut that
    // just touches a joint does not cover it; of several covered joints the one nearest the start
    // is reported.
    for (int k = 0; k * section <= length; ++k) {
        const double j = k * section;
        if (x - halfWidth < j && j < x + halfWidth) {
            joint = j;
            return true;
        }
    }
    return false;
}

// ---- shortening -----------------------------------------------------------------------------------------

int qenDbCableTray::beginEndMove(const AcGePoint3d& p, int end, qenDbCableTrayAnschluss*& a0,
                                 qenDbCableTrayAnschluss*& a1, double& newLength)
{
    // Shared opening of both cuts. The answer is 0 for refused, 1 for nothing to move and -1 for
    // carry on; the callers pass 0 and 1 straight on and read newLength only after -1.
    assertWriteEnabled();
    setChanged();
    a0 = getKanalAnschluss(0);
    a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return 0;
    if (p.isEqualTo((end == 0 ? a0 : a1)->getPosition()))
        return 1;
    // Measured from the end that stays. The point is taken as given and not dropped on to the
    // axis.
    newLength = (end == 0 ? a1 : a0)->getPosition().distanceTo(p);
    return newLength < kMinLaenge * objZeinh() ? 0 : -1;
}

int qenDbCableTray::cutEndpoint(const AcGePoint3d& p)
{
    qenDbCableTrayAnschluss* a0 = nullptr;
    qenDbCableTrayAnschluss* a1 = nullptr;
    double kept = 0.0;
    if (const int answer = beginEndMove(p, 1, a0, a1, kept); answer >= 0)
        return answer;
    const double u = objZeinh();
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        double x = 0.0, y = 0.0;
        cut->getLocalCoordinatesIntern(x, y);
        // A cut goes when its far edge lies beyond the kept length. With 2000 kept, one 400 wide
        // at x = 1850 reaches 2050 and is erased; at x = 1800 it ends exactly at 2000 and stays.
        if (kept < u * cut->getBreite() / 2.0 + x)
            eraseAusschnitt(i, false);
    }
    // Runs once after the loop, which still counts by the old indices after an erase.
    reorgAusschnittIndices();
    a1->setPosition(p);
    updateGeometry();
    return 1;
}

int qenDbCableTray::cutStartpoint(const AcGePoint3d& p)
{
    qenDbCableTrayAnschluss* a0 = nullptr;
    qenDbCableTrayAnschluss* a1 = nullptr;
    double newLength = 0.0;
    if (const int answer = beginEndMove(p, 0, a0, a1, newLength); answer >= 0)
        return answer;
    const double u = objZeinh();
    // Local x is measured from the start point: what is cut off comes off every local x.
    const double cutOff = a1->getPosition().distanceTo(a0->getPosition()) - newLength;
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        double x = 0.0, y = 0.0;
        cut->getLocalCoordinatesIntern(x, y);
        // Shortening 3000 to 2400 cuts off 600. A cut 400 wide at x = 900 begins at 700, stays and
        // moves to x = 300; one at x = 700 begins at 500 and is erased.
        if (cutOff > x - u * cut->getBreite() / 2.0)
            eraseAusschnitt(i, false);
        else
            cut->setLocalCoordinatesIntern(x - cutOff, y);
    }
    reorgAusschnittIndices();
    // The start may move only now, since cutOff was measured from its old position.
    a0->setPosition(p);
    updateGeometry();
    return 1;
}
