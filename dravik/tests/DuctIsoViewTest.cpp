// The insulation view of duct parts, recorded: when it draws nothing, the outer shell grown from
// the body of the same draw (also when the body view drew a block or another part's shell is in
// the working state), setbacks, the lining, edges and the explode route.
#include "DuctViewTestSupport.h"
#include <qentest/OcctShellSewing.h>

#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTable.h>

#include <cmath>

namespace {

// Points in world coordinates, so that the tests can compare them with positions in the drawing
// whatever transform they were recorded under.
std::vector<AcGePoint3d> worldPoints(const AcGiRecordedPrimitive& p)
{
    std::vector<AcGePoint3d> out;
    for (std::size_t i = 0; i < p.points.size(); ++i)
        out.push_back(p.worldPoint(i));
    return out;
}

// Largest distance of the points from the X axis, and their x range.
struct Spread {
    // The range starts inside out, so the first point replaces both bounds. With no points it
    // stays that way, minX above maxX and the radius 0.
    double radius = 0.0, minX = 1e300, maxX = -1e300;
};

Spread spreadOf(const std::vector<AcGePoint3d>& points, std::size_t first, std::size_t count)
{
    Spread s;
    // The second condition ends the loop at the end of the list: a list shorter than the ring
    // asked for gives the spread of the points there are instead of a read past the end.
    for (std::size_t i = first; i < first + count && i < points.size(); ++i) {
        s.radius = std::max(s.radius, std::hypot(points[i].y, points[i].z));
        s.minX = std::min(s.minX, points[i].x);
        s.maxX = std::max(s.maxX, points[i].x);
    }
    return s;
}

}  // namespace

using DuctIsoViewTest = DuctViewTest;

TEST_F(DuctIsoViewTest, NothingIsDrawnWithoutALayerInTheSingleLineFormOrForAFlexibleDuctWithoutPoints)
{
    struct Case {
        const char* what;
        int typ;
        bool record;
        enBauteilDisplayMode mode;
        int rule;
    };
    const Case cases[] = {
        {"50 without a record and no lining", 1, false, eBauteilVereinfacht, 0},
        {"single-line mode", 1, true, eBauteilEinStrich, 0},
        {"below the single-line limit", 1, true, eBauteilVereinfacht, 1},
        {"flexible duct without control points", 101, true, eBauteilVereinfacht, 0},
    };
    for (const Case& c : cases) {
        // All three settings are written on each turn, so that no value of the case before carries
        // over. The limit of 500 is the same throughout; the rule differs only in the third case.
        setConfiguration([&](qenVpDispCfg& cfg) {
            cfg.setBauteilDisplayMode(c.mode);
            cfg.set1StrichFuerKleineDimensionen(c.rule);
            cfg.setMaxMMFuerEinStrich(500);
        });
        auto duct = straightDuct(c.typ, 1000.0, c.typ == 101 ? KanalflanschRund : KanalflanschRechteckig);
        insulate(*duct, 50.0);
        // Cleared after insulate, so the part keeps its thickness of 50 and lacks only the record.
        if (!c.record)
            duct->setIsoRecordId(AcDbObjectId::kNull);
        const AcDbObjectId id = addToModelSpace(duct.release());
        // Having nothing to draw counts as success: the view returns true and the recording stays
        // empty.
        EXPECT_TRUE(drawIso(id)) << c.what;
        EXPECT_TRUE(recording.primitives().empty()) << c.what;
    }
    qenDbDuctIsoDispRep iso;
    EXPECT_EQ(iso.getColor().color(), 0xC2FFFF00u) << "by colour yellow";
}

TEST_F(DuctIsoViewTest, TheOuterShellOfARectangularDuctSewsToTheGrownWallAndLiesAcrossTheAxisOnly)
{
    auto duct = straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0);
    insulate(*duct, 50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    ASSERT_TRUE(drawBody(id));
    ASSERT_TRUE(drawIso(id));
    const AcGiRecordedPrimitive* shell = layerShell(kOuter);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->points.size(), 8u);
    // Sewing joins the faces along their common edges, so area and bounds are those of the whole
    // wall, and a missing face would show in the area. The section grows by 50 on each side, 400
    // to 500 and 200 to 300; the length stays, as the wall is open at both ends.
    const OcctSewnShell sewn = occtSewShell(worldPoints(*shell), shell->faceList);
    EXPECT_NEAR(sewn.area, 1600000.0, 1e-3) << "2 (500 + 300) 1000";
    EXPECT_NEAR(sewn.min[0], 0.0, 1e-6);
    EXPECT_NEAR(sewn.max[0], 1000.0, 1e-6);
    EXPECT_NEAR(sewn.max[1] - sewn.min[1], 500.0, 1e-6);
    EXPECT_NEAR(sewn.max[2] - sewn.min[2], 300.0, 1e-6);
    EXPECT_EQ(shellsIn(kOuter).size(), 3u) << "the shell and the end faces at both ends";
}

TEST_F(DuctIsoViewTest, WithTheBodyViewOffTheBodyIsDrawnFirst)
{
    // With this view off no body draw comes before the insulation, so drawIso has to bring forth
    // the body itself, and its shell is recorded first.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setDispRepTypeActive(CString(L"A_Koerper"), 0); });
    auto duct = straightDuct(1, 1000.0);
    insulate(*duct, 50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    ASSERT_TRUE(drawIso(id));
    const auto all = shells();
    ASSERT_GE(all.size(), 2u);
    EXPECT_NE(all.front()->traits.color.color(), kOuter.color()) << "the body first";
    EXPECT_EQ(all.front()->points.size(), 8u);
    // Compared by address: the last shell is the layer's wall itself, not just some shell in the
    // insulation's colour, such as an end face.
    EXPECT_EQ(all.back(), layerShell(kOuter)) << "the insulation last";
}

TEST_F(DuctIsoViewTest, TheSetbackMovesTheEndFaceTheRingAndTheOutlineStart)
{
    for (const double setback : {100.0, 0.0}) {
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
        insulate(*duct, 50.0);
        // Parameter 22 is the setback at connection 0; the test of both layers below also sets 23,
        // the one at connection 1.
        duct->setParameterDouble(22, setback);
        const AcDbObjectId id = addToModelSpace(duct.release());
        ASSERT_TRUE(drawBody(id));
        ASSERT_TRUE(drawIso(id));
        // Without a setback the end face still lies 1 inside the duct, while the wall's ring stays
        // at 0. With a setback of 100 both lie at 100.
        const double in = setback > 0.0 ? setback : 1.0;
        // The end face at connection 0: a ring band in the plane x = in.
        const auto layer = layerShell(kOuter);
        ASSERT_NE(layer, nullptr);
        int endFaces = 0;
        for (const AcGiRecordedPrimitive* p : shellsIn(kOuter)) {
            if (p == layer)
                continue;
            const Spread s = spreadOf(worldPoints(*p), 0, p->points.size());
            // Half the length of 1000 tells the two end faces apart; only the one at connection 0
            // is measured. Equal minX and maxX show that it is flat and square to the axis.
            if (s.maxX < 500.0) {
                ++endFaces;
                EXPECT_NEAR(s.minX, in, 1e-9) << setback;
                EXPECT_NEAR(s.maxX, in, 1e-9) << setback;
            }
        }
        EXPECT_EQ(endFaces, 1) << setback;
        // The ring of connection 0 in the shell, grown to 150 and set back.
        const Spread ring = spreadOf(worldPoints(*layer), 0, 16);
        EXPECT_NEAR(ring.minX, setback, 1e-9);
        EXPECT_NEAR(ring.maxX, setback, 1e-9);
        EXPECT_NEAR(ring.radius, 150.0, 1e-9);
        // Seen from the side: two outline lines at 150 from the setback to the far end.
        const auto outlines = outlineLines(id);
        ASSERT_EQ(outlines.size(), 2u) << setback;
        for (const AcGiRecordedPrimitive* line : outlines) {
            // Smaller and larger x are taken because the direction in which a line is drawn is not
            // part of what is tested.
            EXPECT_NEAR(std::min(line->points[0].x, line->points[1].x), setback, 1e-9);
            EXPECT_NEAR(std::max(line->points[0].x, line->points[1].x), 1000.0, 1e-9);
            EXPECT_NEAR(std::fabs(line->points[0].z), 150.0, 1e-9);
            EXPECT_EQ(line->traits.color.color(), kOuter.color()) << "the insulation's traits";
        }
    }
}

TEST_F(DuctIsoViewTest, BothLayersGiveTwoShellsTheLiningInwardWithoutOutlinesAndTheEdgesFollowIt)
{
    // Round: the outer layer has its outline lines and setbacks, the lining neither.
    auto round = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    insulate(*round, 50.0, 20.0);
    round->setParameterDouble(22, 100.0);
    round->setParameterDouble(23, 50.0);
    const AcDbObjectId roundId = addToModelSpace(round.release());
    ASSERT_TRUE(drawBody(roundId));
    ASSERT_TRUE(drawIso(roundId));
    const AcGiRecordedPrimitive* outer = layerShell(kOuter);
    const AcGiRecordedPrimitive* inner = layerShell(kInner);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    const auto outerPoints = worldPoints(*outer);
    const auto innerPoints = worldPoints(*inner);
    // Points 0 to 15 are the ring at connection 0 and 16 to 31 the one at connection 1. The outer
    // rings have radius 100 + 50 and are pulled in to 100 and to 1000 - 50 = 950; the lining has
    // 100 - 20 = 80 and keeps the full length.
    const Spread outer0 = spreadOf(outerPoints, 0, 16), outer1 = spreadOf(outerPoints, 16, 16);
    const Spread inner0 = spreadOf(innerPoints, 0, 16), inner1 = spreadOf(innerPoints, 16, 16);
    EXPECT_NEAR(outer0.radius, 150.0, 1e-9);
    EXPECT_NEAR(outer0.minX, 100.0, 1e-9);
    EXPECT_NEAR(outer1.minX, 950.0, 1e-9);
    EXPECT_NEAR(inner0.radius, 80.0, 1e-9);
    EXPECT_NEAR(inner0.minX, 0.0, 1e-9) << "no setback";
    EXPECT_NEAR(inner1.minX, 1000.0, 1e-9);
    const auto outlines = outlineLines(roundId);
    ASSERT_EQ(outlines.size(), 2u) << "the outer layer's two, none of the lining or the body";
    for (const AcGiRecordedPrimitive* line : outlines)
        EXPECT_NEAR(std::fabs(line->points[0].z), 150.0, 1e-9);

    // Rectangular with edges shown: the four corner edges of the lining, 20 inside the wall.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(1); });
    auto rect = straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0);
    insulate(*rect, 50.0, 20.0);
    const AcDbObjectId rectId = addToModelSpace(rect.release());
    ASSERT_TRUE(drawBody(rectId));
    ASSERT_TRUE(drawIso(rectId));
    ASSERT_NE(layerShell(kOuter), nullptr);
    ASSERT_NE(layerShell(kInner), nullptr);
    int edges = 0;
    for (const AcGiRecordedPrimitive* line : lines()) {
        // Only lines that run the whole length along X are edges of the wall; the others are
        // passed over.
        if (std::fabs(std::fabs(line->points[1].x - line->points[0].x) - 1000.0) > 1e-9)
            continue;
        ++edges;
        // Half the section less the lining: 200 - 20 = 180 and 100 - 20 = 80. An edge of the outer
        // layer would lie at 250 and 150 and fail here.
        EXPECT_NEAR(std::fabs(line->points[0].y), 180.0, 1e-9);
        EXPECT_NEAR(std::fabs(line->points[0].z), 80.0, 1e-9);
    }
    EXPECT_EQ(edges, 4);
}

TEST_F(DuctIsoViewTest, AnExplodeServedByTheSolidDrawsNoShellOutlineOrEdge)
{
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(1); });
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0, 200.0);
    insulate(*duct, 50.0);
    const AcDbObjectId id = addToModelSpace(duct.release());
    // Set before both draws, since each view takes its route from the regen type while it draws.
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawBody(id));
    ASSERT_TRUE(drawIso(id));
    int solids = 0;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
        solids += p->solid ? 1 : 0;
    EXPECT_EQ(solids, 1);
    // The solid already stands for the layer, so a shell or a line beside it would leave the same
    // geometry twice among the exploded entities.
    EXPECT_TRUE(shells().empty());
    EXPECT_TRUE(outlineLines(id).empty()) << "no outline line or edge along the part";
}

TEST_F(DuctIsoViewTest, TheShellGrowsThisPartsBodyAfterACatalogueBlockOrAnotherPartsShell)
{
    // A mode-1 part whose catalogue record has a block: the body view draws the block only.
    const AcDbObjectId record = blockCatalogRecord();
    // A helper that returns a value cannot use ASSERT, so a failure inside it is caught here
    // before its record is used.
    ASSERT_FALSE(HasFailure());
    auto blocked = straightDuct(1, 1000.0);
    blocked->setMaterialId(record);
    insulate(*blocked, 50.0);
    const AcDbObjectId blockedId = addToModelSpace(blocked.release());
    // Another part's shell is in the working state: a round duct of 32 vertices.
    const AcDbObjectId other = addToModelSpace(straightDuct(100, 2000.0, KanalflanschRund, 300.0, 300.0).release());
    ASSERT_TRUE(drawBody(other));
    // Two rings of 16. The count must differ from the 8 corners of the rectangular part, or a
    // shell grown from the wrong vertices would pass the count below.
    ASSERT_EQ(qenDbDuctBodyUtils::s_vertices.length(), 32);

    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilDetailliert); });
    ASSERT_TRUE(drawBody(blockedId));
    ASSERT_TRUE(shells().empty()) << "the block replaces the body";
    // The block draw gave no body shell, and the last body drawn as a shell was the other part's.
    // The view therefore has to build this part's body before it can grow it; stale vertices would
    // give 32 points and a length of 2000.
    ASSERT_TRUE(drawIso(blockedId));
    const AcGiRecordedPrimitive* shell = layerShell(kOuter);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->points.size(), 8u) << "the body's vertex count";
    const OcctSewnShell sewn = occtSewShell(worldPoints(*shell), shell->faceList);
    EXPECT_NEAR(sewn.max[0] - sewn.min[0], 1000.0, 1e-6);
    EXPECT_NEAR(sewn.max[1] - sewn.min[1], 500.0, 1e-6);
    for (const AcGiRecordedPrimitive* p : shells())
        EXPECT_EQ(p->traits.color.color(), kOuter.color()) << "the body shell is built, not drawn";

    // The same in mode 0 after the body of the other part was drawn last.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilVereinfacht); });
    ASSERT_TRUE(drawBody(blockedId));
    // The blocked part has had its own body draw by now, but this one replaces its vertices, so an
    // earlier draw of the same part is not enough to rely on.
    ASSERT_TRUE(drawBody(other));
    ASSERT_TRUE(drawIso(blockedId));
    ASSERT_NE(layerShell(kOuter), nullptr);
    EXPECT_EQ(layerShell(kOuter)->points.size(), 8u);
}

TEST_F(DuctIsoViewTest, AFlexibleDuctUsesSixteenSegments)
{
    // The 32 is there to be ignored: a flexible duct keeps its own count of 16, so its shell must
    // come in whole rings of 16.
    setSegmentsPerCircle(32);
    auto flex = flexDuct();
    insulate(*flex, 50.0);
    const AcDbObjectId id = addToModelSpace(flex.release());
    ASSERT_TRUE(drawBody(id));
    ASSERT_TRUE(drawIso(id));
    EXPECT_EQ(qenDbDuctBodyUtils::s_segments, 16);
    const AcGiRecordedPrimitive* shell = layerShell(kOuter);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->points.size() % 16, 0u);
    // s_vertices still holds the body's points after the insulation pass, which makes the two
    // counts comparable: one shell point for each body vertex.
    EXPECT_EQ(shell->points.size(), static_cast<std::size_t>(qenDbDuctBodyUtils::s_vertices.length()));
}
