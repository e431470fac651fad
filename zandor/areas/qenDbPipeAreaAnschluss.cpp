// The connections of the heating-circuit area: their placement on the outer contour, the pairs
// and their occupation, joining and parting areas, exchanging supply and return, and the chains
// of areas of one circuit with their pipe lengths.
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeLineSeg3d.h>

#include <algorithm>
#include <cmath>

extern int g_zandorVorgabeVariante;

namespace {

// The edge's centre rule of chaining: near a vertex (closer than w) the centre moves h inside.
AcGePoint3d chainCentre(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& d, const AcGePoint3d& pick,
                        double w, double h)
{
    // d must be the unit vector from a to b, otherwise the shift by h has the wrong length. With w
    // = 100 and h = 50, a pick 30 from a gives a centre 50 from a, so the two connections set h to
    // either side land at 0 and 100 instead of one falling before the vertex.
    if (a.distanceTo(pick) < w)
        return a + d * h;
    if (b.distanceTo(pick) < w)
        return b - d * h;
    return pick;
}

// The areas a swap of supply and return holds open for write (the first one opened by the caller,
// the chain's by the swap): re-targeting a partner among them uses the open object.
std::vector<qenDbPipeArea*>& swappingAreas()
{
    // Holds plain pointers without owning them. Each entry is valid only while its SwappingArea
    // guard lives, and the guards take entries off the end, so they must be nested strictly, the
    // last one created ending first.
    static std::vector<qenDbPipeArea*> areas;
    return areas;
}

// Registers an area for the length of a scope. Copying is forbidden because a second destructor
// would take another area's entry off the list.
struct SwappingArea {
    explicit SwappingArea(qenDbPipeArea* area) { swappingAreas().push_back(area); }
    ~SwappingArea() { swappingAreas().pop_back(); }
    SwappingArea(const SwappingArea&) = delete;
    SwappingArea& operator=(const SwappingArea&) = delete;
};

}  // namespace

// Pairs and occupation ------------------------------------------------------------------------

bool qenDbPipeArea::hasAnschPaar1() const { return m_paar1; }
bool qenDbPipeArea::hasAnschPaar2() const { return m_paar2; }

// Dropping pair 1 also parts the partners of the slots that become occupied, on both sides where
// the partner can be opened.
void qenDbPipeArea::setAnschPaar1(bool present)
{
    beginEdit();
    m_paar1 = present;
    applyOccupation(true);
}

// Unlike setAnschPaar1 this does not detach partners, so a caller that drops pair 2 of a joined
// area has to part the connections first, as closeConnectionsTo does.
void qenDbPipeArea::setAnschPaar2(bool present)
{
    beginEdit();
    m_paar2 = present;
    applyOccupation(false);
}

// Works out from the two pair flags and the zone type which slots must be blocked, then brings
// each slot into that state. It can be called repeatedly: a slot already in the right state keeps
// it. It has to run again whenever a pair flag changes, since the marks are not derived on
// reading.
void qenDbPipeArea::applyOccupation(bool removePartners)
{
    bool occupied[4] = {false, false, false, false};
    if (!m_paar1)
        occupied[0] = occupied[2] = true;
    if (!m_paar2) {
        occupied[3] = true;
        // The second slot of pair 2 depends on the zone type: with pair 1 alone an ordinary area
        // keeps slots 0 and 1 usable, a pass-through area slots 0 and 2.
        occupied[isDurchleitung() ? 1 : 2] = true;
    }
    for (int k = 0; k < 4; ++k) {
        QenAnschluss& c = m_slots[static_cast<std::size_t>(k)].con;
        if (!occupied[k]) {
            // Only the permanent mark is lifted; a slot joined to a real partner is left as it is.
            if (c.isPermanentlyOccupied())
                c.removePermanentlyOccupation();
            continue;
        }
        // Partner id and number are copied before anything is removed, because both sides are
        // cleared with them. The partner's connection is cleared only when it points back to this
        // area, so a link it has meanwhile made to another object survives.
        if (removePartners && !c.isPermanentlyOccupied() && !c.getConBauteilId().isNull()) {
            const AcDbObjectId partnerId = c.getConBauteilId();
            const int number = c.getConAnsNr();
            AcDbObjectPointer<qenDbConnectedObject> partner(partnerId, AcDb::kForWrite);
            if (partner.openStatus() == Acad::eOk && number >= 0 && number < partner->getAnschlussCount(false)) {
                QenAnschluss* back = partner->getAnschluss(number);
                if (back != nullptr && back->getConBauteilId() == objectId())
                    back->removeConnection(objectId());
            }
            // Runs even when the partner could not be opened, so this side never keeps a partner
            // on a blocked slot.
            c.removeConnection(partnerId);
        }
        c.setPermanentlyOccupied();
    }
}

int qenDbPipeArea::getAnschlussCount(bool /*withOpenings*/) const { return isBlindFlaeche() ? 0 : 4; }

QenAnschluss* qenDbPipeArea::getAnschluss(int index) const
{
    if (index < 0 || index > 3)
        return nullptr;
    // The pointer leads into m_slots and stays the area's property, valid as long as the area is.
    // Changes made through it bypass beginEdit, so whoever writes must have the area open for
    // write and mark it changed, as the partner exchange in tauscheAnschluesse does.
    return const_cast<QenAnschluss*>(&m_slots[static_cast<std::size_t>(index)].con);
}

QenAnschluss* qenDbPipeArea::getAnschlussAt(int index, bool /*flag*/) const { return getAnschluss(index); }

// Translates a role in the circuit into a slot, or null when the pair carrying that role is
// missing. An ordinary area without pair 1 has no supply entry and so answers null for every kind,
// even when pair 2 is present.
QenAnschluss* qenDbPipeArea::getAnschluss(enAnschlussLogikTyp kind) const
{
    int slot = -1;
    if (isDurchleitung()) {
        // In a pass-through area each pair is one straight line: pair 1 carries the supply from
        // slot 2 to slot 0, pair 2 the return from slot 1 to slot 3.
        switch (kind) {
        case eVorlaufEingang: slot = m_paar1 ? 2 : -1; break;
        case eVorlaufWeiter: slot = m_paar1 ? 0 : -1; break;
        case eRuecklaufZurueck: slot = m_paar2 ? 1 : -1; break;
        case eRuecklaufAusgang: slot = m_paar2 ? 3 : -1; break;
        }
    } else if (m_paar1) {
        // In an ordinary area pair 1 is the way in and out of the circuit, and pair 2 hands the
        // water on to the next area and takes it back.
        switch (kind) {
        case eVorlaufEingang: slot = 0; break;
        case eVorlaufWeiter: slot = m_paar2 ? 2 : -1; break;
        case eRuecklaufZurueck: slot = m_paar2 ? 3 : -1; break;
        case eRuecklaufAusgang: slot = 1; break;
        }
    }
    return slot < 0 ? nullptr : getAnschluss(slot);
}

// Ends 0 and 1 are the start and end of pipe 1, ends 2 and 3 those of pipe 2. The tables must
// agree with kettenRohrLaenge, which picks the pipe by the slot through which an area is entered.
int qenDbPipeArea::getRohrEndeAnschluss(int end) const
{
    if (end < 0 || end > 3)
        return -1;
    if (isDurchleitung()) {
        // Without pair 1 the remaining line of a pass-through area is laid as pipe 1, so ends 0
        // and 1 then lead to slots 1 and 3.
        static const int withPair1[2] = {0, 2}, withoutPair1[2] = {1, 3}, withPair2[2] = {3, 1};
        if (end <= 1)
            return m_paar1 ? withPair1[end] : withoutPair1[end];
        return m_paar2 ? withPair2[end - 2] : -1;
    }
    if (!m_paar1)
        return -1;
    // With both pairs pipe 1 runs from slot 0 to 2 and pipe 2 comes back from 3 to 1. With pair 1
    // alone a single pipe runs from 0 to 1 and pipe 2 has no ends.
    static const int both[4] = {0, 2, 3, 1}, single[4] = {0, 1, -1, -1};
    return m_paar2 ? both[end] : single[end];
}

// Placement -----------------------------------------------------------------------------------

bool qenDbPipeArea::getAnschlussDesc(int slot, int& start, int& end, double& offset) const
{
    if (slot < 0 || slot > 3)
        return false;
    const Slot& s = m_slots[static_cast<std::size_t>(slot)];
    start = s.start;
    end = s.end;
    offset = s.offset;
    return true;
}

// Stores the edge in the contour's point order, whichever way the caller names it, and answers
// false with nothing changed for a bad slot or vertex. The offset is not checked against the edge
// length.
bool qenDbPipeArea::setAnschlussDesc(int slot, int start, int end, const double& offset)
{
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const int n = p.length();
    if (slot < 0 || slot > 3 || start < 0 || end < 0 || std::max(start, end) >= n)
        return false;
    beginEdit();
    double off = offset;
    // An edge given against the point order is turned round and its offset measured from the other
    // vertex. With four points, edge 2 to 1 of length 1000 and offset 300 becomes edge 1 to 2 with
    // offset 700, the same place.
    if (end == start - 1 || (start == 0 && end == n - 1)) {
        std::swap(start, end);
        off = p[end].distanceTo(p[start]) - offset;
    }
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    s.start = start;
    s.end = end;
    s.offset = off;
    // A connection that is not free gets the new edge data but keeps its position and axes;
    // alignAnschlusseOnKontur or a direct placeOnEdge moves it.
    if (s.con.isFree())
        placeOnEdge(slot);
    return true;
}

// Derives the connection's position and axes from the stored edge and offset. It does nothing when
// a vertex index no longer fits the contour, so the old position remains.
void qenDbPipeArea::placeOnEdge(int slot)
{
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    Slot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.start < 0 || s.end < 0 || s.start >= p.length() || s.end >= p.length())
        return;
    const AcGeVector3d d = (p[s.end] - p[s.start]).normal();
    // The X axis is reversed for a clockwise contour, so it has the same sense of rotation
    // whatever the point order. The position below must use the unreversed d, because the offset
    // counts from the start vertex.
    const AcGeVector3d x = getFlMp().sindPunkteImUhrzeigersinn() ? -d : d;
    s.con.setCoords(x, getFlMp().getNormal().normal());
    s.con.setPosition(p[s.start] + d * s.offset);
}

// Computes from the stored edge, not from the connection's own position, so the two can differ for
// a connection placed by its partner. Both results are left untouched for a bad slot or edge, so
// callers must preset them.
void qenDbPipeArea::getEinAusTrittsDesc(int slot, AcGePoint3d& point, AcGeVector3d& direction) const
{
    if (slot < 0 || slot > 3)
        return;
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const Slot& s = m_slots[static_cast<std::size_t>(slot)];
    if (s.start < 0 || s.end < 0 || s.start >= p.length() || s.end >= p.length())
        return;
    const AcGeVector3d d = (p[s.end] - p[s.start]).normal();
    point = p[s.start] + d * s.offset;
    // Lies in the contour's plane, square to the edge: an edge along X with a normal along Z gives
    // -Y.
    direction = d.crossProduct(getFlMp().getNormal().normal());
}

AcGePoint3d qenDbPipeArea::getEinAusTrittsPunkt(int slot) const
{
    // Stays the answer when the slot or its edge is unusable.
    AcGePoint3d point = AcGePoint3d::kOrigin;
    AcGeVector3d direction;
    getEinAusTrittsDesc(slot, point, direction);
    return point;
}

// Joins this side only: the partner is opened for read and does not learn of the connection, so
// its own link has to be set separately. The slot's edge and offset stay as they were; position
// and axes come from the partner.
bool qenDbPipeArea::setAnschlussConnectTo(int slot, const AcDbObjectId& partnerId, int partnerNumber)
{
    if (slot < 0 || slot > 3)
        return false;
    beginEdit();
    AcDbObjectPointer<qenDbConnectedObject> partner(partnerId, AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk || partnerNumber < 0 ||
        partnerNumber >= partner->getAnschlussCount(false))
        return false;
    const QenAnschluss* other = partner->getAnschluss(partnerNumber);
    if (other == nullptr)
        return false;
    QenAnschluss& c = m_slots[static_cast<std::size_t>(slot)].con;
    c.setConnection(partnerId, partnerNumber);
    // The X axis is reversed because the two connections face each other across the common edge.
    c.setCoords(-other->getXVec(), other->getYVec());
    c.setPosition(other->getPosition());
    return true;
}

// Puts the connections back on the contour from their stored edges, for instance after these have
// changed. Edges of no length are passed over, as they give no direction.
void qenDbPipeArea::alignAnschlusseOnKontur()
{
    beginEdit();
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    for (int k = 0; k < 4; ++k) {
        const Slot& s = m_slots[static_cast<std::size_t>(k)];
        if (s.start < 0 || s.end < 0 || s.start >= p.length() || s.end >= p.length() ||
            p[s.start].distanceTo(p[s.end]) <= 1e-10)
            continue;
        // Free slots and those joined to another pipe area follow this contour. A connection to
        // any other kind of object keeps the position its partner gave it.
        if (s.con.isFree() || isPipeArea(s.con.getConBauteilId()))
            placeOnEdge(k);
    }
}

bool qenDbPipeArea::placeAtNearestEdge(int slot, const AcGePoint3d& point)
{
    int hole = -1, start = -1, end = -1;
    if (!getFlMp().getClosestKonturSegTo(hole, start, end, point, false))
        return false;
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const AcGeLineSeg3d edge(p[start], p[end]);
    // The nearest point is taken on the bounded edge, so the offset lies between 0 and the edge
    // length even for a point beyond a vertex.
    return setAnschlussDesc(slot, start, end, edge.closestPointTo(point).distanceTo(p[start]));
}

// Takes the place from the polylines of the module display block when there is one, otherwise from
// a rule based on the contour and the spacing. The block's ends need not lie on the contour: each
// is moved to the nearest edge.
void qenDbPipeArea::setDefaultAnschlussPosOnKontur(int k)
{
    if (k < 0 || k > 3)
        return;
    beginEdit();
    if (!m_modulDisplayBtrId.isNull()) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(m_modulDisplayBtrId, AcDb::kForRead);
        if (block.openStatus() == Acad::eOk) {
            std::vector<AcGePoint3dArray> lines;
            for (const AcDbObjectId& id : block->entityIds()) {
                AcDbObjectPointer<AcDbPolyline> line(id, AcDb::kForRead);
                if (line.openStatus() != Acad::eOk)
                    continue;
                AcGePoint3dArray points;
                for (unsigned int i = 0; i < line->numVerts(); ++i) {
                    AcGePoint3d v;
                    line->getPointAt(i, v);
                    points.append(v);
                }
                if (points.length() > 0)
                    lines.push_back(points);
            }
            const bool both = m_paar1 && m_paar2;
            // With both pairs two consecutive polylines form one variant: six polylines give three
            // variants, and variant 2 uses polylines 4 and 5. An odd one left over is ignored.
            const int c = static_cast<int>(lines.size()) / (both ? 2 : 1);
            m_anzVarianten = c;
            // An opened block that yields no complete variant ends the call and leaves the slot
            // where it was; the rule below applies only when the block cannot be opened or no edge
            // is found.
            if (c < 1)
                return;
            // This is where a variant counted up past the last one returns to 0.
            if (m_aktVariante < 0 || m_aktVariante >= c)
                m_aktVariante = 0;
            const int v = m_aktVariante;
            AcGePoint3d point;
            if (!both) {
                const AcGePoint3dArray& l = lines[static_cast<std::size_t>(v)];
                point = (k == 0 || k == 2) ? l.first() : l.last();
            } else {
                const AcGePoint3dArray& first = lines[static_cast<std::size_t>(2 * v)];
                const AcGePoint3dArray& second = lines[static_cast<std::size_t>(2 * v + 1)];
                point = k == 0 ? first.first() : k == 2 ? first.last() : k == 1 ? second.first() : second.last();
            }
            const double zeinh = objZeinh();
            AcGePoint3d origin;
            AcGeVector3d ax, ay;
            getFlMp().getPlane().getCoordSystem(origin, ax, ay);
            const AcGeVector3d az = ax.crossProduct(ay);
            // The block is drawn in millimetres, so its coordinates are scaled to drawing units
            // and then laid into the contour's plane.
            const AcGePoint3d mapped = origin + ax * (point.x * zeinh) + ay * (point.y * zeinh) + az * (point.z * zeinh);
            if (placeAtNearestEdge(k, mapped))
                return;
        }
    }
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const int n = p.length();
    const double s = m_abstand * objZeinh();
    if (n >= 2) {
        if (isDurchleitung()) {
            if (k == 1 || k == 3) {
                const int a = n / 2 - 1, b = n / 2;
                setAnschlussDesc(k, a, b, p[a].distanceTo(p[b]) * (k == 1 ? 0.75 : 0.25));
            } else {
                setAnschlussDesc(k, n - 1, 0, p[n - 1].distanceTo(p[0]) * (k == 0 ? 0.25 : 0.75));
            }
        } else {
            const int a = k <= 1 ? 0 : n / 2;
            // The two connections of a pair sit one spacing apart, half a spacing in from the
            // vertex: at 100 mm spacing they lie 50 and 150 mm from the start. The second pair
            // starts at the vertex halfway round, which for four points is edge 2 to 3.
            setAnschlussDesc(k, a, a + 1, (k == 0 || k == 2 ? 0.5 : 1.5) * s);
        }
    }
    applyOccupation(false);
}

void qenDbPipeArea::setzeVorgabeAnschluesse()
{
    beginEdit();
    for (int k = 0; k < 4; ++k)
        if (k <= 1 ? m_paar1 : m_paar2) {
            setDefaultAnschlussPosOnKontur(k);
            legeModulRohre();
        }
}

int qenDbPipeArea::getAnzVorgabeAnschlussVarianten() const { return m_anzVarianten; }
int qenDbPipeArea::getAktVorgabeAnschlussVariante() const { return m_aktVariante; }

// Counts up without a limit of its own; placing the connections brings the number back into range.
// With three variants, 2 becomes 3 and then 0.
void qenDbPipeArea::stepAktVorgabeAnschlussVariante()
{
    beginEdit();
    ++m_aktVariante;
    setzeVorgabeAnschluesse();
    // Must follow the placement, so that the global receives the number after it has been brought
    // back into range and not the raw count.
    g_zandorVorgabeVariante = m_aktVariante;
}

// Tries for each slot of a present pair the gentlest correction first: keep the position, then
// move it square onto the edge, then fall back to the default offset. Areas outside a database are
// left alone.
void qenDbPipeArea::tryRepairAnschluesseOnKontur(bool searchEdge)
{
    if (database() == nullptr)
        return;
    beginEdit();
    if (searchEdge || !isDurchleitung()) {
        const AcGePoint3dArray& p = getFlMp().getKonturPoints();
        const int n = p.length();
        for (int k = 0; k < 4; ++k) {
            if (!(k <= 1 ? m_paar1 : m_paar2))
                continue;
            Slot& s = m_slots[static_cast<std::size_t>(k)];
            const AcGePoint3d pos = s.con.getPosition();
            int start = s.start, end = s.end;
            // The stored edge is kept as long as its indices fit the contour; a new one is
            // searched only on request or when they do not.
            if (searchEdge || start < 0 || end < 0 || start >= n || end >= n) {
                int hole = -1;
                if (!getFlMp().getClosestKonturSegTo(hole, start, end, pos, false)) {
                    setDefaultAnschlussPosOnKontur(k);
                    continue;
                }
            }
            const AcGeLineSeg3d edge(p[start], p[end]);
            // The position already lies on the edge, so only its offset is refreshed.
            if (edge.isOn(pos, AcGeContext::gTol) && setAnschlussDesc(k, start, end, pos.distanceTo(p[start])))
                continue;
            const AcGeVector3d d = (p[end] - p[start]).normal();
            const AcGePoint3d foot = p[start] + d * (pos - p[start]).dotProduct(d);
            // On an edge from (0,0) to (1000,0) a position (400,30) gives offset 400. The foot of
            // (1200,30) falls beyond the end, so the default of half or one and a half spacings is
            // used.
            const double offset = edge.isOn(foot, AcGeContext::gTol)
                                      ? foot.distanceTo(p[start])
                                      : ((k == 1 || k == 3) ? 1.5 : 0.5) * m_abstand * objZeinh();
            // setAnschlussDesc moves free connections only; the extra call moves joined ones as
            // well.
            if (setAnschlussDesc(k, start, end, offset))
                placeOnEdge(k);
        }
    }
    if (isDurchleitung())
        alignAnschlusseOnKontur();
}

// Joining and parting -------------------------------------------------------------------------

Acad::ErrorStatus qenDbPipeArea::openConnectionsTo(qenDbPipeArea& other, const AcGePoint3d& pick)
{
    // Everything that can fail is checked before the first change, so an error leaves both areas
    // as they were. Both areas must be writable, since each gets its own edge data and its own
    // half of the links.
    int hole = -1, s = -1, e = -1, os = -1, oe = -1;
    if (!getFlMp().getClosestKonturSegTo(hole, s, e, pick, false) ||
        !other.getFlMp().getClosestKonturSegTo(hole, os, oe, pick, false))
        return Acad::eInvalidInput;
    const AcGePoint3dArray& p = getFlMp().getKonturPoints();
    const AcGePoint3dArray& q = other.getFlMp().getKonturPoints();
    const AcGeVector3d d = (p[e] - p[s]).normal();
    const AcGeVector3d od = (q[oe] - q[os]).normal();
    if (!d.isParallelTo(od, AcGeContext::gTol) || !other.hasAnschPaar1())
        return Acad::eInvalidInput;
    // The narrower spacing decides for both areas: with 100 and 150 mm the supply and return
    // connections are 100 mm apart, 50 mm either side of the centre.
    const double w = std::min(m_abstand, other.m_abstand) * objZeinh();
    const double h = w / 2.0;
    const AcGePoint3d c = chainCentre(p[s], p[e], d, pick, w, h);
    const AcGePoint3d a = c - d * h, b = c + d * h;
    // Comes first because it lifts the permanent mark from slots 2 and 3, which could not be
    // placed or joined otherwise.
    setAnschPaar2(true);
    setAnschlussDesc(3, s, e, a.distanceTo(p[s]));
    setAnschlussDesc(2, s, e, b.distanceTo(p[s]));
    alignAnschlusseOnKontur();

    const AcGePoint3d oc = chainCentre(q[os], q[oe], od, pick, w, h);
    // Neighbouring contours may run along the common edge in opposite directions. The sign cancels
    // this, so oa faces a and ob faces b in either case.
    const double sigma = d.dotProduct(od) > 0.0 ? 1.0 : -1.0;
    const AcGePoint3d oa = oc - od * (h * sigma), ob = oc + od * (h * sigma);
    other.setAnschlussDesc(1, os, oe, oa.distanceTo(q[os]));
    other.setAnschlussDesc(0, os, oe, ob.distanceTo(q[os]));
    other.alignAnschlusseOnKontur();
    // Links are made after placing, while newly opened slots are still free to be moved. Slot 2
    // meets the other area's slot 0 and slot 3 its slot 1, the pattern sammleFlaechenKette follows
    // from area to area.
    m_slots[2].con.setConnection(other.objectId(), 0);
    other.m_slots[0].con.setConnection(objectId(), 2);
    m_slots[3].con.setConnection(other.objectId(), 1);
    other.m_slots[1].con.setConnection(objectId(), 3);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbPipeArea::closeConnectionsTo(qenDbPipeArea& other)
{
    // Parts every link between the two areas and notes the slots affected on each side, because
    // the links themselves can no longer tell afterwards which pair was joined.
    beginEdit();
    bool partedHere[4] = {false, false, false, false};
    bool partedThere[4] = {false, false, false, false};
    const AcDbObjectId otherId = other.objectId();
    for (int k = 0; k < 4; ++k) {
        QenAnschluss& c = m_slots[static_cast<std::size_t>(k)].con;
        if (c.getConBauteilId() != otherId || otherId.isNull())
            continue;
        const int m = c.getConAnsNr();
        // The other side is parted only when its connection really points back here, and before
        // this side's link is removed.
        if (m >= 0 && m < 4 && other.m_slots[static_cast<std::size_t>(m)].con.getConBauteilId() == objectId()) {
            other.beginEdit();
            other.m_slots[static_cast<std::size_t>(m)].con.removeConnection(objectId());
            partedThere[m] = true;
        }
        c.removeConnection(otherId);
        partedHere[k] = true;
    }
    // Only an area with both pairs gives one up, so it always keeps the other. Pair 1 goes when
    // slot 0 or 1 was parted, otherwise pair 2.
    if (m_paar1 && m_paar2) {
        if (partedHere[0] || partedHere[1])
            setAnschPaar1(false);
        else
            setAnschPaar2(false);
    }
    if (other.m_paar1 && other.m_paar2) {
        if (partedThere[0] || partedThere[1])
            other.setAnschPaar1(false);
        else
            other.setAnschPaar2(false);
    }
    return Acad::eOk;
}

// Exchanging supply and return -----------------------------------------------------------------

void qenDbPipeArea::tauscheAnschluesse(int a, int b)
{
    Slot& sa = m_slots[static_cast<std::size_t>(a)];
    Slot& sb = m_slots[static_cast<std::size_t>(b)];
    if (isDurchleitung() && !m_paar2) {
        // Whole exchange; the partners come back to their slots in the partner exchange.
        const QenAnschluss keep = sa.con;
        sa.con = sb.con;
        sb.con = keep;
        alignAnschlusseOnKontur();
        return;
    }
    // Partners, numbers and whole slots are copied before the first write, since the steps below
    // overwrite both slots in turn.
    const AcDbObjectId partnerA = sa.con.getConBauteilId(), partnerB = sb.con.getConBauteilId();
    const int numberA = sa.con.getConAnsNr(), numberB = sb.con.getConAnsNr();
    const Slot pa = sa, pb = sb;
    setAnschlussDesc(a, pb.start, pb.end, pb.offset);
    setAnschlussDesc(b, pa.start, pa.end, pa.offset);
    // Set by hand because setAnschlussDesc leaves joined connections where they are.
    sa.con.setCoords(pb.con.getXVec(), pb.con.getYVec());
    sa.con.setPosition(pb.con.getPosition());
    sb.con.setCoords(pa.con.getXVec(), pa.con.getYVec());
    sb.con.setPosition(pa.con.getPosition());

    const auto take = [](QenAnschluss& c, const AcDbObjectId& id, int number) {
        if (c.isPermanentlyOccupied())
            return;
        if (id.isNull() || number < 0)
            c.removeConnection(AcDbObjectId::kNull);
        else
            c.setConnection(id, number);
    };
    take(sa.con, partnerB, numberB);
    take(sb.con, partnerA, numberA);
    const auto retarget = [this](const AcDbObjectId& id, int number, int slot) {
        if (id.isNull() || number < 0)
            return;
        // An area already open for write cannot be opened a second time, so its open object is
        // used and marked as changed here.
        for (qenDbPipeArea* open : swappingAreas()) {
            if (open != this && open->objectId() == id) {
                if (QenAnschluss* back = open->getAnschluss(number)) {
                    open->assertWriteEnabled();
                    open->setChanged();
                    back->setConnection(objectId(), slot);
                }
                return;
            }
        }
        AcDbObjectPointer<qenDbConnectedObject> partner(id, AcDb::kForWrite);
        if (partner.openStatus() != Acad::eOk || number >= partner->getAnschlussCount(false))
            return;
        if (QenAnschluss* back = partner->getAnschluss(number))
            back->setConnection(objectId(), slot);
    };
    // Each partner must now point to the slot that took it over. If slot 0 was joined to number 2
    // of an area and slot 1 to its number 3, then number 2 afterwards points to slot 1 and number
    // 3 to slot 0.
    retarget(partnerA, numberA, b);
    retarget(partnerB, numberB, a);
    alignAnschlusseOnKontur();
}

void qenDbPipeArea::swapAnschluesse(bool propagate, AcDbObjectIdArray& done)
{
    beginEdit();
    // Must be registered before the first exchange, so that areas swapped further along the chain
    // can find this one while it is open.
    const SwappingArea swapping(this);
    done.append(objectId());
    AcDbObjectIdArray handled;
    const auto propagateFrom = [&](int first, int second) {
        for (int slot : {first, second}) {
            const QenAnschluss& c = m_slots[static_cast<std::size_t>(slot)].con;
            AcDbObjectIdArray chain;
            AcDbIntArray kinds;
            sammleFlaechenKette(c.getConBauteilId(), c.getConAnsNr(), chain, kinds);
            for (int i = 0; i < chain.length(); ++i) {
                // An area can be reached from both slots of the pair; swapping it twice would undo
                // the exchange.
                if (handled.contains(chain[i]))
                    continue;
                AcDbObjectPointer<qenDbPipeArea> area(chain[i], AcDb::kForWrite);
                if (area.openStatus() != Acad::eOk)
                    continue;
                // Called without propagation, as the chain gathered here already holds the areas
                // further on.
                area->swapAnschluesse(false, done);
                handled.append(chain[i]);
            }
        }
    };
    if (m_paar1) {
        tauscheAnschluesse(0, 1);
        if (propagate)
            propagateFrom(0, 1);
    }
    if (m_paar2) {
        handled.setLogicalLength(0);
        tauscheAnschluesse(2, 3);
        if (propagate)
            propagateFrom(2, 3);
    }
    m_clockwise = !m_clockwise;
}

// Chains and circuit lengths --------------------------------------------------------------------

void qenDbPipeArea::sammleFlaechenKette(const AcDbObjectId& areaId, int number, AcDbObjectIdArray& ids,
                                        AcDbIntArray& kinds)
{
    // Follows the connections from area to area and records for each the number through which it
    // was entered. It ends at a free connection, at an object that is not a pipe area, or at an
    // area already in ids, which also stops a ring. Entries the caller leaves in ids therefore cut
    // the walk short.
    AcDbObjectId id = areaId;
    while (!id.isNull() && isPipeArea(id) && !ids.contains(id)) {
        AcDbObjectPointer<qenDbPipeArea> area(id, AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            return;
        ids.append(id);
        kinds.append(number);
        int exit = -1;
        if (area->getAnschlussCount(false) > 2) {
            // The way out on the same run of pipe: entered at 0 the walk leaves at 2, entered at 1
            // it leaves at 3, and the reverse.
            static const int next[4] = {2, 3, 0, 1};
            exit = number >= 0 && number < 4 ? next[number] : -1;
        } else if (area->isBlindFlaeche()) {
            static const int next[4] = {1, 0, 3, 2};
            exit = number >= 0 && number < 4 ? next[number] : -1;
        }
        if (exit < 0)
            return;
        const QenAnschluss& c = area->m_slots[static_cast<std::size_t>(exit)].con;
        id = c.getConAnsNr() >= 0 ? c.getConBauteilId() : AcDbObjectId::kNull;
        number = c.getConAnsNr();
    }
}

double qenDbPipeArea::kettenRohrLaenge(const AcDbObjectId& areaId, int number)
{
    AcDbObjectIdArray ids;
    AcDbIntArray kinds;
    sammleFlaechenKette(areaId, number, ids, kinds);
    double sum = 0.0;
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<qenDbPipeArea> area(ids[i], AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            continue;
        // With both pairs, pipe 2 joins slots 3 and 1, so an area entered there adds pipe 2. In
        // all other cases pipe 1 counts.
        if (area->hasAnschPaar1() && area->hasAnschPaar2() && (kinds[i] == 1 || kinds[i] == 3))
            sum += area->rohrLaenge2();
        else
            sum += area->rohrLaenge();
    }
    return sum;
}

void qenDbPipeArea::sammleVerbundeneFlaechen(const qenDbPipeArea* area, AcDbObjectIdArray& ids)
{
    ids.setLogicalLength(0);
    if (area == nullptr)
        return;
    ids.append(area->objectId());
    // ids is both result and queue: it grows during the loop, and its length is read anew on each
    // pass.
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<qenDbPipeArea> opened;
        // The first area is used as passed in, not opened again, since the caller may hold it open
        // for write.
        const qenDbPipeArea* current = area;
        if (i > 0) {
            opened.open(ids[i], AcDb::kForRead);
            if (opened.openStatus() != Acad::eOk)
                continue;
            current = opened.object();
        }
        for (const Slot& slot : current->m_slots) {
            const AcDbObjectId partner = slot.con.getConBauteilId();
            if (slot.con.getConAnsNr() >= 0 && isPipeArea(partner) && !ids.contains(partner))
                ids.append(partner);
        }
    }
}

// Sums over all connected areas; feed is the part of total that lies in pass-through areas, not an
// addition to it.
void qenDbPipeArea::kreisRohrLaengeInMeter(double& total, double& feed, bool estimate) const
{
    total = feed = 0.0;
    if (isBlindFlaeche())
        return;
    AcDbObjectIdArray ids;
    sammleVerbundeneFlaechen(this, ids);
    const double zeinh = objZeinh();
    for (int i = 0; i < ids.length(); ++i) {
        AcDbObjectPointer<qenDbPipeArea> opened;
        const qenDbPipeArea* area = this;
        if (i > 0) {
            opened.open(ids[i], AcDb::kForRead);
            if (opened.openStatus() != Acad::eOk)
                continue;
            area = opened.object();
        }
        double length = 0.0;
        if (!estimate || area->isDurchleitung())
            length = area->rohrLaenge() + (area->hasAnschPaar2() ? area->rohrLaenge2() : 0.0);
        else if (area->verlegeAbstand() > 0.0)
            length = area->getFlMp().getArea(true) / area->verlegeAbstand() / 1000.0 / (zeinh * zeinh);
        total += length;
        if (area->isDurchleitung())
            feed += length;
    }
}

int qenDbPipeArea::getAnzahlDurchfuehrungen(const AcDbObjectId& isoAreaId) const
{
    assertReadEnabled();
    AcDbObjectPointer<qenDbIsoArea> iso(isoAreaId, AcDb::kForRead);
    if (iso.openStatus() != Acad::eOk || iso->getTrennFugen().GetSize() == 0)
        return 0;
    int count = 0;
    // Tests each pipe segment against each segment of every joint path and counts the hits.
    const auto cross = [&](const AcGePoint3dArray& pipe, const AcGePoint3d& exception) {
        for (int i = 0; i + 1 < pipe.length(); ++i) {
            const AcGeLineSeg3d segment(pipe[i], pipe[i + 1]);
            for (INT_PTR j = 0; j < iso->getTrennFugen().GetSize(); ++j) {
                const AcGePoint3dArray& path = iso->getTrennFugen()[j].getStMp().getStreckenPoints();
                for (int k = 0; k + 1 < path.length(); ++k) {
                    AcGePoint3d at;
                    if (!segment.intersectWith(AcGeLineSeg3d(path[k], path[k + 1]), at))
                        continue;
                    // In a feed line a hit at the connection itself is not counted: slot 0 is the
                    // exception for pipe 1, slot 1 for pipe 2.
                    if (m_muster == eZuleitung && at.isEqualTo(exception))
                        continue;
                    ++count;
                }
            }
        }
    };
    cross(m_rohr1, m_slots[0].con.getPosition());
    cross(m_rohr2, m_slots[1].con.getPosition());
    return count;
}
