// The boundary exporter: what goes into the rooms, components and container objects, ids,
// categories and the layer properties of boundary owners.
#include "SpaceBoundaryFixture.h"

namespace {

class BoundaryExporterTest : public SpaceBoundaryTest {
protected:
    // A 240 mm wall along x (normal (0, 1, 0)) from x = 0 to 4000, 3000 high.
    AcDbObjectId wall(const wchar_t* guid = L"Wall")
    {
        const AcDbObjectId id = ifcBox(L"IFCWALLSTANDARDCASE()", guid, {0, 0, 0}, {4000, 240, 3000});
        // Boxes carry no direction of their own, so the exporter learns the wall's from this
        // variable. Its three numbers are each closed by a semicolon.
        setVar(id, L"normal", L"0.000000;1.000000;0.000000;");
        return id;
    }
    // An opening element through the wall, related to it.
    AcDbObjectId opening(const AcDbObjectId& wallId, const wchar_t* guid, double x0, double x1)
    {
        // The box runs through the full 240 mm of the wall, from 500 to 2000 in height, so its
        // faces at y = 0 and y = 240 are parallel to those of the wall.
        const AcDbObjectId id = ifcBox(L"IFCOPENINGELEMENT()", guid, {x0, 0, 500}, {x1, 240, 2000});
        setVar(id, L"normal", L"0.000000;1.000000;0.000000;");
        // Handles are listed between colons. This gives only the opening's side of the relation; a
        // test that needs the wall's side sets it itself.
        setVar(id, L"RELATED_OBJECT_HANDLES", L":" + handleOf(wallId) + L":");
        return id;
    }
};

TEST_F(BoundaryExporterTest, ASpaceWithoutALabelCarryingItsGuidAddsNothing)
{
    ifcBox(L"IFCSPACE()", L"Raum_1", {0, 0, 0}, {4000, 5000, 3000});
    // A label counts only for the space with the same GUID, so Raum_1 stays unlabelled.
    label(L"Flur", L"Raum_2");  // another space's GUID
    wall();
    BoundaryExporterImpl exporter(1.0);
    // The result is false although the wall does go into the components, as the last check shows.
    EXPECT_FALSE(exporter.exportAllObjects());
    EXPECT_EQ(spaces(exporter.rooms()), 0);
    EXPECT_EQ(faces(exporter.rooms()), 0);
    EXPECT_EQ(spaces(exporter.components()), 1);
}

TEST_F(BoundaryExporterTest, ALabelledSpaceGivesOneBoundaryPerFaceItsGuidAndHeatedCategory)
{
    space(L"Raum_1", {0, 0, 0}, {4000, 5000, 3000});
    const AcDbObjectId cold = ifcBox(L"IFCSPACE()", L"Raum_2", {5000, 0, 0}, {6000, 1000, 3000});
    // The third argument sets this label apart from the one of the first room: the categories
    // checked below are 20 here and 10 there.
    label(L"Lager", L"Raum_2", 8);
    wall();
    BoundaryExporterImpl exporter(1.0);
    ASSERT_TRUE(exporter.exportAllObjects());
    ASSERT_EQ(spaces(exporter.rooms()), 2);
    EXPECT_EQ(list(RBX::lib::rombex_getRombexIndices(exporter.rooms().get(), 0)).size(), 6u);
    // Two rooms of six faces each, with one boundary per face, give 12.
    EXPECT_EQ(boundaries(exporter.rooms()), 12);
    EXPECT_EQ(guidOf(exporter.rooms(), 0), "Raum_1");
    EXPECT_EQ(RBX::lib::rombex_getSpacePropertyHeatedCategory(exporter.rooms().get(), 0).value, 10);
    EXPECT_EQ(RBX::lib::rombex_getSpacePropertyHeatedCategory(exporter.rooms().get(), 1).value, 20);
    // The map leads from a space's GUID to its index in the rooms object.
    EXPECT_EQ(exporter.roomIndices().at(L"Raum_2"), 1);
    // A room's faces all get category 50 (no reference direction).
    EXPECT_EQ(segmentCategories(exporter.rooms()), std::vector<int>(12, 50));
    (void)cold;
}

TEST_F(BoundaryExporterTest, SkippedRoomsAreLeftOut)
{
    space(L"Raum_1", {0, 0, 0}, {4000, 5000, 3000}, L"Bad");
    space(L"Raum_2", {5000, 0, 0}, {6000, 1000, 3000}, L"Flur");
    // The names are separated by commas and the blanks around them do not count, so " Bad "
    // matches the room Bad. Keller matches no room and does no harm.
    GetQeNtarVarsPtr()->make_set(L"GM_SKIP_ROOMS", CString(L" Bad , Keller"), eVarSaveDwg);
    BoundaryExporterImpl exporter(1.0);
    exporter.exportAllObjects();
    ASSERT_EQ(spaces(exporter.rooms()), 1);
    // The skipped room leaves no gap: Raum_2 takes index 0.
    EXPECT_EQ(guidOf(exporter.rooms(), 0), "Raum_2");
}

TEST_F(BoundaryExporterTest, AWallWithTwoOpeningsGivesThreeComponentSpacesOfOneBoundaryEach)
{
    const AcDbObjectId w = wall();
    const AcDbObjectId o1 = opening(w, L"Open_1", 500, 1500);
    const AcDbObjectId o2 = opening(w, L"Open_2", 2500, 3500);
    // The wall lists both openings, so the relation can be followed from either side.
    setVar(w, L"RELATED_OBJECT_HANDLES", L":" + handleOf(o1) + L":" + handleOf(o2) + L":");
    BoundaryExporterImpl exporter(1.0);
    exporter.exportAllObjects();
    RBX::RombexWrapper& c = exporter.components();
    ASSERT_EQ(spaces(c), 3);
    // The openings come first with type 30 and the wall last with type 20. The indices used in the
    // checks below rest on this order.
    EXPECT_EQ((std::vector<int>{componentType(c, 0), componentType(c, 1), componentType(c, 2)}),
              (std::vector<int>{30, 30, 20}));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(list(RBX::lib::rombex_getRombexIndices(c.get(), s)).size(), 1u) << s;
    EXPECT_EQ(guidOf(c, 0), "Open_1");
    EXPECT_EQ(guidOf(c, 2), "Wall");
    EXPECT_EQ(exporter.componentGuids().at(1), L"Open_2");
    // Openings keep only the faces parallel to the wall's normal; the wall keeps all six.
    const std::vector<int> b0 = list(RBX::lib::rombex_getRombexIndices(c.get(), 0));
    // Of the opening's six box faces only those at y = 0 and y = 240 are left.
    EXPECT_EQ(list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), b0[0])).size(), 2u);
    const std::vector<int> b2 = list(RBX::lib::rombex_getRombexIndices(c.get(), 2));
    EXPECT_EQ(list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), b2[0])).size(), 6u);
}

TEST_F(BoundaryExporterTest, AnObjectExportedTwiceGoesInOnce)
{
    const AcDbObjectId w = wall();
    BoundaryExporterImpl exporter(1.0);
    // The same entry is passed twice, so neither its id nor its transformation can tell the two
    // calls apart.
    const EntIdInfoCollector::entIdInfo entry{w, 1, AcGeMatrix3d::kIdentity};
    EXPECT_TRUE(exporter.exportObject(entry));
    // Holds the face count after the first export. The second call must leave it unchanged as well
    // as return false.
    const int vertices = faces(exporter.components());
    EXPECT_FALSE(exporter.exportObject(entry));
    EXPECT_EQ(spaces(exporter.components()), 1);
    EXPECT_EQ(faces(exporter.components()), vertices);
}

TEST_F(BoundaryExporterTest, FaceIdsDifferByOccurrenceAndRepeatInASecondRun)
{
    // An L-shaped wall: two faces look in +y (one at y = 240, one at y = 1000).
    const AcDbObjectId a = box({0, 0, 0}, {4000, 240, 3000});
    // The second box overlaps the end of the first between x = 3760 and 4000 and reaches on to y =
    // 1000. The union therefore has a separate +y face at each depth.
    const AcDbObjectId b = box({3760, 0, 0}, {4000, 1000, 3000});
    {
        AcDb3dSolid* first = nullptr;
        AcDb3dSolid* second = nullptr;
        ASSERT_EQ(acdbOpenObject(first, a, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(acdbOpenObject(second, b, AcDb::kForWrite), Acad::eOk);
        // The union moves the second solid's body into the first, so the emptied second one is
        // erased and only one object is left to export.
        ASSERT_EQ(first->booleanOper(AcDb::kBoolUnite, second), Acad::eOk);
        second->erase();
        second->close();
        first->close();
    }
    setIfc(a, L"IFCWALL()", L"Wall_L");
    // Every run uses a new exporter, so equal JSON means that the ids follow from the geometry and
    // the object and not from the state of an earlier run.
    auto run = [&] {
        BoundaryExporterImpl exporter(1.0);
        exporter.exportAllObjects();
        return json(exporter.components());
    };
    const std::string first = run();
    EXPECT_EQ(run(), first);

    BoundaryExporterImpl exporter(1.0);
    exporter.exportAllObjects();
    const RBX::RombexWrapper& c = exporter.components();
    std::vector<int> upFaces;
    for (int f = 0; f < faces(c); ++f)
        if (faceNormal(c, f).isEqualTo(AcGeVector3d(0, 1, 0)))
            upFaces.push_back(f);
    ASSERT_EQ(upFaces.size(), 2u);
    // The ids are in the JSON in face order: two distinct ids for the same normal.
    std::vector<std::string> ids;
    // The search starts at the faces array, which skips the ids of anything written before it.
    std::size_t pos = first.find("\"faces\"");
    for (int f = 0; f < faces(c); ++f) {
        // The 5 steps over the characters of "id": including its quotes and colon. The id then
        // runs up to the next comma or closing brace.
        pos = first.find("\"id\":", pos) + 5;
        ids.push_back(first.substr(pos, first.find_first_of(",}", pos) - pos));
    }
    EXPECT_NE(ids[static_cast<std::size_t>(upFaces[0])], ids[static_cast<std::size_t>(upFaces[1])]);
}

TEST_F(BoundaryExporterTest, FaceCategoriesFollowTheReferenceDirection)
{
    // The wall's normal 2 degrees off y: its y faces are within the tolerance (10), the others 20;
    // the site has no reference (50).
    const AcDbObjectId w = ifcBox(L"IFCWALL()", L"Wall", {0, 0, 0}, {4000, 240, 3000});
    // The arc tangent of 1 is a quarter of pi, so this is pi / 90, or 2 degrees in radians. The
    // normal becomes about (0.0349, 0.9994, 0).
    const double a = 2.0 * std::atan(1.0) / 45.0;
    CString normal;
    normal.Format(L"%f;%f;0.000000;", std::sin(a), std::cos(a));
    setVar(w, L"normal", normal);
    ifcBox(L"IFCSITE()", L"Site", {-10000, -10000, -1000}, {10000, 10000, 0});
    BoundaryExporterImpl exporter(1.0);
    exporter.exportAllObjects();
    std::vector<int> categories = segmentCategories(exporter.components());
    // Sorted because the test is about how many faces get each category, not about their order:
    // two across the wall and four around its edge.
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (std::vector<int>{10, 10, 20, 20, 20, 20}));
    EXPECT_EQ(segmentCategories(exporter.container()), std::vector<int>(6, 50));
    EXPECT_EQ(spaces(exporter.container()), 1);
}

TEST_F(BoundaryExporterTest, LayerPropertiesGoToTheObjectOfTheOwnersBoundary)
{
    // The site is exported before the wall: both own boundary 0 of their own object.
    const AcDbObjectId site = ifcBox(L"IFCSITE()", L"Site", {-10000, -10000, -1000}, {10000, 10000, 0});
    const AcDbObjectId w = wall();
    // The name is in capitals here and in small letters on the wall, and both normals arrive.
    setVar(site, L"NORMAL", L"0;0;1;");
    setVar(site, L"LAYERTHICKNESSES", L"1000.000000;");
    setVar(site, L"LAYERMATERIALIDS", L"9;");
    // Thicknesses and material ids are parallel lists: 15 belongs to material 3 and 240 to
    // material 4.
    setVar(w, L"LAYERTHICKNESSES", L"15.000000;240.000000;");
    setVar(w, L"LAYERMATERIALIDS", L"3;4;");
    BoundaryExporterImpl exporter(1.0);
    exporter.exportAllObjects();
    // Has to follow the export, as the properties are attached to boundaries that the export
    // creates.
    exporter.addBoundaryProperties();

    auto ids = [](const RBX::RombexWrapper& o, int b) {
        // The text comes with its length, which is used instead of a terminator. A null pointer
        // gives a marker, so an absent property cannot pass for an empty one.
        const RombexText t = RBX::lib::rombex_getBoundaryPropertyLayersMaterialsIds(o.get(), b);
        return t.chars ? std::string(t.chars, static_cast<std::size_t>(t.length)) : std::string("<none>");
    };
    // Both boundaries have index 0, so the index alone does not identify the owner. If the wall's
    // layers went to the container, this would read 3;4.
    EXPECT_EQ(ids(exporter.container(), 0), "9");
    EXPECT_EQ(ids(exporter.components(), 0), "3;4");
    const RombexDoubleList t = RBX::lib::rombex_getBoundaryPropertyLayerThicknesses(exporter.components().get(), 0);
    ASSERT_EQ(t.count, 2);
    EXPECT_DOUBLE_EQ(t.values[1], 240.0);
    const RombexOptionalVector n = RBX::lib::rombex_getBoundaryPropertyNormal(exporter.components().get(), 0);
    EXPECT_TRUE(n.valid);
    EXPECT_DOUBLE_EQ(n.y, 1.0);
    EXPECT_DOUBLE_EQ(RBX::lib::rombex_getBoundaryPropertyNormal(exporter.container().get(), 0).z, 1.0);
}

}  // namespace
