// What the standard entities draw, recorded through the drawing contexts.
#include "EntTestSupport.h"

#include <acad/AcDb2dPolyline.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbSolid.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using enttest::EntityTest;
using enttest::expectNear;
using Kind = AcGiRecordedPrimitive::Kind;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The primitives of a recording other than the nested-draw markers.
std::vector<const AcGiRecordedPrimitive*> drawn(const AcGiRecording& recording) {
  std::vector<const AcGiRecordedPrimitive*> result;
  // The result points into the recording's own primitives, so the recording must stay alive and
  // uncleared while it is used. Markers are left out because a block reference would otherwise add
  // a kDraw entry beside the geometry its block draws.
  for (const AcGiRecordedPrimitive& p : recording.primitives())
    if (p.kind != Kind::kDraw) result.push_back(&p);
  return result;
}

// Joins the kind names in drawing order with single spaces, so one comparison checks count, order
// and kind together. A recording with nothing drawn gives an empty string, which is what the
// invisible attribute case expects.
std::string kindsOf(const AcGiRecording& recording) {
  std::string kinds;
  for (const AcGiRecordedPrimitive* p : drawn(recording)) {
    if (!kinds.empty()) kinds += ' ';
    kinds += acgiPrimitiveKindName(p->kind);
  }
  return kinds;
}

class EntityDrawing : public EntityTest {
protected:
  // Opens the entity and draws it into the recording.
  void draw(AcDbObjectId id, AcGiRecording& recording) {
    AcDbEntity* entity = nullptr;
    // ASSERT_EQ needs a function returning void, and a failure leaves just this helper: the
    // calling test runs on with nothing added to the recording.
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    recording.draw(entity);
    entity->close();
  }

  // The rotation is in radians and the scale is uniform. A null space leaves the choice of owner
  // to append; passing a block's id instead puts the reference inside that block.
  AcDbObjectId reference(AcDbObjectId block, const AcGePoint3d& at, double rotation = 0.0, double scale = 1.0,
                         AcDbObjectId space = AcDbObjectId::kNull) {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setRotation(rotation);
    ref->setScaleFactors(AcGeScale3d(scale));
    return append(ref, space);
  }

  AcGeMatrix3d blockTransformOf(AcDbObjectId referenceId) {
    AcDbBlockReference* ref = nullptr;
    // EXPECT_EQ rather than ASSERT_EQ, since ASSERT_EQ cannot be used in a function that returns a
    // value. The matrix is copied before close, so the result does not depend on the reference
    // staying open.
    EXPECT_EQ(acdbOpenObject(ref, referenceId, AcDb::kForRead), Acad::eOk);
    const AcGeMatrix3d xform = ref->blockTransform();
    ref->close();
    return xform;
  }

  // The record gets a name and no dashes, because the tests just compare its id. Adding it leaves
  // the record open, so both record and table have to be closed before others can open them.
  AcDbObjectId dashed() {
    AcDbLinetypeTable* table = nullptr;
    EXPECT_EQ(db->getLinetypeTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbLinetypeTableRecord();
    record->setName(L"DASHED");
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    record->close();
    table->close();
    return id;
  }
};

// Bulge i belongs to the segment that starts at vertex i; it is the tangent of a quarter of the
// arc's angle, so 1 is a half circle and 0 is straight. Vertices past the end of the bulge list
// get 0: four points with {0, 1, 0} leave vertex 3 straight. Each segment starts and ends with the
// same width.
AcDbPolyline* polyline(const std::vector<AcGePoint2d>& points, const std::vector<double>& bulges = {},
                       double width = 0.0, bool closed = false) {
  auto* shape = new AcDbPolyline();
  for (unsigned i = 0; i < points.size(); ++i)
    shape->addVertexAt(i, points[i], i < bulges.size() ? bulges[i] : 0.0, width, width);
  shape->setClosed(closed);
  return shape;
}

// A 4 by 4 square, optionally with a triangular hole inside it. The empty bulge arrays make the
// edges straight. With the hole there are 4 + 3 = 7 vertices, the number the solid hatch test
// relies on.
AcDbHatch* hatch(const wchar_t* pattern, bool withHole) {
  auto* area = new AcDbHatch();
  area->setPattern(AcDbHatch::kPreDefined, pattern);
  AcGePoint2dArray outer;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)}) outer.append(p);
  area->appendLoop(AcDbHatch::kExternal, outer, AcGeDoubleArray());
  if (withHole) {
    AcGePoint2dArray hole;
    for (const AcGePoint2d& p : {AcGePoint2d(1, 1), AcGePoint2d(2, 1), AcGePoint2d(2, 2)}) hole.append(p);
    area->appendLoop(AcDbHatch::kDefault, hole, AcGeDoubleArray());
  }
  return area;
}

}  // namespace

TEST_F(EntityDrawing, EachStandardEntityRecordsItsPrimitives) {
  // Each factory makes a fresh entity for append, and the whole kinds string must match. The
  // bulged polyline shows why order counts: three open segments with bulges 0, 1, 0 give a line,
  // an arc and a line, while the straight closed one stays a single polyline.
  struct Case {
    const char* name;
    std::function<AcDbEntity*()> make;
    const char* kinds;
  } cases[] = {
      {"line", [] { return new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)); }, "polyline"},
      {"circle", [] { return new AcDbCircle(AcGePoint3d(1, 1, 0), AcGeVector3d::kZAxis, 2.0); }, "circle"},
      {"arc", [] { return new AcDbArc(AcGePoint3d::kOrigin, 1.0, 0.0, kPi / 2); }, "circularArc"},
      {"ellipse", [] { return new AcDbEllipse(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(2, 0, 0), 0.5); },
       "ellipticalArc"},
      {"straight polyline", [] { return polyline({{0, 0}, {1, 0}, {1, 1}}, {}, 0.0, true); }, "polyline"},
      {"bulged polyline", [] { return polyline({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 0}); },
       "polyline circularArc polyline"},
      {"wide polyline", [] { return polyline({{0, 0}, {2, 0}, {2, 2}}, {}, 0.5); }, "polygon polygon"},
      {"single vertex polyline", [] { return polyline({{3, 3}}); }, "polypoint"},
      {"2d polyline",
       [] {
         AcGePoint3dArray vertices;
         for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)}) vertices.append(p);
         return new AcDb2dPolyline(AcDb::k2dSimplePoly, vertices);
       },
       "polyline"},
      {"3d polyline",
       [] {
         AcGePoint3dArray vertices;
         for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 1), AcGePoint3d(1, 1, 2)}) vertices.append(p);
         // The last argument closes the curve; the closing segment belongs to the same polyline
         // primitive rather than adding a second one.
         return new AcDb3dPolyline(AcDb::k3dSimplePoly, vertices, true);
       },
       "polyline"},
      {"polyface mesh",
       [] {
         auto* mesh = new AcDbPolyFaceMesh();
         for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(0, 1, 0)})
           mesh->appendVertex(p);
         // Vertex numbers in a mesh face start at 1, in the order of the appendVertex calls, so 1
         // to 4 name all four corners of the square.
         mesh->appendFace(1, 2, 3, 4);
         return mesh;
       },
       "shell"},
      {"face", [] { return new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0)); }, "shell"},
      {"solid", [] { return new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(1, 1, 0)); },
       "polygon"},
      {"point", [] { return new AcDbPoint(AcGePoint3d(1, 2, 3)); }, "polypoint"},
      {"text", [] { return new AcDbText(AcGePoint3d(1, 1, 0), L"Pump", AcDbObjectId::kNull, 2.5); }, "text"},
      {"paragraph text",
       [] {
         auto* text = new AcDbMText();
         // The text holds a single backslash followed by P, the paragraph break of MText. It
         // splits the contents into "Supply" and "Return", hence two text primitives.
         text->setContents(L"Supply\\PReturn");
         return text;
       },
       "text text"},
      {"attribute", [] { return new AcDbAttribute(AcGePoint3d(0, 0, 0), L"DN 50", L"SIZE"); }, "text"},
      {"invisible attribute",
       [] {
         auto* attribute = new AcDbAttribute(AcGePoint3d(0, 0, 0), L"DN 50", L"SIZE");
         attribute->setInvisible(true);
         return attribute;
       },
       ""},
      {"solid hatch", [] { return hatch(L"SOLID", true); }, "shell"},
      {"pattern hatch", [] { return hatch(L"ANSI31", true); }, "polyline polyline"},
      {"viewport", [] { return new AcDbViewport(); }, "polyline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = append(c.make());
    // A new recording for each case keeps the kinds of earlier cases out of the comparison. The
    // earlier entities do stay in the database, but draw records just the one opened by id.
    AcGiRecording recording;
    draw(id, recording);
    EXPECT_EQ(kindsOf(recording), c.kinds);
  }
}

TEST_F(EntityDrawing, CurvesDrawTheirGeometry) {
  // An arc from 30 to 120 degrees: the recorded arc starts at the arc's start point.
  AcGiRecording recording;
  // In radians, π/6 is 30 degrees and 2π/3 is 120 degrees, so the expected sweep is π/2.
  const double start = kPi / 6, end = 2 * kPi / 3;
  draw(append(new AcDbArc(AcGePoint3d(1, 2, 0), 3.0, start, end)), recording);
  // The reference is to a primitive held by the recording, so everything needed from it is read
  // before the next clear().
  const AcGiRecordedPrimitive& arc = *recording.primitives(Kind::kCircularArc).at(0);
  // The start vector is normalised, so its direction alone counts and the radius sets the
  // distance. The expected point is about (1 + 2.598, 2 + 1.5) = (3.598, 3.5).
  expectNear(arc.center + arc.startVector.normal() * arc.radius, AcGePoint3d(1 + 3 * std::cos(start), 2 + 3 * std::sin(start), 0));
  EXPECT_NEAR(arc.sweepAngle, end - start, 1e-12);

  // An ellipse whose major axis points along (1, 1): the tilt turns the plane's X axis onto it.
  recording.clear();
  // The major axis vector (2, 2, 0) has length √8, about 2.828, and the ratio 0.5 makes the minor
  // one about 1.414. The angles 0 to π keep half of the ellipse.
  draw(append(new AcDbEllipse(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d(2, 2, 0), 0.5, 0.0, kPi)), recording);
  const AcGiRecordedPrimitive& ellipse = *recording.primitives(Kind::kEllipticalArc).at(0);
  EXPECT_NEAR(ellipse.majorAxisLength, std::sqrt(8.0), 1e-12);
  EXPECT_NEAR(ellipse.minorAxisLength, std::sqrt(8.0) / 2, 1e-12);
  EXPECT_NEAR(ellipse.tiltAngle, kPi / 4, 1e-12);
  EXPECT_NEAR(ellipse.endAngle - ellipse.startAngle, kPi, 1e-12);

  // A bulge of -1 from (2,0) to (2,2) is a half circle about (2,1) turning clockwise: drawn
  // counter-clockwise from the far end.
  recording.clear();
  draw(append(polyline({{0, 0}, {2, 0}, {2, 2}}, {0, -1})), recording);
  const AcGiRecordedPrimitive& half = *recording.primitives(Kind::kCircularArc).at(0);
  expectNear(half.center, AcGePoint3d(2, 1, 0));
  EXPECT_NEAR(half.radius, 1.0, 1e-12);
  EXPECT_NEAR(half.sweepAngle, kPi, 1e-12);
  // The radius is 1, so the centre (2, 1) plus the unit start vector is the arc's start point
  // itself. It is the segment's end (2, 2), which shows that the direction was reversed.
  expectNear(half.center + half.startVector.normal(), AcGePoint3d(2, 2, 0));

  // A line keeps its thickness as a trait; a circle after it has none.
  recording.clear();
  auto* thick = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  thick->setThickness(2.0);
  draw(append(thick), recording);
  // Both entities go into the same recording without a clear between them, so a thickness left
  // over from the line would show up on the circle.
  draw(append(new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0)), recording);
  EXPECT_EQ(recording.primitives(Kind::kPolyline).at(0)->traits.thickness, 2.0);
  EXPECT_EQ(recording.primitives(Kind::kCircle).at(0)->traits.thickness, 0.0);
}

TEST_F(EntityDrawing, WideSegmentsAreFilledOutlines) {
  AcGiRecording recording;
  // A width of 1 puts half a unit on each side of the segment along y = 0. The outline runs along
  // the upper side at y = 0.5 from start to end and comes back along the lower side at y = -0.5.
  draw(append(polyline({{0, 0}, {4, 0}}, {}, 1.0)), recording);
  const AcGiRecordedPrimitive& band = *recording.primitives(Kind::kPolygon).at(0);
  EXPECT_EQ(band.traits.fillType, kAcGiFillAlways);
  ASSERT_EQ(band.points.size(), 4u);
  expectNear(band.points[0], AcGePoint3d(0, 0.5, 0));
  expectNear(band.points[1], AcGePoint3d(4, 0.5, 0));
  expectNear(band.points[2], AcGePoint3d(4, -0.5, 0));
  expectNear(band.points[3], AcGePoint3d(0, -0.5, 0));
  EXPECT_EQ(recording.currentTraits().fillType, kAcGiFillNever) << "the fill type is given back";

  // A wide half circle: its outline keeps the width all round.
  recording.clear();
  // Bulge 1 from (0, 0) to (2, 0) is a half circle about (1, 0) with radius 1. Half the width of
  // 0.2 lies on either side, so each outline point must be at distance 1.1 or 0.9 from the centre.
  draw(append(polyline({{0, 0}, {2, 0}}, {1}, 0.2)), recording);
  for (const AcGePoint3d& point : recording.primitives(Kind::kPolygon).at(0)->points) {
    const double r = point.distanceTo(AcGePoint3d(1, 0, 0));
    EXPECT_TRUE(std::fabs(r - 1.1) < 1e-9 || std::fabs(r - 0.9) < 1e-9) << r;
  }
}

TEST_F(EntityDrawing, SolidsFillTheirOutlineCornersZeroOneThreeTwo) {
  AcGiRecording recording;
  // The corners are given row by row: (0, 0), (2, 0), then (0, 1), (2, 1). Joining them in that
  // order would cross the outline like a bow tie, so the last two are swapped and points[2] is (2,
  // 1).
  draw(append(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(2, 1, 0))),
       recording);
  const AcGiRecordedPrimitive& quad = *recording.primitives(Kind::kPolygon).at(0);
  EXPECT_EQ(quad.traits.fillType, kAcGiFillAlways);
  ASSERT_EQ(quad.points.size(), 4u);
  expectNear(quad.points[2], AcGePoint3d(2, 1, 0));
  expectNear(quad.points[3], AcGePoint3d(0, 1, 0));
  EXPECT_EQ(recording.currentTraits().fillType, kAcGiFillNever) << "the fill type is given back";

  // A triangle repeats its third corner: three points.
  recording.clear();
  draw(append(new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(-1, -0.2, 0), AcGePoint3d(-1, 0.2, 0))), recording);
  const AcGiRecordedPrimitive& triangle = *recording.primitives(Kind::kPolygon).at(0);
  // With corner 3 equal to corner 2, the order 0, 1, 3, 2 would end in the same point twice. A
  // size of 3 shows that the repeat is dropped.
  ASSERT_EQ(triangle.points.size(), 3u);
  expectNear(triangle.points[2], AcGePoint3d(-1, 0.2, 0));
}

TEST_F(EntityDrawing, FacesAndMeshesHideTheirInvisibleEdges) {
  AcGiRecording recording;
  // A triangle face with the edge from the last vertex back to the first hidden.
  auto* triangle = new AcDbFace(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0));
  // A face has four edges even when it is a triangle: edge 2 joins the repeated third corner to
  // itself and edge 3 runs back to the first. Hiding edges 3 and 0 therefore has to appear as
  // entries 2 and 0 of the triangle's three visibilities.
  triangle->makeEdgeInvisibleAt(3);
  triangle->makeEdgeInvisibleAt(0);
  draw(append(triangle), recording);
  const AcGiRecordedPrimitive& face = *recording.primitives(Kind::kShell).at(0);
  // A face list holds the number of corners followed by that many zero-based vertex indexes: here
  // three corners, 0, 1 and 2.
  EXPECT_EQ(face.faceList, (std::vector<std::int32_t>{3, 0, 1, 2}));
  ASSERT_TRUE(face.edgeData.has_value());
  EXPECT_EQ(face.edgeData->visibility, (std::vector<std::uint8_t>{kAcGiInvisible, kAcGiVisible, kAcGiInvisible}));

  // Two faces of a mesh sharing the edge 2-3, hidden from both sides by negative numbers.
  recording.clear();
  auto* mesh = new AcDbPolyFaceMesh();
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(1, 1, 0), AcGePoint3d(2, 1, 0)})
    mesh->appendVertex(p);
  // A negative number hides the edge that starts at that vertex. In 1, -2, 3 this is the second
  // edge, from 2 to 3; in -3, 2, 4 it is the first edge, from 3 to 2. The final 0 says that the
  // face has no fourth corner.
  mesh->appendFace(1, -2, 3);
  mesh->appendFace(-3, 2, 4, 0);
  draw(append(mesh), recording);
  const AcGiRecordedPrimitive& shell = *recording.primitives(Kind::kShell).at(0);
  EXPECT_EQ(shell.points.size(), 4u);
  EXPECT_EQ(shell.faceList, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 2, 1, 3}));
  // One entry for each edge, in face list order: visible, hidden, visible for the first face and
  // hidden, visible, visible for the second.
  EXPECT_EQ(shell.edgeData->visibility, (std::vector<std::uint8_t>{kAcGiVisible, kAcGiInvisible, kAcGiVisible,
                                                                    kAcGiInvisible, kAcGiVisible, kAcGiVisible}));
}

TEST_F(EntityDrawing, SolidHatchIsOneShellWithItsHolesAndNoEdges) {
  AcGiRecording recording;
  draw(append(hatch(L"SOLID", true)), recording);
  const AcGiRecordedPrimitive& shell = *recording.primitives(Kind::kShell).at(0);
  // The 4 opens the outer square with vertices 0 to 3. The negative count -3 marks the next loop,
  // vertices 4 to 6, as a hole in the face before it, so the face count stays 1.
  EXPECT_EQ(shell.faceList, (std::vector<std::int32_t>{4, 0, 1, 2, 3, -3, 4, 5, 6}));
  EXPECT_EQ(shell.faceCount(), 1u);
  // Holes have edges too: 4 of the square and 3 of the triangle make 7 entries, all hidden so that
  // no outline shows around the fill.
  EXPECT_EQ(shell.edgeData->visibility, std::vector<std::uint8_t>(7, kAcGiInvisible));
  EXPECT_EQ(shell.traits.fillType, kAcGiFillAlways);
}

TEST_F(EntityDrawing, TextsRunAlongTheirBaseline) {
  struct Case {
    const char* name;
    std::function<void(AcDbText*)> set;
    // Direction and normal together fix which way is up, as normal × direction. For the mirrored
    // case (0, 0, -1) × (-1, 0, 0) = (0, 1, 0), so the letters run to the left but still stand
    // upright.
    AcGePoint3d origin;
    AcGeVector3d direction;
    AcGeVector3d normal;
  } cases[] = {
      {"plain", [](AcDbText*) {}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {"rotated", [](AcDbText* t) { t->setRotation(kPi / 2); }, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
      {"right aligned",
       [](AcDbText* t) {
         // Right aligned text ends at the alignment point (10, 1). The expected width counts each
         // of the 4 letters as height 2.0 times width factor 0.8, 6.4 in all, so the recorded text
         // starts at x = 3.6.
         t->setHorizontalMode(AcDb::kTextRight);
         t->setAlignmentPoint(AcGePoint3d(10, 1, 0));
       },
       {10 - 4 * 2.0 * 0.8, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      // Backward: from the position to the left, read from the other side.
      {"mirrored", [](AcDbText* t) { t->mirrorInX(true); }, {1, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* text = new AcDbText(AcGePoint3d(1, 1, 0), L"Pump", AcDbObjectId::kNull, 2.0);
    text->setWidthFactor(0.8);
    c.set(text);
    AcGiRecording recording;
    draw(append(text), recording);
    const AcGiRecordedPrimitive& p = *recording.primitives(Kind::kText).at(0);
    EXPECT_EQ(p.message, L"Pump");
    EXPECT_DOUBLE_EQ(p.height, 2.0);
    EXPECT_DOUBLE_EQ(p.widthFactor, 0.8);
    expectNear(p.position, c.origin);
    // The vectors are added to the origin because the comparison works on points.
    expectNear(AcGePoint3d::kOrigin + p.direction, AcGePoint3d::kOrigin + c.direction);
    expectNear(AcGePoint3d::kOrigin + *p.normal, AcGePoint3d::kOrigin + c.normal);
  }
}

TEST_F(EntityDrawing, BlockReferenceDrawsItsBlockWithItsOwnByBlockProperties) {
  const AcDbObjectId dashedId = dashed();
  auto* byBlock = new AcDbCircle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 0.5);
  // Colour index 0 means by block. With the linetype and line weight also by block, the circle has
  // no look of its own and must take all three from the reference.
  byBlock->setColorIndex(0);
  byBlock->setLinetype(db->byBlockLinetype());
  byBlock->setLineWeight(AcDb::kLnWtByBlock);
  auto* own = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  own->setColorIndex(3);
  own->setLineWeight(AcDb::kLnWt013);
  // The block's origin is (0, 1, 0) rather than zero, so a transform that forgets to subtract it
  // gives a wrong centre below.
  const AcDbObjectId block = makeBlock(L"Valve", {byBlock, own}, AcGePoint3d(0, 1, 0));

  auto* ref = new AcDbBlockReference(AcGePoint3d(10, 5, 0), block);
  ref->setRotation(kPi / 2);
  ref->setScaleFactors(AcGeScale3d(2.0));
  ref->setColorIndex(1);
  ref->setLinetype(dashedId);
  ref->setLineWeight(AcDb::kLnWt050);
  const AcDbObjectId refId = append(ref);
  AcDbBlockReference* open = nullptr;
  // The reference is already in the database when it gets its attributes, so it is opened again,
  // for writing. Each attribute and then the reference must be closed before draw can use them.
  ASSERT_EQ(acdbOpenObject(open, refId, AcDb::kForWrite), Acad::eOk);
  auto* shown = new AcDbAttribute(AcGePoint3d(10, 8, 0), L"DN 50", L"SIZE");
  auto* hidden = new AcDbAttribute(AcGePoint3d(10, 9, 0), L"secret", L"NOTE");
  hidden->setInvisible(true);
  for (AcDbAttribute* attribute : {shown, hidden}) {
    ASSERT_EQ(open->appendAttribute(attribute), Acad::eOk);
    attribute->close();
  }
  open->close();

  AcGiRecording recording;
  draw(refId, recording);
  // The block's entities come first, in the order they were put in, followed by the visible
  // attribute. The hidden one leaves nothing in the recording.
  EXPECT_EQ(kindsOf(recording), "circle polyline text");
  const AcGeMatrix3d xform = blockTransformOf(refId);

  const AcGiRecordedPrimitive& circle = *recording.primitives(Kind::kCircle).at(0);
  // Depth counts the references around a primitive: 1 here, 2 for the circle in the nested test.
  EXPECT_EQ(circle.depth, 1);
  EXPECT_TRUE(circle.modelToWorld.isEqualTo(xform));
  // (1,0) less the origin (0,1), doubled and turned a quarter: (2,2) from the insertion point.
  expectNear(circle.pointsToWorld * circle.center, AcGePoint3d(12, 7, 0));
  EXPECT_EQ(circle.traits.colorIndex(), 1);
  EXPECT_EQ(circle.traits.lineTypeId, dashedId);
  EXPECT_EQ(circle.traits.lineWeight, AcDb::kLnWt050);

  const AcGiRecordedPrimitive& line = *recording.primitives(Kind::kPolyline).at(0);
  EXPECT_EQ(line.traits.colorIndex(), 3) << "an entity's own colour stays";
  EXPECT_EQ(line.traits.lineWeight, AcDb::kLnWt013);

  // Attributes lie in the reference's own coordinates, after the block.
  const AcGiRecordedPrimitive& text = *recording.primitives(Kind::kText).at(0);
  EXPECT_EQ(text.message, L"DN 50");
  // An identity transform shows that the attribute is not moved by the reference a second time:
  // its position (10, 8) is already the final one.
  EXPECT_TRUE(text.modelToWorld.isEqualTo(AcGeMatrix3d()));
  expectNear(text.position, AcGePoint3d(10, 8, 0));

  // Nothing the block drew stays in force afterwards.
  EXPECT_EQ(recording.currentTraits().colorIndex(), 1);
  EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d()));
}

TEST_F(EntityDrawing, NestedReferencesComposeTransformsAndPassByBlockOn) {
  auto* circle = new AcDbCircle(AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, 0.25);
  circle->setColorIndex(0);
  const AcDbObjectId inner = makeBlock(L"Inner", {circle});
  // Inside "Outer" at (1,0,0), turned a quarter, itself by block.
  auto* innerRef = new AcDbBlockReference(AcGePoint3d(1, 0, 0), inner);
  innerRef->setRotation(kPi / 2);
  // The chain of by block colours is circle 0, inner reference 0, outer reference 5, so the search
  // must pass through the inner reference without stopping.
  innerRef->setColorIndex(0);
  const AcDbObjectId outer = makeBlock(L"Outer", {innerRef});
  auto* outerRef = new AcDbBlockReference(AcGePoint3d(10, 0, 0), outer);
  outerRef->setScaleFactors(AcGeScale3d(2.0));
  outerRef->setColorIndex(5);
  const AcDbObjectId outerId = append(outerRef);

  AcDbBlockTableRecord* outerBlock = nullptr;
  ASSERT_EQ(acdbOpenObject(outerBlock, outer, AcDb::kForRead), Acad::eOk);
  // makeBlock returns the id of the block, not of its contents. The inner reference is the sole
  // entity of "Outer", so the first id is the right one.
  const AcDbObjectId innerRefId = outerBlock->entityIds().front();
  outerBlock->close();

  AcGiRecording recording;
  draw(outerId, recording);
  ASSERT_EQ(kindsOf(recording), "circle");
  const AcGiRecordedPrimitive& p = *recording.primitives(Kind::kCircle).at(0);
  EXPECT_EQ(p.depth, 2);
  // The outer transform stands on the left because it is applied last. In the other order (1, 0)
  // would be doubled and moved to (12, 0), then turned and moved to (1, 12) instead of (12, 2).
  EXPECT_TRUE(p.modelToWorld.isEqualTo(blockTransformOf(outerId) * blockTransformOf(innerRefId)));
  // (1,0) turned a quarter is (0,1), moved by (1,0), doubled, moved by (10,0).
  expectNear(p.pointsToWorld * p.center, AcGePoint3d(12, 2, 0));
  EXPECT_EQ(p.traits.colorIndex(), 5) << "by block through both references";
}

TEST_F(EntityDrawing, ABlockHoldingAReferenceToItselfDrawsOnce) {
  const AcDbObjectId loop = makeBlock(L"Loop", {new AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 1.0)});
  // The block has to exist before a reference can name it, so the reference is added afterwards:
  // loop is passed both as the block to show and as the space to put it in.
  reference(loop, AcGePoint3d(5, 0, 0), 0.0, 1.0, loop);
  const AcDbObjectId refId = reference(loop, AcGePoint3d::kOrigin);
  AcGiRecording recording;
  draw(refId, recording);
  // One circle means that drawing stops when it meets "Loop" inside itself. Without that stop the
  // nesting would have no end.
  EXPECT_EQ(kindsOf(recording), "circle");
}

TEST_F(EntityDrawing, ASmallSceneRendersAsSvg) {
  // The scene is chosen so that each kind checked below occurs: circle and polyline from the
  // block, polygon from the wide pipe, shell from the solid hatch, and one entity each for the two
  // arcs and the text.
  auto* valve = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, 1.0);
  valve->setColorIndex(0);
  const AcDbObjectId block = makeBlock(L"Valve", {valve, new AcDbLine(AcGePoint3d(-1, -1, 0), AcGePoint3d(1, 1, 0))});
  auto* ref = new AcDbBlockReference(AcGePoint3d(12, 4, 0), block);
  ref->setColorIndex(1);
  append(ref);
  auto* pipe = polyline({{0, 0}, {8, 0}, {8, 4}, {11, 4}}, {0, 0.4, 0}, 0.3);
  pipe->setColorIndex(4);
  append(pipe);
  append(new AcDbArc(AcGePoint3d(4, 6, 0), 2.0, 0.0, kPi));
  append(new AcDbEllipse(AcGePoint3d(16, 8, 0), AcGeVector3d::kZAxis, AcGeVector3d(2, 1, 0), 0.5));
  auto* fill = hatch(L"SOLID", true);
  fill->setColorIndex(3);
  append(fill);
  append(new AcDbText(AcGePoint3d(0, 8, 0), L"Heating", AcDbObjectId::kNull, 1.0));

  AcGiRecording recording;
  AcDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead), Acad::eOk);
  // Drawing the space itself records all its entities in one pass. Rendering then works from the
  // recording, so the space can be closed first.
  recording.draw(space);
  space->close();

  const std::string svg = AcGiSvgRenderer().render(recording);
  // Looks for the opening group tag of each kind, so it proves that the kind reached the SVG but
  // not that its coordinates are right.
  for (const char* kind : {"circle", "polyline", "polygon", "circularArc", "ellipticalArc", "shell", "text"})
    EXPECT_NE(svg.find(std::string("<g class=\"") + kind + "\">"), std::string::npos) << kind;
  const std::filesystem::path file = qentest::artefactDir() / "ent_small_scene.svg";
  EXPECT_EQ(AcGiSvgRenderer().writeFile(recording, file.wstring().c_str()), Acad::eOk);
  EXPECT_FALSE(qentest::readFile(file).empty());
}
