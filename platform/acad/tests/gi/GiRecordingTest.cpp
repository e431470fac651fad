/*
 * Draws test drawables into a recording and checks the list of primitives that results: their
 * order, geometry, traits, transforms and nesting depth. Drawing calls answer false to go on and
 * true to stop, so an EXPECT_FALSE around one means that the drawing continues, not that the call
 * failed. Refused input answers false too, which is why the tests also count the recorded
 * primitives. Some tests pass the recording on to the SVG renderer and count elements in its text.
 */
#include "GiTestDrawable.h"

#include <acad/AcDbPolyline.h>
#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <gtest/gtest.h>
#include <qentest/TestEnv.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Ids are compared as values only; they name no object.
AcDbObjectId fakeId(std::uintptr_t n) { return AcDbObjectId(reinterpret_cast<AcDbStub*>(n * 16)); }

// The tolerance absorbs rounding from rotations and from centres computed out of three points or a
// bulge.
bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// A unit cube as a shell (its top face outlined only on two sides) and a polyline above it,
// drawn under a translation, with traits set for each.
struct CubeAndLine : TestDrawable {
  // One entry for each edge of the top face, in the order of its vertices; the second and fourth
  // edges are hidden.
  static constexpr std::uint8_t kTopEdgeVisibility[4] = {kAcGiVisible, kAcGiInvisible, kAcGiVisible, kAcGiInvisible};

  CubeAndLine() {
    onWorldDraw = [](AcGiWorldDraw* wd) {
      static const AcGePoint3d vertices[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
      // Each face is a vertex count followed by that many indices, so six faces of four vertices
      // take 6 * (1 + 4) = 30 entries. The vertices run counter-clockwise seen from outside, which
      // makes the normals point outwards.
      static const std::int32_t faces[] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                           4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7};
      // Edges are counted face by face, 6 * 4 = 24, so an edge shared by two faces has two
      // entries.
      std::uint8_t visibility[24];
      std::fill(std::begin(visibility), std::end(visibility), std::uint8_t(kAcGiVisible));
      // The top face is second in the list, after the four edges of the bottom face, so its
      // entries are 4 to 7 and the hidden ones are 5 and 7.
      std::copy(std::begin(kTopEdgeVisibility), std::end(kTopEdgeVisibility), visibility + 4);
      AcGiEdgeData edges;
      edges.setVisibility(visibility);
      // These arrays end with the callback, while the tests read the edge and face data after draw
      // has returned, so the recording has to keep its own copies.
      const short faceColors[6] = {1, 2, 3, 4, 5, 6};
      AcGiFaceData faceData;
      faceData.setColors(faceColors);

      AcGiSubEntityTraits& traits = wd->subEntityTraits();
      wd->geometry().pushModelTransform(AcGeMatrix3d::translation({10, 20, 0}));
      traits.setColor(1);
      traits.setLayer(fakeId(1));
      traits.setFillType(kAcGiFillAlways);
      traits.setSelectionMarker(7);
      traits.setMaterial(fakeId(4));
      // The length passed is the number of list entries, 30, not the number of faces.
      wd->geometry().shell(8, vertices, sizeof faces / sizeof faces[0], faces, &edges, &faceData);

      const AcGePoint3d line[3] = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}};
      const AcGeVector3d normal(0, 0, 1);
      // Replaces the colour index 1 for what follows; layer, fill type, marker and material are
      // not set again and carry over to the polyline.
      traits.setTrueColor(AcCmEntityColor(12, 34, 56));
      traits.setLineType(fakeId(2));
      traits.setLineWeight(AcDb::kLnWt050);
      traits.setThickness(0.25);
      traits.setTransparency(AcCmTransparency(std::uint8_t(128)));
      wd->geometry().polyline(3, line, &normal, 40);
      wd->geometry().popModelTransform();
      return true;
    };
  }
};

TEST(GiRecording, KeepsEachPrimitiveWithItsTraitsAndTransform) {
  CubeAndLine drawable;
  AcGiRecording recording;
  ASSERT_TRUE(recording.draw(&drawable));
  EXPECT_EQ(drawable.viewportDraws, 0);  // world draw answered true

  const auto& prims = recording.primitives();
  ASSERT_EQ(prims.size(), 2u);
  const AcGiRecordedPrimitive& shell = prims[0];
  const AcGiRecordedPrimitive& line = prims[1];
  const AcGeMatrix3d moved = AcGeMatrix3d::translation({10, 20, 0});

  EXPECT_EQ(shell.kind, AcGiRecordedPrimitive::kShell);
  EXPECT_FALSE(shell.viewportGeometry);
  EXPECT_EQ(shell.points.size(), 8u);
  EXPECT_EQ(shell.faceList.size(), 30u);
  EXPECT_EQ(shell.faceCount(), 6u);
  EXPECT_EQ(shell.edgeCount(), 24u);
  ASSERT_TRUE(shell.edgeData.has_value());
  ASSERT_EQ(shell.edgeData->visibility.size(), 24u);
  // Entry 5 is the second edge of the top face, 4 + 1.
  EXPECT_EQ(shell.edgeData->visibility[5], kAcGiInvisible);
  EXPECT_TRUE(shell.edgeData->colors.empty());
  ASSERT_TRUE(shell.faceData.has_value());
  EXPECT_EQ(shell.faceData->colors, (std::vector<short>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(shell.vertexData.has_value());
  EXPECT_TRUE(shell.modelToWorld.isEqualTo(moved));
  // Vertex 6 is (1, 1, 1) and the translation adds (10, 20, 0).
  EXPECT_TRUE(near(shell.worldPoint(6), {11, 21, 1}));
  EXPECT_EQ(shell.traits.colorIndex(), 1);
  EXPECT_EQ(shell.traits.layerId, fakeId(1));
  EXPECT_EQ(shell.traits.fillType, kAcGiFillAlways);
  EXPECT_EQ(shell.traits.selectionMarker, 7);
  EXPECT_EQ(shell.traits.materialId, fakeId(4));
  EXPECT_TRUE(shell.traits.lineTypeId.isNull());
  EXPECT_EQ(shell.traits.lineWeight, AcDb::kLnWtByLayer);

  EXPECT_EQ(line.kind, AcGiRecordedPrimitive::kPolyline);
  ASSERT_EQ(line.points.size(), 3u);
  ASSERT_TRUE(line.normal.has_value());
  EXPECT_EQ(line.baseSubEntMarker, 40);
  EXPECT_TRUE(near(line.worldPoint(2), {11, 21, 2}));
  // Traits set before the shell stay in force; later ones apply to the line only.
  EXPECT_TRUE(line.traits.color.isByColor());
  // Red, green and blue are packed from the high byte down: 12, 34 and 56 are 0x0C, 0x22 and 0x38.
  EXPECT_EQ(line.traits.color.trueColor(), 0x0C2238u);
  EXPECT_EQ(line.traits.layerId, fakeId(1));
  EXPECT_EQ(line.traits.lineTypeId, fakeId(2));
  EXPECT_EQ(line.traits.lineWeight, AcDb::kLnWt050);
  EXPECT_DOUBLE_EQ(line.traits.thickness, 0.25);
  EXPECT_EQ(line.traits.transparency.alpha(), 128);
  EXPECT_EQ(line.traits.selectionMarker, 7);

  // The pop left no transform in force.
  EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d()));
}

TEST(GiRecording, SvgShowsTheShellFacesAndThePolyline) {
  CubeAndLine drawable;
  AcGiRecording recording;
  recording.draw(&drawable);

  AcGiSvgOptions options;
  options.viewDirection = AcGeVector3d(1, -1, 1);
  const AcGiSvgRenderer renderer(options);
  const std::string svg = renderer.render(recording);

  const std::string shell = svgGroup(svg, "shell");
  ASSERT_FALSE(shell.empty()) << svg;
  // Six filled faces in their face colours, 24 edges less the two hidden ones.
  EXPECT_EQ(occurrences(shell, "<polygon "), 6u);
  // Hiding an edge works on one face's entry only: the side faces still draw their own copies of
  // the two hidden top edges.
  EXPECT_EQ(occurrences(shell, "<line "), 22u);
  EXPECT_NE(shell.find("fill=\"#ff0000\""), std::string::npos);  // face colour 1
  EXPECT_NE(shell.find("fill=\"#ff00ff\""), std::string::npos);  // face colour 6

  const std::string line = svgGroup(svg, "polyline");
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(occurrences(line, "<polyline "), 1u);
  EXPECT_NE(line.find("stroke=\"#0c2238\""), std::string::npos);
  // The fill type set for the shell is still in force, but an open polyline is not filled.
  EXPECT_NE(line.find("fill=\"none\""), std::string::npos);
  EXPECT_NE(svg.find("viewBox=\"0 0 "), std::string::npos);

  const auto file = qentest::artefactDir() / "gi_cube_and_line.svg";
  // The file has to be written before it is read back; the same renderer and recording must give
  // the same text both times.
  ASSERT_EQ(renderer.writeFile(recording, file.wstring().c_str()), Acad::eOk);
  EXPECT_EQ(qentest::readFile(file), svg);
}

// The outer drawable moves everything by T and draws the inner one, which turns by R and
// draws a line; afterwards the outer draws again.
struct Nesting : TestDrawable {
  TestDrawable inner;
  // This switch and the next steer the inner drawable and have to be set before the draw.
  bool innerAnswer = true;
  bool innerPopBeyondOwn = false;
  // This answer and the next are written during the draw. popAnswer starts true because the test
  // that uses it expects false, so a skipped pop would show.
  bool drawAnswer = false;
  bool popAnswer = true;

  // The callbacks capture this, so a copy of the object would still run on the members of the
  // original.
  Nesting() {
    inner.onAttributes = [](AcGiDrawableTraits* traits) {
      traits->setColor(3);
      return 0u;
    };
    inner.onWorldDraw = [this](AcGiWorldDraw* wd) {
      // Without innerPopBeyondOwn this rotation is never popped, so the nested draw itself has to
      // take it off before the outer drawable goes on.
      wd->geometry().pushModelTransform(AcGeMatrix3d::rotation(kPi / 2, {0, 0, 1}));
      const AcGePoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
      wd->geometry().polyline(2, line);
      // Set after the inner line, so its only effect would be a leak into the outer drawable's
      // next line, whose layer is expected to be null.
      wd->subEntityTraits().setLayer(fakeId(9));
      if (innerPopBeyondOwn) {
        // The first pop takes off the inner rotation. The second would reach the outer translation
        // and has to be refused.
        wd->geometry().popModelTransform();
        popAnswer = wd->geometry().popModelTransform();
      }
      return innerAnswer;
    };
    inner.onViewportDraw = [](AcGiViewportDraw* vd) {
      const AcGePoint3d line[2] = {{0, 0, 0}, {0, 0, 1}};
      vd->geometry().polyline(2, line);
    };
    onWorldDraw = [this](AcGiWorldDraw* wd) {
      wd->subEntityTraits().setColor(1);
      wd->geometry().pushModelTransform(AcGeMatrix3d::translation({5, 0, 0}));
      // Draws the inner drawable between setting the outer state and using it again, so the line
      // below shows whether colour and transform came back.
      drawAnswer = wd->geometry().draw(&inner);
      const AcGePoint3d line[2] = {{0, 0, 0}, {0, 1, 0}};
      wd->geometry().polyline(2, line);
      return true;
    };
  }
};

TEST(GiRecording, NestedDrawComposesPushedTransformsAndRestoresTheCaller) {
  Nesting drawable;
  AcGiRecording recording;
  recording.draw(&drawable);

  const auto& prims = recording.primitives();
  // The nested draw gets an entry of its own ahead of what it contains, so the order is draw
  // entry, inner line, outer line. Its drawResult is known only once the inner drawable has
  // finished.
  ASSERT_EQ(prims.size(), 3u);
  const AcGeMatrix3d outer = AcGeMatrix3d::translation({5, 0, 0});
  const AcGeMatrix3d composed = outer * AcGeMatrix3d::rotation(kPi / 2, {0, 0, 1});

  EXPECT_EQ(prims[0].kind, AcGiRecordedPrimitive::kDraw);
  EXPECT_EQ(prims[0].depth, 0);
  EXPECT_EQ(prims[0].drawable, &drawable.inner);
  EXPECT_TRUE(prims[0].drawResult);
  EXPECT_TRUE(prims[0].modelToWorld.isEqualTo(outer));

  EXPECT_EQ(prims[1].kind, AcGiRecordedPrimitive::kPolyline);
  EXPECT_EQ(prims[1].depth, 1);
  EXPECT_TRUE(prims[1].modelToWorld.isEqualTo(composed));
  // The rotation is applied first and turns (1, 0, 0) into (0, 1, 0); the translation then gives
  // (5, 1, 0). The opposite order would give (0, 6, 0).
  EXPECT_TRUE(near(prims[1].worldPoint(1), {5, 1, 0}));
  EXPECT_EQ(prims[1].traits.colorIndex(), 3);  // set by the inner drawable's setAttributes

  // Back in the outer drawable: its transform, its traits.
  EXPECT_EQ(prims[2].depth, 0);
  EXPECT_TRUE(prims[2].modelToWorld.isEqualTo(outer));
  EXPECT_EQ(prims[2].traits.colorIndex(), 1);
  EXPECT_TRUE(prims[2].traits.layerId.isNull());
  EXPECT_TRUE(drawable.drawAnswer);
}

TEST(GiRecording, NestedDrawAnswersTheDrawableAndKeepsTheCallersTransforms) {
  Nesting drawable;
  drawable.innerAnswer = false;
  drawable.innerPopBeyondOwn = true;
  AcGiRecording recording;
  recording.draw(&drawable);

  // World draw answered false: the viewport draw followed, and draw answered false.
  EXPECT_FALSE(drawable.drawAnswer);
  EXPECT_EQ(drawable.inner.viewportDraws, 1);
  const auto& prims = recording.primitives();
  // Draw entry, inner world line, inner viewport line, outer line.
  ASSERT_EQ(prims.size(), 4u);
  EXPECT_FALSE(prims[0].drawResult);
  EXPECT_TRUE(prims[2].viewportGeometry);
  EXPECT_EQ(prims[2].depth, 1);
  // The inner drawable cannot pop the outer's transform.
  EXPECT_FALSE(drawable.popAnswer);
  EXPECT_TRUE(prims[2].modelToWorld.isEqualTo(AcGeMatrix3d::translation({5, 0, 0})));
  EXPECT_TRUE(prims[3].modelToWorld.isEqualTo(AcGeMatrix3d::translation({5, 0, 0})));
}

TEST(GiRecording, InvisibleDrawableAndRunawayNestingDrawNothing) {
  TestDrawable hidden;
  hidden.onAttributes = [](AcGiDrawableTraits*) { return std::uint32_t(AcGiDrawable::kDrawableIsInvisible); };
  AcGiRecording recording;
  // The attributes are asked for first, and the invisible flag ends the draw before any world draw
  // is called.
  EXPECT_FALSE(recording.draw(&hidden));
  EXPECT_EQ(hidden.worldDraws, 0);
  EXPECT_FALSE(recording.draw(nullptr));

  TestDrawable selfDrawing;
  // The drawable draws itself without end, so only the recording's depth limit stops it.
  selfDrawing.onWorldDraw = [&selfDrawing](AcGiWorldDraw* wd) { return wd->geometry().draw(&selfDrawing); };
  recording.draw(&selfDrawing);
  // The outermost world draw plus 64 nested ones. The innermost asks for one more level, which is
  // refused without an entry, so there are 64 draw entries.
  EXPECT_EQ(selfDrawing.worldDraws, 65);
  EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kDraw).size(), 64u);
}

TEST(GiRecording, RecordsEveryPrimitiveForm) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    AcGiWorldGeometry& g = wd->geometry();
    const AcGeVector3d z(0, 0, 1);
    EXPECT_FALSE(g.circle({1, 2, 0}, 3, z));
    // A circle through three points: these lie on the unit circle, so centre (0, 0, 0) and radius
    // 1 are computed from them.
    EXPECT_FALSE(g.circle({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
    EXPECT_FALSE(g.circularArc({0, 0, 0}, 2, z, {1, 0, 0}, kPi / 2, kAcGiArcSector));
    EXPECT_FALSE(g.circularArc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}));
    // No circle passes through three points on a line; the arc is still recorded, but marked
    // degenerate.
    EXPECT_FALSE(g.circularArc({0, 0, 0}, {1, 1, 0}, {2, 2, 0}));  // collinear
    EXPECT_FALSE(g.ellipticalArc({0, 0, 0}, z, 4, 2, 0, 2 * kPi, 0));
    const AcGePoint3d grid[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    EXPECT_FALSE(g.mesh(2, 3, grid));
    EXPECT_FALSE(g.polygon(3, grid));
    const AcGeVector3d normals[2] = {z, z};
    const AcGsMarker markers[2] = {3, 4};
    EXPECT_FALSE(g.polypoint(2, grid, normals, markers));
    EXPECT_FALSE(g.text({0, 0, 0}, z, {1, 0, 0}, 2.5, 1.0, 0.0, L"A<B"));
    AcGiTextStyle style(L"txt.shx", L"", 3.5, 0.8, 0.1, 1.0, false, false, false, false, false, L"Norm");
    // The length of 4 cuts the text to "Hell", and the height comes from the style, 3.5.
    EXPECT_FALSE(g.text({0, 5, 0}, z, {0, 1, 0}, L"Hello", 4, false, style));
    EXPECT_FALSE(g.xline({0, 0, 0}, {1, 1, 0}));
    EXPECT_FALSE(g.ray({0, 0, 0}, {0, 1, 0}));
    const AcGePoint3d world[2] = {{0, 0, 0}, {3, 0, 0}};
    g.pushModelTransform(AcGeMatrix3d::translation({1, 0, 0}));
    EXPECT_FALSE(g.worldLine(world));
    AcGiPolyline object(2, world, nullptr, 12);
    EXPECT_FALSE(g.polyline(object));
    g.popModelTransform();
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);

  using K = AcGiRecordedPrimitive;
  const auto& p = recording.primitives();
  // One primitive for each drawing call, in call order, so the indices below follow the callback
  // from top to bottom.
  ASSERT_EQ(p.size(), 15u);
  EXPECT_EQ(p[0].kind, K::kCircle);
  EXPECT_DOUBLE_EQ(p[0].radius, 3);
  EXPECT_TRUE(p[1].threePoint);
  EXPECT_TRUE(near(p[1].center, {0, 0, 0}));
  EXPECT_NEAR(p[1].radius, 1, 1e-12);
  EXPECT_EQ(p[2].arcType, kAcGiArcSector);
  EXPECT_DOUBLE_EQ(p[2].sweepAngle, kPi / 2);
  // From (1, 0, 0) over (0, 1, 0) to (-1, 0, 0) is half a turn.
  EXPECT_NEAR(p[3].sweepAngle, kPi, 1e-12);
  EXPECT_TRUE(p[3].startVector.isCodirectionalTo({1, 0, 0}));
  EXPECT_TRUE(p[4].degenerate);
  EXPECT_EQ(p[5].kind, K::kEllipticalArc);
  EXPECT_EQ(p[6].kind, K::kMesh);
  // Two rows of two edges and three columns of one edge make 7; one row of two cells makes 2
  // faces.
  EXPECT_EQ(p[6].edgeCount(), 7u);
  EXPECT_EQ(p[6].faceCount(), 2u);
  EXPECT_EQ(p[8].kind, K::kPolypoint);
  EXPECT_EQ(p[8].markers, (std::vector<AcGsMarker>{3, 4}));
  EXPECT_EQ(p[9].message, L"A<B");
  EXPECT_DOUBLE_EQ(p[9].height, 2.5);
  ASSERT_TRUE(p[10].textStyle.has_value());
  EXPECT_EQ(p[10].message, L"Hell");
  EXPECT_DOUBLE_EQ(p[10].height, 3.5);
  EXPECT_EQ(p[11].kind, K::kXline);
  EXPECT_EQ(p[12].kind, K::kRay);
  // A world line keeps world points whatever transform is in force.
  EXPECT_EQ(p[13].kind, K::kWorldLine);
  EXPECT_TRUE(near(p[13].worldPoint(1), {3, 0, 0}));
  EXPECT_TRUE(p[13].modelToWorld.isEqualTo(AcGeMatrix3d::translation({1, 0, 0})));
  EXPECT_EQ(p[14].kind, K::kPolyline);
  EXPECT_EQ(p[14].baseSubEntMarker, 12);
  // Unlike the world line, the polyline follows the pushed translation: 3 + 1 = 4.
  EXPECT_TRUE(near(p[14].worldPoint(1), {4, 0, 0}));

  const std::string svg = AcGiSvgRenderer().render(recording);
  // A full circle is tessellated into 72 points.
  const std::string circle = svgGroup(svg, "circle");
  // The search text is 8 characters long, so points + 8 is where the value starts and the next
  // quote ends it. Each point is written as x,y, so the commas count the points.
  const std::size_t points = circle.find("points=\"");
  ASSERT_NE(points, std::string::npos);
  EXPECT_EQ(occurrences(circle.substr(points, circle.find('"', points + 8) - points), ","), 72u);
  EXPECT_NE(svg.find("A&lt;B</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svgGroup(svg, "polypoint"), "<circle "), 2u);
  EXPECT_EQ(occurrences(svgGroup(svg, "xline"), "<line "), 1u);
  AcGiSvgRenderer().writeFile(recording, (qentest::artefactDir() / "gi_primitives.svg").wstring().c_str());
}

TEST(GiRecording, LightweightPolylineDrawsItsRunsAndArcs) {
  AcDbPolyline pline;
  pline.addVertexAt(0, AcGePoint2d(0, 0));
  pline.addVertexAt(1, AcGePoint2d(10, 0));
  // The bulge is the tangent of a quarter of the arc's angle: 1.0 means 45 degrees, so the arc
  // spans 180.
  pline.addVertexAt(2, AcGePoint2d(20, 0), 1.0);  // half circle to the next vertex
  pline.addVertexAt(3, AcGePoint2d(30, 0));
  pline.addVertexAt(4, AcGePoint2d(40, 0));
  using K = AcGiRecordedPrimitive;
  // Returns the primitives by value, because the recording they belong to ends with this call. The
  // polyline is captured by reference, so later changes to it are seen.
  const auto drawn = [&pline](std::uint32_t from, std::uint32_t count) {
    AcGiRecording recording;
    TestDrawable drawable;
    drawable.onWorldDraw = [&](AcGiWorldDraw* wd) {
      EXPECT_FALSE(wd->geometry().pline(pline, from, count));
      return true;
    };
    recording.draw(&drawable);
    return recording.primitives();
  };

  // A count of 0 draws to the end. Neighbouring straight segments join into one run: vertices 0 to
  // 2, then the arc, then vertices 3 and 4.
  const auto all = drawn(0, 0);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].kind, K::kPolyline);
  ASSERT_EQ(all[0].points.size(), 3u);
  EXPECT_TRUE(near(all[0].points[2], {20, 0, 0}));
  EXPECT_EQ(all[0].baseSubEntMarker, -1);
  ASSERT_TRUE(all[0].normal.has_value());
  EXPECT_TRUE(all[0].normal->isEqualTo({0, 0, 1}));
  EXPECT_EQ(all[1].kind, K::kCircularArc);
  // The arc's chord runs from x = 20 to x = 30 and is its diameter, hence centre 25 and radius 5.
  EXPECT_TRUE(near(all[1].center, {25, 0, 0}));
  EXPECT_NEAR(all[1].radius, 5.0, 1e-9);
  EXPECT_NEAR(std::fabs(all[1].sweepAngle), kPi, 1e-9);
  EXPECT_TRUE(near(all[1].center + all[1].startVector * all[1].radius, {20, 0, 0}));
  ASSERT_EQ(all[2].points.size(), 2u);
  EXPECT_TRUE(near(all[2].points[0], {30, 0, 0}));

  const auto arcOnly = drawn(2, 1);
  ASSERT_EQ(arcOnly.size(), 1u);
  EXPECT_EQ(arcOnly[0].kind, K::kCircularArc);
  // Vertex 4 is the last of the open polyline, so no segment starts there.
  EXPECT_TRUE(drawn(4, 0).empty());
  // A count beyond the end is cut to the segments left. Added to 3 in 32 bits it would wrap to 2,
  // so the sum must not be trusted as an end index.
  EXPECT_EQ(drawn(3, 0xFFFFFFFFu).size(), 1u);

  pline.setClosed(true);  // the closing segment joins the last run
  const auto closed = drawn(0, 0);
  ASSERT_EQ(closed.size(), 3u);
  // The last run now goes from x = 30 over 40 back to the first vertex.
  ASSERT_EQ(closed[2].points.size(), 3u);
  EXPECT_TRUE(near(closed[2].points[2], {0, 0, 0}));
}

TEST(GiRecording, CompoundFormsReachTheSimpleOnes) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    AcGiWorldGeometry& g = wd->geometry();
    const AcGePoint3d points[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 0, 0}, {6, 0, 0}};
    // The second polyline starts at the third point, so the two share out the five points as 2 and
    // 3.
    const AcGiPolyline polylines[2] = {AcGiPolyline(2, points, nullptr, 1), AcGiPolyline(3, points + 2, nullptr, 2)};
    EXPECT_FALSE(g.polyPolyline(2, polylines));
    // The polygons take their points one after the other from the same array: the first three,
    // then the last two.
    const std::uint32_t counts[2] = {3, 2};
    EXPECT_FALSE(g.polyPolygon(2, nullptr, nullptr, counts, points));
    EXPECT_FALSE(g.rowOfDots(3, {0, 0, 0}, {0, 2, 0}));
    AcGiClipBoundary boundary;
    // Pushing a boundary answers true on success, unlike the drawing calls, where true means stop.
    EXPECT_TRUE(g.pushClipBoundary(&boundary));
    EXPECT_TRUE(wd->context()->isBoundaryClipping());
    g.polygon(3, points);
    g.popClipBoundary();
    EXPECT_FALSE(wd->context()->isBoundaryClipping());
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  using K = AcGiRecordedPrimitive;
  const auto& p = recording.primitives();
  // Two polylines, two polygons, three dots and the clipped polygon.
  ASSERT_EQ(p.size(), 8u);
  EXPECT_EQ(p[0].kind, K::kPolyline);
  EXPECT_EQ(p[1].baseSubEntMarker, 2);
  EXPECT_EQ(p[1].points.size(), 3u);
  EXPECT_EQ(p[2].kind, K::kPolygon);
  EXPECT_EQ(p[3].points.size(), 2u);
  EXPECT_TRUE(p[3].points[0].isEqualTo({5, 0, 0}));
  EXPECT_EQ(recording.primitives(K::kPolypoint).size(), 3u);
  // Each dot is a polypoint of its own, a step of (0, 2, 0) from the one before, so the third lies
  // at y = 4.
  EXPECT_TRUE(p[6].points[0].isEqualTo({0, 4, 0}));
  EXPECT_EQ(p[6].clipDepth, 0u);
  EXPECT_EQ(p[7].clipDepth, 1u);
}

TEST(GiRecording, RefusesBadInputWithoutRecording) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    const AcGePoint3d tri[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow the indices 0 to 2, so the last entry points past the end.
    const std::int32_t outOfRange[] = {3, 0, 1, 3};
    // The face announces four vertices, but only three entries follow.
    const std::int32_t tooShort[] = {4, 0, 1, 2};
    const std::int32_t emptyLoop[] = {0};
    EXPECT_FALSE(wd->geometry().shell(3, tri, 4, outOfRange));
    EXPECT_FALSE(wd->geometry().shell(3, tri, 4, tooShort));
    EXPECT_FALSE(wd->geometry().shell(3, tri, 1, emptyLoop));
    EXPECT_FALSE(wd->geometry().polyline(2, nullptr));
    EXPECT_FALSE(wd->geometry().mesh(2, 2, nullptr));
    EXPECT_FALSE(wd->geometry().text({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 1, 0, nullptr));
    // A zero vector gives no direction to build a transform from. The refused pop after it shows
    // that nothing was left on the stack.
    EXPECT_FALSE(wd->geometry().pushModelTransform(AcGeVector3d()));
    EXPECT_FALSE(wd->geometry().popModelTransform());
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  // The real proof of refusal, since a shell or polyline that was accepted would have answered
  // false as well.
  EXPECT_TRUE(recording.primitives().empty());
}

TEST(GiRecording, AbortsWhenAsked) {
  TestDrawable drawable;
  std::vector<bool> answers;
  bool abortSeen = false;
  drawable.onWorldDraw = [&](AcGiWorldDraw* wd) {
    for (int i = 0; i < 3; ++i) answers.push_back(wd->geometry().circle({0, 0, 0}, 1.0 + i, {0, 0, 1}));
    abortSeen = wd->regenAbort();
    return true;
  };
  AcGiRecording recording;
  // Two primitives are let through; the third call answers true and is not recorded.
  recording.abortAfter(2);
  recording.draw(&drawable);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(abortSeen);
  EXPECT_EQ(recording.primitives().size(), 2u);

  // Lifts the abort, so the same drawable now gets through all three circles. The answers are
  // cleared as well, since the callback appends to them, while abortSeen is written afresh by each
  // draw.
  recording.cancelAbort();
  recording.clear();
  answers.clear();
  recording.draw(&drawable);
  EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(abortSeen);
}

}  // namespace
