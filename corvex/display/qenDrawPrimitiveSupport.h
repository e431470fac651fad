#pragma once
// What the drawing primitives (qenDrawRohr.h .. qenDrawWireFlach.h) share: segment counts from
// the view's deviation, the view-aligned seam, rings, mesh edge tables, the kept side vectors,
// the cut of a generator with a main pipe and the Hermite basis table. Internal to Corvex.
// Host main thread only: the primitives keep static scratch storage.
#include "corvex/display/qenGeoCache.h"

#include <acad/AcGeCylinder.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiTypes.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

class AcGiCommonDraw;
class AcGiGeometry;

namespace qenDrawSupport {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// The drawing stream's cap on the segments of a circle; also the cap of every count a primitive
// makes itself.
constexpr int kMaxSegments = 512;
// Unit-length and zero-length tests of the primitives.
constexpr double kLengthTol = 1e-10;

inline bool isUnit(const AcGeVector3d& v) { return std::fabs(v.length() - 1.0) <= kLengthTol; }
// The platform's perpendicular, normalised.
inline AcGeVector3d unitPerp(const AcGeVector3d& v) { return v.perpVector().normal(); }
bool isHideMode(const AcGiCommonDraw& draw);
bool isRenderMode(const AcGiCommonDraw& draw);
// The facet deviation (type 4) at a point.
double facetDeviation(const AcGiCommonDraw& draw, const AcGePoint3d& point);

// Segments of a sweep tessellated at a radius within a deviation: the integer part of
// sweep / acos(max(radius - deviation, DBL_MIN) / radius), within [minimum, 512]; a radius not
// above 0 gives the minimum, a deviation not above 0 gives 512.
int segmentCount(double sweep, double radius, double deviation, int minimum);
// Segments of a full circle: at least 8.
inline int circleSegmentCount(double radius, double deviation) { return segmentCount(kTwoPi, radius, deviation, 8); }
// Segments along a bend: at least 4 below half a turn, else at least 8.
int bendSegmentCount(double bendAngle, double radius, double deviation);
// Segments of a full circle as a multiple of 4: max(8, 4 ceil(count / 4)), at most 512.
int quarterSegmentCount(double radius, double deviation);
// A count from a length and a spacing: the integer part of max(2, length / spacing), at most
// 512; a spacing not above 0 gives 512.
int spacingCount(double length, double spacing);

// The integer part of value within [lower, upper]; lower for NaN.
int clampedCount(double value, int lower, int upper);

// The seam of a section with axis a seen along view: (a x view) normalised, the perpendicular
// of a where that is not a unit vector, and always the perpendicular in render mode.
AcGeVector3d viewSeam(const AcGeVector3d& axis, const AcGeVector3d& view, bool renderMode);

// count points: start, then each rotated by step about the line through centre along axis.
void fillRing(AcGePoint3d* out, int count, const AcGePoint3d& start, double step, const AcGeVector3d& axis,
              const AcGePoint3d& centre);
void appendRing(std::vector<AcGePoint3d>& out, int count, const AcGePoint3d& start, double step,
                const AcGeVector3d& axis, const AcGePoint3d& centre);

// The edge visibility table of a mesh in the platform's edge order: row edges first (row by row),
// then column edges (column by column).
class MeshEdges {
public:
    MeshEdges(std::uint8_t* data, std::uint32_t rows, std::uint32_t columns)
        : m_data(data), m_rows(rows), m_columns(columns)
    {
    }
    static std::size_t count(std::uint32_t rows, std::uint32_t columns)
    {
        return static_cast<std::size_t>(rows) * (columns - 1) + static_cast<std::size_t>(rows - 1) * columns;
    }
    std::uint8_t& rowEdge(std::uint32_t row, std::uint32_t index) { return m_data[row * (m_columns - 1) + index]; }
    std::uint8_t& columnEdge(std::uint32_t column, std::uint32_t index)
    {
        return m_data[static_cast<std::size_t>(m_rows) * (m_columns - 1) + column * (m_rows - 1) + index];
    }
    void setRow(std::uint32_t row, std::uint8_t value);
    void setColumn(std::uint32_t column, std::uint8_t value);

private:
    std::uint8_t* m_data;
    std::uint32_t m_rows;
    std::uint32_t m_columns;
};

// Column edges by the quarter-point rule: columns n/4, n/2, 3n/4 and n silhouettes, the others
// invisible; every column a silhouette with allSilhouettes.
void setQuarterColumns(MeshEdges& edges, int segments, bool allSilhouettes);

// Heap buffers handed to the geometry cache.
struct CachedMesh {
    CachedMesh(std::uint32_t rows, std::uint32_t columns);
    std::uint32_t rows;
    std::uint32_t columns;
    qenPointBuffer vertices;
    std::uint8_t* visibility;
    qenGiEdgeDataPtr edgeData;
    MeshEdges edges() { return MeshEdges(visibility, rows, columns); }
    // Hands the buffers to the cache (or draws and frees them without one).
    void draw(qenGeoCache* cache, AcGiGeometry& geometry);
};

// A mesh of static buffers drawn straight into the geometry: points row by row and one
// visibility entry per edge.
void drawMesh(AcGiGeometry& geometry, std::uint32_t rows, std::uint32_t columns, const std::vector<AcGePoint3d>& points,
              const std::vector<std::uint8_t>& visibility);

// A side vector (direction x view) normalised, recomputed only when the direction or the view
// differs from the last one (within the global tolerance). Nothing is kept before the first call.
class KeptSide {
public:
    const AcGeVector3d& side(const AcGeVector3d& direction, const AcGeVector3d& view);
    bool changed(const AcGeVector3d& direction, const AcGeVector3d& view) const;

private:
    bool m_valid = false;
    AcGeVector3d m_direction;
    AcGeVector3d m_view;
    AcGeVector3d m_side;
};

// The point where the line through from along direction meets the main pipe: the nearer of two
// points (the first when both are equally near), else the only one; the fallback when it misses.
AcGePoint3d cutMainPipe(const AcGeCylinder& mainPipe, const AcGePoint3d& from, const AcGeVector3d& direction,
                        const AcGePoint3d& fallback);

// The ring of appendRing with each point replaced by where the line through it along the axis
// meets the main pipe (as cutMainPipe); a point whose line misses is moved by missOffset.
void appendCutRing(std::vector<AcGePoint3d>& out, int count, const AcGePoint3d& start, double step,
                   const AcGeVector3d& axis, const AcGePoint3d& centre, const AcGeCylinder& mainPipe,
                   const AcGeVector3d& missOffset);

// Points beside a bend seen along the view: for each of k + 1 samples from start (tangent
// startTangent), C + w e to left and C - w e to right, e = (T x view) normalised; C and T then
// turn by sigma about the bend axis (C about the line through the centre).
void bendSides(const AcGePoint3d& start, const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis,
               const AcGePoint3d& centre, double sigma, int k, const AcGeVector3d& view, double halfWidth,
               std::vector<AcGePoint3d>& left, std::vector<AcGePoint3d>& right);

// A twist angle brought into (-pi/2, pi/2]: 2 pi off above pi, then pi off above pi/2, pi on below
// -pi/2.
double normaliseTwist(double twist);

// The cubic Hermite basis at t = i / 10000, i = 0 .. 10000, computed on first use.
class HermiteTable {
public:
    static constexpr int kSamples = 10000;
    static const HermiteTable& instance();
    // The point of the span from p (tangent u) to q (tangent v) at sample i.
    AcGePoint3d point(int i, const AcGePoint3d& p, const AcGePoint3d& q, const AcGeVector3d& u,
                      const AcGeVector3d& v) const;
    double h0[kSamples + 1];
    double h1[kSamples + 1];
    double h2[kSamples + 1];
    double h3[kSamples + 1];

private:
    HermiteTable();
};

}  // namespace qenDrawSupport
