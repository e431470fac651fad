// The three.js export: the JSON model and its text, the conversion of a drawing file with its
// freshness rules and gzip archive, what the three.js capture makes of the primitives, and the
// outside readers (three's JSONLoader, gzip -t).
#include "IfcMakerFixture.h"
#include "OutsideProgram.h"

#include "corvex/threejs/D2JGiCapture.h"
#include "corvex/threejs/D2JGiContexts.h"
#include "corvex/threejs/ThreeJsGenerator.h"
#include "corvex/threejs/ThreeJsJsonWriter.h"
#include "corvex/threejs/ThreeJsModel.h"
#include "corvex/framework/AcDbAnschluss.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbPolyline.h>
#include <win/UiService.h>

#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <qentest/RunPath.h>

// Draws one triangle (0,0,0), (1,0,0), (0,1,0) as a shell.
class D2JTrianglePart : public IfcBoxPart {
public:
    ACRX_DECLARE_MEMBERS(D2JTrianglePart);

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        // The triangle has fixed coordinates and ignores the part's ends, so a test knows its
        // vertices in advance. MirroringScaleReversesTriangles relies on the first one lying in
        // the origin.
        const AcGePoint3d v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // A face list holds the number of corners followed by their indices, so one triangle takes
        // four entries, and that length goes into the shell call beside the vertex count 3.
        const std::int32_t faces[4] = {3, 0, 1, 2};
        mode->geometry().shell(3, v, 4, faces);
        return true;
    }
};

ACRX_DXF_DEFINE_MEMBERS(D2JTrianglePart, IfcBoxPart, 25, 0, AcDb::kEraseAllowed, D2JTRIANGLEPART, CorvexTests)

namespace {

namespace fs = std::filesystem;

// Returns the unpacked bytes, or an empty string when the file cannot be opened, so a missing
// archive shows up as a failed text comparison. zlib also passes plain files through unchanged,
// which is why OutsideReadersTakeTheFiles runs gzip -t as well.
std::string gunzip(const fs::path& path)
{
    std::string out;
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr)
        return out;
    char buffer[65536];
    // gzread gives 0 at the end and a negative number on an error. Both end the loop, so a damaged
    // archive yields the text read up to that point.
    for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    gzclose(in);
    return out;
}

int countOf(const std::wstring& text, const std::wstring& piece)
{
    int count = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (std::size_t at = text.find(piece); at != std::wstring::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Moves the file's write time into the past. Ages that lie 100 seconds apart give the freshness
// tests a clear order whatever the resolution of the file system's clock.
void setAge(const fs::path& path, int secondsAgo)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

}  // namespace

class ThreeJsExportTest : public IfcMakerTest {
protected:
    void SetUp() override
    {
        IfcMakerTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // lines below would go on with a fixture that is not set up.
        if (HasFatalFailure())
            return;
        // The class has to be registered before the class hierarchy is rebuilt, and both have to
        // happen before a test creates a D2JTrianglePart.
        D2JTrianglePart::rxInit();
        acrxBuildClassHierarchy();
        qenwin::UiService::instance().clear();
        // The capture writes into whatever model is registered here. The state is global and holds
        // just a pointer; the model itself belongs to the fixture.
        setD2JModel(&model);
        d2jState().baseTranslation = AcGeVector3d();
    }

    void TearDown() override
    {
        // Unregisters the model before the fixture is destroyed, otherwise the global state would
        // keep a pointer to a dead member.
        setD2JModel(nullptr);
        // AttributeDefinitionIsAConnectionPointFromTheInsertionBase changes this global value;
        // resetting it keeps the shift from reaching the next test.
        d2jState().baseTranslation = AcGeVector3d();
        qenwin::UiService::instance().clear();
        IfcMakerTest::TearDown();
    }

    // Model space of the drawing captured into the test's model.
    void capture()
    {
        // The ASSERT macros in here leave capture() but not the calling test, which then goes on
        // with whatever the model holds.
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(db->getBlockTable(table, AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead), Acad::eOk);
        table->close();
        captureModelSpace(space, 4);
        space->close();
    }

    // Creates a part on the heap that the caller has to hand on, to block() or place(). Its two
    // ends point outwards along X and have no influence on the triangle drawn.
    static D2JTrianglePart* triangle()
    {
        auto* part = new D2JTrianglePart();
        part->addEnd({0, 0, 0}, {-1, 0, 0});
        part->addEnd({1, 0, 0}, {1, 0, 0});
        return part;
    }

    // Counts the quads by their type number. In three's JSON format the type is a bit mask: 1 for
    // a quad, 2 for a material index, 16 for a face normal. A quad is therefore 1 + 2 + 16 = 19
    // and a triangle 2 + 16 = 18.
    std::size_t quads() const
    {
        return static_cast<std::size_t>(std::count_if(model.faces.begin(), model.faces.end(),
                                                      [](const jsonFace& f) { return f.fields[0] == 19; }));
    }

    // Copies the texts of the messages recorded since SetUp cleared the service, so a count starts
    // from zero in each test.
    std::vector<std::wstring> messages() const
    {
        std::vector<std::wstring> texts;
        for (const auto& record : qenwin::UiService::instance().messages())
            texts.push_back(record.text);
        return texts;
    }

    // Tests empty it by assigning a new ThreeJsModel. The object keeps its address, so the pointer
    // registered in SetUp stays valid.
    ThreeJsModel model;
};

TEST_F(ThreeJsExportTest, EmptyModelIsACompleteFileWithItsDefaults)
{
    const std::wstring text = ThreeJsModel().jsonText(L"leer.dwg").str();
    // rfind with position 0 can match nowhere but at the start, so this is a check of how the text
    // begins.
    EXPECT_EQ(text.rfind(L"{\n\n\t\"metadata\" : {\n\t\t\"formatVersion\" : 3,\n\t\t\"sourceFile\"    : \"leer.dwg\",", 0),
              0u);
    // Without a single face there are already one material and six normals. Indices of added ones
    // therefore start at 1 and 6, as the next test shows.
    EXPECT_NE(text.find(L"\"materials\"     : 1,\n\t\t\"faces\"         : 0,\n\t\t\"vertices\"      : 0,\n\t\t"
                        L"\"normals\"       : 6,"),
              std::wstring::npos);
    EXPECT_NE(text.find(L"\t\"qeNtar\": [\n\t],\n\n\t\"scale\": 1.000000,\n\n\t\"connectors\": [\n\t],\n\n"),
              std::wstring::npos);
    EXPECT_NE(text.find(L"\"colorDiffuse\"  : [0.519995,0.519995,0.519995],"), std::wstring::npos);
    EXPECT_NE(text.find(L"\"specularCoef\"  : 96.078431,\n\t\t\t\"transparency\"  : 1.000000\n\t\t}"), std::wstring::npos);
    EXPECT_NE(text.find(L"\t\"faces\": [\n\t],\n\n\t\"vertices\": [\n\t],\n\n"), std::wstring::npos);
    // The normals in the three.js axes: (x, y, z) as (x, z, -y).
    EXPECT_NE(text.find(L"\t\"normals\": [\n\t\t1.000000,0.000000,-0.000000,\n\t\t0.000000,0.000000,-1.000000,\n\t\t"
                        L"0.000000,1.000000,-0.000000,"),
              std::wstring::npos);
    const std::wstring tail = L"\t\"colors\": [],\n\n\t\"uvs\": [[]]\n\n}";
    // The subtraction below is unsigned: a text shorter than the tail would wrap round and make
    // substr throw.
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(ThreeJsExportTest, VerticesAreWrittenYUpAndColourMaterialsAreReused)
{
    const AcGePoint3d points[3] = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};
    model.useColourMaterial(0xFF0000);
    model.addTriangle(points, AcGeVector3d::kZAxis);
    // The same colour a second time must find the existing material: the model ends with two, the
    // default one at index 0 and red at index 1.
    model.useColourMaterial(0xFF0000);
    model.addTriangle(points, AcGeVector3d::kZAxis);
    ASSERT_EQ(model.materials.size(), 2u);
    // In memory the material index sits at fields[5], because a face keeps room for four vertices.
    // The text of a triangle leaves the fourth out, so there the index is the fifth number.
    EXPECT_EQ(model.faces[0].fields[5], 1);
    EXPECT_EQ(model.faces[1].fields[5], 1);
    const std::wstring text = model.jsonText(L"a.dwg").str();
    // The point (1, 2, 3) is written as (1, 3, -2): z becomes the height and the old y is negated.
    EXPECT_NE(text.find(L"\t\"vertices\": [\n\t\t1.000000,3.000000,-2.000000,"), std::wstring::npos);
    EXPECT_NE(text.find(L"\"colorDiffuse\"  : [1.000000,0.000000,0.000000],"), std::wstring::npos);
    EXPECT_NE(text.find(L"\"specularCoef\"  : 100.000000,"), std::wstring::npos);
    // Equal triangles share neither vertices nor normals. The second one gets the vertices 3, 4, 5
    // and the normal 7, the first one 0, 1, 2 and the normal 6, right behind the six defaults.
    EXPECT_NE(text.find(L"\t\"faces\": [\n\t\t18,0,1,2,1,6,\n\t\t18,3,4,5,1,7\n\t],"), std::wstring::npos);
}

TEST_F(ThreeJsExportTest, TransparentMaterialAndMaterialOfHalfOpacity)
{
    auto* material = new AcDbMaterial();
    AcGiMaterialColor diffuse;
    diffuse.setMethod(AcGiMaterialColor::kOverride);
    diffuse.setColor(AcCmEntityColor(0, 0, 255));
    material->setDiffuse(diffuse, AcGiMaterialMap());
    // An opacity of 0.5 is expected as a transparency of 0.25 in the model and in the text, so the
    // number in the file is not the opacity itself.
    material->setOpacity(0.5, AcGiMaterialMap());
    const AcDbObjectId id = addObject(material);
    // Constructing the traits already adds a black material to the registered model, which moves
    // the drawing's material to index 2.
    D2JGiSubEntityTraits traits;
    traits.setMaterial(id);
    ASSERT_EQ(model.materials.size(), 3u);  // grey, black of the new traits, the material
    EXPECT_DOUBLE_EQ(model.materials[2].transparency, 0.25);
    EXPECT_DOUBLE_EQ(model.materials[2].specularCoef, 1000.0);
    EXPECT_DOUBLE_EQ(model.materials[2].diffuse.z, 1.0);
    // Setting a material that the model already has must not add it again.
    traits.setMaterial(id);
    EXPECT_EQ(model.materials.size(), 3u);
    const std::wstring text = model.jsonText(L"a.dwg").str();
    // The text must occur exactly once: neither the default material nor the black one may be
    // written as transparent with these values.
    EXPECT_EQ(countOf(text, L"\"transparent\"   : true,\n\t\t\t\"specularCoef\"  : 1000.000000,\n\t\t\t\"transparency\"  : "
                            L"0.250000\n"),
              1);
}

TEST_F(ThreeJsExportTest, RoundConnectionAndEscapedTexts)
{
    AcDbAnschluss connection;
    connection.setVerbindungsTyp(SteckverbindungRundInnen);
    connection.setDn(100);
    connection.setDurchmesser(108);
    // The quote and the backslash would break the JSON string if they were written as they are;
    // the file must hold a backslash before each of them.
    connection.setBerechnungsTyp(L"Zu\"luft\\");
    connection.setCoords({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    model.addConnection(connection);
    // at() throws when no connection was added, which fails the test instead of reading past the
    // end.
    const auto& v = model.connections.at(0).values;
    EXPECT_EQ(v[4], L"Rund");
    EXPECT_EQ(v[0], L"100.000000");
    EXPECT_EQ(v[1], L"108.000000");
    EXPECT_EQ(v[2], L"-1");
    EXPECT_EQ(v[3], L"-1");
    // The position is joined with colons in the drawing's own axes. Unlike the vertices it is not
    // turned to y-up, so (1, 2, 3) stays 1:2:3.
    EXPECT_EQ(v[5], L"1.000000:2.000000:3.000000");
    EXPECT_EQ(v[11], L"U");
    EXPECT_EQ(v[12], L"Rohr");
    const std::wstring text = model.jsonText(L"a\"b.dwg").str();
    EXPECT_NE(text.find(L"\"sourceFile\"    : \"a\\\"b.dwg\","), std::wstring::npos);
    EXPECT_NE(text.find(L"\t\t\t\"Berechnungstyp\" : \"Zu\\\"luft\\\\\",\n"), std::wstring::npos);
    EXPECT_NE(text.find(L"\t\t\t\"RohrKanal\" : \"Rohr\"\n\t\t}"), std::wstring::npos);
    EXPECT_EQ(jsonEscaped(L"a\nb\tc\x01"), L"a\\nb\\tc\\u0001");
}

TEST_F(ThreeJsExportTest, LineBecomesTwoCrossedDoubleSidedStrips)
{
    place(new AcDbLine({0, 0, 0}, {10, 0, 0}), L"0", 1);
    capture();
    // Two strips with a front and a back quad each make 4 faces. Quads do not share vertices,
    // hence 4 * 4 = 16.
    EXPECT_EQ(model.faces.size(), 4u);
    EXPECT_EQ(quads(), 4u);
    EXPECT_EQ(model.vertices.size(), 16u);
}

TEST_F(ThreeJsExportTest, CircleOfRadiusOneIs32QuadsAndATinyOneNothing)
{
    D2JGiWorldGeometry geometry;
    // The current transform is global, so the test saves it, works with the identity to get
    // coordinates back as given, and restores it at the end.
    const AcGeMatrix3d start = d2jState().current;
    d2jState().current = AcGeMatrix3d();
    // The tiny circle answers true and adds nothing, the drawn one below answers false; the return
    // value does not report that something was drawn.
    EXPECT_TRUE(geometry.circle(AcGePoint3d(5, 5, 2), 1e-6, AcGeVector3d::kZAxis));
    EXPECT_TRUE(model.faces.empty());
    EXPECT_FALSE(geometry.circle(AcGePoint3d(5, 5, 2), 1.0, AcGeVector3d::kZAxis));
    EXPECT_EQ(quads(), 32u);
    // The ring lies flat in the plane of the circle, so each vertex keeps the centre's z of 2.
    for (const jsonVertex& v : model.vertices)
        EXPECT_NEAR(v.z, 2.0, 1e-12);
    d2jState().current = start;
}

TEST_F(ThreeJsExportTest, AttributeDefinitionIsAConnectionPointFromTheInsertionBase)
{
    // The base translation is added to captured positions: the definition at (1, 2, 0) comes out
    // as a point at (0, 2, 0).
    d2jState().baseTranslation = AcGeVector3d(-1, 0, 0);
    auto* definition = new AcDbAttributeDefinition({1, 2, 0}, L"", L"ANSCHLUSS1", L"");
    addToModelSpace(definition);
    capture();
    ASSERT_EQ(model.connectionPoints.size(), 1u);
    const jsonAttribute& point = model.connectionPoints[0];
    EXPECT_EQ(point.name, L"ANSCHLUSS1");
    EXPECT_TRUE(point.position.isEqualTo({0, 2, 0}));
    EXPECT_TRUE(point.xVector.isEqualTo({1, 0, 0}));
    EXPECT_TRUE(point.yVector.isEqualTo({0, 1, 0}));
    EXPECT_TRUE(model.faces.empty());
}

TEST_F(ThreeJsExportTest, MirroringScaleReversesTriangles)
{
    const AcDbObjectId def = block(L"TRI", {triangle()});
    // The sign of the product of the factors decides. One negative factor mirrors and turns the
    // order round; with two negative ones it is a rotation and the order stays.
    const std::pair<AcGeScale3d, bool> cases[] = {
        {AcGeScale3d(1, 1, 1), false}, {AcGeScale3d(-1, 1, 1), true}, {AcGeScale3d(-1, -1, 1), false}};
    for (const auto& [scale, reversed] : cases) {
        model = ThreeJsModel();
        auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, def);
        ASSERT_EQ(reference->setScaleFactors(scale), Acad::eOk);
        const AcDbObjectId id = place(reference, L"0", 1);
        capture();
        ASSERT_EQ(model.faces.size(), 1u);
        const jsonFace& face = model.faces[0];
        // The first vertex is the triangle's p0 = (0,0,0) unless the order was turned.
        const jsonVertex& first = model.vertices[static_cast<std::size_t>(face.fields[1])];
        // The origin stays in place under each of these scales, so whether the first vertex lies
        // there tells the order of the corners and nothing else.
        EXPECT_EQ(first.x == 0.0 && first.y == 0.0, !reversed) << scale.sx << " " << scale.sy;
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForWrite), Acad::eOk);
        // The reference has to go before the next round, otherwise that capture would find two
        // triangles instead of one.
        entity->erase();
        entity->close();
    }
}

TEST_F(ThreeJsExportTest, ClosedPolylineStripsReturnToTheFirstVertexAndWallsAreTriangles)
{
    AcDbPolyline pline;
    const AcGePoint2d corners[3] = {{0, 0}, {10, 0}, {0, 10}};
    for (unsigned i = 0; i < 3; ++i)
        pline.addVertexAt(i, corners[i]);
    pline.setClosed(true);
    D2JGiWorldDraw draw(4);
    // The geometry calls reach the traits through this global pointer. It points into the local
    // draw object and is cleared at the end of the test.
    d2jState().traits = &draw.m_traits;
    d2jState().current = AcGeMatrix3d();
    model = ThreeJsModel();
    draw.geometry().pline(pline);
    // Three segments, the closing one included, with four quads each as for a single line.
    ASSERT_EQ(quads(), 12u);
    // The last strip ends at the first vertex.
    const jsonFace& last = model.faces.back();
    const jsonVertex& end = model.vertices[static_cast<std::size_t>(last.fields[2])];
    // The vertex lies beside the corner (0, 0) by 0.75, at the edge of the strip and not on its
    // axis; the comparison uses the squares.
    EXPECT_NEAR(end.x * end.x + end.y * end.y + end.z * end.z, 0.75 * 0.75, 1e-9);

    model = ThreeJsModel();
    // With a thickness the polyline becomes walls instead of strips: three segments with two
    // triangles each make 6 faces and no quad.
    pline.setThickness(2.0);
    draw.geometry().pline(pline);
    EXPECT_EQ(quads(), 0u);
    EXPECT_EQ(model.faces.size(), 6u);
    d2jState().traits = nullptr;
}

TEST_F(ThreeJsExportTest, QuadIsSplitAlongTheDiagonalTheCircleTestChooses)
{
    D2JGiWorldDraw draw(4);
    d2jState().traits = &draw.m_traits;
    d2jState().current = AcGeMatrix3d();
    // p3 lies inside the circle through p0, p1, p2: split along p1-p3.
    const AcGePoint3d v[4] = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 0.5, 0}};
    const std::int32_t list[5] = {4, 0, 1, 2, 3};
    draw.geometry().shell(4, v, 5, list);
    ASSERT_EQ(model.faces.size(), 2u);
    // Field 0 is the type of the face, so corner k is found at field 1 + k.
    const auto at = [this](const jsonFace& f, int k) { return model.vertices[static_cast<std::size_t>(f.fields[1 + k])]; };
    // A split along p0-p2 would put p2 with x = 4 here and start the second triangle at p0 with x
    // = 0, so these values tell the two diagonals apart.
    EXPECT_DOUBLE_EQ(at(model.faces[0], 2).x, 1.0);  // (p0, p1, p3)
    EXPECT_DOUBLE_EQ(at(model.faces[1], 0).x, 4.0);  // (p1, p2, p3)
    EXPECT_DOUBLE_EQ(at(model.faces[1], 1).y, 1.0);
    d2jState().traits = nullptr;
}

TEST_F(ThreeJsExportTest, ModelToWorldQueryLeavesTheCurrentTransform)
{
    D2JGiWorldGeometry geometry;
    // Gives the transform stack a known bottom, so that the pop at the end has an identity to
    // return to.
    d2jState().transforms.assign(1, AcGeMatrix3d());
    d2jState().current = AcGeMatrix3d();
    const AcGeMatrix3d move = AcGeMatrix3d::translation({0, 3, 0});
    geometry.pushModelTransform(move);
    AcGeMatrix3d a, b, worldToModel;
    // Asked twice on purpose: if the query changed the current transform, the second answer would
    // differ from the first.
    geometry.getModelToWorldTransform(a);
    geometry.getModelToWorldTransform(b);
    geometry.getWorldToModelTransform(worldToModel);
    // Pins the direction of both queries. After the push the model-to-world query gives the
    // inverse of the move and the world-to-model query the move itself.
    EXPECT_TRUE(a.isEqualTo(move.inverse()));
    EXPECT_TRUE(b.isEqualTo(move.inverse()));
    EXPECT_TRUE(worldToModel.isEqualTo(move));
    EXPECT_TRUE(geometry.popModelTransform());
    EXPECT_TRUE(d2jState().current.isEqualTo(AcGeMatrix3d::kIdentity));
}

class ThreeJsConvertTest : public ThreeJsExportTest {
protected:
    void SetUp() override
    {
        ThreeJsExportTest::SetUp();
        // Takes the test's model out of the global state, so that what a conversion captures does
        // not end up in it.
        setD2JModel(nullptr);
    }

    // The drawing saved into the test's folder; its path.
    fs::path saveDrawing(const std::string& name = "plan.dwg")
    {
        const fs::path path = qentest::testPath(name);
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(db->saveAs(path.wstring().c_str()), Acad::eOk);
        return path;
    }

    // It remembers that it has told of a failed archive until reset() is called, so each test
    // starts with a fresh one.
    ThreeJsGenerator generator;
};

TEST_F(ThreeJsConvertTest, EmptyDrawingGivesAWholeArchiveAndNoJson)
{
    const fs::path drawing = saveDrawing();
    const fs::path json = qentest::testPath("leer.json");
    generator.convert(CString(drawing.wstring().c_str()), CString(json.wstring().c_str()));
    // The JSON is just a step on the way: after the conversion the archive, named like the JSON
    // with .gz added, is what remains.
    EXPECT_FALSE(fs::exists(json));
    const std::string text = gunzip(qentest::testPath("leer.json.gz"));
    // The file has CR LF line ends, whereas jsonText() in the tests above has plain line feeds.
    EXPECT_NE(text.find("\"materials\"     : 1,\r\n"), std::string::npos);
    EXPECT_NE(text.find("\"normals\"       : 6,\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "\r\n}");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ThreeJsConvertTest, MixedCasePathIsWrittenInLowerCaseFromTheInsertionBase)
{
    // The insertion base is the origin of the exported model: the line from x = 100 to 110 is
    // written from 0 to 10.
    ASSERT_EQ(db->setInsbase({100, 0, 0}), Acad::eOk);
    place(new AcDbLine({100, 0, 0}, {110, 0, 0}), L"0", 1);
    const fs::path drawing = saveDrawing();
    generator.convert(CString(drawing.wstring().c_str()), CString(qentest::testPath("Plan.JSON").wstring().c_str()));
    const std::string text = gunzip(qentest::testPath("plan.json.gz"));
    // A missing file gives an empty text, in which the second search below would succeed for the
    // wrong reason.
    ASSERT_FALSE(text.empty());
    // The strips run from x = 0 to x = 10.
    EXPECT_NE(text.find("\r\n\t\t10.000000,"), std::string::npos);
    EXPECT_EQ(text.find("\r\n\t\t100.000000,"), std::string::npos);
}

TEST_F(ThreeJsConvertTest, NewerJsonIsOnlyCompressedAndNewerArchiveDropsTheJson)
{
    const fs::path drawing = saveDrawing();
    setAge(drawing, 100);
    // Written now and so newer than the drawing of 100 seconds ago. Its content could not come
    // from a conversion, so finding it in the archive proves that the drawing was not converted
    // again.
    const fs::path json = qentest::writeFile("plan.json", "{ \"kept\": 1 }");
    generator.convert(CString(drawing.wstring().c_str()), CString(json.wstring().c_str()));
    EXPECT_FALSE(fs::exists(json));
    EXPECT_EQ(gunzip(qentest::testPath("plan.json.gz")), "{ \"kept\": 1 }");

    qentest::writeFile("plan.json", "left over");
    // Now the JSON is older than the drawing and the archive newer: the leftover must be deleted
    // and the archive keep its content.
    setAge(json, 200);
    generator.convert(CString(drawing.wstring().c_str()), CString(json.wstring().c_str()));
    EXPECT_FALSE(fs::exists(json));
    EXPECT_EQ(gunzip(qentest::testPath("plan.json.gz")), "{ \"kept\": 1 }");
}

TEST_F(ThreeJsConvertTest, FailedArchiveKeepsTheJsonLeavesNoPartAndIsToldOncePerReset)
{
    const fs::path json = qentest::writeFile("plan.json", "{}");
    const fs::path archive = qentest::testPath("plan.json.gz");
    // A directory that is not empty cannot be replaced by a file, which makes the last step to the
    // archive fail.
    fs::create_directories(archive / "in the way");
    const CString jsonPath(json.wstring().c_str());
    const CString archivePath(archive.wstring().c_str());
    EXPECT_FALSE(generator.compressWithSevenZip(jsonPath, archivePath));
    EXPECT_FALSE(generator.compressWithSevenZip(jsonPath, archivePath));
    // Two failures give one message. The list is not cleared in between, so the failure after
    // reset() makes it two.
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(fs::exists(json));
    EXPECT_FALSE(fs::exists(qentest::testPath("plan.json.gz.part")));
    generator.reset();
    EXPECT_FALSE(generator.compressWithSevenZip(jsonPath, archivePath));
    EXPECT_EQ(messages().size(), 2u);
}

TEST_F(ThreeJsConvertTest, OutsideReadersTakeTheFiles)
{
    place(triangle(), L"0", 1);
    box({0, 0, 0}, {100, 0, 0}, L"0", 3);
    place(new AcDbLine({0, 0, 0}, {0, 10, 0}), L"0", 5);
    // The same capture as the conversion's, to count what the file holds.
    setD2JModel(&model);
    capture();
    const std::size_t triangles = model.faces.size() - quads();
    const std::size_t vertexCount = model.vertices.size();
    // Unregistered again before the conversion, so the counts taken above stay those of this one
    // capture.
    setD2JModel(nullptr);
    const fs::path drawing = saveDrawing();
    const fs::path json = qentest::testPath("plan.json");
    generator.convert(CString(drawing.wstring().c_str()), CString(json.wstring().c_str()));
    const fs::path archive = qentest::testPath("plan.json.gz");
    ASSERT_TRUE(fs::exists(archive));
    EXPECT_EQ(runOutsideProgram({"/bin/gzip", "-t", archive.string()}, {"PATH=/usr/bin:/bin"}).exitCode, 0);
    const std::string text = gunzip(archive);
    // The script gets a plain JSON file, so the archive is unpacked for it first.
    qentest::writeFile("unpacked.json", text);

    const std::string node = findNodeProgram();
    // A skip leaves the test here, but the checks of the archive above have already run.
    if (node.empty())
        GTEST_SKIP() << "node not found: three's JSONLoader check skipped";
    const fs::path modules = fs::path(QEN_BINARY_DIR) / "node" / "node_modules";
    if (!fs::exists(modules / "three" / "package.json"))
        GTEST_SKIP() << "three is missing in " << modules << " (scripts/setup.sh installs three@0.98.0)";
    const OutsideRun run = runOutsideProgram(
        {node, std::string(QEN_SOURCE_DIR) + "/corvex/tests/threejs/check-threejs-json.js", qentest::testPath("unpacked.json").string()},
        {"NODE_PATH=" + modules.string(), "PATH=/usr/bin:/bin"});
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("vertices " + std::to_string(vertexCount) + "\n"), std::string::npos) << run.out;
    // JSONLoader splits each quad into two triangles, so the quads count double in the expected
    // number of faces.
    EXPECT_NE(run.out.find("faces " + std::to_string(triangles + 2 * quads()) + "\n"), std::string::npos) << run.out;
}
