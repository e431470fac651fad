// Editing, clean-up, edge queries and the boolean and cut operations of the planar area.
#include "halvik/qenFlaecheMitPunkten.h"

#include "halvik/qenFlaechenUtil.h"
#include "halvik/qenPlanarShape.h"
#include "halvik/qenStreckeMitPunkten.h"

#include <acad/AcDbRegion.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>

#include <cfloat>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// DBL_MAX in all three coordinates marks an origin that has not been set. transformBy tests for
// it, because a transformed marker would look like an ordinary point.
bool isUnset(const AcGePoint3d& p)
{
    return p.x == DBL_MAX && p.y == DBL_MAX && p.z == DBL_MAX;
}

// With 4 points, index 4 puts the point at the end, 5 is refused with false, and a negative index
// returns true with nothing inserted.
bool insertInto(AcGePoint3dArray& points, int index, const AcGePoint3d& point)
{
    if (index > points.length())
        return false;
    if (index >= 0)
        points.insertAt(index, point);
    return true;
}

// An index equal to the length is accepted too: with 4 points, 4 and -1 return true and remove
// nothing, while 5 returns false.
bool removeFrom(AcGePoint3dArray& points, int index)
{
    if (index > points.length())
        return false;
    if (index >= 0 && index < points.length())
        points.removeAt(index);
    return true;
}

// The index after whose start the point lies on an edge of the closed contour, or -1.
int edgeHolding(const AcGePoint3dArray& points, const AcGePoint3d& point)
{
    const int n = points.length();
    // The modulo adds the closing edge from the last point to the first. A corner lies on two
    // edges, and the lower index wins.
    for (int i = 0; i < n; ++i)
        if (AcGeLineSeg3d(points[i], points[(i + 1) % n]).isOn(point))
            return i;
    return -1;
}

}  // namespace

// The contour editors call cleanTmpData because regions, plane, edges, extents and shapes are held
// beside the points (see transformBy) and would otherwise describe the old contour.
bool qenFlaecheMitPunkten::appendKonturPoint(const AcGePoint3d& point)
{
    cleanTmpData();
    m_kontur.append(point);
    return true;
}

bool qenFlaecheMitPunkten::insertKonturPointAt(int index, const AcGePoint3d& point)
{
    cleanTmpData();
    return insertInto(m_kontur, index, point);
}

// In the point editors that take a hole index, a negative one means the outer contour, and one
// past the last hole is refused.
bool qenFlaecheMitPunkten::insertKonturPointAt(int hole, int index, const AcGePoint3d& point)
{
    if (hole >= m_loecher.length())
        return false;
    if (hole < 0)
        return insertKonturPointAt(index, point);
    // The hole's contour is part of this area as well, so the derived data of this object is
    // cleaned here, and the hole cleans its own in the call below.
    cleanTmpData();
    return m_loecher[hole]->insertKonturPointAt(index, point);
}

// The outer contour is searched before the holes, and the first edge holding the point takes it.
bool qenFlaecheMitPunkten::insertPointOnKontur(const AcGePoint3d& point)
{
    cleanTmpData();
    const int i = edgeHolding(m_kontur, point);
    if (i >= 0) {
        // Position i + 1 puts the point between the ends of its edge. For the closing edge of 4
        // points, i is 3 and the point goes in at 4, the end of the list.
        m_kontur.insertAt(i + 1, point);
        return true;
    }
    for (qenFlaecheMitPunkten* hole : m_loecher) {
        const int k = edgeHolding(hole->m_kontur, point);
        if (k >= 0) {
            // The hole's points are changed directly, not through its own editors, so its derived
            // data has to be cleaned here as well.
            hole->cleanTmpData();
            hole->m_kontur.insertAt(k + 1, point);
            return true;
        }
    }
    return false;
}

bool qenFlaecheMitPunkten::removeKonturPointAt(int index)
{
    cleanTmpData();
    return removeFrom(m_kontur, index);
}

bool qenFlaecheMitPunkten::removeKonturPointAt(int hole, int index)
{
    if (hole >= m_loecher.length())
        return false;
    if (hole < 0)
        return removeKonturPointAt(index);
    cleanTmpData();
    return m_loecher[hole]->removeKonturPointAt(index);
}

// With keepValid, a move is undone only when it turns a valid contour into an invalid one. A
// contour that was invalid before may be changed freely, and without keepValid nothing is checked.
bool qenFlaecheMitPunkten::modifyKonturPoint(int index, const AcGePoint3d& point, bool keepValid,
                                             const AcGeTol& /*tol*/)
{
    const int n = m_kontur.length();
    // The index after the last point stands for point 0, so the end of the closing edge can be
    // passed as it is. On an empty contour, 0 gets through this step and is refused by the range
    // test.
    if (index == n)
        index = 0;
    if (index < 0 || index >= n)
        return false;
    const bool wasValid = keepValid && isValid();
    const AcGePoint3d old = m_kontur[index];
    m_kontur[index] = point;
    // Cleaning has to follow the write: the first isValid may have left data derived from the old
    // point, and the second must judge the new one.
    cleanTmpData();
    if (!keepValid || !wasValid || isValid())
        return true;
    m_kontur[index] = old;
    cleanTmpData();
    return false;
}

bool qenFlaecheMitPunkten::modifyKonturPoint(int hole, int index, const AcGePoint3d& point, bool keepValid,
                                             const AcGeTol& tol)
{
    if (hole >= m_loecher.length())
        return false;
    if (hole < 0)
        return modifyKonturPoint(index, point, keepValid, tol);
    cleanTmpData();
    return m_loecher[hole]->modifyKonturPoint(index, point, keepValid, tol);
}

bool qenFlaecheMitPunkten::setKontur(const AcGePoint3dArray& points)
{
    cleanTmpData();
    // The area's own contour may be passed in, and then there is nothing to copy. The holes stay
    // as they are.
    if (&points != &m_kontur)
        m_kontur = points;
    return true;
}

// The hole is an area of its own, created here and deleted by removeLoch, so the pointers in
// m_loecher are owned by this area.
bool qenFlaecheMitPunkten::addLoch(const AcGePoint3dArray& points)
{
    cleanTmpData();
    m_loecher.append(new qenFlaecheMitPunkten(points));
    return true;
}

// Unlike in the point editors, a negative index is refused here, since it would mean the outer
// contour.
bool qenFlaecheMitPunkten::removeLoch(int hole)
{
    if (hole < 0 || hole >= m_loecher.length())
        return false;
    cleanTmpData();
    delete m_loecher[hole];
    m_loecher.removeAt(hole);
    return true;
}

// The region's normal gives the direction and v only picks the side; with v at right angles to it,
// the region's own side is kept. The order of the contour points does not change.
bool qenFlaecheMitPunkten::setNormalToBeOnThisSide(const AcGeVector3d& v)
{
    const AcDbRegion* region = getRegion(false);
    AcGeVector3d normal;
    if (region == nullptr || region->getNormal(normal) != Acad::eOk)
        return false;
    if (normal.dotProduct(v) < 0.0)
        normal.negate();
    m_normal = normal;
    return true;
}

// Fewer than three points count as not clockwise, so asking for clockwise reverses them.
bool qenFlaecheMitPunkten::setPunkteInLaufrichtung(bool clockwise)
{
    if (sindPunkteImUhrzeigersinn() != clockwise) {
        cleanTmpData();
        m_kontur.reverse();
    }
    return true;
}

// Adds up the turn at each corner, seen with the normal pointing at the viewer; left turns count
// negative, right turns positive. A counterclockwise square has four angles of pi/2 and gives -2
// pi, so false. Run the other way, each angle is 3 pi/2 and adds pi/2, and the sum of 2 pi gives
// true.
bool qenFlaecheMitPunkten::sindPunkteImUhrzeigersinn() const
{
    const int n = m_kontur.length();
    if (n < 3)
        return false;
    const AcGeVector3d axis = getNormal();
    double sum = 0.0;
    auto turn = [&](int from, int at, int to) {
        const AcGeVector3d in = m_kontur[at] - m_kontur[from];
        const AcGeVector3d out = m_kontur[to] - m_kontur[at];
        const double b = in.angleTo(out, axis);
        if (b <= kPi)
            sum -= b;
        else
            sum += 2.0 * kPi - b;
    };
    for (int i = 1; i <= n - 2; ++i)
        turn(i - 1, i, i + 1);
    // The loop covers corners 1 to n - 2. These two calls add the last and the first corner, which
    // reach across the closing edge.
    turn(n - 2, n - 1, 0);
    turn(n - 1, 0, 1);
    return sum > 0.0;
}

// Walks backwards so that a removal does not shift points still to be visited. A, B, B, A first
// loses the second B and then, at k = 0, the last A, which leaves A, B with the closing edge
// implied.
void qenFlaecheMitPunkten::cleanObsoleteKonturPoints(const AcGeTol& tol)
{
    for (int k = m_kontur.length() - 1; k >= 0; --k) {
        if (k >= m_kontur.length())
            continue;
        if (k > 0) {
            if (m_kontur[k].isEqualTo(m_kontur[k - 1], tol))
                m_kontur.removeAt(k);
        } else if (m_kontur.length() > 1 && m_kontur[0].isEqualTo(m_kontur.last(), tol)) {
            m_kontur.removeLast();
        }
    }
    for (qenFlaecheMitPunkten* hole : m_loecher)
        hole->cleanObsoleteKonturPoints(tol);
    cleanTmpData();
}

// Removes corners that do not bend the contour and pulls in spikes. The angle is taken between the
// two edges leaving a point: near pi the contour runs straight on and the point goes, near 0 it
// turns back on itself.
void qenFlaecheMitPunkten::cleanObsoleteKonturKanten(const AcGeTol& tol)
{
    // Equal neighbours go first, since an edge of no length has no direction to compare.
    cleanObsoleteKonturPoints(tol);
    bool changed = false;
    for (int i = m_kontur.length() - 1; i >= 0; --i) {
        const int n = m_kontur.length();
        if (n < 2)
            break;
        if (i >= n)
            continue;
        const AcGePoint3d& p = m_kontur[i];
        const AcGePoint3d& after = m_kontur[(i + 1) % n];
        const AcGePoint3d& before = m_kontur[i == 0 ? n - 1 : i - 1];
        const AcGeLineSeg3d next(p, after);
        const AcGeLineSeg3d back(p, before);
        const AcGeVector3d dn = after - p;
        const AcGeVector3d db = before - p;
        const double b = dn.angleTo(db);
        if (b < tol.equalVector()) {
            if (dn.length() <= tol.equalPoint() || db.length() <= tol.equalPoint()) {
                m_kontur.removeAt(i);
                changed = true;
            } else if (next.isParallelTo(back, tol)) {
                AcGePoint3d target;
                // The tip is pulled back to the nearer neighbour. With before (4,0), tip (10,0)
                // and after (0,0), before lies on the next edge, so the tip moves to (4,0). The
                // clean-up after the loop then merges the two equal points.
                if (next.isOn(before, tol))
                    target = next.closestPointTo(before, tol);
                else if (back.isOn(after, tol))
                    target = back.closestPointTo(after, tol);
                else
                    target = after + (before - after) * 0.5;
                modifyKonturPoint(i, target, false, tol);
                changed = true;
            }
        } else if (std::fabs(b - kPi) <= tol.equalVector()) {
            m_kontur.removeAt(i);
            changed = true;
        }
    }
    if (changed)
        cleanObsoleteKonturPoints(tol);
    for (qenFlaecheMitPunkten* hole : m_loecher)
        hole->cleanObsoleteKonturKanten(tol);
    cleanTmpData();
}

// Regions, plane and edges are moved along with the points, so they need not be built again.
qenFlaecheMitPunkten& qenFlaecheMitPunkten::transformBy(const AcGeMatrix3d& xform)
{
    for (AcGePoint3d& p : m_kontur)
        p.transformBy(xform);
    if (m_regionWithHoles)
        m_regionWithHoles->transformBy(xform);
    if (m_regionContour)
        m_regionContour->transformBy(xform);
    if (m_plane)
        m_plane->transformBy(xform);
    for (AcGeLineSeg3d& edge : m_kanten)
        edge.transformBy(xform);
    // The extents are dropped because turning a box does not give the box of the turned contour.
    // The shapes and their flags are reset together, so nothing from the old position stays.
    m_extents.reset();
    m_shapeWithHoles.reset();
    m_shapeContour.reset();
    m_triedShapeWithHoles = false;
    m_triedShapeContour = false;
    for (qenFlaecheMitPunkten* hole : m_loecher)
        hole->transformBy(xform);
    m_normal.transformBy(xform);
    m_xAxis.transformBy(xform);
    if (!isUnset(m_origin))
        m_origin.transformBy(xform);
    // A scaling matrix changes the length of direction vectors, so they are brought back to length
    // 1. An X axis of zero length has no direction and is left alone.
    m_normal.normalize(AcGeContext::gTol);
    if (!m_xAxis.isZeroLength())
        m_xAxis.normalize(AcGeContext::gTol);
    return *this;
}

// Looks at the outer contour only. Equal distances keep the lower index, and an empty contour
// gives -1.
int qenFlaecheMitPunkten::getClosestPoint(const AcGePoint3d& point) const
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < m_kontur.length(); ++i) {
        const double d = m_kontur[i].distanceTo(point);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// hole becomes -1 for the outer contour. Its edges are tried first and only a smaller distance
// replaces the best, so on a tie the outer edge stays. If nothing is found, the outputs keep their
// values.
bool qenFlaecheMitPunkten::getClosestKonturSegTo(int& hole, int& start, int& end, const AcGePoint3d& point,
                                                 bool withHoles) const
{
    bool found = false;
    double best = 0.0;
    auto consider = [&](int h, int s, int e, const AcGePoint3d& a, const AcGePoint3d& b) {
        const double d = AcGeLineSeg3d(a, b).distanceTo(point);
        if (!found || d < best) {
            found = true;
            best = d;
            hole = h;
            start = s;
            end = e;
        }
    };
    const int n = m_kontur.length();
    for (int k = 0; k < n; ++k)
        consider(-1, k, (k + 1) % n, m_kontur[k], m_kontur[(k + 1) % n]);
    if (withHoles)
        for (int h = 0; h < m_loecher.length(); ++h) {
            const AcGePoint3dArray& points = m_loecher[h]->m_kontur;
            for (int k = 0; k + 1 < points.length(); ++k)
                consider(h, k, k + 1, points[k], points[k + 1]);
        }
    return found;
}

bool qenFlaecheMitPunkten::getClosestKonturSegTo(AcGeLineSeg3d& segment, const AcGePoint3d& point,
                                                 bool withHoles) const
{
    int hole = -1, start = 0, end = 0;
    if (!getClosestKonturSegTo(hole, start, end, point, withHoles))
        return false;
    segment.set(getKonturPoints(hole)[start], getKonturPoints(hole)[end]);
    return true;
}

// The search asks for a distance above 0, so the edge's own ends cannot win, and -1 comes back
// when no point lies off the edge. For the edge (0,0)-(4,0) of a rectangle 3 high, both far
// corners are 3 away and the lower index is returned.
int qenFlaecheMitPunkten::getOppositePointIndexFromKonturKante(int edge) const
{
    AcGePoint3d a, b;
    if (edge < 0 || !getKonturKante(a, b, edge))
        return -1;
    const AcGeLineSeg3d segment(a, b);
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < m_kontur.length(); ++i) {
        const double d = segment.distanceTo(m_kontur[i]);
        if (d > bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Finds the first pair of parallel edges that overlap, i in this contour and j in the other. Both
// are written for each parallel pair tried, so they name a match only when the result is true.
bool qenFlaecheMitPunkten::getCommonKonturKante(const AcGePoint3dArray& other, int& i, int& j, double ratio,
                                                const AcGeTol& tol) const
{
    const int n = m_kontur.length();
    const int m = other.length();
    for (int a = 0; a < n; ++a) {
        const AcGePoint3d& p0 = m_kontur[a];
        const AcGePoint3d& p1 = m_kontur[(a + 1) % n];
        const AcGeLineSeg3d p(p0, p1);
        for (int b = 0; b < m; ++b) {
            const AcGePoint3d& q0 = other[b];
            const AcGePoint3d& q1 = other[(b + 1) % m];
            const AcGeLineSeg3d q(q0, q1);
            if (!p.isParallelTo(q, tol))
                continue;
            i = a;
            j = b;
            const bool e = p.isOn(q0, tol), f = p.isOn(q1, tol), g = q.isOn(p0, tol), h = q.isOn(p1, tol);
            bool common = false;
            bool partial = false;
            // An edge lying wholly on the other is common whatever its length. If just one end of
            // it does, the overlap is partial and has to pass the length test below.
            if (e && f)
                common = true;
            else if (e || f)
                (g && h) ? common = true : partial = true;
            else if (g && h)
                common = true;
            else if (g || h)
                partial = true;
            if (partial) {
                double k = 0.0, jLen = 0.0;
                bool decided = true;
                // For p (0,0)-(10,0) and q (4,0)-(14,0), q0 lies on p and the overlap k from q0 to
                // p1 is 6; with ratio 0.01 it must exceed 0.1. An edge (10,0)-(20,0) only touches
                // p, so k is 0 and the pair is not common.
                if ((q1 - q0).dotProduct(p1 - p0) > 0.0) {
                    jLen = std::min(p.length(), q.length());
                    if (e)
                        k = q0.distanceTo(p1);
                    else if (f)
                        k = q1.distanceTo(p0);
                    else
                        decided = false;
                } else {
                    jLen = p0.distanceTo(p1);
                    // With opposite directions q leaves p at the other end: for q from (14,0) to
                    // (4,0), q1 lies on p and the overlap from q1 to p1 is again 6.
                    if (e)
                        k = q0.distanceTo(p0);
                    else if (f)
                        k = q1.distanceTo(p1);
                    else
                        decided = false;
                }
                common = decided && k > jLen * ratio;
            }
            if (common)
                return true;
        }
    }
    return false;
}

bool qenFlaecheMitPunkten::getCommonKonturKante(const AcGePoint3dArray& other, int& i, int& j,
                                                const AcGeTol& tol) const
{
    return getCommonKonturKante(other, i, j, 0.01, tol);
}

// The first shared corner settles the matter: the result is then that of the edge search alone.
// Without one, an area may still lie in the other's hole, so a hole's contour is compared instead.
bool qenFlaecheMitPunkten::isAdjacentTo(const qenFlaecheMitPunkten& other, const AcGeTol& tol) const
{
    for (const AcGePoint3d& q : other.m_kontur)
        for (const AcGePoint3d& p : m_kontur)
            if (p.isEqualTo(q, tol)) {
                int i = 0, j = 0;
                return getCommonKonturKante(other.m_kontur, i, j, 0.01, tol);
            }
    if (hasLoecher())
        return other.isAdjacentTo(*m_loecher[0], tol);
    if (other.hasLoecher())
        return isAdjacentTo(*other.m_loecher[0], tol);
    return false;
}

// Last step of intersect, substract and cutThrough. A single piece is taken whatever the point; of
// several, the first one holding the point is taken. If none does, the area stays unchanged and
// the result is false.
bool qenFlaecheMitPunkten::takePiece(const qenFlaecheMitPunktenArray& pieces, const AcGePoint3d& point)
{
    if (pieces.GetSize() == 1) {
        const qenFlaecheMitPunkten piece(pieces[0]);
        set(piece);
        return true;
    }
    for (INT_PTR k = 0; k < pieces.GetSize(); ++k)
        if (pieces[k].isPointInside(point, true, true, true)) {
            const qenFlaecheMitPunkten piece(pieces[k]);
            set(piece);
            return true;
        }
    return false;
}

// Succeeds only when the union is one piece. If it is not, although the outlines share an edge, a
// second try is made with this area's edge moved onto the line of the other's.
bool qenFlaecheMitPunkten::unite(const qenFlaecheMitPunkten& other, bool outerOnly, const AcGeTol& tol)
{
    qenFlaecheMitPunktenArray result;
    if (!qenFlaechenUtil::booleanOper(result, AcDb::kBoolUnite, *this, other, outerOnly, tol))
        return false;
    if (result.GetSize() == 1) {
        const qenFlaecheMitPunkten piece(result[0]);
        set(piece);
        return true;
    }
    int i = 0, j = 0;
    if (!getCommonKonturKante(other.m_kontur, i, j, 0.01, tol))
        return false;
    // Snap this edge onto the line of the other's edge and try once more.
    const int n = m_kontur.length();
    const int k = (i + 1) % n;
    // Kept as copies, because the moves overwrite both points and a failed second try has to put
    // them back.
    const AcGePoint3d oldI = m_kontur[i], oldK = m_kontur[k];
    const AcGeLine3d line(other.m_kontur[j], other.m_kontur[(j + 1) % other.m_kontur.length()]);
    modifyKonturPoint(i, line.closestPointTo(oldI), false, tol);
    modifyKonturPoint(k, line.closestPointTo(oldK), false, tol);
    result.RemoveAll();
    if (qenFlaechenUtil::booleanOper(result, AcDb::kBoolUnite, *this, other, outerOnly, AcGeContext::gTol) &&
        result.GetSize() == 1) {
        const qenFlaecheMitPunkten piece(result[0]);
        set(piece);
        return true;
    }
    m_kontur[i] = oldI;
    m_kontur[k] = oldK;
    cleanTmpData();
    return false;
}

bool qenFlaecheMitPunkten::intersect(const qenFlaecheMitPunkten& other, const AcGePoint3d& point, bool outerOnly)
{
    qenFlaecheMitPunktenArray result;
    if (!qenFlaechenUtil::booleanOper(result, AcDb::kBoolIntersect, *this, other, outerOnly, AcGeContext::gTol))
        return false;
    return takePiece(result, point);
}

bool qenFlaecheMitPunkten::substract(const qenFlaecheMitPunkten& other, const AcGePoint3d& point, bool outerOnly)
{
    qenFlaecheMitPunktenArray result;
    // Works with the module tolerance, which can be changed through getTol, whereas intersect
    // passes the host's global one.
    if (!qenFlaechenUtil::booleanOper(result, AcDb::kBoolSubtract, *this, other, outerOnly,
                                      qenFlaechenUtil::getTol()))
        return false;
    return takePiece(result, point);
}

// The area becomes the piece that takePiece selects, and the other pieces are dropped.
bool qenFlaecheMitPunkten::cutThrough(const qenStreckeMitPunktenArray& paths, const AcGePoint3d& point)
{
    qenFlaecheMitPunktenArray pieces;
    if (!qenFlaechenUtil::cutThrough(pieces, *this, paths))
        return false;
    return takePiece(pieces, point);
}

bool qenFlaecheMitPunkten::cutThrough(const qenStreckeMitPunkten& path, const AcGePoint3d& point)
{
    qenStreckeMitPunktenArray paths;
    paths.Add(path);
    return cutThrough(paths, point);
}
