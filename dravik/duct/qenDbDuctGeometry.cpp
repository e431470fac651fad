// The duct part's derived geometry: direction and normal, base points, bend axis and arc
// centres, branch corner centres, reference offsets, extension and section lengths, insulation.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbOvalrohrDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The grid position of a reference kind on a section spanned by x and y.
AcGeVector3d gridVector(int bezug, const AcGeVector3d& x, const AcGeVector3d& y, double hw, double hh)
{
    // Kinds 0 to 8 form a 3 by 3 grid: kind / 3 is the column from -X to +X, kind % 3 the row from
    // +Y to -Y. Kind 5 is column 1, row 2, so it gives -hh along Y; kind 7 is column 2, row 1, so
    // it gives +hw along X. Kind 4 and values outside the grid mean the centre.
    if (bezug < 0 || bezug > 8 || bezug == 4)
        return AcGeVector3d(0.0, 0.0, 0.0);
    const int column = bezug / 3;
    const int row = bezug % 3;
    return x * (hw * (column - 1)) + y * (hh * (1 - row));
}

// Section size along X: the diameter when round, else the width.
double sectionWidth(const QenAnschluss& end) { return end.istRund() ? end.getDurchmesser() : end.getBreite(); }

}  // namespace

// Results are in drawing units. A round end gives its radius for both.
void qenDbDuct::halfSizes(const qenDbDuctAnschluss& end, double& hw, double& hh) const
{
    const double f = objZeinh();
    hw = sectionWidth(end) * f / 2.0;
    hh = (end.istRund() ? end.getDurchmesser() : end.getHoehe()) * f / 2.0;
}

// Recomputes what follows from the ends and parameters, so it must run after either has changed.
// The number of ends and the angle in m_params[15] choose the case: bend, straight part, one
// branch or two.
void qenDbDuct::updateGeometry()
{
    if (m_anschlussCount == 0)
        return;
    const double f = objZeinh();
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    // The start's normal points out of the part, so the flow direction into it is the reverse.
    m_richtVec = -first.getNormal();
    m_seitenVec = first.getYVec();
    CAnschlussGeo geo(m_anschluesse[0], m_anschluesse[1], m_anschluesse[2], m_anschluesse[3]);
    geo.setUnitFactor(f);
    const AcGeVector3d d = m_richtVec;
    const AcGeVector3d x0 = first.getXVec();
    if (m_anschlussCount == 2 && !(m_params[15] == 0.0)) {
        const qenDbDuctAnschluss& second = *m_anschluesse[1];
        AcGePoint3d corner;
        // When the two axes do not meet, the previous base point is kept.
        if (geo.intersect(0, 1, corner))
            m_basePoint = corner;
        const bool round = first.istRund();
        const double s1 = (round ? first.getDurchmesser() : first.getBreite()) * f;
        const double s2 = (round ? second.getDurchmesser() : second.getBreite()) * f;
        // m_params[11] is the gap between the inner wall and the arc centre, so half the start
        // width is added to reach the axis. A width of 400 and a value of 100 give an axis radius
        // of 300.
        m_axisRadius = s1 / 2.0 + m_params[11] * f;
        // The arc begins after the straight extension at the start, which for bends is
        // m_params[6].
        m_axisPoint1 = first.getPosition() + eingangVec() * (m_params[6] * f);
        m_centres[0] = m_axisPoint1 - x0 * m_axisRadius;
        m_axisPoint2 = m_axisPoint1;
        // rotateBy changes the point in place, hence the copy one line earlier. The angle is
        // stored in degrees and converted to radians here.
        m_axisPoint2.rotateBy(m_params[15] * std::numbers::pi / 180.0, m_seitenVec, m_centres[0]);
        m_centres[1] = m_centres[0];
        // Unequal widths give the second centre its own place. Widths of 400 and 300 move it 100
        // further along the start's -X; when the outlet is the wider one, it moves along the
        // outlet's -X instead. With equal widths both centres coincide.
        if (s2 < s1)
            m_centres[1] = m_centres[0] - x0 * (s1 - s2);
        else if (s2 > s1)
            m_centres[1] = m_centres[0] - second.getXVec() * (s2 - s1);
    } else if (m_anschlussCount == 2) {
        const qenDbDuctAnschluss& second = *m_anschluesse[1];
        // A Stutzen takes its middle from its far end, going back half the length in m_params[0]
        // along that end's normal. Other straight parts use the midpoint between the two end
        // positions.
        if (isStutzen())
            m_basePoint = second.getPosition() - second.getNormal().normal() * (m_params[0] * f / 2.0);
        else
            m_basePoint = first.getPosition() + (second.getPosition() - first.getPosition()) / 2.0;
    } else if (m_anschlussCount == 3 || m_anschlussCount == 4) {
        // A corner radius of exactly 0 counts as 1 mm.
        auto radius = [this, f](int p) { return m_params[p] == 0.0 ? f : m_params[p] * f; };
        const qenDbDuctAnschluss& second = *m_anschluesse[1];
        const AcGePoint3d p0 = first.getPosition();
        const AcGePoint3d p1 = second.getPosition();
        const double w0 = first.getBreite() * f;
        const double w1 = second.getBreite() * f;
        const double w2 = m_anschluesse[2]->getBreite() * f;
        if (m_anschlussCount == 3 && isHosenstueck()) {
            m_basePoint = p0 + d * (m_params[17] * f);
        } else if (m_anschlussCount == 3) {
            AcGePoint3d junction;
            if (geo.intersect(0, 1, 2, junction))
                m_basePoint = junction;
            if (first.istRechteckig()) {
                // m_params[10] is the distance from the start to the near edge of the branch. With
                // length 800, distance 200, branch width 300 and radii of 100, the first centre
                // lies 200 - 100 = 100 from the start and the second 800 - 600 = 200 back from the
                // end. Both sit outside the wall on the -X side.
                const double l = m_params[0] * f;
                const double a = m_params[10] * f;
                const double r1 = radius(11);
                const double r2 = radius(12);
                m_centres[0] = p0 + d * (a - r1) - x0 * (w0 / 2.0 + r1);
                m_centres[1] = p1 - d * (l - (a + w2 + r2)) - x0 * (w1 / 2.0 + r2);
            }
        } else {
            AcGePoint3d junction;
            // Ends 0 and 1 form the main run; ends 2 and 3 each give their own junction with it. A
            // junction that is not found leaves the matching base point as it was.
            if (geo.intersect(0, 1, 2, junction))
                m_basePoint = junction;
            if (geo.intersect(0, 1, 3, junction))
                m_basePoint2 = junction;
            if (first.istRechteckig()) {
                const double w3 = m_anschluesse[3]->getBreite() * f;
                // These distances rely on the base points just computed. Unlike the single branch,
                // the corners are measured from the junctions and not from a stored edge distance.
                const double d0b = p0.distanceTo(m_basePoint);
                const double d0c = p0.distanceTo(m_basePoint2);
                const double d1b = p1.distanceTo(m_basePoint);
                const double d1c = p1.distanceTo(m_basePoint2);
                const double r1 = radius(11), r2 = radius(12), r3 = radius(13), r4 = radius(14);
                // With the junction 500 from the start, a branch width of 300 and a radius of 100,
                // the centre lies 500 - 150 - 100 = 250 along. Centres 0 and 1 belong to the
                // branch on the -X side, 2 and 3 to the one on the +X side.
                m_centres[0] = p0 + d * (d0b - w2 / 2.0 - r1) - x0 * (w0 / 2.0 + r1);
                m_centres[1] = p1 - d * (d1b - w2 / 2.0 - r2) - x0 * (w1 / 2.0 + r2);
                m_centres[2] = p1 - d * (d1c - w3 / 2.0 - r3) + x0 * (w1 / 2.0 + r3);
                m_centres[3] = p0 + d * (d0c - w3 / 2.0 - r4) + x0 * (w0 / 2.0 + r4);
            }
        }
    }
    // Comes last because it needs the side vector set at the top of this method.
    updateBezugVec();
}

// Vector from the section centre to the reference point, taken at end 0 alone. connectedPointHook2
// adds it to the base point.
void qenDbDuct::updateBezugVec()
{
    if (m_anschlussCount == 0)
        return;
    double hw = 0.0, hh = 0.0;
    halfSizes(*m_anschluesse[0], hw, hh);
    m_bezugVec = gridVector(getBauteilBezug(), m_anschluesse[0]->getXVec(), m_seitenVec, hw, hh);
}

// For index 0 or 1, gives the reference offset at that end. For index -1, gives the offset from
// the base point to where the reference lines of the two legs meet, which is what a bend needs.
// Other indexes and missing ends give a zero vector.
AcGeVector3d qenDbDuct::connectedVectorHook(int index) const
{
    const AcGeVector3d zero(0.0, 0.0, 0.0);
    const int bezug = getBauteilBezug();
    if (index == 0 || index == 1) {
        if (index >= m_anschlussCount)
            return zero;
        const qenDbDuctAnschluss& end = *m_anschluesse[index];
        double hw = 0.0, hh = 0.0;
        halfSizes(end, hw, hh);
        const double sign = index == 1 ? -1.0 : 1.0;
        return gridVector(bezug, end.getXVec() * sign, m_seitenVec * sign, hw, hh);
    }
    if (index != -1 || m_anschlussCount < 2)
        return zero;
    const qenDbDuctAnschluss& a = *m_anschluesse[0];
    const qenDbDuctAnschluss& b = *m_anschluesse[1];
    double hw0 = 0.0, hh = 0.0, hw1 = 0.0, unused = 0.0;
    halfSizes(a, hw0, hh);
    halfSizes(b, hw1, unused);
    // The outer side lines of the two legs.
    auto sideCorner = [&](double sign, AcGePoint3d& corner) {
        // A sign of 1 picks the -X side, matching column 0 of the grid. X is reversed at the
        // second end, so the same side is reached there by adding.
        const AcGeLine3d legA(a.getPosition() - a.getXVec() * (sign * hw0), -a.getNormal());
        const AcGeLine3d legB(b.getPosition() + b.getXVec() * (sign * hw1), -b.getNormal());
        return legA.intersectWith(legB, corner);
    };
    const AcGeVector3d& y = m_seitenVec;
    switch (bezug) {
    // Kinds 3 and 5 lie in the middle column, where the side lines are the axes themselves, so the
    // base point needs just a step up or down.
    case 3: return y * hh;
    case 5: return -y * hh;
    case 0:
    case 1:
    case 2:
    case 6:
    case 7:
    case 8: {
        AcGePoint3d corner;
        // Parallel legs have no common corner, and the offset falls back to zero.
        if (!sideCorner(bezug < 3 ? 1.0 : -1.0, corner))
            return zero;
        const int row = bezug % 3;
        // The base point is subtracted because connectedPointHook2 adds it again.
        return corner + y * (hh * (1 - row)) - m_basePoint;
    }
    default: return zero;
    }
}

AcGePoint3d qenDbDuct::connectedPointHook2() const
{
    if (isRichtungsaenderung())
        return m_basePoint + connectedVectorHook(-1);
    if (isStutzen())
        return startPoint();
    return m_basePoint + m_bezugVec;
}

void qenDbDuct::setTangentLengths(double in, double out)
{
    assertWriteEnabled();
    setChanged();
    m_tangentIn = in;
    m_tangentOut = out;
}

// Replaces the computed centres. They do not last: updateGeometry writes both anew for bends and
// for rectangular branches.
void qenDbDuct::setArcCenters(const AcGePoint3d& first, const AcGePoint3d& second)
{
    m_centres[0] = first;
    m_centres[1] = second;
}

// Extension length by part type, in millimetres. Bends keep separate values for start and end in 6
// and 5; mixed transitions choose by the profile of the asked end. An index without an end counts
// as not matching the profile, so types 11, 12, 57 and 58 then return m_params[18].
double qenDbDuct::getAnlaengung(int index) const
{
    const int t = m_bauteilTyp;
    const qenDbDuctAnschluss* end = index >= 0 && index < m_anschlussCount ? m_anschluesse[index] : nullptr;
    const auto in = [t](int low, int high) { return t >= low && t <= high; };
    if (in(5, 8) || in(53, 54) || in(103, 104))
        return m_params[index == 0 ? 6 : 5];
    if (in(9, 10) || in(13, 20) || in(55, 56) || in(59, 64) || in(105, 112))
        return m_params[17];
    if (in(11, 12))
        return m_params[end != nullptr && end->istRechteckig() ? 17 : 18];
    if (in(57, 58))
        return m_params[end != nullptr && end->istOval() ? 19 : 18];
    if (t == 52 || t == 102)
        return index == 0 ? 0.0 : m_params[17];
    return 0.0;
}

double qenDbDuct::getSchusslaenge() const
{
    // A negative value means that the part has no section length of its own and the catalogue
    // record decides. Zero counts as a set value.
    if (m_params[16] >= 0.0)
        return m_params[16];
    AcDbObjectPointer<AcDbObject> record(getPartRecId(), AcDb::kForRead);
    // A record that does not open, or that is none of the three duct classes, gives 0.
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    if (const auto* kanal = qenDbKanalDataDictRecord::cast(record.object()))
        return kanal->schussLaenge;
    if (const auto* oval = qenDbOvalrohrDataDictRecord::cast(record.object()))
        return oval->schussLaenge;
    if (const auto* rund = qenDbRundrohrDataDictRecord::cast(record.object()))
        return rund->schussLaenge;
    return 0.0;
}

// Round ends count with their DN here, not with the diameter that the geometry uses. Without ends
// the result is 0.
double qenDbDuct::getMaxAnschlussBreite() const
{
    double widest = 0.0;
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        widest = std::max(widest, end.istRund() ? end.getDn() : end.getBreite());
    }
    return widest;
}

// m_params[22] and m_params[23] are distances measured inwards from the start and the end, so this
// method adds along the direction and endpointIso subtracts.
AcGePoint3d qenDbDuct::startpointIso() const
{
    if (m_anschlussCount < 1)
        return undefinedPoint();
    return startPoint() + m_richtVec * (m_params[22] * objZeinh());
}

AcGePoint3d qenDbDuct::endpointIso() const
{
    if (m_anschlussCount < 2)
        return undefinedPoint();
    return endPoint() - m_richtVec * (m_params[23] * objZeinh());
}

// Rounds the distance to whole millimetres and limits it so that the insulation stops at the edge
// of the nearest cut-out. In a duct of 1000, with a cut-out 200 wide at 400, a point 523.6 away
// rounds to 524 but is held to 300 from the start, or to 500 from the end.
double qenDbDuct::isoDistance(const AcGePoint3d& point, const AcGePoint3d& reference, bool fromEnd) const
{
    const double f = objZeinh();
    double value = std::floor(point.distanceTo(reference) / f + 0.5);
    for (int i = 0; i < m_ausschnittCount; ++i) {
        const qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
        double x = 0.0, y = 0.0;
        cut.getLocalCoordinatesIntern(x, y);
        const double half = (cut.istRund() ? cut.getDn() : cut.getBreite()) / 2.0;
        // The local position is in drawing units and is divided by the factor, while the cut-out's
        // size is in millimetres already. A cut-out reaching over the start makes the result
        // negative.
        value = std::min(value, fromEnd ? m_params[0] - (half + x / f) : x / f - half);
    }
    return value;
}

// Returns the value now stored. Without a start it is the old one, although the part is still
// marked as changed.
double qenDbDuct::setStartpointIso(const AcGePoint3d& point)
{
    assertWriteEnabled();
    setChanged();
    if (m_anschlussCount >= 1)
        m_params[22] = isoDistance(point, startPoint(), false);
    return m_params[22];
}

double qenDbDuct::setEndpointIso(const AcGePoint3d& point)
{
    assertWriteEnabled();
    setChanged();
    if (m_anschlussCount >= 2)
        m_params[23] = isoDistance(point, endPoint(), true);
    return m_params[23];
}

// The two arguments are independent: geometry is recomputed on request even when the dirty mark is
// being cleared.
void qenDbDuct::setGraphicsDirty(bool dirty, bool recompute)
{
    m_graphicsDirty = dirty ? 1 : 0;
    if (recompute)
        updateGeometry();
}
