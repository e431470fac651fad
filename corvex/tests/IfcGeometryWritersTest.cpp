/*
 * Runs single IFC statement writers against an in-memory output file and compares the text they
 * leave in its line list. A write returns an instance number; the tests look its line up and reach
 * the helper statements at offsets from it, because a parent takes its number before its children
 * do. Lines are appended the other way round, children first, so a group's lowest number stands at
 * its end. The file's counter and line list are shared state, so the order of writes within a test
 * decides the numbers expected. Where points are shared, a table from point key to instance number
 * links the writers.
 */
#include "IfcExportFixture.h"

#include "corvex/ifcexport/ifcCurveWriters.h"
#include "corvex/ifcexport/ifcPlacementWriters.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"
#include "corvex/ifcexport/ifcSolidWriters.h"
#include "corvex/ifcexport/ifcStyleWriters.h"

#include <cmath>

namespace {

// The writers need no template: numbering starts at 100 all the same.
class IfcWritersTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the counter starts again every
    // time. Literal numbers such as #100 below hold only while the writes before them in the same
    // test stay as they are.
    ifcOutputFile file{L"", L"", L"fp"};

    // Scans from the head, since the list is in order of writing and not of number. An empty
    // result means that no line carries the number, which also happens when a writer took a number
    // and then wrote nothing.
    std::wstring lineOf(int n) const
    {
        // The " = " belongs to the searched head: with "#10" alone, the line of #100 would match
        // as well.
        const std::wstring head = L"#" + std::to_wstring(n) + L" = ";
        for (POSITION pos = file.lines.GetHeadPosition(); pos;) {
            const CString& line = file.lines.GetNext(pos);
            if (line.str().compare(0, head.size(), head) == 0)
                return line.str();
        }
        return {};
    }

    // Copies the lines in the order they were written, which lineOf cannot show; the checks on the
    // last lines and on the line count rely on it.
    std::vector<std::wstring> all() const
    {
        std::vector<std::wstring> out;
        for (POSITION pos = file.lines.GetHeadPosition(); pos;)
            out.push_back(file.lines.GetNext(pos).str());
        return out;
    }

    static std::wstring n(int number) { return std::to_wstring(number); }
};

}  // namespace

TEST_F(IfcWritersTest, IdentityPlacementWritesPointAxisAndReference)
{
    const int p = ifcLocalPlacementArgs().write(file, AcGeMatrix3d());
    // On the fresh file the placement is #100, its axis placement #101, and the point, Z direction
    // and X direction follow as #102, #103 and #104.
    const int a = p + 1;
    EXPECT_EQ(lineOf(a + 1), L"#" + n(a + 1) + L" = IFCCARTESIANPOINT((0.000000,0.000000,0.000000));");
    EXPECT_EQ(lineOf(a + 2), L"#" + n(a + 2) + L" = IFCDIRECTION((0.000000,0.000000,1.000000));");
    EXPECT_EQ(lineOf(a + 3), L"#" + n(a + 3) + L" = IFCDIRECTION((1.000000,0.000000,0.000000));");
    EXPECT_EQ(lineOf(a), L"#" + n(a) + L" = IFCAXIS2PLACEMENT3D(#" + n(a + 1) + L", #" + n(a + 2) + L", #" + n(a + 3) + L");");
    // Without a value in placementRelTo the placement refers to #30; the second half of the test
    // replaces that reference with #77.
    EXPECT_EQ(lineOf(p), L"#" + n(p) + L" = IFCLOCALPLACEMENT(#30,#" + n(a) + L");");
    EXPECT_EQ(all().back(), lineOf(p));

    ifcLocalPlacementArgs relative;
    relative.placementRelTo = L"#77";
    // A quarter turn about Z carries the X axis onto Y. The reference direction is the fourth
    // number after the placement (axis placement, point, Z, X), so q + 4 must read (0,1,0).
    const int q = relative.write(file, AcGeMatrix3d::rotation(std::acos(-1.0) / 2, AcGeVector3d::kZAxis));
    EXPECT_EQ(lineOf(q + 4), L"#" + n(q + 4) + L" = IFCDIRECTION((0.000000,1.000000,0.000000));");
    // The text is cut at the first ",#", so the comparison covers the parent reference and leaves
    // out the number of the axis placement.
    EXPECT_EQ(lineOf(q).substr(0, lineOf(q).find(L",#")), L"#" + n(q) + L" = IFCLOCALPLACEMENT(#77");
}

TEST_F(IfcWritersTest, DirectionsAreNormalised)
{
    // A zero vector has no length to divide by, so it must come out as zeros. The next vector has
    // length 5, and (0,3,4) becomes (0,0.6,0.8).
    EXPECT_EQ(lineOf(ifcDirectionArgs().write(file, AcGeVector3d(0, 0, 0))), L"#100 = IFCDIRECTION((0.000000,0.000000,0.000000));");
    EXPECT_EQ(lineOf(ifcDirectionArgs().write(file, AcGeVector3d(0, 3, 4))), L"#101 = IFCDIRECTION((0.000000,0.600000,0.800000));");
    EXPECT_EQ(lineOf(ifcDirectionArgs().write(file, AcGeVector2d(0, -2))), L"#102 = IFCDIRECTION((0.000000,-1.000000));");
    // Points go out with their coordinates unchanged; the scaling to length one belongs to
    // directions alone.
    EXPECT_EQ(lineOf(ifcCartesianPointArgs().write(file, AcGePoint2d(1.5, -2))), L"#103 = IFCCARTESIANPOINT((1.500000,-2.000000));");
    const int a = ifcAxis2Placement2DArgs().write(file, AcGePoint2d(0, 0), AcGeVector2d(2, 0));
    EXPECT_EQ(lineOf(a), L"#104 = IFCAXIS2PLACEMENT2D(#105, #106);");
}

TEST_F(IfcWritersTest, BrepNumbersFacesBoundsAndLoopsWithTheBrepLowest)
{
    ifcSharedItemTable items;
    const AcGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    // The five corners take #100 to #104 and are entered under their point keys. The brep writer
    // finds them there, so its own first number is 105 and the loops refer to the existing points.
    for (const AcGePoint3d& c : corners)
        items.set(ifcSharedItemTable::pointKey(c), ifcCartesianPointArgs().write(file, c));
    std::vector<AcGePoint3dArray> loops(2);
    for (int i : {0, 1, 2, 3})
        loops[0].append(corners[i]);
    for (int i : {0, 1, 4})
        loops[1].append(corners[i]);
    const int b = ifcFacetedBrepArgs().write(file, loops, items);
    EXPECT_EQ(b, 105);
    const int shell = b + 1;
    // Numbers run depth first: brep 105, shell 106, then face, bound and loop of the first face as
    // 107, 108 and 109. A face with one bound uses three numbers, which puts the second face at
    // 110.
    const int f1 = b + 2;
    const int f2 = f1 + 3;
    EXPECT_EQ(lineOf(f1 + 2), L"#" + n(f1 + 2) + L" = IFCPOLYLOOP((#100, #101, #102, #103));");
    EXPECT_EQ(lineOf(f1 + 1), L"#" + n(f1 + 1) + L" = IFCFACEOUTERBOUND(#" + n(f1 + 2) + L", .T.);");
    EXPECT_EQ(lineOf(f1), L"#" + n(f1) + L" = IFCFACE((#" + n(f1 + 1) + L"));");
    EXPECT_EQ(lineOf(f2 + 2), L"#" + n(f2 + 2) + L" = IFCPOLYLOOP((#100, #101, #104));");
    EXPECT_EQ(lineOf(shell), L"#" + n(shell) + L" = IFCCLOSEDSHELL((#" + n(f1) + L", #" + n(f2) + L"));");
    EXPECT_EQ(lineOf(b), L"#" + n(b) + L" = IFCFACETEDBREP(#" + n(shell) + L");");
    const std::vector<std::wstring> lines = all();
    // Eight lines belong to the brep: loop, bound and face twice, then shell and brep. The five
    // point lines before them keep the iterator arithmetic inside the vector.
    const std::vector<std::wstring> tail(lines.end() - 8, lines.end());
    EXPECT_EQ(tail[0], lineOf(f1 + 2));
    EXPECT_EQ(tail[1], lineOf(f1 + 1));
    EXPECT_EQ(tail[2], lineOf(f1));
    EXPECT_EQ(tail[6], lineOf(shell));
    EXPECT_EQ(tail[7], lineOf(b));
}

TEST_F(IfcWritersTest, PolylinesNeedTwoPoints)
{
    ifcSharedItemTable items;
    const int p = ifcCartesianPointArgs().write(file, AcGePoint3d(1, 2, 3));
    items.set(ifcSharedItemTable::pointKey(AcGePoint3d(1, 2, 3)), p);
    AcGePoint3dArray one;
    one.append(AcGePoint3d(1, 2, 3));
    // One point makes no polyline: the writer returns -1 and adds no line, yet it has already
    // taken number 101. With the point at 100 the counter therefore stands at 102.
    const std::size_t count = all().size();
    EXPECT_EQ(ifcPolylineRecord().write(file, one, items), -1);
    EXPECT_EQ(all().size(), count);
    EXPECT_EQ(file.nextInstance, p + 2) << "the number stays used";
    // The rule counts entries and not different places, so the same point twice is enough and both
    // references name the one shared instance.
    one.append(AcGePoint3d(1, 2, 3));
    const int line = ifcPolylineRecord().write(file, one, items);
    EXPECT_EQ(lineOf(line), L"#" + n(line) + L" = IFCPOLYLINE((#" + n(p) + L", #" + n(p) + L"));");
    // A point the table lacks is written where it is needed.
    AcGePoint3dArray missing;
    missing.append(AcGePoint3d(9, 9, 9));
    // Unlike a polyline, a poly loop is written with a single point. The loop takes its number
    // first, so the point it has to add gets the next one.
    const int loop = ifcPolyLoopArgs().write(file, missing, items);
    EXPECT_EQ(lineOf(loop + 1), L"#" + n(loop + 1) + L" = IFCCARTESIANPOINT((9.000000,9.000000,9.000000));");
    EXPECT_EQ(lineOf(loop), L"#" + n(loop) + L" = IFCPOLYLOOP((#" + n(loop + 1) + L"));");
}

TEST_F(IfcWritersTest, CirclesAndTrimmedEllipses)
{
    const AcGeCircArc3d arc(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 2.0, 0.0,
                            std::acos(-1.0) / 2);
    // The arc covers a quarter turn, but an IFCCIRCLE has no place for a range: just the placement
    // and the radius arrive in the text.
    const int c = ifcCircleArgs().write(file, arc);
    EXPECT_EQ(lineOf(c), L"#" + n(c) + L" = IFCCIRCLE(#" + n(c + 1) + L", 2.000000);");
    const AcGeEllipArc3d ellipse(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 3.0, 1.0, 0.5, 2.0);
    // The trimmed curve comes first, then its ellipse at t + 1 and the ellipse's placement at t +
    // 2. The trim values are the ellipse's angles turned into degrees: 0.5 rad gives 28.647890 and
    // 2.0 rad gives 114.591559.
    const int t = ifcTrimmedCurveArgs().write(file, ellipse, ellipse.startPoint(), ellipse.endPoint(), false);
    EXPECT_EQ(lineOf(t + 1), L"#" + n(t + 1) + L" = IFCELLIPSE(#" + n(t + 2) + L", 3.000000, 1.000000);");
    EXPECT_EQ(lineOf(t), L"#" + n(t) + L" = IFCTRIMMEDCURVE(#" + n(t + 1) +
                             L", (IFCPARAMETERVALUE(28.647890)),(IFCPARAMETERVALUE(114.591559)), .F., .PARAMETER.);")
        << "in the template's degrees";
}

TEST_F(IfcWritersTest, ExtrudedBoxesAndCylinders)
{
    AcGeMatrix3d box;
    // The size of the solid sits in the lengths of the matrix axes: X of length 2 becomes the
    // width, Y of length 1 the height and Z of length 3 the extrusion depth.
    box.setCoordSystem(AcGePoint3d(1, 1, 1), AcGeVector3d(2, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 3));
    ifcExtrudedAreaSolidArgs solid;
    const int s = solid.write(file, box, false, false);
    EXPECT_EQ(solid.shape, L"'rectangle'");
    EXPECT_EQ(solid.depth, L"3.000000");
    EXPECT_EQ(solid.width, L"2.000000");
    EXPECT_EQ(solid.height, L"1.000000");
    // Direction s+1, profile s+2 (its placement s+3 .. s+5), position s+6.
    EXPECT_EQ(lineOf(s + 2), L"#" + n(s + 2) + L" = IFCRECTANGLEPROFILEDEF(.AREA., $, #" + n(s + 3) + L", 2.000000, 1.000000);");
    EXPECT_EQ(lineOf(s), L"#" + n(s) + L" = IFCEXTRUDEDAREASOLID(#" + n(s + 2) + L", #" + n(s + 6) + L", #" + n(s + 1) +
                             L", 3.000000);");

    AcGeMatrix3d cylinder;
    // For a round solid the cross axes carry the diameter, 0.1 here, while the profile wants a
    // radius and must read 0.050000.
    cylinder.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(0.1, 0, 0), AcGeVector3d(0, 0.1, 0), AcGeVector3d(0, 0, 5));
    ifcExtrudedAreaSolidArgs round;
    const int r = round.write(file, cylinder, true, false);
    EXPECT_EQ(round.shape, L"'round'");
    EXPECT_EQ(round.diameter, L"0.100000");
    EXPECT_EQ(round.depth, L"5.000000");
    // Direction r+1, position r+2 (r+3 .. r+5), profile r+6.
    EXPECT_EQ(lineOf(r + 6), L"#" + n(r + 6) + L" = IFCCIRCLEPROFILEDEF(.AREA., $, #" + n(r + 7) + L", 0.050000);");
    EXPECT_EQ(lineOf(r), L"#" + n(r) + L" = IFCEXTRUDEDAREASOLID(#" + n(r + 6) + L", #" + n(r + 2) + L", #" + n(r + 1) +
                             L", 5.000000);");

    AcGeMatrix3d alongX;
    alongX.setCoordSystem(AcGePoint3d(0, 0, 0), AcGeVector3d(4, 0, 0), AcGeVector3d(0, 0.2, 0), AcGeVector3d(0, 0, 0.2));
    ifcExtrudedAreaSolidArgs pipe;
    // With both flags set the extrusion runs along the matrix's X axis: depth 4 comes from X and
    // the diameter from a cross axis. The position's axis and reference directions become X and Y
    // accordingly.
    const int x = pipe.write(file, alongX, true, true);
    EXPECT_EQ(pipe.depth, L"4.000000");
    EXPECT_EQ(pipe.diameter, L"0.200000");
    EXPECT_EQ(lineOf(x + 4), L"#" + n(x + 4) + L" = IFCDIRECTION((1.000000,0.000000,0.000000));") << "axis X";
    EXPECT_EQ(lineOf(x + 5), L"#" + n(x + 5) + L" = IFCDIRECTION((0.000000,1.000000,0.000000));") << "reference Y";
}

TEST_F(IfcWritersTest, MappedItemsChooseTheirOperator)
{
    // There is no line #50 in this file; the writer just puts the number it is given into the
    // text. The operator's numbers run axis 1, axis 2, axis 3, origin, although its text names the
    // third axis after the scale.
    const int shift = ifcMappedItemArgs().write(file, 50, AcGeMatrix3d::translation(AcGeVector3d(10, 0, 0)));
    const int op = shift + 1;
    EXPECT_EQ(lineOf(op), L"#" + n(op) + L" = IFCCARTESIANTRANSFORMATIONOPERATOR3D(#" + n(op + 1) + L",#" + n(op + 2) +
                              L",#" + n(op + 4) + L",1.000000,#" + n(op + 3) + L");");
    EXPECT_EQ(lineOf(op + 4), L"#" + n(op + 4) + L" = IFCCARTESIANPOINT((10.000000,0.000000,0.000000));");
    EXPECT_EQ(lineOf(shift), L"#" + n(shift) + L" = IFCMAPPEDITEM(#50,#" + n(op) + L");");

    // For the identity the axes and the scale stay $, so no directions are numbered and the origin
    // follows the operator directly.
    const int identity = ifcMappedItemArgs().write(file, 50, AcGeMatrix3d());
    EXPECT_EQ(lineOf(identity + 1), L"#" + n(identity + 1) + L" = IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#" +
                                        n(identity + 2) + L",$,$);");
    EXPECT_EQ(lineOf(identity + 2), L"#" + n(identity + 2) + L" = IFCCARTESIANPOINT((0.000000,0.000000,0.000000));");

    AcGeMatrix3d stretched;
    // Stretching X alone gives unequal axis lengths, which one scale cannot express. The direction
    // is still written with length one and the factor 2 goes into the scale for that axis.
    stretched(0, 0) = 2.0;
    const int scaled = ifcMappedItemArgs().write(file, 50, stretched);
    const int nu = scaled + 1;
    EXPECT_EQ(lineOf(nu), L"#" + n(nu) + L" = IFCCARTESIANTRANSFORMATIONOPERATOR3DNONUNIFORM(#" + n(nu + 1) + L",#" +
                              n(nu + 2) + L",#" + n(nu + 4) + L",2.000000,#" + n(nu + 3) + L",1.000000,1.000000);");
    EXPECT_EQ(lineOf(nu + 1), L"#" + n(nu + 1) + L" = IFCDIRECTION((1.000000,0.000000,0.000000));");
}

TEST_F(IfcWritersTest, RepresentationsAndStyles)
{
    // The representation type is passed with its quotes already on, whereas the style and material
    // names below are passed bare and quoted by their writers.
    const int map = ifcRepresentationMapArgs().write(file, {7, 8}, L"'Brep'");
    EXPECT_EQ(lineOf(map + 1), L"#" + n(map + 1) + L" = IFCSHAPEREPRESENTATION(#20, 'Body', 'Brep', (#7,#8));");
    EXPECT_EQ(lineOf(map), L"#" + n(map) + L" = IFCREPRESENTATIONMAP(#" + n(map + 2) + L",#" + n(map + 1) + L");");
    // Two hex digits make one channel, red first, divided by 255: FF gives 1.0, 80 is 128 and
    // gives 0.501961, 00 gives 0.
    const int colour = ifcColourRgbArgs().write(file, 0xFF8000);
    EXPECT_EQ(lineOf(colour), L"#" + n(colour) + L" = IFCCOLOURRGB($,1.000000,0.501961,0.000000);");
    const int rendering = ifcSurfaceStyleRenderingArgs().write(file, 0x0000FF);
    EXPECT_EQ(lineOf(rendering), L"#" + n(rendering) + L" = IFCSURFACESTYLERENDERING(#" + n(rendering + 1) +
                                     L",0.0,$,$,$,$,$,$,.NOTDEFINED.);");
    const int style = ifcSurfaceStyleArgs(L"Rot").write(file, {rendering});
    EXPECT_EQ(lineOf(style), L"#" + n(style) + L" = IFCSURFACESTYLE('Rot',.BOTH.,(#" + n(rendering) + L"));");
    const int assignment = ifcPresentationStyleAssignmentArgs().write(file, {style, 3});
    EXPECT_EQ(lineOf(assignment), L"#" + n(assignment) + L" = IFCPRESENTATIONSTYLEASSIGNMENT((#" + n(style) + L",#3));");
    const int styled = ifcStyledItemArgs(L"").write(file, 7, {assignment});
    EXPECT_EQ(lineOf(styled), L"#" + n(styled) + L" = IFCSTYLEDITEM(#7,(#" + n(assignment) + L"),$);");
    const int curve = ifcCurveStyleArgs(L"Linie").write(file, 0);
    EXPECT_EQ(lineOf(curve), L"#" + n(curve) + L" = IFCCURVESTYLE('Linie', $, $, #" + n(curve + 1) + L");");
    EXPECT_TRUE(endsWith(lineOf(ifcMaterialArgs(L"Stahl").write(file)), L" = IFCMATERIAL('Stahl');"));
    const int shape = ifcProductDefinitionShapeArgs().write(file, 9);
    EXPECT_EQ(lineOf(shape), L"#" + n(shape) + L" = IFCPRODUCTDEFINITIONSHAPE($, $, (#9));");
}
