// Cut-outs of a duct part: creation and placement on the wall, position checks against the ends
// and the joints of long straight ducts, recalculation, erasing and compaction, setters.
#include "dravik/duct/qenDbDuct.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Used for angles in radians and, in checkAusschnittPositionY, in degrees as well.
constexpr double kAngleTol = 1e-10;

// Plain difference without wrapping, so 0 and a full turn count as different angles.
bool sameAngle(double a, double b) { return std::fabs(a - b) <= kAngleTol; }

// Distance from p to the segment a-b.
double segmentDistance(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    const AcGeVector3d ab = b - a;
    const double len2 = ab.dotProduct(ab);
    if (len2 <= 0.0)
        return p.distanceTo(a);
    // Clamping t keeps the foot point between a and b: for a segment from 0 to 10 and p at 12 on
    // the same line, t = 1.2 becomes 1 and the distance is 2. A segment of zero length was already
    // handled as the point a.
    const double t = std::clamp((p - a).dotProduct(ab) / len2, 0.0, 1.0);
    return p.distanceTo(a + ab * t);
}

}  // namespace

// Extent of the cut-out along the duct axis in drawing units; checkAusschnittPositionX works with
// it.
double qenDbDuct::ausschnittLaenge(const qenDbDuctAusschnitt& cut) const
{
    return (cut.istRund() ? cut.getDurchmesser() : cut.getBreite()) * objZeinh();
}

// Extent across the wall in drawing units, the counterpart of ausschnittLaenge for
// checkAusschnittPositionY.
double qenDbDuct::ausschnittQuer(const qenDbDuctAusschnitt& cut) const
{
    return (cut.istRund() ? cut.getDurchmesser() : cut.getHoehe()) * objZeinh();
}

// Clearance between the edge of a cut-out and the duct ends or joints: 25 on rectangular ducts, 50
// on the others, scaled to drawing units.
double qenDbDuct::ausschnittRand() const { return (isRechteck() ? 25.0 : 50.0) * objZeinh(); }

// ---- creation -----------------------------------------------------------------------------------

qenDbDuctAusschnitt* qenDbDuct::addAusschnitt(double dn, double x, double y, double rotation, double onRadius,
                                              bool adjust)
{
    qenDbDuctAusschnitt* cut = addAusschnitt();
    // The call without arguments reports failure by null, and nothing has been set at that point.
    if (cut == nullptr)
        return nullptr;
    cut->setVerbindungsTyp(KanalflanschRund);
    cut->setDurchmesser(dn);
    cut->setDn(dn);
    cut->setLocalCoordinatesIntern(x, y);
    cut->setRotation(rotation);
    cut->setOnRadius(onRadius);
    // The new cut-out sits in the last slot. Its size, local coordinates and rotation have to be
    // set before this call, because the placement reads them back from the cut-out.
    placeAusschnitt(m_ausschnittCount - 1, adjust);
    return cut;
}

qenDbDuctAusschnitt* qenDbDuct::addAusschnitt(eVerbindungsTyp profil, double breite, double hoehe, double x, double y,
                                              double rotation, double onRadius, bool adjust)
{
    assertWriteEnabled();
    // A full duct is refused before the outline is flagged as changed.
    if (m_ausschnittCount >= kMaxAusschnitte)
        return nullptr;
    m_outlineChanged = 1;
    qenDbDuctAusschnitt* cut = addAusschnitt();
    cut->setVerbindungsTyp(profil);
    cut->setBreite(breite);
    cut->setHoehe(hoehe);
    cut->setLocalCoordinatesIntern(x, y);
    cut->setRotation(rotation);
    cut->setOnRadius(onRadius);
    placeAusschnitt(m_ausschnittCount - 1, adjust);
    return cut;
}

// Turns the local coordinates into a position on the wall: origin is the zero point of the wall, a
// runs along the duct and b across the wall. Without a connector there is nothing to measure from,
// and the cut-out keeps its position.
void qenDbDuct::placeAusschnitt(int slot, bool adjust)
{
    qenDbDuctAusschnitt& cut = *m_ausschnitte[slot];
    if (m_anschlussCount < 1)
        return;
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const double f = objZeinh();
    double x = 0.0, y = 0.0;
    cut.getLocalCoordinatesIntern(x, y);
    const double rotation = cut.getRotation();
    AcGePoint3d origin = first.getPosition();
    AcGeVector3d a = -first.getNormal().normal();
    AcGeVector3d b = first.getYVec();
    if (first.istRechteckig() && m_anschlussCount >= 2) {
        AcGePoint3d corners[4];
        for (AcGePoint3d& corner : corners)
            corner = origin;
        getRechteckWandPunkte(rotation, corners);
        origin = corners[0];
        // Corner 1 gives the direction along the wall and corner 3 the one across it. If an edge
        // has no length, the axis taken from the first connector stays, since a zero vector cannot
        // be normalised.
        if (!(corners[1] - corners[0]).isZeroLength())
            a = (corners[1] - corners[0]).normal();
        if (!(corners[3] - corners[0]).isZeroLength())
            b = (corners[3] - corners[0]).normal();
    } else if (!first.istRechteckig()) {
        AcGeVector3d n = first.getXVec();
        const bool round = first.istRund();
        const double w = (round ? first.getDurchmesser() : first.getBreite()) * f;
        const double h = (round ? first.getDurchmesser() : first.getHoehe()) * f;
        const double g = round ? w : std::min(w, h);
        const double big = round ? w : std::max(w, h);
        const double c = f * (cut.istRund() ? cut.getDn() : cut.getHoehe());
        // Distance from the centre of the arc to the chord the cut-out spans: g = 200 and c = 120
        // give the root of 10000 - 3600, which is 80. A cut-out as wide as the duct gives 0, and
        // the clamp does the same for a wider one.
        const double d = c == g ? 0.0 : std::sqrt(std::max(0.0, (g / 2.0) * (g / 2.0) - (c / 2.0) * (c / 2.0)));
        if (round) {
            const AcGePoint3d pivot = origin;
            // The zero point lies half a diameter below the middle, so a local y of g / 2 lands on
            // the centre line of the cut-out. This is the y that checkAusschnittPositionY demands
            // on round ducts.
            origin += n * d - b * (g / 2.0);
            const AcGeVector3d axis = first.getNormal();
            origin.rotateBy(rotation, axis, pivot);
            b.rotateBy(rotation, axis);
            n.rotateBy(rotation, axis);
        } else {
            // On an oval the centre of the rounded end lies (big - g) / 2 from the axis: big =
            // 300, g = 200 and d = 80 give 50 + 80 = 130.
            const double m = (big - g) / 2.0 + d;
            if (sameAngle(rotation, 0.0)) {
                origin += n * m - b * (g / 2.0);
            } else if (sameAngle(rotation, kPi / 2.0)) {
                // A quarter turn selects a flat side, where y runs along the wide axis of the
                // connector instead of its Y axis.
                origin += n * (big / 2.0) + b * (g / 2.0);
                b = -first.getXVec();
            } else if (sameAngle(rotation, kPi)) {
                origin += -n * m + b * (g / 2.0);
                b = -first.getYVec();
            } else if (sameAngle(rotation, 3.0 * kPi / 2.0)) {
                origin += -n * (big / 2.0) - b * (g / 2.0);
                b = first.getXVec();
            }
        }
    }
    cut.setPosition(origin + a * x + b * y);
    if (adjust) {
        double cx = x, cy = y;
        // Both checks run before their results are combined, so one pass can correct both
        // coordinates. They read the local coordinates stored in the cut-out and write cx or cy
        // only when they correct something.
        const bool okX = checkAusschnittPositionX(slot, true, cx);
        const bool okY = checkAusschnittPositionY(slot, true, cy);
        if (!okX || !okY) {
            cut.setPosition(origin + a * cx + b * cy);
            cut.setLocalCoordinatesIntern(cx, cy);
        }
    }
    cut.setCoords(a, b);
}

qenDbDuctAusschnitt* qenDbDuct::getKanalAusschnitt(int slot) const
{
    assertReadEnabled();
    return slot >= 0 && slot < m_ausschnittCount ? m_ausschnitte[slot] : nullptr;
}

// ---- checks -------------------------------------------------------------------------------------

bool qenDbDuct::checkAusschnitt(int slot)
{
    if (slot < 0 || slot >= m_ausschnittCount)
        return false;
    const AcGePoint3d& position = m_ausschnitte[slot]->getPosition();
    for (int i = 0; i < m_ausschnittCount; ++i) {
        // Of two cut-outs at the same position the one being checked is deleted. The later ones
        // then move down by one slot, so slot numbers and pointers held by the caller have to be
        // fetched again after a false result.
        if (i != slot && m_ausschnitte[i]->getPosition().isEqualTo(position)) {
            eraseAusschnitt(slot, true);
            return false;
        }
    }
    return checkAusschnittPositionX(slot, false) && checkAusschnittPositionY(slot, false);
}

// Gives the verdict alone; the corrected coordinate is dropped and the cut-out is not moved.
bool qenDbDuct::checkAusschnittPositionX(int slot, bool adjust) const
{
    double x = 0.0;
    return checkAusschnittPositionX(slot, adjust, x);
}

bool qenDbDuct::checkAusschnittPositionY(int slot, bool adjust) const
{
    double y = 0.0;
    return checkAusschnittPositionY(slot, adjust, y);
}

// Checks the position along the axis against both ends and against the joints between sections.
// With adjust set, a false result comes with the corrected x in out; out stays as it was if the
// position is good, the slot is invalid or a connector is missing.
bool qenDbDuct::checkAusschnittPositionX(int slot, bool adjust, double& out) const
{
    if (slot < 0 || slot >= m_ausschnittCount || m_anschlussCount < 2)
        return false;
    const qenDbDuctAusschnitt& cut = *m_ausschnitte[slot];
    const double f = objZeinh();
    const double margin = ausschnittRand();
    const double s = ausschnittLaenge(cut);
    const double h = s / 2.0;
    // Least distance of the centre from either end. A cut-out of 200 on a rectangular duct of 1000
    // needs 100 + 25 = 125, so its centre may lie from 125 to 875.
    const double o = h + margin;
    double x = 0.0, y = 0.0;
    cut.getLocalCoordinatesIntern(x, y);
    const AcGePoint3d start = startPoint();
    const AcGePoint3d p = start + m_richtVec * x;
    const AcGePoint3d segStart = start + m_richtVec * o;
    const AcGePoint3d segEnd = endPoint() - m_richtVec * o;
    bool answer = true;
    // The sign test rejects ducts too short for the cut-out: there segEnd lies before segStart,
    // and the distance alone could still pass. The tolerance is a tenth of the unit factor.
    const bool onSegment = segmentDistance(segStart, segEnd, p) <= f / 10.0 &&
                           (segEnd - segStart).dotProduct(m_richtVec) >= 0.0;
    if (!onSegment) {
        if (!adjust)
            return false;
        // The nearer end decides which limit is taken: on the duct of 1000 above, 50 becomes 125
        // and 950 becomes 875.
        x = p.distanceTo(start) < p.distanceTo(endPoint()) ? start.distanceTo(segStart) : start.distanceTo(segEnd);
        answer = false;
    }

    const double l = length();
    const double section = getSchusslaenge() * f;
    if (section > 0.0 && l > section) {
        double stop = 0.0;
        // Walks the joints at multiples of the section length and leaves the last one reached in
        // stop. A duct of 4000 with sections of 1500 has joints at 1500 and 3000. The tolerance
        // keeps rounding from adding a joint right at the end.
        for (int k = 1;; ++k) {
            const double g = section * k;
            const double tolerance = 1e-9 * l;
            if (g >= l - tolerance) {
                // On an exact multiple the walk ends with the length itself.
                if (g <= l + tolerance)
                    stop = l;
                break;
            }
            stop = g;
            // Touching a joint is allowed, crossing it is not. With the joint at 1500, h = 100 and
            // a margin of 25, an x of 1550 moves to 1625, while 1500 itself moves back to 1375.
            if (g > x - h && x + h > g) {
                if (!adjust)
                    return false;
                x = x > g ? g + h + margin : g - h - margin;
                answer = false;
                break;
            }
        }
        // The rest behind the last joint may be too short to hold the cut-out with a margin on
        // both sides; it then goes in front of that joint. With l = 3200, stop = 3000, s = 200 and
        // a margin of 25, the rest of 200 is below 250 and x becomes 2875.
        if (adjust && stop > 0.0 && x > stop && l - stop < 2.0 * margin + s) {
            x = stop - h - margin;
            answer = false;
        }
    }
    if (!answer)
        out = x;
    return answer;
}

// Checks the position across the wall, which depends on the duct's shape and the cut-out's
// rotation. It follows the same convention for out as the check along the axis.
bool qenDbDuct::checkAusschnittPositionY(int slot, bool adjust, double& out) const
{
    if (slot < 0 || slot >= m_ausschnittCount || m_anschlussCount < 1)
        return false;
    const qenDbDuctAusschnitt& cut = *m_ausschnitte[slot];
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const double f = objZeinh();
    const double c = ausschnittQuer(cut);
    const double r = cut.getRotation();
    double x = 0.0, y = 0.0;
    cut.getLocalCoordinatesIntern(x, y);
    const double w = (first.istRund() ? first.getDurchmesser() : first.getBreite()) * f;
    const double hh = (first.istRund() ? first.getDurchmesser() : first.getHoehe()) * f;
    const bool flatEnd = sameAngle(r, 0.0) || sameAngle(r, kPi);
    double e = 0.0;
    if (isRechteck()) {
        const double degrees = r * 180.0 / kPi;
        // Width of the wall the rotation selects: at 0 and 180 degrees it is the connector's
        // height, otherwise its width.
        e = (sameAngle(degrees, 0.0) || sameAngle(degrees, 180.0)) ? hh : w;
    } else if (isOval()) {
        e = flatEnd ? 0.0 : w - hh;
    }
    if (isRund() || (isOval() && flatEnd)) {
        // On a curved wall the rotation alone sets the place on the circumference, so y has one
        // valid value, the middle. The comparison is exact.
        if (y == hh / 2.0)
            return true;
        if (adjust)
            out = hh / 2.0;
        return false;
    }
    // On a flat wall the whole cut-out has to fit: a wall of 400 and a cut-out of 100 allow y from
    // 50 to 350.
    const double half = c / 2.0;
    if (y < half) {
        if (adjust)
            out = half;
        return false;
    }
    if (y + half > e) {
        if (adjust)
            out = e - half;
        return false;
    }
    return true;
}

// ---- erasing ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::eraseAusschnitt(int slot, bool compact)
{
    assertWriteEnabled();
    setChanged();
    m_outlineChanged = 1;
    // The change flags are already set when an empty list or a slot past the end is refused.
    if (m_ausschnittCount == 0 || slot >= m_ausschnittCount)
        return Acad::eInvalidInput;
    m_graphicsDirty = 1;
    // A negative slot marks all cut-outs. Without compact they stay in the array with their slot
    // numbers until reorgAusschnittIndices runs.
    for (int i = 0; i < m_ausschnittCount; ++i) {
        if (slot < 0 || i == slot)
            m_ausschnitte[i]->setMarkedForRemoval(true);
    }
    if (compact)
        reorgAusschnittIndices();
    return Acad::eOk;
}

// Deletes the marked cut-outs and closes the gaps in the old order: A, B marked, C becomes A, C
// with a count of 2. Pointers to deleted cut-outs are invalid afterwards.
void qenDbDuct::reorgAusschnittIndices()
{
    int kept = 0;
    // Runs over the whole array and clears each slot before refilling. kept cannot pass i, so no
    // unread entry is overwritten.
    for (int i = 0; i < kMaxAusschnitte; ++i) {
        qenDbDuctAusschnitt* cut = m_ausschnitte[i];
        m_ausschnitte[i] = nullptr;
        if (cut == nullptr)
            continue;
        if (cut->isMarkedForRemoval()) {
            delete cut;
            continue;
        }
        m_ausschnitte[kept++] = cut;
    }
    m_ausschnittCount = kept;
}

// ---- recalculation ------------------------------------------------------------------------------

void qenDbDuct::recalcAusschnitt(int slot)
{
    assertWriteEnabled();
    setChanged();
    m_outlineChanged = 1;
    if (m_anschlussCount < 1)
        return;
    const qenDbDuctAnschluss& first = *m_anschluesse[0];
    const double f = objZeinh();
    const AcGeVector3d xv = first.getXVec();
    const AcGeVector3d yv = first.getYVec();
    const AcGeVector3d nv = first.getNormal();
    const double w = (first.istRund() ? first.getDurchmesser() : first.getBreite()) * f;
    const double hh = (first.istRund() ? first.getDurchmesser() : first.getHoehe()) * f;
    for (int i = 0; i < m_ausschnittCount; ++i) {
        // A negative slot recalculates all cut-outs.
        if (slot >= 0 && i != slot)
            continue;
        qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
        double x = 0.0, y = 0.0;
        cut.getLocalCoordinatesIntern(x, y);
        // Starting from the stored values matters: a check can fail without writing a correction,
        // and the old coordinate is then kept.
        double cx = x, cy = y;
        const bool okX = checkAusschnittPositionX(i, true, cx);
        const bool okY = checkAusschnittPositionY(i, true, cy);
        const AcGePoint3d p = startPoint() + m_richtVec * (okX ? x : cx);
        const double t = y;
        const double r = cut.getRotation();
        AcGePoint3d position = cut.getPosition();
        const auto roundDepth = [&](double radius, double extra) {
            const double q = f * (cut.istRund() ? cut.getDurchmesser() : cut.getHoehe()) / 2.0;
            // A tangential cut-out sits at the full radius, another one at the depth of its chord:
            // radius 100 and q = 60 give 80. The point is set out along the X axis and then turned
            // about the duct axis.
            const double depth = cut.isTangential() ? radius : std::sqrt(std::max(0.0, radius * radius - q * q));
            AcGePoint3d result = p + xv * (depth + extra);
            result.rotateBy(r, nv, p);
            return result;
        };
        switch (first.getVerbindungsTyp()) {
        case KanalflanschRechteckig:
            // The rotation picks one of four walls, and t runs from one corner to the next around
            // the section. At rotation 0 with w = 400, hh = 200 and t = 50 the point lies 200
            // along X and -50 along Y.
            if (sameAngle(r, 0.0))
                position = p + xv * (w / 2.0) - yv * (hh / 2.0) + yv * t;
            else if (sameAngle(r, kPi / 2.0))
                position = p + yv * (hh / 2.0) + xv * (w / 2.0) - xv * t;
            else if (sameAngle(r, kPi))
                position = p - xv * (w / 2.0) + yv * (hh / 2.0) - yv * t;
            else
                position = p - yv * (hh / 2.0) - xv * (w / 2.0) + xv * t;
            break;
        case KanalflanschRund:
            position = roundDepth(w / 2.0, 0.0);
            break;
        case KanalflanschOval:
            if (w > hh) {
                // The distance between the centres of the two rounded ends, which is also the
                // length of the flat side. Half of it is added to the depth on a rounded end: w =
                // 300 and hh = 200 add 50.
                const double o = w - hh;
                if (sameAngle(r, 0.0) || sameAngle(r, kPi))
                    position = roundDepth(hh / 2.0, o / 2.0);
                else if (sameAngle(r, kPi / 2.0))
                    position = p + yv * (hh / 2.0) + xv * (o / 2.0) - xv * t;
                else
                    position = p - yv * (hh / 2.0) - xv * (o / 2.0) + xv * t;
            }
            break;
        default:
            break;
        }
        cut.setPosition(position);
        if (!okX || !okY)
            cut.setLocalCoordinatesIntern(okX ? x : cx, okY ? y : cy);
    }
}

// Looks for a cut-out whose connected part has more than one connector. Partners that cannot be
// opened for reading are passed over.
bool qenDbDuct::hasStutzen() const
{
    for (int i = 0; i < m_ausschnittCount; ++i) {
        const qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
        if (cut.isFree())
            continue;
        AcDbObjectPointer<qenDbConnectedObject> partner(cut.getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() == Acad::eOk && partner->getAnschlussCount(false) > 1)
            return true;
    }
    return false;
}

// ---- setters ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbDuct::setAusschnittBreite(double breite, int slot)
{
    // The third argument tells applyToSlots whether the value is acceptable; for the sizes it has
    // to be greater than zero.
    return applyToSlots(m_ausschnitte, slot, breite > 0.0,
                        [breite](qenDbDuctAusschnitt& cut) { cut.setBreite(breite); });
}

Acad::ErrorStatus qenDbDuct::setAusschnittHoehe(double hoehe, int slot)
{
    return applyToSlots(m_ausschnitte, slot, hoehe > 0.0,
                        [hoehe](qenDbDuctAusschnitt& cut) { cut.setHoehe(hoehe); });
}

Acad::ErrorStatus qenDbDuct::setAusschnittDurchmesser(double durchmesser, int slot)
{
    return applyToSlots(m_ausschnitte, slot, durchmesser > 0.0,
                              [durchmesser](qenDbDuctAusschnitt& cut) { cut.setDurchmesser(durchmesser); });
}

Acad::ErrorStatus qenDbDuct::setAusschnittProfil(eVerbindungsTyp profil, int slot)
{
    return applyToSlots(m_ausschnitte, slot, true, [profil](qenDbDuctAusschnitt& cut) { cut.setVerbindungsTyp(profil); });
}

Acad::ErrorStatus qenDbDuct::setAusschnittRotation(double rotation, int slot)
{
    // Radians, with 0 and a full turn both accepted.
    const bool valid = !(rotation < 0.0) && !(rotation > 2.0 * kPi);
    return applyToSlots(m_ausschnitte, slot, valid, [rotation](qenDbDuctAusschnitt& cut) { cut.setRotation(rotation); });
}
