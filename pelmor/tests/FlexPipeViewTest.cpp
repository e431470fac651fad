// The flexible pipe's views, recorded: the single line for small sizes, no zero-length pieces,
// hose ends without outline circles, the vertex polyline after too many failed runs, the views
// on the straight line between the ends, the insulation around the run, and an SVG of an
// insulated hose with three bends.
#include "FlexPipeTestSupport.h"

#include "corvex/framework/CGripUtil.h"

#include <acad/AcDbGripData.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiSvgRenderer.h>

#include <cmath>

namespace {

using pelmortest::pointsOf;

// End directions point out of the pipe, so a hose whose first leg runs along +X has -X as its
// start direction.
const AcGeVector3d kBack(-1.0, 0.0, 0.0);

// Along X, up Y, along X, up Y: three bends between straight ends.
AcGePoint3dArray threeBends()
{
    // Five vertices give four straight pieces with three right-angled bends between them. The last
    // leg runs along +Y, so the matching end direction is +Y, and the straight line between the
    // ends goes from the origin to (2000, 2000, 0).
    return pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {2000, 1000, 0}, {2000, 2000, 0}});
}

// Visible edges of the meshes.
int visibleEdges(const std::vector<const AcGiRecordedPrimitive*>& meshes)
{
    // Counts the edges whose visibility value is not zero. A mesh recorded without edge data adds
    // nothing, so the result compares outlines and not the number of meshes.
    int count = 0;
    for (const AcGiRecordedPrimitive* p : meshes)
        if (p->edgeData)
            for (std::uint8_t v : p->edgeData->visibility)
                count += v != 0 ? 1 : 0;
    return count;
}

}  // namespace

class FlexPipeViewTest : public FlexPipeTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the configuration and the drawing are used.
        FlexPipeTest::SetUp();
        if (HasFatalFailure())
            return;
        setConfiguration([](qenVpDispCfg& cfg) {
            cfg.setSegmentRestrictionActive(1);
            cfg.setSegmentsForRestriction(16);
        });
        record = hoseRecord();
    }

    AcDbObjectId record;
};

// The nominal size 100 and the outer diameter 114.3 are both under the limit of 150 set below, so
// the hose counts as small whichever of the two is compared.
TEST_F(FlexPipeViewTest, BelowTheSingleLineLimitNoAxisAndASingleLineBody)
{
    const AcDbObjectId id = hose(threeBends(), kBack, AcGeVector3d::kYAxis, record);
    setConfiguration([](qenVpDispCfg& cfg) {
        cfg.set1StrichFuerKleineDimensionen(1);
        cfg.setMaxMMFuerEinStrich(150);
    });
    qenDbFlexRohrAxisDispRep axis;
    // The axis view still reports true when it draws nothing, so the empty recording is what shows
    // that the axis was left out.
    ASSERT_TRUE(drawFlex(axis, id));
    EXPECT_TRUE(recording.primitives().empty());
    qenDbFlexRohrBodyDispRep body;
    ASSERT_TRUE(drawFlex(body, id));
    // The body shrinks to one line from the first vertex to the last, and the three bends do not
    // appear in it. The size is asserted first because lines[0] is read next.
    const auto lines = top(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(AcGePoint3d(2000, 2000, 0)));
    EXPECT_TRUE(top(AcGiRecordedPrimitive::kMesh).empty());
}

TEST_F(FlexPipeViewTest, DuplicateVerticesGiveNoZeroLengthPiece)
{
    // Six points but three distinct places: the start, the corner and the end are each given
    // twice. What must remain is a path with one bend, that is two straight pieces and one arc.
    const AcDbObjectId id = hose(pointsOf({{0, 0, 0}, {0, 0, 0}, {1000, 0, 0}, {1000, 0, 0}, {1000, 1000, 0},
                                           {1000, 1000, 0}}),
                                 kBack, AcGeVector3d::kYAxis, record);
    qenDbFlexRohrAxisDispRep axis;
    ASSERT_TRUE(drawFlex(axis, id));
    const auto lines = top(AcGiRecordedPrimitive::kPolyline);
    EXPECT_EQ(lines.size(), 2u);
    for (const AcGiRecordedPrimitive* line : lines)
        EXPECT_GT(line->worldPoint(0).distanceTo(line->worldPoint(1)), 1.0);
    EXPECT_EQ(top(AcGiRecordedPrimitive::kCircularArc).size(), 1u);
    // The body as without the duplicates.
    qenDbFlexRohrBodyDispRep body;
    ASSERT_TRUE(drawFlex(body, id));
    // The count is kept as a number because the next drawFlex clears the recording.
    const std::size_t meshes = top(AcGiRecordedPrimitive::kMesh).size();
    const AcDbObjectId plain =
        hose(pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}), kBack, AcGeVector3d::kYAxis, record);
    ASSERT_TRUE(drawFlex(body, plain));
    EXPECT_EQ(top(AcGiRecordedPrimitive::kMesh).size(), meshes);
    EXPECT_GT(meshes, 0u);
}

TEST_F(FlexPipeViewTest, AHoseEndJoinedAtBothEndsShowsNoOutlineCircles)
{
    // Bends at both ends: the path leaves the start along Y and arrives along X.
    const AcGePoint3dArray path = pointsOf({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}});
    // The partner starts at (0, -1000, 0) and the hose under test at the origin, so the two do not
    // touch. What the test varies is the connection entered at the ends, not their position.
    const AcDbObjectId partner = hose(pointsOf({{0, -1000, 0}, {0, -2000, 0}}), AcGeVector3d::kYAxis,
                                      -AcGeVector3d::kYAxis, record);
    // Each call places a new hose on the same path, so two counts can differ by the connection
    // type and the joined state alone, and no setting carries over from an earlier case.
    auto edges = [&](int type, bool joined) {
        const AcDbObjectId id = hose(path, -AcGeVector3d::kYAxis, AcGeVector3d::kXAxis, record);
        {
            // The inner block closes the part again before drawFlex opens it for read, which would
            // fail while it is still open for write.
            AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
            for (int i = 0; i < 2; ++i) {
                part->getAnschluss(i)->setVerbindungsTyp(static_cast<eVerbindungsTyp>(type));
                if (joined)
                    part->getAnschluss(i)->setConnection(partner, 0);
            }
        }
        qenDbFlexRohrBodyDispRep body;
        EXPECT_TRUE(drawFlex(body, id));
        return visibleEdges(top(AcGiRecordedPrimitive::kMesh));
    };
    // The three cases separate the two conditions. Type 26 joined at both ends must show fewer
    // visible edges than type 26 left free, and type 1 must show as many as the free case although
    // it is joined. Neither the type nor the connection is enough alone.
    const int hoseEndsJoined = edges(26, true);
    const int hoseEndsFree = edges(26, false);
    const int weldedJoined = edges(1, true);
    EXPECT_LT(hoseEndsJoined, hoseEndsFree);
    EXPECT_EQ(hoseEndsFree, weldedJoined) << "other types count both ends as open";
}

TEST_F(FlexPipeViewTest, MoreThanFiftyFailedRunsDrawTheVertexPolyline)
{
    // Collinear vertices: every run drops one.
    AcGePoint3dArray points;
    // Sixty vertices on the X axis, far more than fifty runs can use up. With one vertex dropped
    // per run, the 51st failure is the first beyond fifty and leaves 60 - 51 = 9 vertices, which
    // make 8 pieces.
    for (int i = 0; i < 60; ++i)
        points.append(AcGePoint3d(100.0 * i, 0, 0));
    const AcDbObjectId id = hose(points, kBack, AcGeVector3d::kXAxis, record);
    qenDbFlexRohrAxisDispRep axis;
    ASSERT_TRUE(drawFlex(axis, id));
    // 51 runs failed: 9 vertices are left.
    EXPECT_EQ(top(AcGiRecordedPrimitive::kPolyline).size(), 8u);
    EXPECT_TRUE(top(AcGiRecordedPrimitive::kCircularArc).empty());
    // A few collinear vertices end as the straight line.
    const AcDbObjectId few = hose(pointsOf({{0, 0, 0}, {300, 0, 0}, {600, 0, 0}, {1000, 0, 0}}), kBack,
                                  AcGeVector3d::kXAxis, record);
    // Here the limit is not reached: two runs drop the two inner vertices, and the remaining pair
    // gives the single line from 0 to 1000.
    ASSERT_TRUE(drawFlex(axis, few));
    const auto lines = top(AcGiRecordedPrimitive::kPolyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(AcGePoint3d(1000, 0, 0)));
}

TEST_F(FlexPipeViewTest, SingleLineAndReferenceLineFollowTheStraightLineAndTheInsulationTheRun)
{
    // The three bends take the run well away from the line between the ends, so a view that
    // follows the line and one that follows the run give clearly different results.
    const AcDbObjectId id = hose(threeBends(), kBack, AcGeVector3d::kYAxis, record);
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
        part->setIsoRecordId(isoRecord());
        part->setBezugAt(0, static_cast<enBezugType>(1));
        ASSERT_EQ(part->changeIsostaerke(20.0), 1);
    }
    // Ends and reference offset are read back from the part once the changes above are closed, so
    // the expected lines rest on what the part itself reports.
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
    const AcGePoint3d s = part->startpoint();
    const AcGePoint3d e = part->endpoint();
    const AcGeVector3d offset = part->getBezugVecAt(0);
    part.close();
    struct Case {
        QenDbDispRep* rep;
        AcGeVector3d shift;
    };
    qenDbFlexRohrSingleLineDispRep single;
    qenDbFlexRohrBezugDispRep reference;
    // Both views must draw one line from start to end. The single line lies on it without a shift,
    // the reference line is moved by the offset of end 0, so one check with a different shift
    // serves both.
    for (const Case& c : {Case{&single, AcGeVector3d()}, Case{&reference, offset}}) {
        ASSERT_TRUE(drawFlex(*c.rep, id));
        const auto lines = top(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0]->worldPoint(0).isEqualTo(s + c.shift));
        EXPECT_TRUE(lines[0]->worldPoint(1).isEqualTo(e + c.shift));
    }
    // The run as the axis draws it: straight pieces and bends through three points.
    qenDbFlexRohrAxisDispRep axis;
    ASSERT_TRUE(drawFlex(axis, id));
    // The run is copied into geometry objects because drawing the insulation later clears the
    // recording the primitives come from.
    std::vector<AcGeLineSeg3d> pieces;
    std::vector<AcGeCircArc3d> bends;
    for (const AcGiRecordedPrimitive* p : top(AcGiRecordedPrimitive::kPolyline))
        pieces.emplace_back(p->worldPoint(0), p->worldPoint(1));
    for (const AcGiRecordedPrimitive* p : top(AcGiRecordedPrimitive::kCircularArc))
        bends.emplace_back(p->worldPoint(0), p->worldPoint(1), p->worldPoint(2));
    ASSERT_EQ(bends.size(), 3u);
    // Distance of a point from the run: the smallest distance to any straight piece or arc. The
    // start value 1e300 is larger than any distance here, so the first piece replaces it.
    const auto fromRun = [&](const AcGePoint3d& q) {
        double nearest = 1e300;
        for (const AcGeLineSeg3d& piece : pieces)
            nearest = std::min(nearest, piece.distanceTo(q));
        for (const AcGeCircArc3d& bend : bends)
            nearest = std::min(nearest, bend.closestPointTo(q).distanceTo(q));
        return nearest;
    };

    qenDbFlexRohrInsulationDispRep insulation;
    ASSERT_TRUE(drawFlex(insulation, id));
    const auto meshes = top(AcGiRecordedPrimitive::kMesh);
    ASSERT_GE(meshes.size(), pieces.size() + bends.size());
    const AcGeLineSeg3d line(s, e);
    // Half the outer diameter plus the insulation, 57.15 + 20 = 77.15, is the furthest a point of
    // the insulation may lie from the run.
    const double outer = (114.3 / 2.0 + 20.0);
    // The bound on the run alone does not show that the bends are followed, so the distance from
    // the straight line is collected too. The corner (1000, 0, 0) is about 707 from that line
    // before rounding, whereas a tube laid along the line would stay within 77.15. The limit of
    // twice that, 154.3, tells the two apart.
    double furthestFromLine = 0.0;
    for (const AcGiRecordedPrimitive* mesh : meshes) {
        for (std::size_t i = 0; i < mesh->points.size(); ++i) {
            const AcGePoint3d q = mesh->worldPoint(i);
            EXPECT_LE(fromRun(q), outer + 1e-6);
            furthestFromLine = std::max(furthestFromLine, line.distanceTo(q));
        }
    }
    // Around the bends, not across them.
    EXPECT_GT(furthestFromLine, 2.0 * outer);
}

TEST_F(FlexPipeViewTest, AnInsulatedHoseWithThreeBendsRendersAsSvg)
{
    const AcDbObjectId id = hose(threeBends(), kBack, AcGeVector3d::kYAxis, record);
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
        part->setIsoRecordId(isoRecord());
        ASSERT_EQ(part->changeIsostaerke(20.0), 1);
    }
    recording.setDeviation(0.01);
    // Cleared once here, then drawn with clear set to false, so that axis, body and insulation
    // gather in one recording and end up in the same picture. The axis counts are taken before the
    // other views add to it.
    recording.clear();
    qenDbFlexRohrAxisDispRep axis;
    ASSERT_TRUE(drawFlex(axis, id, false));
    EXPECT_EQ(top(AcGiRecordedPrimitive::kCircularArc).size(), 3u);
    EXPECT_EQ(top(AcGiRecordedPrimitive::kPolyline).size(), 4u);
    qenDbFlexRohrBodyDispRep body;
    ASSERT_TRUE(drawFlex(body, id, false));
    qenDbFlexRohrInsulationDispRep insulation;
    ASSERT_TRUE(drawFlex(insulation, id, false));
    // Four pieces and three bends of the body, the insulation's tube.
    EXPECT_GE(top(AcGiRecordedPrimitive::kMesh).size(), 8u);
    AcGiSvgOptions options;
    options.viewDirection = AcGeVector3d(-1.0, -1.5, 1.0).normal();
    options.background = "#ffffff";
    const std::wstring path = (qentest::artefactDir() / "pelmor-insulated-hose.svg").wstring();
    EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
}

TEST_F(FlexPipeViewTest, TheInsulationGripSetsTheThicknessAcrossTheStartDirection)
{
    const AcDbObjectId id = hose(threeBends(), kBack, AcGeVector3d::kYAxis, record);
    // The part stays open for write through the whole test. The grip methods therefore get the
    // object directly, and drawFlex, which opens the part itself, is not used.
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
    qenDbFlexRohrInsulationDispRep insulation;
    AcDbGripDataPtrArray grips;
    ASSERT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    EXPECT_EQ(grips.length(), 0) << "no insulation, no grip";
    part->setIsoRecordId(isoRecord());
    ASSERT_EQ(part->changeIsostaerke(30.0), 1);
    // The same array is filled again. It was still empty after the first call, so a length of one
    // means exactly one grip from this call.
    ASSERT_EQ(insulation.getGripPoints(part.object(), grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    // Across the start direction (X) and the view (Z), beside the middle of the straight line.
    const AcGePoint3d mid = part->midpoint();
    const AcGeVector3d side = grips[0]->gripPoint() - mid;
    EXPECT_NEAR(side.length(), 114.3 / 2.0 + 30.0, 1e-9);
    EXPECT_TRUE(side.isParallelTo(AcGeVector3d::kYAxis));
    // The grip's app data is handed back in the array, which is how moveGripPointsAt learns which
    // grip is being dragged.
    auto* util = static_cast<CGripUtil*>(grips[0]->appData());
    AcDbVoidPtrArray appData;
    appData.append(util);
    // Dragged from the middle to 23 beyond the insulation's outside.
    ASSERT_EQ(insulation.moveGripPointsAt(part.object(), appData, side.normal() * (114.3 / 2.0 + 30.0 + 23.0), 0),
              Acad::eOk);
    // The offset counts from the middle of the line: 57.15 + 30 + 23 = 110.15, less the radius
    // 57.15, leaves 53. The part ends up with 50, so the dragged value is not taken over
    // unchanged. The middle stays where it was, as the grip alters the thickness and not the
    // position.
    EXPECT_NEAR(part->isostaerke(), 50.0, 1e-9);
    EXPECT_TRUE(part->midpoint().isEqualTo(mid));
    AcDbVoidPtrArray none;
    EXPECT_EQ(insulation.moveGripPointsAt(part.object(), none, AcGeVector3d::kXAxis, 0), Acad::eNotHandled);
    // The array holds plain pointers and does not delete them, so the caller has to.
    for (AcDbGripData* grip : grips)
        delete grip;
}

TEST_F(FlexPipeViewTest, TheFlatBodyRunsIntoThePipeForItsDevelopedLength)
{
    // The hose ends at x = 2000, but its developed length also counts the legs along Y. An outline
    // that merely followed the ends would therefore miss the expected maximum.
    const AcDbObjectId id = hose(threeBends(), kBack, AcGeVector3d::kYAxis, record);
    double developed = 0.0;
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
        developed = part->length();
    }
    // Looking along Z, across the start direction, the flat body is one polygon. It must start at
    // x = 0 and extend to +X, against the outward start direction; running the other way would
    // make the minimum negative.
    recording.view().setViewDirection(AcGeVector3d::kZAxis);
    qenDbFlexRohrFlatBodyDispRep flat;
    ASSERT_TRUE(drawFlex(flat, id));
    const auto outlines = top(AcGiRecordedPrimitive::kPolygon);
    ASSERT_EQ(outlines.size(), 1u);
    double minX = 1e300, maxX = -1e300;
    for (std::size_t i = 0; i < outlines[0]->points.size(); ++i) {
        minX = std::min(minX, outlines[0]->worldPoint(i).x);
        maxX = std::max(maxX, outlines[0]->worldPoint(i).x);
    }
    EXPECT_NEAR(minX, 0.0, 1e-6);
    EXPECT_NEAR(maxX, developed, 1e-6);
    // Looking along the start direction: the circle at the start.
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_TRUE(drawFlex(flat, id));
    EXPECT_EQ(top(AcGiRecordedPrimitive::kCircle).size(), 1u);
}
