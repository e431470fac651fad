/*
 * Does boolean operations and closeness tests on flat areas with holes, using GEOS in the 2D
 * coordinates of a plane. A frame taken from a run of points maps 3D to 2D and back; create builds
 * a shape in such a frame, and combine joins two shapes and maps the pieces back to 3D. The 2D
 * coordinates of two shapes are compared as they stand, so both must be built in equal frames.
 * Point and distance queries run on the stored rings through band indexes, which const methods
 * build at first use and then keep, as they do the prepared geometry.
 */
#include "halvik/qenPlanarShape.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Points this close, or a point this close to an edge, the modeller merges; the engine, exact,
// keeps them apart.
constexpr double kFuzzy = 1e-7;

// The one GEOS context all calls here share, made on the first call and kept for the life of the
// process. Whatever is created with it is also destroyed with it.
GEOSContextHandle_t engine()
{
    static const GEOSContextHandle_t handle = GEOS_init_r();
    return handle;
}

// Accepts null, so failure paths and the Engine destructor can call it without a test of their
// own.
void destroy(GEOSGeometry* g)
{
    if (g != nullptr)
        GEOSGeom_destroy_r(engine(), g);
}

// A closed ring as parallel coordinate lists. The closing point is not stored: the edge from the
// last point to the first is implied, which is why loops over edges take (i + 1) % n as the far
// end.
struct Ring {
    std::vector<double> x, y;
    std::size_t size() const { return x.size(); }
};

// The points in the frame, without a last point that repeats the first.
Ring ringOf(const AcGePoint3dArray& points, const qenPlanarFrame& frame)
{
    Ring ring;
    // isEqualTo compares within the library's default tolerance, so a closing point that is only
    // nearly the first one goes too. A, B, C, A gives a ring of three points.
    int n = points.length();
    if (n > 1 && points.first().isEqualTo(points.last()))
        --n;
    ring.x.reserve(n);
    ring.y.reserve(n);
    for (int i = 0; i < n; ++i) {
        ring.x.push_back(frame.x(points[i]));
        ring.y.push_back(frame.y(points[i]));
    }
    return ring;
}

// The modeller drops edges shorter than its joining tolerance; the engine would keep them.
bool hasShortEdge(const Ring& ring)
{
    constexpr double kJoin = 1e-6;
    // The closing edge is tested as well. A ring of a single point has an edge to itself of length
    // 0 and so counts as short; an empty ring has no edge and passes.
    for (std::size_t i = 0, n = ring.size(); i < n; ++i)
        if (std::hypot(ring.x[(i + 1) % n] - ring.x[i], ring.y[(i + 1) % n] - ring.y[i]) <= kJoin)
            return true;
    return false;
}

GEOSGeometry* linearRing(const Ring& ring)
{
    const unsigned n = static_cast<unsigned>(ring.size());
    // Also the way out for an empty ring; past this test the modulo below cannot divide by zero.
    if (n < 3)
        return nullptr;
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(engine(), n + 1, 2);
    if (seq == nullptr)
        return nullptr;
    // GEOS wants the first point repeated at the end, so n + 1 coordinates are written: for three
    // points the indices run 0, 1, 2, 0.
    for (unsigned i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(engine(), seq, i, ring.x[i % n], ring.y[i % n]);
    // The ring takes over seq, so it is not destroyed here.
    return GEOSGeom_createLinearRing_r(engine(), seq);
}

// A polygon of the rings; null when the engine refuses it or it is not valid.
GEOSGeometry* validPolygon(const Ring& shell, const std::vector<Ring>& holes)
{
    GEOSGeometry* outer = linearRing(shell);
    if (outer == nullptr)
        return nullptr;
    std::vector<GEOSGeometry*> inner;
    for (const Ring& hole : holes) {
        GEOSGeometry* r = linearRing(hole);
        if (r == nullptr) {
            // Until the polygon is created the rings belong to this function, so a refused hole
            // must release the outline and the holes made so far.
            destroy(outer);
            for (GEOSGeometry* g : inner)
                destroy(g);
            return nullptr;
        }
        inner.push_back(r);
    }
    // The call takes over outer and the rings in inner; after it they must not be destroyed one by
    // one. The vector itself remains ours.
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(engine(), outer, inner.data(), static_cast<unsigned>(inner.size()));
    if (polygon == nullptr)
        return nullptr;
    double area = 0.0;
    // GEOSisValid_r answers 1 for valid, 0 for invalid and 2 for an error, so comparing with 1
    // treats an error as invalid. Writing !(area > 0.0) rejects a NaN area along with zero.
    if (GEOSisValid_r(engine(), polygon) != 1 || GEOSArea_r(engine(), polygon, &area) != 1 || !(area > 0.0)) {
        destroy(polygon);
        return nullptr;
    }
    return polygon;
}

// The ring's 2D points with the sense asked, without the closing point, dropping points where the
// ring runs straight on (as the modeller merges edges of one line). False when the ring holds an
// edge shorter than the modeller's merging tolerance or is a sliver thinner than it: the engine
// kept apart what the modeller would have merged.
bool ringPoints(std::vector<double>& xy, const GEOSGeometry* ring, bool counterClockwise)
{
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(engine(), ring);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(engine(), seq, &n);
    xy.resize(2 * static_cast<std::size_t>(n));
    // A closed GEOS ring repeats its first point, so a triangle already has four coordinates. The
    // buffer is filled as x, y pairs, without z and m.
    if (n < 4 || GEOSCoordSeq_copyToBuffer_r(engine(), seq, xy.data(), 0, 0) == 0)
        return false;
    xy.resize(2 * static_cast<std::size_t>(n - 1));
    std::size_t m = n - 1;
    double twiceArea = 0.0, perimeter = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const std::size_t j = (i + 1) % m;
        const double dx = xy[2 * j] - xy[2 * i], dy = xy[2 * j + 1] - xy[2 * i + 1];
        const double length2 = dx * dx + dy * dy;
        if (length2 <= kFuzzy * kFuzzy)
            return false;
        perimeter += std::sqrt(length2);
        // Shoelace sum taken relative to the first point, so that a ring far from the origin
        // doesn't lose its area in the rounding of large products. The sign is positive for a
        // counter-clockwise ring.
        twiceArea += (xy[2 * i] - xy[0]) * (xy[2 * j + 1] - xy[1]) - (xy[2 * j] - xy[0]) * (xy[2 * i + 1] - xy[1]);
    }
    // Compares the area with the perimeter. A strip of length L and width w has twice the area 2Lw
    // and a perimeter of about 2L, so it is rejected up to a width of about 2e-7.
    if (std::fabs(twiceArea) <= 2.0 * kFuzzy * perimeter)
        return false;
    if ((twiceArea > 0.0) != counterClockwise)
        for (std::size_t i = 0, k = m - 1; i < k; ++i, --k) {
            std::swap(xy[2 * i], xy[2 * k]);
            std::swap(xy[2 * i + 1], xy[2 * k + 1]);
        }
    // Passes repeat until one drops nothing, because dropping a point changes the edges its
    // neighbours are judged by. A ring of three points is left as it is.
    for (bool merged = true; merged && m > 3;) {
        merged = false;
        // The ring is compacted in place: kept never exceeds i, so a write cannot overwrite a
        // point that is still to be visited.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m; ++i) {
            // From the last point kept (the ring's last point for the first) to the next one.
            const std::size_t a = kept > 0 ? kept - 1 : m - 1, c = (i + 1) % m;
            const double ax = xy[2 * a], ay = xy[2 * a + 1];
            const double ux = xy[2 * i] - ax, uy = xy[2 * i + 1] - ay;
            const double vx = xy[2 * c] - xy[2 * i], vy = xy[2 * c + 1] - xy[2 * i + 1];
            const double cross = ux * vy - uy * vx;
            // i - kept is the number dropped in this pass, so the first test leaves at least three
            // points. The positive dot product keeps the tip of a spike that turns back on itself.
            // The last test holds for a sine of at most 1e-12 between the edges. In (0,0), (5,0),
            // (10,0), (10,10), (0,10) the point (5,0) has u = v = (5,0), cross 0 and dot 25, and
            // is dropped.
            if (m - (i - kept) > 3 && ux * vx + uy * vy > 0.0 &&
                cross * cross <= 1e-24 * (ux * ux + uy * uy) * (vx * vx + vy * vy)) {
                merged = true;
                continue;
            }
            xy[2 * kept] = xy[2 * i];
            xy[2 * kept + 1] = xy[2 * i + 1];
            ++kept;
        }
        m = kept;
    }
    xy.resize(2 * m);
    return true;
}

AcGePoint3dArray pointsOf(const std::vector<double>& xy, const qenPlanarFrame& frame)
{
    const int n = static_cast<int>(xy.size() / 2);
    AcGePoint3dArray points(n);
    for (int i = 0; i < n; ++i)
        points.append(frame.point(xy[2 * i], xy[2 * i + 1]));
    return points;
}

// False when a ring of the polygon is one the modeller would not have made. The outline's 2D
// points are kept in outlines.
bool appendPolygon(qenFlaecheMitPunktenArray& result, std::vector<std::vector<double>>& outlines,
                   const GEOSGeometry* polygon, const qenPlanarFrame& frame)
{
    // An intersection can also yield points and lines where shapes merely touch. They have no area
    // and are passed over as a success, not as a failure.
    if (GEOSGeomTypeId_r(engine(), polygon) != GEOS_POLYGON || GEOSisEmpty_r(engine(), polygon) == 1)
        return true;
    std::vector<double> xy;
    if (!ringPoints(xy, GEOSGetExteriorRing_r(engine(), polygon), true))
        return false;
    // Goes in step with result.Add below: orderAsModeller relies on outlines[k] belonging to piece
    // k. When a hole fails afterwards both entries remain, and combine empties result.
    outlines.push_back(xy);
    const INT_PTR k = result.Add(qenFlaecheMitPunkten(pointsOf(xy, frame)));
    const int holes = GEOSGetNumInteriorRings_r(engine(), polygon);
    for (int h = 0; h < holes; ++h) {
        // Holes get the opposite sense of the outline, clockwise in the frame. xy is reused, which
        // is why the outline was copied into outlines first.
        if (!ringPoints(xy, GEOSGetInteriorRingN_r(engine(), polygon, h), false))
            return false;
        result[k].addLoch(pointsOf(xy, frame));
    }
    return true;
}

}  // namespace

// Frame ---------------------------------------------------------------------------------------

qenPlanarFrame qenPlanarFrame::of(const AcGePoint3dArray& points)
{
    qenPlanarFrame frame;
    const int n = points.length();
    if (n < 3)
        return frame;
    // Newell's sum over the edges, relative to the first point: the normal's length becomes twice
    // the enclosed area and all points count, so a collinear start does no harm. The square (0,0),
    // (1,0), (1,1), (0,1) gives nz = 2 from its third edge and 0 from the others.
    double nx = 0.0, ny = 0.0, nz = 0.0, size = 0.0;
    const AcGePoint3d& o = points[0];
    for (int i = 0; i < n; ++i) {
        const AcGeVector3d a = points[i] - o, b = points[(i + 1) % n] - o;
        nx += (a.y - b.y) * (a.z + b.z);
        ny += (a.z - b.z) * (a.x + b.x);
        nz += (a.x - b.x) * (a.y + b.y);
        size = std::max(size, a.length());
    }
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The limit grows with the square of the size, as the area does. Collinear or coinciding
    // points fail here, and the negated comparison fails NaN too; the frame is then returned
    // before m_valid is set.
    if (!(length > 1e-20 * size * size) || !std::isfinite(length))
        return frame;
    AcGeVector3d normal(nx / length, ny / length, nz / length);
    constexpr double kSide = 1e-9;
    // Picks the component that decides the normal's side: z, else y, else x, passing over
    // components that are mere rounding noise. A contour run either way round thus gets the same
    // frame; (0,0,-1) is turned to (0,0,1).
    const double sign = std::fabs(normal.z) > kSide ? normal.z : std::fabs(normal.y) > kSide ? normal.y : normal.x;
    if (sign < 0.0)
        normal.negate();
    // Axis-parallel planes get exact axes; others the arbitrary-axis rule.
    if (normal.x == 0.0 && normal.y == 0.0)
        normal.set(0.0, 0.0, 1.0);
    else if (normal.x == 0.0 && normal.z == 0.0)
        normal.set(0.0, 1.0, 0.0);
    else if (normal.y == 0.0 && normal.z == 0.0)
        normal.set(1.0, 0.0, 0.0);
    // Near the world Z axis the cross product with Z would vanish, so Y is used there. For the
    // normal (0,0,1), u = Y x Z = (1,0,0) and v = (0,1,0), so the frame's x and y are the world's.
    constexpr double kArbitrary = 1.0 / 64.0;
    AcGeVector3d u = std::fabs(normal.x) < kArbitrary && std::fabs(normal.y) < kArbitrary
                         ? AcGeVector3d::kYAxis.crossProduct(normal)
                         : AcGeVector3d::kZAxis.crossProduct(normal);
    u = u / u.length();
    frame.m_n = normal;
    frame.m_u = u;
    frame.m_v = normal.crossProduct(u);
    // The plane's signed distance from the origin along the normal. point() adds it back, as x and
    // y alone carry only the position within the plane.
    frame.m_d = o.x * normal.x + o.y * normal.y + o.z * normal.z;
    frame.m_valid = true;
    return frame;
}

// Compares the axes exactly, without a tolerance, and leaves out m_d: parallel planes at different
// heights count as the same. m_v follows from the other two axes. An invalid frame is not even the
// same as itself.
bool qenPlanarFrame::isSameAs(const qenPlanarFrame& other) const
{
    return m_valid && other.m_valid && m_n.x == other.m_n.x && m_n.y == other.m_n.y && m_n.z == other.m_n.z &&
           m_u.x == other.m_u.x && m_u.y == other.m_u.y && m_u.z == other.m_u.z;
}

// The result lies in the frame's plane; a height that a source point had above it does not come
// back.
AcGePoint3d qenPlanarFrame::point(double x, double y) const
{
    return AcGePoint3d(m_u.x * x + m_v.x * y + m_n.x * m_d, m_u.y * x + m_v.y * y + m_n.y * m_d,
                       m_u.z * x + m_v.z * y + m_n.z * m_d);
}

// Shape ---------------------------------------------------------------------------------------

struct qenPlanarShape::Engine {
    // Owned, and released by the destructor. Null only until create or snappedTo has succeeded, so
    // the other methods use it without a test.
    GEOSGeometry* geometry = nullptr;
    Ring contour;
    // Every ring that went into the geometry, the contour first; plain when the geometry is
    // the polygon of these rings.
    std::vector<Ring> rings;
    bool plain = false;
    // Made on first need by combine or holdsWithGap. It refers to geometry, which must therefore
    // not be replaced once this is set.
    const GEOSPreparedGeometry* prepared = nullptr;

    ~Engine()
    {
        // The prepared form goes first, as it still refers to the geometry.
        if (prepared != nullptr)
            GEOSPreparedGeom_destroy_r(engine(), prepared);
        destroy(geometry);
    }
};

// Edges sorted into bands of equal height, each band listing the edges whose height range
// meets it.
struct qenPlanarShape::Bands {
    // Edge i runs from (ax[i], ay[i]) to (bx[i], by[i]). The rings are closed, so each edge's end
    // is another edge's start; the a-lists alone therefore hold all vertices, and the limits and
    // vertex loops use just those.
    std::vector<double> ax, ay, bx, by;
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, step = 1.0;
    std::vector<std::uint32_t> first;  // band b's edges are edges[first[b]] .. edges[first[b + 1] - 1]
    std::vector<std::uint32_t> edges;

    explicit Bands(const std::vector<const Ring*>& rings)
    {
        for (const Ring* ring : rings)
            for (std::size_t i = 0, n = ring->size(); i < n; ++i) {
                ax.push_back(ring->x[i]);
                ay.push_back(ring->y[i]);
                bx.push_back(ring->x[(i + 1) % n]);
                by.push_back(ring->y[(i + 1) % n]);
            }
        const std::size_t n = ax.size();
        double lo = 0.0, hi = 0.0;
        if (n > 0) {
            lo = *std::min_element(ay.begin(), ay.end());
            hi = *std::max_element(ay.begin(), ay.end());
        }
        y0 = lo;
        if (n > 0) {
            x0 = *std::min_element(ax.begin(), ax.end());
            x1 = *std::max_element(ax.begin(), ax.end());
        }
        std::size_t count = std::max<std::size_t>(1, n / 2);
        // Starts with a band for every two edges and quarters the number while tall edges would
        // fill too many bands. With 100 edges that all span the full height, 50 bands need 5000
        // entries, 12 need 1200 and 3 need 300, which is within the limit of 808.
        for (;;) {
            // Must be set before band() is called, which divides by it. The 1.0 serves rings
            // without height, where the quotient would be 0.
            step = hi > lo ? (hi - lo) / static_cast<double>(count) : 1.0;
            std::size_t total = 0;
            for (std::size_t i = 0; i < n; ++i)
                total += band(std::max(ay[i], by[i]), count) - band(std::min(ay[i], by[i]), count) + 1;
            if (total <= 8 * n + 8 || count == 1)
                break;
            count = std::max<std::size_t>(1, count / 4);
        }
        std::vector<std::uint32_t> sizes(count + 1, 0);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t b = band(std::min(ay[i], by[i]), count); b <= band(std::max(ay[i], by[i]), count); ++b)
                ++sizes[b + 1];
        // Running sums turn the counts into start positions: counts 2 and 1 give first = 0, 2, 3.
        // The extra last entry closes the last band.
        first.assign(count + 1, 0);
        for (std::size_t b = 0; b < count; ++b)
            first[b + 1] = first[b] + sizes[b + 1];
        edges.resize(first[count]);
        // The next free place in each band; a copy, because first has to keep the starts.
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t b = band(std::min(ay[i], by[i]), count); b <= band(std::max(ay[i], by[i]), count); ++b)
                edges[fill[b]++] = static_cast<std::uint32_t>(i);
    }

    // Some edge passes the point within far, but not through it.
    bool passesNear(double px, double py, double far) const
    {
        if (ax.empty() || py < y0 - far || py > top() + far || px < x0 - far || px > x1 + far)
            return false;
        const double far2 = far * far;
        // An edge within far of the point reaches into the height range py - far to py + far, so
        // it is listed in one of these bands. An edge may turn up in several of them, which does
        // no harm here.
        for (std::size_t b = band(py - far); b <= band(py + far); ++b)
            for (std::uint32_t k = first[b]; k < first[b + 1]; ++k) {
                const double d2 = distance2(edges[k], px, py);
                // A distance of exactly 0 is a true contact, which the engine handles exactly, so
                // it isn't reported as near.
                if (d2 > 0.0 && d2 <= far2)
                    return true;
            }
        return false;
    }

    // The nearest edge end within far of the point, else the nearest point of an edge within
    // far, other than the point itself; false when there is none.
    bool nearest(double px, double py, double far, double& qx, double& qy) const
    {
        if (ax.empty() || py < y0 - far || py > top() + far || px < x0 - far || px > x1 + far)
            return false;
        double best = far * far;
        bool found = false;
        for (std::size_t b = band(py - far); b <= band(py + far); ++b)
            for (std::uint32_t k = first[b]; k < first[b + 1]; ++k) {
                const std::size_t i = edges[k];
                // Starts are enough, since each end is the start of the next edge. This pass is
                // complete before edges are looked at, so a vertex within far wins even over a
                // nearer edge.
                const double d2 = (ax[i] - px) * (ax[i] - px) + (ay[i] - py) * (ay[i] - py);
                if (d2 <= best) {
                    best = d2;
                    qx = ax[i];
                    qy = ay[i];
                    found = true;
                }
            }
        if (found)
            return best > 0.0;  // at an end exactly there is nothing to move
        for (std::size_t b = band(py - far); b <= band(py + far); ++b)
            for (std::uint32_t k = first[b]; k < first[b + 1]; ++k) {
                const std::size_t i = edges[k];
                const double dx = bx[i] - ax[i], dy = by[i] - ay[i], l2 = dx * dx + dy * dy;
                const double t = l2 > 0.0 ? ((px - ax[i]) * dx + (py - ay[i]) * dy) / l2 : 0.0;
                // Beyond the ends the stored coordinates are taken, not computed ones, so the
                // result matches the vertex to the last bit. For the edge (0,0) to (10,0) and the
                // point (4, 5e-8), t is 0.4 and the result (4,0), at a squared distance of 2.5e-15
                // against the limit 1e-14.
                const double ex = t <= 0.0 ? ax[i] : t >= 1.0 ? bx[i] : ax[i] + dx * t;
                const double ey = t <= 0.0 ? ay[i] : t >= 1.0 ? by[i] : ay[i] + dy * t;
                const double d2 = (ex - px) * (ex - px) + (ey - py) * (ey - py);
                if (d2 > 0.0 && d2 <= best) {
                    best = d2;
                    qx = ex;
                    qy = ey;
                    found = true;
                }
            }
        return found;
    }

    std::size_t bands() const { return first.size() - 1; }
    double top() const { return y0 + step * static_cast<double>(bands()); }
    std::size_t band(double y, std::size_t count) const
    {
        // Heights outside the rings are clamped to the first or last band, so callers may pass y
        // plus or minus a tolerance. With y0 = 0, step 2.5 and 4 bands, y = 10 gives k = 4 and so
        // band 3, and y = -1 gives band 0. The negated test also catches NaN before the cast.
        const double k = std::floor((y - y0) / step);
        if (!(k > 0.0))
            return 0;
        return std::min(count - 1, static_cast<std::size_t>(k));
    }
    std::size_t band(double y) const { return band(y, bands()); }
    // The square of the distance from the point to edge i.
    double distance2(std::size_t i, double px, double py) const
    {
        const double dx = bx[i] - ax[i], dy = by[i] - ay[i], l2 = dx * dx + dy * dy;
        // An edge of length 0 is measured from its start.
        const double t = l2 > 0.0 ? std::clamp(((px - ax[i]) * dx + (py - ay[i]) * dy) / l2, 0.0, 1.0) : 0.0;
        const double ex = ax[i] + dx * t - px, ey = ay[i] + dy * t - py;
        return ex * ex + ey * ey;
    }
};

qenPlanarShape::qenPlanarShape(const qenPlanarFrame& frame) : m_frame(frame), m_engine(std::make_unique<Engine>()) {}

// Defined here because the owning pointers need Engine and Bands as complete types to delete them.
qenPlanarShape::~qenPlanarShape() = default;

// Null when the frame is invalid, a contour or plain hole has too short an edge, a ring makes no
// valid polygon or the engine fails. Each of these means that the area can't be handled here, not
// that it is empty.
std::unique_ptr<qenPlanarShape> qenPlanarShape::create(const qenFlaecheMitPunkten& area, const qenPlanarFrame& frame,
                                                       bool withHoles)
{
    if (!frame.isValid())
        return nullptr;
    std::unique_ptr<qenPlanarShape> shape(new qenPlanarShape(frame));
    shape->m_engine->contour = ringOf(area.getKonturPoints(), frame);
    if (hasShortEdge(shape->m_engine->contour))
        return nullptr;
    shape->m_engine->rings.push_back(shape->m_engine->contour);
    std::vector<Ring> holes;
    std::vector<const qenFlaecheMitPunkten*> nested;
    if (withHoles)
        for (const qenFlaecheMitPunkten* hole : area.getLoecher()) {
            if (!hole->isValid())
                continue;
            // A hole with holes of its own can't be a plain inner ring. It is set aside and built
            // by a recursive call, which tests its edges itself.
            if (hole->hasLoecher())
                nested.push_back(hole);
            else
                holes.push_back(ringOf(hole->getKonturPoints(), frame));
            if (!holes.empty() && hasShortEdge(holes.back()))
                return nullptr;
        }
    shape->m_engine->rings.insert(shape->m_engine->rings.end(), holes.begin(), holes.end());

    GEOSGeometry* geometry = nested.empty() ? validPolygon(shape->m_engine->contour, holes) : nullptr;
    // Set only when all rings went into a single valid polygon. snappedTo depends on it, because
    // it rebuilds the polygon from the rings.
    shape->m_engine->plain = geometry != nullptr;
    if (geometry == nullptr) {
        // Holes that cross the contour or each other, or holes of holes: each hole cut away in turn.
        geometry = validPolygon(shape->m_engine->contour, {});
        if (geometry == nullptr)
            return nullptr;
        for (const Ring& ring : holes) {
            GEOSGeometry* cut = validPolygon(ring, {});
            if (cut == nullptr) {
                destroy(geometry);
                return nullptr;
            }
            // The difference is a new geometry, so both inputs are released whether or not it
            // succeeded.
            GEOSGeometry* rest = GEOSDifference_r(engine(), geometry, cut);
            destroy(cut);
            destroy(geometry);
            if (rest == nullptr)
                return nullptr;
            geometry = rest;
        }
        for (const qenFlaecheMitPunkten* hole : nested) {
            // The recursion keeps the hole's own holes out of the cut, so they remain as islands.
            // A 10 x 10 contour with a 6 x 6 hole that itself holds a 2 x 2 hole loses 36 - 4 = 32
            // and keeps 68.
            const std::unique_ptr<qenPlanarShape> cut = create(*hole, frame, true);
            if (!cut) {
                destroy(geometry);
                return nullptr;
            }
            // edgeBands needs the edges of the cut too, as they now bound the geometry.
            shape->m_engine->rings.insert(shape->m_engine->rings.end(), cut->m_engine->rings.begin(),
                                          cut->m_engine->rings.end());
            GEOSGeometry* rest = GEOSDifference_r(engine(), geometry, cut->m_engine->geometry);
            destroy(geometry);
            if (rest == nullptr)
                return nullptr;
            geometry = rest;
        }
    }
    shape->m_engine->geometry = geometry;
    return shape;
}

// True when there are pieces. False with failed cleared means that the operation worked and
// nothing is left; false with failed set means that no answer was found. result is empty in both
// of these cases.
bool qenPlanarShape::combine(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                             const qenPlanarShape& other, bool& failed) const
{
    result.RemoveAll();
    // Set in advance, so that each early return reports a failure unless it clears the flag.
    failed = true;
    const GEOSGeometry* a = m_engine->geometry;
    const GEOSGeometry* b = other.m_engine->geometry;
    if (operation == AcDb::kBoolIntersect) {
        // Apart: nothing in common, without clipping A's rings against B.
        if (m_engine->prepared == nullptr)
            m_engine->prepared = GEOSPrepare_r(engine(), a);
        // Only a definite 0 takes the short way; the error answer 2 goes on to the full
        // intersection.
        if (m_engine->prepared != nullptr && GEOSPreparedIntersects_r(engine(), m_engine->prepared, b) == 0) {
            failed = false;
            return false;
        }
    }
    GEOSGeometry* combined = nullptr;
    switch (operation) {
    case AcDb::kBoolUnite:
        combined = GEOSUnion_r(engine(), a, b);
        break;
    case AcDb::kBoolIntersect:
        combined = GEOSIntersection_r(engine(), a, b);
        break;
    case AcDb::kBoolSubtract:
        combined = GEOSDifference_r(engine(), a, b);
        break;
    default:
        return false;
    }
    if (combined == nullptr)
        return false;
    bool made = true;
    std::vector<std::vector<double>> outlines;
    const int type = GEOSGeomTypeId_r(engine(), combined);
    // Other types hold no area. Two squares that share just an edge intersect in a line, so result
    // stays empty and the call returns false without a failure.
    if (type == GEOS_POLYGON) {
        made = appendPolygon(result, outlines, combined, m_frame);
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int parts = GEOSGetNumGeometries_r(engine(), combined);
        for (int i = 0; i < parts && made; ++i)
            made = appendPolygon(result, outlines, GEOSGetGeometryN_r(engine(), combined, i), m_frame);
    }
    // The parts and rings read above belong to combined, so it may go only now that their
    // coordinates have been copied.
    destroy(combined);
    // One unusable ring discards the whole result; a partial one would pass for the complete
    // answer.
    if (!made) {
        result.RemoveAll();
        return false;
    }
    if (result.GetSize() > 1)
        orderAsModeller(result, outlines);
    failed = false;
    return result.GetSize() > 0;
}

// Expects outlines[k] to be the outline of pieces[k]. Works out a rank for each piece from the
// contour edges it follows and sorts by it.
void qenPlanarShape::orderAsModeller(qenFlaecheMitPunktenArray& pieces,
                                     const std::vector<std::vector<double>>& outlines) const
{
    const Ring& ring = m_engine->contour;
    // An index of the contour alone, shared with locate; edge numbers in it equal the contour's
    // point numbers, as place requires.
    if (!m_bands)
        m_bands = std::make_unique<Bands>(std::vector<const Ring*>{&ring});
    const Bands& bands = *m_bands;
    const std::size_t n = ring.size();
    // Contour edge i's place when the edges are taken alternately from both ends of the contour
    // (0, n - 1, 1, n - 2, ...): the modeller gives the pieces in the order of the first such edge
    // they run along; a piece that only touches the contour at a vertex takes that vertex's
    // edges' place, and pieces away from the contour come last.
    const auto place = [n](std::size_t i) { return std::min(2 * i, 2 * (n - 1 - i) + 1); };
    std::vector<std::pair<std::size_t, INT_PTR>> ranks;
    for (INT_PTR k = 0; k < pieces.GetSize(); ++k) {
        const std::vector<double>& xy = outlines[static_cast<std::size_t>(k)];
        const std::size_t m = xy.size() / 2;
        // SIZE_MAX stands for none found and sorts last.
        std::size_t along = SIZE_MAX, touching = SIZE_MAX;
        for (std::size_t j = 0; j < m; ++j) {
            const double px = xy[2 * j], py = xy[2 * j + 1];
            const double qx = xy[2 * ((j + 1) % m)], qy = xy[2 * ((j + 1) % m) + 1];
            const double dx = qx - px, dy = qy - py, length = std::hypot(dx, dy);
            // Edge i runs along the piece's edge: both ends on its line, the spans overlapping.
            const auto runsAlong = [&](std::size_t i) {
                const double ax = bands.ax[i] - px, ay = bands.ay[i] - py;
                const double bx = bands.bx[i] - px, by = bands.by[i] - py;
                // The cross product divided by length is the distance from the line, so comparing
                // with kFuzzy * length tests the distance without a division. The length test
                // comes first and guards the divisions below.
                if (!(length > kFuzzy) || std::fabs(ax * dy - ay * dx) > kFuzzy * length ||
                    std::fabs(bx * dy - by * dx) > kFuzzy * length)
                    return false;
                const double s = (ax * dx + ay * dy) / length, t = (bx * dx + by * dy) / length;
                // The overlap of the two spans along the piece's edge. For a piece edge of length
                // 10 and a contour edge from 8 to 14 it is min(14, 10) - max(8, 0) = 2. Edges that
                // only meet end to end give 0 and don't count.
                return std::min(std::max(s, t), length) - std::max(std::min(s, t), 0.0) > kFuzzy;
            };
            for (std::size_t b = bands.band(std::min(py, qy) - kFuzzy); b <= bands.band(std::max(py, qy) + kFuzzy); ++b)
                for (std::uint32_t e = bands.first[b]; e < bands.first[b + 1]; ++e) {
                    const std::size_t i = bands.edges[e];
                    const double ax = bands.ax[i] - px, ay = bands.ay[i] - py;
                    // Vertex i belongs to edge i and to the one before it, which for i = 0 is edge
                    // n - 1.
                    if (ax * ax + ay * ay <= kFuzzy * kFuzzy)
                        touching = std::min({touching, place(i), place((i + n - 1) % n)});
                    // The cheap comparison comes first; it also skips an edge met again in another
                    // band.
                    if (place(i) < along && runsAlong(i))
                        along = place(i);
                }
        }
        // Running along an edge takes precedence, even when a vertex touched has a lower place.
        ranks.emplace_back(along != SIZE_MAX ? along : touching, k);
    }
    const auto before = [](const auto& p, const auto& q) { return p.first < q.first; };
    if (std::is_sorted(ranks.begin(), ranks.end(), before))
        return;
    // Stable, so pieces of equal rank stay in the engine's order.
    std::stable_sort(ranks.begin(), ranks.end(), before);
    qenFlaecheMitPunktenArray ordered;
    ordered.SetSize(0, pieces.GetSize());
    for (const auto& [rank, k] : ranks)
        ordered.Add(pieces[k]);
    pieces.RemoveAll();
    pieces.Append(ordered);
}

// Looks at the contour alone: a point inside a hole still counts as inside. Points farther than
// tol from the plane are outside.
qenPlanarShape::Where qenPlanarShape::locate(const AcGePoint3d& point, double tol) const
{
    const Ring& ring = m_engine->contour;
    if (std::fabs(m_frame.height(point)) > tol || ring.size() < 3)
        return Where::kOutside;
    if (!m_bands)
        m_bands = std::make_unique<Bands>(std::vector<const Ring*>{&ring});
    const Bands& bands = *m_bands;
    const double px = m_frame.x(point), py = m_frame.y(point);
    if (py < bands.y0 - tol || py > bands.top() + tol || px < bands.x0 - tol || px > bands.x1 + tol)
        return Where::kOutside;
    // Crossings are counted in this band only. An edge that spans several bands is listed in each,
    // and counting it more than once would flip the answer; the boundary test does need all bands
    // within tol.
    const std::size_t home = bands.band(py);
    const double tol2 = tol * tol;
    bool inside = false;
    for (std::size_t b = bands.band(py - tol); b <= bands.band(py + tol); ++b)
        for (std::uint32_t k = bands.first[b]; k < bands.first[b + 1]; ++k) {
            const std::size_t i = bands.edges[k];
            if (bands.distance2(i, px, py) <= tol2)
                return Where::kOnBoundary;
            const double ax = bands.ax[i], ay = bands.ay[i], bx = bands.bx[i], by = bands.by[i];
            // Counts the edges to the right of the point. Treating an end at height py as below
            // makes a vertex there count once and leaves out horizontal edges, so by - ay isn't 0.
            // In a square from 0 to 10 the point (4,5) is left of the edge at x = 10 but not of
            // the one at x = 0: one crossing, inside.
            if (b == home && (ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay))
                inside = !inside;
        }
    return inside ? Where::kInside : Where::kOutside;
}

// Unlike m_bands this covers holes as well. Bands copies the coordinates, so the pointers are
// needed only during the construction.
const qenPlanarShape::Bands& qenPlanarShape::edgeBands() const
{
    if (!m_edgeBands) {
        std::vector<const Ring*> rings;
        for (const Ring& ring : m_engine->rings)
            rings.push_back(&ring);
        m_edgeBands = std::make_unique<Bands>(rings);
    }
    return *m_edgeBands;
}

// True when a vertex of one shape is within kFuzzy of an edge of the other without lying on it.
// Both directions are tested, as edges that don't cross are closest at an end of one of them.
bool qenPlanarShape::nearlyMeets(const qenPlanarShape& other) const
{
    // The vertices (edge starts) of one within the other's box, against the other's edges.
    const auto vertexNear = [](const Bands& points, const Bands& edges) {
        if (points.ax.empty() || edges.ax.empty())
            return false;
        const double top = edges.top() + kFuzzy, bottom = edges.y0 - kFuzzy;
        // Only bands at the heights of the other shape can hold such a vertex.
        for (std::size_t b = points.band(bottom); b <= points.band(top); ++b)
            for (std::uint32_t k = points.first[b]; k < points.first[b + 1]; ++k) {
                const std::size_t i = points.edges[k];
                const double x = points.ax[i], y = points.ay[i];
                // Each vertex once: in the band that holds it.
                if (points.band(y) == b && edges.passesNear(x, y, kFuzzy))
                    return true;
            }
        return false;
    };
    return vertexNear(other.edgeBands(), edgeBands()) || vertexNear(edgeBands(), other.edgeBands());
}

// A copy of this shape whose near misses with other are turned into exact contacts: first its
// vertices move onto the other's vertices or edges, then its edges are split at the other's
// vertices. This shape stays unchanged. Null when it isn't plain or the moved rings no longer make
// a usable polygon.
std::unique_ptr<qenPlanarShape> qenPlanarShape::snappedTo(const qenPlanarShape& other) const
{
    if (!m_engine->plain)
        return nullptr;
    const Bands& bands = other.edgeBands();
    std::vector<Ring> rings = m_engine->rings;
    // nearest takes the point by value and writes its result into the ring. Without a match, or on
    // an exact one, the coordinates stay as they were.
    for (Ring& ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i)
            bands.nearest(ring.x[i], ring.y[i], kFuzzy, ring.x[i], ring.y[i]);
    // The other's vertices a hair off these edges split them there.
    std::vector<const Ring*> moved;
    for (const Ring& ring : rings)
        moved.push_back(&ring);
    // Built anew, since this shape's own edgeBands still holds the coordinates from before the
    // move. Edges are numbered through all rings in order.
    const Bands mine(moved);
    // A vertex of the other shape to be inserted in an edge at parameter t. It keeps the vertex's
    // own coordinates, not the foot on the edge, so that both shapes then share exactly the same
    // point.
    struct Split {
        std::size_t edge;
        double t, x, y;
    };
    std::vector<Split> splits;
    const Bands& theirs = other.edgeBands();
    for (std::size_t ob = theirs.band(mine.y0 - kFuzzy); ob <= theirs.band(mine.top() + kFuzzy); ++ob)
        for (std::uint32_t ok = theirs.first[ob]; ok < theirs.first[ob + 1]; ++ok) {
            const double px = theirs.ax[theirs.edges[ok]], py = theirs.ay[theirs.edges[ok]];
            double qx = 0.0, qy = 0.0;
            // The band test takes each vertex once, though its edge may be listed in several
            // bands.
            if (theirs.band(py) != ob || !mine.nearest(px, py, kFuzzy, qx, qy))
                continue;
            for (std::size_t b = mine.band(py - kFuzzy); b <= mine.band(py + kFuzzy); ++b)
                for (std::uint32_t k = mine.first[b]; k < mine.first[b + 1]; ++k) {
                    const std::size_t e = mine.edges[k];
                    const double d2 = mine.distance2(e, px, py);
                    const double dx = mine.bx[e] - mine.ax[e], dy = mine.by[e] - mine.ay[e];
                    // If the move has brought both ends of an edge together this is 0 / 0, NaN,
                    // and the comparisons with t below are false, so such an edge isn't split.
                    const double t = ((px - mine.ax[e]) * dx + (py - mine.ay[e]) * dy) / (dx * dx + dy * dy);
                    // t strictly between 0 and 1 leaves out the ends, which are vertices already.
                    // The search for an equal entry is needed because an edge appears once in each
                    // of its bands.
                    if (d2 > 0.0 && d2 <= kFuzzy * kFuzzy && t > 0.0 && t < 1.0 &&
                        std::none_of(splits.begin(), splits.end(),
                                     [&](const Split& o) { return o.edge == e && o.x == px && o.y == py; }))
                        splits.push_back({e, t, px, py});
                }
        }
    if (!splits.empty()) {
        // Sorted by edge and then along it, so the single index s below can walk the splits in
        // step with the points of all rings.
        std::sort(splits.begin(), splits.end(),
                  [](const Split& p, const Split& q) { return p.edge != q.edge ? p.edge < q.edge : p.t < q.t; });
        // offset is the number of the ring's first edge. After a ring of four points, edge 1 of
        // the next ring is 4 + 1 = 5.
        std::size_t offset = 0, s = 0;
        for (Ring& ring : rings) {
            Ring split;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                split.x.push_back(ring.x[i]);
                split.y.push_back(ring.y[i]);
                for (; s < splits.size() && splits[s].edge == offset + i; ++s) {
                    split.x.push_back(splits[s].x);
                    split.y.push_back(splits[s].y);
                }
            }
            // Uses the size before the split points go in, since the edge numbers refer to that
            // state; it must come before the move below.
            offset += ring.size();
            ring = std::move(split);
        }
    }
    std::unique_ptr<qenPlanarShape> shape(new qenPlanarShape(m_frame));
    const std::vector<Ring> holes(rings.begin() + 1, rings.end());
    shape->m_engine->geometry = validPolygon(rings.front(), holes);
    // shape already owns the geometry, so an early return releases it through the Engine
    // destructor.
    if (shape->m_engine->geometry == nullptr || hasShortEdge(rings.front()))
        return nullptr;
    shape->m_engine->contour = rings.front();
    shape->m_engine->rings = std::move(rings);
    shape->m_engine->plain = true;
    return shape;
}

// True when the polygon of points lies within this shape, holes respected, and stays farther than
// gap from all of its edges; a distance of exactly gap is refused. An unusable polygon or an
// engine error gives false.
bool qenPlanarShape::holdsWithGap(const AcGePoint3dArray& points, double gap) const
{
    Engine& e = *m_engine;
    if (e.prepared == nullptr)
        e.prepared = GEOSPrepare_r(engine(), e.geometry);
    if (e.prepared == nullptr)
        return false;
    const Ring ring = ringOf(points, m_frame);
    GEOSGeometry* polygon = validPolygon(ring, {});
    if (polygon == nullptr)
        return false;
    // Contains properly means that the polygon doesn't touch the boundary at all. That rules out
    // crossings, on which the distance test below relies.
    const bool holds = GEOSPreparedContainsProperly_r(engine(), e.prepared, polygon) == 1;
    destroy(polygon);
    if (!holds)
        return false;
    // Inside without crossing, the polygon comes nearest to an edge at a vertex of either.
    const Bands& bands = edgeBands();
    const double gap2 = gap * gap;
    const std::size_t n = ring.size();
    // validPolygon has refused rings of fewer than three points, so the first point exists. The
    // box limits the bands visited and skips vertices too far away to matter.
    double x0 = ring.x[0], x1 = ring.x[0], y0 = ring.y[0], y1 = ring.y[0];
    for (std::size_t i = 0; i < n; ++i) {
        x0 = std::min(x0, ring.x[i]);
        x1 = std::max(x1, ring.x[i]);
        y0 = std::min(y0, ring.y[i]);
        y1 = std::max(y1, ring.y[i]);
    }
    for (std::size_t b = bands.band(y0 - gap); b <= bands.band(y1 + gap); ++b)
        for (std::uint32_t k = bands.first[b]; k < bands.first[b + 1]; ++k) {
            const std::size_t edge = bands.edges[k];
            for (std::size_t i = 0; i < n; ++i)
                if (bands.distance2(edge, ring.x[i], ring.y[i]) <= gap2)
                    return false;
            // The other direction: the start of this edge against all edges of the polygon. Its
            // end has its turn as the start of the next edge.
            const double vx = bands.ax[edge], vy = bands.ay[edge];
            if (vx < x0 - gap || vx > x1 + gap || vy < y0 - gap || vy > y1 + gap)
                continue;
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t j = (i + 1) % n;
                const double dx = ring.x[j] - ring.x[i], dy = ring.y[j] - ring.y[i], l2 = dx * dx + dy * dy;
                const double t = l2 > 0.0 ? std::clamp(((vx - ring.x[i]) * dx + (vy - ring.y[i]) * dy) / l2, 0.0, 1.0) : 0.0;
                const double ex = ring.x[i] + dx * t - vx, ey = ring.y[i] + dy * t - vy;
                if (ex * ex + ey * ey <= gap2)
                    return false;
            }
        }
    return true;
}
