/*
 * Sends a common list of sample entities through saving, DXF filing and transforms, then checks
 * single classes against numbers worked out by hand. The four tests over the list build each
 * entity afresh from its factory, so a kind added to samples() is covered by all of them. They
 * first make a block in the test's own database and pass its id to the factories, because a block
 * reference needs one. Where extents are compared, the loop stops at the first failure to name the
 * sample. The later tests mostly use entities that are in no database.
 */
#include "EntTestSupport.h"

#include <acad/AcDb2dPolyline.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSolid.h>
#include <acad/AcDbText.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcDbWipeout.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <functional>

using enttest::EntityTest;
using enttest::expectExtents;
using enttest::expectNear;

namespace {

constexpr double kPi = 3.14159265358979323846;

// T is deduced from the braces, so the values must share one type: {0.0, 0.5} gives doubles, while
// {0, 0.5} does not compile.
template <class T>
AcArray<T> arrayOf(std::initializer_list<T> values) {
  AcArray<T> result;
  for (const T& value : values) result.append(value);
  return result;
}

struct Sample {
  const char* name;
  // Gives a new entity that belongs to the caller, who either appends it to the database or holds
  // it in a unique_ptr.
  std::function<AcDbEntity*(AcDbObjectId block)> make;
};

// The samples carry values away from the defaults, such as widths, bulges, hidden edges and
// elevations, so that a field lost in filing shows.
std::vector<Sample> samples() {
  return {
      {"line", [](AcDbObjectId) { return new AcDbLine(AcGePoint3d(1, 2, 0), AcGePoint3d(4, 6, 1)); }},
      {"circle", [](AcDbObjectId) { return new AcDbCircle(AcGePoint3d(2, 3, 0), AcGeVector3d::kZAxis, 1.5); }},
      {"arc", [](AcDbObjectId) { return new AcDbArc(AcGePoint3d(1, 1, 0), 2.0, 0.3, 2.0); }},
      {"ellipse",
       [](AcDbObjectId) {
         // The parameters 0.5 to 4.0 make it a part of an ellipse, so its ends have to be filed
         // and transformed too.
         return new AcDbEllipse(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d(3, 1, 0), 0.4, 0.5, 4.0);
       }},
      {"mtext",
       [](AcDbObjectId) {
         auto* m = new AcDbMText();
         // Has both kinds of line break, the \P code of MText and a plain newline.
         m->setContents(L"First line\\PSecond\nThird");
         m->setLocation(AcGePoint3d(2, 8, 0));
         m->setTextHeight(0.5);
         m->setAttachment(AcDbMText::kMiddleLeft);
         return m;
       }},
      {"hatch",
       [](AcDbObjectId) {
         auto* h = new AcDbHatch();
         h->setElevation(1.0);
         // A bulge belongs to the edge that starts at its point, so the 0.5 curves the side from
         // (4, 0) to (4, 3).
         h->appendLoop(AcDbHatch::kExternal, arrayOf({AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 3)}),
                       arrayOf({0.0, 0.5, 0.0}));
         return h;
       }},
      {"polyline",
       [](AcDbObjectId) {
         auto* p = new AcDbPolyline();
         // The first segment is a half circle, the second is straight and widens from 0.1 to 0.2,
         // and the closing one curves the other way.
         p->addVertexAt(0, AcGePoint2d(0, 0), 1.0);
         p->addVertexAt(1, AcGePoint2d(2, 0), 0.0, 0.1, 0.2);
         p->addVertexAt(2, AcGePoint2d(2, 2), -0.5);
         p->setClosed(true);
         p->setElevation(3.0);
         return p;
       }},
      {"2d polyline",
       [](AcDbObjectId) {
         const AcGePoint3dArray points = arrayOf({AcGePoint3d(0, 0, 0), AcGePoint3d(3, 1, 0), AcGePoint3d(1, 4, 0)});
         const AcGeDoubleArray bulges = arrayOf({0.0, 0.4, 0.0});
         return new AcDb2dPolyline(AcDb::k2dSimplePoly, points, 1.0, true, 0.0, 0.0, &bulges);
       }},
      {"3d polyline",
       [](AcDbObjectId) {
         const AcGePoint3dArray points = arrayOf({AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 3), AcGePoint3d(-2, 1, 5)});
         return new AcDb3dPolyline(AcDb::k3dSimplePoly, points, false);
       }},
      {"polyface mesh",
       [](AcDbObjectId) {
         auto* mesh = new AcDbPolyFaceMesh();
         mesh->appendVertex(AcGePoint3d(0, 0, 0));
         mesh->appendVertex(AcGePoint3d(2, 0, 0));
         mesh->appendVertex(AcGePoint3d(2, 2, 1));
         mesh->appendVertex(AcGePoint3d(0, 2, 1));
         // The -3 hides the edge from vertex 3 back to 1, the diagonal shared with the next face.
         mesh->appendFace(1, 2, -3);
         mesh->appendFace(1, 3, 4);
         return mesh;
       }},
      {"face", [](AcDbObjectId) {
         // The flags give the visibility of the four edges in order, so the second edge is hidden.
         return new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 2), AcGePoint3d(0, 1, 2),
                             true, false, true, true);
       }},
      {"solid",
       [](AcDbObjectId) {
         auto* solid = new AcDbSolid(AcGePoint3d(0, 0, 1), AcGePoint3d(-1, -0.2, 1), AcGePoint3d(-1, 0.2, 1));
         solid->setThickness(0.5);
         return solid;
       }},
      {"point", [](AcDbObjectId) { return new AcDbPoint(AcGePoint3d(5, -2, 1)); }},
      {"wipeout",
       [](AcDbObjectId) {
         auto* w = new AcDbWipeout();
         // The last point repeats the first and closes the triangle.
         w->setFrom(arrayOf({AcGePoint3d(0, 0, 1), AcGePoint3d(3, 0, 1), AcGePoint3d(3, 2, 1), AcGePoint3d(0, 0, 1)}),
                    AcGeVector3d::kZAxis);
         w->setFrameVisible(false);
         return w;
       }},
      {"text",
       [](AcDbObjectId) {
         auto* t = new AcDbText(AcGePoint3d(1, 1, 0), L"Hello", AcDbObjectId::kNull, 0.5, 0.3);
         t->setWidthFactor(0.8);
         return t;
       }},
      {"attribute definition",
       [](AcDbObjectId) {
         auto* d = new AcDbAttributeDefinition(AcGePoint3d(0, 2, 0), L"default", L"TAG", L"Enter value");
         // The mode is set first, because a text aligned left on its baseline is placed by its
         // position and not by the alignment point.
         d->setHorizontalMode(AcDb::kTextCenter);
         d->setAlignmentPoint(AcGePoint3d(1, 2, 0));
         d->setConstant(true);
         return d;
       }},
      {"block reference",
       [](AcDbObjectId block) {
         // The one sample that uses the block id. Its scale differs by axis and comes with a
         // rotation, so the order in which the two are applied matters for the extents.
         auto* r = new AcDbBlockReference(AcGePoint3d(10, 5, 0), block);
         r->setRotation(0.5);
         r->setScaleFactors(AcGeScale3d(2.0, 1.5, 1.0));
         return r;
       }},
  };
}

// Transforms that carry axis-aligned boxes onto axis-aligned boxes.
std::vector<std::pair<const char*, AcGeMatrix3d>> boxTransforms() {
  // The mirror sends x to 2 - x. A turn by 45 degrees, say, would not fit in this list: the box
  // around a turned circle is smaller than the box around its turned box.
  const AcGePlane mirrorPlane(AcGePoint3d(1, 0, 0), AcGeVector3d::kXAxis);
  return {
      {"mirror", AcGeMatrix3d::mirroring(mirrorPlane)},
      {"quarter turn and move",
       AcGeMatrix3d::translation(AcGeVector3d(3, -1, 2)) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis)},
      {"scale", AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 1))},
  };
}

class StandardEntities : public EntityTest {
protected:
  // Made anew by each test, since the block lives in that test's database. The line and the circle
  // together span (0, -0.5, 0) to (2.5, 1, 0).
  AcDbObjectId sampleBlock() {
    return makeBlock(L"Sample", {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0)),
                                 new AcDbCircle(AcGePoint3d(2, 0, 0), AcGeVector3d::kZAxis, 0.5)});
  }
};

}  // namespace

TEST_F(StandardEntities, EverySampleSurvivesSaveAndRead) {
  const AcDbObjectId block = sampleBlock();
  std::vector<std::pair<const char*, AcDbObjectId>> ids;
  for (const Sample& sample : samples()) {
    AcDbEntity* entity = sample.make(block);
    entity->setColorIndex(3);
    // The database owns the entity from here on, so just its id is kept.
    ids.emplace_back(sample.name, append(entity));
  }
  const std::wstring path = qentest::testPath("all.dwg").wstring();
  ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);
  // Built without the default drawing, because readDwgFile needs an empty database to fill.
  AcDbDatabase other(false, true);
  ASSERT_EQ(other.readDwgFile(path.c_str()), Acad::eOk);
  for (const auto& [name, id] : ids) {
    AcDbObjectId readId;
    // Object ids hold for one session and database, but handles are saved in the file, so the
    // handle leads from the original to its copy.
    ASSERT_EQ(other.getAcDbObjectId(readId, false, id.handle()), Acad::eOk) << name;
    AcDbEntity* original = nullptr;
    AcDbEntity* copy = nullptr;
    ASSERT_EQ(acdbOpenObject(original, id, AcDb::kForRead), Acad::eOk) << name;
    ASSERT_EQ(acdbOpenObject(copy, readId, AcDb::kForRead), Acad::eOk) << name;
    EXPECT_EQ(copy->isA(), original->isA()) << name;
    EXPECT_EQ(copy->colorIndex(), 3) << name;
    // Both are closed before filedState is called, as it works from the ids and has to reach the
    // objects by itself.
    original->close();
    copy->close();
    // Compares what the entities file and not just their extents, so it also catches lost fields
    // that do not change the shape.
    EXPECT_EQ(enttest::filedState(readId), enttest::filedState(id)) << name;
  }
}

TEST_F(StandardEntities, EverySampleSurvivesDxfFiling) {
  const AcDbObjectId block = sampleBlock();
  for (const Sample& sample : samples()) {
    std::unique_ptr<AcDbEntity> entity(sample.make(block));
    entity->setColorIndex(4);
    AcDbDxfMemoryFiler filer(AcDb::kBagFiler, db.get());
    ASSERT_EQ(entity->dxfOutFields(&filer), Acad::eOk) << sample.name;
    // The same filer is written and then read, so it has to go back to the start in between.
    filer.rewind();
    // Created through the class descriptor, so the copy has the same class as the sample but
    // default values. What it holds afterwards came from the filer.
    std::unique_ptr<AcDbEntity> copy(AcDbEntity::cast(entity->isA()->create()));
    ASSERT_NE(copy, nullptr) << sample.name;
    ASSERT_EQ(copy->dxfInFields(&filer), Acad::eOk) << sample.name;
    EXPECT_EQ(copy->colorIndex(), 4) << sample.name;
    AcDbExtents expected;
    AcDbExtents actual;
    ASSERT_EQ(entity->getGeomExtents(expected), Acad::eOk) << sample.name;
    ASSERT_EQ(copy->getGeomExtents(actual), Acad::eOk) << sample.name;
    expectExtents(actual, expected.minPoint(), expected.maxPoint(), 1e-9);
    // The comparison above does not tell which sample it was about. Stopping here puts the name
    // next to the first failure.
    if (HasFailure()) FAIL() << sample.name;
  }
}

TEST_F(StandardEntities, TransformsCarryExtents) {
  const AcDbObjectId block = sampleBlock();
  for (const Sample& sample : samples()) {
    for (const auto& [transformName, xform] : boxTransforms()) {
      // A fresh entity for each transform, as otherwise the transforms would add up.
      std::unique_ptr<AcDbEntity> entity(sample.make(block));
      AcDbExtents before;
      ASSERT_EQ(entity->getGeomExtents(before), Acad::eOk) << sample.name;
      ASSERT_EQ(entity->transformBy(xform), Acad::eOk) << sample.name << " " << transformName;
      AcDbExtents after;
      ASSERT_EQ(entity->getGeomExtents(after), Acad::eOk) << sample.name;
      // The old box, transformed, is the expected result. That holds just because boxTransforms()
      // keeps boxes aligned with the axes.
      before.transformBy(xform);
      expectExtents(after, before.minPoint(), before.maxPoint(), 1e-9);
      if (HasFailure()) FAIL() << sample.name << " " << transformName;
    }
  }
}

TEST_F(StandardEntities, MirroringTwiceRestoresTheEntity) {
  const AcDbObjectId block = sampleBlock();
  // The plane is slanted, so one mirroring alone would move the extents. A reflection is its own
  // inverse, so the second one has to bring them back.
  const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 2, 0), AcGeVector3d(1, 1, 0)));
  for (const Sample& sample : samples()) {
    std::unique_ptr<AcDbEntity> entity(sample.make(block));
    AcDbExtents before;
    entity->getGeomExtents(before);
    ASSERT_EQ(entity->transformBy(mirror), Acad::eOk) << sample.name;
    ASSERT_EQ(entity->transformBy(mirror), Acad::eOk) << sample.name;
    AcDbExtents after;
    entity->getGeomExtents(after);
    expectExtents(after, before.minPoint(), before.maxPoint(), 1e-9);
    if (HasFailure()) FAIL() << sample.name;
  }
}

TEST_F(StandardEntities, ExactExtentsOfCurves) {
  // The normal along x puts the circle in the yz plane, so the box has no width in x.
  AcDbCircle tilted(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), 2.0);
  AcDbExtents extents;
  ASSERT_EQ(tilted.getGeomExtents(extents), Acad::eOk);
  expectExtents(extents, AcGePoint3d(0, -2, -2), AcGePoint3d(0, 2, 2));

  // A quarter arc from 0 to 90 degrees does not reach the negative axes.
  AcDbArc quarter(AcGePoint3d(1, 1, 0), 1.0, 0.0, kPi / 2);
  ASSERT_EQ(quarter.getGeomExtents(extents), Acad::eOk);
  // The corner (1, 1) comes from the end points (2, 1) and (1, 2), not from the centre.
  expectExtents(extents, AcGePoint3d(1, 1, 0), AcGePoint3d(2, 2, 0));
  // Crossing 0: from 270 to 90 degrees takes in the point at 0.
  AcDbArc crossing(AcGePoint3d(0, 0, 0), 1.0, 3 * kPi / 2, kPi / 2);
  ASSERT_EQ(crossing.getGeomExtents(extents), Acad::eOk);
  // The end points (0, -1) and (0, 1) alone would give a box without width. The point (1, 0) at
  // angle 0 adds the x of 1.
  expectExtents(extents, AcGePoint3d(0, -1, 0), AcGePoint3d(1, 1, 0));

  // Half-circle bulges from (0,0) to (2,0): counter-clockwise bows below the chord,
  // clockwise above it.
  for (const double bulge : {1.0, -1.0}) {
    AcDbPolyline bow;
    bow.addVertexAt(0, AcGePoint2d(0, 0), bulge);
    bow.addVertexAt(1, AcGePoint2d(2, 0));
    ASSERT_EQ(bow.getGeomExtents(extents), Acad::eOk);
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means 180 degrees. With a chord
    // of 2 the radius is 1, and the bow reaches 1 away from the chord.
    expectExtents(extents, AcGePoint3d(0, bulge > 0 ? -1 : 0, 0), AcGePoint3d(2, bulge > 0 ? 0 : 1, 0));
  }
}

TEST_F(StandardEntities, MirroredArcRunsFromTheImageOfItsEnd) {
  AcDbArc arc(AcGePoint3d(0, 0, 0), 1.0, 0.0, kPi / 2);
  ASSERT_EQ(arc.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
            Acad::eOk);
  // The normal stays at +z, so the arc still runs counter-clockwise and its ends have to trade
  // places instead.
  expectNear(AcGePoint3d(arc.normal().x, arc.normal().y, arc.normal().z), AcGePoint3d(0, 0, 1));
  // Mirrored in x, the old end (0, 1) stays where it is and the old start (1, 0) goes to (-1, 0).
  // Counter-clockwise the arc now runs from 90 to 180 degrees.
  EXPECT_NEAR(arc.startAngle(), kPi / 2, 1e-12);
  EXPECT_NEAR(arc.endAngle(), kPi, 1e-12);
}

TEST_F(StandardEntities, UnevenScaleIsRefusedWhereTheShapeCannotFollow) {
  // The identity with x stretched by 2.
  const AcGeMatrix3d uneven = [] {
    AcGeMatrix3d m;
    m.entry[0][0] = 2.0;
    return m;
  }();
  AcDbCircle circle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
  EXPECT_EQ(circle.transformBy(uneven), Acad::eCannotScaleNonUniformly);
  // A refused transform must leave the circle as it was.
  EXPECT_DOUBLE_EQ(circle.radius(), 1.0);
  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  ASSERT_EQ(line.transformBy(uneven), Acad::eOk);
  expectNear(line.endPoint(), AcGePoint3d(2, 1, 0));
  AcDbPolyline straight;
  straight.addVertexAt(0, AcGePoint2d(0, 0));
  straight.addVertexAt(1, AcGePoint2d(1, 1));
  EXPECT_EQ(straight.transformBy(uneven), Acad::eOk);
  // The bulge alone makes the difference: stretched in one direction, an arc would become part of
  // an ellipse, which no bulge can express.
  straight.setBulgeAt(0, 0.5);
  EXPECT_EQ(straight.transformBy(uneven), Acad::eCannotScaleNonUniformly);
}

TEST_F(StandardEntities, PolylineSegmentsAndExplode) {
  AcDbPolyline polyline;
  polyline.addVertexAt(0, AcGePoint2d(0, 0));
  polyline.addVertexAt(1, AcGePoint2d(2, 0), 1.0);
  polyline.addVertexAt(2, AcGePoint2d(2, 2));
  polyline.addVertexAt(3, AcGePoint2d(2, 2));
  // An open polyline with four vertices: a line, an arc, two equal points, and a last vertex that
  // starts no segment.
  EXPECT_EQ(polyline.segType(0), AcDbPolyline::kLine);
  EXPECT_EQ(polyline.segType(1), AcDbPolyline::kArc);
  EXPECT_EQ(polyline.segType(2), AcDbPolyline::kCoincident);
  EXPECT_EQ(polyline.segType(3), AcDbPolyline::kEmpty);
  AcGeLineSeg3d line;
  ASSERT_EQ(polyline.getLineSegAt(0, line), Acad::eOk);
  expectNear(line.endPoint(), AcGePoint3d(2, 0, 0));
  AcGeCircArc3d arc;
  EXPECT_EQ(polyline.getArcSegAt(0, arc), Acad::eWrongObjectType);
  ASSERT_EQ(polyline.getArcSegAt(1, arc), Acad::eOk);
  // With a bulge of 1 the centre is the middle of the chord from (2, 0) to (2, 2), and the radius
  // is half of its length.
  expectNear(arc.center(), AcGePoint3d(2, 1, 0));
  EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
  expectNear(arc.startPoint(), AcGePoint3d(2, 0, 0));
  expectNear(arc.endPoint(), AcGePoint3d(2, 2, 0));
  double length = 0.0;
  ASSERT_EQ(polyline.getDistAtParam(2.0, length), Acad::eOk);
  // Parameter 2 is the third vertex, so the length is the line of 2 plus a half circle of radius
  // 1, which is pi.
  EXPECT_NEAR(length, 2.0 + kPi, 1e-12);

  AcDbVoidPtrArray pieces;
  ASSERT_EQ(polyline.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 2) << "the zero-length segment gives nothing";
  // The pieces are new entities in no database and belong to the caller, so they go into a
  // unique_ptr before the next check can leave the test.
  std::unique_ptr<AcDbEntity> first(static_cast<AcDbEntity*>(pieces[0]));
  std::unique_ptr<AcDbEntity> second(static_cast<AcDbEntity*>(pieces[1]));
  ASSERT_NE(AcDbLine::cast(first.get()), nullptr);
  auto* exploded = AcDbArc::cast(second.get());
  ASSERT_NE(exploded, nullptr);
  AcGePoint3d start;
  AcGePoint3d end;
  exploded->getStartPoint(start);
  exploded->getEndPoint(end);
  // The bulge turns counter-clockwise from (2,0) to (2,2), through (3,1).
  expectNear(start, AcGePoint3d(2, 0, 0));
  expectNear(end, AcGePoint3d(2, 2, 0));
  AcGePoint3d middle;
  // Half of twice the start plus the total angle is the start plus half the sweep. Taking the end
  // angle instead would go wrong when the arc crosses 0, as this one does.
  exploded->getPointAtParam((exploded->startAngle() + exploded->startAngle() + exploded->totalAngle()) / 2, middle);
  expectNear(middle, AcGePoint3d(3, 1, 0));
}

TEST_F(StandardEntities, PolylineAreaCountsBulges) {
  AcDbPolyline disc;
  // Two half circles from (-1, 0) to (1, 0) and back make a disc of radius 1. The polygon of its
  // two vertices has no area, so the whole of pi comes from the bulges.
  disc.addVertexAt(0, AcGePoint2d(-1, 0), 1.0);
  disc.addVertexAt(1, AcGePoint2d(1, 0), 1.0);
  disc.setClosed(true);
  double area = 0.0;
  ASSERT_EQ(disc.getArea(area), Acad::eOk);
  EXPECT_NEAR(area, kPi, 1e-12);
}

TEST_F(StandardEntities, PolyFaceMeshExplodesIntoFaces) {
  auto* mesh = new AcDbPolyFaceMesh();
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)})
    mesh->appendVertex(p);
  // The mesh has four vertices, so 5 is refused, and the single piece below shows that no face was
  // added for it.
  EXPECT_EQ(mesh->appendFace(1, 2, 5), Acad::eInvalidIndex);
  ASSERT_EQ(mesh->appendFace(1, -2, 3, 4), Acad::eOk);
  mesh->setColorIndex(6);
  std::unique_ptr<AcDbPolyFaceMesh> owner(mesh);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(mesh->explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 1);
  std::unique_ptr<AcDbFace> face(AcDbFace::cast(static_cast<AcDbEntity*>(pieces[0])));
  ASSERT_NE(face, nullptr);
  bool visible = true;
  // Vertex 2 in the mesh is edge 1 in the face, which counts from 0. The flag starts out with the
  // opposite of the expected value, so a call that leaves it unset would be noticed.
  face->isEdgeVisibleAt(1, visible);
  EXPECT_FALSE(visible);
  face->isEdgeVisibleAt(0, visible);
  EXPECT_TRUE(visible);
  // The piece takes over the colour of the mesh.
  EXPECT_EQ(face->colorIndex(), 6);
  AcGePoint3d corner;
  face->getVertexAt(2, corner);
  expectNear(corner, AcGePoint3d(1, 1, 0));
}

TEST_F(StandardEntities, MirroredTextReadsBackward) {
  AcDbText text(AcGePoint3d(0, 0, 0), L"AB", AcDbObjectId::kNull, 1.0);
  ASSERT_EQ(text.transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis))),
            Acad::eOk);
  // The mirroring is kept as a flag of the text, while its normal still points to +z.
  EXPECT_TRUE(text.isMirroredInX());
  expectNear(AcGePoint3d::kOrigin + text.normal(), AcGePoint3d(0, 0, 1));
  AcDbExtents extents;
  ASSERT_EQ(text.getGeomExtents(extents), Acad::eOk);
  // Two letters at height 1 measure 2 in width, and mirrored they run from 0 to the left.
  expectExtents(extents, AcGePoint3d(-2, 0, 0), AcGePoint3d(0, 1, 0));
}

TEST_F(StandardEntities, MTextLinesAndExplode) {
  AcDbMText text;
  text.setContents(L"One\\PTwo\nThree");
  text.setTextHeight(1.0);
  text.setLocation(AcGePoint3d(0, 10, 0));
  ASSERT_EQ(text.lines().size(), 3u);
  EXPECT_EQ(text.lines()[1], L"Two");
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(text.explode(pieces), Acad::eOk);
  ASSERT_EQ(pieces.length(), 3);
  std::vector<std::unique_ptr<AcDbEntity>> owned;
  // Takes over all the pieces before the first check that can leave the test.
  for (void* piece : pieces) owned.emplace_back(static_cast<AcDbEntity*>(piece));
  auto* first = AcDbText::cast(owned[0].get());
  auto* last = AcDbText::cast(owned[2].get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->textStringConst(), L"Three");
  // The location is the top of the text, so the first line, 1 high, stands one unit below y = 10.
  expectNear(first->position(), AcGePoint3d(0, 9, 0));
  EXPECT_GT(first->position().y, last->position().y);
}

TEST_F(StandardEntities, HatchLoopsAndArea) {
  AcDbHatch hatch;
  EXPECT_TRUE(hatch.isSolidFill());
  // Two points without a bulge enclose nothing and are refused. An empty bulge array is fine by
  // itself, as the next loops show: their edges are straight.
  EXPECT_EQ(hatch.appendLoop(AcDbHatch::kExternal, arrayOf({AcGePoint2d(0, 0), AcGePoint2d(1, 0)}), AcGeDoubleArray()),
            Acad::eInvalidInput);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kExternal,
                             arrayOf({AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)}),
                             AcGeDoubleArray()),
            Acad::eOk);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kDefault,
                             arrayOf({AcGePoint2d(1, 1), AcGePoint2d(2, 1), AcGePoint2d(2, 2), AcGePoint2d(1, 2)}),
                             AcGeDoubleArray()),
            Acad::eOk);
  double area = 0.0;
  ASSERT_EQ(hatch.getArea(area), Acad::eOk);
  // The square of 16 less the inner one of 1. Both loops run counter-clockwise, so the hole is not
  // told by its direction.
  EXPECT_NEAR(area, 15.0, 1e-12);
}
