// The raster's blocking beside GEOS on the same area: a prepared polygon for inside and the
// boundary distance decide every node that no entry passage opened.
#include "RasterTestSupport.h"

#include <gtest/gtest.h>

#include <geos_c.h>

#include <vector>

using namespace rastertest;

namespace {

GEOSGeometry* ring(GEOSContextHandle_t h, const AcGePoint3dArray& points)
{
    // GEOS wants a closed ring, so there is one coordinate more than points. With 4 points, i runs
    // to 4 and 4 % 4 repeats point 0. Two dimensions drop z.
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, points.length() + 1, 2);
    for (int i = 0; i <= points.length(); ++i) {
        const AcGePoint3d& p = points[i % points.length()];
        GEOSCoordSeq_setXY_r(h, seq, i, p.x, p.y);
    }
    return GEOSGeom_createLinearRing_r(h, seq);
}

}  // namespace

TEST(RasterGeos, BlockingAgreesWithGeos)
{
    GEOSContextHandle_t h = GEOS_init_r();
    const qenFlaecheMitPunkten area = lShape();
    std::vector<GEOSGeometry*> holes;
    for (const qenFlaecheMitPunkten* hole : area.getLoecher())
        holes.push_back(ring(h, hole->getKonturPoints()));
    // The polygon takes over the shell and the hole rings, so they aren't destroyed separately
    // below.
    GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, ring(h, area.getKonturPoints()), holes.data(),
                                                  static_cast<unsigned>(holes.size()));
    GEOSGeometry* boundary = GEOSBoundary_r(h, poly);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(h, poly);

    const rasterInitData d = initData(area, 2, 0.0);
    rasterAreaVerlegung r;
    ASSERT_TRUE(r.initialize(&d));
    const auto open = passages(r);
    int mismatches = 0, blocked = 0;
    for (int row = 0; row <= r.maxRow(); ++row)
        for (int col = 0; col <= r.maxCol(); ++col) {
            // An opened passage may be free right at the wall, which the plain distance rule can't
            // predict.
            if (open.count({col, row}))
                continue;
            AcGePoint3d p;
            const int code = r.getPoint(p, col, row);
            GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(h, p.x, p.y);
            double dist = 0.0;
            GEOSDistance_r(h, boundary, pt, &dist);
            // Rounding to four decimals keeps noise from tipping a node at the limit: with a cell
            // of 50 the limit is 45, and 44.99999 becomes 45 and stays free. A node on the
            // boundary isn't properly contained and counts as blocked.
            const bool expectBlocked = std::round(dist * 1e4) / 1e4 < 0.9 * r.cell() ||
                                       GEOSPreparedContainsProperly_r(h, prepared, pt) != 1;
            GEOSGeom_destroy_r(h, pt);
            blocked += expectBlocked;
            if (expectBlocked != (code == rcBlocked))
                ++mismatches;
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(blocked, 0);
    // The prepared geometry refers to the polygon and has to go first.
    GEOSPreparedGeom_destroy_r(h, prepared);
    GEOSGeom_destroy_r(h, boundary);
    GEOSGeom_destroy_r(h, poly);
    GEOS_finish_r(h);
}
