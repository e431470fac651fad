// The hidden-line collector's passes on hand-made lines and faces in view coordinates (z toward
// the viewer).
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRFaceTests.h"
#include "corvex/hiddenline/qenHLRGiContexts.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using P = AcGePoint3d;

class HlrCollectorTest : public ::testing::Test {
protected:
    // A new object with one sub-entity of the style.
    int object(int colour = 1)
    {
        const int index = collector.beginEntity(nullptr, -1);
        subEntity(colour);
        return index;
    }
    int subEntity(int colour = 1)
    {
        qenHLRGiSubEntityTraits traits;
        AcCmEntityColor trueColour;
        trueColour.setColorIndex(static_cast<std::int16_t>(colour));
        traits.setTrueColor(trueColour);
        return collector.beginSubEntity(2, traits);
    }
    // A triangle whose normal points away from the viewer.
    void face(const P& a, const P& b, const P& c) { collector.addFace(a, b, c, AcGeVector3d(0, 0, -1)); }
    // A square (two triangles) in the plane z, from (x0, y0) to (x1, y1).
    void square(double x0, double y0, double x1, double y1, double z)
    {
        face(P(x0, y0, z), P(x1, y0, z), P(x1, y1, z));
        face(P(x0, y0, z), P(x1, y1, z), P(x0, y1, z));
    }

    int liveLines(int subEntity) const { return collector.subEntities()[static_cast<std::size_t>(subEntity)].lineCount; }
    const qenHLRCollLine& firstLineOf(int subEntity) const
    {
        return collector.lines()[static_cast<std::size_t>(collector.subEntities()[static_cast<std::size_t>(subEntity)].firstLine)];
    }

    // The line of the last object is visible after the occlusion test.
    bool visibleAfterOcclusion()
    {
        collector.updateBoxes();
        collector.testOcclusion();
        return collector.lines().back().isVisible();
    }

    qenHLRCollectorImplementation collector;
};

TEST_F(HlrCollectorTest, ClassifiesPointsAgainstTheProjectedTriangle)
{
    qenHLRCollFace face;
    face.a = qenHLRPoint3f(0, 0, 0);
    face.b = qenHLRPoint3f(10, 0, 0);
    face.c = qenHLRPoint3f(0, 10, 0);
    const struct {
        AcGePoint2d point;
        int expected;
    } cases[] = {
        {{2, 2}, 1}, {{5, 0}, 2}, {{5, 5}, 3}, {{0, 5}, 4}, {{0, 0}, 5},
        {{10, 0}, 6}, {{0, 10}, 7}, {{6, 6}, 8}, {{-1, 2}, 8}, {{2, -0.5}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qenHLRClassifyPoint(face, c.point), c.expected) << c.point.x << ", " << c.point.y;

    // A triangle without extent in projection puts every point outside.
    qenHLRCollFace flat = face;
    flat.c = qenHLRPoint3f(20, 0, 5);
    EXPECT_EQ(qenHLRClassifyPoint(flat, {5, 0}), 8);
    EXPECT_EQ(qenHLRClassifyPoint(flat, {2, 2}), 8);
}

TEST_F(HlrCollectorTest, LinesOnTheFaceBoundaryOrFromAVertexAreNotHiddenByIt)
{
    // The face lies in z = 0; a line touching it in space is not hidden by it, a line behind it
    // that only projects onto its boundary is.
    const struct {
        const char* name;
        P from, to;
        bool visible;
    } cases[] = {
        {"along the edge AB", P(2, 0, 0), P(8, 0, 0), true},
        {"vertex to vertex", P(0, 0, 0), P(10, 0, 0), true},
        {"from vertex A along AC", P(0, 0, 0), P(0, 6, 0), true},
        {"from vertex A across the face", P(0, 0, 0), P(12, 12, 0), true},
        {"from vertex B across the face, rising", P(10, 0, 0), P(-2, 6, 3), true},
        {"from vertex A behind the face", P(0, 0, 0), P(12, 12, -5), false},
        {"behind the edge AB", P(2, 0, -5), P(8, 0, -5), false},
        {"behind vertex to vertex", P(0, 0, -5), P(10, 0, -5), false},
        {"from behind vertex A across the face", P(0, 0, -5), P(12, 12, -5), false},
        {"from vertex B to behind vertex A", P(10, 0, 0), P(0, 0, -5), false},
    };
    for (const auto& c : cases) {
        collector.reset();
        object();
        face(P(0, 0, 0), P(10, 0, 0), P(0, 10, 0));
        object();
        collector.addLine(c.from, c.to, 0);
        EXPECT_EQ(visibleAfterOcclusion(), c.visible) << c.name;
    }
}

TEST_F(HlrCollectorTest, ALineMoreThanATenthBehindFacesIsHiddenAsAWhole)
{
    // The line runs at y = 2 from x = -10 to its end; the face covers x 0 to 8 of it.
    const struct {
        double endX;
        double depth;
        bool hidden;
    } cases[] = {
        {10, -5, true},    // 8 of 20 behind
        {75, -5, false},   // 8 of 85: below a tenth
        {60, -5, true},    // 8 of 70: above a tenth
        {10, 5, false},    // in front of the face
    };
    for (const auto& c : cases) {
        collector.reset();
        object();
        face(P(0, 0, 0), P(10, 0, 0), P(0, 10, 0));
        object();
        collector.addLine(P(-10, 2, c.depth), P(c.endX, 2, c.depth), 0);
        EXPECT_EQ(!visibleAfterOcclusion(), c.hidden) << c.endX << " " << c.depth;
    }

    // Summed over faces: two faces hiding 6 % each.
    collector.reset();
    object();
    face(P(0, 0, 0), P(6, 0, 0), P(0, 10, 0));
    subEntity();
    face(P(50, 0, 0), P(56, 0, 0), P(50, 10, 0));
    object();
    collector.addLine(P(-10, 1, -5), P(90, 1, -5), 0);
    EXPECT_FALSE(visibleAfterOcclusion());
    EXPECT_EQ(collector.lines().back().occluderCount, 1);
}

TEST_F(HlrCollectorTest, IdenticalLinesOfOneObjectBecomeOneKeepingTheSilhouetteFlag)
{
    object();
    collector.addLine(P(0, 0, 0), P(10, 0, 0), 0);
    const int second = subEntity();
    collector.addLine(P(10, 0, 0), P(0, 0, 0), qenHLRCollLine::kSilhouette);
    collector.addLine(P(0, 5, 0), P(10, 5, 0), 0);
    collector.updateBoxes();
    collector.removeDuplicateLines();
    EXPECT_EQ(collector.liveLineCount(), 2);
    EXPECT_EQ(collector.lines()[0].flags & qenHLRCollLine::kSilhouette, qenHLRCollLine::kSilhouette);
    // The remaining line of the second sub-entity moved to the front of its range.
    EXPECT_EQ(liveLines(second), 1);
    EXPECT_FLOAT_EQ(firstLineOf(second).start.y, 5.0f);

    // Lines of different objects are no duplicates.
    collector.reset();
    object();
    collector.addLine(P(0, 0, 0), P(10, 0, 0), 0);
    object();
    collector.addLine(P(0, 0, 0), P(10, 0, 0), 0);
    collector.updateBoxes();
    collector.removeDuplicateLines();
    EXPECT_EQ(collector.liveLineCount(), 2);
}

TEST_F(HlrCollectorTest, OfTwoLinesWithOneProjectionTheFartherGoes)
{
    const struct {
        double nearStart, nearEnd;
        int expected;
        bool firstStays;
    } cases[] = {
        {5, 5, 1, false},  // the first lies behind: it goes
        {0, 0, 2, true},   // equal depths: both stay
        {0, 3, 1, false},  // nearer at one end
    };
    for (const auto& c : cases) {
        collector.reset();
        object();
        collector.addLine(P(0, 0, 0), P(10, 0, 0), 0);
        object();
        collector.addLine(P(10, 0, c.nearEnd), P(0, 0, c.nearStart), 0);
        collector.updateBoxes();
        collector.removeCoveredLines();
        EXPECT_EQ(collector.liveLineCount(), c.expected);
        EXPECT_EQ(!collector.isLineDeleted(0) && collector.subEntities()[0].lineCount == 1, c.firstStays);
    }
}

TEST_F(HlrCollectorTest, LinesCrossingInProjectionAreSplitAtTheCrossing)
{
    object();
    collector.addLine(P(0, 0, 0), P(10, 0, 0), qenHLRCollLine::kSilhouette);
    object();
    collector.addLine(P(4, -5, 3), P(4, 5, 3), 0);
    // A line meeting another at its end is not cut there.
    object();
    collector.addLine(P(10, 0, 0), P(10, 8, 0), 0);
    collector.updateBoxes();

    qenHLRCollectorImplementation result;
    result.copySplitFrom(collector);
    ASSERT_EQ(result.entityCount(), 3);
    EXPECT_EQ(result.liveLineCount(), 5);
    const auto& lines = result.lines();
    EXPECT_FLOAT_EQ(lines[0].end.x, 4.0f);
    EXPECT_FLOAT_EQ(lines[1].start.x, 4.0f);
    EXPECT_FLOAT_EQ(lines[1].end.x, 10.0f);
    EXPECT_EQ(lines[1].flags, qenHLRCollLine::kSilhouette);
    EXPECT_FLOAT_EQ(lines[2].end.y, 0.0f);
    EXPECT_FLOAT_EQ(lines[2].end.z, 3.0f);
    EXPECT_EQ(result.subEntities()[2].lineCount, 1);
    // Object boxes come from what was copied.
    EXPECT_FLOAT_EQ(result.entities()[1].box.minY, -5.0f);

    // A line piercing a face is cut where it pierces.
    collector.reset();
    object();
    face(P(0, 0, 0), P(10, 0, 0), P(0, 10, 0));
    object();
    collector.addLine(P(1, 1, -4), P(3, 4, 4), 0);
    collector.updateBoxes();
    result.copySplitFrom(collector);
    ASSERT_EQ(result.liveLineCount(), 2);
    EXPECT_NEAR(result.lines()[0].end.x, 2.0, 1e-6);
    EXPECT_NEAR(result.lines()[0].end.y, 2.5, 1e-6);
    EXPECT_NEAR(result.lines()[0].end.z, 0.0, 1e-6);
}

TEST_F(HlrCollectorTest, ADegenerateFaceHidesNothing)
{
    object();
    face(P(0, 0, 0), P(10, 0, 0), P(20, 0, 3));
    object();
    collector.addLine(P(5, -5, -5), P(5, 5, -5), 0);
    EXPECT_TRUE(visibleAfterOcclusion());
}

TEST_F(HlrCollectorTest, SelfHiddenLinesGoWhenLessThanATwentiethRemains)
{
    const struct {
        double fromX;
        bool stays;
    } cases[] = {{0.5, false}, {-1.0, true}};
    for (const auto& c : cases) {
        collector.reset();
        object();
        square(0, 0, 10, 10, 0);
        collector.addLine(P(c.fromX, 5, -5), P(9.5, 5, -5), 0);
        collector.updateBoxes();
        collector.removeSelfHiddenLines();
        EXPECT_EQ(collector.liveLineCount(), c.stays ? 1 : 0) << c.fromX;
    }
}

TEST_F(HlrCollectorTest, AlignedSegmentsOfOneStyleMergeButNotAcrossVisibility)
{
    object();
    for (int k = 0; k < 4; ++k)
        collector.addLine(P(k * 2.0, 0, 0), P(k * 2.0 + 2.0, 0, 0), 0);
    collector.updateBoxes();
    collector.flattenLines();
    collector.mergeAlignedLines();
    ASSERT_EQ(collector.liveLineCount(), 1);
    EXPECT_FLOAT_EQ(collector.lines()[0].start.x, 0.0f);
    EXPECT_FLOAT_EQ(collector.lines()[0].end.x, 8.0f);

    // Hidden and visible pieces stay apart; so do pieces of another colour or direction.
    collector.reset();
    object();
    collector.addLine(P(0, 0, 0), P(2, 0, 0), 0);
    collector.addLine(P(2, 0, 0), P(4, 0, 0), 0);
    collector.addLine(P(4, 0, 0), P(4, 3, 0), 0);
    subEntity(5);
    collector.addLine(P(-2, 0, 0), P(0, 0, 0), 0);
    collector.addOccluder(1, 0, 1.0f, 2.0f);
    collector.updateBoxes();
    collector.flattenLines();
    collector.mergeAlignedLines();
    EXPECT_EQ(collector.liveLineCount(), 4);
}

TEST_F(HlrCollectorTest, DeletingSwapsTheLastLiveLineIntoPlace)
{
    const int sub = object();
    for (int k = 0; k < 3; ++k)
        collector.addLine(P(k, 0, 0), P(k, 1, 0), 0);
    collector.deleteLine(0);
    EXPECT_EQ(liveLines(sub), 2);
    EXPECT_FLOAT_EQ(collector.lines()[0].start.x, 2.0f);
    EXPECT_TRUE(collector.isLineDeleted(2));
    collector.deleteLine(1);
    collector.deleteLine(0);
    EXPECT_EQ(collector.subEntities()[0].firstLine, -1);
    EXPECT_EQ(collector.liveLineCount(), 0);

    // Reading skips to the live lines of each sub-entity.
    collector.reset();
    object();
    collector.addLine(P(0, 0, 0), P(1, 0, 0), 0);
    collector.addLine(P(0, 1, 0), P(1, 1, 0), qenHLRCollLine::kMarker);
    ASSERT_TRUE(collector.firstEntity());
    ASSERT_TRUE(collector.firstSubEntity());
    ASSERT_TRUE(collector.firstLine());
    EXPECT_FALSE(collector.lineIsMarker());
    ASSERT_TRUE(collector.nextLine());
    EXPECT_TRUE(collector.lineIsMarker());
    EXPECT_FALSE(collector.nextLine());
    EXPECT_FALSE(collector.nextSubEntity());
    EXPECT_FALSE(collector.nextEntity());
}

}  // namespace
