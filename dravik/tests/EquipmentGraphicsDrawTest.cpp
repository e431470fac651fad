// Drawing the graphics of inline equipment, recorded: copies of repeated elements each at their
// own place, shells per run of equal colour and material, solids of round body graphics in
// explode and hidden-line views, the edge traits of outlines, the insulation traits and the
// replay of an unchanged buffer.
#include "EquipmentViewTestSupport.h"

#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbExtents.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace equipmenttest;

namespace {

constexpr double kPi = 3.141592653589793;

// Rounded to a tenth, for sets of coordinates.
double tenth(double v) { return std::round(v * 10.0) / 10.0; }

}  // namespace

// Draws equipment through the body and insulation representations into a recording, then reads
// shells, lines and nested draws back from it. The tests build equipment from text lines, add it
// to model space and open it by id; the helpers reduce the recorded primitives to x ranges, sets
// of coordinates or whole snapshots that can be compared. Regen type and view direction are state
// of the recording and stay set from one draw to the next within a test.
class EquipmentGraphicsDrawTest : public EquipmentViewTest {
protected:
    void SetUp() override
    {
        EquipmentViewTest::SetUp();
        // A fatal assertion in the base's SetUp() leaves only that function, so the failure has to
        // be asked for here before the recording is used.
        if (HasFatalFailure())
            return;
        // Seen from the side: round silhouettes lie at z = ±r.
        recording.view().setViewDirection(AcGeVector3d(0.0, -1.0, 0.0));
    }

    void showEdges(int on = 1)
    {
        setConfiguration([on](qenVpDispCfg& cfg) { cfg.setShowEdgesMode(on); });
    }

    AcDbObjectId bodyOf(const std::vector<CString>& lines)
    {
        // release() passes the ownership on. Tests hold the id from here on and open the equipment
        // again when they need it.
        return addToModelSpace(equipment(roundEnds(1000.0, 200.0), {{eDispRepBody, lines}}).release());
    }

    // Lines along X (silhouettes) and the x of every point of the other lines (rings).
    std::vector<const AcGiRecordedPrimitive*> linesAlongX() const
    {
        // The pointers refer to the recorded primitives and are not copies, so they are meant to
        // be read before the next draw.
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : lines())
            if ((p->worldPoint(1) - p->worldPoint(0)).isParallelTo(AcGeVector3d::kXAxis))
                out.push_back(p);
        return out;
    }
    std::set<double> ringXs() const
    {
        std::set<double> xs;
        for (const AcGiRecordedPrimitive* p : lines())
            if (!(p->worldPoint(1) - p->worldPoint(0)).isParallelTo(AcGeVector3d::kXAxis))
                for (std::size_t i = 0; i < p->points.size(); ++i)
                    xs.insert(tenth(p->worldPoint(i).x));
        // Removing an exact double works because tenth() has rounded the values in the set. An
        // element with a ring of its own at x = 1000 would lose it here, so the cases have to stay
        // clear of that place.
        xs.erase(1000.0);  // the connection body at the far end
        return xs;
    }

    // x range of a shell's points.
    static std::pair<double, double> xRange(const AcGiRecordedPrimitive& shell)
    {
        // Start values beyond any coordinate in use, so that the first point sets both. A shell
        // without points would come back with the low value above the high one.
        double lo = 1e300, hi = -1e300;
        for (std::size_t i = 0; i < shell.points.size(); ++i) {
            lo = std::min(lo, shell.worldPoint(i).x);
            hi = std::max(hi, shell.worldPoint(i).x);
        }
        return {tenth(lo), tenth(hi)};
    }

    // Kinds and world points of the last draw.
    std::vector<std::pair<int, std::vector<AcGePoint3d>>> snapshot() const
    {
        std::vector<std::pair<int, std::vector<AcGePoint3d>>> out;
        for (const AcGiRecordedPrimitive& p : recording.primitives()) {
            std::vector<AcGePoint3d> points;
            for (std::size_t i = 0; i < p.points.size(); ++i)
                points.push_back(p.worldPoint(i));
            // The origin carried through the matrix records where a primitive stands. Without it a
            // nested block with no points of its own could move and the snapshots would still be
            // equal.
            points.push_back((p.modelToWorld * AcGePoint3d::kOrigin));
            out.emplace_back(static_cast<int>(p.kind), points);
        }
        return out;
    }
};

// Draws one pipe of length 100 with different repeat counts and derives the copies from the
// outlines. With 3 copies 300 apart the silhouettes start at 0, 300 and 600, and the rings lie
// there and 100 further on. The counts 0 and 1 both mean one copy.
TEST_F(EquipmentGraphicsDrawTest, EveryCopyOfARepeatedElementIsBuiltOutlinedAndSilhouettedAtItsPlace)
{
    showEdges();
    struct Case {
        int repeat;
        std::set<double> starts;
        std::set<double> rings;
    };
    const Case cases[] = {
        {3, {0.0, 300.0, 600.0}, {0.0, 100.0, 300.0, 400.0, 600.0, 700.0}},
        {0, {0.0}, {0.0, 100.0}},
        {1, {0.0}, {0.0, 100.0}},
    };
    // Keeps the point count of a one-copy shell; the check after the loop makes sure it was not an
    // empty one.
    std::size_t single = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        const AcDbObjectId id = bodyOf({pipeLine(0.0, 200.0, 100.0, 200.0, L"1", c.repeat, 300.0, L"x")});
        ASSERT_TRUE(drawBodyView(id));
        // One shell for all copies: repeating an element does not split it into several.
        ASSERT_EQ(shells().size(), 1u);
        const std::size_t copies = c.starts.size();
        if (copies == 1)
            single = single == 0 ? shells()[0]->points.size() : single;
        else
            EXPECT_EQ(shells()[0]->points.size() % copies, 0u);
        // Two silhouette lines per copy, from each copy's start.
        std::set<double> starts;
        // The smaller x of the two ends, so the direction in which a line was recorded does not
        // matter.
        for (const AcGiRecordedPrimitive* p : linesAlongX())
            starts.insert(tenth(std::min(p->worldPoint(0).x, p->worldPoint(1).x)));
        EXPECT_EQ(linesAlongX().size(), 2 * copies);
        EXPECT_EQ(starts, c.starts);
        // Each copy's two rings in its own planes.
        EXPECT_EQ(ringXs(), c.rings);
    }
    EXPECT_GT(single, 0u);
}

TEST_F(EquipmentGraphicsDrawTest, TheBlockOfEveryCopyStandsAtThatCopy)
{
    addBlock(db, L"Luefter");
    const AcDbObjectId id = bodyOf({symbolPipeLine(0.0, 200.0, 100.0, L"Luefter", 3, 400.0)});
    ASSERT_TRUE(drawBodyView(id));
    std::set<double> middles;
    for (const AcGiRecordedPrimitive* p : nestedDraws())
        middles.insert(tenth((p->modelToWorld * AcGePoint3d::kOrigin).x));
    // The set below would swallow two blocks at the same place, hence the separate count.
    EXPECT_EQ(nestedDraws().size(), 3u);
    // The block sits in the middle of its pipe: 100 / 2 = 50, then 400 further for each copy.
    EXPECT_EQ(middles, (std::set<double>{50.0, 450.0, 850.0}));
}

TEST_F(EquipmentGraphicsDrawTest, RunsOfEqualColourAndMaterialShareAShellOfTheirOwnGeometry)
{
    // Red, red, blue, red: elements 1-2, 3 and 4.
    const AcDbObjectId id = bodyOf({pipeLine(0.0, 200.0, 100.0, 200.0, L"1"), pipeLine(100.0, 200.0, 100.0, 200.0, L"1"),
                                    pipeLine(200.0, 200.0, 100.0, 200.0, L"5"), pipeLine(300.0, 200.0, 100.0, 200.0, L"1")});
    ASSERT_TRUE(drawBodyView(id));
    const auto all = shells();
    ASSERT_EQ(all.size(), 3u);
    // A shell holding the whole buffer instead of its own run would reach from 0 to 400 here.
    EXPECT_EQ(xRange(*all[0]), std::make_pair(0.0, 200.0));
    EXPECT_EQ(xRange(*all[1]), std::make_pair(200.0, 300.0));
    // The fourth element has the colour of the first two but does not join them: runs follow the
    // order of the elements, and blue stands between.
    EXPECT_EQ(xRange(*all[2]), std::make_pair(300.0, 400.0));
    EXPECT_EQ(all[0]->points.size(), 2 * all[1]->points.size());
    EXPECT_EQ(all[0]->traits.colorIndex(), 1);
    EXPECT_EQ(all[1]->traits.colorIndex(), 5);

    // A block element between two equal elements ends the run before it.
    addBlock(db, L"Marke");
    const AcDbObjectId split =
        bodyOf({pipeLine(0.0, 200.0, 100.0, 200.0, L"1"), L"1;Marke;100;0;0;0;0;0;1;;;1;;;EXT;Marke;0;1;1;1;0;0",
                pipeLine(100.0, 200.0, 100.0, 200.0, L"1")});
    ASSERT_TRUE(drawBodyView(split));
    ASSERT_EQ(shells().size(), 2u);
    EXPECT_EQ(xRange(*shells()[0]), std::make_pair(0.0, 100.0));
    EXPECT_EQ(xRange(*shells()[1]), std::make_pair(100.0, 200.0));
}

// Covers the two ways into the solid pass: the regen type of an explode, and the hidden-line flag
// on the stream with the standard regen type. Both have to give the same two solids and no shells.
TEST_F(EquipmentGraphicsDrawTest, RoundBodyGraphicsAreOneLoftedSolidPerElementInExplodeAndHiddenLineViews)
{
    const AcDbObjectId id = bodyOf({pipeLine(0.0, 300.0, 1000.0, 100.0), cylinderLine(1000.0, 200.0, 500.0)});
    for (const bool hlr : {false, true}) {
        SCOPED_TRACE(hlr ? "hidden-line view" : "explode");
        recording.setRegenType(hlr ? kAcGiStandardDisplay : kAcGiForExplode);
        // The flag is set through the callback because the stream is created inside the draw
        // helper, out of the test's reach.
        ASSERT_TRUE(drawBodyView(id, true, [hlr](QenStreamAcad& s) { s.m_bHlrActive = hlr; }));
        std::vector<double> volumes;
        for (const AcGiRecordedPrimitive* p : nestedDraws()) {
            ASSERT_TRUE(p->solid);
            double volume = 0.0, moments[3], products[3], principal[3], radii[3];
            AcGePoint3d centroid;
            AcGeVector3d axes[3];
            AcDbExtents extents;
            ASSERT_EQ(p->solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents),
                      Acad::eOk);
            volumes.push_back(volume);
        }
        // A cone frustum has the volume pi/3 * h * (R² + R*r + r²). With radii 150 and 50 the
        // bracket is 22500 + 7500 + 2500 = 32500. The tolerance is a thousandth of the measured
        // volume.
        ASSERT_EQ(volumes.size(), 2u);
        // The cone 300 to 100 over 1000, then the cylinder 200 over 500.
        EXPECT_NEAR(volumes[0], kPi / 3.0 * 1000.0 * 32500.0, 1e-3 * volumes[0]);
        EXPECT_NEAR(volumes[1], kPi * 100.0 * 100.0 * 500.0, 1e-3 * volumes[1]);
        EXPECT_TRUE(shells().empty());
    }
}

TEST_F(EquipmentGraphicsDrawTest, ARectangularElementLeavesTheSolidPassAndItsSymbolIsDrawnOnce)
{
    addBlock(db, L"Luefter");
    // The order matters: the symbol comes before the rectangular element, so a pass that drew
    // while still checking would have recorded the symbol by the time it gives up.
    const AcDbObjectId id = bodyOf({symbolPipeLine(0.0, 200.0, 300.0, L"Luefter"), rectPipeLine(300.0, 400.0, 400.0, 400.0)});
    // The solid pass alone answers false and draws nothing, not even the symbol met first.
    {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        ASSERT_EQ(variant.openStatus(), Acad::eOk);
        recording.clear();
        recording.setRegenType(kAcGiForExplode);
        QenStreamAcad stream(&recording.viewportDraw(), variant.object());
        QenDispRepTData data;
        qenDbVariantBodyDispRep body;
        // draw() sets the current equipment itself. As the pass is called directly here, the test
        // has to do it first.
        qenDbVariantBodyUtils::s_variant = variant.object();
        EXPECT_FALSE(body.drawSolidGraphics(stream, data, eDispRepBody));
        EXPECT_TRUE(recording.primitives().empty());
    }
    // The explode then draws the shells, with the symbol once.
    ASSERT_TRUE(drawBodyView(id));
    EXPECT_EQ(shells().size(), 2u);
    ASSERT_EQ(nestedDraws().size(), 1u);
    // The one nested draw is the symbol's block and not a solid left over from the abandoned pass.
    EXPECT_FALSE(nestedDraws()[0]->solid);
}

TEST_F(EquipmentGraphicsDrawTest, OutlinesInShowEdgesModeTakeTheEdgeTraits)
{
    showEdges();
    setDrawingConfiguration([](qenDbDispCfg& cfg) {
        cfg.bodyColor.setByLayer();
        cfg.bodyLineWeight = 35;
    });
    // The box reaches from x = 200 to 700, well inside the ends at 0 and 1000, so its outlines can
    // be told from those of the connection bodies by their x alone.
    auto variant = equipment(roundEnds(1000.0, 200.0), {{eDispRepBody, {rectPipeLine(200.0, 200.0, 200.0, 500.0)}}});
    AcCmColor green;
    green.setColorIndex(3);
    variant->setColor(green);
    const AcDbObjectId id = addToModelSpace(variant.release());
    struct Case {
        enOberflaecheDisplayMode surface;
        std::uint16_t index;
    };
    // By layer in the configuration: colour 7 in surface mode 0, the equipment's own otherwise.
    for (const Case c : {Case{eOberflaecheObjektfarbe, 7}, Case{eOberflaecheMaterial, 3}}) {
        SCOPED_TRACE(static_cast<int>(c.surface));
        setConfiguration([&](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(c.surface); });
        ASSERT_TRUE(drawBodyView(id));
        // The box's two rectangles and four edges along it, then its connection bodies.
        const auto all = lines();
        ASSERT_GE(all.size(), 12u);
        int outlines = 0;
        // One unit of margin on either side keeps the rectangles at exactly 200 and 700 inside
        // despite rounding.
        const auto onBox = [](const AcGePoint3d& q) { return q.x > 199.0 && q.x < 701.0; };
        for (const AcGiRecordedPrimitive* p : all)
            if (onBox(p->worldPoint(0)) && onBox(p->worldPoint(1))) {
                EXPECT_EQ(p->traits.lineWeight, static_cast<AcDb::LineWeight>(35));
                ++outlines;
                EXPECT_EQ(p->traits.colorIndex(), c.index);
            }
        // Four sides of each end rectangle and four edges along the box: 4 + 4 + 4. The count also
        // guards the loop above, which would pass without finding a single outline.
        EXPECT_EQ(outlines, 12);
    }
}

// Draws the insulation with its record present, then erased, then in the solid pass. A missing
// record must not stop the drawing: fixed fallback traits take its place.
TEST_F(EquipmentGraphicsDrawTest, InsulationTraitsFromTheRecordAndWhenItDoesNotOpen)
{
    auto variant = equipment(roundEnds(1000.0, 200.0), {{eDispRepBody, {pipeLine(0.0, 200.0, 1000.0, 200.0)}},
                                                        {eDispRepIso, {pipeLine(0.0, 280.0, 1000.0, 280.0)}}});
    variant->setIsoDicke(40.0);
    variant->setIsoRecordId(outerRecord);
    const AcDbObjectId id = addToModelSpace(variant.release());
    qenDbVariantIsoDispRep iso;
    ASSERT_TRUE(drawVariant(iso, id));
    ASSERT_FALSE(shells().empty());
    EXPECT_EQ(shells()[0]->traits.color.color(), kOuter.color());

    // The record erased: no linetype, black by colour, 0.25 mm.
    {
        // The inner scope closes the record before the next draw, which then meets it erased.
        AcDbObjectPointer<qenIsoDictRec> record(outerRecord, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->erase();
    }
    ASSERT_TRUE(drawVariant(iso, id));
    ASSERT_FALSE(shells().empty());
    const AcGiRecordedTraits& traits = shells()[0]->traits;
    EXPECT_EQ(traits.lineWeight, AcDb::kLnWt025);
    EXPECT_TRUE(traits.lineTypeId.isNull());
    EXPECT_TRUE(traits.color.isByColor());
    EXPECT_EQ(traits.color.color(), AcCmEntityColor(0, 0, 0).color());
    // The solid pass sets the same traits.
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawVariant(iso, id));
    ASSERT_EQ(nestedDraws().size(), 1u);
    // Shells and solids take their traits in separate passes, so the fallback is checked on a
    // solid too.
    EXPECT_EQ(nestedDraws()[0]->traits.lineWeight, AcDb::kLnWt025);
}

TEST_F(EquipmentGraphicsDrawTest, AnUnchangedEquipmentWithBlocksReplaysItsBufferAndAnEntityTransformRebuildsIt)
{
    addBlock(db, L"Luefter");
    const AcDbObjectId id = bodyOf({pipeLine(0.0, 200.0, 300.0, 200.0), symbolPipeLine(300.0, 200.0, 300.0, L"Luefter")});
    // Opens the equipment for each question and closes it on return, so that it is not left open
    // across a draw or the later opening for write.
    const auto flag = [&] {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForRead);
        CBasicDrawElementList* elements = nullptr;
        CBasicDrawBuffer* buffer = nullptr;
        EXPECT_TRUE(variant->getGraphics(eDispRepBody, elements, buffer));
        return buffer != nullptr && buffer->needsRebuild;
    };
    EXPECT_TRUE(flag());
    ASSERT_TRUE(drawBodyView(id));
    const auto rebuilt = snapshot();
    // Building the buffer also transforms it into place. If that step set the flag like a
    // transform of the entity, every draw would rebuild and nothing would be replayed.
    EXPECT_FALSE(flag()) << "the rebuild's own transform asked for another rebuild";
    ASSERT_TRUE(drawBodyView(id));
    // The blocks are part of the comparison through their origins, so a replay that lost or
    // shifted the symbol would show.
    EXPECT_EQ(snapshot(), rebuilt);

    // Moving the entity asks for a rebuild; the new draw stands at the new place.
    {
        AcDbObjectPointer<qenDbVariant> variant(id, AcDb::kForWrite);
        ASSERT_EQ(variant.openStatus(), Acad::eOk);
        variant->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 1000.0)));
        CBasicDrawElementList* elements = nullptr;
        CBasicDrawBuffer* buffer = nullptr;
        ASSERT_TRUE(variant->getGraphics(eDispRepBody, elements, buffer));
        // The flag is raised by transformBy() itself, before any draw.
        EXPECT_TRUE(buffer->needsRebuild);
    }
    ASSERT_TRUE(drawBodyView(id));
    ASSERT_EQ(nestedDraws().size(), 1u);
    // The block has moved by the 1000 in z once; a replay of the old placement would leave it at
    // 0.
    EXPECT_NEAR((nestedDraws()[0]->modelToWorld * AcGePoint3d::kOrigin).z, 1000.0, 1e-9);
}

// The explode is the very first draw here, so no earlier shell draw can have prepared the buffer.
// The symbol has to find the equipment's position without that help.
TEST_F(EquipmentGraphicsDrawTest, SymbolsOfTheSolidPassStandAtTheEquipmentAlsoBeforeAnyOtherDraw)
{
    addBlock(db, L"Luefter");
    auto variant = equipment(roundEnds(1000.0, 200.0), {{eDispRepBody, {symbolPipeLine(0.0, 200.0, 400.0, L"Luefter"),
                                                                       pipeLine(400.0, 200.0, 600.0, 200.0)}}});
    // Away from the origin, so that a symbol left in the element's own coordinates is noticed: the
    // middle of the 400 long pipe is x = 200, and y has to be 3000.
    variant->setPosition(AcGePoint3d(0.0, 3000.0, 0.0));
    const AcDbObjectId id = addToModelSpace(variant.release());
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawBodyView(id));
    int solids = 0, symbols = 0;
    for (const AcGiRecordedPrimitive* p : nestedDraws()) {
        if (p->solid) {
            ++solids;
            continue;
        }
        ++symbols;
        // The symbol in the middle of its pipe, at the equipment's position.
        EXPECT_TRUE((p->modelToWorld * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(200.0, 3000.0, 0.0)));
    }
    // The symbol pipe gives a solid as well as its block, so two pipes make two solids and one
    // symbol.
    EXPECT_EQ(solids, 2);
    EXPECT_EQ(symbols, 1);
    // The symbol is drawn before the solids.
    ASSERT_FALSE(nestedDraws().empty());
    EXPECT_FALSE(nestedDraws()[0]->solid);
}

// Checks the copies in the solid pass, where they become separate solids instead of sharing one
// shell. The body view and the insulation view are compared with the same list of starts.
TEST_F(EquipmentGraphicsDrawTest, EveryCopyOfARepeatedElementIsASolidOfItsOwnAndEverySymbolCopyIsDrawn)
{
    // Solids start at the extents' low x of each copy of a pipe from x = 100, 300 apart.
    const auto solidStarts = [this] {
        // A vector and not a set: it keeps the drawing order and would show a copy drawn twice at
        // the same place.
        std::vector<double> starts;
        for (const AcGiRecordedPrimitive* p : nestedDraws()) {
            if (!p->solid)
                continue;
            double volume = 0.0, moments[3], products[3], principal[3], radii[3];
            AcGePoint3d centroid;
            AcGeVector3d axes[3];
            AcDbExtents extents;
            // EXPECT and not ASSERT, since a fatal assertion returns without a value and this
            // lambda has to return one.
            EXPECT_EQ(p->solid->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents),
                      Acad::eOk);
            // Radius 100 and length 200 for one copy. A solid that joined all three copies would
            // have three times this volume.
            EXPECT_NEAR(volume, kPi * 100.0 * 100.0 * 200.0, 1e-3 * volume);
            starts.push_back(tenth(extents.minPoint().x));
        }
        return starts;
    };
    const AcDbObjectId body = bodyOf({pipeLine(100.0, 200.0, 200.0, 200.0, L"1", 3, 300.0, L"x")});
    recording.setRegenType(kAcGiForExplode);
    ASSERT_TRUE(drawBodyView(body));
    // The pipe starts at x = 100 and the copies follow 300 apart: 100, 400, 700.
    EXPECT_EQ(solidStarts(), (std::vector<double>{100.0, 400.0, 700.0}));

    // The insulation graphics keep their copies the same way.
    auto insulated = equipment(roundEnds(1000.0, 200.0),
                               {{eDispRepBody, {pipeLine(0.0, 150.0, 1000.0, 150.0)}},
                                {eDispRepIso, {pipeLine(100.0, 200.0, 200.0, 200.0, L"1", 3, 300.0, L"x")}}});
    insulated->setIsoDicke(25.0);
    insulated->setIsoRecordId(outerRecord);
    const AcDbObjectId iso = addToModelSpace(insulated.release());
    qenDbVariantIsoDispRep isoView;
    // Still an explode: the regen type set for the body view has not been changed since.
    ASSERT_TRUE(drawVariant(isoView, iso));
    EXPECT_EQ(solidStarts(), (std::vector<double>{100.0, 400.0, 700.0}));

    // A symbol pipe's block is drawn for every copy, each at its copy.
    addBlock(db, L"Luefter");
    const AcDbObjectId symbols = bodyOf({symbolPipeLine(0.0, 200.0, 100.0, L"Luefter", 3, 400.0)});
    ASSERT_TRUE(drawBodyView(symbols));
    std::set<double> middles;
    int solids = 0;
    for (const AcGiRecordedPrimitive* p : nestedDraws()) {
        if (p->solid)
            ++solids;
        else
            middles.insert(tenth((p->modelToWorld * AcGePoint3d::kOrigin).x));
    }
    // Three copies give three solids beside their three blocks; the places of the blocks are
    // checked next.
    EXPECT_EQ(solids, 3);
    EXPECT_EQ(middles, (std::set<double>{50.0, 450.0, 850.0}));
}

// s_variant is a plain static pointer that stays set after a draw. The equipment has to clear it
// when it is destroyed, or the next reader would follow a pointer to freed memory.
TEST_F(EquipmentGraphicsDrawTest, EquipmentThatGoesAwayIsNoLongerTheCurrentOne)
{
    // Kept out of the database, so that the test alone decides when the equipment is destroyed.
    auto variant = equipment(roundEnds(1000.0, 200.0), {{eDispRepBody, {pipeLine(0.0, 200.0, 1000.0, 200.0)}}});
    recording.clear();
    QenStreamAcad stream(&recording.viewportDraw(), variant.get());
    QenDispRepTData data;
    qenDbVariantBodyDispRep body;
    ASSERT_TRUE(body.draw(stream, data));
    EXPECT_EQ(qenDbVariantBodyUtils::s_variant, variant.get());
    // Deletes the equipment while the stream built on it still exists; the stream must not be used
    // from here on.
    variant.reset();
    EXPECT_EQ(qenDbVariantBodyUtils::s_variant, nullptr);
}
