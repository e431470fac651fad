// The reference-edge view of duct parts, recorded: the edge on the widened end outlines, the
// marker band of straight ducts by size and reference position, Y-branches, bends and offsets,
// and the draws that show nothing while the colour of the last draw stays.
#include "DuctViewTestSupport.h"

#include "corvex/framework/CorvexDbData.h"

#include <cmath>

namespace {

// Placement for the parts built by setDataWithStartPoint. The ducts from straight() do not use it;
// their axis runs from the origin along X.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

}  // namespace

// Fixture that keeps a single view object for the whole test, so that the colour left by one draw
// can be looked at after the next.
class DuctBezugViewTest : public DuctViewTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base class only returns from that function, so the failure has
        // to be asked for here before the configuration is touched.
        DuctViewTest::SetUp();
        if (HasFatalFailure())
            return;
        setDrawingConfiguration([](qenDbDispCfg& cfg) {
            cfg.bezugColor.setRGB(10, 20, 30);
            cfg.bezugLineWeight = AcDb::kLnWt035;
        });
    }

    // The hidden-line state belongs to the drawing, so it is ended while db is still there, before
    // the base class tears down. Ending it here also covers a test that stops early.
    void TearDown() override
    {
        if (CorvexDbData* state = CorvexDbData::instance(db))
            state->setHlrCommandEnded();
        DuctViewTest::TearDown();
    }

    bool drawEdges(const AcDbObjectId& id) { return drawWith(bezug, id); }

    // The position comes in as a plain integer so that a test can pass a value outside the
    // enumeration, such as 12.
    AcDbObjectId straight(double width, double height, int position)
    {
        auto duct = straightDuct(1, 1000.0, KanalflanschRechteckig, width, height);
        duct->setBauteilBezug(static_cast<enBezugType>(position));
        return addToModelSpace(duct.release());
    }

    // Shared by the draws of one test, since getColor() answers the colour of the last draw that
    // set its traits.
    qenDbDuctBezugDispRep bezug;
};

TEST_F(DuctBezugViewTest, AStraightDuctHasItsEdgeOnTheWidenedOutlinesAndABandBySize)
{
    // End 0's X axis is -Y and its Y axis Z: bottom left is +Y, -Z; the band runs up (Z) and
    // across (-Y).
    struct Case {
        const char* what;
        double width, height, t;
    };
    // The edge stands t / 2 outside both walls. For 400 x 200 with t 100 it starts at (0, 200 +
    // 50, -(100 + 50)) = (0, 250, -150); for 200 x 100 with t 25 it starts at (0, 112.5, -62.5).
    for (const Case& c : {Case{"400 x 200: t 100", 400.0, 200.0, 100.0}, Case{"200 x 100: t 25", 200.0, 100.0, 25.0}}) {
        ASSERT_TRUE(drawEdges(straight(c.width, c.height, eUntenLinks)));
        const auto drawn = lines();
        ASSERT_EQ(drawn.size(), 7u) << c.what;
        const AcGePoint3d s(0.0, c.width / 2.0 + c.t / 2.0, -(c.height / 2.0 + c.t / 2.0));
        const AcGePoint3d e = s + AcGeVector3d(1000.0, 0.0, 0.0);
        const AcGeVector3d up(0.0, 0.0, c.t), across(0.0, -c.t, 0.0);
        // The edge comes first, then two strokes of length t at the start, two at the end, and the
        // two long lines that join the stroke tips. The comparison goes by index, so the drawing
        // order is part of what is expected.
        const AcGePoint3d expected[7][2] = {{s, e},          {s, s + up},          {s, s + across},
                                            {e, e + up},     {e, e + across},      {s + up, e + up},
                                            {s + across, e + across}};
        for (int i = 0; i < 7; ++i) {
            EXPECT_POINT_NEAR(drawn[i]->points[0], expected[i][0], 1e-9) << c.what << " " << i;
            EXPECT_POINT_NEAR(drawn[i]->points[1], expected[i][1], 1e-9) << c.what << " " << i;
        }
        // The recorded colour is compared with the view's own answer; the check after the loop
        // ties that answer to the configured colour.
        EXPECT_EQ(drawn[0]->traits.color.color(), bezug.getColor().color());
        EXPECT_EQ(drawn[0]->traits.lineWeight, AcDb::kLnWt035);
    }
    EXPECT_EQ(bezug.getColor(), AcCmEntityColor(10, 20, 30));
}

TEST_F(DuctBezugViewTest, TheCentreAndAnInvalidPositionDrawOnTheAxis)
{
    // Position 4 is the centre and 12 lies outside the valid positions; both have to give the same
    // picture.
    for (const int position : {4, 12}) {
        const AcDbObjectId id = straight(400.0, 200.0, position);
        {
            AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForRead);
            // The setter keeps 12 unchanged, so the fallback to the axis happens while drawing and
            // not when the position is stored.
            ASSERT_EQ(static_cast<int>(part->getBauteilBezug()), position) << "kept as given";
        }
        ASSERT_TRUE(drawEdges(id));
        const auto drawn = lines();
        ASSERT_FALSE(drawn.empty()) << position;
        // The number of lines is left open, but each must run from end to end on the axis, so
        // neither the widening nor a band may move a point away from it.
        for (const AcGiRecordedPrimitive* line : drawn) {
            EXPECT_POINT_NEAR(line->points[0], AcGePoint3d(0, 0, 0), 1e-9) << position;
            EXPECT_POINT_NEAR(line->points[1], AcGePoint3d(1000, 0, 0), 1e-9) << position;
        }
    }
}

TEST_F(DuctBezugViewTest, AYBranchAtMiddleRightRunsTowardItsThirdEnd)
{
    auto y = bareDuct(19, 3);
    for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 600.0}, std::pair{4, 250.0},
                        std::pair{5, 800.0}, std::pair{9, 100.0}})
        y->setParameterDouble(p, v);
    // The record id is null here, so the sizes come from the parameters set just above, which
    // therefore have to be in place first.
    AcDbObjectId none;
    ASSERT_EQ(y->setDataWithStartPointHosenstueck(none, kS, kD, kU), 1);
    y->setBauteilBezug(eMitteRechts);
    const AcDbObjectId id = addToModelSpace(y.release());
    ASSERT_TRUE(drawEdges(id));
    const auto drawn = lines();
    ASSERT_GE(drawn.size(), 1u);
    AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForRead);
    const qenDbDuctAnschluss* third = part->getKanalAnschluss(2);
    const qenDbDuctAnschluss* second = part->getKanalAnschluss(1);
    // A plane has no bounds, so lying on it does not yet show which branch the edge follows. The
    // comparison of distances settles that: the end point must be nearer to connection 2 than to
    // connection 1.
    EXPECT_NEAR(third->getPlane().signedDistanceTo(drawn[0]->points[1]), 0.0, 1e-9) << "ends on end 2's plane";
    EXPECT_LT(drawn[0]->points[1].distanceTo(third->getPosition()),
              drawn[0]->points[1].distanceTo(second->getPosition()));
}

TEST_F(DuctBezugViewTest, ABendMeetsAtItsCornerAndAnOffsetFollowsItsCutPlanesBothWithoutBand)
{
    auto bend = bareDuct(5, 2);
    for (auto [p, v] : {std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0}, std::pair{11, 100.0},
                        std::pair{15, 90.0}})
        bend->setParameterDouble(p, v);
    AcDbObjectId none;
    ASSERT_EQ(bend->setDataWithStartPoint(none, kS, kD, kU), 1);
    bend->setBauteilBezug(eObenLinks);
    ASSERT_TRUE(drawEdges(addToModelSpace(bend.release())));
    const auto bent = lines();
    ASSERT_EQ(bent.size(), 2u);
    EXPECT_POINT_NEAR(bent[0]->points[1], bent[1]->points[0], 1e-9) << "the corner";
    // Two lines shrunk to a point would also meet, so the first one must have a real length.
    EXPECT_GT(bent[0]->points[0].distanceTo(bent[0]->points[1]), 1.0);

    AcDbObjectId record = catalogRecord(L"KanalEtageStandard", L"  R=A1::200:400:300:1:12:1:2:600:50\n");
    auto offset = bareDuct(16, 2);
    ASSERT_EQ(offset->setDataWithStartPoint(record, kS, kD, kU), 1);
    offset->setBauteilBezug(eUntenLinks);
    const AcDbObjectId offsetId = addToModelSpace(offset.release());
    ASSERT_TRUE(drawEdges(offsetId));
    AcDbObjectPointer<qenDbDuct> part(offsetId, AcDb::kForRead);
    AcGePlane first, second;
    // The cut planes are read from the part itself, and a result of 0 would mean that they were
    // not filled in. The three lines then run from the start to the first plane, on to the second
    // and from there to the end.
    ASSERT_NE(part->getCutPlanesEtage(first, second), 0);
    const auto drawn = lines();
    ASSERT_EQ(drawn.size(), 3u) << "start, both cut planes, end: no band";
    EXPECT_NEAR(first.signedDistanceTo(drawn[0]->points[1]), 0.0, 1e-6);
    EXPECT_NEAR(second.signedDistanceTo(drawn[1]->points[1]), 0.0, 1e-6);
    EXPECT_POINT_NEAR(drawn[1]->points[0], drawn[0]->points[1], 1e-9);
    EXPECT_POINT_NEAR(drawn[2]->points[0], drawn[1]->points[1], 1e-9);
    // Bottom left, 50 outside the wall of end 0.
    const qenDbDuctAnschluss& a = *part->getKanalAnschluss(0);
    // The distances are 200 + 50 and 100 + 50, the same widening that a straight 400 x 200 duct
    // gets from t / 2. The absolute values make the check independent of which way the
    // connection's axes point.
    const AcGeVector3d off = drawn[0]->points[0] - a.getPosition();
    EXPECT_NEAR(std::fabs(off.dotProduct(a.getXVec().normal())), 250.0, 1e-9);
    EXPECT_NEAR(std::fabs(off.dotProduct(a.getYVec().normal())), 150.0, 1e-9);
}

TEST_F(DuctBezugViewTest, PlottingHiddenLineExplodeAndFlexibleDuctsDrawNothingAndKeepTheLastColour)
{
    const AcDbObjectId id = straight(400.0, 200.0, eUntenLinks);
    ASSERT_TRUE(drawEdges(id));
    const AcCmEntityColor last = bezug.getColor();
    ASSERT_EQ(last, AcCmEntityColor(10, 20, 30));
    // The configured colour changes after the first draw, so a draw that took the colour before
    // giving up would show 90, 90, 90 instead of the old value.
    setDrawingConfiguration([](qenDbDispCfg& cfg) { cfg.bezugColor.setRGB(90, 90, 90); });

    // The three states are switched on one at a time and reset before the next, so an empty
    // recording can be put down to a single cause. The draw still answers true in all of them.
    recording.setPlotGeneration(true);
    EXPECT_TRUE(drawEdges(id));
    EXPECT_TRUE(recording.primitives().empty()) << "plotting";
    recording.setPlotGeneration(false);

    CorvexDbData::instance(db)->setHlrCommandStarted();
    EXPECT_TRUE(drawEdges(id));
    EXPECT_TRUE(recording.primitives().empty()) << "hidden-line view";
    CorvexDbData::instance(db)->setHlrCommandEnded();

    recording.setRegenType(kAcGiForExplode);
    EXPECT_TRUE(drawEdges(id));
    EXPECT_TRUE(recording.primitives().empty()) << "explode";
    recording.setRegenType(kAcGiStandardDisplay);

    // The display is back to standard here, so it is the kind of part that keeps the recording
    // empty.
    EXPECT_TRUE(drawEdges(addToModelSpace(flexDuct().release())));
    EXPECT_TRUE(recording.primitives().empty()) << "flexible duct";
    EXPECT_EQ(bezug.getColor(), last);

    ASSERT_TRUE(drawEdges(id));
    EXPECT_EQ(bezug.getColor(), AcCmEntityColor(90, 90, 90)) << "a draw that reaches the traits takes the new one";
    // A view that has not drawn yet answers its own starting colour, although bezug now holds
    // another one: the colour is kept per object.
    EXPECT_EQ(qenDbDuctBezugDispRep().getColor().color(), 0xC2000000u);
}
