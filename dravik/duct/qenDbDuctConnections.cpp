// The duct part's connections and cut-outs, and its answers to the connected-object protocol.
#include "dravik/duct/qenDbDuct.h"

#include "halvik/qenBezug.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>

#include <cfloat>

namespace {

// Holds a duct part's connections and cut-outs in two arrays of limited capacity, and answers
// geometry and size queries from them. One index range spans both: connections come first and
// cut-outs follow, so an index from a search can be passed on to getAnschluss. Connections 0 and 1
// give the start and end, 2 and 3 the branch points. Size setters hand a small lambda to
// applyToSlots, while the getters read one slot and answer a missing one with null, 0.0, -1 or the
// undefined point. The protocol methods in the last section mostly forward to these.
bool isRoundProfile(const QenAnschluss& end) { return end.istRund(); }

}  // namespace

// ---- connection list ----------------------------------------------------------------------------

qenDbDuctAnschluss* qenDbDuct::addAnschluss()
{
    // Returns null once kMaxAnschluesse slots are filled, so callers must check the result before
    // using it.
    assertWriteEnabled();
    setChanged();
    if (m_anschlussCount >= kMaxAnschluesse)
        return nullptr;
    auto* end = new qenDbDuctAnschluss();
    end->setParent(this);
    // The number is taken before the counter rises, so it equals the slot: the first connection
    // gets 0, the second 1.
    end->setSwpNr(m_anschlussCount);
    m_anschluesse[m_anschlussCount++] = end;
    return end;
}

// Linear search for the connection nearest to the point, with no distance limit. On equal
// distances the lower index wins, and a part without connections gives -1.
int qenDbDuct::anschlussIndex(AcGePoint3d point) const
{
    int best = -1;
    double bestDistance = DBL_MAX;
    for (int i = 0; i < m_anschlussCount; ++i) {
        const double distance = m_anschluesse[i]->getPosition().distanceTo(point);
        // The test on best lets the first connection in whatever its distance, so a part with at
        // least one connection always yields a valid index.
        if (best < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

qenDbDuctAnschluss* qenDbDuct::getKanalAnschluss(int index) const
{
    assertReadEnabled();
    return index >= 0 && index < m_anschlussCount ? m_anschluesse[index] : nullptr;
}

// Resolves the shared index. With 2 connections and 3 cut-outs, index 3 becomes slot 1 of the
// cut-outs, and index 5 becomes slot 3, which is past the end and gives null.
qenDbDuctAnschluss* qenDbDuct::getAnschlussOrAusschnitt(int index) const
{
    assertReadEnabled();
    if (index < 0)
        return nullptr;
    if (index < m_anschlussCount)
        return m_anschluesse[index];
    const int slot = index - m_anschlussCount;
    return slot < m_ausschnittCount ? m_ausschnitte[slot] : nullptr;
}

AcGePoint3d qenDbDuct::abzweigpoint() const
{
    return m_anschlussCount > 2 ? m_anschluesse[2]->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbDuct::abzweig2point() const
{
    return m_anschlussCount > 3 ? m_anschluesse[3]->getPosition() : undefinedPoint();
}

// Finds the connection whose position lies nearest to the infinite line through point along
// vector. Writes index only on success; when null is returned the caller's value is unchanged.
QenAnschluss* qenDbDuct::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                        bool onlyFree, int sizeTolerance, bool withAusschnitte) const
{
    const AcGeLine3d line(point, vector);
    double bestDistance = DBL_MAX;
    int best = -1;
    auto consider = [&](const qenDbDuctAnschluss* end, int candidate) {
        if (onlyFree && !end->isFree())
            return;
        const double distance = line.distanceTo(end->getPosition());
        // sizeTolerance acts only as a switch: any nonzero value demands that the line pass within
        // a quarter of the end's diameter or width. A width of 400 with objZeinh() at 1 accepts
        // distances below 100; with objZeinh() at 0.001 the limit is 0.1, because sizes are stored
        // without the drawing unit.
        if (sizeTolerance != 0) {
            const double size = isRoundProfile(*end) ? end->getDurchmesser() : end->getBreite();
            if (!(distance < objZeinh() * 0.25 * size))
                return;
        }
        // The strict comparison keeps the earlier candidate on a tie, so a connection is preferred
        // to a cut-out at the same distance.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    };
    for (int i = 0; i < m_anschlussCount; ++i)
        consider(m_anschluesse[i], i);
    if (withAusschnitte) {
        for (int i = 0; i < m_ausschnittCount; ++i) {
            // Cut-outs marked for removal still occupy their slot and count towards the index;
            // they are merely not offered as a hit.
            if (!m_ausschnitte[i]->isMarkedForRemoval())
                consider(m_ausschnitte[i], m_anschlussCount + i);
        }
    }
    if (best < 0)
        return nullptr;
    index = best;
    return best < m_anschlussCount ? static_cast<QenAnschluss*>(m_anschluesse[best])
                                   : m_ausschnitte[best - m_anschlussCount];
}

// ---- cut-outs -----------------------------------------------------------------------------------

qenDbDuctAusschnitt* qenDbDuct::addAusschnitt()
{
    assertWriteEnabled();
    setChanged();
    // As with connections, a full array yields null and the caller has to test for it.
    if (m_ausschnittCount >= kMaxAusschnitte)
        return nullptr;
    auto* cut = new qenDbDuctAusschnitt();
    cut->setParent(this);
    m_ausschnitte[m_ausschnittCount++] = cut;
    return cut;
}

// ---- sizes and connectors -----------------------------------------------------------------------

const qenDbDuctAnschluss* qenDbDuct::anschlussForQuery(int index) const
{
    assertReadEnabled();
    // Size queries treat a negative index as the first connection. getAnschlussTyp does not go
    // through here and answers -1 for such an index.
    if (index < 0)
        index = 0;
    return index < m_anschlussCount ? m_anschluesse[index] : nullptr;
}

double qenDbDuct::getAnschlussBreite(int index) const
{
    const qenDbDuctAnschluss* end = anschlussForQuery(index);
    return end != nullptr ? end->getBreite() : 0.0;
}

double qenDbDuct::getAnschlussHoehe(int index) const
{
    const qenDbDuctAnschluss* end = anschlussForQuery(index);
    return end != nullptr ? end->getHoehe() : 0.0;
}

double qenDbDuct::getAnschlussDurchmesser(int index) const
{
    const qenDbDuctAnschluss* end = anschlussForQuery(index);
    return end != nullptr ? end->getDurchmesser() : 0.0;
}

double qenDbDuct::getAnschlussDn(int index) const
{
    const qenDbDuctAnschluss* end = anschlussForQuery(index);
    return end != nullptr ? end->getDn() : 0.0;
}

int qenDbDuct::getAnschlussTyp(int index) const
{
    return index >= 0 && index < m_anschlussCount ? static_cast<int>(m_anschluesse[index]->getVerbindungsTyp()) : -1;
}

Acad::ErrorStatus qenDbDuct::setAnschlussBreite(double breite, int index)
{
    return applyToSlots(m_anschluesse, index, breite > 0.0, [breite](qenDbDuctAnschluss& end) { end.setBreite(breite); });
}

Acad::ErrorStatus qenDbDuct::setAnschlussHoehe(double hoehe, int index)
{
    return applyToSlots(m_anschluesse, index, hoehe > 0.0, [hoehe](qenDbDuctAnschluss& end) { end.setHoehe(hoehe); });
}

Acad::ErrorStatus qenDbDuct::setAnschlussDurchmesser(double dn, double durchmesser, int index)
{
    return applyToSlots(m_anschluesse, index, dn > 0.0, [dn, durchmesser](qenDbDuctAnschluss& end) {
        end.setDn(dn);
        // A missing actual diameter falls back to the nominal one: dn 200 with durchmesser 0
        // stores 200 for both.
        end.setDurchmesser(durchmesser > 0.0 ? durchmesser : dn);
    });
}

Acad::ErrorStatus qenDbDuct::setAnschlussHasDeckel(bool deckel, int index)
{
    return applyToSlots(m_anschluesse, index, true, [deckel](qenDbDuctAnschluss& end) { end.setHasDeckel(deckel); });
}

Acad::ErrorStatus qenDbDuct::setAnschlussIdVerbinder(const AcDbObjectId& recordId, int index)
{
    return applyToSlots(m_anschluesse, index, true, [&recordId](qenDbDuctAnschluss& end) { end.setRecIdVerbinder(recordId); });
}

Acad::ErrorStatus qenDbDuct::setAnschlussProfil(eVerbindungsTyp profil, int index)
{
    return applyToSlots(m_anschluesse, index, true, [profil](qenDbDuctAnschluss& end) { end.setVerbindungsTyp(profil); });
}

Acad::ErrorStatus qenDbDuct::setAnschlussTyp(lueftungAnschlussProperty kind, int index)
{
    return applyToSlots(m_anschluesse, index, true, [kind](qenDbDuctAnschluss& end) { end.setAnschlussTyp(kind); });
}

// ---- lengths and catalogue link -----------------------------------------------------------------

void qenDbDuct::setAnlaengung(int index, double length)
{
    const int t = m_bauteilTyp;
    // The end may be null for an index out of range. The mixed types below then take slot 18, the
    // same as for an end that is not rectangular or not oval.
    const qenDbDuctAnschluss* end = index >= 0 && index < m_anschlussCount ? m_anschluesse[index] : nullptr;
    if (t >= 5 && t <= 8)
        m_params[index == 0 ? 6 : 5] = length;
    else if ((t >= 9 && t <= 10) || (t >= 13 && t <= 20) || (t >= 53 && t <= 56) || (t >= 59 && t <= 64))
        m_params[17] = length;
    else if (t == 11 || t == 12)
        m_params[end != nullptr && end->istRechteckig() ? 17 : 18] = length;
    else if (t == 57 || t == 58)
        m_params[end != nullptr && end->istOval() ? 19 : 18] = length;
    else if (t >= 103 && t <= 112)
        m_params[18] = length;
}

// A straight duct has one fitting length for the whole part, so the index is ignored and both ends
// are added up. Other parts answer for the given end, or 0.0 if it does not exist.
double qenDbDuct::getPasslaenge(int index) const
{
    if (isKanal()) {
        double sum = 0.0;
        for (int i : {1, 0})
            sum += i < m_anschlussCount ? m_anschluesse[i]->getPasslaenge() : 0.0;
        return sum;
    }
    return index >= 0 && index < m_anschlussCount ? m_anschluesse[index]->getPasslaenge() : 0.0;
}

void qenDbDuct::setPasslaenge(int index, double length)
{
    assertWriteEnabled();
    setChanged();
    if (index < 0 || index >= m_anschlussCount)
        return;
    m_anschluesse[index]->setPasslaenge(length);
    // Clearing the opposite end keeps the sum in getPasslaenge equal to the value just set. With
    // 30 and 20 stored, setting 50 on end 0 leaves 50 and 0, so the duct reports 50 and not 70.
    const int other = index == 0 ? 1 : 0;
    if (isKanal() && other < m_anschlussCount)
        m_anschluesse[other]->setPasslaenge(0.0);
}

void qenDbDuct::setMaterialId(const AcDbObjectId& recordId) { setPartRecId(recordId); }

void qenDbDuct::updateRahmenverbinder()
{
    for (int i = 0; i < m_anschlussCount; ++i) {
        m_anschluesse[i]->selectRahmenverbinderRechteckig();
        m_anschluesse[i]->updateVerbinderData();
    }
    // Must follow the loop, which selects a connector for end 0 as well. Clearing the record first
    // would let that selection put one back; the second update brings the connector data in line
    // with the empty id.
    if (isStutzen() && m_anschlussCount > 0) {
        m_anschluesse[0]->setRecIdVerbinder(AcDbObjectId::kNull);
        m_anschluesse[0]->updateVerbinderData();
    }
}

// ---- connected-object protocol ------------------------------------------------------------------

int qenDbDuct::getAnschlussCount(bool withOpenings) const
{
    return withOpenings ? m_anschlussCount + m_ausschnittCount : m_anschlussCount;
}

QenAnschluss* qenDbDuct::getAnschluss(int index) const { return getAnschlussOrAusschnitt(index); }

QenAnschluss* qenDbDuct::getAnschlussAt(int index, bool) const { return getAnschlussOrAusschnitt(index); }

QenAnschluss* qenDbDuct::getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& vector,
                                        bool onlyFree, int withinWidth) const
{
    // Protocol callers search the cut-outs too, so index may come back at or above the plain
    // connection count.
    return getAnschlussOn(index, point, vector, onlyFree, withinWidth, true);
}

int qenDbDuct::hasStartAndEndPoint() const { return m_anschlussCount > 1 ? 1 : 0; }

AcGePoint3d qenDbDuct::startpoint() const
{
    return m_anschlussCount > 0 ? m_anschluesse[0]->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbDuct::endpoint() const
{
    return m_anschlussCount > 1 ? m_anschluesse[1]->getPosition() : undefinedPoint();
}

AcGePoint3d qenDbDuct::getPoint() const { return m_basePoint; }

// A part has an axis centre if it branches or if m_params[15] is nonzero. setDataWithAxisPoint
// tests the same parameter to choose how the part is created.
int qenDbDuct::hasAxisCenter() const { return m_anschlussCount > 2 || !(m_params[15] == 0.0) ? 1 : 0; }

AcGePoint3d qenDbDuct::midpoint() const { return hasAxisCenter() ? m_basePoint : undefinedPoint(); }

AcGeVector3d qenDbDuct::normal() const { return m_seitenVec; }

double qenDbDuct::length() const
{
    if (m_anschlussCount < 2)
        return 0.0;
    const AcGePoint3d start = m_anschluesse[0]->getPosition();
    const AcGePoint3d end = m_anschluesse[1]->getPosition();
    if (isFlexrohr()) {
        // The curve points take precedence; the control points serve only while no curve exists.
        const AcGePoint3dArray& points = m_curvePoints.length() > 0 ? m_curvePoints : m_controlPoints;
        if (points.length() == 0)
            return start.distanceTo(end);
        double sum = 0.0;
        AcGePoint3d last = start;
        // Starts at 1 because the position of end 0 stands in for the first point. With points
        // (0,0,0), (300,0,0), (300,400,0) and the ends on the outer two, the sum is 300 + 400 + 0
        // = 700.
        for (int i = 1; i < points.length(); ++i) {
            sum += last.distanceTo(points[i]);
            last = points[i];
        }
        return sum + last.distanceTo(end);
    }
    // Measures along the axis of end 0 up to the plane of end 1, so a sideways offset adds
    // nothing. From (0,0,0) along x to an end at (1000,50,0) whose plane is perpendicular to x,
    // the length is 1000, not about 1001.2. If the axis does not meet the plane, the direct
    // distance is used.
    const AcGeLine3d axis(start, -m_anschluesse[0]->getNormal());
    AcGePoint3d hit;
    if (m_anschluesse[1]->getPlane().intersectWith(axis, hit))
        return start.distanceTo(hit);
    return start.distanceTo(end);
}

double qenDbDuct::isoDicke() const { return m_params[20]; }

enBezugType qenDbDuct::getBauteilBezug() const { return qenDbMediumObject::getBauteilBezug(); }

int qenDbDuct::getBezugAt(int mode) const
{
    const enBezugType stored = getBauteilBezug();
    // Mode 1 gives the mirrored reference for every part, mode 2 only for a Hosenstueck; otherwise
    // the stored value is returned as it is.
    if (mode == 1 || (mode == 2 && isHosenstueck()))
        return qenBezug::spiegelbild(stored, true);
    return stored;
}

int qenDbDuct::setBezugAt(int mode, enBezugType bezug)
{
    assertWriteEnabled();
    setChanged();
    // Mode 1 mirrors on the way in, matching the mirroring on the way out in getBezugAt. Other
    // nonzero modes store nothing, yet the geometry is still rebuilt and 1 returned.
    if (mode == 0)
        setBauteilBezug(bezug);
    else if (mode == 1)
        setBauteilBezug(static_cast<enBezugType>(qenBezug::spiegelbild(bezug, true)));
    updateGeometry();
    return 1;
}

AcGePoint3d qenDbDuct::connectedPointHook(int index) const
{
    // Only the two main ends have such a point; branches get the undefined point. The result is
    // shifted from the end's position by m_bezugVec.
    if (index < 0 || index > 1 || index >= m_anschlussCount)
        return undefinedPoint();
    return m_anschluesse[index]->getPosition() + m_bezugVec;
}

CString qenDbDuct::connectedTextHook() const { return CString(); }

void qenDbDuct::setAuxInt(int value) { qenDbMediumObject::setAuxInt(value); }
