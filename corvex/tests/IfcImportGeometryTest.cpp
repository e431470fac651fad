// The geometry of imported products: extrusions with voids, clippings by half spaces, faceted
// breps in metres, faces with holes, face sets, mapped items, parts that cannot be united, the
// face direction and volume queries, and the vertex map.
#include "IfcImportFixture.h"

#include "corvex/ifcimport/IfcDirectionBuckets.h"
#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/modelimport/Point3dMap.h"

#include <acad/AcBrBrep.h>
#include <acad/AcBrTraverser.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSweepOptions.h>

#include <algorithm>
#include <cmath>

namespace {

class IfcImportGeometryTest : public IfcImportTest {
protected:
    // A storey at 0 with the products contained; run with every kind.
    void inStorey(const std::vector<int>& products)
    {
        const int eg = m.storey(L"EG", 0.0);
        m.aggregate(m.buildingId, {eg});
        m.contain(eg, products);
    }
    // The name also makes the GlobalId, so products of one test need different names. The x offset
    // keeps their bodies apart.
    int proxy(const std::wstring& name, int shapeId, double x = 0.0)
    {
        return m.product(L"IFCBUILDINGELEMENTPROXY", name, m.placement(m.buildingPlacement, x, 0, 0), shapeId, L",$");
    }
    double volume(AcDbObjectId id) const { return IfcImporter::volumeOfObject(id); }
    // Adds the entity to the import's model space and closes it.
    AcDbObjectId addToModelSpace(AcDbEntity* entity) const
    {
        AcDbObjectId id;
        AcDbBlockTable* table = nullptr;
        if (importer.database == nullptr || importer.database->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
            delete entity;
            return id;
        }
        AcDbBlockTableRecord* space = nullptr;
        table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
        table->close();
        // The null check stands first, so appending is not tried without a block table record; the
        // branch then has to close the record only if there was one.
        if (space == nullptr || space->appendAcDbEntity(id, entity) != Acad::eOk) {
            delete entity;
            if (space != nullptr)
                space->close();
            return AcDbObjectId::kNull;
        }
        space->close();
        entity->close();
        return id;
    }
    // Faces and loops of a 3D solid.
    static std::pair<int, int> facesAndLoops(AcDbObjectId id)
    {
        // A pair of -1 means that the solid could not be opened or its brep not be set, which
        // differs from a solid that was read and has no faces.
        std::pair<int, int> counts{-1, -1};
        AcDb3dSolid* solid = nullptr;
        if (acdbOpenObject(solid, id, AcDb::kForRead) != Acad::eOk)
            return counts;
        AcBrBrep brep;
        if (brep.set(*solid) == Acad::eOk) {
            counts = {0, 0};
            AcBrBrepFaceTraverser faces;
            faces.setBrep(brep);
            // The loop's last part moves on and counts a face in one go; the inner loop adds up
            // the loops over all faces, so a face with one hole adds two.
            for (; !faces.done(); faces.next(), ++counts.first) {
                AcBrFace face;
                faces.getFace(face);
                AcBrFaceLoopTraverser loops;
                loops.setFace(face);
                for (; !loops.done(); loops.next())
                    ++counts.second;
            }
        }
        solid->close();
        return counts;
    }
    // A faceted brep of a box with corners a and b; a hole in the top face when asked.
    int brepBox(AcGePoint3d a, AcGePoint3d b, bool holeInTop = false)
    {
        // Corners 0 to 3 go round the bottom and corner i + 4 lies above corner i. Corner a has to
        // be the lower one in all three coordinates for the face order below to hold.
        const AcGePoint3d p[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                                  {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
        int pts[8];
        for (int i = 0; i < 8; ++i)
            pts[i] = m.point(p[i].x, p[i].y, p[i].z);
        // Each row runs so that its normal points out of the box: 0, 3, 2, 1 looks down and 4, 5,
        // 6, 7 looks up. A change in the order would turn a face inwards.
        const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
        std::vector<int> faceIds;
        for (int f = 0; f < 6; ++f) {
            const int loop = m.add(L"IFCPOLYLOOP(" + IfcModelText::refs({pts[faces[f][0]], pts[faces[f][1]], pts[faces[f][2]], pts[faces[f][3]]}) + L")");
            std::vector<int> bounds{m.add(L"IFCFACEOUTERBOUND(" + IfcModelText::ref(loop) + L",.T.)")};
            if (holeInTop && f == 1) {
                // The hole is a square around the middle, reaching a quarter of the x length to
                // each side: 250 to 750 for a box of 1000. Its loop runs against the outer one. It
                // is a hole in the top face alone, with no side faces leading down from it.
                const double cx = (a.x + b.x) / 2, cy = (a.y + b.y) / 2, r = (b.x - a.x) / 4;
                const int h = m.add(L"IFCPOLYLOOP(" +
                                    IfcModelText::refs({m.point(cx - r, cy - r, b.z), m.point(cx - r, cy + r, b.z),
                                                        m.point(cx + r, cy + r, b.z), m.point(cx + r, cy - r, b.z)}) + L")");
                bounds.push_back(m.add(L"IFCFACEBOUND(" + IfcModelText::ref(h) + L",.T.)"));
            }
            faceIds.push_back(m.add(L"IFCFACE(" + IfcModelText::refs(bounds) + L")"));
        }
        const int shell = m.add(L"IFCCLOSEDSHELL(" + IfcModelText::refs(faceIds) + L")");
        return m.add(L"IFCFACETEDBREP(" + IfcModelText::ref(shell) + L")");
    }
    // A 1000 x 1000 x 1000 box clipped by a horizontal half space at z 400.
    int clippedBox(bool agreement)
    {
        // The plane's normal is the placement's Z axis. With .T. the half space is the part under
        // the plane, so the difference removes it and leaves the 600 above; .F. removes the upper
        // part and leaves 400.
        const int plane = m.add(L"IFCPLANE(" + IfcModelText::ref(m.axis3(0, 0, 400)) + L")");
        const int half = m.add(L"IFCHALFSPACESOLID(" + IfcModelText::ref(plane) + (agreement ? L",.T.)" : L",.F.)"));
        return m.add(L"IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," + IfcModelText::ref(m.box(1000, 1000, 1000)) + L"," +
                     IfcModelText::ref(half) + L")");
    }
};

TEST_F(IfcImportGeometryTest, ARectangleWithACircularVoidKeepsItsHole)
{
    skeleton();
    const std::vector<int> corners{m.point2(0, 0), m.point2(1000, 0), m.point2(1000, 500), m.point2(0, 500), 0};
    // Drops the trailing 0 of the corner list and appends the first corner again, so the polyline
    // closes by naming the same point instance twice.
    std::vector<int> loop(corners.begin(), corners.end() - 1);
    loop.push_back(corners[0]);
    const int outer = m.add(L"IFCPOLYLINE(" + IfcModelText::refs(loop) + L")");
    const int circle = m.add(L"IFCCIRCLE(" + IfcModelText::ref(m.axis2(500, 250)) + L",100.)");
    const int profile = m.add(L"IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + IfcModelText::ref(outer) + L",(" + IfcModelText::ref(circle) + L"))");
    const int solid = m.add(L"IFCEXTRUDEDAREASOLID(" + IfcModelText::ref(profile) + L"," + IfcModelText::ref(m.axis3(0, 0, 0)) + L"," +
                            IfcModelText::ref(m.direction(0, 0, 1)) + L",3000.)");
    // The same with an inner curve that makes no region (two points).
    const int open = m.add(L"IFCPOLYLINE(" + IfcModelText::refs({m.point2(10, 10), m.point2(20, 10)}) + L")");
    // Uses the same outer curve as the good profile, so the inner curve is the one difference and
    // must be what makes the extrusion fail.
    const int badProfile = m.add(L"IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$," + IfcModelText::ref(outer) + L",(" + IfcModelText::ref(open) + L"))");
    const int bad = m.add(L"IFCEXTRUDEDAREASOLID(" + IfcModelText::ref(badProfile) + L"," + IfcModelText::ref(m.axis3(0, 0, 0)) + L"," +
                          IfcModelText::ref(m.direction(0, 0, 1)) + L",3000.)");
    const int good = proxy(L"good", m.shape(L"SweptSolid", {solid}));
    const int failing = proxy(L"failing", m.shape(L"SweptSolid", {bad}));
    inStorey({good, failing});
    EXPECT_EQ(run(), 1);
    ASSERT_TRUE(isA<AcDb3dSolid>(objectOf(good)));
    // Profile area 1000 x 500 less the circle of radius 100, times the height 3000. The tolerance
    // is relative, one part in ten thousand of the volume.
    const double expected = (500000.0 - M_PI * 1e4) * 3000.0;
    EXPECT_NEAR(volume(objectOf(good)), expected, expected * 1e-4);
    EXPECT_TRUE(objectOf(failing).isNull()) << "a failing inner region fails the whole extrusion";
    EXPECT_EQ(importer.report.notImported[7].size(), 1u) << "listed under IfcBuildingElementProxy";
}

TEST_F(IfcImportGeometryTest, ClippingsByHalfSpacesKeepTheSideTheFlagSays)
{
    skeleton();
    const int below = proxy(L"agreeFalse", m.shape(L"Clipping", {clippedBox(false)}));
    const int above = proxy(L"agreeTrue", m.shape(L"Clipping", {clippedBox(true)}), 2000);
    const int refined = proxy(L"solidModel", m.shape(L"SolidModel", {clippedBox(true)}), 4000);
    inStorey({below, above, refined});
    EXPECT_EQ(run(), 1);
    // The base measures 1000 x 1000, so a height of 400 leaves 0.4e9 and the other 600 leave
    // 0.6e9.
    EXPECT_NEAR(volume(objectOf(below)), 0.4e9, 1e3) << "flag false: the part under the plane stays";
    EXPECT_NEAR(volume(objectOf(above)), 0.6e9, 1e3) << "flag true: the part above the plane stays";
    EXPECT_NEAR(volume(objectOf(refined)), 0.6e9, 1e3) << "\"SolidModel\" of one clipping is a clipping";
}

TEST_F(IfcImportGeometryTest, ABrepInMetresIsAMeshScaledAboutTheOrigin)
{
    // The file is in metres and the drawing in millimetres. The unit box placed at x = 2 must
    // therefore reach from 2000 to 3000, which shows that the placement is scaled along with the
    // shape.
    skeleton(true);
    const int brep = proxy(L"brep", m.shape(L"Brep", {brepBox(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1))}), 2.0);
    inStorey({brep});
    EXPECT_EQ(run(), 1);
    const AcDbObjectId id = objectOf(brep);
    ASSERT_TRUE(isA<AcDbSubDMesh>(id));
    AcDbSubDMesh* mesh = nullptr;
    ASSERT_EQ(acdbOpenObject(mesh, id, AcDb::kForRead), Acad::eOk);
    AcGePoint3dArray vertices;
    mesh->getVertices(vertices);
    mesh->close();
    // Six faces of four corners name 24 vertices; eight remain because equal points share one
    // index.
    ASSERT_EQ(vertices.length(), 8) << "shared through the vertex map";
    double minX = 1e30, maxX = -1e30;
    for (const AcGePoint3d& p : vertices) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    EXPECT_NEAR(minX, 2000.0, 1e-6);
    EXPECT_NEAR(maxX, 3000.0, 1e-6);
    EXPECT_NEAR(volume(id), 1e9, 1.0);
}

TEST_F(IfcImportGeometryTest, ABrepFaceWithAHoleGivesAMeshAndAPlanarSurfaceInABlock)
{
    skeleton();
    const int brep = proxy(L"holed", m.shape(L"Brep", {brepBox(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 1000, 1000), true)}));
    inStorey({brep});
    EXPECT_EQ(run(), 1);
    const AcDbObjectId id = objectOf(brep);
    // The six faces end as two entities, a mesh and a surface. One instance has to map to one
    // object, so both go into a block and the instance becomes its reference.
    ASSERT_TRUE(isA<AcDbBlockReference>(id));
    AcDbBlockReference* reference = nullptr;
    ASSERT_EQ(acdbOpenObject(reference, id, AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    reference->close();
    const ACHAR* name = nullptr;
    block->getName(name);
    CString expected;
    // The block's name is made from the entity text and the instance number, which makes it unique
    // per product within the file.
    expected.Format(L"IFCBUILDINGELEMENTPROXY()_#%i", brep);
    EXPECT_EQ(CString(name), expected);
    int meshes = 0, surfaces = 0;
    for (const AcDbObjectId& e : block->entityIds()) {
        meshes += isA<AcDbSubDMesh>(e) ? 1 : 0;
        surfaces += isA<AcDbSurface>(e) ? 1 : 0;
    }
    block->close();
    EXPECT_EQ(meshes, 1);
    EXPECT_EQ(surfaces, 1);
}

TEST_F(IfcImportGeometryTest, FaceSetsGiveASolidOnlyWhenClosed)
{
    skeleton();
    const std::wstring cube = L"IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1000.,0.,0.),(1000.,1000.,0.),(0.,1000.,0.),(0.,0.,1000.),"
                              L"(1000.,0.,1000.),(1000.,1000.,1000.),(0.,1000.,1000.)))";
    // Every call adds its own point list, so the two face sets share no instances. The face
    // indices count from 1, with 1 being the first point of the list.
    const auto faceSet = [&](const wchar_t* closed) {
        const int points = m.add(cube);
        std::vector<int> faces;
        for (const wchar_t* f : {L"(1,4,3,2)", L"(5,6,7,8)", L"(1,2,6,5)", L"(2,3,7,6)", L"(3,4,8,7)", L"(4,1,5,8)"})
            faces.push_back(m.add(std::wstring(L"IFCINDEXEDPOLYGONALFACE(") + f + L")"));
        return m.add(L"IFCPOLYGONALFACESET(" + IfcModelText::ref(points) + L"," + closed + L"," + IfcModelText::refs(faces) + L",$)");
    };
    const int open = proxy(L"open", m.shape(L"Tessellation", {faceSet(L".F.")}));
    const int closed = proxy(L"closed", m.shape(L"Tessellation", {faceSet(L".T.")}), 2000);
    inStorey({open, closed});
    // The text is marked as IFC4, because polygonal face sets do not exist in the IFC2X3 schema
    // the builder uses otherwise.
    EXPECT_EQ(run(m.text(L"IFC4")), 1);
    EXPECT_TRUE(objectOf(open).isNull());
    ASSERT_TRUE(isA<AcDb3dSolid>(objectOf(closed)));
    EXPECT_NEAR(volume(objectOf(closed)), 1e9, 1.0);
}

TEST_F(IfcImportGeometryTest, TenWindowsOfOneMapShareOneBlock)
{
    skeleton();
    // The map is an origin placement and one shape, a box of 1000 x 100 x 1200. The windows below
    // do not contain that box themselves but point to this instance.
    const int map = m.add(L"IFCREPRESENTATIONMAP(" + IfcModelText::ref(m.axis3(0, 0, 0)) + L"," +
                          IfcModelText::ref(m.add(L"IFCSHAPEREPRESENTATION(" + IfcModelText::ref(m.context) +
                                                  L",'Body','SweptSolid',(" + IfcModelText::ref(m.box(1000, 100, 1200)) + L"))")) + L")");
    std::vector<int> windows;
    // Each window gets an operator and a mapped item of its own; the map is the single thing they
    // share. So the block must be found again by the map and not by the item.
    for (int i = 0; i < 10; ++i) {
        const int target = m.add(L"IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$," + IfcModelText::ref(m.point(0, 0, 0)) + L",1.,$)");
        const int item = m.add(L"IFCMAPPEDITEM(" + IfcModelText::ref(map) + L"," + IfcModelText::ref(target) + L")");
        windows.push_back(m.product(L"IFCWINDOW", L"window" + std::to_wstring(i), m.placement(m.buildingPlacement, i * 2000.0, 0, 900),
                                    m.shape(L"MappedRepresentation", {item}), L",1200.,1000."));
    }
    inStorey(windows);
    EXPECT_EQ(run(), 1);
    int references = 0;
    for (const int w : windows) {
        const AcDbObjectId id = objectOf(w);
        ASSERT_TRUE(isA<AcDbBlockReference>(id));
        ++references;
        EXPECT_NEAR(volume(id), 1000.0 * 100.0 * 1200.0, 1.0) << "a reference's volume is its block's";
    }
    EXPECT_EQ(references, 10);
    AcDbBlockTable* table = nullptr;
    ASSERT_EQ(importer.database->getBlockTable(table, AcDb::kForRead), Acad::eOk);
    CString name;
    name.Format(L"RepMap_%i", map);
    EXPECT_TRUE(table->has(name));
    int maps = 0;
    // Looking up the expected name shows that one block exists. Walking through the whole table
    // also catches further copies made for the same map under other RepMap_ names.
    for (const AcDbObjectId& id : table->recordIds()) {
        AcDbBlockTableRecord* r = nullptr;
        if (acdbOpenObject(r, id, AcDb::kForRead) == Acad::eOk) {
            const ACHAR* n = nullptr;
            r->getName(n);
            maps += CString(n).Left(7) == L"RepMap_" ? 1 : 0;
            r->close();
        }
    }
    table->close();
    EXPECT_EQ(maps, 1);
}

TEST_F(IfcImportGeometryTest, ObjectsThatCannotBeUnitedEndInABlock)
{
    skeleton();
    // A solid and a mesh in one body: the union fails, nothing is erased.
    const int both = proxy(L"both", m.shape(L"SolidModel", {m.box(1000, 1000, 1000),
                                                            brepBox(AcGePoint3d(2000, 0, 0), AcGePoint3d(3000, 1000, 1000))}));
    inStorey({both});
    EXPECT_EQ(run(), 1);
    ASSERT_TRUE(isA<AcDbBlockReference>(objectOf(both)));
    EXPECT_NEAR(volume(objectOf(both)), 2e9, 10.0) << "both pieces are in the block";
}

TEST_F(IfcImportGeometryTest, AWallFacesAlongItsThicknessAndAnOpeningIsCutOut)
{
    skeleton();
    const int w = m.wall(L"wall", 4000, 200, 3000, m.buildingPlacement);
    // The opening starts 50 in front of the wall and is 300 deep, so it covers y from -50 to 250
    // and cuts through the whole thickness from 0 to 200.
    const int openingPlacement = m.placement(m.buildingPlacement, 1000, -50, 500);
    const int opening = m.product(L"IFCOPENINGELEMENT", L"opening", openingPlacement, m.shape(L"SweptSolid", {m.box(1000, 300, 1000)}));
    m.add(L"IFCRELVOIDSELEMENT('voidsxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(w) + L"," + IfcModelText::ref(opening) + L")");
    inStorey({w});
    EXPECT_EQ(run(), 1);
    const AcGeVector3d normal = importer.normalOfObject(objectOf(w));
    // Tests for parallel and not for equal, because the two large faces of the wall look in
    // opposite directions and either may be the one found.
    EXPECT_TRUE(normal.isParallelTo(AcGeVector3d::kYAxis)) << normal.x << " " << normal.y << " " << normal.z;
    // The opening is 300 deep, but just the 200 inside the wall count: 1000 x 200 x 1000 is taken
    // off.
    EXPECT_NEAR(volume(objectOf(w)), 4000.0 * 200 * 3000 - 1000.0 * 200 * 1000, 1e3);
    EXPECT_EQ(objectVar(objectOf(w), L"RELATED_OBJECT_HANDLES"), handleStringFromObjId(objectOf(opening), false) + L":");
    // A missing object gives -1, which cannot be mistaken for the volume of an empty body.
    EXPECT_EQ(IfcImporter::volumeOfObject(AcDbObjectId::kNull), -1.0);
}

TEST_F(IfcImportGeometryTest, AWallOfSeveralOpeningsIsCutOnceAsOneAfterTheOther)
{
    skeleton();
    const int w = m.wall(L"wall", 6000, 200, 3000, m.buildingPlacement);
    // Two overlapping openings, one alone and one that misses the wall.
    struct At {
        double x, z, length, height;
    };
    std::vector<int> openings;
    // The first two overlap in a square of 500 x 500 between 1000 and 1500 in x and z. The third
    // reaches down to the wall's foot, and the last starts at 8000, beyond the wall's end at 6000.
    for (const At& a : {At{500, 500, 1000, 1000}, At{1000, 1000, 1000, 1000}, At{3000, 0, 1000, 2000}, At{8000, 0, 500, 500}}) {
        openings.push_back(m.product(L"IFCOPENINGELEMENT", L"opening" + std::to_wstring(openings.size()),
                                     m.placement(m.buildingPlacement, a.x, -50, a.z),
                                     m.shape(L"SweptSolid", {m.box(a.length, 300, a.height)})));
        m.add(L"IFCRELVOIDSELEMENT(" + IfcModelText::guid(L"voids" + std::to_wstring(openings.size())) + L",$,$,$," +
              IfcModelText::ref(w) + L"," + IfcModelText::ref(openings.back()) + L")");
    }
    inStorey({w});
    EXPECT_EQ(run(), 1);
    const AcDbObjectId wall = objectOf(w);
    ASSERT_TRUE(isA<AcDb3dSolid>(wall));
    // The overlap is subtracted once, or it would count twice: 1e6 + 1e6 - 0.25e6 + 2e6 is 3.75e6,
    // times 200 gives 0.75e9. The opening that misses adds nothing.
    const double cut = (1000.0 * 1000 + 1000.0 * 1000 - 500.0 * 500 + 1000.0 * 2000) * 200;
    EXPECT_NEAR(volume(wall), 6000.0 * 200 * 3000 - cut, 1e3);
    CString handles;
    for (const int o : openings) {
        // Cutting must not use the openings up: each remains a solid of its own, and the one that
        // missed the wall is listed among the handles as well.
        ASSERT_TRUE(isA<AcDb3dSolid>(objectOf(o))) << "the openings stay";
        EXPECT_GT(volume(objectOf(o)), 0.0);
        handles += handleStringFromObjId(objectOf(o), false) + L":";
    }
    EXPECT_EQ(objectVar(wall, L"RELATED_OBJECT_HANDLES"), handles) << "in the order of the openings";
    EXPECT_TRUE(importer.normalOfObject(wall).isParallelTo(AcGeVector3d::kYAxis));

    // The same cuts one after the other on the uncut wall give the same body.
    AcGePoint3dArray corners;
    for (const AcGePoint3d& q : {AcGePoint3d(0, 0, 0), AcGePoint3d(6000, 0, 0), AcGePoint3d(6000, 200, 0), AcGePoint3d(0, 200, 0)})
        corners.append(q);
    std::unique_ptr<AcDbRegion> base(IfcImportGeometryHelper::regionOfPoints(corners));
    ASSERT_NE(base, nullptr);
    auto uncut = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    ASSERT_EQ(uncut->createExtrudedSolid(base.get(), AcGeVector3d(0, 0, 3000), options), Acad::eOk);
    // release() hands the solid over, since addToModelSpace closes or deletes it. From here on it
    // is reached by id.
    const AcDbObjectId sequential = addToModelSpace(uncut.release());
    for (const int o : openings)
        ASSERT_FALSE(IfcImportGeometryHelper::booleanSolids(AcDb::kBoolSubtract, sequential, objectOf(o), false).isNull());
    EXPECT_NEAR(volume(sequential), volume(wall), 1e-3);
    // Equal volumes could still hide faces that are split differently, so the numbers of faces and
    // loops are compared as well.
    EXPECT_EQ(facesAndLoops(sequential), facesAndLoops(wall));
}

TEST_F(IfcImportGeometryTest, SubtractingSolidsFallsBackToOneAtATime)
{
    skeleton();
    const int w = m.wall(L"wall", 4000, 200, 3000, m.buildingPlacement);
    // No statement ties this opening to the wall, so the import leaves the wall whole and the cut
    // below is made by the helper alone.
    const int o = m.product(L"IFCOPENINGELEMENT", L"opening", m.placement(m.buildingPlacement, 1000, -50, 500),
                            m.shape(L"SweptSolid", {m.box(1000, 300, 1000)}));
    const int p = proxy(L"other", m.shape(L"SweptSolid", {m.box(500, 500, 500)}), 10000);
    inStorey({w, o, p});
    EXPECT_EQ(run(), 1);
    // An empty solid fails the one run; one at a time the others are still cut.
    const AcDbObjectId empty = addToModelSpace(new AcDb3dSolid());
    ASSERT_FALSE(empty.isNull());
    AcDbObjectIdArray others;
    // The list mixes what has to be passed over, a null id, the wall itself, the empty solid and a
    // repeated opening, with two solids that count. The result must be 2.
    for (const AcDbObjectId& id : {AcDbObjectId::kNull, objectOf(w), empty, objectOf(o), objectOf(o), objectOf(p)})
        others.append(id);
    // Has to be read before the call, which changes the wall in place. From 2.4e9 the opening
    // takes 0.2e9; the proxy stands at x 10000, so it is counted but removes nothing.
    const double before = volume(objectOf(w));
    EXPECT_EQ(IfcImportGeometryHelper::subtractSolids(objectOf(w), others), 2) << "the opening and the proxy";
    EXPECT_NEAR(volume(objectOf(w)), before - 1000.0 * 200 * 1000, 1e3);
    EXPECT_NEAR(volume(objectOf(o)), 1000.0 * 300 * 1000, 1e3) << "kept";
    EXPECT_EQ(IfcImportGeometryHelper::subtractSolids(objectOf(w), AcDbObjectIdArray()), 0);
}

TEST_F(IfcImportGeometryTest, AWallOfPartsWithAnOpeningIsUnitedAndNamesItsParts)
{
    skeleton();
    const int wallPlacement = m.placement(m.buildingPlacement, 0, 0, 0);
    // The wall is given 0 in place of a shape, so its body can come only from the two parts
    // aggregated under it.
    const int wall = m.product(L"IFCWALL", L"aggregate", wallPlacement, 0);
    const int a = m.product(L"IFCBUILDINGELEMENTPART", L"partA", m.placement(wallPlacement, 0, 0, 0),
                            m.shape(L"SweptSolid", {m.box(2000, 100, 3000)}));
    // Part B starts at y 100, where part A ends. They touch in a full face, and their union is a
    // wall 200 thick.
    const int b = m.product(L"IFCBUILDINGELEMENTPART", L"partB", m.placement(wallPlacement, 0, 100, 0),
                            m.shape(L"SweptSolid", {m.box(2000, 100, 3000)}));
    m.aggregate(wall, {a, b});
    const int opening = m.product(L"IFCOPENINGELEMENT", L"opening", m.placement(wallPlacement, 500, -50, 0),
                                  m.shape(L"SweptSolid", {m.box(1000, 300, 2000)}));
    m.add(L"IFCRELVOIDSELEMENT('voidsxxxxxxxxxxxxxxxxx',$,$,$," + IfcModelText::ref(wall) + L"," + IfcModelText::ref(opening) + L")");
    // Just the wall is contained in the storey; the parts are reached through the aggregation and
    // the opening through its relation to the wall.
    inStorey({wall});
    EXPECT_EQ(run(), 1);
    const AcDbObjectId id = objectOf(wall);
    ASSERT_TRUE(isA<AcDb3dSolid>(id));
    EXPECT_NEAR(volume(id), 2000.0 * 200 * 3000 - 1000.0 * 200 * 2000, 1e3) << "united, then the opening cut out";
    // This list begins with a colon as well as ending with one, unlike RELATED_OBJECT_HANDLES,
    // where a colon just follows each handle.
    EXPECT_EQ(objectVar(id, L"AGGREGATED_OBJECT_HANDLES"),
              L":" + handleStringFromObjId(objectOf(a), false) + L":" + handleStringFromObjId(objectOf(b), false) + L":");
    const auto visible = visibleIds();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), objectOf(a)), 0) << "the parts stay, invisible";
    EXPECT_FALSE(hasFinding(10));
}

TEST(IfcImportHelpers, Point3dMapSharesPointsWithinItsTolerance)
{
    Point3dMap map;
    // insert returns the index that counts for the point: the one passed in for a new point, or
    // the stored one when the point is already there.
    EXPECT_EQ(map.insert(AcGePoint3d(1, 2, 3), 0), 0);
    EXPECT_EQ(map.insert(AcGePoint3d(1, 2, 3.0000001), 1), 0) << "prints the same, within 0.001";
    // Index 1 was offered for a repeated point and never stored, so the next point keeps its own 2
    // while the size is 2. The map does not close such gaps; the caller hands out the indices.
    EXPECT_EQ(map.insert(AcGePoint3d(1, 2, 3.5), 2), 2);
    ASSERT_NE(map.find(AcGePoint3d(1, 2, 3)), nullptr);
    EXPECT_EQ(*map.find(AcGePoint3d(1, 2, 3)), 0);
    EXPECT_EQ(map.find(AcGePoint3d(7, 7, 7)), nullptr);
    EXPECT_EQ(map.size(), 2u);
}

TEST(IfcImportHelpers, LoopNormalsAndTheConvexHull)
{
    AcGePoint3dArray square;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)})
        square.append(p);
    AcGeVector3d normal;
    ASSERT_TRUE(IfcImportGeometryHelper::calcLoopNormal(square, AcGeMatrix3d(), normal));
    EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));
    AcGePoint3dArray bent = square;
    // Lifting one corner of the square by 1 leaves four points that lie on no common plane, so
    // there is no normal to return.
    bent[2].z = 1.0;
    EXPECT_FALSE(IfcImportGeometryHelper::calcLoopNormal(bent, AcGeMatrix3d(), normal)) << "not planar";
    // Of the eight points (1,1) and (0.5,0.5) lie inside, (1,0) lies on an edge and (2,2) comes
    // twice, which leaves the four corners.
    const auto hull = IfcImportGeometryHelper::convexHull(
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}, {1, 0}, {0.5, 0.5}, {2, 2}});
    EXPECT_EQ(hull.size(), 4u) << "inner, collinear and repeated points dropped";
    // Adding 1e-17 to 0.5 is lost in a double, so the point is exactly on the line and the answer
    // is 0. In the next case the last digit survives, and the result must be 1: a tolerance would
    // wrongly call it straight.
    EXPECT_EQ(IfcImportGeometryHelper::orientation({0, 0}, {1, 1}, {0.5, 0.5 + 1e-17}), 0);
    EXPECT_EQ(IfcImportGeometryHelper::orientation({0.1, 0.1}, {0.3, 0.3}, {0.2, 0.2000000000000001}), 1);
}

namespace {

// The face direction as it was found before: a region of each loop's points for its normal.
bool directionByRegions(const AcDbEntity& entity, AcGeVector3d& direction, double& area, AcGePoint3d& point)
{
    IfcDirectionBuckets buckets;
    AcBrBrep brep;
    if (brep.set(entity) != Acad::eOk)
        return false;
    AcBrBrepFaceTraverser faces;
    faces.setBrep(brep);
    for (; !faces.done(); faces.next()) {
        AcBrFace face;
        double faceArea = 0.0;
        // The area is that of the whole face and is added below once per loop that gives a region,
        // so a face with holes weighs more than its area. mainFaceDirection has to count alike,
        // because the areas are compared too.
        if (faces.getFace(face) != Acad::eOk || face.getSurfaceArea(faceArea) != Acad::eOk)
            continue;
        AcBrFaceLoopTraverser loops;
        loops.setFace(face);
        for (; !loops.done(); loops.next()) {
            AcBrLoop loop;
            if (loops.getLoop(loop) != Acad::eOk)
                continue;
            AcGePoint3dArray points;
            AcBrLoopEdgeTraverser edges;
            if (edges.setLoop(loop) != Acad::eOk)
                continue;
            for (; !edges.done(); edges.next()) {
                AcBrEdge edge;
                AcBrVertex v;
                AcGePoint3d p;
                // Takes the first vertex of each edge, so a loop of n straight edges gives n
                // points without a repeat of the first at the end.
                if (edges.getEdge(edge) == Acad::eOk && edge.getVertex1(v) == Acad::eOk && v.getPoint(p) == Acad::eOk)
                    points.append(p);
            }
            std::unique_ptr<AcDbRegion> region(IfcImportGeometryHelper::regionOfPoints(points));
            AcGeVector3d n;
            // The loop's first point goes along with the direction, so the winner can also name a
            // place on the body.
            if (region && region->getNormal(n) == Acad::eOk)
                buckets.add(n, faceArea, points.first());
        }
    }
    // Returns false when no loop gave a direction, for example when no region could be made of the
    // points.
    return buckets.winner(direction, area, point);
}

AcGePoint3dArray pointsOf(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray points;
    for (const AcGePoint3d& p : list)
        points.append(p);
    return points;
}

}  // namespace

TEST(IfcImportHelpers, LoopNormalsFromThePointsAreTheNormalsOfTheirRegions)
{
    AcGeMatrix3d tilt = AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 0.5).normal(), AcGePoint3d(3, -2, 1));
    // preMultBy places the shift after the rotation. The large offsets put the loops far from the
    // origin, where rounding in the coordinates weighs more.
    tilt.preMultBy(AcGeMatrix3d::translation(AcGeVector3d(20000, 5000, 3000)));
    std::vector<AcGePoint3dArray> loops = {
        pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
        pointsOf({{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}}),                 // turning the other way
        pointsOf({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}),  // concave
        pointsOf({{5, 0, 0}, {5, 2, 0}, {5, 2, 3}}),                             // perpendicular to Z
        pointsOf({{0, 7, 0}, {0, 7, 3}, {2, 7, 3}}),                             // perpendicular to Z and X
        pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}),       // closed by a repeat
        pointsOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),                             // no area
        pointsOf({{0, 0, 0}, {1, 0, 0}}),                                       // too few
        pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}),                  // leaves its plane
        pointsOf({{20000, 0, 0}, {20400, 0, 0}, {20400, 0, 3000}, {20000, 0, 3000}}),
    };
    // The count is taken before the loop appends the tilted copies; testing against the growing
    // size would never end.
    const std::size_t plain = loops.size();
    for (std::size_t k = 0; k < plain; ++k) {
        AcGePoint3dArray moved = loops[k];
        for (AcGePoint3d& p : moved)
            p.transformBy(tilt);
        loops.push_back(moved);
    }
    for (std::size_t k = 0; k < loops.size(); ++k) {
        std::unique_ptr<AcDbRegion> region(IfcImportGeometryHelper::regionOfPoints(loops[k]));
        AcGeVector3d expected;
        const bool byRegion = region && region->getNormal(expected) == Acad::eOk;
        AcGeVector3d got;
        // Both ways must also agree on failure: loops without area, with too few points or out of
        // plane must give no normal, exactly where no region with a normal can be made.
        ASSERT_EQ(IfcImportGeometryHelper::planarLoopNormal(loops[k], got), byRegion) << "loop " << k;
        if (byRegion) {
            // Compares the vectors themselves, so a normal of the opposite sense fails. This
            // matters for the square that turns the other way, whose sense has to be the one the
            // region reports.
            EXPECT_TRUE(got.isEqualTo(expected, AcGeTol(1e-12, 1e-12)))
                << "loop " << k << ": " << got.x << " " << got.y << " " << got.z << " against " << expected.x << " "
                << expected.y << " " << expected.z;
        }
    }
}

TEST(IfcImportHelpers, DirectionsWithinTheToleranceShareOneBucket)
{
    // Rounding noise must not split a direction: the sum of both faces wins over the third.
    IfcDirectionBuckets buckets;
    // The first three directions fall together and sum to 10 + 10 + 1 = 21, which beats the 15 of
    // the X direction. Had the second one opened a bucket of its own, X would win against 10.
    buckets.add(AcGeVector3d(0.0, 1.0, 0.0), 10.0, AcGePoint3d(1, 0, 0));
    buckets.add(AcGeVector3d(1e-16, 1.0 - 1e-16, 0.0), 10.0, AcGePoint3d(2, 0, 0));
    buckets.add(AcGeVector3d(0.0005, 1.0, 0.0), 1.0);
    buckets.add(AcGeVector3d(1.0, 0.0, 0.0), 15.0);
    AcGeVector3d direction;
    double area = 0.0;
    AcGePoint3d point;
    ASSERT_TRUE(buckets.winner(direction, area, point));
    // The bucket keeps the direction and point it was opened with; later members add their area
    // without shifting either.
    EXPECT_EQ(direction, AcGeVector3d(0.0, 1.0, 0.0));
    EXPECT_DOUBLE_EQ(area, 21.0);
    EXPECT_EQ(point, AcGePoint3d(1, 0, 0));
    EXPECT_EQ(buckets.buckets().size(), 2u);
    IfcDirectionBuckets empty;
    // A direction with no area cannot win: winner returns false and sets the area to -1, replacing
    // the 21 left from the call before.
    empty.add(AcGeVector3d::kZAxis, 0.0);
    EXPECT_FALSE(empty.winner(direction, area, point));
    EXPECT_EQ(area, -1.0);
}

TEST(IfcImportHelpers, MainFaceDirectionsAreThoseTheRegionsGave)
{
    std::vector<std::unique_ptr<AcDb3dSolid>> solids;
    // Uses EXPECT and not ASSERT, because ASSERT returns without a value and the lambda has to
    // return the solid.
    const auto box = [](double x, double y, double z, const AcGeMatrix3d& at) {
        auto solid = std::make_unique<AcDb3dSolid>();
        EXPECT_EQ(solid->createBox(x, y, z), Acad::eOk);
        EXPECT_EQ(solid->transformBy(at), Acad::eOk);
        return solid;
    };
    solids.push_back(box(4000, 200, 3000, AcGeMatrix3d()));
    solids.push_back(box(4000, 200, 3000, AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis, AcGePoint3d(100, 0, 0))));
    // The six faces of a cube are equally large, so nothing but the order of visiting and the
    // handling of ties decides. Both ways must pick the same face.
    solids.push_back(box(300, 300, 300, AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 1, 1).normal(), AcGePoint3d::kOrigin)));
    // A wall with through openings (faces with holes), straight and turned.
    for (const double angle : {0.0, 0.3}) {
        const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
        auto wall = box(8000, 200, 3000, turn);
        std::vector<std::unique_ptr<AcDb3dSolid>> cuts;
        AcArray<AcDb3dSolid*> tools;
        for (int k = 0; k < 5; ++k) {
            // The cut is moved along the wall first and turned with it afterwards, so it stays in
            // the wall at any angle. Centres run from -3000 to 3000 in steps of 1500, and a depth
            // of 400 passes through the 200 thick wall.
            cuts.push_back(box(500, 400, 1000, turn * AcGeMatrix3d::translation(AcGeVector3d(-3000 + k * 1500.0, 0, 0))));
            // The array holds plain pointers; the vector of owners has to live until subtractAll
            // has run.
            tools.append(cuts.back().get());
        }
        EXPECT_EQ(wall->subtractAll(tools), Acad::eOk);
        solids.push_back(std::move(wall));
    }
    auto cylinder = std::make_unique<AcDb3dSolid>();
    // Bottom and top radius are equal here, which makes a cylinder; the next solid narrows from
    // 300 to 100. Both bring in curved faces, which have no single normal.
    EXPECT_EQ(cylinder->createFrustum(1000, 200, 200, 200), Acad::eOk);
    solids.push_back(std::move(cylinder));
    auto cone = std::make_unique<AcDb3dSolid>();
    EXPECT_EQ(cone->createFrustum(1000, 300, 300, 100), Acad::eOk);
    solids.push_back(std::move(cone));

    for (std::size_t k = 0; k < solids.size(); ++k) {
        AcGeVector3d expected, got;
        double expectedArea = 0.0, gotArea = 0.0;
        AcGePoint3d expectedPoint, gotPoint;
        const bool found = directionByRegions(*solids[k], expected, expectedArea, expectedPoint);
        ASSERT_EQ(IfcImportGeometryHelper::mainFaceDirection(*solids[k], got, gotArea, gotPoint), found) << k;
        EXPECT_TRUE(got.isEqualTo(expected, AcGeTol(1e-9, 1e-9))) << k;
        // The allowed difference grows with the area, one part in a million, and does not fall
        // below 1e-6 for small areas.
        EXPECT_NEAR(gotArea, expectedArea, 1e-6 * std::max(1.0, expectedArea)) << k;
        // The same point is expected and not just one on the same face, so the faces, loops and
        // edges must be visited in the order directionByRegions uses.
        EXPECT_TRUE(gotPoint.isEqualTo(expectedPoint)) << k;
    }
}

}  // namespace
