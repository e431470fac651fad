// Room solids from contour areas: extruded, cut under the slabs and roofs of the referenced IFC
// drawing or at the storey's height, and the room's GUID in its room data.
#include "RoomContourFixture.h"

using RoomSolidsTest = RoomContourTest;


TEST_F(RoomSolidsTest, ARoomOutsideEveryIfcDrawingGivesNoBoundaries)
{
    // The storey exists, so the empty results below cannot come from a missing height.
    storey(3000);
    const AcDbObjectId alone = contour(1, 0, 0, 3000, 3000, 0, L"Raum_1");
    {
        BoundaryExporterImpl exporter(1.0);
        EXPECT_TRUE(exporter.roomContourToBoundaries(entry(alone)).empty()) << "no IFC drawing at all";
    }
    architecture([](auto add) { add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()"); });
    // At x 90000 the contour is far from the slab, which ends at 5000.
    const AcDbObjectId far = contour(1, 90000, 0, 3000, 3000, 0, L"Raum_2");
    BoundaryExporterImpl exporter(1.0);
    EXPECT_TRUE(exporter.roomContourToBoundaries(entry(far)).empty());
    EXPECT_EQ(faces(exporter.rooms()), 0);
}

TEST_F(RoomSolidsTest, UnderAFlatSlabTheRoomIsCutAtItsUnderside)
{
    storey(3000);
    architecture([](auto add) {
        // The underside at 2800 lies below the storey height of 3000, so the result shows which of
        // the two made the cut.
        add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()");
        add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()");  // not a slab
    });
    const AcDbObjectId room = contour(1, 1000, 1000, 3000, 2000, 0, L"Raum_1");
    BoundaryExporterImpl exporter(1.0);
    const std::vector<int> boundaries = exporter.roomContourToBoundaries(entry(room));
    // Four walls, the floor and the ceiling.
    EXPECT_EQ(boundaries.size(), 6u);
    const Span z = zRange(exporter.rooms());
    EXPECT_NEAR(z.low, 0.0, 1e-6);
    EXPECT_NEAR(z.high, 2800.0, 1e-6);
}

TEST_F(RoomSolidsTest, UnderAPitchedRoofEachDownwardFaceCutsTheRoom)
{
    storey(3000);
    architecture([](auto add) { add(gableRoof(), L"IFCROOF()"); });
    // From x 1000 to 4000 the contour lies evenly around the ridge at 2500, so both slopes cut it.
    const AcDbObjectId room = contour(1, 1000, 0, 3000, 4000, 0, L"Raum_1");
    BoundaryExporterImpl exporter(1.0);
    const std::vector<int> boundaries = exporter.roomContourToBoundaries(entry(room));
    // Four walls, the floor and the two slopes.
    EXPECT_EQ(boundaries.size(), 7u);
    // Above the storey height of 3000: where there is a roof, the storey does not limit the room.
    EXPECT_NEAR(zRange(exporter.rooms()).high, 3800.0, 1e-6);
    // The underside rises 1500 over 3000. x = 1000 is 1500 from the eave at -500, which gives 2300
    // + 750 = 3050; x = 4000 is just as far from the other eave.
    EXPECT_NEAR(zRange(exporter.rooms(), 1000.0).high, 3050.0, 1e-6);
    EXPECT_NEAR(zRange(exporter.rooms(), 4000.0).high, 3050.0, 1e-6);
}

TEST_F(RoomSolidsTest, WithoutASlabTheStoreyHeightCutsAboveTheBottomAndWithoutAStoreyNothingIsMade)
{
    architecture([](auto add) { add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()"); });
    // Starting at y -100, the contour overlaps the wall, which ends at y 0, so the room touches
    // the IFC drawing although no slab covers it.
    const AcDbObjectId room = contour(1, 1000, -100, 3000, 2000, 200, L"Raum_1");
    {
        BoundaryExporterImpl exporter(1.0);
        EXPECT_TRUE(exporter.roomContourToBoundaries(entry(room)).empty()) << "no storey";
    }
    storey(3000);
    BoundaryExporterImpl exporter(1.0);
    EXPECT_EQ(exporter.roomContourToBoundaries(entry(room)).size(), 6u);
    const Span z = zRange(exporter.rooms());
    EXPECT_NEAR(z.low, 200.0, 1e-6);
    // The height counts from the contour's own bottom here: 200 + 3000.
    EXPECT_NEAR(z.high, 3200.0, 1e-6);
}

TEST_F(RoomSolidsTest, WithTheStoreyHeightFlagTheCutLiesAtBasePlusHeightPlusOffsetInEngineUnits)
{
    storey(3000);
    // Without the flag this slab would be the cut at 3500; the expected 2800 shows that the flag
    // takes precedence.
    architecture([](auto add) { add(boxSolid({0, 0, 3500}, {5000, 5000, 3700}), L"IFCSLAB()"); });
    // The room's bottom (100) does not count: base 0 + 3000 - 200.
    const AcDbObjectId room = contour(1, 1000, 1000, 2000, 2000, 100, L"Raum_1");
    // The variable hides the fixture's method of the same name, hence this->.
    const AcDbObjectId label = this->label(L"Bad", L"alt");
    CRoomData data;
    // The label is read first, so that writing it back changes only the flag and the offset and
    // keeps the other texts.
    ASSERT_TRUE(data.ReadFromBlockRef(label));
    data.m_storeyHeight = true;
    data.m_heightOffset = -200;
    ASSERT_TRUE(data.WriteToBlockRef(label));
    labelArea(room, label);
    // The divisor applies to the finished heights: with 10, the range 100 to 2800 becomes 10 to
    // 280.
    for (double divisor : {1.0, 10.0}) {
        BoundaryExporterImpl exporter(divisor);
        EXPECT_EQ(exporter.roomContourToBoundaries(entry(room)).size(), 6u);
        const Span z = zRange(exporter.rooms());
        EXPECT_NEAR(z.low, 100.0 / divisor, 1e-6) << divisor;
        EXPECT_NEAR(z.high, 2800.0 / divisor, 1e-6) << divisor;
    }
}

TEST_F(RoomSolidsTest, OnlyRoomContoursAndShaftsTakeTheGuid)
{
    // Pairs a contour type with whether its GUID may reach the label.
    struct Case {
        int type;
        bool written;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        const AcDbObjectId area = contour(c.type, 0, 0, 1000, 1000, 0, L"Ifc_GUID");
        const AcDbObjectId label = this->label(L"Raum", L"");
        labelArea(area, label);
        BoundaryExporterImpl exporter(1.0);
        CRoomData data;
        EXPECT_EQ(exporter.writeRoomGuid(area, data), c.written) << c.type;
        CRoomData stored;
        // The label is read back as well, since the return value alone would not show that a
        // refused type left it untouched.
        ASSERT_TRUE(stored.ReadFromBlockRef(label));
        EXPECT_EQ(stored.m_ifcGuid, c.written ? L"Ifc_GUID" : L"") << c.type;
    }
    // Without a label the area's own room data takes it.
    const AcDbObjectId own = contour(1, 0, 0, 1000, 1000, 0, L"Eigene");
    BoundaryExporterImpl exporter(1.0);
    CRoomData data;
    EXPECT_TRUE(exporter.writeRoomGuid(own, data));
    CRoomData stored;
    ASSERT_TRUE(stored.ReadFromObject(own));
    EXPECT_EQ(stored.m_ifcGuid, L"Eigene");
}

TEST_F(RoomSolidsTest, AContourRoomIsARoomSpaceAndItsGuidIsWrittenOnlyWhenCommitted)
{
    storey(3000);
    architecture([](auto add) {
        add(boxSolid({0, 0, 2800}, {5000, 5000, 3000}), L"IFCSLAB()");
        add(boxSolid({0, -240, 0}, {5000, 0, 2800}), L"IFCWALL()");
    });
    const AcDbObjectId room = contour(1, 1000, 1000, 3000, 2000, 0, L"Raum_K");
    const AcDbObjectId label = this->label(L"Küche", L"");
    labelArea(room, label);
    // It encloses the room and the solids, so a wrong selection by position would produce a second
    // space.
    contour(0, -1000, -1000, 9000, 9000, 0);  // a storey outline is no room
    BoundaryExporterImpl exporter(1.0);
    EXPECT_TRUE(exporter.exportAllObjects());
    // Exactly one space has to exist before index 0 is used below.
    ASSERT_EQ(spaces(exporter.rooms()), 1);
    EXPECT_EQ(guidOf(exporter.rooms(), 0), "Raum_K");
    EXPECT_EQ(exporter.roomIndices().at(L"Raum_K"), 0);
    CRoomData stored;
    ASSERT_TRUE(stored.ReadFromBlockRef(label));
    // The export assigns the GUID to the space but leaves the label alone; the drawing changes
    // only with commitRoomGuids, which has to follow on the same exporter.
    EXPECT_EQ(stored.m_ifcGuid, L"");
    exporter.commitRoomGuids();
    ASSERT_TRUE(stored.ReadFromBlockRef(label));
    EXPECT_EQ(stored.m_ifcGuid, L"Raum_K");
}
