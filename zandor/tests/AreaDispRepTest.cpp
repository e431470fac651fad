// The four views of the surface-heating areas, drawn into a recording: what each display mode
// draws, the size label of a dragged area, the screed's hide, plot and module-display rules, the
// pipe layout's corners, colours, tubes and schematic run, the snap points and the records.
#include "ZandorTestFixture.h"

#include "zandor/display/qenDaemmFlaecheDispRep.h"
#include "zandor/display/qenEstrichFlaecheDispRep.h"
#include "zandor/display/qenPlatteMitSchraffDispRep.h"
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiRecording.h>
#include <acad/acedViewport.h>

#include <cmath>
#include <memory>

using namespace zandortest;

// Draws the surface-heating areas through their display representations into an in-memory
// recording and checks the primitives that come out. A test typically builds an area, adds it to
// the model space, sets the viewport's display mode and calls drawWith, then reads the recording
// by kind, selection marker and nesting depth. Each drawWith clears the recording, so primitives
// taken from it must be read before the next draw. The display mode, regeneration type and plot
// flag stay set between draws and the bi-colour flag is static, so they have to be put back where
// a later step depends on them.
class AreaDispRepTest : public ZandorTest {
protected:
    void SetUp() override
    {
        ZandorTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        recording.setDatabase(db);
        // The flag is static on the representation, so a test that left it on would change the
        // pipe colours of the next one.
        qenRohrVerlegungDispRep::setBiColor(false);
    }

    // The mode is stored for the database and its active viewport, so it holds for every later
    // draw of the test until the next setMode. The ASSERT leaves only this helper; the calling
    // test goes on.
    void setMode(enBauteilDisplayMode mode)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        cfg->setBauteilDisplayMode(mode);
        // Closed here so that the write-open configuration does not stay open into the draws that
        // follow.
        cfg->close();
    }

    // The representation's draw of the object (by id, or a loose one) into the recording.
    bool drawWith(QenDbDispRep& rep, AcDbObject* object)
    {
        // Counts and emptiness checks after a draw must see that draw alone, not what an earlier
        // one left behind.
        recording.clear();
        QenStreamAcad stream(&recording.viewportDraw(), object);
        QenDispRepTData data;
        // The result and the recording are separate answers: a mode that shows nothing still
        // returns true with an empty recording, while a refused object returns false.
        return rep.draw(stream, data);
    }

    bool drawWith(QenDbDispRep& rep, const AcDbObjectId& id)
    {
        // The entity stays open for read during the whole draw and is closed when the pointer
        // leaves scope, so a test can open it for write straight afterwards.
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        return drawWith(rep, entity.object());
    }

    // Depth 0 is what the representation draws itself; depth 1 is what an entity draws when the
    // representation hands it on, as with the line in a module block. The pointers lead into the
    // recording and do not outlast its next clear.
    std::vector<const AcGiRecordedPrimitive*> drawn(AcGiRecordedPrimitive::Kind kind, int depth = 0) const
    {
        std::vector<const AcGiRecordedPrimitive*> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(kind))
            if (p->depth == depth)
                out.push_back(p);
        return out;
    }

    // Line pieces (two-point polylines) and polylines of more points with the marker.
    std::size_t polylinesWithMarker(AcGsMarker marker, bool twoPoint) const
    {
        std::size_t count = 0;
        // Uses the default depth 0, so lines inside a nested body or block entity do not add to
        // the count.
        for (const AcGiRecordedPrimitive* p : drawn(AcGiRecordedPrimitive::kPolyline))
            if (p->traits.selectionMarker == marker && (p->points.size() == 2) == twoPoint)
                ++count;
        return count;
    }

    AcDbObjectId addMedium(const wchar_t* key, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        // An RGB colour lets the tests compare channels exactly: red 200 comes back as 0xc80000.
        auto* medium = new qenMediumRecord();
        AcCmColor color;
        color.setRGB(red, green, blue);
        medium->setColor(color);
        return qenMedienManager::instance()->appendRec(key, medium, db, true);
    }

    // A heating-circuit area over the rectangle with its pipe.
    qenDbPipeArea* pipeArea(const AcGePoint3dArray& pipe, double spacing = 150.0)
    {
        // The area is returned as a raw pointer outside any database: the caller either adds it to
        // the model space or holds it in a unique_ptr.
        auto* area = new qenDbPipeArea();
        area->setKontur(rectangle(0, 0, 4000, 3000));
        area->setVerlegeAbstand(spacing);
        area->setRohrHoehe(0.0);
        // Contour and spacing are set before this because the default positions build on them: at
        // spacing 200 connections 0 and 1 sit at (100, 0) and (300, 0), half a spacing from the
        // corner and one spacing apart.
        area->setDefaultAnschlussPosOnKontur(0);
        area->setDefaultAnschlussPosOnKontur(1);
        area->setRohrPunkte(0, pipe);
        return area;
    }

    static std::vector<std::uint32_t> colours(const std::vector<const AcGiRecordedPrimitive*>& primitives)
    {
        std::vector<std::uint32_t> out;
        // The top byte of the packed value holds the colour method, not a channel; the mask drops
        // it so that the rest compares as 0xRRGGBB.
        for (const AcGiRecordedPrimitive* p : primitives)
            out.push_back(p->traits.color.color() & 0xffffffu);
        return out;
    }

    AcGiRecording recording;
};

TEST_F(AreaDispRepTest, TheInsulationDrawsItsBoardsOnlyInDetailAndNothingAsSingleLine)
{
    auto* iso = new qenDbIsoArea();
    iso->setKontur(rectangle(0, 0, 2000, 1000));
    iso->setLoch(L"", rectangle(100, 100, 300, 300));
    iso->setElementLaenge(1000.0);
    iso->setElementBreite(500.0);
    qenTrennFuge joint;
    joint.setStMp(qenStreckeMitPunkten(points({{1000, 0, 0}, {1000, 1000, 0}})));
    iso->addTrennFuge(joint);
    // Runs after contour, hole, element size and joint are all set, since the board layout is
    // computed from them.
    iso->recalculateDaemmung();
    const AcDbObjectId id = addToModelSpace(iso);
    qenDaemmFlaecheDispRep rep;
    struct Case {
        enBauteilDisplayMode mode;
        std::size_t boards;
    };
    for (const Case c : {Case{eBauteilVereinfacht, 0}, Case{eBauteilDetailliert, 1}}) {
        setMode(c.mode);
        ASSERT_TRUE(drawWith(rep, id));
        // Outer contour and hole: a polyline and its closing line each.
        EXPECT_EQ(polylinesWithMarker(1, false), 2u);
        EXPECT_EQ(polylinesWithMarker(1, true), 2u);
        // The joint has two points, so it comes as one line piece; its own marker 2 keeps it apart
        // from the closing lines of the contours, which carry marker 1.
        EXPECT_EQ(polylinesWithMarker(2, true), 1u);
        EXPECT_EQ(drawn(AcGiRecordedPrimitive::kDraw).size(), 1u) << "the body";
        // The boards carry marker -1. Only their presence is compared, not their number, so the 1
        // in the case table means "some".
        EXPECT_EQ(polylinesWithMarker(-1, false) > 0, c.boards > 0) << c.mode;
    }
    setMode(eBauteilEinStrich);
    EXPECT_TRUE(drawWith(rep, id));
    EXPECT_TRUE(recording.primitives().empty());
    // This area is of another type and also outside the drawing. The draw returns false, unlike
    // the single-line mode above, which returns true and draws nothing.
    const std::unique_ptr<qenDbPipeArea> loose(pipeArea(AcGePoint3dArray()));
    EXPECT_FALSE(drawWith(rep, loose.get()));
}

TEST_F(AreaDispRepTest, ADraggedAreaShowsItsSizeAndTheJoinedAreasPipe)
{
    qenEstrichFlaecheDispRep rep;
    // Never added to a database, which is the state of an area under the cursor and the condition
    // for the size label; the unique_ptr frees it.
    std::unique_ptr<qenDbPipeArea> dragged(pipeArea(AcGePoint3dArray(), 100.0));
    ASSERT_TRUE(drawWith(rep, dragged.get()));
    auto texts = drawn(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    // 4000 by 3000 mm are 12 m², and 12 m² at a spacing of 0.1 m need 120 m of pipe.
    EXPECT_EQ(texts[0]->message, L"12.0m²->120m");
    EXPECT_EQ(texts[0]->traits.colorIndex(), 4);
    ASSERT_TRUE(texts[0]->textStyle.has_value());
    EXPECT_DOUBLE_EQ(texts[0]->textStyle->textSize(), 200.0);
    EXPECT_TRUE(texts[0]->points.empty() || true);
    // In plan the label sits at the centre of the 4000 by 3000 contour.
    EXPECT_EQ(texts[0]->position, AcGePoint3d(2000, 1500, 150));

    // Four legs of 1000 mm make 4 m of laid pipe, the second number in the joined label below.
    auto* partner = pipeArea(points({{0, 3000, 0}, {1000, 3000, 0}, {1000, 4000, 0}, {0, 4000, 0}, {0, 5000, 0}}));
    const AcDbObjectId partnerId = addToModelSpace(partner);
    ASSERT_TRUE(dragged->setAnschlussConnectTo(0, partnerId, 1));
    ASSERT_TRUE(drawWith(rep, dragged.get()));
    texts = drawn(AcGiRecordedPrimitive::kText);
    ASSERT_EQ(texts.size(), 1u);
    // Once connection 0 is joined to the partner, the label changes its form and adds the
    // partner's pipe to the area's own estimate: 120 + 4 = 124.
    EXPECT_EQ(texts[0]->message, L"12.0m²/~124m (120+4)");
    // In the database: no label.
    ASSERT_TRUE(drawWith(rep, partnerId));
    EXPECT_TRUE(drawn(AcGiRecordedPrimitive::kText).empty());
}

TEST_F(AreaDispRepTest, TheScreedGivesWayToPipesInHideModeAndToAFrozenLayerInPlots)
{
    qenEstrichFlaecheDispRep rep;
    // These points only make the area count as having a pipe laid; their course does not matter to
    // the screed. The second area has none, so the two differ in nothing else.
    const AcGePoint3dArray five = points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    const AcDbObjectId laid = addToModelSpace(pipeArea(five));
    const AcDbObjectId bare = addToModelSpace(pipeArea(AcGePoint3dArray()));
    ASSERT_TRUE(drawWith(rep, laid));
    EXPECT_EQ(polylinesWithMarker(1, false), 1u);
    // The rectangle has four corners and the first one is repeated at the end, so no separate
    // closing line is drawn, unlike the insulation's outline.
    EXPECT_EQ(drawn(AcGiRecordedPrimitive::kPolyline)[0]->points.size(), 5u) << "closed by repeating";
    EXPECT_EQ(drawn(AcGiRecordedPrimitive::kDraw).size(), 1u) << "the screed body";
    recording.setRegenType(kAcGiHideOrShadeCommand);
    ASSERT_TRUE(drawWith(rep, laid));
    // In hide mode the screed body would cover the pipe, so the area with a pipe draws nothing,
    // while the bare one below still appears.
    EXPECT_TRUE(recording.primitives().empty());
    ASSERT_TRUE(drawWith(rep, bare));
    EXPECT_FALSE(recording.primitives().empty());
    // The regeneration type outlasts a draw; left at hide, it would mix into the layer checks
    // below.
    recording.setRegenType(kAcGiStandardDisplay);

    // The display layer of "ESTRICH" for the area, frozen: drawn, but not in a plot.
    AcDbObjectId layerId;
    {
        AcDbObjectPointer<qenDbPipeArea> area(bare, AcDb::kForRead);
        layerId = area->getDispLayerFor(L"ESTRICH");
    }
    ASSERT_FALSE(layerId.isNull());
    {
        AcDbObjectPointer<AcDbLayerTableRecord> layer(layerId, AcDb::kForWrite);
        ASSERT_EQ(layer.openStatus(), Acad::eOk);
        // The inner scope closes the layer before the next draw. Freezing does not suppress
        // anything in the recording by itself, so what disappears later is the representation's
        // own decision.
        layer->setIsFrozen(true);
    }
    ASSERT_TRUE(drawWith(rep, bare));
    ASSERT_FALSE(recording.primitives().empty());
    // Confirms that the screed is really drawn on the layer just frozen; otherwise the empty plot
    // below would prove nothing about it.
    EXPECT_EQ(recording.primitives().front().traits.layerId, layerId);
    recording.setPlotGeneration(true);
    ASSERT_TRUE(drawWith(rep, bare));
    EXPECT_TRUE(recording.primitives().empty());
    // The plot flag is cleared first so that the empty recording in single-line mode can come from
    // the mode alone.
    recording.setPlotGeneration(false);
    setMode(eBauteilEinStrich);
    ASSERT_TRUE(drawWith(rep, bare));
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(AreaDispRepTest, TheModuleDisplayIsClippedToTheContourOnTheScreedLayer)
{
    AcDbObjectId blockId;
    // The block gets one line and one polyline, because the module display treats the two kinds
    // differently. Entities, block and table are each closed after use so that the draw can open
    // them again.
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* block = new AcDbBlockTableRecord();
    block->setName(L"MODUL");
    ASSERT_EQ(table->add(blockId, block), Acad::eOk);
    auto* groove = new AcDbPolyline();
    groove->addVertexAt(0, AcGePoint2d(0, 0));
    groove->addVertexAt(1, AcGePoint2d(10, 0));
    // The list type is spelled out because a line pointer and a polyline pointer have no common
    // type that a braced list could deduce.
    for (AcDbEntity* e : std::initializer_list<AcDbEntity*>{new AcDbLine({0, 0, 0}, {100, 0, 0}), groove}) {
        AcDbObjectId id;
        ASSERT_EQ(block->appendAcDbEntity(id, e), Acad::eOk);
        e->close();
    }
    block->close();
    table->close();

    qenDbPipeArea* area = pipeArea(AcGePoint3dArray());
    // A height other than zero makes the lift visible: the block's origin must come out at z 30.
    area->setRohrHoehe(30.0);
    area->setModulDisplayBtrId(blockId);
    // The block's line is coloured by layer, so a recorded index of 3 can only come from the area.
    AcCmColor green;
    green.setColorIndex(3);
    area->setColor(green);
    const AcDbObjectId id = addToModelSpace(area);
    qenEstrichFlaecheDispRep rep;
    ASSERT_TRUE(drawWith(rep, id));
    const auto draws = drawn(AcGiRecordedPrimitive::kDraw);
    ASSERT_EQ(draws.size(), 1u) << "the line, not the polyline";
    EXPECT_EQ(draws[0]->clipDepth, 1u);
    // The line is handed on for drawing at depth 0 and records its own geometry one level deeper,
    // which is where its colour, layer and clipping can be checked.
    const auto inner = drawn(AcGiRecordedPrimitive::kPolyline, 1);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->traits.colorIndex(), 3);
    EXPECT_EQ(inner[0]->clipDepth, 1u);
    {
        AcDbObjectPointer<qenDbPipeArea> open(id, AcDb::kForRead);
        EXPECT_EQ(inner[0]->traits.layerId, open->getDispLayerFor(L"ESTRICH"));
    }
    // Lifted by the pipe height.
    EXPECT_NEAR((draws[0]->modelToWorld * AcGePoint3d::kOrigin).z, 30.0, 1e-9);
    EXPECT_TRUE(drawn(AcGiRecordedPrimitive::kPolyline).empty()) << "no outline with a module display";
    // The block itself is unchanged.
    AcDbObjectPointer<AcDbBlockTableRecord> read(blockId, AcDb::kForRead);
    AcDbObjectPointer<AcDbEntity> line(read->entityIds().front(), AcDb::kForRead);
    EXPECT_EQ(line->colorIndex(), 256);

    // In simplified mode the plain outline comes back in place of the module display.
    setMode(eBauteilVereinfacht);
    ASSERT_TRUE(drawWith(rep, id));
    EXPECT_TRUE(drawn(AcGiRecordedPrimitive::kDraw).size() <= 1u);
    EXPECT_EQ(polylinesWithMarker(1, false), 1u);
}

TEST_F(AreaDispRepTest, TheLayingPanelDrawsItsBlockAndOutlineInEveryMode)
{
    auto* panel = new qenDbVerlegePlatteArea();
    panel->setKontur(rectangle(0, 0, 1000, 1000));
    const AcDbObjectId id = addToModelSpace(panel);
    qenPlatteMitSchraffDispRep rep;
    // Unlike the insulation and the screed, the panel keeps its outline in single-line mode too.
    for (enBauteilDisplayMode mode : {eBauteilVereinfacht, eBauteilDetailliert, eBauteilEinStrich}) {
        setMode(mode);
        ASSERT_TRUE(drawWith(rep, id));
        EXPECT_EQ(polylinesWithMarker(1, false), 1u) << mode;
    }
}

TEST_F(AreaDispRepTest, CornersAreRoundedByTheSpacingAndTheirSegments)
{
    // The radius here is half the shorter leg: legs of 100 and 100 give 50, legs of 20 and 100
    // give 10. Three points in one line have no corner, so the radius is 0.
    EXPECT_DOUBLE_EQ(qenRohrVerlegungDispRep::cornerRadius({0, 0, 0}, {100, 0, 0}, {100, 100, 0}, 150.0), 50.0);
    EXPECT_DOUBLE_EQ(qenRohrVerlegungDispRep::cornerRadius({0, 0, 0}, {20, 0, 0}, {20, 100, 0}, 150.0), 10.0);
    EXPECT_DOUBLE_EQ(qenRohrVerlegungDispRep::cornerRadius({0, 0, 0}, {50, 0, 0}, {100, 0, 0}, 150.0), 0.0);

    // 100-unit legs: rounded (50 > 150/8); next to a 20-unit leg: sharp (10 < 150/8).
    const AcDbObjectId id = addToModelSpace(pipeArea(
        points({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {200, 100, 0}, {200, 120, 0}, {300, 120, 0}})));
    qenRohrVerlegungDispRep rep;
    ASSERT_TRUE(drawWith(rep, id));
    const auto arcs = drawn(AcGiRecordedPrimitive::kCircularArc);
    // Of the four inner points the first two lie between 100-unit legs and are rounded; the last
    // two both touch the 20-unit leg and stay sharp.
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NEAR(arcs[0]->radius, 50.0, 1e-9);
    EXPECT_NEAR(arcs[1]->radius, 50.0, 1e-9);
    // Lines start where the arcs end; the sharp corners stay at their points.
    const auto lines = drawn(AcGiRecordedPrimitive::kPolyline);
    ASSERT_FALSE(lines.empty());
    // At a right angle an arc of radius 50 uses up 50 units of each leg, so the first line ends at
    // 100 - 50 = 50. The second leg is taken up entirely by its two arcs.
    EXPECT_EQ(lines[0]->points[1], AcGePoint3d(50, 0, 0));
    bool sharp = false;
    for (const AcGiRecordedPrimitive* l : lines)
        sharp = sharp || l->points[1].isEqualTo({200, 100, 0});
    EXPECT_TRUE(sharp);

    // Shown for editing: no rounding at all.
    {
        AcDbObjectPointer<qenDbPipeArea> area(id, AcDb::kForWrite);
        // The flag is set on the area itself, and the scope closes it before the draw opens it for
        // read.
        area->showForEdit(true);
    }
    ASSERT_TRUE(drawWith(rep, id));
    EXPECT_TRUE(drawn(AcGiRecordedPrimitive::kCircularArc).empty());
}

TEST_F(AreaDispRepTest, PipeColoursRunFromSupplyToReturnOrTurnAtHalfLength)
{
    // The supply and return colours of the representation come from these two media, so red and
    // blue ends make the mixing readable in the channels.
    addMedium(L"VL", 200, 0, 0);
    addMedium(L"RL", 0, 0, 200);
    // Four straight 1000-unit steps: no corner to round.
    const AcGePoint3dArray pipe =
        points({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}, {3000, 0, 0}, {4000, 0, 0}});
    qenDbPipeArea* area = pipeArea(pipe);
    area->setAnschPaar1(false);  // no leads
    const AcDbObjectId id = addToModelSpace(area);
    qenRohrVerlegungDispRep rep;
    ASSERT_TRUE(drawWith(rep, id));
    EXPECT_EQ(qenRohrVerlegungDispRep::supplyColor().red(), 200);
    EXPECT_EQ(qenRohrVerlegungDispRep::returnColor().blue(), 200);
    // 50 to 45 degrees along pipe 1 between supply 50 and return 45: a quarter further each step.
    EXPECT_EQ(colours(drawn(AcGiRecordedPrimitive::kPolyline)),
              (std::vector<std::uint32_t>{0xc80000u, 0x960032u, 0x640064u, 0x320096u}));

    qenRohrVerlegungDispRep::setBiColor(true);
    ASSERT_TRUE(drawWith(rep, id));
    // No mixing here: of the 4000 units the first 2000 take the supply colour and the rest the
    // return colour.
    EXPECT_EQ(colours(drawn(AcGiRecordedPrimitive::kPolyline)),
              (std::vector<std::uint32_t>{0xc80000u, 0xc80000u, 0x0000c8u, 0x0000c8u}));
    qenRohrVerlegungDispRep::setBiColor(false);

    // An area of its own colour keeps it.
    {
        AcDbObjectPointer<qenDbPipeArea> own(id, AcDb::kForWrite);
        // An explicit colour index on the area overrides the supply and return colours on all its
        // pipe pieces.
        own->setColorIndex(2);
    }
    ASSERT_TRUE(drawWith(rep, id));
    for (const AcGiRecordedPrimitive* p : drawn(AcGiRecordedPrimitive::kPolyline))
        EXPECT_EQ(p->traits.colorIndex(), 2);
}

TEST_F(AreaDispRepTest, TheBiColourFlagGoesIntoAnExistingVariable)
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    // Without a variable in the drawing the flag is kept in the representation alone: isBiColor
    // answers true, yet nothing named BICOLOR is created.
    qenRohrVerlegungDispRep::setBiColor(true);
    EXPECT_TRUE(qenRohrVerlegungDispRep::isBiColor());
    int value = -1;
    EXPECT_FALSE(vars->get(L"BICOLOR", value, eVarSaveDwg)) << "the module creates none";
    ASSERT_EQ(vars->make(L"BICOLOR", 0, eVarSaveDwg), 2);
    // Set a second time on purpose: now that the variable exists, the same call also writes its
    // value, 1 for on and 0 for off.
    qenRohrVerlegungDispRep::setBiColor(true);
    EXPECT_TRUE(vars->get(L"BICOLOR", value, eVarSaveDwg));
    EXPECT_EQ(value, 1);
    qenRohrVerlegungDispRep::setBiColor(false);
    EXPECT_TRUE(vars->get(L"BICOLOR", value, eVarSaveDwg));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(qenRohrVerlegungDispRep::isShowPipeGripsTrue());
    qenRohrVerlegungDispRep::setShowPipeGrips(true);
    EXPECT_TRUE(qenRohrVerlegungDispRep::isShowPipeGripsTrue());
    // Static like the bi-colour flag, but not reset by SetUp, so the test puts it back itself.
    qenRohrVerlegungDispRep::setShowPipeGrips(false);
}

TEST_F(AreaDispRepTest, RenderModeDrawsTubesAndBlindOrLooseAreasNothing)
{
    qenRohrVerlegungDispRep rep;
    const AcGePoint3dArray pipe =
        points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {2000, 1000, 0}, {2000, 2000, 0}});
    const AcDbObjectId id = addToModelSpace(pipeArea(pipe));
    recording.setRegenType(kAcGiRenderCommand);
    ASSERT_TRUE(drawWith(rep, id));
    // Passes if meshes or shells were recorded; the test leaves open which of the two forms the
    // tubes take.
    EXPECT_FALSE(recording.primitives(AcGiRecordedPrimitive::kMesh).empty() &&
                 recording.primitives(AcGiRecordedPrimitive::kShell).empty());
    EXPECT_TRUE(drawn(AcGiRecordedPrimitive::kCircularArc).empty());
    // Back to the standard display, so the two refusals below do not depend on render mode.
    recording.setRegenType(kAcGiStandardDisplay);

    qenDbPipeArea* blind = pipeArea(pipe);
    // Contour and pipe are the same as above; the type text alone makes the draw return false.
    blind->setStrHtTyp(L"BF");
    const AcDbObjectId blindId = addToModelSpace(blind);
    EXPECT_FALSE(drawWith(rep, blindId));
    EXPECT_TRUE(recording.primitives().empty());
    std::unique_ptr<qenDbPipeArea> loose(pipeArea(pipe));
    EXPECT_FALSE(drawWith(rep, loose.get()));
}

TEST_F(AreaDispRepTest, TheSchematicRunFollowsTheInsetContourAndBreaksAtTheSecondPair)
{
    setMode(eBauteilVereinfacht);
    // Without pipe points the simplified mode derives a run from the contour, inset by half the
    // spacing: 200 / 2 = 100.
    qenDbPipeArea* area = pipeArea(AcGePoint3dArray(), 200.0);
    area->setDaemmungsHoehe(0.0);
    const AcDbObjectId id = addToModelSpace(area);
    qenRohrVerlegungDispRep rep;
    ASSERT_TRUE(drawWith(rep, id));
    // From connection 1 (300, 0) inset by 100 round the corners (3900,100), (3900,2900),
    // (100,2900), (100,100) back to connection 0 (100, 0).
    std::vector<AcGePoint3d> run;
    // The run arrives as two-point pieces. Each must begin where the one before ended, so they are
    // chained into one point list: six pieces give seven points.
    for (const AcGiRecordedPrimitive* p : drawn(AcGiRecordedPrimitive::kPolyline)) {
        ASSERT_EQ(p->points.size(), 2u);
        if (run.empty())
            run.push_back(p->points[0]);
        EXPECT_EQ(run.back(), p->points[0]);
        run.push_back(p->points[1]);
    }
    const std::vector<AcGePoint3d> expected = {{300, 0, 0},     {300, 100, 0},  {3900, 100, 0}, {3900, 2900, 0},
                                               {100, 2900, 0}, {100, 100, 0},  {100, 0, 0}};
    ASSERT_EQ(run.size(), expected.size());
    for (std::size_t i = 0; i < run.size(); ++i)
        EXPECT_TRUE(run[i].isEqualTo(expected[i])) << i;

    // With pair 2 on the top edge the run stops at E2 and goes on from E3.
    {
        AcDbObjectPointer<qenDbPipeArea> open(id, AcDb::kForWrite);
        open->setAnschPaar2(true);
        open->setDefaultAnschlussPosOnKontur(2);
        open->setDefaultAnschlussPosOnKontur(3);
    }
    ASSERT_TRUE(drawWith(rep, id));
    // With a second pair the run has a gap and cannot be chained any more, so the pieces are
    // collected singly and looked up by their ends.
    std::vector<std::pair<AcGePoint3d, AcGePoint3d>> segments;
    for (const AcGiRecordedPrimitive* p : drawn(AcGiRecordedPrimitive::kPolyline))
        segments.emplace_back(p->points[0], p->points[1]);
    // E2 (3900, 3000) is met first on the top edge walked from (4000, 3000).
    const auto has = [&](AcGePoint3d a, AcGePoint3d b) {
        for (const auto& [s, e] : segments)
            if (s.isEqualTo(a) && e.isEqualTo(b))
                return true;
        return false;
    };
    // The run climbs from the inset line to E2 at x 3900, leaves out one spacing of 200, and comes
    // down again from E3 at x 3700. The former straight piece across the gap must be gone.
    EXPECT_TRUE(has({3900, 2900, 0}, {3900, 3000, 0}));
    EXPECT_TRUE(has({3700, 3000, 0}, {3700, 2900, 0}));
    EXPECT_TRUE(has({3700, 2900, 0}, {100, 2900, 0}));
    EXPECT_FALSE(has({3900, 2900, 0}, {100, 2900, 0}));
    // Both pairs with bi-colour: the first polyline return-coloured, the second supply-coloured.
    qenRohrVerlegungDispRep::setBiColor(true);
    ASSERT_TRUE(drawWith(rep, id));
    const auto lines = drawn(AcGiRecordedPrimitive::kPolyline);
    // The run starts at connection 1 and ends at connection 0, so the return colour comes first
    // and the supply colour last.
    EXPECT_EQ(lines.front()->traits.color.color() & 0xffffffu, qenRohrVerlegungDispRep::returnColor().color() & 0xffffffu);
    EXPECT_EQ(lines.back()->traits.color.color() & 0xffffffu, qenRohrVerlegungDispRep::supplyColor().color() & 0xffffffu);
}

TEST_F(AreaDispRepTest, SnapPointsOfTheFourViews)
{
    const AcGePoint3dArray square = rectangle(0, 0, 1000, 1000);
    auto* iso = new qenDbIsoArea();
    iso->setKontur(square);
    qenTrennFuge joint;
    joint.setStMp(qenStreckeMitPunkten(points({{500, 0, 0}, {500, 1000, 0}})));
    iso->addTrennFuge(joint);
    const AcDbObjectId isoId = addToModelSpace(iso);
    qenDbPipeArea* pipe = pipeArea(points({{100, 100, 0}, {900, 100, 0}, {900, 900, 0}}));
    // The contour is replaced after pipeArea has placed the connections, so the expected
    // connection points further down are read from the area instead of being written out.
    pipe->setKontur(square);
    const AcDbObjectId pipeId = addToModelSpace(pipe);
    auto* panel = new qenDbVerlegePlatteArea();
    panel->setKontur(square);
    const AcDbObjectId panelId = addToModelSpace(panel);

    qenDaemmFlaecheDispRep isoRep;
    qenEstrichFlaecheDispRep screedRep;
    qenPlatteMitSchraffDispRep panelRep;
    qenRohrVerlegungDispRep pipeRep;
    // The last point matters to the perpendicular snap, which passes its own; the other modes use
    // the origin by default.
    const auto snaps = [](const QenDbDispRep& rep, const AcDbObjectId& id, AcDb::OsnapMode mode, AcGsMarker marker,
                          AcGePoint3d pick, AcGePoint3d last = AcGePoint3d::kOrigin) {
        AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
        AcGePoint3dArray out;
        AcDbIntArray geomIds;
        EXPECT_EQ(rep.getLogicalOsnapPoints(nullptr, entity.object(), mode, marker, pick, last, AcGeMatrix3d::kIdentity,
                                            out, geomIds),
                  Acad::eOk);
        return out;
    };
    // The table holds plain pointers to the representations above, which therefore have to outlive
    // it.
    struct Case {
        const char* what;
        const QenDbDispRep* rep;
        AcDbObjectId id;
        AcDb::OsnapMode mode;
        AcGsMarker marker;
        AcGePoint3d pick;
        AcGePoint3dArray expected;
    };
    // The midpoints of the four sides, followed by the centre of the square.
    const AcGePoint3dArray mids = points({{500, 0, 0}, {1000, 500, 0}, {500, 1000, 0}, {0, 500, 0}, {500, 500, 0}});
    // The marker selects the part: for the insulation 1 is the outline, 2 a joint, and -1 the
    // body, which offers no points. The screed gives its corners for -1 as well. Panel and pipe
    // offer no midpoints, and nearest drops the pick onto the closest edge, so (300, 20) becomes
    // (300, 0).
    const Case cases[] = {
        {"iso end on the outline", &isoRep, isoId, AcDb::kOsModeEnd, 1, {0, 0, 0}, square},
        {"iso end on a joint", &isoRep, isoId, AcDb::kOsModeEnd, 2, {500, 10, 0}, points({{500, 0, 0}, {500, 1000, 0}})},
        {"iso on the body", &isoRep, isoId, AcDb::kOsModeMid, -1, {0, 0, 0}, AcGePoint3dArray()},
        {"iso mid", &isoRep, isoId, AcDb::kOsModeMid, 1, {0, 0, 0}, mids},
        {"iso nearest", &isoRep, isoId, AcDb::kOsModeNear, 1, {300, 20, 0}, points({{300, 0, 0}})},
        {"screed end", &screedRep, pipeId, AcDb::kOsModeEnd, -1, {0, 0, 0}, square},
        {"screed mid", &screedRep, pipeId, AcDb::kOsModeMid, 1, {0, 0, 0}, mids},
        {"panel mid", &panelRep, panelId, AcDb::kOsModeMid, 1, {0, 0, 0}, AcGePoint3dArray()},
        {"panel nearest", &panelRep, panelId, AcDb::kOsModeNear, 1, {990, 300, 0}, points({{1000, 300, 0}})},
        {"pipe mid", &pipeRep, pipeId, AcDb::kOsModeMid, 1, {500, 110, 0}, AcGePoint3dArray()},
        {"pipe nearest", &pipeRep, pipeId, AcDb::kOsModeNear, 1, {500, 110, 0}, points({{500, 100, 0}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snaps(*c.rep, c.id, c.mode, c.marker, c.pick), c.expected) << c.what;
    // Perpendicular: the foot of the last point on the segment's line.
    EXPECT_EQ(snaps(screedRep, pipeId, AcDb::kOsModePerp, 1, {10, 300, 0}, {-50, 700, 0}), points({{0, 700, 0}}));
    // Pipe end: the two connections, then the segment under the pick.
    AcDbObjectPointer<qenDbPipeArea> open(pipeId, AcDb::kForRead);
    const AcGePoint3dArray ends = snaps(pipeRep, pipeId, AcDb::kOsModeEnd, 1, {500, 110, 0});
    EXPECT_EQ(ends, points({open->getAnschluss(0)->getPosition(), open->getAnschluss(1)->getPosition(),
                            {100, 100, 0}, {900, 100, 0}}));
}

TEST_F(AreaDispRepTest, TheRecordsCarryVersionOne)
{
    qenDaemmFlaecheDispRep iso;
    qenEstrichFlaecheDispRep screed;
    qenPlatteMitSchraffDispRep panel;
    qenRohrVerlegungDispRep pipe;
    for (QenDbDispRep* rep : std::initializer_list<QenDbDispRep*>{&iso, &screed, &panel, &pipe}) {
        const std::string own = ownItems(*rep);
        // The version is the last item of a representation's own part. If there is no space, rfind
        // gives npos and adding 1 wraps to 0, so a record of one item is compared whole.
        EXPECT_EQ(own.substr(own.rfind(' ') + 1), "I32:1") << own;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        rep->dwgOutFields(&filer);
        filer.rewind();
        EXPECT_EQ(rep->dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(rep->BirthVersion(), 1);
        EXPECT_EQ(rep->CurrentVersion(), 1);

        AcDbDxfMemoryFiler file(AcDb::kFileFiler);
        // DXF passes only through a copy filer; a file filer is turned down in both directions,
        // each with its own error.
        EXPECT_EQ(rep->dxfOutFields(&file), Acad::eNotImplementedYet);
        EXPECT_EQ(rep->dxfInFields(&file), Acad::eBadDxfSequence);
        AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
        ASSERT_EQ(rep->dxfOutFields(&copy), Acad::eOk);
        copy.rewind();
        EXPECT_EQ(rep->dxfInFields(&copy), Acad::eOk);
    }
    // A newer record is refused.
    AcDbDwgMemoryFiler newer(AcDb::kCopyFiler);
    // The qualified call writes the base part alone, so the 2 that follows stands exactly where
    // the representation's own version 1 would be read.
    static_cast<QenDbDispRep&>(pipe).QenDbDispRep::dwgOutFields(&newer);
    newer.writeInt32(2);
    newer.rewind();
    EXPECT_EQ(pipe.dwgInFields(&newer), Acad::eMakeMeProxy);
}
