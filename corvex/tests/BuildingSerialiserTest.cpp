// The "buildingStructure" tree: its layout, ids and values.
#include "CorvexTestDocument.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/BuildingSerialiser.h"
#include "corvex/project/CRoomData.h"

#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using S = BuildingSerialiser;

// Ids are ints but leaves hold text, so the expected id is formatted before it is compared with
// raw().
CString num(int value)
{
    CString text;
    text.Format(L"%i", value);
    return text;
}

// Names come back in tree order, so comparing with a full list checks the sequence of leaves and
// the absence of extra ones, not just presence. GetNextLeaf moves pos on and leaves it null after
// the last leaf, which ends the loop.
std::vector<CString> leafNames(const CNode& node)
{
    std::vector<CString> names;
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr)
        names.push_back(node.GetNextLeaf(pos)->GetName());
    return names;
}

// The pointers are borrowed from the tree and must not be used after the serialiser that owns the
// nodes is gone.
std::vector<const CNode*> children(const CNode& node)
{
    std::vector<const CNode*> out;
    POSITION pos = node.GetFirstChildPos();
    while (pos != nullptr)
        out.push_back(node.GetNextChild(pos));
    return out;
}

// A missing child marks the test as failed but does not stop it: EXPECT_NE is not fatal, and the
// static empty node stands in, so the caller's next checks run on a valid reference instead of
// null.
const CNode& child(const CNode& node, const wchar_t* name)
{
    const CNode* found = node.FindChild(CString(name));
    EXPECT_NE(found, nullptr) << CString(name).GetString();
    static const CNode none;
    return found ? *found : none;
}

// The marker text keeps a missing leaf apart from a leaf whose value is empty, two results that
// the serialiser uses for different inputs.
CString raw(const CNode& node, const wchar_t* leaf)
{
    const CLeaf* found = node.FindLeaf(CString(leaf));
    return found ? found->GetRawData() : CString(L"<none>");
}

// Only entries whose level matches exactly are taken, in the order they were logged, so a test can
// compare the whole list and notice a surplus message.
std::vector<CString> messages(const wchar_t* level)
{
    std::vector<CString> out;
    for (const CLogger::Entry& e : IfcWorkflowLogger::GetInstance().GetEntries())
        if (e.level == level)
            out.push_back(e.message);
    return out;
}

class BuildingSerialiserTest : public ::testing::Test {
protected:
    // The logger is one instance for the whole process. Without clearing it, messages of an
    // earlier test would appear in the exact comparisons made with messages().
    void SetUp() override { IfcWorkflowLogger::GetInstance().ClearEntries(); }
};

}  // namespace

TEST_F(BuildingSerialiserTest, TheRootHoldsVersionFileNameAndTrueNorthThenTheEightNodesInOrder)
{
    S tree(L"Haus.dwg");
    tree.setVersion(3);
    tree.setTrueNorth(AcGeVector3d(0.5, 0.8660254, 0));
    // The zero vector follows a valid one on purpose: it has no direction, so it logs an error,
    // and the leaf checked below must still hold the first value.
    tree.setTrueNorth(AcGeVector3d(0, 0, 0));
    EXPECT_EQ(leafNames(tree.root()), (std::vector<CString>{L"versionNumber", L"drawingFileName", L"trueNorth"}));
    EXPECT_EQ(raw(tree.root(), L"versionNumber"), L"3");
    EXPECT_EQ(raw(tree.root(), L"drawingFileName"), L"Haus.dwg");
    // Only x and y are written, joined by a colon; z does not appear.
    EXPECT_EQ(raw(tree.root(), L"trueNorth"), L"0.500000:0.866025");
    EXPECT_EQ(messages(L"ERROR"), (std::vector<CString>{L"True north has zero length"}));
    std::vector<CString> names;
    // No data beyond version and north has been set yet, so the eight nodes exist from the start,
    // even when they stay empty.
    for (const CNode* c : children(tree.root()))
        names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<CString>{L"buildingProperties", L"materials", L"componentTypes", L"buildingParts",
                                           L"floors", L"apartments", L"rooms", L"roomSegments"}));
    // Input is in millimetres and output in metres, so lengths are divided by 1e3, areas by 1e6
    // and volumes by 1e9: 3000 gives 3, 2.5e7 gives 25 and 6.0e10 gives 60. The volume is passed
    // before the area, while the leaves come the other way round. The empty optional gets no leaf
    // at all.
    tree.setBuildingProperties(3000.0, std::nullopt, 4000.0, 6.0e10, 2.5e7);
    const CNode& properties = child(tree.root(), L"buildingProperties");
    EXPECT_EQ(leafNames(properties), (std::vector<CString>{L"maxHeight", L"maxWidth", L"outerArea", L"outerVolume"}));
    EXPECT_EQ(raw(properties, L"maxHeight"), L"3.000000");
    EXPECT_EQ(raw(properties, L"outerArea"), L"25.000000");
    EXPECT_EQ(raw(properties, L"outerVolume"), L"60.000000");
}

TEST_F(BuildingSerialiserTest, ApartmentsBuildingPartsAndFloors)
{
    S tree(L"");
    // Two rooms of one apartment: one node.
    tree.addApartment(L"W1", L"Haus A", L"00");
    tree.addApartment(L"W1", L"Haus A", L"00");
    // An apartment without a name adds no node, just as the empty building part below adds none.
    tree.addApartment(L"", L"Haus A", L"00");
    tree.addBuildingPart(L"Haus A");
    tree.addBuildingPart(L"Haus A");
    tree.addBuildingPart(L"");
    const std::vector<const CNode*> apartments = children(child(tree.root(), L"apartments"));
    ASSERT_EQ(apartments.size(), 1u);
    // The id is made from name, building part and storey code joined without a separator, so the
    // same apartment name in another part or storey gets another id.
    EXPECT_EQ(raw(*apartments[0], L"Id"), num(S::idOf(L"W1Haus A00")));
    // A floor id combines the storey code with the id of the building part, not with its name.
    // Rooms and floors use the same function, which is what links the nodes.
    EXPECT_EQ(raw(*apartments[0], L"floorId"), num(S::floorIdOf(L"00", S::idOf(L"Haus A"))));
    EXPECT_EQ(children(child(tree.root(), L"buildingParts")).size(), 1u);

    // A storey with rooms of two building parts: two floors; one without: the plain id.
    tree.registerFloorBuildingPart(L"00", L"Haus A");
    tree.registerFloorBuildingPart(L"00", L"Haus B");
    // The repeated pair must not lead to a third floor for storey 00.
    tree.registerFloorBuildingPart(L"00", L"Haus A");
    tree.addFloor(L"Erdgeschoss", L"00", 250, 3000);
    // This storey has no registered part and a ceiling thickness of 0; both show as leaves left
    // out of the third floor below.
    tree.addFloor(L"Obergeschoss", L"01", 0, 2800);
    const std::vector<const CNode*> floors = children(child(tree.root(), L"floors"));
    ASSERT_EQ(floors.size(), 3u);
    std::vector<int> parts{S::idOf(L"Haus A"), S::idOf(L"Haus B")};
    // The floors of one storey come out in ascending order of part id, not in the order of
    // registration, so the expected ids are sorted before they are matched by index.
    std::sort(parts.begin(), parts.end());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(leafNames(*floors[i]),
                  (std::vector<CString>{L"Id", L"buildingPartId", L"name", L"ceilingThickness", L"totalHeight"}));
        EXPECT_EQ(raw(*floors[i], L"Id"), num(S::floorIdOf(L"00", parts[i])));
        EXPECT_EQ(raw(*floors[i], L"buildingPartId"), num(parts[i]));
        EXPECT_EQ(raw(*floors[i], L"ceilingThickness"), L"0.250000");
    }
    EXPECT_EQ(leafNames(*floors[2]), (std::vector<CString>{L"Id", L"name", L"totalHeight"}));
    EXPECT_EQ(raw(*floors[2], L"Id"), num(S::idOf(L"01")));
    EXPECT_EQ(raw(*floors[2], L"totalHeight"), L"2.800000");
}

TEST_F(BuildingSerialiserTest, ComponentTypesTakeTextTypesAndOneValuePerLayer)
{
    S tree(L"");
    // The %d takes the numeric type of each case. The second layer has an empty thickness, to show
    // what becomes of a missing value between filled ones.
    const wchar_t* const source =
        L"componentType {\n Id=7\n name=Wand 24\n type=%d\n layer {\n  Id=1\n  name=Putz\n  materialId=11\n"
        L"  layerThickness=240\n  isVentilated=0\n }\n layer {\n  Id=2\n  name=Luft\n  materialId=12\n"
        L"  layerThickness=\n  isVentilated=1\n }\n}\n";
    struct Case {
        int type;
        const wchar_t* text;
    };
    // Four numeric types are translated into text. For 41 there is no text, and then only the type
    // leaf is left out while the component type itself is still added.
    const Case cases[] = {{35, L"WALL"}, {36, L"DOOR"}, {37, L"WINDOW"}, {40, L"SLAB"}, {41, nullptr}};
    for (const Case& c : cases) {
        CString text;
        text.Format(source, c.type);
        tree.addComponentType(TreeItems::ReadFromString(text));
    }
    tree.addComponentType(TreeItems::ReadFromString(L"componentType {\n Id=5\n name=ComposedComponentType_5\n type=SLAB\n}\n"));
    tree.addComponentType(nullptr);
    const std::vector<const CNode*> types = children(child(tree.root(), L"componentTypes"));
    // Five cases and the composed type make six; the null tree adds nothing.
    ASSERT_EQ(types.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(raw(*types[i], L"type"), cases[i].text ? CString(cases[i].text) : CString(L"<none>"));
        EXPECT_EQ(raw(*types[i], L"name"), L"Wand 24");
        const CNode& layers = child(*types[i], L"layers");
        EXPECT_EQ(leafNames(layers), (std::vector<CString>{L"Ids", L"materialIds", L"layerThicknesses", L"isVentilated"}));
        // The separate layer nodes of the source are folded into one node with a colon-separated
        // list per property. An entry's position in each list names its layer, so an empty value
        // must keep its place: 240 and nothing become "0.240000:".
        EXPECT_EQ(raw(layers, L"Ids"), L"1:2");
        EXPECT_EQ(raw(layers, L"materialIds"), L"11:12");
        // 240 mm in metres; an empty thickness stays empty.
        EXPECT_EQ(raw(layers, L"layerThicknesses"), L"0.240000:");
        EXPECT_EQ(raw(layers, L"isVentilated"), L"0:1");
    }
    EXPECT_EQ(raw(*types[5], L"type"), L"SLAB") << "a composed type goes in as it is";
    EXPECT_EQ(types[5]->NrOfChildren(), 0);
}

TEST_F(BuildingSerialiserTest, RoomsAndRoomSegments)
{
    S tree(L"");
    CRoomData data;
    data.m_ifcGuid = L"G1";
    data.m_roomName = L"Bad";
    data.m_buildingPart = L"Haus A";
    data.m_apartmentName = L"W1";
    data.m_heatingTemperature = 24.0;
    S::RoomValues values;
    values.known = true;
    // Each room has two sets of floor values, and every list leaf holds both, set 0 first. The
    // rectangle flag goes through the same number format, hence 1.000000:0.000000.
    values.floor[0] = {12.0e6, 3000, 4000, true};
    values.floor[1] = {11.0e6, 3000, 4000, false};
    values.signedDistance = 500.0;
    values.volume[0] = 3.0e10;
    values.volume[1] = 2.9e10;
    tree.addRoom(L"2A", data, L"00", &values);
    data.m_ifcGuid = L"G2";
    tree.addRoom(L"2B", data, L"00", nullptr);
    const std::vector<const CNode*> rooms = children(child(tree.root(), L"rooms"));
    ASSERT_EQ(rooms.size(), 2u);
    // The exact order is checked, so a leaf that is added or moved shows up here. Fields this test
    // leaves at their defaults, such as the cooling values, still get a leaf.
    EXPECT_EQ(leafNames(*rooms[0]),
              (std::vector<CString>{L"Id", L"roomLabelId", L"floorId", L"apartmentId", L"name",
                                    L"signedDistanceToGroundSoil", L"roomType", L"roomHeatingTemperature",
                                    L"roomCoolingTemperature", L"roomCoolingLoad", L"roomArea",
                                    L"hasRectangularShape", L"roomLength", L"roomWidth", L"roomVolume"}));
    EXPECT_EQ(raw(*rooms[0], L"floorId"), num(S::floorIdOf(L"00", S::idOf(L"Haus A"))));
    EXPECT_EQ(raw(*rooms[0], L"roomArea"), L"12.000000:11.000000");
    EXPECT_EQ(raw(*rooms[0], L"hasRectangularShape"), L"1.000000:0.000000");
    EXPECT_EQ(raw(*rooms[0], L"roomVolume"), L"30.000000:29.000000");
    EXPECT_EQ(raw(*rooms[0], L"signedDistanceToGroundSoil"), L"0.500000");
    // Without analysed values: no area values, no distance.
    EXPECT_EQ(raw(*rooms[1], L"roomArea"), L"<none>");
    EXPECT_EQ(raw(*rooms[1], L"signedDistanceToGroundSoil"), L"<none>");

    S::RoomSegment segment;
    segment.roomId = L"G1";
    segment.barrierType = L"WALL";
    segment.barrierLocation = L"Internal";
    segment.zoneCategory = L"None";
    segment.normal = AcGeVector3d(0, -1, 0);
    segment.areas = {{12.0e6, 3000, 4000, true}, {12.0e6, 3000, 4000, true}};
    segment.segmentCategory = 10;
    segment.componentTypeId = 77;
    S::SegmentIds ids;
    // The three numbers become the id text, joined by underscores: 1_2_3.
    ids.own = {1, 2, 3};
    tree.addRoomSegment(segment, ids);  // ids not valid: nothing
    ids.valid = true;
    ids.standardParent = {4, 5, 6};
    tree.addRoomSegment(segment, ids);
    S::RoomSegment opening = segment;
    opening.barrierType = L"IFCOPENINGELEMENT(";
    // An opening with no component type is not written: one info message and two warnings, but no
    // node. Its own id ends in 4, so the messages can be told from those of the wall segment.
    opening.componentTypeId = -1;
    ids.own = {1, 2, 4};
    tree.addRoomSegment(opening, ids);
    const std::vector<const CNode*> segments = children(child(tree.root(), L"roomSegments"));
    ASSERT_EQ(segments.size(), 1u);
    // The counter follows the segments written, not the calls: three calls, one segment.
    EXPECT_EQ(tree.roomSegmentCount(), 1);
    EXPECT_EQ(leafNames(*segments[0]),
              (std::vector<CString>{L"Id", L"zoneCategory", L"segmentCategory", L"roomId", L"barrierType",
                                    L"barrierLocation", L"standardParentSegmentId", L"normal", L"componentTypeId",
                                    L"hasAreaValue", L"area", L"hasRectangularShape", L"width", L"length"}));
    EXPECT_EQ(raw(*segments[0], L"Id"), L"1_2_3");
    EXPECT_EQ(raw(*segments[0], L"normal"), L"0.000000:-1.000000:0.000000");
    EXPECT_EQ(raw(*segments[0], L"area"), L"12.000000:12.000000");
    EXPECT_EQ(messages(L"INFO"), (std::vector<CString>{L"Opening without filling was skipped. (roomSegmentId: 1_2_4)"}));
    EXPECT_EQ(messages(L"WARNING"),
              (std::vector<CString>{L"Empty component type id detected. (roomSegmentId: 1_2_4)",
                                    L"Room Segment skipped due to invalid RoomSegmentProperties (roomSegmentId: 1_2_4)"}));
}
