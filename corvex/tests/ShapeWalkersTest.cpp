// The shape walkers of the boundary exporter: the parallel filter, curved solids, meshes, blocks
// and aggregates, and the unit divisor.
#include "SpaceBoundaryFixture.h"

#include "corvex/ifcimport/IfcImportGeometryHelper.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbSubDMesh.h>

namespace {

using Entry = EntIdInfoCollector::entIdInfo;

// The tests put solids, meshes, blocks and aggregates into the drawing, pass each as an entry to
// shapeToBoundaries and read the resulting faces and vertices back from the engine object. An
// exporter holds its engine objects (components, rooms) and remembers what it has exported, so
// counts grow from call to call and a fresh exporter starts from nothing. Calls that filter by a
// real normal pass false as the last argument; calls without a filter pass a zero vector and true.
// LoopNormal stands apart: it checks the loop normal helper without a drawing.
class ShapeWalkersTest : public SpaceBoundaryTest {
protected:
    // With the default identity the engine coordinates are the entity's own, divided by the
    // exporter's divisor. A block or an aggregate that has been moved needs an entry that carries
    // its placement.
    static Entry entry(const AcDbObjectId& id, const AcGeMatrix3d& t = AcGeMatrix3d::kIdentity) { return {id, 1, t}; }

    // The engine points of every vertex.
    static std::vector<AcGePoint3d> vertices(const RBX::RombexWrapper& o, int face)
    {
        // Points come in the order of the face's index list, and a vertex shared by several faces
        // is repeated for each of them. The offset test relies on this order when it compares two
        // faces point by point.
        std::vector<AcGePoint3d> out;
        for (int v : list(RBX::lib::rombex_getFaceVerticesIndices(o.get(), face)))
            out.emplace_back(RBX::lib::rombex_getVertexCoordinateX(o.get(), v),
                             RBX::lib::rombex_getVertexCoordinateY(o.get(), v),
                             RBX::lib::rombex_getVertexCoordinateZ(o.get(), v));
        return out;
    }

    // A block of the entities (appended in order), referenced in model space at the placement.
    AcDbObjectId blockOf(const wchar_t* name, std::vector<AcDbEntity*> entities, const AcGeMatrix3d& placement,
                         std::vector<AcDbObjectId>* inside = nullptr)
    {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        // The record goes into the block table before its entities are appended, because an entity
        // only gets a real object id once its owner is in a database. Those ids are what the
        // caller receives through inside.
        auto* block = new AcDbBlockTableRecord();
        block->setName(name);
        AcDbObjectId blockId;
        EXPECT_EQ(table->add(blockId, block), Acad::eOk);
        table->close();
        for (AcDbEntity* e : entities) {
            AcDbObjectId id;
            EXPECT_EQ(block->appendAcDbEntity(id, e), Acad::eOk);
            // After the append the database owns the entity; closing it ends the write access, and
            // the pointer must not be used again.
            e->close();
            if (inside)
                inside->push_back(id);
        }
        block->close();
        auto* ref = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
        // The reference is made at the origin and then takes the whole placement as its transform.
        // A caller that exports it must put the same matrix into the entry.
        EXPECT_EQ(ref->setBlockTransform(placement), Acad::eOk);
        return addToModelSpace(ref);
    }
};

TEST_F(ShapeWalkersTest, AnOpeningKeepsTheFacesParallelToTheNormalAndACurvedSolidKeepsAll)
{
    const AcDbObjectId opening = box({500, 0, 500}, {1500, 240, 2000});
    const AcDbObjectId curved = box({5500, 0, 500}, {6500, 240, 2000});
    // Both solids are plain boxes with six flat faces; only this object variable sets them apart.
    // It switches the parallel filter off for the second box, so 6 faces are expected there and
    // not 2.
    GetQeNtarVarsPtr()->make_set(L"CONTAINS_CURVED_GEOMETRY", 1, eVarSaveObject, curved);
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& c = exporter.components();
    const AcGeVector3d normal(0, 1, 0);

    const auto plain = exporter.shapeToBoundaries(entry(opening), c, normal, true, false);
    ASSERT_EQ(plain.size(), 1u);
    const std::vector<int> kept = list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), plain[0]));
    ASSERT_EQ(kept.size(), 2u);
    // isParallelTo accepts both directions, so the faces at y = 0 and y = 240, whose normals point
    // opposite ways, both pass.
    for (int f : kept)
        EXPECT_TRUE(faceNormal(c, f).isParallelTo(normal)) << f;

    const auto all = exporter.shapeToBoundaries(entry(curved), c, normal, true, false);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), all[0])).size(), 6u);
    // Without oneBoundary every face is its own boundary.
    const AcDbObjectId third = box({0, 0, 0}, {1, 1, 1});
    // The filter is off and each face is a boundary, so the unit cube gives 6 boundaries where the
    // curved box gave one boundary with 6 faces.
    EXPECT_EQ(exporter.shapeToBoundaries(entry(third), c, AcGeVector3d(0, 0, 0), false, true).size(), 6u);
}

TEST_F(ShapeWalkersTest, BRepFacesRunOutwardsWithTheirHolesAsCutouts)
{
    // A slab with a square hole through it: its top and bottom each have one cut-out.
    AcDb3dSolid* slab = boxSolid({0, 0, 0}, {4000, 5000, 300});
    AcDb3dSolid* hole = boxSolid({1000, 1000, 0}, {2000, 2000, 300});
    ASSERT_EQ(slab->booleanOper(AcDb::kBoolSubtract, hole), Acad::eOk);
    // The subtraction empties the tool solid but does not free it, and it was never added to the
    // database, so it is deleted here.
    delete hole;
    const AcDbObjectId id = addToModelSpace(slab);
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& r = exporter.rooms();
    const auto boundaries = exporter.shapeToBoundaries(entry(id), r, AcGeVector3d(0, 0, 0), false, true);
    // Four outer sides, top, bottom and the four walls of the hole make 10 faces, each a boundary
    // of its own.
    EXPECT_EQ(boundaries.size(), 10u);
    int withCutouts = 0;
    for (int f = 0; f < faces(r); ++f) {
        const std::vector<AcGePoint3d> points = vertices(r, f);
        AcGePoint3d centre;
        // The mean of the face's points serves as its centre; centre starts at the origin, so
        // adding the shares is enough.
        for (const AcGePoint3d& p : points)
            centre += p.asVector() / static_cast<double>(points.size());
        const AcGePoint3d middle(2000, 2500, 150);
        // Outer faces look away from the slab's middle, the hole's faces towards the hole's axis.
        const bool holeFace = centre.x > 999 && centre.x < 2001 && centre.y > 999 && centre.y < 2001 &&
                              std::fabs(centre.z - 150) < 1;
        // For the hole wall at x = 1000 the centre is (1000, 1500, 150), and the vector to the
        // axis is (500, 0, 0): the solid's outside is the empty hole. The top face, with its
        // centre at z = 300, fails the holeFace test and is measured from the slab's middle.
        const AcGeVector3d out = holeFace ? AcGePoint3d(1500, 1500, 150) - centre : centre - middle;
        EXPECT_GT(faceNormal(r, f).dotProduct(out), 0.0) << f;
        withCutouts += RBX::lib::rombex_getFaceCutoutsIndices(r.get(), f).count;
    }
    EXPECT_EQ(withCutouts, 2);
}

TEST_F(ShapeWalkersTest, MeshVerticesWithinAThousandthShareOneEngineVertex)
{
    // Two triangles meeting at an edge whose points differ by 0.0004 (printing alike).
    AcGePoint3dArray points;
    points.append(AcGePoint3d(0, 0, 0));
    points.append(AcGePoint3d(1000, 0, 0));
    points.append(AcGePoint3d(1000, 1000, 0));
    // This point lies 0.0000004 from point 1 in x and y, and the next lies as far from point 2 in
    // y. The triangles therefore share no index in the mesh, and the exporter has to join their
    // corners itself.
    points.append(AcGePoint3d(1000.0000004, 0.0000004, 0));
    points.append(AcGePoint3d(1000, 1000.0000004, 0));
    points.append(AcGePoint3d(2000, 1000, 0));
    AcArray<std::int32_t> faceList;
    // Each face is a corner count followed by its point indices: 0, 1, 2 and then 3, 5, 4.
    for (int v : {3, 0, 1, 2, 3, 3, 5, 4})
        faceList.append(v);
    auto* mesh = new AcDbSubDMesh();
    // The last argument is the smoothing level; 0 keeps exactly the two triangles given.
    ASSERT_EQ(mesh->setSubDMesh(points, faceList, 0), Acad::eOk);
    const AcDbObjectId id = addToModelSpace(mesh);
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& c = exporter.components();
    const auto result = exporter.shapeToBoundaries(entry(id), c, AcGeVector3d(0, 0, 0), true, true);
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(faces(c), 2);
    const std::vector<int> a = list(RBX::lib::rombex_getFaceVerticesIndices(c.get(), 0));
    const std::vector<int> b = list(RBX::lib::rombex_getFaceVerticesIndices(c.get(), 1));
    // a[1] comes from point 1 and b[0] from point 3; a[2] and b[2] come from points 2 and 4. This
    // holds only while the exporter keeps the corner order of the mesh.
    EXPECT_EQ(a[1], b[0]);
    EXPECT_EQ(a[2], b[2]);
}

TEST_F(ShapeWalkersTest, ABlocksEntityWithFmAttribsIsAnObjectOfItsOwnExportedOnce)
{
    std::vector<AcDbObjectId> inside;
    const AcDbObjectId ref =
        blockOf(L"Fenster", {boxSolid({0, 0, 0}, {1000, 240, 1000}), boxSolid({2000, 0, 0}, {3000, 240, 1000})},
                AcGeMatrix3d::translation(AcGeVector3d(0, 0, 1000)), &inside);
    // Only the second box gets IFC attributes. That takes its faces out of the block's boundary,
    // which is left with the 6 faces of the first box.
    setIfc(inside[1], L"IFCMEMBER()", L"Member");
    setIfc(ref, L"IFCWALL()", L"Block");
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& c = exporter.components();
    const Entry blockEntry{ref, 1, AcGeMatrix3d::translation(AcGeVector3d(0, 0, 1000))};
    // One boundary over the block's own faces; the member got its own boundary beside it.
    const auto result = exporter.shapeToBoundaries(blockEntry, c, AcGeVector3d(0, 0, 0), true, true);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), result[0])).size(), 6u);
    // The call returns one boundary but writes two: the member's is found only by counting in the
    // engine object.
    EXPECT_EQ(boundaries(c), 2);
    EXPECT_EQ(faces(c), 12);
    // Met again (as an entry of its own): nothing more.
    EXPECT_TRUE(exporter.shapeToBoundaries(entry(inside[1]), c, AcGeVector3d(0, 0, 0), true, true).empty());
    EXPECT_EQ(faces(c), 12);
    // The block's contents are placed by its transform.
    double lowest = 1e9;
    for (int f = 0; f < faces(c); ++f)
        for (const AcGePoint3d& p : vertices(c, f))
            lowest = std::min(lowest, p.z);
    // The boxes start at z = 0 in the block and are lifted by 1000. A result of 0 would mean the
    // placement was lost, 2000 that it was applied twice.
    EXPECT_DOUBLE_EQ(lowest, 1000.0);
}

TEST_F(ShapeWalkersTest, ABlocksOffsetIsDividedLikeItsContents)
{
    const AcGeMatrix3d placement = AcGeMatrix3d::translation(AcGeVector3d(5000, 6000, 7000));
    const AcDbObjectId ref = blockOf(L"Stuetze", {boxSolid({0, 0, 0}, {400, 400, 3000})}, placement);
    AcDb3dSolid* direct = boxSolid({0, 0, 0}, {400, 400, 3000});
    direct->transformBy(placement);
    const AcDbObjectId solid = addToModelSpace(direct);
    // With the divisor 1000 the offset 5000 must become 5 just as the box's 400 becomes 0.4.
    // Dividing the contents alone would leave the block 5000 units away.
    BoundaryExporterImpl exporter(1000.0);
    RBX::RombexWrapper& c = exporter.components();
    exporter.shapeToBoundaries({ref, 1, placement}, c, AcGeVector3d(0, 0, 0), true, true);
    exporter.shapeToBoundaries(entry(solid), c, AcGeVector3d(0, 0, 0), true, true);
    ASSERT_EQ(faces(c), 12);
    // Faces 0 to 5 come from the block and 6 to 11 from the solid moved directly. Pairing f with f
    // + 6 works because the calls run in that order on two boxes built alike.
    for (int f = 0; f < 6; ++f) {
        const auto a = vertices(c, f);
        const auto b = vertices(c, f + 6);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i].isEqualTo(b[i], AcGeTol(1e-9, 1e-9))) << f << " " << i;
    }
    // The box spans x from 5.0 to 5.4, so either end lies within the tolerance, whichever corner
    // comes first.
    EXPECT_NEAR(vertices(c, 0)[0].x, 5.0, 0.41);
}

TEST_F(ShapeWalkersTest, AnAggregatesPartsCountAsProcessed)
{
    const AcDbObjectId part1 = ifcBox(L"IFCSLAB()", L"Part_1", {0, 0, 0}, {1000, 1000, 200});
    const AcDbObjectId part2 = ifcBox(L"IFCSLAB()", L"Part_2", {1000, 0, 0}, {2000, 1000, 200});
    // The line has no faces of its own; everything exported for the aggregate comes from the
    // parts.
    const AcDbObjectId whole = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    setIfc(whole, L"IFCROOF()", L"Roof");
    // The handles are separated by colons, with one at each end of the list as well.
    setVar(whole, L"AGGREGATED_OBJECT_HANDLES", L":" + handleOf(part1) + L":" + handleOf(part2) + L":");

    // As one boundary (a component): one boundary over all the parts' faces.
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& c = exporter.components();
    const auto result = exporter.shapeToBoundaries(entry(whole), c, AcGeVector3d(0, 0, 0), true, true);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(boundaries(c), 1);
    EXPECT_EQ(list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), result[0])).size(), 12u);
    // The aggregate's export has already marked part1, so asking for it alone gives nothing and
    // the face count stays at 12.
    EXPECT_TRUE(exporter.shapeToBoundaries(entry(part1), c, AcGeVector3d(0, 0, 0), true, true).empty());
    EXPECT_EQ(faces(c), 12);

    // Without oneBoundary (a space): each part one boundary.
    BoundaryExporterImpl second(1.0);
    // The result is 2 and not 12: parts of an aggregate stay whole even without oneBoundary,
    // whereas a plain solid is split into its faces.
    EXPECT_EQ(second.shapeToBoundaries(entry(whole), second.rooms(), AcGeVector3d(0, 0, 0), false, true).size(), 2u);
    EXPECT_TRUE(second.shapeToBoundaries(entry(part2), second.rooms(), AcGeVector3d(0, 0, 0), false, true).empty());
}

// Parts of an aggregate in a moved reference are placed by the aggregate's entry, not at the
// reference's origin.
TEST_F(ShapeWalkersTest, AnAggregatesPartsArePlacedByItsEntry)
{
    const AcDbObjectId part = ifcBox(L"IFCSLAB()", L"Part_1", {0, 0, 0}, {1000, 1000, 200});
    const AcDbObjectId whole = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    setIfc(whole, L"IFCROOF()", L"Roof");
    setVar(whole, L"AGGREGATED_OBJECT_HANDLES", L":" + handleOf(part) + L":");
    BoundaryExporterImpl exporter(1.0);
    RBX::RombexWrapper& c = exporter.components();
    // The part itself stays at x 0 to 1000 in the drawing; only this entry carries the shift, so
    // its faces must land at 10000 to 11000.
    const Entry moved{whole, 0, AcGeMatrix3d::translation(AcGeVector3d(10000, 0, 0))};
    ASSERT_EQ(exporter.shapeToBoundaries(moved, c, AcGeVector3d(0, 0, 0), true, true).size(), 1u);
    ASSERT_EQ(faces(c), 6);
    double lowest = 1e9, highest = -1e9;
    for (int f = 0; f < faces(c); ++f)
        for (const AcGePoint3d& p : vertices(c, f)) {
            lowest = std::min(lowest, p.x);
            highest = std::max(highest, p.x);
        }
    EXPECT_DOUBLE_EQ(lowest, 10000.0);
    EXPECT_DOUBLE_EQ(highest, 11000.0);
}

// A wall in a reference turned by 90 degrees, exported as an opening (the filter keeps the faces
// parallel to the turned normal): a mesh keeps its two large faces, as the solid does.
TEST_F(ShapeWalkersTest, AMeshInATurnedReferenceKeepsTheFacesAlongItsTurnedNormal)
{
    const double x = 4000, y = 240, z = 3000;
    AcGePoint3dArray corners;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(x, 0, 0), AcGePoint3d(x, y, 0), AcGePoint3d(0, y, 0),
                                 AcGePoint3d(0, 0, z), AcGePoint3d(x, 0, z), AcGePoint3d(x, y, z), AcGePoint3d(0, y, z)})
        corners.append(p);
    AcArray<std::int32_t> quads;
    // Six quads, each led by its count 4. The corners run so that the normals point outwards: 0,
    // 3, 2, 1 turns clockwise seen from above, which makes the bottom look down.
    for (int v : {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 2, 3, 7, 6, 4, 0, 4, 7, 3, 4, 1, 2, 6, 5})
        quads.append(v);
    auto* mesh = new AcDbSubDMesh();
    ASSERT_EQ(mesh->setSubDMesh(corners, quads, 0), Acad::eOk);
    const AcDbObjectId meshWall = addToModelSpace(mesh);
    const AcDbObjectId solidWall = box({0, 0, 0}, {x, y, z});

    // The rotation is applied first and the shift after it. atan(1) * 2 is a quarter turn.
    const AcGeMatrix3d turned = AcGeMatrix3d::translation(AcGeVector3d(1000, 0, 0)) *
                                AcGeMatrix3d::rotation(std::atan(1.0) * 2.0, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    // A vector ignores the shift, so (0, 1, 0) becomes (-1, 0, 0).
    const AcGeVector3d normal = turned * AcGeVector3d(0, 1, 0);
    for (const AcDbObjectId& wall : {meshWall, solidWall}) {
        SCOPED_TRACE(wall == meshWall ? "mesh" : "solid");
        BoundaryExporterImpl exporter(1.0);
        RBX::RombexWrapper& c = exporter.components();
        const auto result = exporter.shapeToBoundaries(Entry{wall, 0, turned}, c, normal, true, false);
        ASSERT_EQ(result.size(), 1u);
        const std::vector<int> kept = list(RBX::lib::rombex_getBoundaryFacesIndices(c.get(), result[0]));
        ASSERT_EQ(kept.size(), 2u);
        for (int f : kept)
            EXPECT_TRUE(faceNormal(c, f).isParallelTo(normal)) << f;
    }
}

TEST(LoopNormal, ALoopStartingAtAReflexCornerKeepsItsTurningSense)
{
    // An L counter-clockwise about +z, starting at its inner (reflex) corner.
    AcGePoint3dArray l;
    for (const AcGePoint3d& p : {AcGePoint3d(2, 1, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(1, 2, 0), AcGePoint3d(0, 2, 0),
                                 AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)})
        l.append(p);
    AcGeVector3d normal;
    // The first three points turn clockwise, as (-1, 0) cross (0, 1) is -1, although the loop as a
    // whole runs counter-clockwise. A normal taken from those points alone would come out as -z.
    ASSERT_TRUE(IfcImportGeometryHelper::calcLoopNormal(l, AcGeMatrix3d::kIdentity, normal));
    EXPECT_TRUE(normal.isEqualTo(AcGeVector3d::kZAxis));
    l.reverse();
    ASSERT_TRUE(IfcImportGeometryHelper::calcLoopNormal(l, AcGeMatrix3d::kIdentity, normal));
    EXPECT_TRUE(normal.isEqualTo(-AcGeVector3d::kZAxis));
}

TEST_F(ShapeWalkersTest, ObjectsWithoutAShapeGiveNothing)
{
    const AcDbObjectId line = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    BoundaryExporterImpl exporter(1.0);
    EXPECT_TRUE(exporter.shapeToBoundaries(entry(line), exporter.rooms(), AcGeVector3d(0, 0, 0), false, true).empty());
    EXPECT_TRUE(exporter.shapeToBoundaries(entry(AcDbObjectId::kNull), exporter.rooms(), AcGeVector3d(0, 0, 0), false, true)
                    .empty());
    // Neither the line nor the null id may leave faces behind in the engine object, beyond
    // returning an empty list.
    EXPECT_EQ(faces(exporter.rooms()), 0);
}

}  // namespace
