// The hidden-line capture: primitives drawn into the sink become lines and faces of the current
// collector, in a view that is the world seen from above, clipped to a box.
#include "CorvexTestDocument.h"

#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRGiContexts.h"

#include <acad/AcDbLine.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <cmath>
#include <vector>

namespace {

using P = AcGePoint3d;
constexpr double kPi = 3.14159265358979323846;

// A part of no host class: a line drawn nested, then a triangle turned toward the viewer.
class HlrTestFoldedPart : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(HlrTestFoldedPart);

protected:
    // The nested line is drawn before the shell, so any capture state that a nested draw leaves
    // changed would show in the part's own triangle.
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        AcDbLine line(P(0, 20, 0), P(10, 20, 0));
        mode->geometry().draw(&line);
        const P v[3] = {P(0, 0, 0), P(0, 10, 0), P(10, 0, 0)};
        const std::int32_t faces[4] = {3, 0, 1, 2};
        // A shell without edge visibility leaves nothing in the collector, so the triangle needs
        // these entries to be captured at all.
        const std::uint8_t visibility[3] = {kAcGiVisible, kAcGiVisible, kAcGiVisible};
        AcGiEdgeData edges;
        edges.setVisibility(visibility);
        mode->geometry().shell(3, v, 4, faces, &edges);
        return true;
    }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override
    {
        extents.set(P(0, 0, 0), P(10, 20, 0));
        return Acad::eOk;
    }
};

}  // namespace

// The macro stands at file scope between two unnamed namespaces; the class is still found there,
// because members of an unnamed namespace are visible in the enclosing scope.
ACRX_DXF_DEFINE_MEMBERS(HlrTestFoldedPart, AcDbEntity, 0, 0, AcDb::kNoOperation, HLR_TEST_FOLDED_PART, CorvexTests)

namespace {

// The sink is given no collector: it reaches this one through the shared state of qenHLRCapture,
// which SetUp points at the fixture's members. Counts add up over the calls of a test unless the
// collector is reset.
class HlrCaptureTest : public CorvexDocumentTest {
protected:
    void SetUp() override
    {
        CorvexDocumentTest::SetUp();
        HlrTestFoldedPart::rxInit();
        // The new class joins the runtime class tree when the hierarchy is rebuilt, so this has to
        // follow rxInit.
        acrxBuildClassHierarchy();
        qenHLRCaptureState& s = qenHLRCapture::state();
        s.collector = &collector;
        qenHLRCapture::prepareCapture(3, 3);
        clipTo(P(-1e6, -1e6, -1e6), P(1e6, 1e6, 1e6));
        // Copied after clipTo, so both boxes start as the same large cube; a later clipTo narrows
        // viewBox alone.
        s.worldBox = s.viewBox;
        s.currentTraits = &traits;
        // Direct calls of the sink need an open entity to hold their sub-entities.
        collector.beginEntity(nullptr, -1);
    }
    // The shared state outlives the fixture, so its pointers to collector and traits are cleared
    // before those members are destroyed.
    void TearDown() override
    {
        qenHLRCaptureState& s = qenHLRCapture::state();
        s.collector = nullptr;
        s.currentTraits = nullptr;
        CorvexDocumentTest::TearDown();
    }

    static void clipTo(const P& lo, const P& hi)
    {
        qenHLRBox3f& box = qenHLRCapture::state().viewBox;
        // Without the reset the corners would be added to the earlier volume, and the large cube
        // could not be narrowed.
        box.reset();
        box.extend(lo);
        box.extend(hi);
    }

    int subEntities() const { return collector.subEntityCount(); }
    int lines() const { return collector.liveLineCount(); }
    int faces() const { return collector.liveFaceCount(); }

    qenHLRCollectorImplementation collector;
    qenHLRGiSubEntityTraits traits;
    qenHLRGiGeometryFA sink;
};

TEST_F(HlrCaptureTest, CirclesFromRadius1e5AndArcsOfAnySweepGiveTwentyChords)
{
    // Radius 1e-6 lies below the limit and leaves not even a sub-entity. At 1e-5 one is opened,
    // though a chord would be only 2 * 1e-5 * sin(9 degrees), about 3.1e-6 long.
    sink.circle(P(0, 0, 0), 1e-6, AcGeVector3d::kZAxis);
    EXPECT_EQ(subEntities(), 0);
    // A circle of radius 1e-5 is one, though its chords project below the kept length.
    sink.circle(P(0, 0, 0), 1e-5, AcGeVector3d::kZAxis);
    ASSERT_EQ(subEntities(), 1);
    EXPECT_EQ(collector.subEntities()[0].kind, 0);
    for (double radius : {0.01, 1000.0}) {
        const int before = lines();
        sink.circle(P(5, 5, 0), radius, AcGeVector3d::kZAxis);
        EXPECT_EQ(lines() - before, 20) << radius;
    }
    for (double degrees : {10.0, 350.0}) {
        const int before = lines();
        // The number of chords does not depend on the sweep: 10 degrees gives steps of 0.5
        // degrees, 350 degrees gives steps of 17.5.
        sink.circularArc(P(0, 0, 0), 100.0, AcGeVector3d::kZAxis, AcGeVector3d(100, 0, 0), degrees * kPi / 180.0,
                         kAcGiArcSimple);
        EXPECT_EQ(lines() - before, 20) << degrees;
        EXPECT_EQ(collector.subEntities().back().kind, 1);
        const qenHLRCollLine& last = collector.lines().back();
        // Both sweeps end at x = 98.48, since cos 10 and cos 350 degrees are equal.
        EXPECT_NEAR(last.end.x, 100.0 * std::cos(degrees * kPi / 180.0), 1e-3);
    }
}

TEST_F(HlrCaptureTest, PolylinesAndPolygonsGiveTheirSegments)
{
    const P same[2] = {P(1, 1, 0), P(1, 1, 0)};
    sink.polyline(2, same);
    EXPECT_EQ(subEntities(), 0);

    const P square[4] = {P(0, 0, 0), P(10, 0, 0), P(10, 10, 0), P(0, 10, 0)};
    traits.setFillType(kAcGiFillNever);
    // The array does not repeat the first point, so the fourth line is the closing edge from (0,
    // 10) to (0, 0).
    sink.polygon(4, square);
    EXPECT_EQ(lines(), 4);
    EXPECT_EQ(faces(), 0);
    traits.setFillType(kAcGiFillAlways);
    sink.polygon(4, square);
    EXPECT_EQ(lines(), 8);
    EXPECT_EQ(faces(), 2);
    EXPECT_EQ(collector.subEntities().back().kind, 4);
    // Faces are turned away from the viewer.
    for (const qenHLRCollFace& face : collector.faces())
        EXPECT_LT(face.normal[2], 0.0);

    // Lines drawn with the marker 10000 are marker lines.
    traits.setSelectionMarker(10000);
    sink.polyline(3, square);
    EXPECT_EQ(collector.lines().back().flags, qenHLRCollLine::kMarker);
}

TEST_F(HlrCaptureTest, SegmentsAreClippedToTheViewVolume)
{
    clipTo(P(0, 0, 0), P(10, 10, 10));
    const P outside[2] = {P(20, 20, 5), P(30, 25, 5)};
    sink.polyline(2, outside);
    EXPECT_EQ(subEntities(), 0);

    const P crossing[3] = {P(5, 5, 5), P(15, 5, 5), P(20, 20, 5)};
    // The first segment is cut at x = 10 and the second, from x = 15 to 20, lies wholly outside,
    // so one line remains.
    sink.polyline(3, crossing);
    ASSERT_EQ(lines(), 1);
    EXPECT_FLOAT_EQ(collector.lines()[0].end.x, 10.0f);
    EXPECT_FLOAT_EQ(collector.lines()[0].start.x, 5.0f);

    // A segment seen end on projects to a point and goes.
    const P endOn[3] = {P(5, 5, 1), P(5, 5, 9), P(6, 6, 9)};
    sink.polyline(3, endOn);
    EXPECT_EQ(lines(), 2);
}

TEST_F(HlrCaptureTest, MeshesAndShellsNeedEdgeVisibility)
{
    const P grid[4] = {P(0, 0, 0), P(10, 0, 0), P(0, 10, 0), P(10, 10, 0)};
    sink.mesh(2, 2, grid);
    // The grid is stored row by row, so the loop goes 0, 1, 3, 2 to run around the square instead
    // of crossing it.
    const std::int32_t faceList[5] = {4, 0, 1, 3, 2};
    sink.shell(4, grid, 5, faceList);
    EXPECT_EQ(subEntities(), 0);

    const std::uint8_t visible[4] = {kAcGiVisible, kAcGiVisible, kAcGiVisible, kAcGiInvisible};
    AcGiEdgeData edges;
    edges.setVisibility(visible);
    sink.mesh(2, 2, grid, &edges);
    EXPECT_EQ(collector.subEntities().back().kind, 6);
    // The invisible edge gives no line, yet the quad still yields both of its triangles.
    EXPECT_EQ(lines(), 3);
    EXPECT_EQ(faces(), 2);
}

TEST_F(HlrCaptureTest, AQuadOnOneCircleIsSplitAlongItsSecondDiagonal)
{
    const std::uint8_t visible[4] = {kAcGiVisible, kAcGiVisible, kAcGiVisible, kAcGiVisible};
    AcGiEdgeData edges;
    edges.setVisibility(visible);
    const std::int32_t faceList[5] = {4, 0, 1, 2, 3};
    const struct {
        P v[4];
        P diagonal[2];
    } cases[] = {
        {{P(0, 0, 0), P(10, 0, 0), P(10, 10, 0), P(0, 10, 0)}, {P(10, 0, 0), P(0, 10, 0)}},
        {{P(0, 0, 0), P(1, -10, 0), P(2, 0, 0), P(1, 10, 0)}, {P(0, 0, 0), P(2, 0, 0)}},
    };
    // The square's corners lie on one circle and it is cut from V1 to V3. The other quad has
    // diagonals of 2 and 20 and no common circle; it is cut along the short one, V0 to V2.
    for (const auto& c : cases) {
        collector.reset();
        collector.beginEntity(nullptr, -1);
        sink.shell(4, c.v, 5, faceList, &edges);
        ASSERT_EQ(faces(), 2);
        for (const qenHLRCollFace& face : collector.faces()) {
            int shared = 0;
            for (const qenHLRPoint3f& corner : {face.a, face.b, face.c})
                shared += corner.isEqual3d(qenHLRPoint3f(c.diagonal[0])) || corner.isEqual3d(qenHLRPoint3f(c.diagonal[1]));
            EXPECT_EQ(shared, 2);
        }
        // Only the outer edges become lines; the cut between the triangles adds none.
        EXPECT_EQ(lines(), 4);
    }
}

TEST_F(HlrCaptureTest, ASilhouetteEdgeBetweenFacesTurnedTheSameWayIsDropped)
{
    const std::int32_t faceList[8] = {3, 0, 1, 2, 3, 1, 3, 2};
    // Per loop: (V0, V1), (V1, V2), closing (V0, V2); the shared edge V1 V2 a silhouette.
    const std::uint8_t visibility[6] = {kAcGiVisible, kAcGiSilhouette, kAcGiVisible,
                                        kAcGiVisible, kAcGiVisible, kAcGiSilhouette};
    AcGiEdgeData edges;
    edges.setVisibility(visibility);
    const P flat[4] = {P(0, 0, 0), P(10, 0, 0), P(0, 10, 0), P(10, 10, 0)};
    sink.shell(4, flat, 8, faceList, &edges);
    // Two loops offer six edges; the shared one is dropped from both, which leaves four.
    EXPECT_EQ(lines(), 4);
    EXPECT_EQ(collector.subEntities().back().kind, 7);

    // Folded over the shared edge, the second triangle turns away: the edge stays (twice).
    const P folded[4] = {P(0, 0, 0), P(10, 0, 0), P(0, 10, 0), P(2, 2, 20)};
    sink.shell(4, folded, 8, faceList, &edges);
    // All six edges of the folded pair are kept and added to the four from before.
    EXPECT_EQ(lines(), 10);
    EXPECT_EQ(collector.lines().back().flags, qenHLRCollLine::kSilhouette);
}

TEST_F(HlrCaptureTest, ANestedHostEntityLeavesThePartsOwnFacesAlone)
{
    AcDbObjectId id = addToModelSpace(new HlrTestFoldedPart());
    AcDbEntity* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
    // SetUp has already opened an entity; the reset drops it, so the count of 1 below comes from
    // drawIntoCapture alone.
    collector.reset();
    qenHLRCapture::state().currentTraits = nullptr;
    qenHLRCapture::drawIntoCapture(part, -1);
    part->close();
    EXPECT_EQ(collector.entityCount(), 1);
    // One nested line and the three edges of the triangle.
    EXPECT_EQ(lines(), 4);
    // The part's triangle, turned toward the viewer, is kept turned away.
    ASSERT_EQ(faces(), 1);
    EXPECT_LT(collector.faces()[0].normal[2], 0.0);
    // The flag reads false after the draw although an AcDbLine, a host class, was drawn on the
    // way.
    EXPECT_FALSE(qenHLRCapture::state().isAcDbClass);
}

}  // namespace
