// Surfaces of revolution and discs: segment counts from the deviation and their limits, outlined
// profile lines and circles, caps.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawRotFace.h"

namespace {

using DrawRevolvedFacesTest = DrawPrimitiveTest;

TEST_F(DrawRevolvedFacesTest, AnnulusCountsItsSegmentsFromTheDeviationAtTheCentre)
{
    struct Case {
        double outer;
        double deviation;
        std::uint32_t segments;
    };
    // acos(0.99) per segment for 50 and 0.5; a radius within the deviation still gives 8; no
    // deviation the drawing stream's cap; no radius the minimum.
    for (const Case& c : {Case{50.0, 0.5, 44}, Case{0.4, 0.5, 8}, Case{50.0, 0.0, 512}, Case{50.0, -1.0, 512},
                          Case{0.0, 0.5, 8}, Case{-5.0, 0.5, 8}}) {
        recording.clear();
        recording.setDeviation(c.deviation);
        drawFaceRingScheibe(nullptr, draw(), AcGePoint3d(1, 2, 3), 10.0, c.outer, AcGeVector3d(0, 0, 1), nullptr,
                            nullptr, false, true, true);
        ASSERT_EQ(of(Kind::kMesh).size(), 1u);
        const AcGiRecordedPrimitive& m = mesh();
        EXPECT_EQ(m.rows, c.segments + 1) << c.outer << " " << c.deviation;
        EXPECT_EQ(m.columns, 2u);
        const AcGeVector3d a = vertex(m, 0, 1) - AcGePoint3d(1, 2, 3), b = vertex(m, 1, 1) - AcGePoint3d(1, 2, 3);
        // At radius zero the rim points fall on the centre and have no direction to measure an
        // angle between. For 44 segments the expected angle is 8.18 degrees.
        if (c.outer > 0.0) {
            EXPECT_NEAR(a.angleTo(b), 2.0 * kPi / c.segments, 1e-9);
        }
        EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 1}));
    }
}

TEST_F(DrawRevolvedFacesTest, ProfileOutlinesAboutKProfileLines)
{
    AcArray<AcGePoint3d> profile;
    profile.append(AcGePoint3d(10, 0, 0));
    profile.append(AcGePoint3d(20, 0, 5));
    profile.append(AcGePoint3d(30, 0, 0));
    struct Case {
        int k;
        std::vector<int> rows;
    };
    // With 24 segments and k = 4 every sixth row is outlined. Row 24 closes the turn on top of row
    // 0, so five visible rows make four lines, and k = 1 still marks two rows. Zero and negative k
    // outline no row.
    for (const Case& c : {Case{4, {0, 6, 12, 18, 24}}, Case{1, {0, 24}}, Case{0, {}}, Case{-3, {}}}) {
        recording.clear();
        drawRotFace(nullptr, draw(), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0 * kPi / 24, 24, profile, c.k,
                    false);
        const AcGiRecordedPrimitive& m = mesh();
        ASSERT_EQ(m.rows, 25u);
        EXPECT_EQ(rowsWith(m, kAcGiVisible), c.rows) << c.k;
        // The first and last profile points trace visible circles, the middle one none.
        EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 2}));
        EXPECT_EQ(columnCode(m, 1), kAcGiInvisible);
    }
    // For hide or shade, the rows between the outlined ones and the middle circle become
    // silhouette edges. Row 6 is 6 * 15 = 90 degrees on, which takes (30, 0, 0) to (0, 30, 0) and
    // so fixes the sense of rotation about z.
    recording.clear();
    recording.setRegenType(kAcGiHideOrShadeCommand);
    drawRotFace(nullptr, draw(), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), 2.0 * kPi / 24, 24, profile, 4, false);
    EXPECT_EQ(columnCode(mesh(), 1), kAcGiSilhouette);
    EXPECT_EQ(rowCode(mesh(), 1), kAcGiSilhouette);
    EXPECT_TRUE(near3(vertex(mesh(), 6, 2), AcGePoint3d(0, 30, 0)));
}

TEST_F(DrawRevolvedFacesTest, SegmentOverloadMarksProfileAndCircles)
{
    // The flags true, false, true come out as silhouette profile lines, an invisible first circle
    // and a visible second one. Four steps of 90 degrees give five rows, the last on top of the
    // first.
    drawRotFace(nullptr, draw(), AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1), kPi / 2, 4, AcGePoint3d(10, 0, 0),
                AcGePoint3d(20, 0, 0), true, false, true);
    const AcGiRecordedPrimitive& m = mesh();
    EXPECT_EQ(m.rows, 5u);
    EXPECT_EQ(rowsWith(m, kAcGiSilhouette).size(), 5u);
    EXPECT_EQ(columnCode(m, 0), kAcGiInvisible);
    EXPECT_EQ(columnCode(m, 1), kAcGiVisible);
    EXPECT_TRUE(near3(vertex(m, 1, 1), AcGePoint3d(0, 20, 0)));
}

TEST_F(DrawRevolvedFacesTest, DiscTakesAGivenDeviationAndOutlinesItsRim)
{
    // A context deviation of 100 exceeds the radius of 50 and would leave the minimum of 8
    // segments. The 45 rows expected below, 44 segments, can only come from the 0.5 passed by
    // pointer.
    recording.setDeviation(100.0);
    double deviation = 0.5;
    // The normal (0, 1, 1) has length 1.414, so a rim built without normalising it could miss the
    // radius.
    drawFaceKreisScheibe(draw(), AcGePoint3d(0, 0, 0), 50.0, AcGeVector3d(0, 1, 1), &deviation, true);
    const AcGiRecordedPrimitive& m = mesh();
    EXPECT_EQ(m.rows, 45u);
    EXPECT_TRUE(near3(vertex(m, 0, 0), AcGePoint3d(0, 0, 0)));
    // The rim lies at the radius also about a slanted normal.
    EXPECT_NEAR(vertex(m, 0, 1).distanceTo(AcGePoint3d(0, 0, 0)), 50.0, 1e-9);
    EXPECT_EQ(columnCode(m, 1), kAcGiVisible);
    EXPECT_EQ(rowsWith(m, kAcGiSilhouette).size(), 45u);
}

TEST_F(DrawRevolvedFacesTest, CapsCountTheirProfileAndRevolution)
{
    // Columns run from the pole at z = 100 down to the rim, which a quarter turn puts at z = 0.
    // The counts are checked only against their minimum of 4 and 8 segments.
    recording.setDeviation(0.01);
    drawFaceKugelKappe(draw(), AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 100), kPi / 2, true);
    const AcGiRecordedPrimitive& cap = mesh();
    EXPECT_GE(cap.columns, 5u);
    EXPECT_GE(cap.rows, 9u);
    EXPECT_TRUE(near3(vertex(cap, 0, 0), AcGePoint3d(0, 0, 100)));
    EXPECT_NEAR(vertex(cap, 3, cap.columns - 1).z, 0.0, 1e-9);
    EXPECT_EQ(rowsWith(cap, kAcGiVisible), (std::vector<int>{0, static_cast<int>(cap.rows - 1)}));

    recording.clear();
    // A deviation larger than the whole shape forces both counts to their minimum, so they can be
    // compared exactly. The false flag leaves no row visible, where the sphere cap with true
    // outlined its first and last.
    recording.setDeviation(1000.0);
    drawFaceTorusKappe(draw(), AcGePoint3d(0, 0, 0), AcGePoint3d(300, 0, 0), AcGeVector3d(0, 0, 1), 50.0, 0.0, kPi,
                       false);
    const AcGiRecordedPrimitive& torus = mesh();
    EXPECT_EQ(torus.columns, 5u);  // at least 4 profile segments
    EXPECT_EQ(torus.rows, 9u);     // at least 8 around
    EXPECT_TRUE(rowsWith(torus, kAcGiVisible).empty());
    for (std::uint32_t c = 0; c < torus.columns; ++c)
        EXPECT_NEAR(vertex(torus, 0, c).distanceTo(AcGePoint3d(300, 0, 0)), 50.0, 1e-9);
}

}  // namespace
