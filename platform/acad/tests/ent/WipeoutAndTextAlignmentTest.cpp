// Wipeouts (boundary rules and what they draw) and the placement of justified texts.
#include <acad/AcDbText.h>
#include <acad/AcDbWipeout.h>
#include <acad/AcGiRecording.h>

#include <gtest/gtest.h>

namespace {

// Appends the points in the order given, so a test can write a boundary as a braced list.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list) {
  AcGePoint3dArray result;
  for (const AcGePoint3d& p : list) result.append(p);
  return result;
}

}  // namespace

TEST(Wipeout, BoundaryIsAPlanarPolygon) {
  AcDbWipeout wipeout;
  // Two points enclose no area, so they make no boundary.
  EXPECT_EQ(wipeout.setFrom(points({{0, 0, 0}, {1, 0, 0}}), AcGeVector3d::kZAxis), Acad::eInvalidInput);
  // Three points are coplanar by nature, but the plane of these has a normal along (0, -1, 1),
  // which disagrees with the Z axis passed in.
  EXPECT_EQ(wipeout.setFrom(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}}), AcGeVector3d::kZAxis), Acad::eInvalidInput);
  EXPECT_EQ(wipeout.setFrom(points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), AcGeVector3d()), Acad::eInvalidInput);
  ASSERT_EQ(wipeout.setFrom(points({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 0, 0}}), AcGeVector3d::kZAxis), Acad::eOk);
  AcGePoint3dArray vertices;
  wipeout.getVertices(vertices);
  EXPECT_EQ(vertices.length(), 3) << "the closing point is dropped";
  EXPECT_TRUE(wipeout.isA()->dxfName() != nullptr && std::wstring(wipeout.isA()->dxfName()) == L"WIPEOUT");

  AcGiRecording recording;
  recording.draw(&wipeout);
  const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0]->traits.fillType, kAcGiFillAlways);
  EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 1u) << "the frame";
  wipeout.setFrameVisible(false);
  // The second draw must start from an empty recording, or the frame polyline of the first would
  // still be counted.
  recording.clear();
  recording.draw(&wipeout);
  EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kPolyline).empty());
}

TEST(TextAlignment, JustifiedTextsGetTheirPositionFromTheAlignmentPoint) {
  struct Case {
    AcDb::TextHorzMode horizontal;
    AcDb::TextVertMode vertical;
    // Expected result, worked from the 4 by 2 text at (10, 10): right gives x = 10 - 4 = 6; centre
    // with top gives 10 - 2 = 8 both ways; middle gives x = 10 - 4/2 = 8 and y = 10 - 2/2 = 9,
    // although its vertical mode is the baseline. Left and fit on the baseline keep (1, 1).
    AcGePoint3d position;
  };
  // "abcd" of height 2 and width factor 0.5: 4 wide, aligned at (10, 10).
  for (const Case& c : {Case{AcDb::kTextRight, AcDb::kTextBase, {6, 10, 0}},
                        Case{AcDb::kTextCenter, AcDb::kTextTop, {8, 8, 0}},
                        Case{AcDb::kTextMid, AcDb::kTextBase, {8, 9, 0}},
                        Case{AcDb::kTextLeft, AcDb::kTextBase, {1, 1, 0}},
                        Case{AcDb::kTextFit, AcDb::kTextBase, {1, 1, 0}}}) {
    SCOPED_TRACE(static_cast<int>(c.horizontal));
    // The start position differs from the alignment point, so a kept position can be told from a
    // computed one.
    AcDbText text(AcGePoint3d(1, 1, 0), L"abcd", AcDbObjectId::kNull, 2.0, 0.0);
    text.setWidthFactor(0.5);
    text.setHorizontalMode(c.horizontal);
    text.setVerticalMode(c.vertical);
    text.setAlignmentPoint(AcGePoint3d(10, 10, 0));
    ASSERT_EQ(text.adjustAlignment(), Acad::eOk);
    EXPECT_TRUE(text.position().isEqualTo(c.position)) << text.position().x << ", " << text.position().y;
  }
}
