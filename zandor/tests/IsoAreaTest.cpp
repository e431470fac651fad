// The insulation area: holes and their names, joints, laying parameters, the board laying,
// measures, data nodes and its record.
#include "ZandorTestFixture.h"

#include <acad/AcDb3dSolid.h>
#include <halcore/CLeaf.h>
#include <halcore/CNode.h>
#include <mfc/CException.h>

#include <cfloat>

using namespace zandortest;

namespace {

// Builds insulation areas over small contours and checks what each operation leaves behind: holes
// and their names, joints, laid boards and the stored record. The setters only store values; a
// call to recalculateDaemmung turns contour, holes, sizes and angle into the list of pieces. That
// list is then judged by corner boxes, which show place and order, or by its summed area, which
// shows gaps and overlaps. Record tests send an area through an in-memory filer into a fresh
// object and compare fields or item text, and hand-written streams stand in for older versions.
std::unique_ptr<qenDbIsoArea> isoArea(const AcGePoint3dArray& contour)
{
    auto area = std::make_unique<qenDbIsoArea>();
    area->setKontur(contour);
    return area;
}

// The points form one connected run, so a joint with a bend takes three or more points in a single
// list, and its length is the sum of the distances between neighbours.
qenTrennFuge joint(std::initializer_list<AcGePoint3d> list, const wchar_t* type = L"D")
{
    qenTrennFuge j;
    j.setStMp(qenStreckeMitPunkten(points(list)));
    j.setTyp(type);
    return j;
}

// The pieces' lower-left and upper-right corners, "x0,y0-x1,y1" each, in order.
std::vector<std::string> pieceBoxes(const qenDbIsoArea& area)
{
    std::vector<std::string> boxes;
    const qenFlaecheMitPunktenArray& pieces = area.getDaemmPlatten();
    for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
        AcDbExtents box;
        pieces[i].getGeomExtents(box);
        char text[96];
        // Adding 0.0 turns a negative zero into plain zero, which would otherwise print as "-0"
        // and break the text comparison. %g keeps six significant digits, so tiny rounding errors
        // in the cut corners do not show. Four such numbers with their separators need fewer than
        // 60 characters and fit the buffer.
        std::snprintf(text, sizeof text, "%g,%g-%g,%g", box.minPoint().x + 0.0, box.minPoint().y + 0.0,
                      box.maxPoint().x + 0.0, box.maxPoint().y + 0.0);
        boxes.emplace_back(text);
    }
    return boxes;
}

// Whether the call throws the class library's invalid-argument exception, which it deletes.
template <class Call>
bool throwsInvalidArgument(Call&& call)
{
    // MFC throws its exceptions as pointers, so the catch takes a pointer and frees the object
    // through Delete. An exception of another kind is not caught here and fails the calling test.
    try {
        call();
    } catch (CInvalidArgException* e) {
        e->Delete();
        return true;
    }
    return false;
}

}  // namespace

class IsoAreaTest : public ZandorTest {};

TEST_F(IsoAreaTest, SetRefusesAreasWithHolesAndKeepsTheContour)
{
    auto area = isoArea(rectangle(0, 0, 100, 100));
    qenFlaecheMitPunkten holed(rectangle(0, 0, 50, 50));
    holed.addLoch(rectangle(10, 10, 20, 20));
    EXPECT_FALSE(area->set(holed));
    // Point 2 of a rectangle is its upper-right corner and tells the two contours apart: (100,
    // 100) means the refused call changed nothing, (50, 50) means the hole-free area was taken
    // over.
    EXPECT_EQ(area->getFlMp().getKonturPoints()[2], AcGePoint3d(100, 100, 0));
    EXPECT_TRUE(area->set(qenFlaecheMitPunkten(rectangle(0, 0, 50, 50))));
    EXPECT_EQ(area->getFlMp().getKonturPoints()[2], AcGePoint3d(50, 50, 0));
}

TEST_F(IsoAreaTest, HolesAddByEmptyOrNewNameAndReplaceByKnownName)
{
    auto area = isoArea(rectangle(0, 0, 100, 100));
    // An empty name is not a key. Both calls with L"" append a hole of their own, while a second
    // call with the same non-empty name replaces. Holes and names are parallel lists and must grow
    // together, here to three each.
    EXPECT_TRUE(area->setLoch(L"", rectangle(10, 10, 20, 20)));
    EXPECT_TRUE(area->setLoch(L"", rectangle(30, 30, 40, 40)));
    EXPECT_TRUE(area->setLoch(L"Schacht", rectangle(50, 50, 60, 60)));
    ASSERT_EQ(area->getFlMp().getLoecher().length(), 3);
    ASSERT_EQ(area->getLochNamen().GetSize(), 3);

    // A known name replaces that hole and adds no name.
    EXPECT_TRUE(area->setLoch(L"Schacht", rectangle(70, 70, 90, 90)));
    EXPECT_EQ(area->getFlMp().getLoecher().length(), 3);
    ASSERT_NE(area->getLoch(L"Schacht"), nullptr);
    EXPECT_EQ(area->getLoch(L"Schacht")->getKonturPoints()[2], AcGePoint3d(90, 90, 0));
    // Names are compared with case, so "schacht" does not find "Schacht".
    EXPECT_EQ(area->getLoch(L"schacht"), nullptr);
    // Two holes of 10 x 10 and the replaced one of 20 x 20 leave 10000 - 600 = 9400. Had the old
    // "Schacht" hole stayed as well, the result would be 9300.
    EXPECT_NEAR(area->getFlMp().getArea(true), 10000.0 - 100 - 100 - 400, 1e-6);

    // The record separators are refused in names.
    EXPECT_FALSE(area->setLoch(L"a|b", rectangle(1, 1, 2, 2)));
    // The key and the hole names share one text in the record, each ended by "§". A name
    // containing that sign would come back as two names.
    EXPECT_FALSE(area->setLoch(L"a\u00A7b", rectangle(1, 1, 2, 2)));
    EXPECT_EQ(area->getFlMp().getLoecher().length(), 3);

    EXPECT_TRUE(area->removeLoch(L"Schacht"));
    EXPECT_FALSE(area->removeLoch(L"Schacht"));
    // Removal by index takes the hole and its name out together. After "Schacht" and index 0 are
    // gone, one of the three holes and one name remain.
    EXPECT_TRUE(area->removeLoch(0));
    EXPECT_EQ(area->getFlMp().getLoecher().length(), 1);
    EXPECT_EQ(area->getLochNamen().GetSize(), 1);

    // A hole added past the names makes every name operation refuse.
    area->addLoch(rectangle(80, 10, 90, 20));
    // Two holes now face one name, so an index no longer pairs a hole with its name. Adding,
    // finding and removing all refuse in this state, even for the empty name that is still in the
    // list.
    EXPECT_FALSE(area->setLoch(L"x", rectangle(1, 1, 2, 2)));
    EXPECT_EQ(area->getLoch(L""), nullptr);
    EXPECT_FALSE(area->removeLoch(0));
}

TEST_F(IsoAreaTest, JointsMoveRemoveAndNearestPointRemovesTheFirstOfEqualJoints)
{
    auto area = isoArea(rectangle(0, 0, 100, 100));
    // Without joints there is no nearest one, and the call reports false.
    EXPECT_FALSE(area->removeTrennFugeAt(AcGePoint3d(0, 0, 0)));
    area->addTrennFuge(joint({{0, 50, 0}, {100, 50, 0}}, L"A"));
    area->addTrennFuge(joint({{100, 50, 0}, {100, 0, 0}}, L"B"));
    area->addTrennFuge(joint({{50, 0, 0}, {50, 100, 0}}, L"C"));
    // The lengths are 100 for A, 50 for B and 100 for C, 250 together.
    EXPECT_DOUBLE_EQ(area->getLaengeDehnfugen(), 250.0);

    // Moves the end point of joint C from (50, 100) to (50, 90), which shortens it to 90. The last
    // length check below relies on this.
    EXPECT_TRUE(area->modTrennFuge(2, 1, AcGePoint3d(50, 90, 0)));
    // An index past the end gives false, a negative one throws. Callers have to expect both
    // outcomes, and the same holds for removeTrennFugenPunkt.
    EXPECT_FALSE(area->modTrennFuge(3, 0, AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(throwsInvalidArgument([&] { area->modTrennFuge(-1, 0, AcGePoint3d(0, 0, 0)); }));
    EXPECT_TRUE(throwsInvalidArgument([&] { area->removeTrennFugenPunkt(-1, 0); }));
    EXPECT_FALSE(area->removeTrennFugenPunkt(3, 0));

    // Joints A and B share the point (100, 50): the first goes.
    EXPECT_TRUE(area->removeTrennFugeAt(AcGePoint3d(101, 50, 0)));
    ASSERT_EQ(area->getTrennFugen().GetSize(), 2);
    EXPECT_EQ(area->getTrennFugen()[0].getTyp(), CString(L"B"));
    // What remains is B with 50 and the shortened C with 90.
    EXPECT_DOUBLE_EQ(area->getLaengeDehnfugen(), 50.0 + 90.0);
}

TEST_F(IsoAreaTest, StartOffThePlaneIsIgnoredAndUnsetStartIsTheFirstPoint)
{
    // With no contour there is no first point to fall back on, so the start is the origin and the
    // direction the X axis.
    qenDbIsoArea empty;
    EXPECT_EQ(empty.getVerlegeStart(), AcGePoint3d::kOrigin);
    EXPECT_EQ(empty.getVerlegeRichtung(), AcGeVector3d::kXAxis);

    // The first corner lies away from the origin, so that a start taken from the contour differs
    // from the fallback of an empty area.
    auto area = isoArea(points({{5, 5, 0}, {105, 5, 0}, {105, 105, 0}, {5, 105, 0}}));
    EXPECT_EQ(area->getVerlegeStart(), AcGePoint3d(5, 5, 0));
    // The contour lies at Z = 0 and this point at Z = 3. The setter returns nothing, so a caller
    // learns of the refusal only by reading the start back.
    area->setVerlegeStart(AcGePoint3d(10, 10, 3));
    EXPECT_EQ(area->getVerlegeStart(), AcGePoint3d(5, 5, 0));
    EXPECT_TRUE(area->isChanged());
    area->setVerlegeStart(AcGePoint3d(10, 10, 0));
    EXPECT_EQ(area->getVerlegeStart(), AcGePoint3d(10, 10, 0));
    EXPECT_DOUBLE_EQ(area->getUmfang(), 400.0);
    // Hole edges count towards the perimeter: 4 x 100 outside plus 4 x 10 for the hole gives 440.
    area->setLoch(L"", rectangle(20, 20, 30, 30));
    EXPECT_DOUBLE_EQ(area->getUmfang(), 440.0);
}

TEST_F(IsoAreaTest, NoSizesLayNothingAndOneSizeLaysOneUnstaggeredBoardPerRow)
{
    auto area = isoArea(rectangle(0, 0, 2000, 1000));
    area->recalculateDaemmung();
    EXPECT_EQ(area->getDaemmPlatten().GetSize(), 0);
    EXPECT_EQ(area->getElementLaenge(), 0.0);

    // With the width alone, a board runs the full 2000 of a row, and 1000 / 500 gives two rows.
    // The second row also starts at x = 0, so no half-board shift applies.
    area->setElementBreite(500.0);
    area->recalculateDaemmung();
    // The unset length stands in for the laying only: the member keeps 0.
    EXPECT_EQ(area->getElementLaenge(), 0.0);
    const std::vector<std::string> boxes = pieceBoxes(*area);
    // A fatal check, because the lines below index into the list.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "0,0-2000,500");
    EXPECT_EQ(boxes[1], "0,500-2000,1000");

    // A negative size counts as unset.
    area->setElementLaenge(-5.0);
    // Laying again replaces the earlier pieces. Were they kept, the list would hold four boxes
    // instead of the same two.
    area->recalculateDaemmung();
    EXPECT_EQ(pieceBoxes(*area), boxes);
}

TEST_F(IsoAreaTest, BoardsOfHalfTheAreaLayTheRunningBondOfAllQuadrants)
{
    auto area = isoArea(rectangle(0, 0, 2000, 1000));
    // The area is 2000 long and a board 1000, so odd rows shift by half a board, 500. Row 1 is
    // therefore cut into 500, 1000 and 500, while row 0 holds two whole boards.
    area->setElementLaenge(1000.0);
    area->setElementBreite(500.0);
    area->recalculateDaemmung();
    // Quadrant 0: row 0 two whole boards, row 1 shifted by half a board; quadrant 1 adds the
    // left halves of the odd rows (its odd columns); quadrants 2 and 3 lie outside.
    EXPECT_EQ(pieceBoxes(*area), (std::vector<std::string>{"0,0-1000,500", "1000,0-2000,500", "0,500-500,1000",
                                                             "500,500-1500,1000", "1500,500-2000,1000"}));
    double sum = 0.0;
    for (INT_PTR i = 0; i < area->getDaemmPlatten().GetSize(); ++i)
        sum += area->getDaemmPlatten()[i].getArea(true);
    EXPECT_NEAR(sum, 2000.0 * 1000.0, 1e-6);
}

TEST_F(IsoAreaTest, AreaNotLongerThanABoardIsNotStaggeredAndHolesAreCutOut)
{
    auto area = isoArea(rectangle(0, 0, 600, 600));
    // The area is 600 long and does not exceed the board's 1000, so every row begins at the left
    // edge. Rows of 250 give strips up to 250, 500 and 600, the last one cut to a height of 100.
    area->setElementLaenge(1000.0);
    area->setElementBreite(250.0);
    area->setLoch(L"", rectangle(100, 100, 200, 200));
    area->recalculateDaemmung();
    const std::vector<std::string> boxes = pieceBoxes(*area);
    ASSERT_EQ(boxes.size(), 3u);
    // The hole lies inside the first strip, from y = 100 to 200, so it leaves this box unchanged.
    // That it was cut out shows only in the sum of areas: 360000 - 10000 = 350000.
    EXPECT_EQ(boxes[0], "0,0-600,250");
    EXPECT_EQ(boxes[1], "0,250-600,500");
    double sum = 0.0;
    for (INT_PTR i = 0; i < area->getDaemmPlatten().GetSize(); ++i)
        sum += area->getDaemmPlatten()[i].getArea(true);
    EXPECT_NEAR(sum, 600.0 * 600.0 - 100.0 * 100.0, 1e-6);
}

TEST_F(IsoAreaTest, InnerBoardsStayWholeAndThePiecesCoverTheAreaOnce)
{
    // An L-shaped area with two holes: boards inside stay whole, the others are cut; together
    // they cover the area once.
    auto area = isoArea(points({{0, 0, 0}, {6000, 0, 0}, {6000, 3000, 0}, {3000, 3000, 0}, {3000, 5000, 0}, {0, 5000, 0}}));
    area->setLoch(L"", rectangle(1000, 1000, 1700, 1400));
    area->setLoch(L"", rectangle(4000, 500, 4300, 2500));
    area->setElementLaenge(1000.0);
    area->setElementBreite(500.0);
    area->recalculateDaemmung();
    double sum = 0.0;
    int whole = 0;
    for (INT_PTR i = 0; i < area->getDaemmPlatten().GetSize(); ++i) {
        const double piece = area->getDaemmPlatten()[i].getArea(true);
        // No piece may be larger than one board of 1000 x 500 = 500000. The small tolerance
        // absorbs rounding from the cutting.
        EXPECT_LE(piece, 500000.0 + 1e-3);
        whole += piece > 500000.0 - 1e-3;
        sum += piece;
    }
    // A lower bound, not an exact count: it fails if inner boards are needlessly split, which the
    // sum of areas alone would not reveal.
    EXPECT_GT(whole, 20);
    // The L shape has 18 + 6 = 24 million, the holes take 280000 and 600000, so 23.12 million must
    // be covered. A gap lowers the sum, an overlap raises it.
    EXPECT_NEAR(sum, area->getFlMp().getArea(true), 1e-3);
}

TEST_F(IsoAreaTest, TurnedLayingsCoverTheAreaOnce)
{
    // At 0.3 rad the shifted first column of the last quadrant misses the extents while its next
    // column still covers the area's right edge.
    for (double angle : {0.3, 1.0, 2.5}) {
        auto area = isoArea(rectangle(0, 0, 6000, 5000));
        area->setElementLaenge(1000.0);
        area->setElementBreite(500.0);
        // The angle is in radians. At 2.5 the laying direction points to the left of the start
        // corner, away from the area, so laying towards one side only would leave it bare.
        area->setVerlegeWinkel(angle);
        area->recalculateDaemmung();
        double sum = 0.0;
        for (INT_PTR i = 0; i < area->getDaemmPlatten().GetSize(); ++i)
            sum += area->getDaemmPlatten()[i].getArea(true);
        // 6000 x 5000 is 30 million. The angle is added to the message to show which turn failed.
        EXPECT_NEAR(sum, 30e6, 1e-3) << angle;
    }
}

TEST_F(IsoAreaTest, LayingStopsAtThePieceLimitOfTheRecord)
{
    // 200 x 170 boards of 10 x 10 mm: more pieces than the record's 16-bit count holds.
    auto area = isoArea(rectangle(0, 0, 2000, 1700));
    area->setElementLaenge(10.0);
    area->setElementBreite(10.0);
    area->recalculateDaemmung();
    // 200 x 170 is 34000 boards, above the 32767 that a signed 16-bit number can hold. The laying
    // keeps the pieces up to the limit, and the round trip below shows that the count survives
    // storage.
    EXPECT_EQ(area->getDaemmPlatten().GetSize(), qenDbIsoArea::kMaxPieces);
    qenDbIsoArea read;
    ASSERT_EQ(copyRecord(*area, read), Acad::eOk);
    EXPECT_EQ(read.getDaemmPlatten().GetSize(), qenDbIsoArea::kMaxPieces);
}

TEST_F(IsoAreaTest, TooManyBoardPositionsLayNothing)
{
    auto area = isoArea(rectangle(0, 0, 100000, 100000));
    // 10000 boards in each direction make 100 million positions. Unlike the piece limit, which
    // keeps a partial laying, this case leaves the list empty.
    area->setElementLaenge(10.0);
    area->setElementBreite(10.0);
    area->recalculateDaemmung();
    EXPECT_EQ(area->getDaemmPlatten().GetSize(), 0);
}

TEST_F(IsoAreaTest, DataNodesFillTheMembersAndKeepWhatIsMissing)
{
    auto area = isoArea(rectangle(0, 0, 100, 100));
    CNode node(L"Daten");
    node.AddLeaf(new CLeaf(L"ProEl", L"PIN-7"));
    // The text splits at the colons into length, width and height, in that order.
    node.AddLeaf(new CLeaf(L"IsoDat", L"1200:800:45"));
    // Only the middle part becomes the name; "x" and "y" do not appear in it.
    node.AddLeaf(new CLeaf(L"SysInfo", L"x:Noppenplatte 30:y"));
    // The sign "®" between the parts of the key is turned into a colon.
    node.AddLeaf(new CLeaf(L"SysKey", L"AB\u00AESys\u00AE2"));
    area->setDataNode(&node);
    EXPECT_EQ(area->getHtPin(), CString(L"PIN-7"));
    EXPECT_EQ(area->getElementLaenge(), 1200.0);
    EXPECT_EQ(area->getElementBreite(), 800.0);
    EXPECT_EQ(area->getIsoHoehe(), 45.0);
    EXPECT_EQ(area->getIsoName(), CString(L"Noppenplatte 30"));
    EXPECT_EQ(area->getSystemKey(), CString(L"AB:Sys:2"));

    CNode changes(L"Changes");
    // The change node names its leaf differently from the data node, which packs the sizes into
    // IsoDat. Only the width is present, so length and key must keep the values set above.
    changes.AddLeaf(new CLeaf(L"isoElementWidth", L"625"));
    area->setChangesFromDataNode(&changes);
    EXPECT_EQ(area->getElementBreite(), 625.0);
    EXPECT_EQ(area->getElementLaenge(), 1200.0);
    EXPECT_EQ(area->getSystemKey(), CString(L"AB:Sys:2"));
}

TEST_F(IsoAreaTest, BodyIsTheContourExtrudedByTheInsulationHeight)
{
    auto area = isoArea(rectangle(0, 0, 1000, 500));
    area->setIsoHoehe(40.0);
    AcDb3dSolid* body = area->getDaemmKoerper();
    ASSERT_NE(body, nullptr);
    // 1000 x 500 x 40 is 20 million.
    EXPECT_NEAR(volumeOf(*body), 1000.0 * 500.0 * 40.0, 1e-3);
}

TEST_F(IsoAreaTest, RecordKeepsEveryFieldAndNamesFollowTheKey)
{
    auto area = isoArea(rectangle(0, 0, 2000, 1000));
    area->setLoch(L"S1", rectangle(100, 100, 200, 200));
    area->setIsoName(L"EPS");
    area->setIsoHoehe(35.0);
    area->setElementLaenge(1000.0);
    area->setElementBreite(500.0);
    area->setVerlegeWinkel(0.5);
    area->setSystemKey(L"AB:1");
    area->setReservedFlag(true);
    area->addTrennFuge(joint({{0, 500, 0}, {2000, 500, 0}}, L"Dehnfuge"));
    // Set back to zero before laying, so the record holds D:0 for the angle and the boards lie
    // parallel to the axes.
    area->setVerlegeWinkel(0.0);
    area->recalculateDaemmung();
    const INT_PTR pieces = area->getDaemmPlatten().GetSize();
    ASSERT_GT(pieces, 0);

    const std::string items = ownItems(*area);
    // The order is version, name, height, length, width and angle, followed by the piece count.
    // The pattern stops after "I16:" because the count depends on the laying.
    EXPECT_NE(items.find("I32:3 S:EPS D:35 D:1000 D:500 D:0 I16:"), std::string::npos) << items;
    // One joint with two points and its type, then the start. An unset start is stored as the
    // largest double in all three coordinates and reads back below as the first contour point. The
    // flag follows, then the key and each hole name, each ended by "§".
    EXPECT_NE(items.find("I16:1 I16:2 P3:0,500,0 P3:2000,500,0 S:Dehnfuge P3:1.79769e+308,1.79769e+308,1.79769e+308 "
                         "B:1 S:AB:1\u00A7S1\u00A7"),
              std::string::npos)
        << items;

    qenDbIsoArea read;
    ASSERT_EQ(copyRecord(*area, read), Acad::eOk);
    EXPECT_EQ(read.areaVersion(), 3);
    EXPECT_EQ(read.getIsoName(), CString(L"EPS"));
    EXPECT_EQ(read.getDaemmPlatten().GetSize(), pieces);
    ASSERT_EQ(read.getTrennFugen().GetSize(), 1);
    EXPECT_EQ(read.getTrennFugen()[0].getTyp(), CString(L"Dehnfuge"));
    EXPECT_EQ(read.getSystemKey(), CString(L"AB:1"));
    ASSERT_EQ(read.getLochNamen().GetSize(), 1);
    EXPECT_EQ(read.getLochNamen()[0], CString(L"S1"));
    EXPECT_TRUE(read.getReservedFlag());
    EXPECT_EQ(read.getVerlegeStart(), AcGePoint3d(0, 0, 0));
    // Writing the read object again must give the same text, which also covers fields that are not
    // compared one by one above.
    EXPECT_EQ(ownItems(read), items);
}

// The key and the hole names come back as written: "|" separates names in version-2 records
// only, and a key with "§" (the separator) is refused.
TEST_F(IsoAreaTest, SystemKeyAndHoleNamesReadBackAsWritten)
{
    auto area = isoArea(rectangle(0, 0, 2000, 1000));
    ASSERT_TRUE(area->setLoch(L"Schacht", rectangle(100, 100, 200, 200)));
    EXPECT_TRUE(area->setSystemKey(L"FH|Noppe|30"));
    // The refused call leaves the earlier key in place. The bars in that key survive the round
    // trip because the present record divides the text at "§".
    EXPECT_FALSE(area->setSystemKey(L"FH\u00A7Noppe"));
    EXPECT_EQ(area->getSystemKey(), CString(L"FH|Noppe|30"));

    qenDbIsoArea read;
    ASSERT_EQ(copyRecord(*area, read), Acad::eOk);
    EXPECT_EQ(read.getSystemKey(), CString(L"FH|Noppe|30"));
    ASSERT_EQ(read.getLochNamen().GetSize(), 1);
    EXPECT_EQ(read.getLochNamen()[0], CString(L"Schacht"));
}

namespace {

// A record of an older version: the base area's record, then the fields of that version.
void writeOldRecord(const qenDbIsoArea& area, AcDbDwgMemoryFiler& filer, int version, const wchar_t* field14,
                    const qenFlaecheMitPunkten* piece = nullptr)
{
    // The qualified call skips the derived override and writes the base part only, so the fields
    // below can be laid down by hand. Their order must match what the reader expects for that
    // version. ASSERT macros return from the function they stand in, which is why this helper
    // returns void.
    ASSERT_EQ(area.qenDbBaseArea::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(version);
    filer.writeString(L"EPS");
    filer.writeDouble(30.0);
    filer.writeDouble(0.0);
    filer.writeDouble(0.0);
    filer.writeDouble(0.0);
    // The count comes before the pieces; the joint count further down is zero, so no joint data
    // follows it.
    filer.writeInt16(piece != nullptr ? 1 : 0);
    if (piece != nullptr) {
        ASSERT_TRUE(piece->writeDwgFields(&filer, 1));
    }
    filer.writeInt16(0);
    filer.writePoint3d(AcGePoint3d(std::nan(""), 1.0, 0.0));
    filer.writeBool(false);
    // Version 1 ends without this text, and a null pointer leaves it out.
    if (field14 != nullptr)
        filer.writeString(field14);
    // The filer is handed over at its beginning; without this the reader would start behind the
    // last item.
    filer.rewind();
}

}  // namespace

TEST_F(IsoAreaTest, OlderRecordsGiveOneNamePerHoleAndSplitTheKeyAtTheFirstBar)
{
    auto area = isoArea(rectangle(0, 0, 100, 100));
    area->addLoch(rectangle(10, 10, 20, 20));
    area->addLoch(rectangle(30, 30, 40, 40));
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // This version stores no names. Reading fills in one empty name for each of the two holes,
        // which keeps both lists equally long and the name operations usable.
        writeOldRecord(*area, filer, 1, nullptr);
        qenDbIsoArea read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        ASSERT_EQ(read.getLochNamen().GetSize(), 2);
        EXPECT_TRUE(read.getLochNamen()[0].IsEmpty());
        // A start whose X is not a number is unset.
        EXPECT_EQ(read.getVerlegeStart(), AcGePoint3d(0, 0, 0));
    }
    auto single = isoArea(rectangle(0, 0, 100, 100));
    single->addLoch(rectangle(10, 10, 20, 20));
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // For one hole the text yields the name "c" and the key "a|b", so a bar within the key is
        // kept.
        writeOldRecord(*single, filer, 2, L"a|b|c|");
        qenDbIsoArea read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(read.getSystemKey(), CString(L"a|b"));
        ASSERT_EQ(read.getLochNamen().GetSize(), 1);
        EXPECT_EQ(read.getLochNamen()[0], CString(L"c"));
    }
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // With "§" as the separator the key is "K®A", read as "K:A". Three names follow but the
        // area has one hole, so "x" is used and "y" and "z" fall away.
        writeOldRecord(*single, filer, 2, L"K\u00AEA\u00A7x\u00A7y\u00A7z\u00A7");
        qenDbIsoArea read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(read.getSystemKey(), CString(L"K:A"));
        // Surplus names are dropped.
        ASSERT_EQ(read.getLochNamen().GetSize(), 1);
        EXPECT_EQ(read.getLochNamen()[0], CString(L"x"));
    }
    {
        // Pieces of an older record are area blocks of format 1.
        const qenFlaecheMitPunkten piece(rectangle(0, 0, 50, 40));
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        writeOldRecord(*single, filer, 2, L"K\u00A7n\u00A7", &piece);
        qenDbIsoArea read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        ASSERT_EQ(read.getDaemmPlatten().GetSize(), 1);
        EXPECT_EQ(read.getDaemmPlatten()[0].getKonturPoints().length(), 4);
        EXPECT_NEAR(read.getDaemmPlatten()[0].getArea(true), 2000.0, 1e-9);
        EXPECT_EQ(read.getSystemKey(), CString(L"K"));
        EXPECT_EQ(read.getLochNamen()[0], CString(L"n"));
    }
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // Version 4 is above the known 3, so reading stops with a request for a proxy. The base
        // part has already been read by then, and the name list still matches its one hole.
        writeOldRecord(*single, filer, 4, L"");
        qenDbIsoArea read;
        EXPECT_EQ(read.dwgInFields(&filer), Acad::eMakeMeProxy);
        EXPECT_EQ(read.getFlMp().getLoecher().length(), 1);
        EXPECT_EQ(read.getLochNamen().GetSize(), 1);
    }
}

TEST_F(IsoAreaTest, StretchOfAResidentAreaLaysTheBoardsAgain)
{
    // Created with plain new because the database takes ownership once the area is added to model
    // space.
    auto* area = new qenDbIsoArea();
    area->setKontur(rectangle(0, 0, 1000, 500));
    area->setElementLaenge(500.0);
    area->setElementBreite(500.0);
    const AcDbObjectId id = addToModelSpace(area);
    AcDbObjectPointer<qenDbIsoArea> open(id, AcDb::kForWrite);
    ASSERT_EQ(open.openStatus(), Acad::eOk);
    // Setting the sizes has laid nothing yet, so the pieces found after the stretch come from the
    // stretch itself.
    EXPECT_EQ(open->getDaemmPlatten().GetSize(), 0);
    AcDbIntArray indices;
    indices.append(1);
    indices.append(2);
    // Points 1 and 2 are the right-hand corners, so the area grows from 1000 to 1500. The 7 in Z
    // is dropped and the contour stays in its plane. One row of 500 then takes three boards.
    ASSERT_EQ(open->moveStretchPointsAt(indices, AcGeVector3d(500, 0, 7)), Acad::eOk);
    EXPECT_EQ(open->getFlMp().getKonturPoints()[1], AcGePoint3d(1500, 0, 0));
    EXPECT_EQ(open->getDaemmPlatten().GetSize(), 3);
}
