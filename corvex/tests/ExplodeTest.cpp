// Explode of a building-services entity into plain host entities in an anonymous block.
#include "BaseObjectTestFixture.h"

#include "corvex/display/qenAcGiWorldDraw.h"
#include "corvex/framework/qenExplode3dObjectToPrimitiveEnts.h"

#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiViewportGeometry.h>

#include <cmath>
#include <functional>

// Draws what the test gives it in viewport draw; its extents are given too.
class ExplodeTestEntity : public qenDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(ExplodeTestEntity);
    // Called from viewport draw while the entity is being exploded; left empty, the entity draws
    // nothing.
    std::function<void(AcGiViewportDraw*)> drawing;
    // The centre of this box becomes the position of the exploded reference, and the drawn points
    // are stored relative to it.
    AcDbExtents box{AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 0)};

protected:
    void subViewportDraw(AcGiViewportDraw* mode) override
    {
        if (drawing)
            drawing(mode);
    }
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override
    {
        extents = box;
        return Acad::eOk;
    }
};
ACRX_DXF_DEFINE_MEMBERS(ExplodeTestEntity, qenDbBaseObject, 25, 0, AcDb::kEraseAllowed, EXPLODETESTENTITY,
                        CorvexTests)

namespace {

// A stand-in of the connection entity: a host entity the host knows as "AcDbAnschluss".
class FakeConnection : public AcDbEntity {
public:
    // The class is looked up by its name at each call, so it has to be registered before an object
    // of this type is drawn.
    AcRxClass* isA() const override { return acrxFindAcRxClass(L"AcDbAnschluss"); }
};

// explode() puts an entity into model space, explodes it and keeps the resulting reference.
// blockEntities() opens what the reference's block holds, and ofKind() picks from that by class.
// explode() has to succeed first, because blockEntities() uses the reference without checking it.
class ExplodeTest : public BaseObjectTest {
protected:
    void SetUp() override
    {
        BaseObjectTest::SetUp();
        // The class must be registered and linked into the hierarchy before objects of it are
        // created and cast.
        ExplodeTestEntity::rxInit();
        acrxBuildClassHierarchy();
    }

    // Explodes an entity of model space drawing what `drawing` draws; answers the status and
    // keeps the reference and the block's entities (deleted by the test's end).
    Acad::ErrorStatus explode(std::function<void(AcGiViewportDraw*)> drawing, const AcDbExtents& box,
                              int colorIndex = 4)
    {
        auto* entity = new ExplodeTestEntity();
        entity->drawing = std::move(drawing);
        entity->box = box;
        entity->setColorIndex(static_cast<std::uint16_t>(colorIndex));
        entityId = addToModelSpace(entity);
        // Runs when the entity is already in model space, so a failure arranged here hits the
        // explode and not the preparation.
        if (beforeExplode)
            beforeExplode();
        ExplodeTestEntity* opened = nullptr;
        // EXPECT is used because the function returns a status; ASSERT needs a function without a
        // result.
        EXPECT_EQ(acdbOpenObject(opened, entityId, AcDb::kForRead), Acad::eOk);
        AcDbVoidPtrArray pieces;
        const Acad::ErrorStatus es = opened->explode(pieces);
        opened->close();
        // After a failed explode the reference stays empty, so such a test must not ask for the
        // block's entities.
        if (es == Acad::eOk) {
            EXPECT_EQ(pieces.length(), 1);
            // The reference has no database to own it, so the fixture takes it over.
            reference.reset(AcDbBlockReference::cast(static_cast<AcRxObject*>(pieces[0])));
            EXPECT_NE(reference, nullptr);
        }
        return es;
    }

    // The entities of the exploded block, opened for read (closed by the fixture).
    std::vector<AcDbEntity*>& blockEntities()
    {
        // Adds to opened without emptying it, so a second call on a filled block would list its
        // entities twice. ofKind() therefore calls it only while the list is empty.
        AcDbBlockTableRecord* block = nullptr;
        EXPECT_EQ(acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead), Acad::eOk);
        AcDbBlockTableRecordIterator* it = nullptr;
        block->newIterator(it);
        for (; !it->done(); it->step()) {
            AcDbEntity* e = nullptr;
            // An entity that does not open is left out, which then shows in the counts the tests
            // check.
            if (it->getEntity(e, AcDb::kForRead) == Acad::eOk)
                opened.push_back(e);
        }
        // Iterator and block are finished with here, but the entities stay open until TearDown so
        // that tests can go on reading them.
        delete it;
        block->close();
        return opened;
    }

    template <class T>
    std::vector<T*> ofKind()
    {
        std::vector<T*> found;
        // Both branches give a reference to the same vector, so nothing is copied.
        for (AcDbEntity* e : opened.empty() ? blockEntities() : opened)
            if (T* t = T::cast(e))
                found.push_back(t);
        return found;
    }

    void TearDown() override
    {
        // The entities belong to the database and are closed, not deleted; this has to happen
        // before the base TearDown.
        for (AcDbEntity* e : opened)
            e->close();
        opened.clear();
        reference.reset();
        // The arranged failures are static state and would otherwise reach into the following
        // test.
        AcDbFaultInjection::reset();
        BaseObjectTest::TearDown();
    }

    // Optional step of a test between adding the entity and exploding it.
    std::function<void()> beforeExplode;
    AcDbObjectId entityId;
    std::unique_ptr<AcDbBlockReference> reference;
    // Open objects owned by the database; the pointers are valid until TearDown closes them.
    std::vector<AcDbEntity*> opened;
};

// The centre is (5, 5, 0), so a point drawn at (4, 4, 0) is stored in the block as (-1, -1, 0) and
// one at (6, 6, 0) as (1, 1, 0).
const AcDbExtents kBox{AcGePoint3d(4, 4, 0), AcGePoint3d(6, 6, 0)};

TEST_F(ExplodeTest, CircleByCentreLandsRelativeToTheExtentsCentre)
{
    ASSERT_EQ(explode([](AcGiViewportDraw* d) { d->geometry().circle(AcGePoint3d(5, 6, 0), 1.5, AcGeVector3d::kZAxis); },
                      kBox),
              Acad::eOk);
    EXPECT_TRUE(reference->position().isEqualTo(AcGePoint3d(5, 5, 0)));
    EXPECT_EQ(reference->colorIndex(), 4);
    // explode hands the reference back without adding it to the drawing.
    EXPECT_EQ(reference->database(), nullptr);
    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(block->isAnonymous());
    block->close();
    ASSERT_EQ(blockEntities().size(), 1u);
    const auto circles = ofKind<AcDbCircle>();
    ASSERT_EQ(circles.size(), 1u);
    // (5, 6, 0) less the centre (5, 5, 0) gives (0, 1, 0); the radius is not affected.
    EXPECT_TRUE(circles[0]->center().isEqualTo(AcGePoint3d(0, 1, 0)));
    EXPECT_DOUBLE_EQ(circles[0]->radius(), 1.5);
    EXPECT_EQ(circles[0]->colorIndex(), 4);
    // The process-wide contexts keep the explode settings but not the recorder.
    EXPECT_EQ(getGlQenWd().m_regenType, kAcGiForExplode);
    EXPECT_DOUBLE_EQ(getGlQenVpd().m_deviation, 1.0);
    EXPECT_EQ(getGlQenWd().m_geometry.m_recorder, nullptr);
    EXPECT_EQ(getGlQenVpd().m_geometry.m_recorder, nullptr);
    EXPECT_EQ(getGlSubEntityTraitsPtr(), nullptr);
}

TEST_F(ExplodeTest, PentagonShellFaceBecomesAThinSolid)
{
    std::vector<AcGePoint3d> corners;
    // Five points on the unit circle around (5, 5), 72 degrees apart.
    for (int i = 0; i < 5; ++i)
        corners.emplace_back(5 + std::cos(i * 2 * M_PI / 5), 5 + std::sin(i * 2 * M_PI / 5), 0.0);
    ASSERT_EQ(explode(
                  [&](AcGiViewportDraw* d) {
                      // The first number is the count of corners of the loop, followed by their
                      // indices; that makes 6 entries for 5 corners.
                      const std::int32_t faces[6] = {5, 0, 1, 2, 3, 4};
                      d->geometry().shell(5, corners.data(), 6, faces);
                  },
                  kBox),
              Acad::eOk);
    ASSERT_EQ(blockEntities().size(), 1u);
    // An AcDbFace holds at most four corners, so five need another entity: the face becomes a
    // solid and not a polyline.
    EXPECT_TRUE(ofKind<AcDb3dPolyline>().empty());
    const auto solids = ofKind<AcDb3dSolid>();
    ASSERT_EQ(solids.size(), 1u);
    double volume = 0, a[3], b[3], c[3], g[3];
    AcGeVector3d axes[3];
    AcGePoint3d centroid;
    AcDbExtents extents;
    ASSERT_EQ(solids[0]->getMassProp(volume, centroid, a, b, c, axes, g, extents), Acad::eOk);
    // Each triangle has the area sin(72°) / 2, so five give 2.5 * 0.951 = 2.378.
    const double area = 2.5 * std::sin(2 * M_PI / 5);  // five triangles of the unit circle
    // The solid is 1e-5 thick, so the volume is about 2.378e-5; the tolerance is a millionth of
    // that.
    EXPECT_NEAR(volume, area * 1e-5, area * 1e-11);
    EXPECT_NEAR(extents.maxPoint().z - extents.minPoint().z, 1e-5, 1e-12);
    // The pentagon's centre is the centre of the box, so it lies at 0 in the block.
    EXPECT_NEAR(centroid.x, 0.0, 1e-9);
}

TEST_F(ExplodeTest, ShellFacesOfThreeAndFourCornersKeepTheirEdgeVisibility)
{
    const AcGePoint3d p[5] = {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}, {5, 7, 0}};
    // A quadrilateral, a hole loop (skipped, its edges counted), a triangle and a degenerate loop.
    const std::int32_t faces[] = {4, 0, 1, 2, 3, -3, 0, 1, 2, 3, 2, 4, 3, 2, 0, 1};
    // One flag for each edge in the order of the loops: 4 + 3 + 3 + 2 = 12. The triangle's flags
    // start at index 7. If the skipped hole did not use up its three, the triangle would read 1,
    // 1, 1 and lose its hidden edge.
    const std::uint8_t edges[] = {1, 0, 1, 1, /* hole */ 1, 1, 1, /* triangle */ 1, 1, 0, 1, 1};
    ASSERT_EQ(explode(
                  [&](AcGiViewportDraw* d) {
                      AcGiEdgeData edgeData;
                      edgeData.setVisibility(edges);
                      d->geometry().shell(5, p, sizeof faces / sizeof faces[0], faces, &edgeData);
                  },
                  kBox),
              Acad::eOk);
    const auto found = ofKind<AcDbFace>();
    // The hole and the loop of two corners leave no face behind.
    ASSERT_EQ(found.size(), 2u);
    bool visible = true;
    // Edges count from 0, so this is the second flag of the quadrilateral, which is 0.
    found[0]->isEdgeVisibleAt(1, visible);
    EXPECT_FALSE(visible);
    AcGePoint3d corner;
    // Corner 2 is drawn at (6, 6, 0) and moves by the centre to (1, 1, 0).
    found[0]->getVertexAt(2, corner);
    EXPECT_TRUE(corner.isEqualTo(AcGePoint3d(1, 1, 0)));
    // The triangle's third edge is hidden, and the fourth edge with it.
    found[1]->isEdgeVisibleAt(2, visible);
    EXPECT_FALSE(visible);
    found[1]->isEdgeVisibleAt(3, visible);
    EXPECT_FALSE(visible);
    found[1]->isEdgeVisibleAt(0, visible);
    EXPECT_TRUE(visible);
}

TEST_F(ExplodeTest, MeshBecomesAPolyfaceMeshWithTheHiddenEdgesHidden)
{
    // Three rows of four points make 12 vertices and 2 x 3 = 6 faces. The points run from (4, 4)
    // to (7, 6), row by row.
    constexpr std::uint32_t rows = 3, columns = 4;
    std::vector<AcGePoint3d> grid;
    for (std::uint32_t i = 0; i < rows; ++i)
        for (std::uint32_t j = 0; j < columns; ++j)
            grid.emplace_back(4.0 + j, 4.0 + i, 0.0);
    // Row edges 3 x 3, then column edges 4 x 2: hide row 0's first edge and column 1's first.
    std::vector<std::uint8_t> edges(rows * (columns - 1) + columns * (rows - 1), kAcGiVisible);
    edges[0] = kAcGiInvisible;
    // The index is 3 * 3 + 1 * 2 + 0 = 11, behind the nine row edges and the two edges of column
    // 0. It is the edge between the vertices that the mesh numbers 2 and 6.
    edges[rows * (columns - 1) + 1 * (rows - 1) + 0] = kAcGiInvisible;
    // Silhouette is neither plain visible nor invisible; the edge from vertex 2 to vertex 3 must
    // not be hidden by it.
    edges[1] = kAcGiSilhouette;
    ASSERT_EQ(explode(
                  [&](AcGiViewportDraw* d) {
                      AcGiEdgeData edgeData;
                      edgeData.setVisibility(edges.data());
                      d->geometry().mesh(rows, columns, grid.data(), &edgeData);
                  },
                  kBox, 2),
              Acad::eOk);
    const auto meshes = ofKind<AcDbPolyFaceMesh>();
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->numVertices(), 12);
    EXPECT_EQ(meshes[0]->numFaces(), 6);
    std::vector<std::array<std::int16_t, 4>> records;
    std::vector<AcGePoint3d> vertices;
    std::unique_ptr<AcDbObjectIterator> it(meshes[0]->vertexIterator());
    // The iterator goes over the vertices and the face records alike, so the casts sort them into
    // the two lists.
    for (; !it->done(); it->step()) {
        AcDbEntity* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, it->objectId(), AcDb::kForRead), Acad::eOk);
        // The colour of the exploded entity must reach the vertices and the face records, not just
        // the mesh.
        EXPECT_EQ(part->colorIndex(), 2);
        if (auto* v = AcDbPolyFaceMeshVertex::cast(part))
            vertices.push_back(v->position());
        if (auto* f = AcDbFaceRecord::cast(part))
            records.push_back(f->signedVertices());
        part->close();
    }
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_TRUE(vertices[0].isEqualTo(AcGePoint3d(-1, -1, 0)));
    // The last point (7, 6, 0) less the centre gives (2, 1, 0).
    EXPECT_TRUE(vertices[11].isEqualTo(AcGePoint3d(2, 1, 0)));
    ASSERT_EQ(records.size(), 6u);
    // The numbers count from 1, and a minus hides the edge that starts at that corner. Here the
    // edge from 1 to 2 is the hidden row edge, and the one from 2 to 6 is the hidden column edge.
    EXPECT_EQ(records[0], (std::array<std::int16_t, 4>{-1, -2, 6, 5}));
    // The neighbour shares the hidden column edge but runs along it from 6 to 2, so the minus
    // stands at its last corner. The silhouette edge from 2 to 3 stays visible.
    EXPECT_EQ(records[1], (std::array<std::int16_t, 4>{2, 3, 7, -6}));
    EXPECT_EQ(records[5], (std::array<std::int16_t, 4>{7, 8, 12, 11}));
}

TEST_F(ExplodeTest, PolylinesFollowTheFillTypeAndUnservedCallsDrawNothing)
{
    const AcGePoint3d points[3] = {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}};
    ASSERT_EQ(explode(
                  [&](AcGiViewportDraw* d) {
                      d->geometry().polyline(3, points);
                      // Set between the two calls, so it applies to the polygon and not to the
                      // polyline before it.
                      d->subEntityTraits().setFillType(kAcGiFillAlways);
                      d->geometry().polygon(3, points);
                      // The arc by centre, the text and the two endless lines below have no
                      // counterpart in the block; they must neither add an entity nor make the
                      // explode fail.
                      d->geometry().circularArc(points[0], 1.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0);
                      d->geometry().text(points[0], AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 1.0, 1.0, 0.0, L"x");
                      d->geometry().xline(points[0], points[1]);
                      d->geometry().ray(points[0], points[1]);
                  },
                  kBox),
              Acad::eOk);
    const auto plines = ofKind<AcDb3dPolyline>();
    ASSERT_EQ(plines.size(), 2u);
    EXPECT_FALSE(plines[0]->isClosed());
    EXPECT_TRUE(plines[1]->isClosed());
    AcGePoint3d start;
    plines[0]->getStartPoint(start);
    EXPECT_TRUE(start.isEqualTo(AcGePoint3d(-1, -1, 0)));
    // ofKind() has filled the list with the whole block, so a count of two shows that the other
    // calls left nothing behind.
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ExplodeTest, ArcsThroughThreePointsKeepTheirEnds)
{
    ASSERT_EQ(explode(
                  [](AcGiViewportDraw* d) {
                      // The three points lie on the upper half of the circle of radius 1 around
                      // (5, 5).
                      d->geometry().circularArc(AcGePoint3d(6, 5, 0), AcGePoint3d(5, 6, 0), AcGePoint3d(4, 5, 0));
                      // These three points lie on the same circle, which gives the radius 1
                      // checked at the end.
                      d->geometry().circle(AcGePoint3d(4, 5, 0), AcGePoint3d(5, 4, 0), AcGePoint3d(6, 5, 0));
                  },
                  kBox),
              Acad::eOk);
    const auto arcs = ofKind<AcDbArc>();
    ASSERT_EQ(arcs.size(), 1u);
    AcGePoint3d start, end, middle;
    arcs[0]->getStartPoint(start);
    arcs[0]->getEndPoint(end);
    EXPECT_TRUE(start.isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(end.isEqualTo(AcGePoint3d(-1, 0, 0)));
    double s = 0, e = 0;
    arcs[0]->getStartParam(s);
    arcs[0]->getEndParam(e);
    // The lower half circle would have the same two ends; the point in the middle, (0, 1, 0) and
    // not (0, -1, 0), tells them apart.
    arcs[0]->getPointAtParam(0.5 * (s + e), middle);
    EXPECT_TRUE(middle.isEqualTo(AcGePoint3d(0, 1, 0)));
    const auto circles = ofKind<AcDbCircle>();
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_NEAR(circles[0]->radius(), 1.0, 1e-12);
}

TEST_F(ExplodeTest, NestedDrawablesAreCopiedInsertedOrSkipped)
{
    // The stand-in's class goes with the test: the application registers the real one.
    struct MadeClass {
        AcRxClass* cls = nullptr;
        // Deletes the class only if this test made it; a class that was found registered is left
        // alone.
        ~MadeClass() { if (cls != nullptr) deleteAcRxClass(cls); }
    } made;
    if (acrxFindAcRxClass(L"AcDbAnschluss") == nullptr) {
        made.cls = newAcRxClass(L"AcDbAnschluss", L"AcDbEntity");
        acrxBuildClassHierarchy();
    }
    // Makes an empty block named Valve and gives its id. The table and the record are closed
    // before the explode, which opens them again.
    const AcDbObjectId blockId = [&] {
        AcDbBlockTable* table = nullptr;
        EXPECT_EQ(db->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* record = new AcDbBlockTableRecord();
        record->setName(L"Valve");
        AcDbObjectId id;
        EXPECT_EQ(table->add(id, record), Acad::eOk);
        table->close();
        record->close();
        return id;
    }();
    ASSERT_EQ(explode(
                  [&](AcGiViewportDraw* d) {
                      // The line is a local of the drawing function and gone when that returns, so
                      // the block has to hold a copy.
                      AcDbLine line(AcGePoint3d(4, 4, 0), AcGePoint3d(6, 6, 0));
                      d->geometry().draw(&line);
                      FakeConnection connection;
                      // The connection counts as drawn, yet leaves no entity in the block.
                      EXPECT_TRUE(d->geometry().draw(&connection));
                      AcDbBlockReference placed(AcGePoint3d(6, 5, 0), blockId);
                      d->geometry().draw(&placed);
                      AcDbBlockTableRecord* record = nullptr;
                      ASSERT_EQ(acdbOpenObject(record, blockId, AcDb::kForRead), Acad::eOk);
                      // Drawing a block record itself gives a reference to it at the origin, which
                      // the shift by the centre puts at (-5, -5, 0).
                      d->geometry().draw(record);
                      record->close();
                      const AcGePoint3d world[2] = {AcGePoint3d(5, 5, 0), AcGePoint3d(5, 6, 0)};
                      d->rawGeometry()->worldLine(world);
                  },
                  kBox),
              Acad::eOk);
    // The line, the two references and the polyline of the world line; a fifth entity would be the
    // connection.
    ASSERT_EQ(blockEntities().size(), 4u);
    const auto lines = ofKind<AcDbLine>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]->startPoint().isEqualTo(AcGePoint3d(-1, -1, 0)));
    const auto references = ofKind<AcDbBlockReference>();
    ASSERT_EQ(references.size(), 2u);
    // The placed reference moves from (6, 5, 0) to (1, 0, 0).
    EXPECT_TRUE(references[0]->position().isEqualTo(AcGePoint3d(1, 0, 0)));
    EXPECT_TRUE(references[1]->position().isEqualTo(AcGePoint3d(-5, -5, 0)));
    EXPECT_EQ(references[1]->blockTableRecord(), blockId);
    const auto plines = ofKind<AcDb3dPolyline>();
    ASSERT_EQ(plines.size(), 1u);
    AcGePoint3d end;
    plines[0]->getEndPoint(end);
    // World points are points of the block: the model transform in force is undone first.
    EXPECT_TRUE(end.isEqualTo(AcGePoint3d(5, 6, 0)));
}

TEST_F(ExplodeTest, BlockTableThatDoesNotOpenAnswersNotApplicable)
{
    // Opening the block table is made to fail with one status, while explode must answer with
    // another, its own.
    beforeExplode = [this] { AcDbFaultInjection::failOpen(db->blockTableId(), Acad::eInvalidOpenState); };
    EXPECT_EQ(explode([](AcGiViewportDraw* d) { d->geometry().circle(AcGePoint3d(5, 5, 0), 1, AcGeVector3d::kZAxis); },
                      kBox),
              Acad::eNotApplicable);
    // The shared drawing context must let go of the recorder after a failure too, or it would keep
    // pointing to it beyond the explode.
    EXPECT_EQ(getGlQenWd().m_geometry.m_recorder, nullptr);
}

}  // namespace
