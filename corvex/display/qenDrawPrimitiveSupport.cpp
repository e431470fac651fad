/*
 * Supplies the shared parts of the drawing routines: segment counts from the permitted deviation,
 * rings and cuts, edge codes, mesh output, kept side vectors and a table for cubic curves. Counts
 * come first, as they fix the ring size, the angular step and the size of the edge buffer. Rings
 * are then laid by repeated rotation, optionally cut at a main pipe, and drawn either through
 * CachedMesh, which gives its data away, or through drawMesh, which only borrows the caller's
 * vectors.
 */
#include "corvex/display/qenDrawPrimitiveSupport.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qenDrawSupport {

bool isHideMode(const AcGiCommonDraw& draw) { return draw.regenType() == kAcGiHideOrShadeCommand; }
bool isRenderMode(const AcGiCommonDraw& draw) { return draw.regenType() == kAcGiRenderCommand; }

double facetDeviation(const AcGiCommonDraw& draw, const AcGePoint3d& point)
{
    return draw.deviation(kAcGiMaxDevForFacet, point);
}

namespace {

// The angle per segment: acos(max(radius - deviation, DBL_MIN) / radius).
double segmentAngle(double radius, double deviation)
{
    // This is half the widest segment the deviation would permit, so the chords stay closer:
    // radius 100 and deviation 1 give 8.1 degrees and a chord error of about 0.25. The floor at
    // DBL_MIN holds the angle at 90 degrees once the deviation reaches the radius; a deviation
    // above twice the radius would otherwise make acos return NaN.
    return std::acos(std::max(radius - deviation, DBL_MIN) / radius);
}

}  // namespace

int segmentCount(double sweep, double radius, double deviation, int minimum)
{
    // Written as a negated comparison so that NaN takes this branch too.
    if (!(radius > 0.0))
        return minimum;
    if (!(deviation > 0.0))
        return kMaxSegments;
    const double angle = segmentAngle(radius, deviation);
    // A deviation too small to change the radius in double precision gives an angle of 0, which
    // must not reach the division.
    if (!(angle > 0.0))
        return kMaxSegments;
    return clampedCount(sweep / angle, minimum, kMaxSegments);
}

int bendSegmentCount(double bendAngle, double radius, double deviation)
{
    // Bends below half a turn get at least 4 segments, larger ones at least 8.
    return segmentCount(bendAngle, radius, deviation, bendAngle < kPi ? 4 : 8);
}

int quarterSegmentCount(double radius, double deviation)
{
    if (!(radius > 0.0))
        return 8;
    if (!(deviation > 0.0))
        return kMaxSegments;
    const double angle = segmentAngle(radius, deviation);
    if (!(angle > 0.0))
        return kMaxSegments;
    // Capped while still a double, because converting a huge quotient to int is undefined.
    // Rounding up to a multiple of four then puts the quarter columns on true quarter points:
    // radius 100 and deviation 1 give 44.4, hence 48 if kMaxSegments allows. The outer min is
    // needed as rounding up can pass the limit again.
    const double turn = std::min(kTwoPi / angle, static_cast<double>(kMaxSegments));
    return std::min(kMaxSegments, std::max(8, 4 * static_cast<int>(std::ceil(turn * 0.25))));
}

int spacingCount(double length, double spacing)
{
    if (!(spacing > 0.0))
        return kMaxSegments;
    // The fraction is cut off, so length 10 at spacing 3 gives 3 and the real spacing may exceed
    // the requested one.
    return clampedCount(std::max(2.0, length / spacing), 2, kMaxSegments);
}

int clampedCount(double value, int lower, int upper)
{
    // NaN fails the comparison and yields lower. Both limits are tested before the cast, so only
    // values between them are converted.
    if (!(value >= lower))
        return lower;
    if (value >= upper)
        return upper;
    return static_cast<int>(value);
}

AcGeVector3d viewSeam(const AcGeVector3d& axis, const AcGeVector3d& view, bool renderMode)
{
    if (!renderMode) {
        // At right angles to both axis and view, so the seam lies on the outline the viewer sees.
        // When the view runs along the axis the product has no direction, and unitPerp takes over.
        const AcGeVector3d seam = axis.crossProduct(view).normal();
        if (isUnit(seam))
            return seam;
    }
    return unitPerp(axis);
}

void fillRing(AcGePoint3d* out, int count, const AcGePoint3d& start, double step, const AcGeVector3d& axis,
              const AcGePoint3d& centre)
{
    if (count <= 0)
        return;
    const AcGeMatrix3d rotation = AcGeMatrix3d::rotation(step, axis, centre);
    out[0] = start;
    // Each point is the previous one turned by step, so rounding adds up and a closing point meets
    // the first only nearly. out needs room for count points, and start should lie in the plane
    // through centre square to axis.
    for (int i = 1; i < count; ++i)
        out[i] = rotation * out[i - 1];
}

void appendRing(std::vector<AcGePoint3d>& out, int count, const AcGePoint3d& start, double step,
                const AcGeVector3d& axis, const AcGePoint3d& centre)
{
    const std::size_t first = out.size();
    // The resize may move the storage, so start and centre must not refer to elements of out. A
    // negative count adds nothing.
    out.resize(first + static_cast<std::size_t>(std::max(count, 0)));
    fillRing(out.data() + first, count, start, step, axis, centre);
}

void MeshEdges::setRow(std::uint32_t row, std::uint8_t value)
{
    // A row of m_columns points has one edge fewer; i + 1 < m_columns also holds for zero columns,
    // where m_columns - 1 would wrap round.
    for (std::uint32_t i = 0; i + 1 < m_columns; ++i)
        rowEdge(row, i) = value;
}

void MeshEdges::setColumn(std::uint32_t column, std::uint8_t value)
{
    for (std::uint32_t i = 0; i + 1 < m_rows; ++i)
        columnEdge(column, i) = value;
}

void setQuarterColumns(MeshEdges& edges, int segments, bool allSilhouettes)
{
    // For 16 segments these are columns 4, 8, 12 and 16. Column 0 is left out because on a closed
    // ring it coincides with the last one.
    const int quarters[4] = {segments / 4, segments / 2, 3 * segments / 4, segments};
    for (int column = 0; column <= segments; ++column) {
        const bool quarter = std::find(std::begin(quarters), std::end(quarters), column) != std::end(quarters);
        edges.setColumn(static_cast<std::uint32_t>(column),
                        allSilhouettes || quarter ? kAcGiSilhouette : kAcGiInvisible);
    }
}

CachedMesh::CachedMesh(std::uint32_t rows_, std::uint32_t columns_)
    : rows(rows_), columns(columns_), vertices(new AcGePoint3d[static_cast<std::size_t>(rows_) * columns_]),
      visibility(new std::uint8_t[MeshEdges::count(rows_, columns_)]()), edgeData(new AcGiEdgeData)
{
    // The edge data keeps a pointer to the codes, so values set after construction still reach the
    // mesh. The codes start zeroed.
    edgeData->setVisibility(visibility);
}

void CachedMesh::draw(qenGeoCache* cache, AcGiGeometry& geometry)
{
    // Vertices and edge data are moved out, so a CachedMesh can be drawn only once and its edges
    // must be set before.
    qenGeoCache::mesh(cache, geometry, rows, columns, std::move(vertices), std::move(edgeData));
}

void drawMesh(AcGiGeometry& geometry, std::uint32_t rows, std::uint32_t columns, const std::vector<AcGePoint3d>& points,
              const std::vector<std::uint8_t>& visibility)
{
    AcGiEdgeData edgeData;
    edgeData.setVisibility(visibility.data());
    geometry.mesh(rows, columns, points.data(), &edgeData);
}

bool KeptSide::changed(const AcGeVector3d& direction, const AcGeVector3d& view) const
{
    // isEqualTo compares within a tolerance, so tiny changes keep the old vector.
    return !m_valid || !direction.isEqualTo(m_direction) || !view.isEqualTo(m_view);
}

const AcGeVector3d& KeptSide::side(const AcGeVector3d& direction, const AcGeVector3d& view)
{
    if (changed(direction, view)) {
        m_direction = direction;
        m_view = view;
        m_side = direction.crossProduct(view).normal();
        m_valid = true;
    }
    // The reference points to the kept member, which a later call with another direction or view
    // overwrites; copy it to hold on to it.
    return m_side;
}

AcGePoint3d cutMainPipe(const AcGeCylinder& mainPipe, const AcGePoint3d& from, const AcGeVector3d& direction,
                        const AcGePoint3d& fallback)
{
    int count = 0;
    AcGePoint3d first, second;
    if (!mainPipe.intersectWith(AcGeLine3d(from, direction), count, first, second) || count < 1)
        return fallback;
    // Seen from outside the main pipe, the nearer hit is where the branch enters: from 0 towards
    // an axis at 500 with radius 100 the hits are 400 and 600, and 400 is returned.
    if (count == 2 && second.distanceTo(from) < first.distanceTo(from))
        return second;
    return first;
}

void appendCutRing(std::vector<AcGePoint3d>& out, int count, const AcGePoint3d& start, double step,
                   const AcGeVector3d& axis, const AcGePoint3d& centre, const AcGeCylinder& mainPipe,
                   const AcGeVector3d& missOffset)
{
    const std::size_t first = out.size();
    appendRing(out, count, start, step, axis, centre);
    // The cut has to wait for the complete ring, because fillRing derives each point from its
    // uncut predecessor. Points already in out before first are left alone.
    for (std::size_t i = first; i < out.size(); ++i)
        out[i] = cutMainPipe(mainPipe, out[i], axis, out[i] + missOffset);
}

void bendSides(const AcGePoint3d& start, const AcGeVector3d& startTangent, const AcGeVector3d& bendAxis,
               const AcGePoint3d& centre, double sigma, int k, const AcGeVector3d& view, double halfWidth,
               std::vector<AcGePoint3d>& left, std::vector<AcGePoint3d>& right)
{
    const AcGeMatrix3d advance = AcGeMatrix3d::rotation(sigma, bendAxis, centre);
    left.clear();
    right.clear();
    AcGePoint3d c = start;
    AcGeVector3d tangent = startTangent;
    for (int i = 0; i <= k; ++i) {
        // Taken anew at each step, because the tangent turns while the view stays fixed.
        const AcGeVector3d side = tangent.crossProduct(view).normal() * halfWidth;
        left.push_back(c + side);
        right.push_back(c - side);
        c = advance * c;
        tangent = advance * tangent;
    }
}

double normaliseTwist(double twist)
{
    // Brings the angle to within a quarter turn of zero by dropping half turns. The order matters:
    // 200 degrees first becomes -160, which the last test lifts to 20; 100 degrees becomes -80.
    if (twist > kPi)
        twist -= kTwoPi;
    if (twist > kPi / 2.0)
        twist -= kPi;
    if (twist < -kPi / 2.0)
        twist += kPi;
    return twist;
}

const HermiteTable& HermiteTable::instance()
{
    static const HermiteTable table;
    return table;
}

HermiteTable::HermiteTable()
{
    for (int i = 0; i <= kSamples; ++i) {
        // The cast is needed, as integer division would give 0 for every sample but the last. The
        // samples include both ends, so the arrays need kSamples + 1 entries.
        const double t = static_cast<double>(i) / kSamples;
        const double t2 = t * t, t3 = t2 * t;
        h0[i] = 2.0 * t3 - 3.0 * t2 + 1.0;
        h1[i] = 3.0 * t2 - 2.0 * t3;
        h2[i] = t3 - 2.0 * t2 + t;
        h3[i] = t3 - t2;
    }
}

AcGePoint3d HermiteTable::point(int i, const AcGePoint3d& p, const AcGePoint3d& q, const AcGeVector3d& u,
                                const AcGeVector3d& v) const
{
    // Cubic Hermite curve from p to q with end derivatives u and v, taken over the whole interval
    // from 0 to 1. At t = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125, so equal derivatives
    // cancel and the midpoint results. i must lie within 0 to kSamples; it is not checked.
    return AcGePoint3d(h0[i] * p.x + h1[i] * q.x + h2[i] * u.x + h3[i] * v.x,
                       h0[i] * p.y + h1[i] * q.y + h2[i] * u.y + h3[i] * v.y,
                       h0[i] * p.z + h1[i] * q.z + h2[i] * u.z + h3[i] * v.z);
}

}  // namespace qenDrawSupport
