// Hidden-line faces: the overlay in front of the body in its own traits (set back afterwards),
// the reducer's edges, and flat-oval sections.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawVdFace.h"

#include <acad/AcCmEntityColor.h>

namespace {

// Makes an id out of a plain number. The tests here only compare such ids and open no object
// through them, so distinct numbers are enough.
AcDbObjectId idOf(std::intptr_t value)
{
    AcDbObjectId id;
    id.setFromOldId(value);
    return id;
}

// Holds a caller's and an overlay's layer, linetype and line weight, all different, and the tests
// pass a colour index against the caller's true colour. A trait that a draw call fails to set back
// therefore shows up in expectCallerTraits(), which needs setCallerTraits() to have run first.
class DrawHiddenLineFacesTest : public DrawPrimitiveTest {
protected:
    // Traits in force before a call: a true colour, a layer, a linetype and a line weight.
    void setCallerTraits()
    {
        AcCmEntityColor color;
        color.setRGB(10, 20, 30);
        recording.traits().setTrueColor(color);
        recording.traits().setLayer(callerLayer);
        recording.traits().setLineType(callerLinetype);
        recording.traits().setLineWeight(AcDb::kLnWt050);
    }
    // Reads the traits now in force, not those stored with a primitive, so it also notices a
    // change made after the last primitive was drawn.
    void expectCallerTraits()
    {
        const AcGiRecordedTraits& now = recording.currentTraits();
        EXPECT_EQ(now.color.red(), 10);
        EXPECT_EQ(now.color.green(), 20);
        EXPECT_EQ(now.color.blue(), 30);
        EXPECT_EQ(now.layerId, callerLayer);
        EXPECT_EQ(now.lineTypeId, callerLinetype);
        EXPECT_EQ(now.lineWeight, AcDb::kLnWt050);
    }

    AcDbObjectId callerLayer = idOf(0x51);
    AcDbObjectId callerLinetype = idOf(0x52);
    AcDbObjectId overlayLayer = idOf(0x61);
    AcDbObjectId overlayLinetype = idOf(0x62);
    AcDb::LineWeight overlayWeight = AcDb::kLnWt018;
};

TEST_F(DrawHiddenLineFacesTest, OverlayLiesInFrontOfThePipeInItsOwnTraits)
{
    const double deg = kPi / 180.0;
    struct Case {
        double viewAngle;  // from the pipe axis
        double distance;
    };
    // The overlay is moved from the axis along the view: by 55 for a side view, 5 clear of the
    // pipe's radius of 50, and by 50 when the view is 3 degrees off the axis. In that case its
    // start goes to about (49.9, 0, 2.6), mostly along the pipe.
    for (const Case& c : {Case{90.0, 55.0}, Case{3.0, 50.0}}) {
        recording.clear();
        setCallerTraits();
        const AcGeVector3d view(std::cos(c.viewAngle * deg), 0, std::sin(c.viewAngle * deg));
        drawVdFaceRohr(draw(), 0, view, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 2.0 * kPi / 16, 16, 50.0, 0.0,
                       false, 0, true, overlayLayer, 3, overlayLinetype, overlayWeight);
        ASSERT_EQ(of(Kind::kMesh).size(), 1u);
        EXPECT_EQ(columnsWith(mesh(), kAcGiVisible), (std::vector<int>{0, 8}));
        const auto lines = of(Kind::kPolyline);
        ASSERT_EQ(lines.size(), 1u);
        const AcGiRecordedPrimitive& overlay = *lines[0];
        ASSERT_EQ(overlay.points.size(), 2u);
        EXPECT_TRUE(near3(overlay.points[0], AcGePoint3d(0, 0, 0) + view * c.distance)) << c.viewAngle;
        EXPECT_TRUE(near3(overlay.points[1], AcGePoint3d(1000, 0, 0) + view * c.distance));
        EXPECT_EQ(overlay.traits.colorIndex(), 3);
        EXPECT_EQ(overlay.traits.layerId, overlayLayer);
        EXPECT_EQ(overlay.traits.lineTypeId, overlayLinetype);
        EXPECT_EQ(overlay.traits.lineWeight, overlayWeight);
        expectCallerTraits();
    }
}

TEST_F(DrawHiddenLineFacesTest, EveryOverlaySetsTheTraitsBack)
{
    // The traits are set once and the recording is not cleared between the three calls, so each
    // call starts from what the one before left behind, and the overlays and meshes count up to
    // index 2.
    setCallerTraits();
    drawVdFaceRedu(draw(), AcGeVector3d(0, 0, 1), AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0), AcGeVector3d(1, 0, 0),
                   50.0, 30.0, 2.0 * kPi / 16, 16, false, 0, true, overlayLayer, 3, overlayLinetype, overlayWeight);
    expectCallerTraits();
    // No edge of the reducer is visible without the flag.
    for (std::uint8_t v : mesh().edgeData->visibility)
        EXPECT_EQ(v, kAcGiInvisible);
    EXPECT_TRUE(near3(of(Kind::kPolyline)[0]->points[0], AcGePoint3d(0, 0, 55)));

    drawVdFaceRohrOnRohr(draw(), AcGeVector3d(1, 0, 0), AcGePoint3d(0, 0, 300), AcGePoint3d(0, 0, 0), 2.0 * kPi / 16,
                         16, 20.0, 50.0, AcGeVector3d(1, 0, 0), false, 0, true, overlayLayer, 3, overlayLinetype,
                         overlayWeight);
    expectCallerTraits();
    drawVdFaceFlachBogen(draw(), 0, AcGeVector3d(0, 0, 1), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0),
                         AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), 100.0, 300.0, kPi / 2,
                         250.0, AcGePoint3d(0, 0, 0), true, true, false, -1, true, overlayLayer, 3, overlayLinetype,
                         overlayWeight);
    expectCallerTraits();
    const auto lines = of(Kind::kPolyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]->baseSubEntMarker, 2);
    // The bend's overlay has a point for each ring so that it follows the arc, where the straight
    // pipe's overlay needs only two.
    EXPECT_EQ(lines[2]->points.size(), mesh(2).rows);
}

TEST_F(DrawHiddenLineFacesTest, FlatOvalDuctHasSpacedSectionsAndCornerLines)
{
    // Option 4 outlines all five sections, 0 just the first and the last; the points and columns
    // are the same for both.
    for (int options : {0, 4}) {
        recording.clear();
        drawVdFaceFlachRohr(draw(), options, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1),
                            AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 100.0, 300.0, 250.0, 2.0 * kPi / 8, 8,
                            false, -1, false, overlayLayer, 3, overlayLinetype, overlayWeight);
        const AcGiRecordedPrimitive& m = mesh();
        // Sections 250 apart give 1000 / 250 = 4 steps and 5 rows. The 8 segments form two half
        // circles of 4, each with 5 points, and one more column closes the section: 5 + 5 + 1 =
        // 11.
        EXPECT_EQ(m.rows, 5u);
        EXPECT_EQ(m.columns, 11u);
        // Columns 0, 4, 5 and 9 are the ends of the half circles, 2 and 7 their middles, and 10
        // lies on column 0.
        EXPECT_EQ(columnsWith(m, kAcGiVisible), (std::vector<int>{0, 2, 4, 5, 7, 9, 10}));
        EXPECT_EQ(rowsWith(m, kAcGiVisible), options == 4 ? (std::vector<int>{0, 1, 2, 3, 4}) : (std::vector<int>{0, 4}));
        // The half circles of radius 50 about centres 100 either side of the axis; the section closed.
        EXPECT_TRUE(near3(vertex(m, 0, 0), AcGePoint3d(0, 100, -50)));
        EXPECT_TRUE(near3(vertex(m, 0, 2), AcGePoint3d(0, 150, 0)));
        EXPECT_TRUE(near3(vertex(m, 0, 7), AcGePoint3d(0, -150, 0)));
        EXPECT_TRUE(near3(vertex(m, 4, 10), vertex(m, 4, 0)));
        EXPECT_NEAR(vertex(m, 4, 0).x, 1000.0, 1e-9);
    }
    keepSvg("prim_vdflachrohr", AcGeVector3d(0.4, -1, 0.7));

    // With the silhouette flag every column is a silhouette, in the colour given (which stays).
    recording.clear();
    // The section turns from z at the start to y at the end. Its first point, 100 in y and -50 in
    // z, then becomes 50 and 100 or -50 and -100, depending on the sense of the turn; either is
    // accepted below.
    drawVdFaceFlachRohr(draw(), 0, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0),
                        AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 100.0, 300.0, 250.0, 2.0 * kPi / 8, 8, true, 5,
                        false, overlayLayer, 3, overlayLinetype, overlayWeight);
    EXPECT_EQ(columnsWith(mesh(), kAcGiSilhouette).size(), 11u);
    EXPECT_EQ(mesh().traits.colorIndex(), 5);
    EXPECT_EQ(recording.currentTraits().colorIndex(), 5);
    // Twisted by a quarter turn: the last section's first point has turned with it.
    EXPECT_TRUE(near3(vertex(mesh(), 4, 0), AcGePoint3d(1000, 50, 100)) ||
                near3(vertex(mesh(), 4, 0), AcGePoint3d(1000, -50, -100)));

    recording.clear();
    // One of the section directions now runs along the duct's axis, so no section can be laid out
    // across the duct from it and nothing is drawn.
    drawVdFaceFlachRohr(draw(), 0, AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1),
                        AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 100.0, 300.0, 250.0, 2.0 * kPi / 8, 8, false,
                        -1, false, overlayLayer, 3, overlayLinetype, overlayWeight);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawHiddenLineFacesTest, FlatOvalBendCountsItsSegments)
{
    recording.setDeviation(100.0);
    drawVdFaceFlachBogen(draw(), 0, AcGeVector3d(0, 0, 1), AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0),
                         AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), AcGeVector3d(0, 0, 1), 100.0, 300.0,
                         200.0 * kPi / 180, 250.0, AcGePoint3d(0, 0, 0), false, true, false, -1, false, overlayLayer,
                         3, overlayLinetype, overlayWeight);
    const AcGiRecordedPrimitive& m = mesh();
    // Even at this coarse deviation a bend past half a turn has 8 steps and so 9 rings. Round the
    // section it has the same 11 columns as the straight duct.
    EXPECT_EQ(m.rows, 9u);
    EXPECT_EQ(m.columns, 11u);
    EXPECT_EQ(rowsWith(m, kAcGiVisible), (std::vector<int>{8}));
}

}  // namespace
