// Shells of the draw elements in their buffer (vertices, faces, hole loops, edge flags,
// alignment, copies, snap points, outlines), the buffer's runs, rebuild flag and traits, and the
// silhouettes of round and oval pipes; drawn for inline equipment through a recording, with SVG
// renderings under build/test-artefacts.
#include "DravikTestFixture.h"
#include <qentest/OcctShellSewing.h>

#include "dravik/drawelements/CBasicDrawBuffer.h"
#include "dravik/drawelements/CBasicDrawElement.h"
#include "dravik/drawelements/qenDrawElementState.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>
#include <acad/acedViewport.h>
#include <win/CRuntime.h>

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRep_Tool.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using ElementPtr = std::unique_ptr<CBasicDrawElement>;

ElementPtr parse(const wchar_t* line)
{
    ElementPtr element(createDrawElement(_wtoi(line)));
    EXPECT_TRUE(element) << CStringA(line).GetString();
    if (element) {
        EXPECT_TRUE(element->setDataFromLine(line, nullptr));
    }
    return element;
}

struct Segment {
    AcGePoint3d from, to;
};

}  // namespace

class DrawElementShellTest : public DravikTest {
protected:
    void SetUp() override
    {
        DravikTest::SetUp();
        if (HasFatalFailure())
            return;
        setStaticZeinh(1.0);
        s_circleSegments = 16;
        recording.setDatabase(db);
        recording.view().setViewDirection(AcGeVector3d(0.0, 0.0, 1.0));
        variantId = addToModelSpace(new qenDbVariant());
    }

    void TearDown() override
    {
        s_circleSegments = 0;
        DravikTest::TearDown();
    }

    // Fills the buffer from the elements as the equipment drawing does (every copy), in the
    // local system.
    static void fill(CBasicDrawBuffer& buffer, const std::vector<CBasicDrawElement*>& elements)
    {
        buffer.clear();
        for (CBasicDrawElement* element : elements) {
            element->getDirectionVector();
            for (int k = 0; k < element->copyCount(); ++k)
                element->addToBuffer(buffer, k);
        }
    }

    static std::vector<CBasicDrawElement*> raw(const std::vector<ElementPtr>& elements)
    {
        std::vector<CBasicDrawElement*> out;
        for (const ElementPtr& e : elements)
            out.push_back(e.get());
        return out;
    }

    // Runs f(stream) with a viewport stream over the equipment (open for read).
    template <class F>
    void withStream(F f, AcDbObjectId id = AcDbObjectId::kNull)
    {
        AcDbObjectPointer<AcDbEntity> entity(id.isNull() ? variantId : id, AcDb::kForRead);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        QenStreamAcad stream(&recording.viewportDraw(), entity.object());
        f(stream);
    }

    std::vector<const AcGiRecordedPrimitive*> shells() const
    {
        return recording.primitives(AcGiRecordedPrimitive::kShell);
    }

    std::vector<Segment> lines() const
    {
        std::vector<Segment> out;
        for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
            if (p->points.size() == 2)
                out.push_back({p->worldPoint(0), p->worldPoint(1)});
        return out;
    }

    template <class F>
    void setConfiguration(F change)
    {
        qenVpDispCfg* cfg = qenDispCfgManager::getVpDispCfg(db, acedActiveViewportId(), AcDb::kForWrite);
        ASSERT_NE(cfg, nullptr);
        change(*cfg);
        cfg->close();
    }

    void writeSvg(const std::string& name, const AcGeVector3d& view)
    {
        AcGiSvgOptions options;
        options.viewDirection = view.normal();
        options.background = "#ffffff";
        const std::wstring path = (qentest::artefactDir() / (name + ".svg")).wstring();
        EXPECT_EQ(AcGiSvgRenderer(options).writeFile(recording, path.c_str()), Acad::eOk);
    }

    // The element's shell, outline and silhouettes drawn from a freshly filled buffer.
    void drawElement(CBasicDrawElement& element, const std::string& svg, const AcGeVector3d& view)
    {
        CBasicDrawBuffer buffer;
        fill(buffer, {&element});
        recording.clear();
        recording.view().setViewDirection(view);
        QenDispRepTData data;
        withStream([&](QenStreamAcad& stream) {
            buffer.drawShell(stream, data, 2, &element, &element);
            element.drawOutline(stream, data, buffer, 0);
            element.drawRoundSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0);
            element.drawOvalSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0);
        });
        EXPECT_EQ(shells().size(), 1u) << svg;
        writeSvg(svg, view);
    }

    AcGiRecording recording;
    AcDbObjectId variantId;
};

TEST_F(DrawElementShellTest, RoundPipeRingsQuadsAndEdgeFlags)
{
    const ElementPtr pipe = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;200;1000");
    CBasicDrawBuffer buffer;
    fill(buffer, {pipe.get()});
    EXPECT_EQ(buffer.vertices.length(), 32);
    EXPECT_EQ(buffer.faceList.length(), 80);
    EXPECT_EQ(buffer.edgeList.length(), 64);
    EXPECT_EQ(pipe->firstVertex, 0);
    EXPECT_EQ(pipe->endVertex, 32);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(AcGeVector3d(buffer.vertices[i].asVector()).length(), 100.0, 1e-9);
        EXPECT_NEAR(buffer.vertices[16 + i].x, 1000.0, 1e-9);
    }
    // The first quad and the closing one; flags 1, s, 1, s.
    EXPECT_EQ(std::vector<int>(buffer.faceList.asArrayPtr(), buffer.faceList.asArrayPtr() + 5),
              (std::vector<int>{4, 1, 0, 16, 17}));
    EXPECT_EQ(std::vector<int>(buffer.faceList.asArrayPtr() + 75, buffer.faceList.asArrayPtr() + 80),
              (std::vector<int>{4, 0, 15, 31, 16}));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(buffer.edgeList[i], i % 2 == 0 ? 1 : 0) << i;

    // A shade command draws the buffer; the next rebuild marks the edges along the pipe as
    // silhouettes.
    recording.setRegenType(kAcGiHideOrShadeCommand);
    QenDispRepTData data;
    withStream([&](QenStreamAcad& stream) { buffer.drawShell(stream, data, 2, pipe.get(), pipe.get()); });
    EXPECT_EQ(buffer.regenType, kAcGiHideOrShadeCommand);
    fill(buffer, {pipe.get()});
    for (int i = 1; i < 64; i += 2)
        EXPECT_EQ(buffer.edgeList[i], 2) << i;
}

TEST_F(DrawElementShellTest, RectangularPlacementsAndTaper)
{
    struct Case {
        const wchar_t* line;
        AcGePoint3d first;  // the first vertex: the start rectangle's corner at +Y, -Z
    };
    const Case cases[] = {
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500", {0, 0, 0}},
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500;4", {0, 250, -150}},  // centred
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500;3", {0, 0, 0}},       // as 0
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500;1", {0, 250, 0}},
        {L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500;2", {0, 0, -150}},
        {L"100;;0;0;0;0;0;0;1;;;;;;EXT;300;500;4", {0, 0, 0}},       // a hole is not aligned
        {L"102;;0;0;0;0;0;0;1;;;;;;EXT;300;500;1000;;;5", {-500, 250, -150}},  // centred in all three
        {L"102;;0;0;0;0;0;0;1;;;;;;EXT;300;500;1000;;;3", {500, 0, 0}},        // half its length ahead
    };
    for (const Case& c : cases) {
        const ElementPtr element = parse(c.line);
        CBasicDrawBuffer buffer;
        fill(buffer, {element.get()});
        ASSERT_GE(buffer.vertices.length(), 4) << CStringA(c.line).GetString();
        EXPECT_TRUE(buffer.vertices[0].isEqualTo(c.first)) << CStringA(c.line).GetString();
        EXPECT_TRUE(buffer.vertices[2].isEqualTo(c.first + AcGeVector3d(0.0, -500.0, 300.0)));
    }

    // 200 × 400 tapering to 100 × 200 over 500: the end rectangle is centred on the start's axis.
    const ElementPtr taper = parse(L"102;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500;100;200");
    CBasicDrawBuffer buffer;
    fill(buffer, {taper.get()});
    ASSERT_EQ(buffer.vertices.length(), 8);
    EXPECT_TRUE(buffer.vertices[4].isEqualTo(AcGePoint3d(500.0, -100.0, 50.0)));
    EXPECT_TRUE(buffer.vertices[6].isEqualTo(AcGePoint3d(500.0, -300.0, 150.0)));
    EXPECT_EQ(buffer.faceList.length(), 20);  // four open sides
    EXPECT_EQ(std::vector<int>(buffer.faceList.asArrayPtr(), buffer.faceList.asArrayPtr() + 5),
              (std::vector<int>{4, 1, 0, 4, 5}));

    // A zero size adds nothing and outlines nothing.
    const ElementPtr flat = parse(L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;0");
    fill(buffer, {taper.get(), flat.get()});
    EXPECT_EQ(flat->firstVertex, 8);
    EXPECT_EQ(flat->endVertex, 8);
    EXPECT_EQ(flat->endFace, flat->firstFace);
    recording.clear();
    QenDispRepTData data;
    withStream([&](QenStreamAcad& stream) { flat->drawOutline(stream, data, buffer, 0); });
    EXPECT_TRUE(lines().empty());
}

TEST_F(DrawElementShellTest, FramesOvalsAndHoles)
{
    // A ring of inner diameter 200 and width 20.
    const ElementPtr ring = parse(L"205;;0;0;0;0;0;0;1;;;;;;EXT;200;20");
    CBasicDrawBuffer buffer;
    fill(buffer, {ring.get()});
    ASSERT_EQ(buffer.vertices.length(), 32);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(AcGeVector3d(buffer.vertices[i].asVector()).length(), 120.0, 1e-9);
        EXPECT_NEAR(AcGeVector3d(buffer.vertices[16 + i].asVector()).length(), 100.0, 1e-9);
    }
    EXPECT_EQ(buffer.faceList[0], 16);
    EXPECT_EQ(buffer.faceList[17], -16);

    // A rectangular frame: the outer rectangle 2 r1 larger, the inner one its hole.
    const ElementPtr frame = parse(L"105;;0;0;0;0;0;0;1;;;;;;EXT;200;400;20");
    fill(buffer, {frame.get()});
    ASSERT_EQ(buffer.vertices.length(), 8);
    EXPECT_TRUE(buffer.vertices[0].isEqualTo(AcGePoint3d(0.0, 20.0, -20.0)));
    EXPECT_TRUE(buffer.vertices[2].isEqualTo(AcGePoint3d(0.0, -420.0, 220.0)));
    EXPECT_EQ(buffer.faceList[5], -4);

    // An oval face at 16 segments: four quarter arcs and their joints, one face; its outline
    // closes back to its own first vertex.
    const ElementPtr oval = parse(L"301;;0;0;0;0;0;0;1;;;;;;EXT;200;400");
    fill(buffer, {oval.get()});
    EXPECT_EQ(buffer.vertices.length(), 20);
    EXPECT_EQ(buffer.faceList.length(), 21);
    EXPECT_EQ(buffer.faceList[0], 20);
    recording.clear();
    QenDispRepTData data;
    withStream([&](QenStreamAcad& stream) { oval->drawOutline(stream, data, buffer, 0); });
    const std::vector<Segment> outline = lines();
    ASSERT_EQ(outline.size(), 20u);
    EXPECT_TRUE(outline.back().to.isEqualTo(buffer.vertices[0]));

    // A round hole right after a round face cuts a hole into it.
    const ElementPtr disc = parse(L"201;;0;0;0;0;0;0;1;;;;;;EXT;400");
    const ElementPtr hole = parse(L"200;;0;0;0;0;0;0;1;;;;;;EXT;100");
    fill(buffer, {disc.get(), hole.get()});
    EXPECT_EQ(buffer.faceList[0], 16);
    EXPECT_EQ(buffer.faceList[17], -16);
    EXPECT_EQ(buffer.faceList[18], 16);  // the hole's first index: its own vertices
    EXPECT_EQ(buffer.edgeList.length(), 32);
}

TEST_F(DrawElementShellTest, BoxIsClosedAndSnapsAtItsCornersOnce)
{
    const ElementPtr box = parse(L"104;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500");
    CBasicDrawBuffer buffer;
    fill(buffer, {box.get()});
    const std::vector<AcGePoint3d> points(buffer.vertices.asArrayPtr(),
                                          buffer.vertices.asArrayPtr() + buffer.vertices.length());
    const std::vector<std::int32_t> faces(buffer.faceList.asArrayPtr(),
                                          buffer.faceList.asArrayPtr() + buffer.faceList.length());
    const OcctSewnShell sewn = occtSewShell(points, faces);
    EXPECT_EQ(sewn.faces, 6);
    TopExp_Explorer shells(sewn.shape, TopAbs_SHELL);
    ASSERT_TRUE(shells.More());
    const TopoDS_Shell shell = TopoDS::Shell(shells.Current());
    EXPECT_TRUE(BRep_Tool::IsClosed(shell));
    BRepBuilderAPI_MakeSolid solid(shell);
    ASSERT_TRUE(solid.IsDone());
    GProp_GProps props;
    BRepGProp::VolumeProperties(solid.Solid(), props);
    EXPECT_NEAR(std::fabs(props.Mass()), 4.0e7, 1.0);

    // Two copies sharing their end faces: 12 distinct corners; a round face offers none, and
    // only end-point snap offers any.
    const ElementPtr row = parse(L"104;;0;0;0;0;0;0;1;;;2;500;x;EXT;200;400;500");
    const ElementPtr disc = parse(L"201;;0;0;0;0;0;0;1;;;;;;EXT;400");
    const ElementPtr face = parse(L"101;;0;0;0;0;0;0;1;;;;;;EXT;200;400");
    fill(buffer, {box.get()});
    CBasicDrawElementList list;
    list.append(box.get());
    list.append(nullptr);
    AcGePoint3dArray snap;
    EXPECT_EQ(buffer.getOsnapPoints(list, AcDb::kOsModeEnd, snap), 0);
    EXPECT_EQ(snap.length(), 8);
    snap.setLogicalLength(0);
    buffer.getOsnapPoints(list, AcDb::kOsModeMid, snap);
    EXPECT_EQ(snap.length(), 0);

    fill(buffer, {row.get(), disc.get(), face.get()});
    CBasicDrawElementList all;
    all.append(row.get());
    all.append(disc.get());
    snap.setLogicalLength(0);
    buffer.getOsnapPoints(all, AcDb::kOsModeEnd, snap);
    EXPECT_EQ(snap.length(), 12);
    CBasicDrawElementList faceAndDisc;
    faceAndDisc.append(face.get());
    faceAndDisc.append(disc.get());
    snap.setLogicalLength(0);
    buffer.getOsnapPoints(faceAndDisc, AcDb::kOsModeEnd, snap);
    EXPECT_EQ(snap.length(), 4);
}

TEST_F(DrawElementShellTest, RunsDrawTheirOwnRanges)
{
    // red rectangle, red round face, blue pipe, red rectangle
    const ElementPtr first = parse(L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500");
    const ElementPtr second = parse(L"201;;0;0;0;0;0;0;1;;;;;;EXT;200");
    const ElementPtr third = parse(L"102;;0;0;0;0;0;0;5;;;;;;EXT;300;500;1000");
    const ElementPtr fourth = parse(L"101;;1000;0;0;0;0;0;1;;;;;;EXT;300;500");
    CBasicDrawBuffer buffer;
    fill(buffer, {first.get(), second.get(), third.get(), fourth.get()});
    ASSERT_EQ(buffer.vertices.length(), 4 + 16 + 8 + 4);

    QenDispRepTData data;
    withStream([&](QenStreamAcad& stream) {
        buffer.drawShell(stream, data, 2, first.get(), second.get());
        buffer.drawShell(stream, data, 2, third.get(), third.get());
        buffer.drawShell(stream, data, 2, fourth.get(), fourth.get());
    });
    const auto drawn = shells();
    ASSERT_EQ(drawn.size(), 3u);
    // The first run from the face's first to the round face's last vertex, indices from 0.
    EXPECT_EQ(drawn[0]->points.size(), 20u);
    EXPECT_EQ(drawn[0]->faceList[0], 4);
    EXPECT_EQ(drawn[0]->faceList[1], 0);
    EXPECT_EQ(drawn[0]->faceList[5], 16);
    EXPECT_EQ(drawn[0]->faceList[6], 4);
    EXPECT_EQ(drawn[0]->faceList.size(), 5u + 17u);
    EXPECT_EQ(drawn[0]->traits.colorIndex(), 1);
    // One-element runs draw only their own geometry, in their own colour.
    EXPECT_EQ(drawn[1]->points.size(), 8u);
    EXPECT_EQ(drawn[1]->faceList.size(), 20u);
    EXPECT_TRUE(drawn[1]->points[0].isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_EQ(drawn[1]->traits.colorIndex(), 5);
    EXPECT_EQ(drawn[2]->points.size(), 4u);
    EXPECT_TRUE(drawn[2]->points[0].isEqualTo(AcGePoint3d(1000.0, 0.0, 0.0)));
    ASSERT_TRUE(drawn[2]->edgeData.has_value());
    EXPECT_EQ(drawn[2]->edgeData->visibility.size(), 4u);

    // A run from the rectangle to the pipe: the rectangle's first to the pipe's last vertex.
    recording.clear();
    withStream([&](QenStreamAcad& stream) { buffer.drawShell(stream, data, 2, first.get(), third.get()); });
    ASSERT_EQ(shells().size(), 1u);
    const AcGiRecordedPrimitive& run = *shells()[0];
    EXPECT_EQ(run.points.size(), 28u);
    EXPECT_EQ(run.faceList.size(), 5u + 17u + 20u);
    EXPECT_EQ(run.faceList[1], 0);
    EXPECT_EQ(run.faceList.back(), 24);  // the pipe's last quad ends at its vertex 4 (20 + 4)
    EXPECT_EQ(*std::max_element(run.faceList.begin(), run.faceList.end()), 27);

    // A list of one face: that run is the whole buffer.
    fill(buffer, {first.get()});
    recording.clear();
    withStream([&](QenStreamAcad& stream) { buffer.drawShell(stream, data, 2, first.get(), first.get()); });
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells()[0]->points.size(), 4u);

    // A run of a shell element and a block element takes the shell element alone; two block
    // elements, a hole without its face or another entity draw nothing.
    const ElementPtr block = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe");
    const ElementPtr hole = parse(L"200;;0;0;0;0;0;0;1;;;;;;EXT;100");
    fill(buffer, {second.get(), hole.get(), block.get()});
    recording.clear();
    withStream([&](QenStreamAcad& stream) {
        buffer.drawShell(stream, data, 2, block.get(), second.get());
        buffer.drawShell(stream, data, 2, block.get(), block.get());
        buffer.drawShell(stream, data, 2, hole.get(), hole.get());
    });
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells()[0]->points.size(), 16u);
    recording.clear();
    const AcDbObjectId duct = addToModelSpace(straightDuct(1, 1000.0).release());
    withStream([&](QenStreamAcad& stream) { buffer.drawShell(stream, data, 2, second.get(), second.get()); }, duct);
    EXPECT_TRUE(shells().empty());
}

TEST_F(DrawElementShellTest, TransformAndRebuildFlag)
{
    const ElementPtr face = parse(L"101;;0;0;0;0;0;0;1;;;;;;EXT;300;500");
    CBasicDrawBuffer buffer;
    EXPECT_TRUE(buffer.needsRebuild);
    fill(buffer, {face.get()});
    EXPECT_FALSE(buffer.needsRebuild);
    const int capacity = buffer.vertices.physicalLength();
    EXPECT_EQ(buffer.transformBy(AcGeMatrix3d::translation(AcGeVector3d(10.0, 0.0, 0.0))), 0);
    EXPECT_FALSE(buffer.needsRebuild);
    EXPECT_TRUE(buffer.vertices[0].isEqualTo(AcGePoint3d(10.0, 0.0, 0.0)));
    buffer.needsRebuild = true;
    buffer.transformBy(AcGeMatrix3d::kIdentity);
    EXPECT_TRUE(buffer.needsRebuild);  // kept as it was

    // Once a block copy was added the buffer asks for a rebuild after every transform, also
    // after clearing.
    const ElementPtr block = parse(L"1;;0;0;0;0;0;0;1;;;;;;EXT;Klappe");
    fill(buffer, {face.get(), block.get()});
    EXPECT_EQ(buffer.blockElementCount, 1);
    EXPECT_EQ(buffer.vertices.physicalLength(), capacity);
    buffer.transformBy(AcGeMatrix3d::kIdentity);
    EXPECT_TRUE(buffer.needsRebuild);
    fill(buffer, {face.get()});
    buffer.transformBy(AcGeMatrix3d::kIdentity);
    EXPECT_TRUE(buffer.needsRebuild);
    // Symbol pipes count one block copy per copy.
    const ElementPtr symbol = parse(L"203;;0;0;0;0;0;0;1;;;3;10;x;EXT;250;800;S");
    CBasicDrawBuffer other;
    fill(other, {symbol.get()});
    EXPECT_EQ(other.blockElementCount, 3);
    EXPECT_EQ(other.vertices.length(), 3 * 32);
}

TEST_F(DrawElementShellTest, ShellTraitsBySurfaceModeAndInsulation)
{
    AcDbDictionary* materials = nullptr;
    ASSERT_EQ(db->getMaterialDictionary(materials, AcDb::kForWrite), Acad::eOk);
    const auto addMaterial = [&](const wchar_t* name) {
        auto* material = new AcDbMaterial();
        material->setName(name);
        AcDbObjectId id;
        EXPECT_EQ(materials->setAt(name, material, id), Acad::eOk);
        material->close();
        return id;
    };
    const AcDbObjectId global = addMaterial(L"Global");
    const AcDbObjectId wool = addMaterial(L"Wolle");
    const AcDbObjectId steel = addMaterial(L"Stahl");
    materials->close();
    ASSERT_EQ(db->globalMaterial(), global);

    auto* record = new qenIsoDictRec();
    AcCmColor green;
    green.setRGB(0, 200, 0);
    record->setColor(green);
    record->setMaterialId(wool);
    AcDbObjectId recordId;
    ASSERT_EQ(db->addAcDbObject(recordId, record), Acad::eOk);
    record->close();
    {
        AcDbObjectPointer<qenDbVariant> variant(variantId, AcDb::kForWrite);
        ASSERT_EQ(variant.openStatus(), Acad::eOk);
        variant->setIsoRecordId(recordId);
        variant->setColorIndex(3);
    }

    ElementPtr face = parse(L"101;;0;0;0;0;0;0;;;;;;;EXT;300;500");  // by block
    face->materialId = steel;
    CBasicDrawBuffer buffer;
    fill(buffer, {face.get()});
    QenDispRepTData data;
    const auto drawBoth = [&] {
        recording.clear();
        withStream([&](QenStreamAcad& stream) {
            buffer.drawShell(stream, data, 2, face.get(), face.get());
            buffer.drawShell(stream, data, 3, face.get(), face.get());
        });
        return shells();
    };

    setConfiguration([](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(eOberflaecheObjektfarbe); });
    auto drawn = drawBoth();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->traits.colorIndex(), 3);  // by block: the equipment's colour
    EXPECT_TRUE(drawn[0]->traits.materialId.isNull());
    EXPECT_EQ(drawn[1]->traits.color.green(), 200);
    EXPECT_EQ(drawn[1]->traits.materialId, global);

    setConfiguration([](qenVpDispCfg& cfg) { cfg.setOberflaecheDisplayMode(eOberflaecheMaterial); });
    drawn = drawBoth();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0]->traits.materialId, steel);
    EXPECT_EQ(drawn[1]->traits.materialId, wool);

    // An insulation record that does not open: black, 0.25 mm, no material.
    {
        AcDbObjectPointer<qenDbVariant> variant(variantId, AcDb::kForWrite);
        variant->setIsoRecordId(AcDbObjectId::kNull);
    }
    drawn = drawBoth();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(drawn[1]->traits.color.isByColor());
    EXPECT_EQ(drawn[1]->traits.color.green(), 0);
    EXPECT_EQ(drawn[1]->traits.lineWeight, AcDb::kLnWt025);
    EXPECT_TRUE(drawn[1]->traits.materialId.isNull());
}

TEST_F(DrawElementShellTest, RoundSilhouettes)
{
    QenDispRepTData data;
    const auto silhouette = [&](CBasicDrawElement& element, const AcGeVector3d& view) {
        recording.clear();
        recording.view().setViewDirection(view);
        withStream([&](QenStreamAcad& stream) {
            element.drawRoundSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0);
        });
        return lines();
    };

    // From above: two lines 1000 long at ±100 across the axis; along the axis nothing.
    const ElementPtr pipe = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;200;1000");
    std::vector<Segment> drawn = silhouette(*pipe, AcGeVector3d(0.0, 0.0, 1.0));
    ASSERT_EQ(drawn.size(), 2u);
    for (const Segment& s : drawn) {
        EXPECT_NEAR(std::fabs(s.from.y), 100.0, 1e-9);
        EXPECT_NEAR(s.from.distanceTo(s.to), 1000.0, 1e-9);
    }
    EXPECT_NEAR(drawn[0].from.y + drawn[1].from.y, 0.0, 1e-9);
    EXPECT_TRUE(silhouette(*pipe, AcGeVector3d(1.0, 0.0, 0.0)).empty());

    // A cone from the side: from ±150 to ±50.
    const ElementPtr cone = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;300;1000;100");
    drawn = silhouette(*cone, AcGeVector3d(0.0, -1.0, 0.0));
    ASSERT_EQ(drawn.size(), 2u);
    for (const Segment& s : drawn) {
        EXPECT_NEAR(std::fabs(s.from.z), 150.0, 1e-9);
        EXPECT_NEAR(std::fabs(s.to.z), 50.0, 1e-9);
        EXPECT_NEAR(s.to.x, 1000.0, 1e-9);
    }

    // Obliquely: the lines run from the wide circle to the narrow one through the apex and touch
    // both circles as seen.
    const AcGeVector3d oblique = AcGeVector3d(0.5, -1.0, 0.8).normal();
    drawn = silhouette(*cone, oblique);
    ASSERT_EQ(drawn.size(), 2u);
    const AcGePoint3d apex(1500.0, 0.0, 0.0);
    for (const Segment& s : drawn) {
        EXPECT_NEAR(s.from.x, 0.0, 1e-6);
        EXPECT_NEAR(AcGeVector3d(s.from.y, s.from.z, 0.0).length(), 150.0, 1e-6);
        EXPECT_NEAR(s.to.x, 1000.0, 1e-6);
        EXPECT_NEAR(AcGeVector3d(s.to.y, s.to.z, 0.0).length(), 50.0, 1e-6);
        EXPECT_LT((s.to - s.from).crossProduct(apex - s.from).length() / (apex - s.from).length(), 1e-6);
        // Tangent as seen: the view, the circle's tangent and the line lie in one plane.
        const AcGeVector3d tangent = AcGeVector3d::kXAxis.crossProduct(s.from - AcGePoint3d::kOrigin).normal();
        EXPECT_NEAR(oblique.dotProduct(tangent.crossProduct((s.to - s.from).normal())), 0.0, 1e-9);
    }
    EXPECT_GT(drawn[0].from.distanceTo(drawn[1].from), 1.0);
    // The same cone described from its narrow end gives the same lines.
    const ElementPtr reversed = parse(L"202;;1000;0;0;180;0;0;1;;;;;;EXT;100;1000;300");
    const std::vector<Segment> again = silhouette(*reversed, oblique);
    ASSERT_EQ(again.size(), 2u);
    for (const Segment& s : again) {
        const bool matches = std::any_of(drawn.begin(), drawn.end(), [&](const Segment& o) {
            const auto near = [](const AcGePoint3d& p, const AcGePoint3d& q) { return p.distanceTo(q) < 1e-6; };
            return (near(o.from, s.to) && near(o.to, s.from)) || (near(o.from, s.from) && near(o.to, s.to));
        });
        EXPECT_TRUE(matches) << s.from.x << " " << s.from.y << " " << s.from.z;
    }
    // Seen from inside the wide end towards the apex: nothing.
    EXPECT_TRUE(silhouette(*cone, AcGeVector3d(-1.0, 0.0, 0.05).normal()).empty());

    // A far end fitted to a body of diameter 400: l + 200 - sqrt(30000); a body narrower than
    // the pipe leaves the end flat.
    const ElementPtr fitted = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;200;1000;;400");
    drawn = silhouette(*fitted, AcGeVector3d(0.0, 0.0, 1.0));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0].from.distanceTo(drawn[0].to), 1000.0 + 200.0 - std::sqrt(30000.0), 1e-9);
    EXPECT_NEAR(drawn[0].from.distanceTo(drawn[0].to), 1026.8, 0.05);
    const ElementPtr narrowBody = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;200;1000;;100");
    drawn = silhouette(*narrowBody, AcGeVector3d(0.0, 0.0, 1.0));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[0].from.distanceTo(drawn[0].to), 1000.0, 1e-9);

    // Other codes draw none; the transform places the lines.
    const ElementPtr oval = parse(L"302;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000");
    EXPECT_TRUE(silhouette(*oval, AcGeVector3d(0.0, 0.0, 1.0)).empty());
    recording.clear();
    withStream([&](QenStreamAcad& stream) {
        pipe->drawRoundSilhouette(stream, data, AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, 500.0)), 0);
    });
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NEAR(lines()[0].from.z, 500.0, 1e-9);
}

TEST_F(DrawElementShellTest, OvalSilhouettes)
{
    QenDispRepTData data;
    const auto silhouette = [&](CBasicDrawElement& element, const AcGeVector3d& view) {
        recording.clear();
        recording.view().setViewDirection(view);
        withStream([&](QenStreamAcad& stream) {
            element.drawOvalSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0);
        });
        return lines();
    };
    for (const wchar_t* line : {L"302;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000", L"302;;0;0;0;0;0;0;1;;;;;;EXT;400;200;1000"}) {
        const ElementPtr oval = parse(line);
        const bool wide = oval->b > oval->a;
        // From above the lines lie the width apart, from the side the height (as seen).
        std::vector<Segment> drawn = silhouette(*oval, AcGeVector3d(0.0, 0.0, 1.0));
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_NEAR(std::fabs(drawn[0].from.y - drawn[1].from.y), oval->b, 1e-9);
        EXPECT_NEAR(drawn[0].from.distanceTo(drawn[0].to), 1000.0, 1e-9);
        drawn = silhouette(*oval, AcGeVector3d(0.0, -1.0, 0.0));
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_NEAR(std::fabs(drawn[0].from.z - drawn[1].from.z), oval->a, 1e-9);
        // The lines lie on the oval: each on one of the half circles.
        for (const Segment& s : drawn) {
            const double straight = std::fabs(oval->b - oval->a) / 2.0, radius = std::min(oval->a, oval->b) / 2.0;
            const AcGePoint3d centre = wide ? AcGePoint3d(0.0, s.from.y < 0.0 ? -straight : straight, 0.0)
                                            : AcGePoint3d(0.0, 0.0, s.from.z < 0.0 ? -straight : straight);
            EXPECT_NEAR(s.from.distanceTo(centre), radius, 1e-9);
        }
        EXPECT_TRUE(silhouette(*oval, AcGeVector3d(-1.0, 0.0, 0.0)).empty());
    }
}

TEST_F(DrawElementShellTest, APipeEndingOnARoundBodyHasItsFarRingOnTheBodyWhereItsSilhouetteEnds)
{
    // DN 100 over 500 onto a body of diameter 400: the body's axis runs along Y at x = 700.
    const ElementPtr pipe = parse(L"202;;0;0;0;0;0;0;1;;;;;;EXT;100;500;;400");
    CBasicDrawBuffer buffer;
    fill(buffer, {pipe.get()});
    ASSERT_EQ(buffer.vertices.length(), 32);
    double lo = 1e300, hi = -1e300;
    for (int i = 16; i < 32; ++i) {
        const AcGePoint3d& p = buffer.vertices[i];
        EXPECT_NEAR(std::hypot(p.x - 700.0, p.z), 200.0, 1e-4) << "ring point " << i << " off the body";
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    const double rise = 200.0 - std::sqrt(200.0 * 200.0 - 50.0 * 50.0);
    // The body's modeller cone narrows by a ten-millionth per unit along its axis.
    EXPECT_NEAR(lo, 500.0, 1e-4);
    EXPECT_NEAR(hi - lo, rise, 1e-4);
    EXPECT_NEAR(rise, 6.35, 0.005);

    // Seen from the side the silhouette runs to the ring's farthest points.
    recording.clear();
    recording.view().setViewDirection(AcGeVector3d(0.0, -1.0, 0.0));
    QenDispRepTData data;
    withStream([&](QenStreamAcad& stream) { pipe->drawRoundSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0); });
    const std::vector<Segment> drawn = lines();
    ASSERT_EQ(drawn.size(), 2u);
    for (const Segment& s : drawn) {
        double nearest = 1e300;
        for (int i = 16; i < 32; ++i)
            nearest = std::min(nearest, s.to.distanceTo(buffer.vertices[i]));
        EXPECT_NEAR(nearest, 0.0, 1e-4);
        EXPECT_NEAR(s.to.x, 500.0 + rise, 1e-9);
    }
}

TEST_F(DrawElementShellTest, ATaperedOvalPipeIsBoundedByItsEndSectionToo)
{
    QenDispRepTData data;
    // 200 high and 400 wide tapering to 100 x 200 over 1000.
    const ElementPtr oval = parse(L"302;;0;0;0;0;0;0;1;;;;;;EXT;200;400;1000;100;200");
    const auto silhouette = [&](const AcGeVector3d& view) {
        recording.clear();
        recording.view().setViewDirection(view);
        withStream([&](QenStreamAcad& stream) { oval->drawOvalSilhouette(stream, data, AcGeMatrix3d::kIdentity, 0); });
        return lines();
    };
    std::vector<Segment> drawn = silhouette(AcGeVector3d(0.0, 0.0, 1.0));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(std::fabs(drawn[0].from.y - drawn[1].from.y), 400.0, 1e-9) << "at the start";
    EXPECT_NEAR(std::fabs(drawn[0].to.y - drawn[1].to.y), 200.0, 1e-9) << "at the end";
    for (const Segment& s : drawn)
        EXPECT_NEAR(s.to.x, 1000.0, 1e-9);
    drawn = silhouette(AcGeVector3d(0.0, -1.0, 0.0));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(std::fabs(drawn[0].from.z - drawn[1].from.z), 200.0, 1e-9);
    EXPECT_NEAR(std::fabs(drawn[0].to.z - drawn[1].to.z), 100.0, 1e-9);
    // Each line ends on a half circle of the end section (centres 50 off the axis, radius 50).
    for (const Segment& s : drawn)
        EXPECT_NEAR(std::min(s.to.distanceTo(AcGePoint3d(1000.0, -50.0, 0.0)),
                             s.to.distanceTo(AcGePoint3d(1000.0, 50.0, 0.0))),
                    50.0, 1e-9);
}

TEST_F(DrawElementShellTest, SvgRenderings)
{
    const AcGeVector3d view(-1.0, -1.5, 1.0);
    ElementPtr box = parse(L"104;;0;0;0;0;0;0;1;;;;;;EXT;200;400;500");
    drawElement(*box, "drawelement-box", view);
    EXPECT_EQ(lines().size(), 12u);
    ElementPtr cone = parse(L"202;;0;0;0;0;0;0;3;;;;;;EXT;300;1000;100");
    drawElement(*cone, "drawelement-cone", view);
    EXPECT_EQ(lines().size(), 32u + 2u);
    ElementPtr frame = parse(L"105;;0;0;0;30;0;0;5;;;;;;EXT;200;400;40");
    drawElement(*frame, "drawelement-frame", view);
    EXPECT_EQ(lines().size(), 8u);
    ElementPtr oval = parse(L"302;;0;0;0;0;0;0;4;;;;;;EXT;200;400;1000;300;500");
    drawElement(*oval, "drawelement-ovalpipe", view);
    EXPECT_EQ(lines().size(), 40u + 2u);
}
