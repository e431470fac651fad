/*
 * Holds an insulated floor area: a contour with named holes, separation joints and the boards laid
 * over it. Setters and the data-node readers store values and mark the object changed, but they do
 * not lay boards; recalculateDaemmung does that from contour, start point, angle and board size,
 * calling layQuadrant four times. Hole names sit in a list parallel to the holes of the base
 * class, and the hole methods refuse to work when the two lengths differ. Moving grip points lays
 * the boards anew in a database object, while a transformation moves the existing ones along.
 */
#include "zandor/areas/qenDbIsoArea.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenZandorText.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "halvik/qenFlaechenUtil.h"
#include "halvik/qenPlanarShape.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGiDrawable.h>
#include <halcore/CLeaf.h>
#include <halcore/CLogger.h>
#include <halcore/CNode.h>
#include <halcore/CQenSubStr.h>
#include <mfc/CException.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbIsoArea, qenDbBaseArea, L"QENDBISOAREA", zandorAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"qenDbIsoArea";
constexpr double kHalfPi = 1.5707963267948966;
// How far a board stays from every edge to be its own piece.
constexpr double kClearGap = 1e-6;

// DBL_MAX in all three coordinates marks a start point that was not set. The exact comparison
// works because the mark is assigned as it is and kept out of transformations.
bool isUnset(const AcGePoint3d& p) { return p.x == DBL_MAX && p.y == DBL_MAX && p.z == DBL_MAX; }

// The normal the boards are laid about: the stored one, else the polygon engine's where it takes
// the area (no host region built for it), else the region's.
AcGeVector3d layingNormal(const qenFlaecheMitPunkten& area)
{
    // A stored normal of zero length means that none was given, so the normal has to come from the
    // geometry.
    if (area.getStoredNormal().isZeroLength(AcGeContext::gTol))
        if (const qenPlanarShape* shape = area.getPlanarShape(true))
            return shape->frame().normal();
    return area.getNormal().normal();
}

double closedLength(const AcGePoint3dArray& points)
{
    double sum = 0.0;
    const int n = points.length();
    // The modulo adds the edge from the last point back to the first: a square of side 1000 gives
    // 4000. Fewer than two points give 0.
    for (int i = 0; i < n && n > 1; ++i)
        sum += points[i].distanceTo(points[(i + 1) % n]);
    return sum;
}

// The contour and holes in the plane's 2D system: a board that lies inside the contour without
// touching an edge or a hole is its own piece, so only the boards at edges and holes go through
// the boolean operation.
class BoardFilter {
public:
    explicit BoardFilter(const qenFlaecheMitPunkten& contour)
    {
        AcGePoint3d origin;
        contour.getPlane().getCoordSystem(origin, m_x, m_y);
        m_origin = origin;
        // Unit axes keep lengths in the plane equal to lengths in space, which kClearGap relies
        // on.
        m_x.normalize();
        m_y.normalize();
        // The contour has to be loop 0 and the holes follow; isClear tells them apart by that
        // index.
        m_loops.push_back(toPlane(contour.getKonturPoints()));
        for (const qenFlaecheMitPunkten* hole : contour.getLoecher())
            m_loops.push_back(toPlane(hole->getKonturPoints()));
    }

    // The board lies strictly inside the contour, away from every hole.
    bool isClear(const AcGePoint3d (&corners)[4]) const
    {
        Loop board;
        for (const AcGePoint3d& c : corners)
            board.push_back(toPlane(c));
        // Corners inside are not enough for a contour with a notch, which may cut in between two
        // corners, so the edges are compared as well.
        for (const Pt& c : board)
            if (!inside(m_loops[0], c))
                return false;
        for (std::size_t l = 0; l < m_loops.size(); ++l) {
            const Loop& loop = m_loops[l];
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const Pt& a = loop[i];
                const Pt& b = loop[(i + 1) % loop.size()];
                for (std::size_t k = 0; k < 4; ++k)
                    if (touches(a, b, board[k], board[(k + 1) % 4]))
                        return false;
                // A hole that lies wholly within the board touches none of its edges; its points
                // give it away.
                if (l > 0 && inside(board, a))
                    return false;
            }
            // The opposite case, a board wholly within a hole. No edges meet at this point, so one
            // corner decides for the whole board.
            if (l > 0 && inside(loop, board[0]))
                return false;
        }
        return true;
    }

private:
    struct Pt {
        double u, v;
    };
    using Loop = std::vector<Pt>;

    Pt toPlane(const AcGePoint3d& p) const
    {
        const AcGeVector3d d = p - m_origin;
        return {d.dotProduct(m_x), d.dotProduct(m_y)};
    }
    Loop toPlane(const AcGePoint3dArray& points) const
    {
        Loop loop;
        for (int i = 0; i < points.length(); ++i)
            loop.push_back(toPlane(points[i]));
        return loop;
    }
    // Counts the edges to the right of the point; an odd number means inside. In a square from 0
    // to 10, the point (5, 5) has just the right edge beyond it. Comparing with ">" at both ends
    // counts a shared corner once and skips horizontal edges, which would otherwise divide by
    // zero. Points on an edge may fall either way; touches() covers those.
    static bool inside(const Loop& loop, const Pt& p)
    {
        bool in = false;
        for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
            if ((loop[i].v > p.v) != (loop[j].v > p.v) &&
                p.u < (loop[j].u - loop[i].u) * (p.v - loop[i].v) / (loop[j].v - loop[i].v) + loop[i].u)
                in = !in;
        return in;
    }
    // Twice the signed area of the triangle; the sign tells on which side of the line from o to a
    // the point b lies.
    static double cross(const Pt& o, const Pt& a, const Pt& b)
    {
        return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u);
    }
    // The segments meet or come closer than a small tolerance (boxes overlapping included).
    static bool touches(const Pt& a, const Pt& b, const Pt& c, const Pt& d)
    {
        constexpr double eps = kClearGap;
        // Segments whose boxes are more than the tolerance apart cannot touch, which settles most
        // pairs of a large contour cheaply.
        if (std::max(a.u, b.u) + eps < std::min(c.u, d.u) || std::max(c.u, d.u) + eps < std::min(a.u, b.u) ||
            std::max(a.v, b.v) + eps < std::min(c.v, d.v) || std::max(c.v, d.v) + eps < std::min(a.v, b.v))
            return false;
        const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
        // A cross product is segment length times distance from its line, so the tolerance is
        // scaled by the length instead of dividing: for 1000 long, the limit is 0.001.
        const double la = std::hypot(b.u - a.u, b.v - a.v) * eps, lc = std::hypot(d.u - c.u, d.v - c.v) * eps;
        // Being near the other segment's line counts as touching once the boxes overlap. This may
        // report a contact that is not there, which costs no more than a boolean operation for
        // that board.
        if (std::fabs(d1) <= la || std::fabs(d2) <= la || std::fabs(d3) <= lc || std::fabs(d4) <= lc)
            return true;
        // A true crossing has the ends of each segment on opposite sides of the other.
        return (d1 > 0) != (d2 > 0) && (d3 > 0) != (d4 > 0);
    }

    AcGePoint3d m_origin;
    AcGeVector3d m_x, m_y;
    std::vector<Loop> m_loops;
};

// A board size in millimetres as the laying takes it: unset (0 or less) stands for a board that
// crosses the whole area.
double layingSize(double size) { return size > 0.0 ? size : qenDbIsoArea::kUnsetBoardSize; }

}  // namespace

// Starts without a laying point; getVerlegeStart then falls back to the contour.
qenDbIsoArea::qenDbIsoArea() : m_verlegeStart(DBL_MAX, DBL_MAX, DBL_MAX) {}

qenDbIsoArea::~qenDbIsoArea() = default;

int qenDbIsoArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbIsoArea::BirthVersion() const { return kCurrentVersion; }
CString qenDbIsoArea::getName() const { return CString(); }

void qenDbIsoArea::beginEdit()
{
    // Comes before any change to a member, because the host records the state for undo here.
    // Methods call beginEdit before they check their arguments, so even a refused call marks the
    // object changed.
    assertWriteEnabled();
    setChanged();
}

// The rule behind the hole methods: name h belongs to hole h, so both lists must have the same
// length.
bool qenDbIsoArea::countsAgree() const { return m_lochNamen.GetSize() == getFlMp().getLoecher().length(); }

std::uint32_t qenDbIsoArea::subSetAttributes(AcGiDrawableTraits* traits)
{
    return qenDbBaseArea::subSetAttributes(traits) | AcGiDrawable::kDrawableViewDependentViewportDraw;
}

Acad::ErrorStatus qenDbIsoArea::subErase(bool erasing)
{
    setChanged();
    return AcDbEntity::subErase(erasing);
}

// Contour and holes ---------------------------------------------------------------------------

bool qenDbIsoArea::set(const qenFlaecheMitPunkten& area)
{
    beginEdit();
    // Holes that arrive with the area would have no entries in the name list; they have to come in
    // through setLoch.
    if (area.hasLoecher())
        return false;
    return qenDbBaseArea::set(area);
}

bool qenDbIsoArea::setLoch(const CString& name, const AcGePoint3dArray& points)
{
    beginEdit();
    // Both characters serve as separators in the filed text, so a name containing one would be
    // split on reading.
    if (!countsAgree() || name.Find(L'\u00A7') >= 0 || name.Find(L'|') >= 0)
        return false;
    // An empty name does not identify a hole, so each call without a name adds another one.
    if (!name.IsEmpty()) {
        for (INT_PTR h = 0; h < m_lochNamen.GetSize(); ++h) {
            if (m_lochNamen[h] != name)
                continue;
            // The change is made in a copy, which then replaces the stored area as a whole. The
            // hole keeps its index, so the name list stays as it is.
            qenFlaecheMitPunkten contour(getFlMp());
            contour.getLoecher()[static_cast<int>(h)]->setKontur(points);
            contour.cleanTmpData();
            // The base method is named on purpose: this class's own set() refuses an area with
            // holes.
            return qenDbBaseArea::set(contour);
        }
    }
    // The name follows only after the hole was accepted; the other way round, a refusal would
    // leave the lists unequal.
    if (!addLoch(points))
        return false;
    m_lochNamen.Add(name);
    return true;
}

const qenFlaecheMitPunkten* qenDbIsoArea::getLoch(const CString& name) const
{
    assertReadEnabled();
    if (!countsAgree())
        return nullptr;
    // The first hole of that name wins. The pointer leads into the stored area, so it should not
    // be kept across a change of the holes.
    for (INT_PTR h = 0; h < m_lochNamen.GetSize(); ++h)
        if (m_lochNamen[h] == name)
            return getFlMp().getLoecher()[static_cast<int>(h)];
    return nullptr;
}

bool qenDbIsoArea::removeLoch(const CString& name)
{
    beginEdit();
    if (!countsAgree())
        return false;
    for (INT_PTR h = 0; h < m_lochNamen.GetSize(); ++h) {
        // The hole goes first and its name only on success. With several holes of the same name,
        // the first that can be removed is taken.
        if (m_lochNamen[h] == name && qenDbBaseArea::removeLoch(static_cast<int>(h))) {
            m_lochNamen.RemoveAt(h);
            return true;
        }
    }
    return false;
}

bool qenDbIsoArea::removeLoch(int index)
{
    beginEdit();
    // The base class judges the index, so RemoveAt is reached only with one that was valid for the
    // holes and, the counts being equal, for the names.
    if (!countsAgree() || !qenDbBaseArea::removeLoch(index))
        return false;
    m_lochNamen.RemoveAt(index);
    return true;
}

// Separation joints ---------------------------------------------------------------------------

void qenDbIsoArea::addTrennFuge(const qenTrennFuge& joint)
{
    beginEdit();
    m_trennFugen.Add(joint);
}

const qenTrennFugeArray& qenDbIsoArea::getTrennFugen() const
{
    assertReadEnabled();
    return m_trennFugen;
}

bool qenDbIsoArea::modTrennFuge(int jointIndex, int pointIndex, const AcGePoint3d& point)
{
    beginEdit();
    // A negative index counts as a programming error and throws, while one past the end is
    // answered with false.
    if (jointIndex < 0)
        AfxThrowInvalidArgException();
    if (jointIndex >= m_trennFugen.GetSize())
        return false;
    return m_trennFugen.ElementAt(jointIndex).stMp().modPoint(pointIndex, point);
}

bool qenDbIsoArea::removeTrennFugenPunkt(int jointIndex, int pointIndex)
{
    beginEdit();
    if (jointIndex < 0)
        AfxThrowInvalidArgException();
    if (jointIndex >= m_trennFugen.GetSize())
        return false;
    return m_trennFugen.ElementAt(jointIndex).stMp().removePoint(pointIndex);
}

bool qenDbIsoArea::removeTrennFugeAt(const AcGePoint3d& point)
{
    beginEdit();
    INT_PTR best = -1;
    double bestDistance = 0.0;
    // Measures to the points of the joints, not to the lines between them. On a joint from (0, 0)
    // to (1000, 0), a pick at (500, 0) is 500 away, and another joint with a point 100 away would
    // be removed instead. Equal distances keep the earlier joint, and joints without points are
    // passed over.
    for (INT_PTR j = 0; j < m_trennFugen.GetSize(); ++j) {
        const AcGePoint3dArray& points = m_trennFugen[j].getStMp().getStreckenPoints();
        for (int i = 0; i < points.length(); ++i) {
            const double distance = points[i].distanceTo(point);
            if (best < 0 || distance < bestDistance) {
                best = j;
                bestDistance = distance;
            }
        }
    }
    if (best < 0)
        return false;
    m_trennFugen.RemoveAt(best);
    return true;
}

// Laying parameters ---------------------------------------------------------------------------

void qenDbIsoArea::setVerlegeStart(const AcGePoint3d& point)
{
    beginEdit();
    // A point off the contour's plane, or given before there is a contour, is ignored and the
    // earlier start stays.
    if (getFlMp().getKonturPoints().length() > 0 && getFlMp().getPlane().isOn(point, AcGeContext::gTol))
        m_verlegeStart = point;
}

AcGePoint3d qenDbIsoArea::getVerlegeStart() const
{
    assertReadEnabled();
    if (!isUnset(m_verlegeStart))
        return m_verlegeStart;
    // The fallback is read afresh on each call, so it follows the contour when its first point
    // moves.
    const AcGePoint3dArray& points = getFlMp().getKonturPoints();
    return points.length() > 0 ? points[0] : AcGePoint3d::kOrigin;
}

void qenDbIsoArea::setVerlegeWinkel(double angle)
{
    beginEdit();
    m_verlegeWinkel = angle;
}

double qenDbIsoArea::getVerlegeWinkel() const
{
    assertReadEnabled();
    return m_verlegeWinkel;
}

AcGeVector3d qenDbIsoArea::getVerlegeRichtung() const
{
    assertReadEnabled();
    if (getFlMp().getKonturPoints().length() == 0)
        return AcGeVector3d::kXAxis;
    const AcGeVector3d n = getFlMp().getNormal().normal();
    // The angle is in radians and turns about the area's normal, starting from a perpendicular
    // that depends on the normal alone.
    return n.perpVector().rotateBy(m_verlegeWinkel, n);
}

bool qenDbIsoArea::setSystemKey(const CString& key)
{
    beginEdit();
    // The key is the first part of the text filed with the hole names, so it must not contain
    // their separator.
    if (key.Find(L'\u00A7') >= 0)
        return false;
    m_systemKey = key;
    return true;
}

CString qenDbIsoArea::getSystemKey() const { return m_systemKey; }

void qenDbIsoArea::setIsoName(const CString& name)
{
    beginEdit();
    m_isoName = name;
}

CString qenDbIsoArea::getIsoName() const
{
    assertReadEnabled();
    return m_isoName;
}

void qenDbIsoArea::setIsoHoehe(double height)
{
    beginEdit();
    m_isoHoehe = height;
}

double qenDbIsoArea::getIsoHoehe() const
{
    assertReadEnabled();
    return m_isoHoehe;
}

void qenDbIsoArea::setElementLaenge(double length)
{
    beginEdit();
    m_elementLaenge = length;
}

double qenDbIsoArea::getElementLaenge() const
{
    assertReadEnabled();
    return m_elementLaenge;
}

void qenDbIsoArea::setElementBreite(double width)
{
    beginEdit();
    m_elementBreite = width;
}

double qenDbIsoArea::getElementBreite() const
{
    assertReadEnabled();
    return m_elementBreite;
}

bool qenDbIsoArea::getReservedFlag() const
{
    assertReadEnabled();
    return m_reserved;
}

void qenDbIsoArea::setReservedFlag(bool flag)
{
    beginEdit();
    m_reserved = flag;
}

const qenFlaecheMitPunktenArray& qenDbIsoArea::getDaemmPlatten() const
{
    assertReadEnabled();
    return m_platten;
}

// Laying of the boards ------------------------------------------------------------------------
//
// From the start S the boards are laid in four quadrants; the laying direction d turns by 90°
// about the normal after each. In quadrants 0 and 2 a board runs L along d and W across, in 1 and
// 3 W along d and L across, so that every board keeps the orientation of quadrant 0. Board
// (row r, column c) starts at S + c·a + r·b, shifted for the running bond with half-board offset
// (quadrant 0 odd rows by -a/2, 1 odd columns by +b/2, 2 even rows by -a/2, 3 even columns by
// +b/2) unless the area's extents diagonal is not longer than a board. A row ends when the square
// of side D (the diagonal) neither from the board origin nor from its unshifted origin reaches the
// extents; a quadrant ends when that happens in column 0. Each board is intersected with the contour, holes cut out.

void qenDbIsoArea::recalculateDaemmung()
{
    beginEdit();
    // Cleared before the checks, so each early return leaves the area without boards rather than
    // with outdated ones.
    m_platten.RemoveAll();
    // One size is enough: the other then becomes a board that crosses the whole area, which gives
    // strips.
    if (m_elementLaenge <= 0.0 && m_elementBreite <= 0.0)
        return;
    const qenFlaecheMitPunkten& contour = getFlMp();
    // A shape on the polygon engine has a valid contour; the host's region is built otherwise.
    if (contour.getPlanarShape(true) == nullptr && !contour.isValid())
        return;
    AcDbExtents box;
    if (!contour.getGeomExtents(box))
        return;
    // Board sizes are kept in millimetres and scaled to drawing units here: with a factor of
    // 0.001, a board of 1200 becomes 1.2 long.
    const double zeinh = objZeinh();
    const double length = layingSize(m_elementLaenge) * zeinh;
    const double width = layingSize(m_elementBreite) * zeinh;
    const AcGeVector3d n = layingNormal(contour);
    const AcGePoint3d start = getVerlegeStart();
    AcGeVector3d d = n.perpVector().rotateBy(m_verlegeWinkel, n);
    // The diagonal bounds the size of the area in any direction. Extents of 3000 by 4000 give
    // 5000, so boards of 1200 are staggered and boards of 6000 are not.
    const double reach = box.minPoint().distanceTo(box.maxPoint());
    const bool staggered = reach > length;

    // An estimate over all four quadrants, made before the loops start, since positions that yield
    // no piece do not count towards the piece limit. With a reach of 5000 and boards of 1200 by
    // 600 it is 4 · 6.17 · 10.33, about 255. As a double it cannot overflow on tiny boards as an
    // integer would.
    const double positions = 4.0 * (reach / length + 2.0) * (reach / width + 2.0);
    if (positions > kMaxBoardPositions) {
        CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                      CString(L"Insulation boards not laid: too many board positions"));
        return;
    }
    for (int q = 0; q < 4; ++q) {
        // A stop at the limit keeps the boards laid so far.
        if (!layQuadrant(q, d, start, length, width, reach, staggered, box)) {
            CLogger::GetInstance()->Write(L"WARNING", __FILE__, __LINE__,
                                          CString(L"Insulation boards: laying stopped at the piece limit"));
            return;
        }
        // Turns d in place, which gives the next quadrant its direction.
        d.rotateBy(kHalfPi, n);
    }
}

bool qenDbIsoArea::layQuadrant(int q, const AcGeVector3d& direction, const AcGePoint3d& start, double length,
                               double width, double reach, bool staggered, const AcDbExtents& box)
{
    // The same normal as in recalculateDaemmung; with a reversed one the quadrants would turn
    // against their directions and overlap.
    const AcGeVector3d n = layingNormal(getFlMp());
    const AcGeVector3d u = direction.normal();
    const AcGeVector3d v = AcGeVector3d(u).rotateBy(kHalfPi, n);
    const bool even = q % 2 == 0;
    // With boards of 1200 by 600, quadrant 0 steps 1200 along u and 600 along v. In quadrant 1, u
    // has turned by 90°, so it steps 600 along u and 1200 along v, and the long side still points
    // the same way.
    const AcGeVector3d a = u * (even ? length : width);
    const AcGeVector3d b = v * (even ? width : length);
    // The polygon engine decides the clear boards where it takes the area; the filter otherwise.
    const bool engine = getFlMp().getPlanarShape(true) != nullptr;
    // The filter is consulted only without the engine, so it gets an empty area when the engine is
    // there.
    const BoardFilter filter(engine ? qenFlaecheMitPunkten() : getFlMp());
    const AcGeVector3d ua = a.normal() * reach;
    const AcGeVector3d ub = b.normal() * reach;
    constexpr double tol = 1e-10;
    // Compares the upright box around the square with the area's extents. That box is larger than
    // a turned square, so it may keep a row going too long but does not end it early.
    const auto reaches = [&](const AcGePoint3d& p) {
        AcDbExtents square;
        square.addPoint(p);
        square.addPoint(p + ua);
        square.addPoint(p + ub);
        square.addPoint(p + ua + ub);
        const AcGePoint3d smin = square.minPoint(), smax = square.maxPoint();
        const AcGePoint3d bmin = box.minPoint(), bmax = box.maxPoint();
        // A gap along one axis is enough to show that the two boxes are apart.
        for (int k = 0; k < 3; ++k)
            if (smin[k] > bmax[k] + tol || smax[k] < bmin[k] - tol)
                return false;
        return true;
    };
    // Neither loop has a bound of its own; both end through the test with reaches() below or at
    // the piece limit.
    for (int r = 0;; ++r) {
        for (int c = 0;; ++c) {
            const AcGePoint3d unshifted = start + a * c + b * r;
            AcGePoint3d p = unshifted;
            if (staggered) {
                // With boards of 1200, row 1 of quadrant 0 starts 600 before the start point and
                // column 1 of quadrant 1 starts 600 beyond it, on the same side. The two strips
                // therefore meet at that line without a gap or an overlap. Quadrants 2 and 3 shift
                // the even ones, because their first strip continues the pattern on the other side
                // of the start.
                if ((q == 0 && r % 2 == 1) || (q == 2 && r % 2 == 0))
                    p -= a / 2.0;
                else if ((q == 1 && c % 2 == 1) || (q == 3 && c % 2 == 0))
                    p += b / 2.0;
            }
            // The reach is also tried from the unshifted origin: a shift at column 0 could end a
            // quadrant whose next columns still cover the area.
            if (!reaches(p) && !reaches(unshifted)) {
                // Nothing reached in the first column means that the rows have left the area,
                // which ends the quadrant; in a later column just the row ends.
                if (c == 0)
                    return true;
                break;
            }
            // The corners run around the board, since isClear joins each one to the next as an
            // edge.
            const AcGePoint3d corners[4] = {p, p + a, p + a + b, p + b};
            AcGePoint3dArray board;
            for (const AcGePoint3d& corner : corners)
                board.append(corner);
            qenFlaecheMitPunkten boardArea(board);
            if (engine ? getFlMp().isInsideWithGap(board, kClearGap) : filter.isClear(corners)) {
                // Tested before adding, so the list does not grow past the limit; false tells the
                // caller to stop the remaining quadrants as well.
                if (m_platten.GetSize() >= kMaxPieces)
                    return false;
                m_platten.Add(boardArea);
                continue;
            }
            qenFlaecheMitPunktenArray pieces;
            // A position whose operation fails adds no piece, and the row goes on with the next
            // column.
            if (!qenFlaechenUtil::booleanOper(pieces, AcDb::kBoolIntersect, getFlMp(), boardArea, false,
                                              AcGeContext::gTol))
                continue;
            // One board can leave several pieces, for example when a notch in the contour cuts
            // through it.
            for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
                if (m_platten.GetSize() >= kMaxPieces)
                    return false;
                m_platten.Add(pieces[i]);
            }
        }
    }
}

// Measures ------------------------------------------------------------------------------------

double qenDbIsoArea::getUmfang() const
{
    assertReadEnabled();
    // Hole edges count as well: a square of side 4000 with a square hole of side 500 gives 16000 +
    // 2000 = 18000, in drawing units.
    double sum = closedLength(getFlMp().getKonturPoints());
    for (const qenFlaecheMitPunkten* hole : getFlMp().getLoecher())
        sum += closedLength(hole->getKonturPoints());
    return sum;
}

double qenDbIsoArea::getLaengeDehnfugen() const
{
    assertReadEnabled();
    double sum = 0.0;
    for (INT_PTR j = 0; j < m_trennFugen.GetSize(); ++j)
        sum += m_trennFugen[j].getStMp().getLength();
    return sum;
}

// Manufacturer data ---------------------------------------------------------------------------

void qenDbIsoArea::setDataNode(CNode* node)
{
    beginEdit();
    // Without a node there is nothing to take over, but the object has been marked changed by
    // then.
    if (node == nullptr)
        return;
    POSITION pos = node->GetFirstLeafPos();
    while (pos != nullptr) {
        CLeaf* leaf = node->GetNextLeaf(pos);
        if (leaf == nullptr)
            continue;
        const CString& name = leaf->GetName();
        if (name == L"ProEl") {
            setHtPin(leaf->GetOnlyValue());
        } else if (name == L"IsoDat") {
            double value = 0.0;
            // The values are read by position: length, width, height. One that cannot be read
            // leaves its member as it was.
            if (leaf->GetFirstValue(value))
                m_elementLaenge = value;
            if (leaf->GetNextValue(value))
                m_elementBreite = value;
            if (leaf->GetNextValue(value))
                m_isoHoehe = value;
        } else if (name == L"SysInfo") {
            CString value;
            // The first value is read just to step past it; the name is the second.
            leaf->GetFirstValue(value);
            if (leaf->GetNextValue(value))
                m_isoName = value;
        } else if (name == L"SysKey") {
            m_systemKey = qenZandorText::keyFromTree(leaf->GetRawData());
        }
    }
}

void qenDbIsoArea::setChangesFromDataNode(CNode* node)
{
    beginEdit();
    if (node == nullptr)
        return;
    if (CLeaf* leaf = node->FindLeaf(L"systemKey")) {
        CString value;
        if (leaf->GetFirstValue(value))
            m_systemKey = qenZandorText::keyFromTree(value);
    }
    // Takes over a single number; a leaf that is absent or holds no number leaves the member
    // alone, so a node may carry just the values that changed.
    const auto number = [node](const wchar_t* name, double& member) {
        CLeaf* leaf = node->FindLeaf(name);
        double value = 0.0;
        if (leaf != nullptr && leaf->GetFirstValue(value))
            member = value;
    };
    number(L"isoElementLength", m_elementLaenge);
    number(L"isoElementWidth", m_elementBreite);
    number(L"thicknessInsulation", m_isoHoehe);
}

// Attributes, listing, body --------------------------------------------------------------------

int qenDbIsoArea::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbBaseArea::getCadAttDefs(definitions);
    const double zeinh = objZeinh();
    // Turns drawing units into square metres: with a factor of 1, an area of 12,000,000 is 12;
    // with 0.001 the divisor becomes 1 and an area of 12 stays 12.
    definitions.emplace_back(CString(L"QEN_BA_ZONE_AREA"), getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2001,
                             true, false, eQenCadAttBuiltIn, 0, false, CString(), false);
    return 1;
}

void qenDbIsoArea::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    if (desc == nullptr)
        return;
    qenDbBaseArea::summaryInfo(desc);
    const double zeinh = objZeinh();
    desc->streamDouble(zandorTranslate(L"Fläche (m²)"), getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2);
    AcDbExtents box;
    // The lowest point of the area, or 0 when it has no extents. Below it is turned into metres:
    // 2500 with a factor of 1 gives 2.5.
    const double lowest = getFlMp().getGeomExtents(box) ? box.minPoint().z : 0.0;
    desc->streamDouble(zandorTranslate(L"Höhenlage (m)"), lowest / (zeinh * 1000.0), 10);
    // The insulation lines depend on a name; without one the listing ends with the area's own
    // values.
    if (m_isoName.IsEmpty())
        return;
    desc->stream(zandorTranslate(L"Dämmung"), m_isoName);
    desc->stream(L"", L"");
    desc->streamDouble(zandorTranslate(L"Dämmungs-Höhe (mm)"), m_isoHoehe, 0);
    // Both sizes must be set for the listing, although the laying manages with one.
    if (m_elementLaenge > 0.0 && m_elementBreite > 0.0) {
        desc->streamDouble(zandorTranslate(L"Länge Noppenplatte (mm)"), m_elementLaenge, 0);
        desc->streamDouble(zandorTranslate(L"Breite Noppenplatte (mm)"), m_elementBreite, 0);
    }
}

AcDb3dSolid* qenDbIsoArea::getDaemmKoerper()
{
    // The object owns the solid, and each call replaces it, so a pointer from an earlier call is
    // no longer valid.
    m_solid = std::make_unique<AcDb3dSolid>();
    // Declared outside the condition so that the lock lasts until the function returns; an object
    // outside a database needs none.
    std::unique_ptr<AcAxDocLock> lock;
    if (database() != nullptr)
        lock = std::make_unique<AcAxDocLock>(database());
    const AcDbRegion* region = getFlMp().getRegion(true);
    // Without a region the caller gets an empty solid, not null.
    if (region == nullptr)
        return m_solid.get();
    // Extrusion follows the region's normal. Where that runs against the area's, the height is
    // negated, so that 30 becomes -30 and the body still rises on the area's side.
    const double sign = getFlMp().isRegionNormalReversed() ? -1.0 : 1.0;
    m_solid->extrude(region, sign * m_isoHoehe * objZeinh(), 0.0);
    m_solid->setPropertiesFrom(this);
    return m_solid.get();
}

// Geometry ------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbIsoArea::subTransformBy(const AcGeMatrix3d& xform)
{
    beginEdit();
    // The base class goes first; when it refuses the matrix, joints, boards and start point stay
    // where they were, in step with the contour.
    const Acad::ErrorStatus es = qenDbBaseArea::subTransformBy(xform);
    if (es != Acad::eOk)
        return es;
    for (INT_PTR j = 0; j < m_trennFugen.GetSize(); ++j)
        m_trennFugen.ElementAt(j).stMp().transformBy(xform);
    // The boards are moved along instead of being laid again, so the pattern stays as it was.
    for (INT_PTR i = 0; i < m_platten.GetSize(); ++i)
        m_platten.ElementAt(i).transformBy(xform);
    // Transforming the unset mark would turn it into an ordinary point, and the fallback to the
    // contour would be lost.
    if (!isUnset(m_verlegeStart))
        m_verlegeStart.transformBy(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbIsoArea::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    const Acad::ErrorStatus es = qenDbBaseArea::subMoveStretchPointsAt(indices, offset);
    // The boards depend on the contour, so they are laid again; an object outside a database keeps
    // the ones it has.
    if (es == Acad::eOk && database() != nullptr)
        recalculateDaemmung();
    return es;
}

// Filing --------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbIsoArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbBaseArea::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The order of the items from here on is the file format and has to match dwgInFields. The
    // current version is written even when the object was read from an older one.
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_isoName);
    filer->writeDouble(m_isoHoehe);
    filer->writeDouble(m_elementLaenge);
    filer->writeDouble(m_elementBreite);
    filer->writeDouble(m_verlegeWinkel);
    // Each list is preceded by its count, which the reader uses to know how many entries follow.
    filer->writeInt16(static_cast<std::int16_t>(m_platten.GetSize()));
    for (INT_PTR i = 0; i < m_platten.GetSize(); ++i)
        if (!m_platten[i].writeDwgFields(filer, 2))
            return filer->filerStatus();
    filer->writeInt16(static_cast<std::int16_t>(m_trennFugen.GetSize()));
    for (INT_PTR j = 0; j < m_trennFugen.GetSize(); ++j) {
        if (!m_trennFugen[j].getStMp().writeDwgFields(filer))
            return filer->filerStatus();
        filer->writeString(m_trennFugen[j].getTyp());
    }
    filer->writePoint3d(m_verlegeStart);
    filer->writeBool(m_reserved);
    // Key and hole names share one text, with a separator after each: key K with holes A and B
    // gives "K§A§B§".
    CString keyAndNames = m_systemKey;
    for (INT_PTR h = 0; h < m_lochNamen.GetSize(); ++h)
        keyAndNames += L"\u00A7" + m_lochNamen[h];
    keyAndNames += L"\u00A7";
    filer->writeString(keyAndNames);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbIsoArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    Acad::ErrorStatus es = qenDbBaseArea::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // The reading sits in a lambda so that its early exits still pass through the adjustment of
    // the name list at the end.
    es = [&]() -> Acad::ErrorStatus {
        std::int32_t version = 0;
        Acad::ErrorStatus status = filer->readInt32(&version);
        if (status != Acad::eOk)
            return status;
        // A version this code does not know makes the host keep the object as a proxy, with its
        // data unread.
        if (version < 1 || version > kCurrentVersion)
            return Acad::eMakeMeProxy;
        m_version = version;
        m_isoName = qenZandorText::readString(filer);
        filer->readDouble(&m_isoHoehe);
        filer->readDouble(&m_elementLaenge);
        filer->readDouble(&m_elementBreite);
        filer->readDouble(&m_verlegeWinkel);
        m_platten.RemoveAll();
        m_trennFugen.RemoveAll();
        // Zero beforehand, so that a failed read of the count gives an empty list.
        std::int16_t count = 0;
        filer->readInt16(&count);
        // The status is checked each round, so a record that ends too soon stops the loop instead
        // of adding empty pieces up to the count.
        for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
            qenFlaecheMitPunkten piece;
            // Pieces have been filed in their second format since version 3 of this class; older
            // records need the first.
            piece.readDwgFields(filer, version >= 3 ? 2 : 1);
            m_platten.Add(piece);
        }
        count = 0;
        filer->readInt16(&count);
        for (int j = 0; j < count && filer->filerStatus() == Acad::eOk; ++j) {
            qenTrennFuge joint;
            joint.stMp().readDwgFields(filer);
            joint.setTyp(qenZandorText::readString(filer));
            m_trennFugen.Add(joint);
        }
        filer->readPoint3d(&m_verlegeStart);
        // A start point that is not a number in x or y is treated as unset, so the contour's first
        // point takes over.
        if (std::isnan(m_verlegeStart.x) || std::isnan(m_verlegeStart.y))
            m_verlegeStart.set(DBL_MAX, DBL_MAX, DBL_MAX);
        filer->readBool(&m_reserved);
        m_lochNamen.RemoveAll();
        // Version 1 did not file the text, so nothing more is read for it.
        if (version >= 2) {
            CString text = qenZandorText::readString(filer);
            // Version 2 separated the hole names by "|" after the first one; "§" alone since.
            const int bar = version == 2 ? text.Find(L'|') : -1;
            if (bar >= 0)
                text = text.Left(bar + 1) + [&] {
                    CString rest = text.Mid(bar + 1);
                    rest.Replace(L"|", L"\u00A7");
                    return rest;
                }();
            CQenSubStr parts;
            parts.GetInit(text, L'\u00A7');
            CString part;
            // The first part is the system key, and what follows are the hole names in the order
            // of the holes.
            if (parts.Get(part))
                m_systemKey = qenZandorText::keyFromTree(part);
            while (parts.Get(part))
                m_lochNamen.Add(part);
        }
        return filer->filerStatus();
    }();
    // One name per hole, whatever the record held.
    m_lochNamen.SetSize(getFlMp().getLoecher().length());
    return es;
}

Acad::ErrorStatus qenDbIsoArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The base class's part goes in as a function, so the helper can place it together with this
    // class's name and version.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbIsoArea::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // The version is taken over only after a successful read, so a failed one leaves the earlier
    // value in place.
    if (es == Acad::eOk) {
        setChanged();
        m_version = version;
    }
    return es;
}
