// Cable-tray connection ends and their drawing, recorded: tooltip lines, end caps, the joint
// outline, edge colours, the shadow symbols beside the module and the per-drawing symbol cache.
#include "TressaTestFixture.h"

#include "tressa/app/TressaModule.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenSymbolBlockCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexUiWrapper.h"
#include "corvex/framework/QenAppDbx.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>
#include <win/Module.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <qentest/RunPath.h>

namespace {

// Nested block draws at the top level (the shadow symbols).
std::vector<const AcGiRecordedPrimitive*> blockDraws(const AcGiRecording& recording)
{
    std::vector<const AcGiRecordedPrimitive*> draws;
    // The tests fetch this list anew after each draw, because drawEnd clears the recording the
    // entries come from.
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kDraw))
        if (p->depth == 0)
            draws.push_back(p);
    return draws;
}

// A view direction in the XY plane whose X component is c.
AcGeVector3d viewWithCosine(double c) { return AcGeVector3d(c, std::sqrt(1.0 - c * c), 0.0); }

// Holds the two static end settings as they were at construction and writes them back on
// destruction. Tooltip mode and shadows are shared by all ends, so a test that changes them would
// otherwise affect the tests run after it.
class TressaEndSettings {
public:
    TressaEndSettings() : mode_(qenDbCableTrayAnschluss::getModeTooltip()), shadows_(qenDbCableTrayAnschluss::getShadows())
    {
    }
    ~TressaEndSettings()
    {
        qenDbCableTrayAnschluss::setModeTooltip(mode_);
        qenDbCableTrayAnschluss::setShadows(shadows_);
    }

private:
    int mode_;
    int shadows_;
};

}  // namespace

// GoogleTest builds a new fixture object for each test, so every test starts with an empty
// recording. The settings member is restored even when an ASSERT leaves the test body early.
class CableTrayEnd : public TressaTest {
protected:
    // End `index` of the tray drawn in the body view with that joint offset.
    Acad::ErrorStatus drawEnd(qenDbCableTray& tray, int index, double offset = 0.0)
    {
        // Clearing first means the recording holds the primitives of the last call alone, so tests
        // can compare exact counts after several draws.
        recording.clear();
        // The stream is built per call, so a view direction or viewport setting changed between
        // two calls takes effect in the next one.
        QenStreamAcad stream(&recording.viewportDraw(), &tray);
        QenDispRepTData data;
        return tray.getKanalAnschluss(index)->drawBody(stream, data, offset);
    }

    // The configuration of the active viewport (the one a stream of the recording opens), changed.
    void setViewport(int showEdges, enOberflaecheDisplayMode surface)
    {
        qenVpDispCfg* vp = nullptr;
        const AcDbObjectId cfg = qenDispCfgManager::getVpDispCfg(db, CorvexUiWrapper::acedActiveViewportId());
        // A failing ASSERT returns from this helper only; the calling test carries on with the
        // viewport unchanged.
        ASSERT_EQ(qenVpDispCfg::open(vp, cfg, AcDb::kForWrite), Acad::eOk);
        vp->setShowEdgesMode(showEdges);
        vp->setOberflaecheDisplayMode(surface);
        // The configuration is open for write and has to be closed before a draw can open it
        // again.
        vp->close();
    }

    TressaEndSettings settings;
    AcGiRecording recording;
};

TEST_F(CableTrayEnd, TooltipLinesByMode)
{
    auto part = straightTray(1000.0, 200.0, 60.0);
    const qenDbCableTrayAnschluss& end = *part->getKanalAnschluss(0);
    qenDbCableTrayAnschluss::setModeTooltip(0);
    EXPECT_EQ(end.getVerbindungsBezeichnung(), L"");
    // The mode is a bit mask. 2 gives the size as width x height, 7 (1 + 2 + 4) puts the name on a
    // line before it, 8 gives the top edge, and 24 (8 + 16) gives top and then bottom. Lines are
    // joined by a newline with none at the end.
    qenDbCableTrayAnschluss::setModeTooltip(2);
    EXPECT_EQ(end.getVerbindungsBezeichnung(), L"200x60");
    qenDbCableTrayAnschluss::setModeTooltip(7);
    EXPECT_EQ(end.getVerbindungsBezeichnung(), L"Kabelkanal\n200x60");
    // The top and bottom edges (z 30 and -30) as the storey table names their heights.
    qenDbCableTrayAnschluss::setModeTooltip(24);
    qenGeschossManager* storeys = qenGeschossManager::instance();
    // The expected heights come from the same storey manager, so the test doesn't depend on how
    // the drawing formats a height. A tray 60 high centred on z 0 has its edges at 30 and -30.
    const CString top = storeys->getHoehenString(30.0, eFormatBlank, eBezugAuto);
    const CString bottom = storeys->getHoehenString(-30.0, eFormatBlank, eBezugAuto);
    EXPECT_EQ(end.getVerbindungsBezeichnung(), L"OK=" + top + L"\nUK=" + bottom);
    qenDbCableTrayAnschluss::setModeTooltip(8);
    EXPECT_EQ(end.getVerbindungsBezeichnung(), L"OK=" + top);
}

TEST_F(CableTrayEnd, ACappedEndIsOccupiedUnlessTheConnectionSnapIsOn)
{
    auto part = straightTray(1000.0);
    qenDbCableTrayAnschluss& end = *part->getKanalAnschluss(1);
    EXPECT_TRUE(end.isFree());
    end.setHasDeckel(true);
    EXPECT_FALSE(end.isFree());
    // Equality on the whole word also shows that setting the cap raises no other flag.
    EXPECT_EQ(end.getFlagWord(), qenDbCableTrayAnschluss::kDeckel);

    const HMODULE ui = LoadLibraryA(QEN_FAKE_CORVEXUI_MODULE);
    ASSERT_NE(ui, nullptr);
    CorvexUiWrapper::unregister();  // bound anew on the next call
    // The result is kept and checked after the module is released, so that a failed expectation is
    // reported with the binding already undone.
    const bool withSnap = end.isFree();
    // The wrapper has to drop its binding before FreeLibrary, or it would keep calling into an
    // unloaded module.
    CorvexUiWrapper::unregister();
    FreeLibrary(ui);
    EXPECT_TRUE(withSnap) << "the fake interface module reports the connection snap as on";
    // With the fake module gone the snap no longer counts as on, and the cap alone decides again.
    EXPECT_FALSE(end.isFree());
}

TEST_F(CableTrayEnd, ACappedEndDrawsNoSymbol)
{
    // The arrow is drawn for a part in model space only.
    const AcDbObjectId id = addToModelSpace(straightTray(1000.0).release());
    AcDbObjectPointer<qenDbCableTray> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    qenDbCableTrayAnschluss& end = *part->getKanalAnschluss(1);
    ASSERT_EQ(end.draw(&recording.viewportDraw(), 1, 30.0), Acad::eOk);
    // This first draw is the control: without it, the empty recording after capping could also
    // come from a draw that never works.
    EXPECT_FALSE(recording.primitives().empty()) << "a free end draws its arrow";
    // The symbol is drawn directly and not through drawEnd, so the recording must be cleared by
    // hand.
    recording.clear();
    end.setHasDeckel(true);
    ASSERT_EQ(end.draw(&recording.viewportDraw(), 1, 30.0), Acad::eOk);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(CableTrayEnd, TheEndCapPlateLiesTwentyMillimetresInside)
{
    // The inset is fixed in millimetres while the part is in drawing units. With unit 1 the plate
    // lies at x = 980, with unit 0.001 (metres) the tray is 1 long and the plate lies at 0.98.
    for (const double unit : {1.0, 0.001}) {
        auto part = straightTray(1000.0 * unit, 200.0, 60.0);
        part->setObjZeinh(unit);
        part->updateGeometry();
        part->getKanalAnschluss(1)->setHasDeckel(true);
        ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
        const auto shells = recording.primitives(AcGiRecordedPrimitive::kShell);
        ASSERT_EQ(shells.size(), 1u) << unit;
        // A shell face list gives the vertex count and then the vertex indices: here one face with
        // four corners.
        EXPECT_EQ(shells[0]->faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3}));
        for (const AcGePoint3d& p : shells[0]->points)
            EXPECT_NEAR(p.x, (1000.0 - 20.0) * unit, 1e-9) << unit;
        EXPECT_TRUE(blockDraws(recording).empty()) << "a capped end has no shadow";
    }
}

TEST_F(CableTrayEnd, TheJointOutlineLeavesOutTheOpenSide)
{
    for (const char open : {0, 1, 2, 3}) {
        auto part = straightTray(1000.0);
        part->setIndexOpenSide(open);
        ASSERT_EQ(drawEnd(*part, 1, 5.0), Acad::eOk);
        AcGePoint3dArray face;
        // The reference corners are taken with the same offset as the draw, otherwise the outline
        // would not coincide with them.
        ASSERT_EQ(part->getKanalAnschluss(1)->getAnschlussFacePoints(part.get(), face, 5.0), 4);
        const auto lines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
        ASSERT_EQ(lines.size(), 1u) << int(open);
        ASSERT_EQ(lines[0]->points.size(), 4u);
        const int s = open;
        // The outline starts just after the open side and ends at its first corner. For open side
        // 1 the order is 2, 3, 0, 1, giving the segments 2-3, 3-0 and 0-1; the segment 1-2 is the
        // one left out. Four points without a repeated first point keep the polyline open.
        const int order[4] = {(s + 1) % 4, (s + 2) % 4, (s + 3) % 4, s};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(lines[0]->points[i].isEqualTo(face[order[i]])) << int(open) << " " << i;
    }
    auto part = straightTray(1000.0);
    drawEnd(*part, 1, 0.0);
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kPolyline).empty()) << "no joint without an offset";
}

TEST_F(CableTrayEnd, EdgesByLayerAreWhiteInObjectColoursAndTheMediumsColourInMaterialMode)
{
    // A layer whose name carries the medium "VL" (colour 3) by the layer key.
    ASSERT_GT(GetQeNtarVarsPtr()->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg), 0);
    // The mask fixes field widths of 2, 4 and 2 characters with separators between. L__RL___VL
    // therefore splits into "L_", "RL__" and "VL", the short fields being filled up with
    // underscores, and the last field is the medium.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", L"<<GG>>_<<KKKK>>_<<MM>>", eVarSaveDwg), 0);
    qenBaseLayerPartManager* media = qenMedienManager::instance();
    qenLayerPartsBaseRecord* medium = media->newRecord();
    medium->setLayerkuerzel(L"VL");
    AcCmColor green;
    green.setColorIndex(3);
    // newRecord returns the base type, which has to be cast to reach the colour. The cast is
    // unchecked and relies on the media manager creating medium records.
    static_cast<qenMediumRecord*>(medium)->setColor(green);
    ASSERT_FALSE(media->appendRec(L"VL", medium, db, false).isNull());
    {
        AcDbLayerTable* table = nullptr;
        ASSERT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
        auto* layer = new AcDbLayerTableRecord;
        layer->setName(L"L__RL___VL");
        // EXPECT and not ASSERT, so that the layer and the table are still closed if adding fails.
        EXPECT_EQ(table->add(layer), Acad::eOk);
        layer->close();
        table->close();
    }

    AcCmColor mediumColor;
    // Checks the lookup from layer name to medium colour by itself, so a wrong layer key shows up
    // here and not as a wrong edge colour further down.
    ASSERT_TRUE(qenFrameworkManager::getMediumColor(L"L__RL___VL", mediumColor, db));
    EXPECT_EQ(mediumColor.colorIndex(), 3);

    auto part = straightTray(1000.0);
    ASSERT_EQ(part->setLayer(L"L__RL___VL"), Acad::eOk);
    // Colour index 256 means by layer.
    part->setColorIndex(256);
    const auto edgeColours = [&] {
        std::vector<int> colours;
        // An edge is recorded as a polyline of two points, while the joint outline has four; the
        // size test keeps the two apart.
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
            if (p->points.size() == 2)
                colours.push_back(p->traits.colorIndex());
        return colours;
    };
    // The drawing's edge colour 1 holds in every mode; by layer, it depends on the mode.
    const auto setEdgeColour = [&](bool byLayer) {
        qenDbDispCfg* cfg = qenDispCfgManager::getDbDispCfg(db, AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        if (byLayer)
            cfg->bodyColor.setByLayer();
        else
            cfg->bodyColor.setColorIndex(1);
        // Closed before the next draw, which has to read the configuration.
        cfg->close();
    };
    setEdgeColour(false);
    for (const enOberflaecheDisplayMode mode : {eOberflaecheObjektfarbe, eOberflaecheMaterial}) {
        setViewport(1, mode);
        ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
        EXPECT_EQ(edgeColours(), (std::vector<int>{1, 1, 1})) << "three edges, the open side left out";
    }
    setEdgeColour(true);
    // By layer, object colours give index 7 (white) whatever the medium is, while material mode
    // takes the medium's 3.
    setViewport(1, eOberflaecheObjektfarbe);
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    EXPECT_EQ(edgeColours(), (std::vector<int>{7, 7, 7}));
    setViewport(1, eOberflaecheMaterial);
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    EXPECT_EQ(edgeColours(), (std::vector<int>{3, 3, 3}));
    setViewport(0, eOberflaecheMaterial);
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    EXPECT_TRUE(edgeColours().empty()) << "no edges unless shown";
}

TEST_F(CableTrayEnd, TheShadowSymbolsLieInTheModulesSymbolFolder)
{
    // The module's folder in the host's form (backslashes, a closing separator).
    std::wstring folder = tressaApp()->Get(DllModule::eBlockFolder).GetString();
    // Forward slashes on both sides make the comparison independent of how the host writes its
    // separators.
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    const std::filesystem::path module(QEN_TRESSA_MODULE_W);
    // Appending an empty path adds the closing separator that the module's folder carries.
    EXPECT_EQ(std::filesystem::path(folder), module.parent_path() / "");
    for (const wchar_t* name : {L"q3dshadowRect", L"q3dshadowRectI"})
        EXPECT_TRUE(std::filesystem::exists(folder + name + L".dwg")) << name;
}

TEST_F(CableTrayEnd, AShadowOnlyForAnEndSeenHeadOnMirroredFromBehind)
{
    // Not in a drawing: the stream's drawing takes the blocks. End 1 faces +X.
    auto part = straightTray(1000.0);
    // The direction is (0.96, 0.28, 0), so its cosine with the end's +X normal is 0.96. Together
    // with 0.94 below, which draws nothing, this brackets the limit for head-on.
    recording.view().setViewDirection(viewWithCosine(0.96));
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    auto draws = blockDraws(recording);
    ASSERT_EQ(draws.size(), 1u);
    // The block is looked up after the draw, since it is the draw that loads it into the drawing.
    const AcDbObjectId rect = getBlockDefId(db, L"q3dshadowRect");
    ASSERT_FALSE(rect.isNull());
    EXPECT_EQ(draws[0]->drawable->id(), rect);
    EXPECT_TRUE((draws[0]->modelToWorld * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(1000.0, 0.0, 0.0)));
    EXPECT_NEAR((draws[0]->modelToWorld * AcGeVector3d::kXAxis).length(), 200.0, 1e-9) << "scaled by the width";
    EXPECT_NEAR((draws[0]->modelToWorld * AcGeVector3d::kYAxis).length(), 60.0, 1e-9) << "and by the height";

    recording.view().setViewDirection(viewWithCosine(0.94));
    drawEnd(*part, 1);
    EXPECT_TRUE(blockDraws(recording).empty());

    recording.view().setViewDirection(viewWithCosine(-0.96));
    drawEnd(*part, 1);
    draws = blockDraws(recording);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->drawable->id(), getBlockDefId(db, L"q3dshadowRectI"));
    EXPECT_TRUE((draws[0]->modelToWorld * AcGeVector3d::kZAxis).normal().isEqualTo(-AcGeVector3d::kXAxis))
        << "turned to face the viewer";

    qenDbCableTrayAnschluss::setShadows(0);
    // The view is exactly head-on here, so the missing shadow can only come from the switch.
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    drawEnd(*part, 1);
    EXPECT_TRUE(blockDraws(recording).empty()) << "shadows switched off";
}

TEST_F(CableTrayEnd, TheShadowBlockIsLoadedIntoTheTraysDrawing)
{
    AcDbDatabase other(true, true);
    auto part = straightTray(1000.0);
    {
        // The tray is put into a second drawing while db stays the working one, so the two can be
        // told apart. The inner scope closes the space record before the draw.
        AcDbBlockTableRecordPointer space(other.currentSpaceId(), AcDb::kForWrite);
        ASSERT_EQ(space->appendAcDbEntity(part.get()), Acad::eOk);
    }
    recording.view().setViewDirection(AcGeVector3d::kXAxis);
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    const auto draws = blockDraws(recording);
    ASSERT_EQ(draws.size(), 1u);
    const AcDbObjectId rect = getBlockDefId(&other, L"q3dshadowRect");
    ASSERT_FALSE(rect.isNull());
    EXPECT_EQ(draws[0]->drawable->id(), rect);
    EXPECT_TRUE(getBlockDefId(db, L"q3dshadowRect").isNull()) << "not into the working drawing";
    // The other drawing owns the tray since the append, so the unique pointer gives it up and the
    // object is closed, not deleted.
    part.release()->close();
}

TEST_F(CableTrayEnd, ATrayCrossingTheFrontClipPlaneGetsItsShadowJustBehindThePlane)
{
    auto part = straightTray(1000.0);
    AcGiRecordingView& view = recording.view();
    view.cameraTarget = AcGePoint3d(500.0, 0.0, 0.0);
    view.cameraLocation = AcGePoint3d(2500.0, 0.0, 0.0);
    view.cameraUpVector = AcGeVector3d::kZAxis;
    view.clipFront = view.clipBack = true;
    // Clip distances count from the target towards the camera: 500 + 300 = 800 and 500 - 300 =
    // 200. The end at x = 1000 is thus cut off by the front plane.
    view.frontClip = 300.0;
    view.backClip = -300.0;
    // Front plane F at x = 800, back plane at x = 200: the tray crosses both.
    ASSERT_EQ(drawEnd(*part, 1), Acad::eOk);
    auto draws = blockDraws(recording);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->drawable->id(), getBlockDefId(db, L"q3dshadowRect"));
    // The step from front to back runs along -X, so F + u is 800 - 1 = 799.
    EXPECT_TRUE((draws[0]->modelToWorld * AcGePoint3d::kOrigin).isEqualTo(AcGePoint3d(799.0, 0.0, 0.0)))
        << "at F + u, u the unit step from the front to the back plane";

    // Both planes beyond the tray: nothing.
    view.cameraTarget = AcGePoint3d(3000.0, 0.0, 0.0);
    // Camera and target move by the same 2500, so the view direction stays and only the planes
    // shift, to 3300 and 2700, past the tray's end at 1000.
    view.cameraLocation = AcGePoint3d(5000.0, 0.0, 0.0);
    drawEnd(*part, 1);
    EXPECT_TRUE(blockDraws(recording).empty());
}

TEST_F(CableTrayEnd, AFreeCutOutDrawsItsShadowAndTheRecordingRendersAsSvg)
{
    const AcDbObjectId id = addToModelSpace(straightTray(2000.0, 300.0, 60.0).release());
    AcDbObjectPointer<qenDbCableTray> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    qenDbCableTrayAusschnitt* cut = part->addAusschnitt();
    ASSERT_NE(cut, nullptr);
    cut->setBreite(100.0);
    cut->setHoehe(60.0);
    // z 30 is the top face of a tray 60 high. The axes X and Y below give a normal of +Z, which
    // the view direction matches head-on.
    cut->setPosition(AcGePoint3d(1000.0, 0.0, 30.0));
    cut->setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    recording.view().setViewDirection(AcGeVector3d::kZAxis);
    QenStreamAcad stream(&recording.viewportDraw(), part.object());
    QenDispRepTData data;
    int index = 0;
    double offset = 0.0;
    ASSERT_EQ(cut->drawBody(stream, data, index, offset), Acad::eOk);
    EXPECT_EQ(blockDraws(recording).size(), 1u);
    // The recording isn't cleared in between, so the SVG below holds the shadow and the arrow
    // together.
    EXPECT_EQ(cut->draw(&recording.viewportDraw(), 2, 30.0), Acad::eOk);
    EXPECT_FALSE(recording.primitives(AcGiRecordedPrimitive::kPolygon).empty()) << "the free cut-out's arrow";

    AcGiSvgOptions options;
    options.viewDirection = AcGeVector3d::kZAxis;
    options.background = "#ffffff";
    const std::filesystem::path path = qentest::artefactDir() / "tressa_cutout_end.svg";
    ASSERT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.wstring().c_str()), Acad::eOk);
    std::stringstream svg;
    svg << std::ifstream(path).rdbuf();
    EXPECT_NE(svg.str().find("<svg"), std::string::npos);
    EXPECT_NE(svg.str().find("polygon"), std::string::npos);
}

TEST(SymbolBlockCache, AMissingSymbolIsRememberedPerDrawingAndAnotherDrawingLoadsIntoItself)
{
    const std::filesystem::path folder = qentest::testPath("tressa-symbols");
    // A symbol file left by an earlier run would make the first lookup succeed, so the folder is
    // emptied first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const CString dir((folder.wstring() + L"/").c_str());
    qenSymbolBlockCache cache;
    AcDbDatabase first(true, true);
    // The file doesn't exist yet, so this lookup fails and leaves the entry that the later call
    // meets.
    EXPECT_TRUE(cache.blockId(&first, L"symbol", dir).isNull());
    {
        AcDbDatabase symbol(true, true);
        AcDbBlockTableRecordPointer space(symbol.currentSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(-0.5, 0.0, 0.0), AcGePoint3d(0.5, 0.0, 0.0));
        ASSERT_EQ(space->appendAcDbEntity(line), Acad::eOk);
        line->close();
        // The space is open for write and is closed before the drawing is saved.
        space.close();
        ASSERT_EQ(symbol.saveAs((folder / "symbol.dwg").wstring().c_str()), Acad::eOk);
    }
    // The file is there by now, so a null id can only come from the remembered miss.
    EXPECT_TRUE(cache.blockId(&first, L"symbol", dir).isNull()) << "not tried again for this drawing";
    {
        AcDbDatabase second(true, true);
        const AcDbObjectId id = cache.blockId(&second, L"symbol", dir);
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(id, getBlockDefId(&second, L"symbol"));
        EXPECT_EQ(cache.blockId(&second, L"symbol", dir), id);
        // The first drawing counts too, although its only entry is a failed lookup.
        EXPECT_EQ(cache.cachedDatabaseCount(), 2);
    }
    EXPECT_EQ(cache.cachedDatabaseCount(), 1) << "a closed drawing takes its entries along";
    // Loading the symbol for the second drawing has put nothing into the first.
    EXPECT_TRUE(getBlockDefId(&first, L"symbol").isNull());
}
