// The six other views of inline equipment, recorded: axis, reference edges, single line,
// insulation, internals and flow direction; and pictures of a silencer and a fan in five views.
#include "EquipmentViewTestSupport.h"

#include <cmath>

using namespace equipmenttest;

namespace {

// One connection line in the XY plane, turned by angle in degrees about Z: 180 faces -X, 0 faces
// +X and 90 faces +Y. Kind 2 is round, with a as the diameter and b ignored; otherwise a is the
// height and b the width, the same order as in rectEnds().
CString endLine(double x, double y, double angle, int kind, double a, double b = 0.0)
{
    return kind == 2 ? CString(qenmfc::format(L"2;;%g;%g;0;%g;0;0;1;;;;;;EXT;2;;%g", x, y, angle, a))
                     : CString(qenmfc::format(L"2;;%g;%g;0;%g;0;0;1;;;;;;EXT;%d;;%g;%g", x, y, angle, kind, a, b));
}

}  // namespace

class EquipmentViewsTest : public EquipmentViewTest {
protected:
    // Draws through a fresh representation and clears the recording first, so lines() and shells()
    // afterwards hold this one view alone. The representation is gone on return; a test that wants
    // to ask it something, such as its colour, has to keep its own and call drawVariant().
    template <class Rep>
    bool drawAs(const AcDbObjectId& id, const std::function<void(QenStreamAcad&)>& adjust = {})
    {
        Rep rep;
        return drawVariant(rep, id, true, adjust);
    }
};

TEST_F(EquipmentViewsTest, TheAxisNeedsTwoAlignedEndsOneOfThemRound)
{
    struct Case {
        const char* what;
        std::vector<CString> ends;
        std::size_t lines;
    };
    // The third case has parallel ends, but 300 apart in y, so no common axis exists. In the
    // fourth, two ends would line up, yet the third end rules the axis out.
    const Case cases[] = {
        {"two rectangular ends", {endLine(0, 0, 180, 1, 200, 300), endLine(1000, 0, 0, 1, 200, 300)}, 0},
        {"round and rectangular in line", {endLine(0, 0, 180, 2, 250), endLine(1000, 0, 0, 1, 200, 300)}, 1},
        {"round ends out of line", {endLine(0, 0, 180, 2, 250), endLine(1000, 300, 0, 2, 250)}, 0},
        {"three ends", {endLine(0, 0, 180, 2, 250), endLine(1000, 0, 0, 2, 250), endLine(500, 0, 90, 2, 250)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The part gets no display graphics, so whatever is recorded is derived from its ends.
        const AcDbObjectId id = addToModelSpace(equipment(c.ends, {}).release());
        ASSERT_TRUE(drawAs<qenDbVariantAxisDispRep>(id));
        EXPECT_EQ(lines().size(), c.lines);
        ASSERT_TRUE(drawAs<qenDbVariantBezugDispRep>(id));
        // Wrapped in std::string because == on two char pointers would compare addresses, not
        // text.
        if (std::string(c.what) == "three ends") {
            EXPECT_TRUE(lines().empty()) << "no reference edge";
        }
    }
}

TEST_F(EquipmentViewsTest, TheAxisIsLiftedTowardTheViewerByTheLargerEndAndLiesOnTheEndsWhenExploding)
{
    setDrawingConfiguration([](qenDbDispCfg& cfg) {
        cfg.axisColor.setRGB(0, 200, 0);
        cfg.axisLineWeight = 18;
    });
    auto variant = equipment({endLine(0, 0, 180, 2, 250), endLine(1000, 0, 0, 2, 200)}, {});
    // The factor is set after the geometry was calculated and scales the lift alone: the ends are
    // still expected at 0 and 1000.
    variant->setObjZeinh(2.0);
    const AcDbObjectId id = addToModelSpace(variant.release());
    // The lift starts from half the larger end, 250 / 2 = 125, not from the 100 of the other.
    // Looking along the axis s is 0, which gives 125 · 2 = 250 units; at 30 degrees s is 0.5,
    // which gives 125 / 0.5 · 1.1 · 2 = 550. Exploding gives 0 for the same view, so the exploded
    // line lies on the true ends.
    struct Case {
        AcGeVector3d view;
        double lift;
        AcGiRegenType regen;
    };
    const double c30 = std::cos(3.141592653589793 / 6.0), s30 = 0.5;
    // Along the direction s is below 0.1: half of 250; at 30 degrees 125 / 0.5 × 1.1; times the unit.
    for (const Case& c : {Case{AcGeVector3d(1, 0, 0), 125.0 * 2.0, kAcGiStandardDisplay},
                          Case{AcGeVector3d(c30, 0, s30), 275.0 * 2.0, kAcGiStandardDisplay},
                          Case{AcGeVector3d(c30, 0, s30), 0.0, kAcGiForExplode}}) {
        // View direction and regeneration type must be in place before the draw, because the lift
        // depends on both.
        recording.view().setViewDirection(c.view);
        recording.setRegenType(c.regen);
        ASSERT_TRUE(drawAs<qenDbVariantAxisDispRep>(id));
        ASSERT_EQ(lines().size(), 1u);
        const AcGiRecordedPrimitive& line = *lines()[0];
        // Both ends move by the same vector along the unit view direction, so the lifted line
        // stays parallel to the axis and looks unmoved in the view.
        const AcGeVector3d v = c.view.normal();
        EXPECT_TRUE(line.worldPoint(0).isEqualTo(AcGePoint3d::kOrigin + v * c.lift, AcGeTol(1e-6, 1e-6)));
        EXPECT_TRUE(line.worldPoint(1).isEqualTo(AcGePoint3d(1000, 0, 0) + v * c.lift, AcGeTol(1e-6, 1e-6)));
        EXPECT_EQ(line.traits.color.color(), AcCmEntityColor(0, 200, 0).color());
        EXPECT_EQ(line.traits.lineWeight, static_cast<AcDb::LineWeight>(18));
    }
}

TEST_F(EquipmentViewsTest, AngledEquipmentDrawsTwoAxisLinesThroughTheCrossingAndBentReferenceEdges)
{
    // End 0 at the origin facing -X, end 1 at (500, 500) facing +Y: the axes cross at (500, 0).
    const AcDbObjectId id =
        addToModelSpace(equipment({endLine(0, 0, 180, 2, 250), endLine(500, 500, 90, 2, 250)}, {}).release());
    {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        // Guards the rest of the test: with a bend angle of zero the part would count as straight
        // and the two-line expectations would make no sense.
        ASSERT_GT(std::fabs(variant->getKnickWinkel()), 1e-6);
    }
    ASSERT_TRUE(drawAs<qenDbVariantAxisDispRep>(id));
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_TRUE(lines()[0]->worldPoint(0).isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(lines()[0]->worldPoint(1).isEqualTo(AcGePoint3d(500, 0, 0)));
    EXPECT_TRUE(lines()[1]->worldPoint(1).isEqualTo(AcGePoint3d(500, 500, 0)));
    ASSERT_TRUE(drawAs<qenDbVariantBezugDispRep>(id));
    ASSERT_EQ(lines().size(), 2u);
    // The two edges meet at the bend: the first ends exactly where the second begins, with no gap
    // or overlap.
    EXPECT_TRUE(lines()[0]->worldPoint(1).isEqualTo(lines()[1]->worldPoint(0)));
}

TEST_F(EquipmentViewsTest, ReferenceEdgesAtTheReferencePositionNeverInPlotsHiddenLineViewsOrExplodes)
{
    setDrawingConfiguration([](qenDbDispCfg& cfg) {
        cfg.bezugColor.setRGB(255, 0, 255);
        cfg.bezugLineWeight = 70;
    });
    auto variant = equipment({endLine(0, 0, 180, 1, 200, 400), endLine(1000, 0, 0, 1, 200, 400)}, {});
    variant->setBauteilBezug(eObenLinks);
    const AcDbObjectId id = addToModelSpace(variant.release());
    // Kept for the whole test, because getColor() is asked again after later draws.
    qenDbVariantBezugDispRep bezug;
    ASSERT_TRUE(drawVariant(bezug, id));
    ASSERT_EQ(lines().size(), 1u);
    // Position 0 of the box grown by 50: two points on the ends' planes, 250 out along the width.
    AcGePoint3dArray expected;
    {
        AcDbObjectPointer<qenDbVariant> opened(id, AcDb::kForRead);
        // Supplies the expected points from the part itself, for ends 0 and 1 with a margin of 50.
        // Half the width of 400 plus that margin is the 250 mentioned above.
        opened->getBezugskanten(0, 1, 50.0, expected);
    }
    // Nine positions with one point per end make 18. Position p occupies 2p and 2p + 1, so indices
    // 0 and 1 belong to the first position and index 8 starts position 4, the centre.
    ASSERT_EQ(expected.length(), 18);
    EXPECT_TRUE(lines()[0]->worldPoint(0).isEqualTo(expected[0]));
    EXPECT_TRUE(lines()[0]->worldPoint(1).isEqualTo(expected[1]));
    EXPECT_EQ(lines()[0]->traits.lineWeight, static_cast<AcDb::LineWeight>(70));
    EXPECT_EQ(bezug.getColor().color(), AcCmEntityColor(255, 0, 255).color());

    // An invalid position draws the centre's.
    {
        // Opened for write in a block of its own: the pointer must close the part before
        // drawVariant() opens it for read.
        AcDbObjectPointer<qenDbVariant> opened(id, AcDb::kForWrite);
        opened->setBauteilBezug(static_cast<enBezugType>(42));
    }
    ASSERT_TRUE(drawVariant(bezug, id));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(lines()[0]->worldPoint(0).isEqualTo(expected[8]));

    // Plot, hidden-line view, explode, single-line display: nothing; the colour stays.
    setDrawingConfiguration([](qenDbDispCfg& cfg) { cfg.bezugColor.setRGB(0, 0, 255); });
    const std::function<void(QenStreamAcad&)> none;
    // k picks the one condition that is active: 0 plot, 1 hidden-line view, 2 explode, 3
    // single-line display. The other three are switched back in every pass, so no condition
    // carries over and hides the edge in place of the one under test.
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        recording.setPlotGeneration(k == 0);
        recording.setRegenType(k == 2 ? kAcGiForExplode : kAcGiStandardDisplay);
        setConfiguration([k](qenVpDispCfg& cfg) {
            cfg.setBauteilDisplayMode(k == 3 ? eBauteilEinStrich : eBauteilVereinfacht);
        });
        // Drawing nothing still counts as success, so the result is true while the recording stays
        // empty.
        ASSERT_TRUE(drawVariant(bezug, id, true, [k](QenStreamAcad& s) { s.m_bHlrActive = k == 1; }));
        EXPECT_TRUE(lines().empty());
        // The configuration now says blue. That the colour is still magenta shows that a
        // suppressed draw does not take over the new setting.
        EXPECT_EQ(bezug.getColor().color(), AcCmEntityColor(255, 0, 255).color());
    }
}

TEST_F(EquipmentViewsTest, TheSingleLineJoinsTwoEndsAndTheHeatExchangersPairsAndShowsItsGraphics)
{
    // Two parallel pairs, ends 0 and 1 at y = 0 and ends 2 and 3 at y = 500. Type 1500 joins them
    // pairwise; type 1103 with the same four ends draws no line.
    const std::vector<CString> four = {endLine(0, 0, 180, 2, 200), endLine(1000, 0, 0, 2, 200),
                                       endLine(0, 500, 180, 2, 200), endLine(1000, 500, 0, 2, 200)};
    for (const int typ : {1500, 1103}) {
        SCOPED_TRACE(typ);
        const AcDbObjectId id = addToModelSpace(equipment(four, {}, typ).release());
        ASSERT_TRUE(drawAs<qenDbVariantLineDispRep>(id));
        if (typ == 1500) {
            ASSERT_EQ(lines().size(), 2u);
            EXPECT_TRUE(lines()[0]->worldPoint(1).isEqualTo(AcGePoint3d(1000, 0, 0)));
            EXPECT_TRUE(lines()[1]->worldPoint(0).isEqualTo(AcGePoint3d(0, 500, 0)));
        } else {
            EXPECT_TRUE(lines().empty());
        }
    }
    // Without single-line graphics the body graphics; with them those alone.
    const AcDbObjectId bodyOnly = addToModelSpace(
        equipment(roundEnds(1000, 200), {{eDispRepBody, {pipeLine(0, 200, 1000, 200, L"1")}}}).release());
    ASSERT_TRUE(drawAs<qenDbVariantLineDispRep>(bodyOnly));
    ASSERT_EQ(shells().size(), 1u);
    // The colours tell the sources apart: 1 comes from the body graphics, 3 from the single-line
    // graphics. One shell of colour 3 further down therefore means that the body was left out.
    EXPECT_EQ(shells()[0]->traits.colorIndex(), 1);
    const AcDbObjectId both = addToModelSpace(equipment(roundEnds(1000, 200), {{eDispRepBody, {pipeLine(0, 200, 1000, 200, L"1")}},
                                                                              {eDispRepLine, {cylinderLine(400, 50, 200, L"3")}}})
                                                  .release());
    ASSERT_TRUE(drawAs<qenDbVariantLineDispRep>(both));
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells()[0]->traits.colorIndex(), 3);
}

TEST_F(EquipmentViewsTest, InsulationInternalsAndFlowDirectionDrawTheirGraphics)
{
    // Every display type gets one shape with its own colour or size. The insulation shape is
    // entered by hand whatever iso and record say, so an empty result below comes from the missing
    // thickness or record and not from missing graphics.
    auto make = [&](double iso, bool record) {
        auto variant = equipment(roundEnds(1000, 250), {{eDispRepBody, {pipeLine(0, 250, 1000, 250)}},
                                                        {eDispRepInside, {cylinderLine(300, 100, 400, L"6")}},
                                                        {eDispRepDirection, {cylinderLine(450, 50, 100, L"2")}}});
        variant->setIsoDicke(iso);
        variant->setIsoRecordId(record ? outerRecord : AcDbObjectId::kNull);
        variant->inputGraphics({pipeLine(0, 350, 1000, 350, L"1")}, eDispRepIso);
        return addToModelSpace(variant.release());
    };
    // Insulation needs a thickness, a record and graphics.
    ASSERT_TRUE(drawAs<qenDbVariantIsoDispRep>(make(50.0, true)));
    ASSERT_EQ(shells().size(), 1u);
    // Insulation takes the colour of its record, not the colour 1 given in its graphics line.
    EXPECT_EQ(shells()[0]->traits.color.color(), kOuter.color());
    ASSERT_TRUE(drawAs<qenDbVariantIsoDispRep>(make(0.0, true)));
    EXPECT_TRUE(shells().empty());
    ASSERT_TRUE(drawAs<qenDbVariantIsoDispRep>(make(50.0, false)));
    EXPECT_TRUE(shells().empty());

    const AcDbObjectId id = make(50.0, true);
    ASSERT_TRUE(drawAs<qenDbVariantInsideDispRep>(id));
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells()[0]->traits.colorIndex(), 6);
    // Single-line display hides insulation and internals, not the flow direction.
    setConfiguration([](qenVpDispCfg& cfg) { cfg.setBauteilDisplayMode(eBauteilEinStrich); });
    ASSERT_TRUE(drawAs<qenDbVariantInsideDispRep>(id));
    EXPECT_TRUE(shells().empty());
    ASSERT_TRUE(drawAs<qenDbVariantIsoDispRep>(id));
    EXPECT_TRUE(shells().empty());
    ASSERT_TRUE(drawAs<qenDbVariantDirectionDispRep>(id));
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells()[0]->traits.colorIndex(), 2);
    // So does the rule for small dimensions (250 below 300).
    setConfiguration([](qenVpDispCfg& cfg) {
        // Back to the simplified display first, so that the small-dimension limit is the one
        // remaining reason for hiding the internals.
        cfg.setBauteilDisplayMode(eBauteilVereinfacht);
        cfg.set1StrichFuerKleineDimensionen(1);
        cfg.setMaxMMFuerEinStrich(300);
    });
    ASSERT_TRUE(drawAs<qenDbVariantInsideDispRep>(id));
    EXPECT_TRUE(shells().empty());
    ASSERT_TRUE(drawAs<qenDbVariantDirectionDispRep>(id));
    EXPECT_EQ(shells().size(), 1u);
}

TEST_F(EquipmentViewsTest, PicturesOfASilencerAndAFan)
{
    setSegmentsPerCircle(32);
    setDrawingConfiguration([](qenDbDispCfg& cfg) {
        // Two clearly different colours, so that axis and reference edge can be told apart by
        // colour at the end of the loop.
        cfg.axisColor.setRGB(0, 160, 0);
        cfg.bezugColor.setRGB(200, 0, 200);
    });
    struct Picture {
        const char* name;
        AcDbObjectId id;
    };
    // Both parts are added to the drawing once and then drawn by several views; the views open
    // them for read and leave them unchanged.
    const Picture pictures[] = {{"equipment-silencer", silencer()}, {"equipment-fan", fan()}};
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        // Takes a temporary representation; inside the lambda it has a name and can bind to the
        // reference that drawVariant() wants. With clear false the view is laid over what is
        // already recorded, which is how the combined pictures are made.
        const auto draw = [&](auto&& rep, bool clear) {
            EXPECT_TRUE(drawVariant(rep, p.id, clear));
        };
        draw(qenDbVariantBodyDispRep(), true);
        EXPECT_FALSE(shells().empty());
        writeSvg(std::string(p.name) + "-body");
        draw(qenDbVariantLineDispRep(), true);
        EXPECT_FALSE(lines().empty());
        writeSvg(std::string(p.name) + "-single-line");
        // The body is drawn again with clear true, because the single-line view has replaced it in
        // the recording.
        draw(qenDbVariantBodyDispRep(), true);
        draw(qenDbVariantIsoDispRep(), false);
        EXPECT_GT(shells().size(), 1u);
        writeSvg(std::string(p.name) + "-insulation");
        draw(qenDbVariantBodyDispRep(), true);
        draw(qenDbVariantAxisDispRep(), false);
        writeSvg(std::string(p.name) + "-axis");
        draw(qenDbVariantBodyDispRep(), true);
        draw(qenDbVariantBezugDispRep(), false);
        writeSvg(std::string(p.name) + "-reference-edges");
        // Axis and reference edge drawn over the body.
        bool axisColour = false, edgeColour = false;
        // Nothing has been cleared since the reference edges were drawn, so body, edges and axis
        // are now recorded together.
        draw(qenDbVariantAxisDispRep(), false);
        for (const AcGiRecordedPrimitive* l : lines()) {
            // Collected over all lines, since the order of drawing does not matter here: one line
            // of either colour is enough.
            axisColour = axisColour || l->traits.color.color() == AcCmEntityColor(0, 160, 0).color();
            edgeColour = edgeColour || l->traits.color.color() == AcCmEntityColor(200, 0, 200).color();
        }
        EXPECT_TRUE(axisColour);
        EXPECT_TRUE(edgeColour);
    }
}
