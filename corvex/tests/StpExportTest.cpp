// The STEP export: its header and numbering, vertices shared through the run, faces on their
// planes, blocks written once and placed by mapped items, what is left out, STPGUIDS, and what
// the STEP capture makes of the primitives.
#include "StpExportFixture.h"

#include "corvex/step/StpGiContexts.h"
#include "corvex/step/StpGraphicalRepresentationDirect.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGiWorldGeometry.h>

#include <map>
#include <cwctype>
#include <set>

// Draws one face in red, then one in blue.
class StpTwoColourPart : public IfcBoxPart {
public:
    // Declares the runtime class data; the define macro below supplies it, and the class is usable
    // after rxInit has run.
    ACRX_DECLARE_MEMBERS(StpTwoColourPart);

protected:
    bool subWorldDraw(AcGiWorldDraw* mode) override
    {
        const AcGePoint3d red[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const AcGePoint3d blue[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
        // The colour is set before each polygon. The second change comes while the red face is
        // still waiting to be written, which is the case the colour test needs.
        mode->subEntityTraits().setColor(1);
        mode->geometry().polygon(3, red);
        mode->subEntityTraits().setColor(5);
        mode->geometry().polygon(3, blue);
        // True says that the drawing is complete and no drawing per viewport has to follow.
        return true;
    }
};

// The slab class is declared in the fixture header, which several test sources include, so its
// members are defined in just one of them; a second definition would clash at link time.
ACRX_DXF_DEFINE_MEMBERS(AecbTestSlab, IfcBoxPart, 25, 0, AcDb::kEraseAllowed, AECBTESTSLAB, CorvexTests)
ACRX_DXF_DEFINE_MEMBERS(StpTwoColourPart, IfcBoxPart, 25, 0, AcDb::kEraseAllowed, STPTWOCOLOURPART, CorvexTests)

namespace {

// The numbers "#n" of a line after its own.
std::vector<int> references(const std::wstring& line)
{
    std::vector<int> out;
    // Starting at the equals sign leaves out the line's own number. Lines without one, such as
    // ENDSEC, refer to nothing.
    const std::size_t eq = line.find(L'=');
    if (eq == std::wstring::npos)
        return out;
    for (std::size_t at = line.find(L'#', eq); at != std::wstring::npos; at = line.find(L'#', at + 1)) {
        std::size_t end = at + 1;
        while (end < line.size() && std::iswdigit(line[end]))
            ++end;
        // A "#" without digits is not taken as a reference, so std::stoi never gets an empty
        // string.
        if (end > at + 1)
            out.push_back(std::stoi(line.substr(at + 1, end - at - 1)));
    }
    return out;
}

// Skips the "#" and lets std::stoi stop at the blank. The line must begin with an instance number,
// otherwise std::stoi throws.
int ownNumber(const std::wstring& line) { return std::stoi(line.substr(1)); }

// The three numbers between the last parentheses of a CARTESIAN_POINT or DIRECTION line.
AcGeVector3d triple(const std::wstring& line)
{
    // The last opening parenthesis starts the coordinates: in "#25 = CARTESIAN_POINT('',(1,2,3));"
    // the first one belongs to the entity.
    const std::size_t open = line.rfind(L'(');
    double x = 0, y = 0, z = 0;
    std::swscanf(line.c_str() + open + 1, L"%lf,%lf,%lf", &x, &y, &z);
    return {x, y, z};
}

}  // namespace

class StpExportLinesTest : public StpExportTest {
protected:
    void SetUp() override
    {
        StpExportTest::SetUp();
        if (HasFatalFailure())
            return;
        StpTwoColourPart::rxInit();
        // Has to follow rxInit: the hierarchy built by the base SetUp does not know the class
        // registered here.
        acrxBuildClassHierarchy();
    }

    // The numbers of the CARTESIAN_POINTs that loops refer to.
    std::set<int> loopVertices() const
    {
        // A set counts a point once however many loops use it, so its size is the number of
        // distinct vertices written.
        std::set<int> out;
        for (const std::wstring& line : stepLinesOf(L"POLY_LOOP"))
            for (int n : references(line))
                out.insert(n);
        return out;
    }

    // A line with thickness is captured as an upright face, the simplest way to get a single face
    // with four corners.
    AcDbObjectId wall(const AcGePoint3d& a, const AcGePoint3d& b, double thickness)
    {
        auto* line = new AcDbLine(a, b);
        EXPECT_EQ(line->setThickness(thickness), Acad::eOk);
        return place(line, L"0", 1);
    }

    AcDbObjectId solid(const AcGePoint3d& a, double dx, double dy, double dz)
    {
        return place(boxSolid(a, dx, dy, dz), L"0", 3);
    }
};

TEST_F(StpExportLinesTest, LengthUnitPrefixFollowsTheDrawingUnit)
{
    // The variable gives drawing units per millimetre: at 0.001 a unit is a metre and needs no
    // prefix, at 0.1 it is 10 mm, hence centi, and at 0.01 it is 100 mm, hence deci.
    const std::pair<double, const wchar_t*> cases[] = {
        {0.001, L"$"}, {1.0, L".MILLI."}, {0.1, L".CENTI."}, {0.01, L".DECI."}};
    for (const auto& [unit, prefix] : cases) {
        setDrawingUnit(unit);
        // A fresh generator for each unit, since reading the template fills its lines and sets its
        // next number.
        StpGenerator file;
        ASSERT_TRUE(file.readTemplate(stepTemplate())) << unit;
        // The template is kept as one text at the head of the list, so the unit and the leftover
        // placeholders are looked for there.
        EXPECT_NE(file.lines.GetHead().Find((CString(L"SI_UNIT(") + prefix + L",.METRE.)").GetString()), -1) << unit;
        EXPECT_EQ(file.lines.GetHead().Find(L"VAR_LENGTHUNIT_PREFIX"), -1);
        EXPECT_EQ(file.lines.GetHead().Find(L"VAR_TIMESTAMP"), -1);
        EXPECT_EQ(file.nextNumber, 25);
    }
}

TEST_F(StpExportLinesTest, UnitWithoutPrefixOrMissingTemplateIsToldAndWritesNothing)
{
    const AcDbObjectId id = box({0, 0, 0}, {1000, 0, 0});
    // At 10 units per millimetre a unit is 0.1 mm, for which there is no prefix among those
    // supported.
    setDrawingUnit(10.0);
    const auto target = exportTo({id});
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find(L"ZEICHNUNGSEINHEIT"), std::wstring::npos);

    qenwin::UiService::instance().clear();
    // A unit that works again, so that the missing template is the one reason left for the second
    // refusal.
    setDrawingUnit(1.0);
    std::filesystem::remove(install / "Basis" / "Support" / "base.stp");
    exportTo({id}, "second.stp");
    EXPECT_FALSE(std::filesystem::exists(qentest::testPath("second.stp")));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find(L"base.stp"), std::wstring::npos);
}

TEST_F(StpExportLinesTest, OneSolidFromNumber25ToItsShapeDefinition)
{
    const AcDbObjectId id = box({0, 0, 0}, {1000, 0, 0}, L"0", 1);
    const auto target = exportTo({id}, "Rohr's.stp");
    ASSERT_TRUE(std::filesystem::exists(target));
    const std::string text = qentest::readFile(target);
    // An apostrophe would end the string in a STEP file, so it is written by its character code,
    // hexadecimal 0027.
    EXPECT_NE(text.find("FILE_NAME('Rohr\\X2\\0027\\X0\\s.stp'"), std::string::npos);
    EXPECT_NE(text.find("\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n"), std::string::npos);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], L"Export abgeschlossen.");

    const std::vector<std::wstring> lines = stepLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind(L"#25 = CARTESIAN_POINT(", 0), 0u);
    EXPECT_EQ(loopVertices().size(), 8u);
    EXPECT_EQ(stepCount(L"CLOSED_SHELL"), 1u);
    // The box part gives one face per side, so eight corners and six faces.
    EXPECT_EQ(stepCount(L"FACE_SURFACE"), 6u);
    // The object's shape lists its one mapped item in context #17; its definition is on #19.
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.back(), L"END-ISO-10303-21;");
    // The two closing lines come last, so the third from the end is the last instance.
    const std::wstring& last = lines[lines.size() - 3];
    // The entity must begin at the first blank, straight after the instance number; an entity
    // found further on would not pass.
    ASSERT_EQ(last.find(L" = SHAPE_DEFINITION_REPRESENTATION(#19, #"), last.find(L' ')) << last;
    ASSERT_FALSE(references(last).empty());
    // The definition refers to #19 first and to the shape last, which leads from the end of the
    // file back to the object's representation.
    const std::wstring shape = stepLine(references(last).back());
    ASSERT_NE(shape.find(L"FACETED_BREP_SHAPE_REPRESENTATION('',(#"), std::wstring::npos) << shape;
    EXPECT_EQ(shape.substr(shape.size() - 6), L",#17);");
    ASSERT_FALSE(references(shape).empty());
    EXPECT_NE(stepLine(references(shape).front()).find(L"MAPPED_ITEM"), std::wstring::npos);
    // Red styles the brep and the mapped item.
    const auto colours = stepLinesOf(L"COLOUR_RGB");
    ASSERT_EQ(colours.size(), 2u);
    // Compared from the equals sign on, since the instance number does not matter here.
    EXPECT_EQ(colours[0].substr(colours[0].find(L'=')), L"= COLOUR_RGB($,1.000000,0.000000,0.000000);");
}

TEST_F(StpExportLinesTest, ObjectsSharingACornerShareItsCartesianPoint)
{
    const AcDbObjectId first = box({0, 0, 0}, {1000, 0, 0});
    const AcDbObjectId second = box({1000, 0, 0}, {2000, 0, 0});
    exportTo({first, second});
    // Each box has eight corners and four of them lie on the common side at x = 1000, so 8 + 8 - 4
    // = 12 points remain.
    EXPECT_EQ(loopVertices().size(), 12u);
}

TEST_F(StpExportLinesTest, EveryFaceLiesOnAPlaneThroughItsFirstPointAlongItsNormal)
{
    const AcDbObjectId box = solid({0, 0, 0}, 10, 20, 30);
    const AcDbObjectId raised = wall({0, 0, 5}, {10, 0, 5}, 10);
    exportTo({box, raised});
    std::map<int, std::wstring> byNumber;
    // Indexes the instances so that references can be followed; the closing lines have no number
    // and are left out.
    for (const std::wstring& line : stepLines())
        if (line.rfind(L"#", 0) == 0)
            byNumber[ownNumber(line)] = line;
    const auto faces = stepLinesOf(L"FACE_SURFACE");
    // The raised line gives one face, which leaves twelve for the solid; the count at the end
    // shows that none of those has four corners.
    ASSERT_EQ(faces.size(), 13u);
    int fourPointFaces = 0;
    for (const std::wstring& face : faces) {
        // A face refers to its bound and then to its plane. The bound leads to the loop with the
        // corners, the plane to its placement.
        const std::vector<int> refs = references(face);
        ASSERT_EQ(refs.size(), 2u) << face;
        const std::vector<int> bound = references(byNumber[refs[0]]);
        ASSERT_EQ(bound.size(), 1u) << face << L" " << byNumber[refs[0]];
        const std::wstring loop = byNumber[bound[0]];
        std::vector<AcGePoint3d> points;
        for (int n : references(loop))
            points.push_back(AcGePoint3d::kOrigin + triple(byNumber[n]));
        fourPointFaces += points.size() == 4;
        AcGeVector3d normal;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const AcGePoint3d& a = points[i];
            const AcGePoint3d& b = points[(i + 1) % points.size()];
            // Sums the edges by Newell's method, which needs no choice of three corners. For
            // (0,0,5), (10,0,5), (10,0,15), (0,0,15) only the second edge counts: (5 - 15) * (10 +
            // 10) = -200 in y. The normal is then (0,-1,0), and its length before normalising is
            // twice the area of 100.
            normal += AcGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        }
        normal.normalize();
        const std::vector<int> plane = references(byNumber[refs[1]]);
        ASSERT_EQ(plane.size(), 1u) << face << L" " << byNumber[refs[1]];
        const std::vector<int> placement = references(byNumber[plane[0]]);
        // The placement refers to its origin, its normal and a direction within the plane, in this
        // order.
        ASSERT_EQ(placement.size(), 3u) << byNumber[plane[0]];
        EXPECT_TRUE((AcGePoint3d::kOrigin + triple(byNumber[placement[0]])).isEqualTo(points[0])) << face;
        // The written direction has six decimals, so it can match the computed normal just
        // roughly.
        EXPECT_TRUE(triple(byNumber[placement[1]]).isEqualTo(normal, AcGeTol(1e-5, 1e-5))) << face;
    }
    EXPECT_EQ(fourPointFaces, 1);
}

TEST_F(StpExportLinesTest, BlockUsedTwiceWritesItsShellsOnceAndTwoMaps)
{
    const AcDbObjectId def = block(L"TWICE", {boxSolid({0, 0, 0}, 1, 1, 1)});
    const AcDbObjectId a = reference(def, AcGeMatrix3d::translation({100, 0, 0}));
    // A rotation keeps lengths, so like the translation it can be left to a mapped item and the
    // shell need not be written again.
    const AcDbObjectId b = reference(def, AcGeMatrix3d::rotation(1.0, AcGeVector3d::kZAxis));
    exportTo({a, b});
    // The corners are written in the block's own coordinates. Written in world coordinates, the
    // two placements would have given sixteen points.
    EXPECT_EQ(loopVertices().size(), 8u);
    EXPECT_EQ(stepCount(L"CLOSED_SHELL"), 1u);
    // Per walk a map of the solid's brep and one of the block, each placed by a mapped item.
    EXPECT_EQ(stepCount(L"REPRESENTATION_MAP"), 4u);
    EXPECT_EQ(stepCount(L"MAPPED_ITEM"), 4u);
    EXPECT_EQ(stepCount(L"SHAPE_DEFINITION_REPRESENTATION"), 2u);
    // ",#)" would be a reference whose number was never filled in.
    for (const std::wstring& line : stepLinesOf(L"MAPPED_ITEM"))
        EXPECT_EQ(line.find(L",#)"), std::wstring::npos) << line;
}

TEST_F(StpExportLinesTest, EachSolidOfABlockReusesItsOwnShell)
{
    const AcDbObjectId def = block(L"TWO", {boxSolid({0, 0, 0}, 1, 1, 1), boxSolid({5, 0, 0}, 2, 2, 2)});
    exportTo({reference(def, AcGeMatrix3d::kIdentity), reference(def, AcGeMatrix3d::translation({0, 50, 0}))});
    EXPECT_EQ(stepCount(L"CLOSED_SHELL"), 2u);
    std::vector<int> shells;
    // The first reference of a brep is its shell. The search text ends with the parenthesis, so
    // FACETED_BREP_SHAPE_REPRESENTATION lines do not match.
    for (const std::wstring& line : stepLinesOf(L"FACETED_BREP"))
        shells.push_back(references(line)[0]);
    ASSERT_EQ(shells.size(), 4u);
    EXPECT_NE(shells[0], shells[1]);
    // The breps of the second reference come in the same order as those of the first, so the
    // shells have to pair up by position and not both point to the latest one.
    EXPECT_EQ(shells[2], shells[0]);
    EXPECT_EQ(shells[3], shells[1]);
}

TEST_F(StpExportLinesTest, BlockPlacedByATransformThatIsNotRigidIsWrittenIntoTheObjectsShell)
{
    const AcDbObjectId def = block(L"SCALED", {boxSolid({0, 0, 0}, 1, 1, 1)});
    struct Case {
        AcGeMatrix3d placement;
        AcGePoint3d min, max;
    };
    // Doubling turns the unit cube into 0 to 2 on each axis; mirroring at the xy plane moves its z
    // range from 0..1 to -1..0.
    const Case cases[] = {
        {AcGeMatrix3d::scaling(2.0), {0, 0, 0}, {2, 2, 2}},
        {AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis)), {0, 0, -1}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        // Each export starts a new set of lines, so the counts are the same in both rounds.
        exportTo({reference(def, c.placement)});
        EXPECT_EQ(stepCount(L"CLOSED_SHELL"), 1u);
        // One map of the object's own brep, no block map.
        EXPECT_EQ(stepCount(L"REPRESENTATION_MAP"), 1u);
        for (const std::wstring& line : stepLinesOf(L"MAPPED_ITEM"))
            EXPECT_EQ(line.find(L",#)"), std::wstring::npos) << line;
        AcDbExtents extents;
        // The transform is worked into the points themselves, so the loop vertices give the placed
        // size directly.
        for (int n : loopVertices())
            extents.addPoint(AcGePoint3d::kOrigin + triple(stepLine(n)));
        EXPECT_TRUE(extents.minPoint().isEqualTo(c.min));
        EXPECT_TRUE(extents.maxPoint().isEqualTo(c.max));
    }
}

TEST_F(StpExportLinesTest, LeftOutObjectsGiveNoLines)
{
    // The block is left out for its name although it holds an ordinary solid, and the slab for its
    // class.
    const AcDbObjectId sdb = block(L"rm_sdb", {boxSolid({0, 0, 0}, 1, 1, 1)});
    auto* slab = new AecbTestSlab();
    slab->addEnd({0, 0, 0}, {-1, 0, 0});
    slab->addEnd({100, 0, 0}, {1, 0, 0});
    exportTo({reference(sdb, AcGeMatrix3d::kIdentity), place(slab, L"0", 1), place(new AcDbAnschluss(), L"0", 1)});
    // Nothing but the closing lines follows the template.
    EXPECT_EQ(stepLines(), (std::vector<std::wstring>{L"ENDSEC;", L"END-ISO-10303-21;"}));
}

TEST_F(StpExportLinesTest, StpGuidsAreWrittenBackAsReadAndKeptAfterAFailedWrite)
{
    // Pairs of key and GUID with colons between and around them; the two pairs here become two
    // entries.
    const CString stored = L":{A}:guid-a:{B}:guid-b:";
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"STPGUIDS", stored, eVarSaveDwg), 0);
    const AcDbObjectId id = box({0, 0, 0}, {1000, 0, 0});
    exportTo({id});
    CString after;
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"STPGUIDS", after, eVarSaveDwgOrCfg));
    EXPECT_EQ(after, stored);
    EXPECT_EQ(stp->getCurStpFilePtr()->guids.size(), 2u);

    // A plain file stands where the path needs a folder, so the target cannot be created.
    qentest::writeFile("blocker", "a file, not a folder");
    qenwin::UiService::instance().clear();
    exportToPath({id}, qentest::testPath("blocker") / "out.stp");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], L"Exportdatei konnte nicht geschrieben werden.");
    // The list in the drawing must survive an export that produced no file.
    ASSERT_TRUE(GetQeNtarVarsPtr()->get(L"STPGUIDS", after, eVarSaveDwgOrCfg));
    EXPECT_EQ(after, stored);
}

TEST_F(StpExportLinesTest, ColourChangeWithFacesPendingGivesTwoStyledShells)
{
    auto* part = new StpTwoColourPart();
    part->addEnd({0, 0, 0}, {-1, 0, 0});
    part->addEnd({1, 0, 0}, {1, 0, 0});
    // The part is placed in colour 3, but its faces set 1 and 5 themselves, so colour 3 must not
    // appear on the shells.
    exportTo({place(part, L"0", 3)});
    const auto shells = stepLinesOf(L"CLOSED_SHELL");
    ASSERT_EQ(shells.size(), 2u);
    // Each brep is the item of a styled item whose colour is its faces'.
    std::map<int, std::wstring> colourOfBrep;
    for (const std::wstring& styled : stepLinesOf(L"STYLED_ITEM")) {
        // A styled item refers to its style first and to the styled item second.
        const std::vector<int> refs = references(styled);
        int n = refs[0];
        // Follows the last reference from style to style until the colour is reached, so the steps
        // between need not be known. It relies on each of those lines referring to a further one.
        while (stepLine(n).find(L"COLOUR_RGB") == std::wstring::npos)
            n = references(stepLine(n)).back();
        colourOfBrep[refs[1]] = stepLine(n).substr(stepLine(n).find(L'('));
    }
    std::vector<std::wstring> brepColours;
    for (const std::wstring& brep : stepLinesOf(L"FACETED_BREP"))
        brepColours.push_back(colourOfBrep[ownNumber(brep)]);
    // The blue brep is written ahead of the red one although red was drawn first.
    EXPECT_EQ(brepColours, (std::vector<std::wstring>{L"($,0.000000,0.000000,1.000000);",
                                                      L"($,1.000000,0.000000,0.000000);"}));
}

class StpCaptureTest : public StpExportTest {
protected:
    void SetUp() override
    {
        StpExportTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(stp->startFile(stepTemplate()));
        // From here the primitives drawn through the capture end up as faces in rep. A started
        // file is needed first.
        stp->setCurGraphRepDirectPtr(&rep);
        // The traits are shared by all captures, so each test begins with no thickness and with
        // fill on.
        StpGiWrapper::traits().setThickness(0.0);
        StpGiWrapper::traits().setFillType(kAcGiFillAlways);
    }

    void TearDown() override
    {
        StpGiWrapper::traits().setThickness(0.0);
        StpGiWrapper::traits().setFillType(kAcGiFillAlways);
        // Must come before the base TearDown, which destroys the maker, and takes away the pointer
        // to rep before that member ends.
        stp->setCurGraphRepDirectPtr(nullptr);
        StpExportTest::TearDown();
    }

    AcGiWorldGeometry& geometry() { return StpGiWrapper::worldGeometry(); }

    std::vector<std::vector<AcGePoint3d>> faces() const
    {
        // Copies the points, so the result does not depend on what is captured later. Faces pile
        // up in rep within a test.
        std::vector<std::vector<AcGePoint3d>> out;
        for (int i = 0; i < rep.length(); ++i)
            out.emplace_back(rep[i]->asArrayPtr(), rep[i]->asArrayPtr() + rep[i]->length());
        return out;
    }

    StpGraphicalRepresentationDirect rep;
};

TEST_F(StpCaptureTest, PolygonWithFillNeverGivesNothing)
{
    const AcGePoint3d points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    StpGiWrapper::traits().setFillType(kAcGiFillNever);
    EXPECT_TRUE(geometry().polygon(3, points));
    EXPECT_TRUE(faces().empty());
}

TEST_F(StpCaptureTest, LineWithThicknessIsOneUprightFace)
{
    const AcGePoint3d points[2] = {{0, 0, 0}, {1, 0, 0}};
    StpGiWrapper::traits().setThickness(10.0);
    EXPECT_FALSE(geometry().polyline(2, points, &AcGeVector3d::kZAxis));
    // The base edge runs forward and the raised edge back, so the four corners form one closed
    // outline 10 high.
    EXPECT_EQ(faces(), (std::vector<std::vector<AcGePoint3d>>{{{0, 0, 0}, {1, 0, 0}, {1, 0, 10}, {0, 0, 10}}}));
}

TEST_F(StpCaptureTest, ShellHoleJoinsItsFaceWithABridge)
{
    const AcGePoint3d v[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                              {4, 4, 0}, {4, 6, 0},  {6, 6, 0},   {6, 4, 0}};
    // Each loop is a corner count followed by its indices. The negative count marks the second
    // loop as a hole in the face before it; 1 + 4 + 1 + 4 makes ten entries.
    const std::int32_t list[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    EXPECT_FALSE(geometry().shell(8, v, 10, list));
    const auto got = faces();
    ASSERT_EQ(got.size(), 2u);
    // Corners 0-4 and 3-7 are joined, and the ring is split along these two bridges. The outer
    // edge 0-3 and the hole edge 4-7 go to the second face, the other six edges to the first, and
    // the bridges belong to both in opposite directions.
    EXPECT_EQ(got[0], (std::vector<AcGePoint3d>{v[4], v[5], v[6], v[7], v[3], v[2], v[1], v[0]}));
    EXPECT_EQ(got[1], (std::vector<AcGePoint3d>{v[4], v[0], v[3], v[7]}));
}

TEST_F(StpCaptureTest, ClosedPolylineGivesItsWallsOnlyWithThickness)
{
    AcDbPolyline pline;
    const AcGePoint2d corners[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (unsigned i = 0; i < 4; ++i)
        pline.addVertexAt(i, corners[i]);
    // Closing adds the fourth edge, from (0,4) back to (0,0), without repeating a vertex.
    pline.setClosed(true);
    geometry().pline(pline);
    EXPECT_TRUE(faces().empty());
    StpGiWrapper::traits().setThickness(3.0);
    geometry().pline(pline);
    const auto walls = faces();
    // The first pass added nothing, so all four walls come from the pass with thickness.
    ASSERT_EQ(walls.size(), 4u);
    for (const auto& wall : walls) {
        ASSERT_EQ(wall.size(), 4u);
        EXPECT_DOUBLE_EQ(wall[2].z, 3.0);
        EXPECT_DOUBLE_EQ(wall[0].z, 0.0);
    }
    // The last wall belongs to the closing edge, whose second point is the start of the polyline.
    EXPECT_EQ(walls[3][1], AcGePoint3d(0, 0, 0));
}

TEST_F(StpCaptureTest, ModelToWorldQueryLeavesTheCurrentTransform)
{
    const AcGeMatrix3d move = AcGeMatrix3d::translation({5, 0, 0});
    geometry().pushModelTransform(move);
    AcGeMatrix3d first, second, worldToModel;
    geometry().getModelToWorldTransform(first);
    // Asked twice on purpose: a query that inverted the current transform in place would give a
    // different answer the second time.
    geometry().getModelToWorldTransform(second);
    geometry().getWorldToModelTransform(worldToModel);
    EXPECT_TRUE(first.isEqualTo(move.inverse()));
    EXPECT_TRUE(second.isEqualTo(move.inverse()));
    EXPECT_TRUE(worldToModel.isEqualTo(move));
    EXPECT_TRUE(rep.transform.isEqualTo(move));
    geometry().popModelTransform();
    // The pop must bring back the transform from before the push, here the identity.
    EXPECT_TRUE(rep.transform.isEqualTo(AcGeMatrix3d::kIdentity));
}
