// The IFC representation collector and the capture context: what objects draw becomes faceted
// breps, curves and mapped items of the maker's output file, with their colours.
#include "IfcMakerFixture.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/ifcexport/IfcGiCapture.h"
#include "corvex/ifcexport/IfcGiContexts.h"
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"

#include <acad/AcDbArc.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <mfc/CException.h>

#include <regex>

IFC_TEST_PARTS_DEFINE_MEMBERS

namespace {

// Returns three corners, so the loop is a triangle: size 2 gives (0,0,0), (2,0,0) and (2,2,0). The
// collector tests only need a loop that is not empty, and different sizes keep their loops apart.
AcGePoint3dArray square(double size)
{
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(size, 0, 0));
    points.append(AcGePoint3d(size, size, 0));
    return points;
}

// Fixture whose helpers read the written file back. An instance names others by number, so they
// pick a number out of one line, fetch the line of that number and go on from there until they
// reach a colour or a mapped item.
class IfcCaptureTest : public IfcMakerTest {
protected:
    void SetUp() override
    {
        IfcMakerTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this test
        // startFile would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        startFile();
    }

    // The default colour 256 is the index for "by layer". A test that wants "by block" parts
    // inside the block to show a certain colour must give the reference a colour of its own.
    AcDbObjectId reference(const AcDbObjectId& blockId, const AcGePoint3d& at, int colour = 256)
    {
        return place(new AcDbBlockReference(at, blockId), L"0", colour);
    }

    // Makes a part whose two ends face away from each other: for a at the origin and b at
    // (100,0,0) the directions are (-1,0,0) and (1,0,0). The points must differ, since each
    // direction is their normalised difference. Colour 0 means "by block". The part is not in a
    // database yet; the caller has to hand it on.
    static IfcBoxPart* boxPart(const AcGePoint3d& a, const AcGePoint3d& b, int colour)
    {
        auto* part = new IfcBoxPart();
        part->addEnd(a, (a - b).normal());
        part->addEnd(b, (b - a).normal());
        part->setColorIndex(static_cast<std::uint16_t>(colour));
        return part;
    }

    // The colour of a surface-style rendering line as 0x00RRGGBB, -1 when it is none.
    int renderingColour(const std::wstring& rendering) const
    {
        std::wsmatch m;
        if (!std::regex_search(rendering, m, std::wregex(L"IFCSURFACESTYLERENDERING\\(#(\\d+)")))
            return -1;
        const std::wstring colour = lineOf(std::stoi(m[1]));
        std::wsmatch c;
        if (!std::regex_search(colour, c, std::wregex(L"IFCCOLOURRGB\\(\\$,([0-9.]+),([0-9.]+),([0-9.]+)\\)")))
            return -1;
        // Channels are written as fractions of 1, so each is scaled back and rounded. Rounding
        // matters: a channel of 0.007843 gives 1.999965, which has to become 2, while a plain cast
        // would make it 1.
        auto part = [&](int i) { return static_cast<int>(std::lround(std::stod(c[i]) * 255)); };
        return part(1) << 16 | part(2) << 8 | part(3);
    }

    // The mapped item of the first representation map written (a block's first entity).
    int firstMappedItem() const
    {
        // The map's number is cut out between the '#' and the first blank: "#12 = ..." gives "12".
        const std::vector<std::wstring> maps = linesOf(L"IFCREPRESENTATIONMAP");
        if (maps.empty())
            return -1;
        // The closing comma belongs to the search text, because without it map #12 would also be
        // found in an item of map #123.
        const std::wstring source = L"IFCMAPPEDITEM(#" + maps[0].substr(1, maps[0].find(L' ') - 1) + L",";
        for (const std::wstring& line : linesOf(L"IFCMAPPEDITEM"))
            if (line.find(source) != std::wstring::npos)
                return std::stoi(line.substr(1));
        return -1;
    }

    // The colours of the styles given to an item.
    std::vector<int> stylesOf(int item) const
    {
        std::vector<int> colours;
        // As above, the comma after the item number keeps item 12 from matching item 123. The
        // group catches the number of the style assignment, where the way to the colour starts.
        const std::wregex styled(L"IFCSTYLEDITEM\\(#" + std::to_wstring(item) + L",\\(#(\\d+)\\)");
        for (const std::wstring& line : linesOf(L"IFCSTYLEDITEM")) {
            std::wsmatch m;
            if (!std::regex_search(line, m, styled))
                continue;
            std::wsmatch s;
            // From here three lines are followed: the assignment, which holds one style as ((#n)),
            // the surface style, whose line ends in (#n)); and the rendering. Each line is kept in
            // a named string because a match holds iterators into the text it searched. If a
            // pattern does not fit, stoi gets an empty text and throws, which fails the test.
            const std::wstring assignment = lineOf(std::stoi(m[1]));
            std::regex_search(assignment, s, std::wregex(L"\\(\\(#(\\d+)\\)\\)"));
            std::wsmatch r;
            const std::wstring style = lineOf(std::stoi(s[1]));
            std::regex_search(style, r, std::wregex(L"\\(#(\\d+)\\)\\);"));
            colours.push_back(renderingColour(lineOf(std::stoi(r[1]))));
        }
        return colours;
    }
};

// Gives the expected RGB value for a colour index, so that tests can name the index and compare
// the result with renderingColour. The colour holds only an index until makeTrueColor converts it,
// so that call must come before trueColor.
int rgbOf(int aci)
{
    AcCmEntityColor c;
    c.setColorIndex(static_cast<std::int16_t>(aci));
    c.makeTrueColor();
    return static_cast<int>(c.trueColor());
}

}  // namespace

TEST_F(IfcCaptureTest, CollectorKeepsLoopsWhileFacesAreOffAndStylesRunsOfOneKey)
{
    ifcGraphicalRepresentationDirect rep;
    maker->setCurrentRepresentation(&rep);
    rep.appendLoopCopy(square(1));
    // A new collector has its faces off. writeFacetedBrep then answers -1, writes no line and
    // leaves the loop where it was.
    EXPECT_EQ(rep.writeFacetedBrep(), -1);
    EXPECT_EQ(rep.loops.size(), 1u);
    EXPECT_TRUE(lines().empty());
    rep.appendLoopCopy(AcGePoint3dArray());
    EXPECT_EQ(rep.loops.size(), 2u) << "an empty loop is added too";
    // Polylines differ from loops here: an empty one is dropped, while the empty loop above was
    // counted. Code that walks the loops must therefore cope with a length of 0.
    rep.appendPolylineCopy(AcGePoint3dArray());
    EXPECT_TRUE(rep.polylines.empty());
    // popLastLoop takes the loop out of the collector and the caller has to delete it. With
    // clearLoops after it nothing is left, so the next pop meets an empty collector and must
    // throw.
    delete rep.popLastLoop();
    rep.clearLoops();
    bool threw = false;
    try {
        rep.popLastLoop();
    } catch (CException* e) {
        threw = true;
        // MFC exceptions are thrown as pointers and released by their own Delete, so the test
        // catches this one by hand.
        e->Delete();
    }
    EXPECT_TRUE(threw);

    // Two loops under key 5, then key 7: one brep of the two, styled 5; the third loop pending.
    rep.facesEnabled = 1;
    rep.setCurrentStyleKey(5);
    rep.appendLoopCopy(square(1));
    // Giving the same key again does not end the run: both loops stay pending together.
    rep.setCurrentStyleKey(5);
    rep.appendLoopCopy(square(2));
    // A different key ends the run. The two pending loops are written as one brep under the old
    // key 5, and only then does 7 become the current key.
    rep.setCurrentStyleKey(7);
    EXPECT_EQ(rep.styleKey, 7);
    ASSERT_EQ(rep.styledBreps.size(), 1u);
    EXPECT_TRUE(rep.loops.empty());
    rep.appendLoopCopy(square(3));
    rep.facesEnabled = 1;
    // Two faces for three loops: the loop added under key 7 is still pending and has no line yet.
    EXPECT_EQ(count(L"IFCFACE"), 2u);
    EXPECT_NE(lineOf(rep.styledBreps[0]).find(L"IFCFACETEDBREP("), std::wstring::npos);
    // The style key is a packed RGB value and no colour index: key 5 is 0x000005, written as a
    // blue of 5/255 and read back as 5.
    EXPECT_EQ(stylesOf(rep.styledBreps[0]), std::vector<int>{5});

    // A fresh collector takes a key; with mapped items and no loop pending a new one is ignored.
    ifcGraphicalRepresentationDirect fresh;
    maker->setCurrentRepresentation(&fresh);
    fresh.setCurrentStyleKey(3);
    EXPECT_EQ(fresh.styleKey, 3);
    fresh.mappedItems.push_back(99);
    fresh.setCurrentStyleKey(4);
    EXPECT_EQ(fresh.styleKey, 3);

    // Curves off: nothing written, the arcs emptied all the same.
    fresh.addCircularArc(AcGeCircArc3d(AcGePoint3d(), AcGeVector3d::kZAxis, 1.0));
    std::vector<int> numbers;
    fresh.writeCircles(numbers);
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(fresh.circularArcs.empty());
    // The maker was given the address of a local collector, so it must let go of it before the
    // collector is destroyed at the end of the test.
    maker->setCurrentRepresentation(nullptr);
}

TEST_F(IfcCaptureTest, CylinderOfDiameterAndLength)
{
    ifcGraphicalRepresentationDirect rep;
    // writeCylinder takes the diameter and the two end points of the axis. The depth of the
    // extrusion is their distance, 2000.
    const int solid = rep.writeCylinder(100, AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 2000));
    const std::wstring line = lineOf(solid);
    EXPECT_TRUE(std::regex_search(line, std::wregex(L"IFCEXTRUDEDAREASOLID\\(#\\d+, #\\d+, #\\d+, 2000\\.000000\\);")))
        << ifcNarrow(line);
    ASSERT_EQ(count(L"IFCCIRCLEPROFILEDEF"), 1u);
    // The profile holds the radius, so the diameter of 100 is written as 50.
    EXPECT_TRUE(endsWith(linesOf(L"IFCCIRCLEPROFILEDEF")[0], L", 50.000000);"));
}

TEST_F(IfcCaptureTest, ShellHolesJoinTheirFaceAndArcsKeepTheirEnd)
{
    ifcGraphicalRepresentationDirect rep;
    maker->setCurrentRepresentation(&rep);
    AcGiWorldGeometry& geometry = IfcGiWrapper::worldGeometry();
    // Corners 0 to 3 are the outer face, 10 by 10; corners 4 to 7 are a 2 by 2 hole in its middle.
    const AcGePoint3d v[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {4, 4, 0}, {4, 6, 0}, {6, 6, 0}, {6, 4, 0}};
    // Each run is a count followed by that many corner indexes, and a negative count marks a hole
    // in the face before it. Ten entries are 1 + 4 for the face and 1 + 4 for the hole.
    const std::int32_t faces[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    // The drawing calls answer false when drawing may go on, so false is the good result here; the
    // transform calls further down answer true on success.
    EXPECT_FALSE(geometry.shell(8, v, 10, faces));
    ASSERT_EQ(rep.loops.size(), 2u) << "the face's own loop is gone";
    const ifcPointArray& joined = *rep.loops[0];
    ASSERT_EQ(joined.length(), 8);
    // The joined loop runs through the hole's corners in their given order and then through the
    // face's corners backwards: 4, 5, 6, 7, 3, 2, 1, 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(joined[i], v[4 + i]);
        EXPECT_EQ(joined[4 + i], v[3 - i]);
    }
    // The second loop is a four-sided piece between hole and face: the first corner of each (4 and
    // 0), then the last corner of each (3 and 7).
    const ifcPointArray& bridge = *rep.loops[1];
    ASSERT_EQ(bridge.length(), 4);
    EXPECT_EQ(bridge[0], v[4]);
    EXPECT_EQ(bridge[1], v[0]);
    EXPECT_EQ(bridge[2], v[3]);
    EXPECT_EQ(bridge[3], v[7]);
    // A hole without a face before it, a zero count and a face list cut short change nothing.
    const std::int32_t lonely[6] = {-3, 0, 1, 2, 0, 7};
    rep.clearLoops();
    // The six entries read as a hole of three corners (-3, 0, 1, 2), a count of 0, and a count of
    // 7 with no index after it. None of them may add a loop.
    EXPECT_FALSE(geometry.shell(8, v, 6, lonely));
    EXPECT_TRUE(rep.loops.empty());

    // Arcs in 5° steps up to their exact end.
    const double degree = std::acos(-1.0) / 180.0;
    // 93 degrees gives 0, 5, ... 90, which are 19 points, and the end at 93 as the 20th. At 90 the
    // end falls on a step and is not added twice, so 19 remain. For -7 the points are 0, -5 and
    // -7.
    for (const auto& [sweep, points] : {std::pair{93.0, 20}, std::pair{90.0, 19}, std::pair{-7.0, 3}}) {
        rep.clearPolylines();
        // The radius argument is 1 but the start vector is 2 long, and the end point checked below
        // lies at distance 2: the arc follows the start vector's length.
        EXPECT_FALSE(geometry.circularArc(AcGePoint3d(), 1.0, AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0),
                                          sweep * degree, kAcGiArcSimple));
        ASSERT_EQ(rep.polylines.size(), 1u) << sweep;
        const ifcPointArray& arc = *rep.polylines[0];
        EXPECT_EQ(arc.length(), points) << sweep;
        EXPECT_TRUE(arc.last().isEqualTo(AcGePoint3d(2 * std::cos(sweep * degree), 2 * std::sin(sweep * degree), 0)))
            << sweep;
    }
    EXPECT_TRUE(geometry.circularArc(AcGePoint3d(), 1.0, AcGeVector3d::kZAxis, AcGeVector3d(1, 0, 0), 1.0,
                                     kAcGiArcChord));

    // A transform pushed by a normal leaves the representation's transform as its pop does.
    const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0));
    EXPECT_TRUE(geometry.pushModelTransform(shift));
    EXPECT_TRUE(geometry.pushModelTransform(AcGeVector3d(1, 1, 0).normal()));
    EXPECT_TRUE(geometry.popModelTransform());
    // Two pushes and one pop have to give back exactly the first shift. The second pop returns to
    // the identity, and a third finds nothing to take off and answers false.
    EXPECT_EQ(rep.transform, shift);
    EXPECT_TRUE(geometry.popModelTransform());
    EXPECT_EQ(rep.transform, AcGeMatrix3d());
    EXPECT_FALSE(geometry.popModelTransform());
    maker->setCurrentRepresentation(nullptr);
}

TEST_F(IfcCaptureTest, BlockIsOneMapWithAMappedItemPerReference)
{
    // The box has colour 0, "by block", so its colour has to come from the reference that draws
    // it.
    const AcDbObjectId valve = block(L"VENTIL", {boxPart({0, 0, 0}, {100, 0, 0}, 0)});
    std::vector<int> shapes;
    for (int i = 0; i < 3; ++i)
        shapes.push_back(captureObject(reference(valve, AcGePoint3d(1000.0 * i, 0, 0), 1), false));
    for (int shape : shapes)
        EXPECT_NE(lineOf(shape).find(L"IFCSHAPEREPRESENTATION(#20, 'Body', 'MappedRepresentation', (#"),
                  std::wstring::npos);
    const std::vector<std::wstring> maps = linesOf(L"IFCREPRESENTATIONMAP");
    // The box's own brep map inside the block, and the block's map.
    ASSERT_EQ(maps.size(), 2u);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, valve, AcDb::kForRead), Acad::eOk);
    CString key;
    // Shared items are found by a text key: the low part of the block record's handle as a decimal
    // number. The test has to build the same text to find the block's map.
    key.Format(L"%i", static_cast<int>(record->objectId().handle().low()));
    record->close();
    const int blockMap = maker->sharedItems().find(key);
    ASSERT_GT(blockMap, 0);
    // Only items that name the block's map are counted. The box inside has an item too, but that
    // one names the box's own map.
    int referencing = 0;
    for (const std::wstring& line : linesOf(L"IFCMAPPEDITEM"))
        referencing += line.find(L"IFCMAPPEDITEM(#" + std::to_wstring(blockMap) + L",") != std::wstring::npos;
    EXPECT_EQ(referencing, 3);
    // Each reference with its own transform: three operators at 0, 1000 and 2000.
    for (double x : {1000.0, 2000.0}) {
        CString point;
        point.Format(L"IFCCARTESIANPOINT((%f,0.000000,0.000000));", x);
        EXPECT_FALSE(linesOf(L"IFCCARTESIANPOINT").empty());
        bool found = false;
        for (const std::wstring& line : linesOf(L"IFCCARTESIANPOINT"))
            found = found || endsWith(line, point.str());
        EXPECT_TRUE(found) << x;
    }
    // The box inside takes the reference's colour (red) through "by block".
    EXPECT_EQ(stylesOf(firstMappedItem()), std::vector<int>{rgbOf(1)});

    // Definitions "rm_sdb" (any case) are left out.
    const AcDbObjectId ignored = block(L"rm_sdb", {boxPart({0, 0, 0}, {100, 0, 0}, 1)});
    EXPECT_EQ(captureObject(reference(ignored, AcGePoint3d(0, 0, 0)), false), -1);
}

TEST_F(IfcCaptureTest, ByBlockHasNoColourInNavisworksMode)
{
    const AcDbObjectId valve = block(L"VENTIL", {boxPart({0, 0, 0}, {100, 0, 0}, 0)});
    maker->targetApplication = L"Autodesk Navisworks";
    ASSERT_NE(captureObject(reference(valve, AcGePoint3d(0, 0, 0), 1), false), -1);
    // The box inside the block has no colour of its own.
    ASSERT_GT(firstMappedItem(), 0);
    EXPECT_TRUE(stylesOf(firstMappedItem()).empty());
}

TEST_F(IfcCaptureTest, Colour7IsGreyAndCurvesReachTheFileInNavisworksModeOnly)
{
    const AcDbObjectId white = box({0, 0, 0}, {100, 0, 0}, L"0", 7);
    const int shape = captureObject(white, false);
    ASSERT_NE(shape, -1);
    const std::vector<std::wstring> renderings = linesOf(L"IFCSURFACESTYLERENDERING");
    ASSERT_EQ(renderings.size(), 1u);
    // Index 7 is shown as white or black depending on the background, so it has no fixed colour to
    // write; the file gets the colour of index 9.
    EXPECT_EQ(renderingColour(renderings[0]), rgbOf(9));

    // Each call places a new polyline, so no capture below can reuse what an earlier one produced.
    auto pline = [&](bool closed) {
        auto* p = new AcDbPolyline();
        p->addVertexAt(0, AcGePoint2d(0, 0));
        p->addVertexAt(1, AcGePoint2d(10, 0));
        p->addVertexAt(2, AcGePoint2d(10, 10));
        p->setClosed(closed);
        return place(p, L"0", 3);
    };
    EXPECT_EQ(captureObject(pline(false), false), -1) << "an open polyline yields nothing";
    EXPECT_EQ(captureObject(pline(true), false), -1) << "curves are not written";
    EXPECT_EQ(count(L"IFCPOLYLINE"), 0u);
    // The target is switched only after both captures above have written no curve, so the single
    // IFCPOLYLINE counted below comes from the next capture alone.
    maker->targetApplication = L"Autodesk Navisworks";
    EXPECT_NE(captureObject(pline(true), false), -1);
    ASSERT_EQ(count(L"IFCPOLYLINE"), 1u);
    EXPECT_EQ(count(L"IFCCURVESTYLE"), 1u);
    int curveShapes = 0;
    for (const std::wstring& line : linesOf(L"IFCSHAPEREPRESENTATION"))
        curveShapes += line.find(L"'Body', 'Curve'") != std::wstring::npos;
    EXPECT_EQ(curveShapes, 1) << "the map's";
}

TEST_F(IfcCaptureTest, PipesAsExtrusionsAreOneSweptSolid)
{
    auto* pipe = new qenDbRohr();
    pipe->addEnd(AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis, 80);
    pipe->addEnd(AcGePoint3d(3000, 0, 0), AcGeVector3d::kXAxis, 80);
    const AcDbObjectId id = place(pipe, L"0", 1);
    ASSERT_TRUE(qenCadAttMan::setAttDef(
        id, qenCadAttDef(L"QEN_3D_DIAMETER", 80.0, 1004, false, false, eQenCadAttFmAttribs, 0, false, L"", false)));
    ASSERT_TRUE(qenCadAttMan::setAttDef(id, qenCadAttDef(L"QEN_3D_INSULATION_THICKNESS", 10.0, 1004, false, false,
                                                         eQenCadAttFmAttribs, 0, false, L"", false)));
    // The same pipe is captured again below, so the setting is the only thing that differs between
    // the two results.
    EXPECT_EQ(captureObject(id, false), -1) << "switch off: the pipe draws nothing";

    CQeNtarVarsMgr* cfg = CQeNtarVarsMgr::GetInstance();
    ASSERT_GT(cfg->make(L"IFCExportPipesAsExtrusion", 1), 0);
    const int shape = captureObject(id, false);
    // The settings object is shared by the whole process. The reset comes before the first
    // assertion because a failed ASSERT leaves the test at once and would keep the switch on for
    // later tests.
    cfg->resetVars();
    ASSERT_NE(shape, -1);
    ASSERT_EQ(count(L"IFCEXTRUDEDAREASOLID"), 1u);
    // The depth of the extrusion is the distance between the two pipe ends, 3000.
    EXPECT_TRUE(endsWith(linesOf(L"IFCEXTRUDEDAREASOLID")[0], L", 3000.000000);"));
    EXPECT_TRUE(endsWith(linesOf(L"IFCCIRCLEPROFILEDEF")[0], L", 50.000000);")) << "diameter 80 + 2 x 10";
    EXPECT_NE(linesOf(L"IFCSHAPEREPRESENTATION")[0].find(L"'SweptSolid'"), std::wstring::npos);
    EXPECT_EQ(count(L"IFCFACETEDBREP"), 0u);
    const std::vector<std::wstring> renderings = linesOf(L"IFCSURFACESTYLERENDERING");
    ASSERT_EQ(renderings.size(), 1u);
    EXPECT_EQ(renderingColour(renderings[0]), rgbOf(1)) << "styled with its colour";
}

// A material whose colour overrides gives its diffuse colour; by layer it is the layer's.
TEST_F(IfcCaptureTest, MaterialsOverrideTheColourByTheirDiffuseChannel)
{
    auto material = [&](const wchar_t* name, AcGiMaterialColor::Method method, const AcCmEntityColor& diffuse) {
        AcDbDictionary* dict = nullptr;
        EXPECT_EQ(db->getMaterialDictionary(dict, AcDb::kForWrite), Acad::eOk);
        auto* m = new AcDbMaterial();
        m->setName(name);
        AcGiMaterialColor colour;
        colour.setColor(diffuse);
        m->setDiffuse(colour, AcGiMaterialMap());
        AcGiMaterialColor specular;
        // The method goes on the specular channel while the colour sits on the diffuse one, so an
        // override on another channel is enough to make the diffuse colour count.
        specular.setMethod(method);
        m->setSpecular(specular, AcGiMaterialMap(), 0.5);
        AcDbObjectId id;
        EXPECT_EQ(dict->setAt(name, m, id), Acad::eOk);
        // The dictionary owns the material after setAt, so it is closed and not deleted. Both
        // objects must be closed before anything else can open them for reading.
        m->close();
        dict->close();
        return id;
    };
    const AcDbObjectId red = material(L"Rot", AcGiMaterialColor::kOverride, AcCmEntityColor(255, 0, 0));
    const AcDbObjectId plain = material(L"Matt", AcGiMaterialColor::kInherit, AcCmEntityColor(0, 255, 0));
    ifcGraphicalRepresentationDirect rep;
    maker->setCurrentRepresentation(&rep);
    // The material without an override comes first, while the key is still -1; its green must not
    // show up as a key.
    IfcGiWrapper::setCurrentMaterial(plain);
    EXPECT_EQ(rep.styleKey, -1) << "no channel overrides";
    IfcGiWrapper::setCurrentMaterial(red);
    EXPECT_EQ(rep.styleKey, 0xFF0000);

    // By layer: the material of the current entity's layer.
    const AcDbObjectId part = box({0, 0, 0}, {10, 0, 0}, L"Stein", 1);
    {
        AcDbLayerTableRecord* layer = nullptr;
        ASSERT_EQ(acdbOpenObject(layer, layerId(L"Stein"), AcDb::kForWrite), Acad::eOk);
        layer->setMaterialId(material(L"Blau", AcGiMaterialColor::kOverride, AcCmEntityColor(0, 0, 255)));
        layer->close();
    }
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, part, AcDb::kForRead), Acad::eOk);
    // "By layer" needs an entity whose layer can be looked up, so the current entity has to be set
    // before the by-layer material is.
    beginIfcEntityColour(entity);
    entity->close();
    IfcGiWrapper::setCurrentMaterial(db->byLayerMaterial());
    EXPECT_EQ(rep.styleKey, 0x0000FF);
    maker->setCurrentRepresentation(nullptr);
}

// In Navisworks mode circles and ellipses reach the file beside the polylines of the same object.
TEST_F(IfcCaptureTest, CirclesAndEllipsesReachTheFileInNavisworksMode)
{
    maker->targetApplication = L"Autodesk Navisworks";
    EXPECT_NE(captureObject(place(new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 50.0), L"0", 3), false),
              -1);
    EXPECT_EQ(count(L"IFCCIRCLE"), 1u);
    // Half an ellipse: a long axis of 80, a short one of 40 by the ratio 0.5, and angles from 0 to
    // pi. Only a part of a curve needs a trimmed curve around it, so the count of 1 after both
    // captures also shows that the full circle has none.
    EXPECT_NE(captureObject(place(new AcDbEllipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d(80, 0, 0),
                                                  0.5, 0.0, std::acos(-1.0)),
                                  L"0", 3),
                            false),
              -1);
    EXPECT_EQ(count(L"IFCTRIMMEDCURVE"), 1u);
    EXPECT_EQ(count(L"IFCELLIPSE"), 1u);
}

// An arc's thickness goes to the traits with its other traits, as a line's and a polyline's do.
TEST_F(IfcCaptureTest, ArcsLinesAndPolylinesGiveTheirThicknessToTheTraits)
{
    auto* arc = new AcDbArc(AcGePoint3d(0, 0, 0), 10.0, 0.0, 1.0);
    arc->setThickness(30.0);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    line->setThickness(20.0);
    auto* pline = new AcDbPolyline();
    pline->addVertexAt(0, AcGePoint2d(0, 0));
    pline->addVertexAt(1, AcGePoint2d(10, 0));
    pline->setThickness(10.0);
    // The three thicknesses differ, so a value left over from the row before cannot pass for the
    // right one.
    const std::pair<AcDbObjectId, double> rows[] = {
        {place(arc, L"0", 1), 30.0}, {place(line, L"0", 1), 20.0}, {place(pline, L"0", 1), 10.0}};
    for (const auto& [id, thickness] : rows) {
        // The traits are shared between calls, so each row starts from 0 and has to set its own
        // value.
        IfcGiWrapper::traits().setThickness(0.0);
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        setIfcTraitsFromEntity(entity);
        EXPECT_EQ(IfcGiWrapper::traits().thickness(), thickness) << entity->isA()->name();
        entity->close();
    }
    IfcGiWrapper::traits().setThickness(0.0);
}
