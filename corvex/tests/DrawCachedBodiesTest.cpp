// Cached circular bodies: the view-aligned seam and outline columns, the hide-mode shell, bends
// segmented and flipping their seam, cones, and the hand-over to the geometry cache.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenGeoCache.h"

namespace {

using DrawCachedBodiesTest = DrawPrimitiveTest;

const AcGeVector3d kView(0, 0, 1);
const double kRadius = 50.0;
const double kStep16 = 2.0 * std::numbers::pi / 16;
// With a zero inner radius drawRohr records the body alone; a real one adds a face at each end.
const double kNoInner = 0.0;

TEST_F(DrawCachedBodiesTest, PipeSeenAtRightAnglesShowsOnlyItsOutlineColumns)
{
    drawRohr(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), kRadius, 16, kStep16, kNoInner,
             kNoInner, 0, 1);
    ASSERT_EQ(of(Kind::kMesh).size(), 1u);
    const AcGiRecordedPrimitive& m = mesh();
    EXPECT_EQ(m.rows, 2u);
    EXPECT_EQ(m.columns, 17u);
    ASSERT_TRUE(m.edgeData.has_value());
    // The flags run along the two rings first, 16 edges each, and then down the 17 columns, 49 in
    // all.
    EXPECT_EQ(m.edgeData->visibility.size(), 2u * 16 + 17u);
    // Columns 0 and 8 lie 8 x 22.5 = 180 degrees apart. Column 16 closes the ring at the same
    // place as column 0 and stays hidden, so that line is not drawn twice.
    EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 8}));
    // Argument 11 zero, 12 set: only the end ring outlined.
    EXPECT_EQ(rowCode(m, 0), kAcGiInvisible);
    EXPECT_EQ(rowCode(m, 1), kAcGiVisible);
    // The visible columns lie on the outline seen along the view: beside the axis, across it.
    for (int column : {0, 8}) {
        const AcGeVector3d offset = vertex(m, 0, column) - AcGePoint3d(0, 0, 0);
        EXPECT_NEAR(offset.dotProduct(kView), 0.0, 1e-9);
        EXPECT_NEAR(std::fabs(offset.y), kRadius, 1e-9);
    }
    EXPECT_TRUE(near3(vertex(m, 1, 0), vertex(m, 0, 0) + AcGeVector3d(1000, 0, 0)));
    keepSvg("prim_rohr", AcGeVector3d(0.3, -1, 0.6));
}

TEST_F(DrawCachedBodiesTest, PipeInHideModeIsAnUncachedShellWithItsOutlineLinesVisible)
{
    recording.setRegenType(kAcGiHideOrShadeCommand);
    qenGeoCache cache;
    drawRohr(&cache, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), kRadius, 16, kStep16, kNoInner,
             kNoInner, 1, 1);
    EXPECT_EQ(cache.shellCount() + cache.meshCount(), 0u);
    const auto shells = of(Kind::kShell);
    ASSERT_EQ(shells.size(), 1u);
    const AcGiRecordedPrimitive& s = *shells[0];
    // Two rings of 16 points. Unlike the mesh, the shell repeats no seam point, so its last faces
    // wrap round to points 0 and 1. Each triangle takes four list entries: 32 x 4 = 128.
    EXPECT_EQ(s.points.size(), 32u);
    ASSERT_EQ(s.faceList.size(), 128u);
    EXPECT_EQ(s.faceCount(), 32u);
    // Points alternate between the two ends: 0 and 1 are the first generator, 2 and 3 the next.
    // Each strip between two generators is split into the triangles 0-1-2 and 2-1-3.
    EXPECT_EQ(std::vector<std::int32_t>(s.faceList.begin(), s.faceList.begin() + 8),
              (std::vector<std::int32_t>{3, 0, 1, 2, 3, 2, 1, 3}));
    EXPECT_EQ(std::vector<std::int32_t>(s.faceList.end() - 8, s.faceList.end()),
              (std::vector<std::int32_t>{3, 30, 31, 0, 3, 0, 31, 1}));
    ASSERT_TRUE(s.edgeData.has_value());
    const std::vector<std::uint8_t>& vis = s.edgeData->visibility;
    ASSERT_EQ(vis.size(), 96u);
    for (std::size_t i = 0; i < vis.size(); ++i) {
        // Each strip has six edge flags, in face order: generator, diagonal, ring, diagonal, ring,
        // generator. So the remainders 2 and 4 are the ring edges.
        const bool ring = i % 6 == 2 || i % 6 == 4;
        // A generator belongs to two strips, so each outline line is flagged twice: generator 0 as
        // edges 0 and 95, generator 8 as the last edge of strip 7 (7 x 6 + 5 = 47) and the first
        // of strip 8 (48).
        const bool outline = i == 0 || i == 47 || i == 48 || i == 95;
        EXPECT_EQ(vis[i], ring || outline ? kAcGiVisible : kAcGiSilhouette) << i;
    }
}

TEST_F(DrawCachedBodiesTest, SeamComesFromThePerpendicularAlongTheViewAndInRenderMode)
{
    // The axis runs along the view, so the two have no usable cross product to take the seam from;
    // the axis' own perpendicular stands in.
    const AcGeVector3d axis(0, 0, 1);
    const AcGeVector3d seam = axis.perpVector().normal();
    drawRohr(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 500), kRadius, 16, kStep16, kNoInner,
             kNoInner, 1, 1);
    EXPECT_TRUE(near3(vertex(mesh(), 0, 0), AcGePoint3d::kOrigin + seam * kRadius));

    recording.clear();
    recording.setRegenType(kAcGiRenderCommand);
    const AcGeVector3d along(1, 0, 0);
    drawRohr(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), kRadius, 16, kStep16, kNoInner,
             kNoInner, 1, 1);
    EXPECT_TRUE(near3(vertex(mesh(), 0, 0), AcGePoint3d::kOrigin + along.perpVector().normal() * kRadius));
}

TEST_F(DrawCachedBodiesTest, NullCacheDrawsTheSameMeshTheCacheKeepsAndReplays)
{
    const AcGePoint3d p1(10, 20, 30), p2(500, -40, 90);
    drawRohr(nullptr, draw(), kView, p1, p2, kRadius, 16, kStep16, kNoInner, kNoInner, 1, 0);
    const AcGiRecordedPrimitive direct = mesh();

    recording.clear();
    qenGeoCache cache(1, kView, 2);
    drawRohr(&cache, draw(), kView, p1, p2, kRadius, 16, kStep16, kNoInner, kNoInner, 1, 0);
    EXPECT_EQ(cache.meshCount(), 1u);
    EXPECT_TRUE(cache.m_bFilled);
    recording.clear();
    cache.draw(*draw()->rawGeometry());
    const AcGiRecordedPrimitive& replayed = mesh();
    EXPECT_EQ(replayed.points, direct.points);
    EXPECT_EQ(replayed.edgeData->visibility, direct.edgeData->visibility);
}

TEST_F(DrawCachedBodiesTest, InnerRadiiCloseTheEndsWithFacesWithoutVisibleEdges)
{
    const double inner = 30.0;
    drawRohr(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), kRadius, 16, kStep16, inner,
             inner, 1, 1);
    ASSERT_EQ(of(Kind::kMesh).size(), 3u);
    // Mesh 0 is the body, 1 and 2 are the end faces. Their 17 rows go round and their 2 columns
    // across the wall, here 50 - 30 = 20 wide.
    for (std::size_t i = 1; i < 3; ++i) {
        const AcGiRecordedPrimitive& face = mesh(i);
        EXPECT_EQ(face.rows, 17u);
        EXPECT_EQ(face.columns, 2u);
        for (std::uint8_t v : face.edgeData->visibility)
            EXPECT_EQ(v, kAcGiInvisible);
        EXPECT_NEAR(vertex(face, 0, 0).distanceTo(vertex(face, 0, 1)), kRadius - inner, 1e-9);
    }
    EXPECT_NEAR(vertex(mesh(2), 3, 1).x, 1000.0, 1e-9);
}

TEST_F(DrawCachedBodiesTest, SegmentedBendHasHalfEndSegmentsAndEveryJointOutlined)
{
    const double deg = std::numbers::pi / 180.0;
    const AcGePoint3d centre(0, 0, 0), start(300, 0, 0);
    drawRohrBogen(nullptr, draw(), kView, start, centre, AcGeVector3d(0, 0, 1), 90 * deg, kRadius, 5, 22.5 * deg, 16,
                  kStep16, 1, 0, 0);
    const AcGiRecordedPrimitive& m = mesh();
    ASSERT_EQ(m.rows, 6u);
    EXPECT_EQ(m.columns, 17u);
    // Five segments over 90 degrees at a pitch of 22.5: three whole ones take 67.5, and the
    // remaining 22.5 is shared by the two ends, 11.25 each.
    const double expected[5] = {11.25, 22.5, 22.5, 22.5, 11.25};
    for (std::uint32_t i = 0; i < 5; ++i) {
        const AcGeVector3d a = ringCentre(m, i) - centre, b = ringCentre(m, i + 1) - centre;
        EXPECT_NEAR(a.angleTo(b) / deg, expected[i], 1e-9) << i;
        EXPECT_NEAR(a.length(), 300.0, 1e-9);
    }
    EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 8}));
    keepSvg("prim_rohrbogen", AcGeVector3d(0.2, -0.5, 1));
}

TEST_F(DrawCachedBodiesTest, BendWhoseTangentPassesThroughTheViewKeepsItsSeamSide)
{
    const double quarter = std::numbers::pi / 4;
    // The tangent turns from -y to +y and runs along the view (+x) at the middle ring.
    drawRohrBogen(nullptr, draw(), AcGeVector3d(1, 0, 0), AcGePoint3d(300, 0, 0), AcGePoint3d(0, 0, 0),
                  AcGeVector3d(0, 0, 1), 0.0, kRadius, 4, quarter, 16, kStep16, 0, 0, 0);
    const AcGiRecordedPrimitive& m = mesh();
    ASSERT_EQ(m.rows, 5u);
    // The bend lies in the xy plane, so a seam at right angles to tangent and view points to +z or
    // -z. That cross product changes sign when the tangent passes through the view; left so, the
    // later rings would start half a turn round and twist the mesh.
    for (std::uint32_t i = 0; i < m.rows; ++i)
        EXPECT_NEAR(vertex(m, i, 0).z - ringCentre(m, i).z, -kRadius, 1e-6) << i;
    // The flip at ring 2 outlines ring 2 / 2.
    EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{1}));
}

TEST_F(DrawCachedBodiesTest, ConeOutlineColumnsForEvenAndOddCounts)
{
    // An odd count has no column exactly opposite the seam. With 15 segments of 24 degrees the
    // half count 7.5 is taken up to column 8, at 192 degrees, not down to column 7 at 168.
    for (int n : {16, 15}) {
        recording.clear();
        drawCone(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(200, 0, 0), AcGeVector3d(1, 0, 0), 50.0,
                 30.0, n, 2.0 * kPi / n);
        const AcGiRecordedPrimitive& m = mesh();
        EXPECT_EQ(m.columns, static_cast<std::uint32_t>(n + 1));
        EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 8})) << n;
        EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{0, 1}));
        EXPECT_NEAR(vertex(m, 1, 0).distanceTo(AcGePoint3d(200, 0, 0)), 30.0, 1e-9);
    }
    recording.clear();
    recording.setRegenType(kAcGiHideOrShadeCommand);
    drawCone(nullptr, draw(), kView, AcGePoint3d(0, 0, 0), AcGePoint3d(200, 0, 0), AcGeVector3d(1, 0, 0), 50.0, 30.0,
             16, kStep16);
    // In hide mode the cone stays a mesh, unlike the pipe, and all 17 columns become silhouettes,
    // 0 and 8 included.
    EXPECT_EQ(columnsWith(mesh(), kAcGiSilhouette).size(), 17u);
}

}  // namespace
