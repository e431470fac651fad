// Editing of cable-tray parts: section sizes and flags, fitting lengths and extensions, the
// catalogue record, moving the start and end point, layouts, bending, snapping to partners,
// aligning to a reference edge, placing cut-outs and the host's stretch.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "halvik/GeometryUtils.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Radians, an absolute tolerance. Angles are compared as they stand and are not reduced by full
// turns first.
constexpr double kAngleTol = 1e-10;
// Millimetres: the part length from which stretching keeps cut-outs, the distance of a cut-out
// from the ends.
constexpr double kStretchLaenge = 1000.0;
constexpr double kEndAbstand = 25.0;

bool sameAngle(double a, double b) { return std::fabs(a - b) <= kAngleTol; }

void place(QenAnschluss* end, const AcGePoint3d& position, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis)
{
    end->setPosition(position);
    end->setCoords(xAxis, yAxis);
}

// Crossing of two lines that run on without end in both directions. Empty for a zero direction and
// for lines that do not meet, that is parallel or skew ones, so the caller must test the result.
std::optional<AcGePoint3d> meet(const AcGePoint3d& a, const AcGeVector3d& da, const AcGePoint3d& b,
                                const AcGeVector3d& db)
{
    AcGePoint3d hit;
    if (da.isZeroLength() || db.isZeroLength() || !AcGeLine3d(a, da).intersectWith(AcGeLine3d(b, db), hit))
        return std::nullopt;
    return hit;
}

double localX(const qenDbCableTrayAusschnitt* cut)
{
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    return x;
}

// Moves the cut-out along the tray in its local coordinates, in drawing units, and keeps its place
// across the wall.
void shiftLocalX(qenDbCableTrayAusschnitt* cut, double dx)
{
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    cut->setLocalCoordinatesIntern(x + dx, y);
}

}  // namespace

// ---- section sizes and flags --------------------------------------------------------------------

namespace {

// Write access and the change mark; eInvalidInput for a value not valid; else applies set to the
// slot (index 0 to last) or, for index < 0, to every filled slot from 0 on.
template <class Slot, std::size_t N, class Set>
Acad::ErrorStatus forSlots(qenDbCableTray& tray, const std::array<Slot*, N>& slots, int index, bool valid, Set set)
{
    // Taken before the value is checked, so a rejected call has marked the part as changed as
    // well.
    tray.assertWriteEnabled();
    tray.setChanged();
    if (!valid)
        return Acad::eInvalidInput;
    // Slots are filled from the front without gaps, so the first empty one ends the loop. With no
    // slot filled this still answers eOk.
    if (index < 0) {
        for (Slot* slot : slots) {
            if (slot == nullptr)
                break;
            set(*slot);
        }
        return Acad::eOk;
    }
    // An index inside the array can still name an empty slot, which counts as invalid input too.
    if (index >= static_cast<int>(N) || slots[static_cast<std::size_t>(index)] == nullptr)
        return Acad::eInvalidInput;
    set(*slots[static_cast<std::size_t>(index)]);
    return Acad::eOk;
}

}  // namespace

// The test for greater than zero turns away 0, negative values and NaN. Index -1, for example,
// gives every filled end the same width.
Acad::ErrorStatus qenDbCableTray::setAnschlussBreite(const double& breite, int index)
{
    return forSlots(*this, m_anschluesse, index, breite > 0.0,
                    [&](qenDbCableTrayAnschluss& end) { end.setBreite(breite); });
}

Acad::ErrorStatus qenDbCableTray::setAnschlussHoehe(const double& hoehe, int index)
{
    return forSlots(*this, m_anschluesse, index, hoehe > 0.0,
                    [&](qenDbCableTrayAnschluss& end) { end.setHoehe(hoehe); });
}

Acad::ErrorStatus qenDbCableTray::setAnschlussHasDeckel(bool deckel, int index)
{
    return forSlots(*this, m_anschluesse, index, true, [&](qenDbCableTrayAnschluss& end) { end.setHasDeckel(deckel); });
}

Acad::ErrorStatus qenDbCableTray::setAusschnittBreite(const double& breite, int index)
{
    return forSlots(*this, m_ausschnitte, index, breite > 0.0,
                    [&](qenDbCableTrayAusschnitt& cut) { cut.setBreite(breite); });
}

Acad::ErrorStatus qenDbCableTray::setAusschnittHoehe(const double& hoehe, int index)
{
    return forSlots(*this, m_ausschnitte, index, hoehe > 0.0,
                    [&](qenDbCableTrayAusschnitt& cut) { cut.setHoehe(hoehe); });
}

Acad::ErrorStatus qenDbCableTray::setAusschnittRotation(const double& rotation, int index)
{
    // Radians, with both limits allowed: 0 and a full turn pass.
    return forSlots(*this, m_ausschnitte, index, rotation >= 0.0 && rotation <= 2.0 * std::numbers::pi,
                    [&](qenDbCableTrayAusschnitt& cut) { cut.setRotation(rotation); });
}

// A straight tray carries its fitting length at one end at a time: a value for end 0 or 1 clears
// the opposite end. Setting 50 at end 0 leaves 50 and 0. On other parts the remaining ends keep
// their values.
Acad::ErrorStatus qenDbCableTray::setPasslaenge(int index, double length)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* end = getKanalAnschluss(index);
    if (end == nullptr)
        return Acad::eInvalidInput;
    end->setPasslaenge(length);
    if (isKanal() && (index == 0 || index == 1)) {
        if (qenDbCableTrayAnschluss* other = getKanalAnschluss(1 - index))
            other->setPasslaenge(0.0);
    }
    return Acad::eOk;
}

// Bends and angles have one extension per end, slot 5 for end 1 and slot 6 for end 0, the same
// slots setAnschlussWinkel fills. Types from eUebergangSym to eKreuzung share slot 17, so atEnd1
// makes no difference there. For other types the call does nothing.
void qenDbCableTray::setAnlaengung(bool atEnd1, double length)
{
    if (m_bauteilTyp == eBogen || m_bauteilTyp == eWinkel)
        m_parameterDouble[atEnd1 ? 5 : 6] = length;
    else if (m_bauteilTyp >= eUebergangSym && m_bauteilTyp <= eKreuzung)
        m_parameterDouble[17] = length;
}

void qenDbCableTray::setLadderSpace(double space) { setParameterDouble(21, space); }
void qenDbCableTray::setLadderWidth(double width) { setParameterDouble(22, width); }
void qenDbCableTray::setPositionTrennstegHoch(double position) { setParameterDouble(18, position); }
void qenDbCableTray::setTrennstegHoehe(double height) { setParameterDouble(20, height); }

// Takes over the catalogue record and the values that depend on it. The id is stored before the
// record is opened, so with a record that cannot be read the part has the new id but keeps its
// former style, rungs and divider.
void qenDbCableTray::setMaterialId(const AcDbObjectId& record)
{
    assertWriteEnabled();
    setChanged();
    setPartRecId(record);
    AcDbObjectPointer<qenDbCabletrayDataDictRecord> data(record, AcDb::kForRead);
    if (data.openStatus() != Acad::eOk)
        return;
    setBauteilStyle(static_cast<elektroBauteilStyle>(data->style));
    setLadderSpace(data->sprossenAbstand);
    setLadderWidth(data->sprossenBreite);
    // A record without a divider sets the height to 0. With a divider, a height already set
    // survives the change of record, and a missing one becomes the height of end 0: 40 stays 40,
    // while 0 on a tray 60 high becomes 60.
    if (data->mitTrennsteg == 0)
        setTrennstegHoehe(0.0);
    else if (!(m_parameterDouble[20] > 0.0))
        setTrennstegHoehe(getAnschlussHoehe(0));
}

// The reference is stored as seen from end 0, so one given at end 1 is mirrored first. Any other
// index leaves the stored reference alone, yet the geometry is updated and the answer is still
// true.
bool qenDbCableTray::setBauteilBezugAt(int index, enBezugType bezug)
{
    assertWriteEnabled();
    setChanged();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    updateGeometry();
    return true;
}

int qenDbCableTray::setBezugAt(int index, enBezugType bezug) { return setBauteilBezugAt(index, bezug) ? 1 : 0; }

// Just the ends of a straight tray can be lengthened; a cut-out is a connection too, but it has no
// run of its own to extend.
bool qenDbCableTray::kannVerlaengertWerden(const QenAnschluss* connection) const
{
    return isKanal() && !isAusschnitt(connection);
}

// ---- moving the start and end point ----------------------------------------------------------------

int qenDbCableTray::setEndpoint(const AcGePoint3d& p)
{
    qenDbCableTrayAnschluss* a0 = nullptr;
    qenDbCableTrayAnschluss* a1 = nullptr;
    double newLength = 0.0;
    // An answer of 0 or more ends the call here and is handed on. A negative one means go on, with
    // both ends and the new length filled in.
    if (const int answer = beginEndMove(p, 1, a0, a1, newLength); answer >= 0)
        return answer;
    const double u = objZeinh();
    // Local x counts from the start, so cut-outs stay put when the end moves, and the check is
    // whether the far edge of each still fits. With unit 1, a cut-out 200 wide at x = 900 needs a
    // length of at least 1000. The check comes before any change, so a refusal leaves the ends
    // where they were.
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        if (newLength < u * cut->getBreite() / 2.0 + localX(cut))
            return 0;
    }
    const AcGeVector3d shift = a1->getPosition() - p;
    a1->setPosition(p);
    updateGeometry();
    if (m_anschlussAnzahl == 2) {
        // A transition keeps the axes of its ends. The layout call would turn both ends onto the
        // line that joins them and overwrite the length in slot 0.
        if (!isUebergang())
            setAnschlussPosition(a0->getPosition(), a1->getPosition(), a0->getYVec(), eMitteMitte);
    } else if (m_anschlussAnzahl == 3) {
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + shift);
        layoutAbzweig(a0->getPosition(), a1->getPosition(), m_anschluesse[2]->getPosition(), eMitteMitte);
    } else if (m_anschlussAnzahl == 4) {
        for (int i = 2; i < 4; ++i)
            m_anschluesse[static_cast<std::size_t>(i)]->setPosition(m_anschluesse[static_cast<std::size_t>(i)]->getPosition() + shift);
        layoutDoppelabzweig(a0->getPosition(), a1->getPosition(), m_anschluesse[2]->getPosition(),
                            m_anschluesse[3]->getPosition());
    }
    return 1;
}

// Counterpart of setEndpoint with one extra duty: the origin of local x moves along with the
// start, so the cut-outs must be renumbered to stay where they are in space.
int qenDbCableTray::setStartpoint(const AcGePoint3d& p)
{
    qenDbCableTrayAnschluss* a0 = nullptr;
    qenDbCableTrayAnschluss* a1 = nullptr;
    double newLength = 0.0;
    if (const int answer = beginEndMove(p, 0, a0, a1, newLength); answer >= 0)
        return answer;
    const double u = objZeinh();
    // Local x is measured from the start point: every cut-out moves by the change in length and
    // must keep half its width behind the new start.
    const double change = newLength - a1->getPosition().distanceTo(a0->getPosition());
    // All cut-outs are checked before the first is shifted, otherwise a refusal could leave some
    // of them moved. Shortening 1000 to 700 takes a cut-out 200 wide from x = 500 to 200, which is
    // allowed; shortening to 550 would give 50, less than its half width of 100, and is refused.
    for (int i = 0; i < m_ausschnittAnzahl; ++i) {
        const qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        if (localX(cut) + change < u * cut->getBreite() / 2.0)
            return 0;
    }
    for (int i = 0; i < m_ausschnittAnzahl; ++i)
        shiftLocalX(m_ausschnitte[static_cast<std::size_t>(i)], change);
    const AcGeVector3d shift = p - a0->getPosition();
    a0->setPosition(p);
    updateGeometry();
    if (m_anschlussAnzahl == 2) {
        if (!isUebergang())
            setAnschlussPosition(a0->getPosition(), a1->getPosition(), a0->getYVec(), eMitteMitte);
    } else if (m_anschlussAnzahl == 3) {
        m_anschluesse[2]->setPosition(m_anschluesse[2]->getPosition() + shift);
        layoutAbzweig(a0->getPosition(), a1->getPosition(), m_anschluesse[2]->getPosition(), eMitteMitte);
    } else if (m_anschlussAnzahl == 4) {
        for (int i = 2; i < 4; ++i)
            m_anschluesse[static_cast<std::size_t>(i)]->setPosition(m_anschluesse[static_cast<std::size_t>(i)]->getPosition() + shift);
        layoutDoppelabzweig(a0->getPosition(), a1->getPosition(), m_anschluesse[2]->getPosition(),
                            m_anschluesse[3]->getPosition());
    }
    return 1;
}

namespace {

// The largest distance from origin along the run to where a cut-out's axis crosses the run line,
// plus half that cut-out's width; 0 without crossings.
double farthestAusschnitt(const qenDbCableTray& tray, const AcGePoint3d& origin, const AcGePoint3d& other,
                          double unit)
{
    // A bounded segment, not an endless line: a cut-out whose axis crosses beyond the ends of the
    // run is left out of the result.
    const AcGeLineSeg3d run(origin, other);
    const AcGeVector3d along = other - origin;
    double farthest = 0.0;
    for (int i = 0; i < tray.getAusschnittAnzahl(); ++i) {
        const qenDbCableTrayAusschnitt* cut = tray.getKanalAusschnitt(i);
        const AcGeLine3d axis(cut->getPosition(), cut->getNormal());
        // Seen at right angles to both lines, so that a cut-out off the axis still meets it.
        const AcGeVector3d view = along.crossProduct(cut->getNormal());
        AcGePoint3d onAxis, onRun;
        if (!axis.projIntersectWith(run, view, onAxis, onRun))
            continue;
        farthest = std::max(farthest, origin.distanceTo(onRun) + cut->getBreite() * unit / 2.0);
    }
    return farthest;
}

}  // namespace

// Follows p as far as the part allows, where setEndpoint would refuse. Returns 1 if the end went
// to p or to the nearest length that spares the cut-outs, and 0 if nothing moved or the part fell
// back to its minimum length.
int qenDbCableTray::setPossibleEndpoint(const AcGePoint3d& p)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return 0;
    const double u = objZeinh();
    const double length = this->length();
    const AcGePoint3d start = a0->getPosition();
    const double b = p.distanceTo(start);
    if (std::fabs(b - length) <= 1e-10)
        return 0;
    // The normal of end 1 points out of the tray, away from the start, so the shortest allowed end
    // point lies on this side of the start.
    const AcGeVector3d n = cleanVec(a1->getNormal()).normal();
    const AcGePoint3d shortest = start + n * (kMinLaenge * u);
    const AcGeVector3d toP = cleanVec(p - shortest);
    // p must lie beyond the shortest end point in the direction of the normal. A point too near,
    // behind the start or off to the side gives the minimum length. The zero test comes first
    // because a zero vector has no direction to compare.
    if (toP.isZeroLength() || !toP.normal().isCodirectionalTo(n, AcGeTol(1e-5, 1e-5))) {
        a1->setPosition(shortest);
        return 0;
    }
    // Lengthening at the end cannot cut into a cut-out, since their places are measured from the
    // start. The search for the farthest one is needed for shortening alone.
    if (b > length || m_ausschnittAnzahl == 0) {
        a1->setPosition(p);
        return 1;
    }
    // The end stays 25 mm clear of the far edge of the farthest cut-out. With unit 1, a cut-out
    // 200 wide at 800 gives 800 + 100 + 25 = 925, so p at 850 stops at 925 while p at 950 is taken
    // as it is.
    const double keep = farthestAusschnitt(*this, start, a1->getPosition(), u) + kEndAbstand * u;
    a1->setPosition(b >= keep ? p : start + m_richtVec * keep);
    return 1;
}

// As setPossibleEndpoint, seen from the other end. Each path that moves the start goes through
// moveStart, so that the local x of the cut-outs is never left behind.
int qenDbCableTray::setPossibleStartpoint(const AcGePoint3d& p)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return 0;
    const double u = objZeinh();
    const double length = this->length();
    const AcGePoint3d end = a1->getPosition();
    const double b = p.distanceTo(end);
    if (std::fabs(b - length) <= 1e-10)
        return 0;
    // The start point goes to target; local x follows the change in length.
    const auto moveStart = [&](const AcGePoint3d& target) {
        // Compares with the length read before the move. Going from 1000 to 1200 adds 200 to each
        // local x, so a cut-out at 300 becomes 500 and keeps its place in space.
        const double change = target.distanceTo(end) - length;
        for (int i = 0; i < m_ausschnittAnzahl; ++i)
            shiftLocalX(m_ausschnitte[static_cast<std::size_t>(i)], change);
        a0->setPosition(target);
    };
    const AcGeVector3d n = cleanVec(a0->getNormal()).normal();
    const AcGePoint3d shortest = end + n * (kMinLaenge * u);
    const AcGeVector3d toP = cleanVec(p - shortest);
    if (toP.isZeroLength() || !toP.normal().isCodirectionalTo(n, AcGeTol(1e-5, 1e-5))) {
        moveStart(shortest);
        return 0;
    }
    if (b > length || m_ausschnittAnzahl == 0) {
        moveStart(p);
        return 1;
    }
    // Measured from the fixed end, so the cut-out nearest the start decides. m_richtVec runs from
    // start to end, hence the minus sign when the start is held back.
    const double keep = farthestAusschnitt(*this, end, a0->getPosition(), u) + kEndAbstand * u;
    moveStart(b >= keep ? p : end - m_richtVec * keep);
    return 1;
}

// The length comes in millimetres and is brought to drawing units. The normals point out of the
// part, so from the end that stays, the other one lies along its own normal; atStart holds the end
// and moves the start.
void qenDbCableTray::setLength(double length, bool atStart)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return;
    const double l = length * objZeinh();
    if (atStart)
        a0->setPosition(a1->getPosition() + a0->getNormal().normal() * l);
    else
        a1->setPosition(a0->getPosition() + a1->getNormal().normal() * l);
}

Acad::ErrorStatus qenDbCableTray::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    assertReadEnabled();
    // The order is a contract with subMoveStretchPointsAt, where index 0 means the start and 1 the
    // end. A part with fewer than two ends offers no stretch points.
    if (m_anschlussAnzahl > 1) {
        stretchPoints.append(startpoint());
        stretchPoints.append(endpoint());
    }
    return Acad::eOk;
}

// Decides by part type and by the number of points caught whether the part is stretched or moved
// as a whole. Transitions and the isEtage kind can have one end pulled; other fittings keep their
// shape and move with any point caught.
Acad::ErrorStatus qenDbCableTray::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    assertWriteEnabled();
    const auto moveEnd = [&](int index) {
        if (qenDbCableTrayAnschluss* end = getKanalAnschluss(index))
            end->setPosition(end->getPosition() + offset);
    };
    const bool uebergang = isUebergang() || isEtage();
    if (isKanal()) {
        // Both ends caught means no change in length, so the tray moves rigidly.
        if (indices.length() == 2)
            transformBy(AcGeMatrix3d::translation(offset));
        else if (indices.length() == 1 && length() >= kStretchLaenge * objZeinh()) {
            // From 1000 mm on, the move goes through setStartpoint and setEndpoint, which check
            // the cut-outs and may refuse; the tray then stays as it was. A shorter tray has just
            // its end point moved, without that check.
            if (indices[0] == 0)
                setStartpoint(startpoint() + offset);
            else if (indices[0] == 1)
                setEndpoint(endpoint() + offset);
        } else if (indices.length() == 1) {
            moveEnd(indices[0]);
        }
        wasBinIch();
    } else if (uebergang && indices.length() == 1) {
        moveEnd(indices[0]);
        wasBinIch();
    } else if (!indices.isEmpty()) {
        // Also reached by a transition with both points caught, which then moves rigidly like a
        // fitting.
        transformBy(AcGeMatrix3d::translation(offset));
    }
    return Acad::eOk;
}

// ---- layouts --------------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTray::setAnschlussPosition(const AcGePoint3d& p, int index, enBezugType)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* end = getKanalAnschluss(index);
    if (end == nullptr)
        return Acad::eInvalidInput;
    end->setPosition(p);
    updateGeometry();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbCableTray::setAnschlussPosition(AcGePoint3d p0, AcGePoint3d p1, AcGeVector3d y, enBezugType)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return Acad::eInvalidInput;
    // With y across the run, x cross y gives r at end 1 and -r at end 0, so both ends face
    // outwards. For r = (1,0,0) and y = (0,0,1), x is (0,1,0). The two points must differ and y
    // must not lie along the run, or there is no x axis.
    const AcGeVector3d r = (p1 - p0).normal();
    const AcGeVector3d x = y.crossProduct(r).normal();
    place(a0, p0, -x, y);
    place(a1, p1, x, y);
    // Slot 0 holds millimetres, the points are in drawing units.
    m_parameterDouble[0] = p0.distanceTo(p1) / objZeinh();
    updateGeometry();
    return Acad::eOk;
}

// Lays out a branch from three points: ends 0 and 1 form the run, end 2 the branch, and all three
// share one y axis, the normal of the plane they span. p2 must lie off the run line, as it decides
// the side of the branch.
Acad::ErrorStatus qenDbCableTray::layoutAbzweig(AcGePoint3d p0, AcGePoint3d p1, AcGePoint3d p2, enBezugType bezug)
{
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    qenDbCableTrayAnschluss* a2 = getKanalAnschluss(2);
    if (a0 == nullptr || a1 == nullptr || a2 == nullptr)
        return Acad::eInvalidInput;
    // A positive length in slot 0 wins over the distance given, and p1 then supplies the direction
    // alone: with 600 stored and unit 1, p1 at 500 moves out to 600.
    const double run = m_parameterDouble[0] * objZeinh();
    if (run > 0.0)
        p1 = p0 + (p1 - p0).normal() * run;
    const AcGePoint3d m = p0 + (p1 - p0) / 2.0;
    const AcGeVector3d a1Axis = (p1 - m).normal();
    const AcGeVector3d toBranch = p2 - m;
    // Takes away the part along the run so that the branch stands square to it. With the run along
    // (1,0,0), a branch vector of (100,300,0) leaves (0,300,0), which gives the axis (0,1,0).
    const AcGeVector3d a2Axis = (toBranch - a1Axis * toBranch.dotProduct(a1Axis)).normal();
    const AcGeVector3d nrm = a1Axis.crossProduct(a2Axis);
    place(a0, p0, -a2Axis, nrm);
    place(a1, p1, a2Axis, nrm);
    place(a2, p2, -a1Axis, nrm);
    // Comes before the intersection because it may move end 1 and updates the geometry.
    alignAnschluss(0, 1, bezug);
    CAnschlussGeo geo(a0, a1, a2);
    geo.setUnitFactor(objZeinh());
    // The centre is where the axes of ends 0 and 2 cross. It follows the branch and need not be
    // the middle of the run.
    geo.intersect(0, 2, m_mittelpunkt);
    updateGeometry();
    return Acad::eOk;
}

// As layoutAbzweig with a second branch, but p1 is used as given and slot 0 is not consulted. p2
// alone fixes the branch direction; end 3 faces exactly the other way, and p3 supplies no more
// than its position.
Acad::ErrorStatus qenDbCableTray::layoutDoppelabzweig(const AcGePoint3d& p0, const AcGePoint3d& p1,
                                                      const AcGePoint3d& p2, const AcGePoint3d& p3)
{
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    qenDbCableTrayAnschluss* a2 = getKanalAnschluss(2);
    qenDbCableTrayAnschluss* a3 = getKanalAnschluss(3);
    if (a0 == nullptr || a1 == nullptr || a2 == nullptr || a3 == nullptr)
        return Acad::eInvalidInput;
    const AcGePoint3d m = p0 + (p1 - p0) / 2.0;
    const AcGeVector3d a1Axis = (p1 - m).normal();
    const AcGeVector3d toBranch = p2 - m;
    const AcGeVector3d a2Axis = (toBranch - a1Axis * toBranch.dotProduct(a1Axis)).normal();
    const AcGeVector3d nrm = a1Axis.crossProduct(a2Axis);
    place(a0, p0, -a2Axis, nrm);
    place(a1, p1, a2Axis, nrm);
    place(a2, p2, -a1Axis, nrm);
    place(a3, p3, a1Axis, nrm);
    alignAnschluss(0, 1, eMitteMitte);
    CAnschlussGeo geo(a0, a1, a2, a3);
    geo.setUnitFactor(objZeinh());
    geo.intersect(0, 2, m_mittelpunkt);
    // The branches may leave the run at different places, so each has its own crossing point.
    geo.intersect(0, 3, m_basePoint2);
    updateGeometry();
    return Acad::eOk;
}

// Lines end j up with end i by the given reference. End i stays where it is, and end j keeps its
// axes and its plane.
void qenDbCableTray::alignAnschluss(int i, int j, enBezugType bezug)
{
    qenDbCableTrayAnschluss* fixed = getKanalAnschluss(i);
    qenDbCableTrayAnschluss* moved = getKanalAnschluss(j);
    if (fixed == nullptr || moved == nullptr)
        return;
    CAnschlussGeo geo(fixed, moved);
    geo.setUnitFactor(objZeinh());
    // The 0 and 1 are places in the list handed to geo, not the indices i and j.
    const AcGeVector3d offset = geo.xyOffset(0, 1, bezug);
    AcGePoint3d hit;
    // Where the fixed axis pierces the plane of the other end, both ends are concentric; the
    // offset then brings the chosen edges together. If the axis runs parallel to that plane there
    // is no such point and the end is not moved.
    if (AcGeLine3d(fixed->getPosition(), fixed->getNormal()).intersectWith(moved->getPlane(), hit))
        moved->setPosition(hit + offset);
    updateGeometry();
}

// ---- bending ------------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTray::setAnschlussWinkel(int i, int j, double angle, double legI, double legJ,
                                                     double radius)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* fixed = getKanalAnschluss(i);
    qenDbCableTrayAnschluss* moved = getKanalAnschluss(j);
    if (fixed == nullptr || moved == nullptr)
        return Acad::eInvalidInput;
    // No angle means no bend: the call succeeds and leaves ends and parameters as they are.
    if (angle == 0.0)
        return Acad::eOk;
    m_parameterDouble[6] = legI;
    m_parameterDouble[5] = legJ;
    m_parameterDouble[11] = radius;
    // The part is angled now: without the angle the geometry update would take it for straight.
    m_parameterDouble[15] = std::fabs(angle) * 180.0 / std::numbers::pi;
    const AcGeVector3d yAxis = fixed->getYVec();
    // q is where the bend begins, one leg inwards from the fixed end, as the normal points
    // outwards.
    const AcGePoint3d q = fixed->getPosition() - fixed->getNormal().normal() * legI;
    const AcGeVector3d x = fixed->getXVec();
    // The radius belongs to the inner edge, so the axis turns at half the width more: width 200
    // and radius 100 with unit 1 give 200.
    const double s = fixed->getBreite() * objZeinh() / 2.0 + radius;
    // The sign of the angle picks the side to which the part bends. In both cases the arc leaves q
    // straight on from the leg, because centre and direction of turn change together.
    const AcGePoint3d centre = angle > 0.0 ? q - x * s : q + x * s;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle, yAxis, centre);
    const AcGePoint3d q2 = turn * q;
    AcGeVector3d x2 = x, y2 = yAxis;
    x2.transformBy(turn);
    y2.transformBy(turn);
    // The turned x is negated so that the second end faces out of the part; its leg is then added
    // along that outward normal.
    moved->setCoords(-x2, y2);
    moved->setPosition(q2 + moved->getNormal().normal() * legJ);
    CAnschlussGeo geo(fixed, moved);
    geo.setUnitFactor(objZeinh());
    geo.intersect(0, 1, m_mittelpunkt);
    updateGeometry();
    return Acad::eOk;
}

// Builds the bend from a corner and two directions. start and end give directions and no lengths:
// the ends are placed anew from tangent length and leg. The parameters without a name have no
// effect.
Acad::ErrorStatus qenDbCableTray::setAnschlussWinkel(AcGePoint3d start, AcGePoint3d corner, AcGePoint3d end,
                                                     double, double b1, double, double l0, double b0, double,
                                                     double l1, double radius, enBezugType)
{
    assertWriteEnabled();
    setChanged();
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return Acad::eInvalidInput;
    const AcGeVector3d dir1 = (start - corner).normal();
    const AcGeVector3d dir2 = (end - corner).normal();
    const AcGeVector3d planeNormal = dir1.crossProduct(dir2);
    // Points in one line span no plane and give no bend. This is tested before any member of the
    // layout is written.
    if (planeNormal.isZeroLength())
        return Acad::eInvalidInput;
    m_mittelpunkt = corner;
    // The angle by which the run turns, not the angle between the legs: legs 120 degrees apart
    // give a turn of 60.
    const double theta = std::numbers::pi - dir1.angleTo(dir2);
    AcGeVector3d x0, y0, x1, y1;
    CAnschlussGeo::getAlignmentCoords(-planeNormal.normal(), start, corner, end, x0, y0, x1, y1);
    a0->setCoords(x0, y0);
    a1->setCoords(x1, y1);
    const double u = objZeinh();
    // Distance from the corner to where the arc begins, in millimetres. Width 200, radius 100 and
    // a turn of 90 degrees give (100 + 100) * tan 45 = 200. Each end uses its own width, so the
    // two may differ.
    m_tangentenLaenge[0] = (b0 / 2.0 + radius) * std::tan(theta / 2.0);
    m_tangentenLaenge[1] = (b1 / 2.0 + radius) * std::tan(theta / 2.0);
    const AcGePoint3d t0 = corner + dir1 * (m_tangentenLaenge[0] * u);
    const AcGePoint3d t1 = corner + dir2 * (m_tangentenLaenge[1] * u);
    // The x axes at both tangent points are square to the legs and cross at the centre of the arc.
    // If they do not meet, the former point remains.
    if (const std::optional<AcGePoint3d> centre = meet(t0, x0, t1, x1))
        m_konstruktionspunkt[0] = *centre;
    m_parameterDouble[6] = l0;
    m_parameterDouble[5] = l1;
    m_parameterDouble[15] = theta * 180.0 / std::numbers::pi;
    m_parameterDouble[11] = radius;
    // With a tangent length of 200 and a leg of 50 the end lies 250 mm from the corner, however
    // far away start was.
    a0->setPosition(t0 + dir1 * (l0 * u));
    a1->setPosition(t1 + dir2 * (l1 * u));
    updateGeometry();
    return Acad::eOk;
}

// ---- snapping and aligning --------------------------------------------------------------------------

int qenDbCableTray::realign()
{
    assertWriteEnabled();
    setChanged();
    // Targets are gathered first and applied afterwards, so no end moves while partners are still
    // being read.
    std::vector<std::pair<qenDbCableTrayAnschluss*, AcGePoint3d>> targets;
    for (int i = 0; i < m_anschlussAnzahl; ++i) {
        qenDbCableTrayAnschluss* end = m_anschluesse[static_cast<std::size_t>(i)];
        // An end without a partner, or whose partner cannot be opened or lacks that connection,
        // keeps its place and is not counted.
        if (end->getConBauteilId().isNull() || end->getConAnsNr() < 0)
            continue;
        AcDbObjectPointer<qenDbConnectedObject> partner(end->getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() != Acad::eOk)
            continue;
        if (const QenAnschluss* there = partner->getAnschluss(end->getConAnsNr()))
            targets.emplace_back(end, there->getPosition());
    }
    // Positions alone are taken over; the axes of the ends are not turned to match the partner.
    for (auto& [end, position] : targets)
        end->setPosition(position);
    return static_cast<int>(targets.size());
}

// Stores the reference and then rebuilds what depends on it: a transition gets its opposite end
// aligned, a branch also gets new values in slots 5 and 9, and a stub with a value in slot 11 is
// set up again by realignStutzen.
void qenDbCableTray::realignWithBezug(int index, enBezugType bezug)
{
    setBauteilBezugAt(index, bezug);
    if (isUebergang()) {
        alignAnschluss(index, index == 0 ? 1 : 0, bezug);
    } else if (isAbzweig()) {
        alignAnschluss(index, index == 0 ? 1 : 0, bezug);
        const double r1 = m_parameterDouble[11];
        const double r2 = m_parameterDouble[12];
        const double e = getAnlaengung(false);
        const double w0 = getAnschlussBreite(0), w1 = getAnschlussBreite(1);
        const double wmax = std::max(w0, w1), wmin = std::min(w0, w1);
        double p5 = 0.0, p9 = 0.0;
        // The reference values fall into three bands that share out the difference in width
        // differently. For widths 300 and 200, both radii 100 and extension 50, slots 5 and 9
        // become -100 and 150 in the first band, -50 and 200 in the second, 0 and 250 in the
        // third. With equal widths all three give 0 and the larger radius plus the extension.
        if (bezug >= 0 && bezug <= 2) {
            p5 = wmin - wmax;
            p9 = std::max(r1, r2) + e;
        } else if (bezug >= 3 && bezug <= 5) {
            p5 = (wmin - wmax) / 2.0;
            p9 = std::max(r2 + e, (wmax - wmin) / 2.0 + r1 + e);
        } else if (bezug >= 6 && bezug <= 8) {
            p5 = 0.0;
            p9 = std::max(r2 + e, wmax - wmin + r1 + e);
        }
        m_parameterDouble[5] = p5;
        m_parameterDouble[9] = p9;
        setDataWithStartPointAbzweig(getPartRecId(), startpoint(), m_richtVec, getKanalAnschluss(0)->getXVec());
    } else if (isStutzen() && m_parameterDouble[11] != 0.0) {
        realignStutzen();
    }
}

// Turns a stub on a cut-out towards its reference edge, provided the partner's wall has room for
// it. On any early return the stub is left unchanged.
void qenDbCableTray::realignStutzen()
{
    qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr)
        return;
    // The size of the partner's wall that holds the cut-out this stub sits on.
    double wall = 0.0;
    AcDbObjectPointer<qenDbCableTray> partner(a0->getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() == Acad::eOk) {
        const QenAnschluss* there = partner->getAnschluss(a0->getConAnsNr());
        // The test also guards the cast below: just a connection that is a cut-out has a rotation.
        if (there != nullptr && partner->isAusschnitt(there)) {
            const double rotation = static_cast<const qenDbCableTrayAusschnitt*>(there)->getRotation();
            const bool side = sameAngle(rotation, std::numbers::pi / 2.0) || sameAngle(rotation, 3.0 * std::numbers::pi / 2.0);
            // Cut-outs at a quarter or three quarter turn sit on walls that span the width of the
            // tray, the others on walls that span its height.
            wall = side ? partner->getAnschlussBreite(0) : partner->getAnschlussHoehe(0);
        }
    }
    const enBezugType kind = getBauteilBezug();
    double size = 0.0;
    if (kind == eMitteLinks || kind == eMitteRechts)
        size = a1->getBreite();
    else if (kind == eObenMitte || kind == eUntenMitte)
        size = a1->getHoehe();
    else
        return;
    // The wall must take the stub and the value of slot 11 together: 100 and 30 need 130. Without
    // a readable partner, or when the connection is not a cut-out, wall is still 0.
    if (wall < size + m_parameterDouble[11])
        return;
    // Kept from before the new setup, which needs the old axes for its direction and after which
    // the reference has to be carried over from old to new axes.
    const AcGeVector3d oldX = a0->getXVec();
    const AcGeVector3d oldY = a0->getYVec();
    // Both are read before either slot is written, since the second case below swaps them. With w
    // = 100, h = 60 and 30 in slot 11, the first case sets slot 2 to 130; the second sets slot 1
    // to 100, slot 4 to 60 and slot 2 to 90.
    const double w = m_parameterDouble[4];
    const double h = m_parameterDouble[1];
    AcGeVector3d cross;
    if (kind == eMitteLinks || kind == eMitteRechts) {
        cross = kind == eMitteLinks ? -oldX : oldX;
        m_parameterDouble[1] = h;
        m_parameterDouble[4] = w;
        m_parameterDouble[2] = w + m_parameterDouble[11];
    } else {
        cross = kind == eObenMitte ? -oldY : oldY;
        m_parameterDouble[1] = w;
        m_parameterDouble[4] = h;
        m_parameterDouble[2] = h + m_parameterDouble[11];
    }
    setDataWithStartPoint(getPartRecId(), startpoint(), m_richtVec, cross);
    // The same physical edge may have another name once the axes have turned, so the reference is
    // expressed anew in the new ones.
    setBauteilBezug(qenBezug::translate(oldX, oldY, a0->getXVec(), a0->getYVec(), kind));
    updateGeometry();
}

// ---- cut-outs on their walls ------------------------------------------------------------------------

void qenDbCableTray::recalcAusschnitt(int index)
{
    assertWriteEnabled();
    setChanged();
    const qenDbCableTrayAnschluss* a0 = getKanalAnschluss(0);
    const qenDbCableTrayAnschluss* a1 = getKanalAnschluss(1);
    if (a0 == nullptr || a1 == nullptr || index >= m_ausschnittAnzahl)
        return;
    const double u = objZeinh();
    const double width = a0->getBreite() * u;
    const double height = a0->getHoehe() * u;
    const AcGeVector3d x0 = a0->getXVec();
    const AcGeVector3d y0 = a0->getYVec();
    const AcGeVector3d n0 = a0->getNormal().normal();
    const AcGePoint3d start = a0->getPosition();
    const AcGePoint3d end = a1->getPosition();
    // A negative index stands for all cut-outs; one past the last has already returned above.
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? m_ausschnittAnzahl - 1 : index;
    for (int i = first; i <= last; ++i) {
        qenDbCableTrayAusschnitt* cut = m_ausschnitte[static_cast<std::size_t>(i)];
        double x = 0.0, y = 0.0, rotation = 0.0;
        cut->getLocalCoordinates(x, y, rotation);
        const double w = cut->getBreite() * u;
        const double h = cut->getHoehe() * u;
        // Cut-outs at rotation 0 and pi lie on the walls across the x axis, where y runs over the
        // height; on the other two it runs over the width.
        const bool onXWall = sameAngle(rotation, 0.0) || sameAngle(rotation, std::numbers::pi);
        const double across = onXWall ? height : width;
        // Local x counts from the start into the tray, against the outward normal. Up to the
        // choice of wall below, p stays on the tray axis.
        AcGePoint3d p = start - n0 * x;
        // 25 mm and half its width clear of both ends.
        const double gap = kEndAbstand * u + w / 2.0;
        // With unit 1 and a cut-out 200 wide the gap is 125: in a tray of 1000, x = 50 is brought
        // to 125 and x = 980 to 875.
        const double along = (p - start).dotProduct(m_richtVec);
        const double run = start.distanceTo(end);
        if (along < gap || along > run - gap)
            p = p.distanceTo(start) <= p.distanceTo(end) ? start + m_richtVec * gap : end - m_richtVec * gap;
        // Off the section joints, to the side of its centre.
        double joint = 0.0;
        // The edge of the cut-out ends up kFugenAbstand away from the joint. With the joint at
        // 1000, x = 1050 and half width 100, the centre goes to 1100 plus that distance; a centre
        // exactly on the joint goes towards the start.
        if (coveredJoint(x, w / 2.0, joint))
            p = start - n0 * (x > joint ? joint + w / 2.0 + kFugenAbstand * u : joint - w / 2.0 - kFugenAbstand * u);
        // Inside its wall across.
        if (h > 0.0) {
            // On a wall of 100 with a cut-out 40 high, y = 10 becomes 20 and y = 95 becomes 80, so
            // its edges stay on the wall.
            if (y < h / 2.0)
                y = h / 2.0;
            else if (y + h / 2.0 > across)
                y = across - h / 2.0;
        }
        // From the axis to the wall, then y from one edge of it. The origin of y goes round the
        // section: at 0 it runs up the +x wall, at a quarter turn from +x to -x, at pi down the -x
        // wall, and in the last case from -x to +x. For width 200, height 100, rotation 0 and y =
        // 20 the cut-out lies 100 along x0 and -30 along y0.
        if (sameAngle(rotation, 0.0))
            p = p + x0 * (width / 2.0) - y0 * (height / 2.0) + y0 * y;
        else if (sameAngle(rotation, std::numbers::pi / 2.0))
            p = p + y0 * (height / 2.0) + x0 * (width / 2.0) - x0 * y;
        else if (sameAngle(rotation, std::numbers::pi))
            p = p - x0 * (width / 2.0) + y0 * (height / 2.0) - y0 * y;
        else
            p = p - y0 * (height / 2.0) - x0 * (width / 2.0) + x0 * y;
        cut->setPosition(p);
    }
}
