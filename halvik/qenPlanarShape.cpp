#include "halvik/qenPlanarShape.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A vertex this close to an edge but not on it the modeller merges with the edge; the engine,
// exact, keeps them apart.
constexpr double kFuzzy = 1e-7;

GEOSContextHandle_t engine()
{
    static const GEOSContextHandle_t handle = GEOS_init_r();
    return handle;
}

void destroy(GEOSGeometry* g)
{
    if (g != nullptr)
        GEOSGeom_destroy_r(engine(), g);
}

struct Ring {
    std::vector<double> x, y;
    std::size_t size() const { return x.size(); }
};

// The points in the frame, without a last point that repeats the first.
Ring ringOf(const AcGePoint3dArray& points, const qenPlanarFrame& frame)
{
    Ring ring;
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
    for (std::size_t i = 0, n = ring.size(); i < n; ++i)
        if (std::hypot(ring.x[(i + 1) % n] - ring.x[i], ring.y[(i + 1) % n] - ring.y[i]) <= kJoin)
            return true;
    return false;
}

GEOSGeometry* linearRing(const Ring& ring)
{
    const unsigned n = static_cast<unsigned>(ring.size());
    if (n < 3)
        return nullptr;
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(engine(), n + 1, 2);
    if (seq == nullptr)
        return nullptr;
    for (unsigned i = 0; i <= n; ++i)
        GEOSCoordSeq_setXY_r(engine(), seq, i, ring.x[i % n], ring.y[i % n]);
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
            destroy(outer);
            for (GEOSGeometry* g : inner)
                destroy(g);
            return nullptr;
        }
        inner.push_back(r);
    }
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(engine(), outer, inner.data(), static_cast<unsigned>(inner.size()));
    if (polygon == nullptr)
        return nullptr;
    double area = 0.0;
    if (GEOSisValid_r(engine(), polygon) != 1 || GEOSArea_r(engine(), polygon, &area) != 1 || !(area > 0.0)) {
        destroy(polygon);
        return nullptr;
    }
    return polygon;
}

// The ring's points in 3D with the sense asked, dropping points where the ring runs straight on.
AcGePoint3dArray pointsOf(const GEOSGeometry* ring, const qenPlanarFrame& frame, bool counterClockwise)
{
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(engine(), ring);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(engine(), seq, &n);
    std::vector<double> x(n), y(n);
    for (unsigned i = 0; i < n; ++i)
        GEOSCoordSeq_getXY_r(engine(), seq, i, &x[i], &y[i]);
    if (n > 1 && x[0] == x[n - 1] && y[0] == y[n - 1]) {
        x.pop_back();
        y.pop_back();
    }
    char ccw = 0;
    GEOSCoordSeq_isCCW_r(engine(), seq, &ccw);
    if ((ccw != 0) != counterClockwise) {
        std::reverse(x.begin(), x.end());
        std::reverse(y.begin(), y.end());
    }
    // Collinear points go, as a modeller merges edges of one line.
    for (bool merged = true; merged && x.size() > 3;) {
        merged = false;
        for (std::size_t i = 0; i < x.size() && x.size() > 3;) {
            const std::size_t m = x.size();
            const std::size_t a = (i + m - 1) % m, c = (i + 1) % m;
            const double ux = x[i] - x[a], uy = y[i] - y[a], vx = x[c] - x[i], vy = y[c] - y[i];
            const double cross = ux * vy - uy * vx;
            const double lengths = std::hypot(ux, uy) * std::hypot(vx, vy);
            if (ux * vx + uy * vy > 0.0 && std::fabs(cross) <= 1e-12 * lengths) {
                x.erase(x.begin() + static_cast<std::ptrdiff_t>(i));
                y.erase(y.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                continue;
            }
            ++i;
        }
    }
    AcGePoint3dArray points(static_cast<int>(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        points.append(frame.point(x[i], y[i]));
    return points;
}

void appendPolygon(qenFlaecheMitPunktenArray& result, const GEOSGeometry* polygon, const qenPlanarFrame& frame)
{
    if (GEOSGeomTypeId_r(engine(), polygon) != GEOS_POLYGON || GEOSisEmpty_r(engine(), polygon) == 1)
        return;
    qenFlaecheMitPunkten area(pointsOf(GEOSGetExteriorRing_r(engine(), polygon), frame, true));
    if (area.getKonturPoints().length() <= 2)
        return;
    const int holes = GEOSGetNumInteriorRings_r(engine(), polygon);
    for (int h = 0; h < holes; ++h)
        area.addLoch(pointsOf(GEOSGetInteriorRingN_r(engine(), polygon, h), frame, false));
    result.Add(area);
}

}  // namespace

// Frame ---------------------------------------------------------------------------------------

qenPlanarFrame qenPlanarFrame::of(const AcGePoint3dArray& points)
{
    qenPlanarFrame frame;
    const int n = points.length();
    if (n < 3)
        return frame;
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
    if (!(length > 1e-20 * size * size) || !std::isfinite(length))
        return frame;
    AcGeVector3d normal(nx / length, ny / length, nz / length);
    constexpr double kSide = 1e-9;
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
    constexpr double kArbitrary = 1.0 / 64.0;
    AcGeVector3d u = std::fabs(normal.x) < kArbitrary && std::fabs(normal.y) < kArbitrary
                         ? AcGeVector3d::kYAxis.crossProduct(normal)
                         : AcGeVector3d::kZAxis.crossProduct(normal);
    u = u / u.length();
    frame.m_n = normal;
    frame.m_u = u;
    frame.m_v = normal.crossProduct(u);
    frame.m_d = o.x * normal.x + o.y * normal.y + o.z * normal.z;
    frame.m_valid = true;
    return frame;
}

bool qenPlanarFrame::isSameAs(const qenPlanarFrame& other) const
{
    return m_valid && other.m_valid && m_n.x == other.m_n.x && m_n.y == other.m_n.y && m_n.z == other.m_n.z &&
           m_u.x == other.m_u.x && m_u.y == other.m_u.y && m_u.z == other.m_u.z;
}

AcGePoint3d qenPlanarFrame::point(double x, double y) const
{
    return AcGePoint3d(m_u.x * x + m_v.x * y + m_n.x * m_d, m_u.y * x + m_v.y * y + m_n.y * m_d,
                       m_u.z * x + m_v.z * y + m_n.z * m_d);
}

// Shape ---------------------------------------------------------------------------------------

struct qenPlanarShape::Engine {
    GEOSGeometry* geometry = nullptr;
    Ring contour;
    // Every ring that went into the geometry, the contour first.
    std::vector<Ring> rings;
    const GEOSPreparedGeometry* prepared = nullptr;
    GEOSGeometry* boundary = nullptr;
    const GEOSPreparedGeometry* preparedBoundary = nullptr;

    ~Engine()
    {
        if (prepared != nullptr)
            GEOSPreparedGeom_destroy_r(engine(), prepared);
        if (preparedBoundary != nullptr)
            GEOSPreparedGeom_destroy_r(engine(), preparedBoundary);
        destroy(boundary);
        destroy(geometry);
    }
};

// Edges sorted into bands of equal height, each band listing the edges whose height range
// meets it.
struct qenPlanarShape::Bands {
    std::vector<double> ax, ay, bx, by;
    double y0 = 0.0, step = 1.0;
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
        std::size_t count = std::max<std::size_t>(1, n / 2);
        for (;;) {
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
        first.assign(count + 1, 0);
        for (std::size_t b = 0; b < count; ++b)
            first[b + 1] = first[b] + sizes[b + 1];
        edges.resize(first[count]);
        std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t b = band(std::min(ay[i], by[i]), count); b <= band(std::max(ay[i], by[i]), count); ++b)
                edges[fill[b]++] = static_cast<std::uint32_t>(i);
    }

    std::size_t bands() const { return first.size() - 1; }
    double top() const { return y0 + step * static_cast<double>(bands()); }
    std::size_t band(double y, std::size_t count) const
    {
        const double k = std::floor((y - y0) / step);
        if (!(k > 0.0))
            return 0;
        return std::min(count - 1, static_cast<std::size_t>(k));
    }
    std::size_t band(double y) const { return band(y, bands()); }
    // The distance from the point to edge i.
    double distance(std::size_t i, double px, double py) const
    {
        const double dx = bx[i] - ax[i], dy = by[i] - ay[i], l2 = dx * dx + dy * dy;
        const double t = l2 > 0.0 ? std::clamp(((px - ax[i]) * dx + (py - ay[i]) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(ax[i] + dx * t - px, ay[i] + dy * t - py);
    }
    // Some edge passes the point at most far away, but not through it.
    bool passesNear(double px, double py, double far) const
    {
        if (ax.empty() || py < y0 - far || py > top() + far)
            return false;
        for (std::size_t b = band(py - far); b <= band(py + far); ++b)
            for (std::uint32_t k = first[b]; k < first[b + 1]; ++k) {
                const double d = distance(edges[k], px, py);
                if (d > 0.0 && d <= far)
                    return true;
            }
        return false;
    }
};

qenPlanarShape::qenPlanarShape(const qenPlanarFrame& frame) : m_frame(frame), m_engine(std::make_unique<Engine>()) {}

qenPlanarShape::~qenPlanarShape() = default;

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
            if (hole->hasLoecher())
                nested.push_back(hole);
            else
                holes.push_back(ringOf(hole->getKonturPoints(), frame));
            if (!holes.empty() && hasShortEdge(holes.back()))
                return nullptr;
        }
    shape->m_engine->rings.insert(shape->m_engine->rings.end(), holes.begin(), holes.end());
    GEOSGeometry* geometry = nested.empty() ? validPolygon(shape->m_engine->contour, holes) : nullptr;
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
            GEOSGeometry* rest = GEOSDifference_r(engine(), geometry, cut);
            destroy(cut);
            destroy(geometry);
            if (rest == nullptr)
                return nullptr;
            geometry = rest;
        }
        for (const qenFlaecheMitPunkten* hole : nested) {
            const std::unique_ptr<qenPlanarShape> cut = create(*hole, frame, true);
            if (!cut) {
                destroy(geometry);
                return nullptr;
            }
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

bool qenPlanarShape::combine(qenFlaecheMitPunktenArray& result, AcDb::BoolOperType operation,
                             const qenPlanarShape& other, bool& failed) const
{
    result.RemoveAll();
    failed = true;
    const GEOSGeometry* a = m_engine->geometry;
    const GEOSGeometry* b = other.m_engine->geometry;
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
    failed = false;
    const int type = GEOSGeomTypeId_r(engine(), combined);
    if (type == GEOS_POLYGON) {
        appendPolygon(result, combined, m_frame);
    } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
        const int parts = GEOSGetNumGeometries_r(engine(), combined);
        for (int i = 0; i < parts; ++i)
            appendPolygon(result, GEOSGetGeometryN_r(engine(), combined, i), m_frame);
    }
    destroy(combined);
    return result.GetSize() > 0;
}

qenPlanarShape::Where qenPlanarShape::locate(const AcGePoint3d& point, double tol) const
{
    const Ring& ring = m_engine->contour;
    if (std::fabs(m_frame.height(point)) > tol || ring.size() < 3)
        return Where::kOutside;
    if (!m_bands)
        m_bands = std::make_unique<Bands>(std::vector<const Ring*>{&ring});
    const Bands& bands = *m_bands;
    const double px = m_frame.x(point), py = m_frame.y(point);
    if (py < bands.y0 - tol || py > bands.top() + tol)
        return Where::kOutside;
    const std::size_t home = bands.band(py);
    bool inside = false;
    for (std::size_t b = bands.band(py - tol); b <= bands.band(py + tol); ++b)
        for (std::uint32_t k = bands.first[b]; k < bands.first[b + 1]; ++k) {
            const std::size_t i = bands.edges[k];
            if (bands.distance(i, px, py) <= tol)
                return Where::kOnBoundary;
            const double ax = bands.ax[i], ay = bands.ay[i], bx = bands.bx[i], by = bands.by[i];
            if (b == home && (ay > py) != (by > py) && px < ax + (py - ay) * (bx - ax) / (by - ay))
                inside = !inside;
        }
    return inside ? Where::kInside : Where::kOutside;
}

bool qenPlanarShape::nearlyMeets(const qenPlanarShape& other) const
{
    const auto allBands = [](const qenPlanarShape& shape) -> const Bands& {
        if (!shape.m_edgeBands) {
            std::vector<const Ring*> rings;
            for (const Ring& ring : shape.m_engine->rings)
                rings.push_back(&ring);
            shape.m_edgeBands = std::make_unique<Bands>(rings);
        }
        return *shape.m_edgeBands;
    };
    const auto vertexNear = [](const qenPlanarShape& points, const Bands& edges) {
        for (const Ring& ring : points.m_engine->rings)
            for (std::size_t i = 0; i < ring.size(); ++i)
                if (edges.passesNear(ring.x[i], ring.y[i], kFuzzy))
                    return true;
        return false;
    };
    return vertexNear(other, allBands(*this)) || vertexNear(*this, allBands(other));
}

bool qenPlanarShape::holdsWithGap(const AcGePoint3dArray& points, double gap) const
{
    Engine& e = *m_engine;
    if (e.prepared == nullptr) {
        e.prepared = GEOSPrepare_r(engine(), e.geometry);
        e.boundary = GEOSBoundary_r(engine(), e.geometry);
        if (e.boundary != nullptr)
            e.preparedBoundary = GEOSPrepare_r(engine(), e.boundary);
    }
    if (e.prepared == nullptr || e.preparedBoundary == nullptr)
        return false;
    GEOSGeometry* polygon = validPolygon(ringOf(points, m_frame), {});
    if (polygon == nullptr)
        return false;
    const bool holds = GEOSPreparedContainsProperly_r(engine(), e.prepared, polygon) == 1 &&
                       GEOSPreparedDistanceWithin_r(engine(), e.preparedBoundary, polygon, gap) == 0;
    destroy(polygon);
    return holds;
}
