// Segment counts of the drawing stream: the deviation rule, the caps for drawing objects, jigs and
// the viewport's restriction, the last-radius shortcut, and degenerate input.
#include "DispRepTestFixture.h"

#include "corvex/display/QenStreamAcad.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The fixture gives the stream two kinds of drawable: a line that lives in the test drawing and
// one that was never added to a database. The tests hand one or the other to a stream and compare
// the answered segment count and step. The deviation comes from the recording draw object and the
// viewport restriction from setRestriction, so both must be set before the call that is measured.
class StreamSegmentsTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked before its drawing is used.
        if (HasFatalFailure())
            return;
        resident = addLine();
        // The line stays open for read through the whole test, because the streams are given the
        // raw pointer.
        ASSERT_EQ(acdbOpenObject(residentLine, resident, AcDb::kForRead), Acad::eOk);
    }
    void TearDown() override
    {
        // The pointer is still null when SetUp stopped early. The line is closed before the base
        // class takes its drawing down.
        if (residentLine != nullptr)
            residentLine->close();
        DispRepTest::TearDown();
    }

    AcDbObjectId resident;
    AcDbObject* residentLine = nullptr;
    // This line is never appended to a database. That is what makes it stand for a jig's drawable,
    // as opposed to residentLine.
    AcDbLine jigLine{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)};
};

struct CircleCase {
    const char* what;
    double radius;
    double deviation;
    // Chooses the drawable: true takes the line from the drawing, false the one without a
    // database.
    bool resident;
    int restrictionActive;
    int restrictedSegments;
    int expected;
};

TEST_F(StreamSegmentsTest, CircleCountsFollowTheDeviationAndTheCaps)
{
    // A chord within 0.5 of a circle of radius 100 spans at most 2 * acos(1 - 0.5 / 100), about
    // 0.2 rad. That makes 31.4 segments for the full circle, and the expected count is 32. With
    // 1e-6 the same formula asks for over 22000, so the caps decide: 512 for the resident line, 16
    // for the jig, or the active restriction. Degenerate radii and restrictions of zero or less
    // fall back to 8, while a useless deviation gives the cap.
    const CircleCase cases[] = {
        {"r 100, d 0.5", 100.0, 0.5, true, 0, 32, 32},
        {"r 100, d 0.5 with the default restriction", 100.0, 0.5, true, 1, 32, 32},
        {"jig", 100.0, 0.5, false, 0, 32, 16},
        {"jig with a fine deviation", 100.0, 1e-6, false, 0, 32, 16},
        {"fine deviation capped", 100.0, 1e-6, true, 0, 32, 512},
        {"restriction 12", 100.0, 0.5, true, 1, 12, 12},
        {"restriction 12, fine deviation", 100.0, 1e-6, true, 1, 12, 12},
        {"restriction 600 keeps the cap", 100.0, 1e-6, true, 1, 600, 512},
        {"restriction 10 rounds up to a multiple of 4", 100.0, 1e-6, true, 1, 10, 12},
        {"restriction off ignores the count", 100.0, 0.5, true, 0, 12, 32},
        {"radius below the deviation", 0.2, 0.5, true, 0, 32, 8},
        {"zero radius", 0.0, 0.5, true, 0, 32, 8},
        {"negative radius", -5.0, 0.5, true, 0, 32, 8},
        {"NaN radius", kNaN, 0.5, true, 0, 32, 8},
        {"infinite radius", kInf, 0.5, true, 0, 32, 8},
        {"zero deviation", 100.0, 0.0, true, 0, 32, 512},
        {"negative deviation", 100.0, -1.0, true, 0, 32, 512},
        {"NaN deviation", 100.0, kNaN, true, 0, 32, 512},
        {"restriction 0", 100.0, 0.5, true, 1, 0, 8},
        {"negative restriction", 100.0, 0.5, true, 1, -4, 8},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.what);
        setRestriction(c.restrictionActive, c.restrictedSegments);
        recording.setDeviation(c.deviation);
        // The stream is made anew for each case. Most cases share the radius 100, and a reused
        // stream would answer them with its previous count.
        QenStreamAcad stream(&recording.viewportDraw(), c.resident ? residentLine : &jigLine);
        // Neither -1 can be a valid answer, so a call that leaves an output untouched fails the
        // checks.
        int segments = -1;
        double step = -1.0;
        stream.calcSegments(AcGePoint3d(0, 0, 0), c.radius, segments, step);
        EXPECT_EQ(segments, c.expected);
        EXPECT_DOUBLE_EQ(step, kTwoPi / c.expected);
    }
}

TEST_F(StreamSegmentsTest, ARepeatedRadiusAnswersTheLastCountWithoutAskingTheDeviation)
{
    setRestriction(0, 32);
    recording.setDeviation(0.5);
    QenStreamAcad stream(&recording.viewportDraw(), residentLine);
    int segments = 0;
    double step = 0.0;
    stream.calcSegments(AcGePoint3d(0, 0, 0), 100.0, segments, step);
    EXPECT_EQ(segments, 32);

    // The finer deviation would raise the count to 512 if it were read. The same radius about
    // another centre still gives 32, so the shortcut depends on the radius and not on the centre.
    recording.setDeviation(1e-6);
    stream.calcSegments(AcGePoint3d(50, 50, 0), 100.0, segments, step);
    EXPECT_EQ(segments, 32);
    EXPECT_DOUBLE_EQ(step, kTwoPi / 32);

    // A different radius ends the shortcut, and the new deviation takes effect.
    stream.calcSegments(AcGePoint3d(0, 0, 0), 99.0, segments, step);
    EXPECT_EQ(segments, 512);

    // A new stream starts without a last radius.
    QenStreamAcad fresh(&recording.viewportDraw(), residentLine);
    fresh.calcSegments(AcGePoint3d(0, 0, 0), 100.0, segments, step);
    EXPECT_EQ(segments, 512);
}

struct ArcCase {
    const char* what;
    double sweep;
    int expected;
};

TEST_F(StreamSegmentsTest, ArcCountsAreEvenAndBounded)
{
    setRestriction(0, 32);
    recording.setDeviation(0.5);  // circle step 2 pi / 32
    // Arc counts are the sweep divided by the circle step, rounded up to an even number and kept
    // between 2 and 512. A sweep of 1.1 steps needs 2 segments, and 3 steps become 4.
    const ArcCase cases[] = {
        {"quarter", kTwoPi / 4, 8},
        {"half", kTwoPi / 2, 16},
        {"full", kTwoPi, 32},
        {"a little more than one step", kTwoPi / 32 * 1.1, 2},
        {"three steps round up to four", kTwoPi / 32 * 3, 4},
        {"zero sweep", 0.0, 2},
        {"negative sweep", -1.0, 2},
        {"NaN sweep", kNaN, 2},
        {"huge sweep", 1e300, 512},
        {"infinite sweep", kInf, 512},
    };
    for (const ArcCase& c : cases) {
        SCOPED_TRACE(c.what);
        QenStreamAcad stream(&recording.viewportDraw(), residentLine);
        int segments = -1;
        double step = -1.0;
        stream.calcSegments(AcGePoint3d(0, 0, 0), 100.0, c.sweep, segments, step);
        EXPECT_EQ(segments, c.expected);
        // The step is the sweep divided by the count, which has no usable value for a NaN or
        // infinite sweep. A NaN would also fail any equality check, so only the count is tested
        // there.
        if (std::isfinite(c.sweep)) {
            EXPECT_DOUBLE_EQ(step, c.sweep / c.expected);
        }
    }
}

TEST_F(StreamSegmentsTest, TheLargestRadiusIsComputedOnAFreshStream)
{
    setRestriction(0, 32);
    recording.setDeviation(0.5);
    // The loop variable hides the fixture's object id of the same name.
    for (const bool resident : {true, false}) {
        SCOPED_TRACE(resident ? "resident" : "jig");
        QenStreamAcad stream(&recording.viewportDraw(), resident ? residentLine : &jigLine);
        int segments = -1;
        double step = -1.0;
        // If a stream marked "no last radius yet" with this value, the first call would count as a
        // repeat and answer a count that was never computed. The checks therefore ask for a
        // plausible count and a step that matches it, not for one fixed number.
        stream.calcSegments(AcGePoint3d(0, 0, 0), DBL_MAX, segments, step);
        EXPECT_GE(segments, 8);
        EXPECT_EQ(segments % 4, 0);
        EXPECT_DOUBLE_EQ(step, kTwoPi / segments);

        // The arc gets its own stream so that it too meets the radius for the first time.
        QenStreamAcad arcStream(&recording.viewportDraw(), resident ? residentLine : &jigLine);
        arcStream.calcSegments(AcGePoint3d(0, 0, 0), DBL_MAX, kTwoPi / 4, segments, step);
        EXPECT_GE(segments, 2);
        EXPECT_EQ(segments % 2, 0);
        EXPECT_TRUE(std::isfinite(step));
        EXPECT_DOUBLE_EQ(step, kTwoPi / 4 / segments);
    }
}

TEST_F(StreamSegmentsTest, AWorldDrawOfAJigIsCappedToo)
{
    setRestriction(0, 32);
    recording.setDeviation(1e-6);
    QenStreamAcad stream(&recording.worldDraw(), &jigLine);
    int segments = 0;
    double step = 0.0;
    stream.calcSegments(AcGePoint3d(0, 0, 0), 100.0, segments, step);
    // With the restriction off and so fine a deviation, only the jig cap can hold the count down.
    // It must therefore apply to a world draw as it does to a viewport draw.
    EXPECT_EQ(segments, qenDispCfgManager::maxSegmentsForJigging());
}

}  // namespace
