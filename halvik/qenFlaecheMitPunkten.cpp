/*
 * Builds, copies and streams a planar area with nested holes and answers questions about its axes,
 * size and containment. Measures start from the contour's host region: it decides validity and,
 * where nothing is stored, supplies the normal, which together with X axis and origin gives the
 * plane used for local coordinates. Region, shape, plane, edges and extents are filled lazily by
 * const getters, so code that changes the points has to call cleanTmpData before the next query.
 * Point tests prefer the polygon shape and fall back to the region's faces. Each hole is owned by
 * its area, keeps caches of its own and is handled by recursion.
 */
#include "halvik/qenFlaecheMitPunkten.h"

#include "halvik/qenFlaechenUtil.h"
#include "halvik/qenPlanarShape.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace {

// Marks an origin as not fixed. A default point would not do, since it is (0, 0, 0), a legitimate
// fixed origin; hence every constructor sets this value explicitly.
const AcGePoint3d kUnsetPoint(DBL_MAX, DBL_MAX, DBL_MAX);
// Out-of-range lookups return a reference, so they need an object that outlives the call.
const AcGePoint3d kSharedOrigin;
constexpr double kContainmentTolerance = 1e-7;

// Exact comparison is enough because cleanAll and set store the mark unchanged instead of
// calculating it.
bool isUnset(const AcGePoint3d& p)
{
    return p.x == DBL_MAX && p.y == DBL_MAX && p.z == DBL_MAX;
}

// No contour or hole list anywhere in the area is too long for a 16-bit count.
bool fitsBlock(const qenFlaecheMitPunkten& area)
{
    // writeBlock casts both counts to Int16 without checking. A contour of 40000 points would be
    // stored as -25536, and the reading loop would then take no points and misread all that
    // follows.
    if (area.getKonturPoints().length() > INT16_MAX || area.getLoecher().length() > INT16_MAX)
        return false;
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        if (!fitsBlock(*hole))
            return false;
    return true;
}

// The order of fields has to match readDwgFields exactly, as the stream carries no tags. Requires
// that fitsBlock accepted the outermost area.
void writeBlock(const qenFlaecheMitPunkten& area, AcDbDwgFiler* filer, int version)
{
    const AcGePoint3dArray& points = area.getKonturPoints();
    filer->writeInt16(static_cast<std::int16_t>(points.length()));
    for (const AcGePoint3d& p : points)
        filer->writePoint3d(p);
    filer->writeInt16(static_cast<std::int16_t>(area.getLoecher().length()));
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        writeBlock(*hole, filer, version);
    // The stored values are written, not the derived ones of getNormal, getOrigin and getXAxis, so
    // that an unset value is still unset after reading.
    filer->writeVector3d(area.getStoredNormal());
    if (version >= 2) {
        filer->writePoint3d(area.getFixOrigin());
        filer->writeVector3d(area.getFixXAxis());
    }
}

}  // namespace

qenFlaecheMitPunkten::qenFlaecheMitPunkten() : m_origin(kUnsetPoint) {}

qenFlaecheMitPunkten::qenFlaecheMitPunkten(const AcGePoint3dArray& points) : m_kontur(points), m_origin(kUnsetPoint)
{
    m_kontur.setGrowLength(8);
}

qenFlaecheMitPunkten::qenFlaecheMitPunkten(const qenFlaecheMitPunkten& other) : m_origin(kUnsetPoint)
{
    set(other);
}

qenFlaecheMitPunkten& qenFlaecheMitPunkten::operator=(const qenFlaecheMitPunkten& other)
{
    set(other);
    return *this;
}

qenFlaecheMitPunkten::~qenFlaecheMitPunkten()
{
    cleanAll();
}

bool qenFlaecheMitPunkten::set(const qenFlaecheMitPunkten& other)
{
    if (&other == this)
        return true;
    // Everything is copied before anything is dropped: other may be one of this area's holes.
    const AcGePoint3dArray kontur = other.m_kontur;
    // Deep copies, because each area deletes its own holes; sharing the pointers would delete them
    // twice.
    AcArray<qenFlaecheMitPunkten*> loecher(0, 2);
    for (const qenFlaecheMitPunkten* hole : other.m_loecher)
        loecher.append(new qenFlaecheMitPunkten(*hole));
    const AcGeVector3d normal = other.m_normal;
    const AcGeVector3d xAxis = other.m_xAxis;
    const AcGePoint3d origin = other.m_origin;
    // Deletes the old holes, which may include other itself, so other must not be touched from
    // here on.
    cleanAll();
    m_kontur = kontur;
    // Only the pointers are copied; with this the new holes pass into the ownership of this area.
    m_loecher = loecher;
    m_normal = normal;
    m_xAxis = xAxis;
    m_origin = origin;
    return true;
}

void qenFlaecheMitPunkten::deleteHoles()
{
    for (qenFlaecheMitPunkten* hole : m_loecher)
        delete hole;
    m_loecher.setLogicalLength(0);
}

void qenFlaecheMitPunkten::cleanAll()
{
    cleanTmpData();
    m_kontur.setLogicalLength(0);
    deleteHoles();
    m_normal = AcGeVector3d();
    m_xAxis = AcGeVector3d();
    m_origin = kUnsetPoint;
}

// Frees what getRegion, getPlanarShape and getPlane handed out, so callers must not keep those
// pointers and references across a change. The holes' own caches are not touched.
void qenFlaecheMitPunkten::cleanTmpData()
{
    m_regionWithHoles.reset();
    m_regionContour.reset();
    m_plane.reset();
    m_extents.reset();
    m_kanten.setLogicalLength(0);
    m_shapeWithHoles.reset();
    m_shapeContour.reset();
    // The flags have to fall together with the objects: a flag left true beside an empty pointer
    // means that the build failed, and the getter would go on answering null.
    m_triedWithHoles = false;
    m_triedContour = false;
    m_triedShapeWithHoles = false;
    m_triedShapeContour = false;
}

bool qenFlaecheMitPunkten::readDwgFields(AcDbDwgFiler* filer, int version)
{
    // Also leaves origin and X axis unset, which is how they stay after a version 1 block.
    cleanAll();
    std::int16_t count = 0;
    filer->readInt16(&count);
    // The filer's status is tested before each element, so a broken stream ends the loop early
    // instead of appending up to 32767 meaningless points. A negative count reads nothing.
    for (int i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
        AcGePoint3d p;
        filer->readPoint3d(&p);
        m_kontur.append(p);
    }
    std::int16_t holes = 0;
    filer->readInt16(&holes);
    for (int i = 0; i < holes && filer->filerStatus() == Acad::eOk; ++i) {
        auto* hole = new qenFlaecheMitPunkten();
        // The hole is read with the same version, since its block has the same layout, including
        // any holes of its own.
        hole->readDwgFields(filer, version);
        m_loecher.append(hole);
    }
    filer->readVector3d(&m_normal);
    if (version > 1) {
        filer->readPoint3d(&m_origin);
        filer->readVector3d(&m_xAxis);
    }
    m_normal.normalize(AcGeContext::gTol);
    return true;
}

bool qenFlaecheMitPunkten::writeDwgFields(AcDbDwgFiler* filer, int version) const
{
    // Checked for the whole tree first, because a count found too long halfway would leave a
    // partial block in the stream.
    if (!fitsBlock(*this)) {
        filer->setFilerStatus(Acad::eInvalidInput);
        return false;
    }
    writeBlock(*this, filer, version);
    return true;
}

const AcGePoint3dArray& qenFlaecheMitPunkten::getKonturPoints(int hole) const
{
    if (hole < 0 || hole >= m_loecher.length())
        return m_kontur;
    return m_loecher[hole]->m_kontur;
}

const AcGePoint3d& qenFlaecheMitPunkten::getKonturPoint(int index) const
{
    const int n = m_kontur.length();
    if (n == 0)
        return kSharedOrigin;
    if (index < 0)
        return m_kontur[n - 1];
    // Accepting the count as an index lets a loop over edges ask for point i + 1 without wrapping:
    // with 4 points, index 4 gives point 0, while index 5 gives the shared origin.
    if (index == n)
        return m_kontur[0];
    if (index > n)
        return kSharedOrigin;
    return m_kontur[index];
}

const AcGePoint3d& qenFlaecheMitPunkten::getKonturPoint(int hole, int index) const
{
    if (hole >= m_loecher.length())
        return kSharedOrigin;
    if (hole < 0)
        return getKonturPoint(index);
    return m_loecher[hole]->getKonturPoint(index);
}

bool qenFlaecheMitPunkten::getKonturKante(AcGePoint3d& start, AcGePoint3d& end, int index) const
{
    const int n = m_kontur.length();
    if (n == 0 || index >= n)
        return false;
    if (index < 0)
        index = n - 1;
    start = m_kontur[index];
    // The modulo closes the contour: with 4 points, edge 3 runs from point 3 to point 0. If the
    // last point repeats the first, this closing edge has zero length.
    end = m_kontur[(index + 1) % n];
    return true;
}

const AcArray<AcGeLineSeg3d>& qenFlaecheMitPunkten::getKonturKanten() const
{
    // An empty list means not built yet, so no separate flag is needed; an empty contour simply
    // passes through here again each time.
    if (m_kanten.length() == 0) {
        const int n = m_kontur.length();
        for (int i = 0; i < n; ++i)
            m_kanten.append(AcGeLineSeg3d(m_kontur[i], m_kontur[(i + 1) % n]));
    }
    return m_kanten;
}

bool qenFlaecheMitPunkten::getGeomExtents(AcDbExtents& extents) const
{
    if (m_kontur.length() == 0) {
        extents = AcDbExtents();
        return false;
    }
    if (!m_extents) {
        m_extents = std::make_unique<AcDbExtents>();
        // Starts from the first point so that the box holds nothing but contour points.
        m_extents->set(m_kontur[0], m_kontur[0]);
        for (const AcGePoint3d& p : m_kontur)
            m_extents->addPoint(p);
    }
    extents = *m_extents;
    return true;
}

AcGeVector3d qenFlaecheMitPunkten::getNormal() const
{
    if (!m_normal.isZeroLength(AcGeContext::gTol))
        return m_normal;
    // Uses the contour without holes. The result is not stored in m_normal, so it follows the
    // contour after a change.
    const AcDbRegion* region = getRegion(false);
    AcGeVector3d normal = AcGeVector3d::kZAxis;
    if (region == nullptr || region->getNormal(normal) != Acad::eOk)
        return AcGeVector3d::kZAxis;
    return normal;
}

AcGeVector3d qenFlaecheMitPunkten::getXAxis() const
{
    if (!m_xAxis.isZeroLength())
        return m_xAxis;
    for (int k = 1; k < m_kontur.length(); ++k) {
        const AcGeVector3d edge = m_kontur[k] - m_kontur[k - 1];
        // Skips repeated points, which give no direction. Only a contour without two differing
        // neighbours reaches the fallback below.
        if (edge.length() > 0.0)
            return edge.normal();
    }
    return m_normal.perpVector().normal();
}

AcGeVector3d qenFlaecheMitPunkten::getYAxis() const
{
    // Normal times X, in this order, gives a right-handed system: normal Z and X axis X yield Y.
    return getNormal().crossProduct(getXAxis());
}

AcGePoint3d qenFlaecheMitPunkten::getOrigin() const
{
    if (!isUnset(m_origin))
        return m_origin;
    if (m_kontur.length() > 0)
        return m_kontur[0];
    return AcGePoint3d::kOrigin;
}

// The plane is built once and then returned as it is; tol counts only in the call that builds it,
// and only for a contour without a region.
const AcGePlane& qenFlaecheMitPunkten::getPlane(const AcGeTol& tol) const
{
    if (m_plane)
        return *m_plane;
    m_plane = std::make_unique<AcGePlane>();
    if (isValid()) {
        const AcGeVector3d x = getXAxis();
        if (m_plane->set(getOrigin(), x, getNormal().crossProduct(x)) != AcGe::kOk)
            *m_plane = AcGePlane();
    } else if (m_kontur.length() >= 3) {
        // Without a region the two edges meeting at point 0 span the plane. If they are too short
        // or parallel, or there are fewer than 3 points, the default plane remains.
        const AcGeVector3d u = m_kontur[1] - m_kontur[0];
        const AcGeVector3d v = m_kontur.last() - m_kontur[0];
        if (!u.isZeroLength(tol) && !v.isZeroLength(tol) && !u.isParallelTo(v, tol))
            if (m_plane->set(getOrigin(), u, v) != AcGe::kOk)
                *m_plane = AcGePlane();
    }
    return *m_plane;
}

void qenFlaecheMitPunkten::setFixCoordSys(const AcGePoint3d& origin, const AcGeVector3d& xAxis)
{
    m_origin = origin;
    m_xAxis = xAxis;
}

bool qenFlaecheMitPunkten::isValid() const
{
    return getRegion(false) != nullptr;
}

AcDbRegion* qenFlaecheMitPunkten::getRegion(bool withHoles) const
{
    // An area without holes uses the contour region for both requests, so the same region is not
    // built twice.
    if (withHoles && hasLoecher()) {
        if (!m_triedWithHoles) {
            // Set before the build so that a failure is remembered too; otherwise every query on
            // an invalid contour would repeat the costly attempt.
            m_triedWithHoles = true;
            m_regionWithHoles.reset(qenFlaechenUtil::createRegion(*this));
        }
        return m_regionWithHoles.get();
    }
    if (!m_triedContour) {
        m_triedContour = true;
        m_regionContour.reset(qenFlaechenUtil::createRegion(m_kontur));
    }
    return m_regionContour.get();
}

const qenPlanarShape* qenFlaecheMitPunkten::getPlanarShape(bool withHoles) const
{
    const bool holes = withHoles && hasLoecher();
    // References pick one of two cache slots with its flag, so the code below serves both variants
    // and writes straight into the members.
    std::unique_ptr<qenPlanarShape>& shape = holes ? m_shapeWithHoles : m_shapeContour;
    bool& tried = holes ? m_triedShapeWithHoles : m_triedShapeContour;
    if (!tried) {
        tried = true;
        const qenPlanarFrame frame = qenPlanarFrame::of(m_kontur);
        // The contour lies in its plane as the host's face would.
        bool flat = frame.isValid();
        for (int i = 0; flat && i < m_kontur.length(); ++i) {
            const AcGePoint3d& p = m_kontur[i];
            // The allowed height grows with the coordinates, as rounding does: 1e-9 near the
            // origin, 5e-6 for a point whose largest coordinate is 5000. One point beyond it
            // leaves the shape null.
            flat = std::fabs(frame.height(p)) <= 1e-9 * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0});
        }
        if (flat)
            shape = qenPlanarShape::create(*this, frame, holes);
    }
    return shape.get();
}

double qenFlaecheMitPunkten::getArea(bool withHoles) const
{
    const AcDbRegion* region = getRegion(withHoles);
    double area = 0.0;
    if (region == nullptr || region->isNull() || region->getArea(area) != Acad::eOk)
        return 0.0;
    return area;
}

AcGePoint3d qenFlaecheMitPunkten::getCenterPoint(bool withHoles) const
{
    const AcDbRegion* region = getRegion(withHoles);
    if (region == nullptr)
        return AcGePoint3d::kOrigin;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    // The host measures the centroid in the system passed to it, so the same origin and axes must
    // serve for the way back below.
    getPlane().getCoordSystem(origin, u, v);
    double perimeter = 0.0, area = 0.0, moments[2], product = 0.0, principal[2], radii[2];
    AcGePoint2d centroid, low, high;
    AcGeVector2d axes[2];
    if (region->getAreaProp(origin, u, v, perimeter, area, centroid, moments, product, principal, axes, radii, low,
                            high) != Acad::eOk)
        return AcGePoint3d::kOrigin;
    // Turns plane coordinates into a world point: origin (10, 0, 0) with axes X and Y and centroid
    // (2, 3) gives (12, 3, 0).
    return origin + u * centroid.x + v * centroid.y;
}

bool qenFlaecheMitPunkten::getSizeLocalXY(double& width, double& height) const
{
    width = height = 0.0;
    if (!isValid())
        return false;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    getPlane().getCoordSystem(origin, u, v);
    // Maps the plane's system onto the world axes, so that q.x and q.y run along u and v. A 4 by 2
    // rectangle turned in space thus still measures 4 by 2 when its first edge is the X axis.
    const AcGeMatrix3d toLocal = AcGeMatrix3d::alignCoordSys(origin, u, v, u.crossProduct(v), AcGePoint3d::kOrigin,
                                                             AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                             AcGeVector3d::kZAxis);
    double minX = DBL_MAX, maxX = -DBL_MAX, minY = DBL_MAX, maxY = -DBL_MAX;
    for (const AcGePoint3d& p : m_kontur) {
        const AcGePoint3d q = toLocal * p;
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    width = maxX - minX;
    height = maxY - minY;
    return true;
}

AcGePoint3d qenFlaecheMitPunkten::getLowerLeftCorner() const
{
    if (!isValid())
        return AcGePoint3d::kOrigin;
    AcGePoint3d origin;
    AcGeVector3d u, v;
    getPlane().getCoordSystem(origin, u, v);
    const AcGeMatrix3d toLocal = AcGeMatrix3d::alignCoordSys(origin, u, v, u.crossProduct(v), AcGePoint3d::kOrigin,
                                                             AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                             AcGeVector3d::kZAxis);
    double minX = DBL_MAX, minY = DBL_MAX;
    for (const AcGePoint3d& p : m_kontur) {
        const AcGePoint3d q = toLocal * p;
        minX = std::min(minX, q.x);
        minY = std::min(minY, q.y);
    }
    // The minima are taken separately, so the corner need not be a contour point: local points (0,
    // 0), (4, 0) and (-1, 3) give (-1, 0).
    return origin + u * minX + v * minY;
}

bool qenFlaecheMitPunkten::getPointInFlaeche(AcGePoint3d& result, const AcGePoint3d& point, const AcGeVector3d& dir,
                                              bool mustBeInside) const
{
    if (dir.isZeroLength())
        return false;
    const AcGeLine3d line(point, dir);
    if (!getPlane().intersectWith(line, result, AcGeContext::gTol))
        return false;
    // With these flags the contour's edge counts as inside and holes are ignored, so a point
    // within a hole is accepted too. On a false answer here, result already holds the meeting
    // point.
    return !mustBeInside || isPointInside(result, true, true, true);
}

bool qenFlaecheMitPunkten::isRegionNormalReversed() const
{
    if (!isValid())
        return false;
    const AcDbRegion* region = getRegion(true);
    AcGeVector3d normal;
    if (region == nullptr || region->getNormal(normal) != Acad::eOk)
        return false;
    // A negative product means that the host oriented the region against the area's own normal.
    return normal.dotProduct(getNormal()) < 0.0;
}

bool qenFlaecheMitPunkten::isNormalOnThisSide(const AcGeVector3d& v) const
{
    // A v lying in the plane gives 0 and counts as this side.
    return getNormal().dotProduct(v) >= 0.0;
}

bool qenFlaecheMitPunkten::isPointInside(const AcGePoint3d& point, bool a, bool b, bool c) const
{
    const AcDbRegion* region = getRegion(false);
    if (region == nullptr)
        return false;
    // With a false, a point strictly inside a hole is outside the area. With c false, so is a
    // point on the hole's edge, because !c becomes the hole's b. The flags passed down keep a hole
    // from consulting its own holes.
    if (!a || !c)
        for (const qenFlaecheMitPunkten* hole : m_loecher)
            if (hole->isPointInside(point, true, !c, true))
                return false;
    if (const qenPlanarShape* shape = getPlanarShape(false)) {
        // The host's tolerance of a point against a face.
        const double size = std::max({std::fabs(point.x), std::fabs(point.y), std::fabs(point.z), 1.0});
        // The tolerance scales with the point's largest coordinate: 2e-4 at 2000, and never below
        // 1e-7.
        const qenPlanarShape::Where where = shape->locate(point, kContainmentTolerance * size);
        return where == qenPlanarShape::Where::kInside || (where == qenPlanarShape::Where::kOnBoundary && b);
    }
    // Reached only when the polygon engine could not take the contour; the faces of the host
    // region decide instead.
    AcBrBrep brep;
    if (brep.set(*region) != Acad::eOk)
        return false;
    AcBrBrepFaceTraverser faces;
    faces.setBrep(brep);
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        AcGe::PointContainment where = AcGe::kOutside;
        // A face that cannot be read or tested is passed over, so another face may still contain
        // the point.
        if (faces.getFace(face) != Acad::eOk || face.getPointContainment(point, where) != Acad::eOk)
            continue;
        if (where == AcGe::kInside)
            return true;
        if (where == AcGe::kOnBoundary && b)
            return true;
    }
    return false;
}

bool qenFlaecheMitPunkten::isInsideWithGap(const AcGePoint3dArray& polygon, double gap) const
{
    // Unlike isPointInside there is no fallback to the region: without a shape the answer is
    // false.
    const qenPlanarShape* shape = getPlanarShape(true);
    return shape != nullptr && shape->holdsWithGap(polygon, gap);
}
