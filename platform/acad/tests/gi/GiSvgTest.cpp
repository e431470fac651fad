#include "GiTestDrawable.h"

#include <acad/AcGiRecording.h>
#include <acad/AcGiSvgRenderer.h>

#include <gtest/gtest.h>
#include <qentest/TestEnv.h>

namespace {

// A flat 2 x 3 mesh (two quads side by side) with the given edge visibility (7 edges: the
// two rows of two edges, then the three columns of one edge).
std::string meshSvg(const std::vector<std::uint8_t>& visibility, const AcGeVector3d& viewDirection = {0, 0, 1}) {
  TestDrawable drawable;
  drawable.onWorldDraw = [&visibility](AcGiWorldDraw* wd) {
    const AcGePoint3d grid[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());
    wd->geometry().mesh(2, 3, grid, &edges);
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  AcGiSvgOptions options;
  options.viewDirection = viewDirection;
  return svgGroup(AcGiSvgRenderer(options).render(recording), "mesh");
}

TEST(GiSvg, EdgeVisibilityHidesEdges) {
  const std::uint8_t V = kAcGiVisible, I = kAcGiInvisible, S = kAcGiSilhouette;
  struct Case {
    std::vector<std::uint8_t> visibility;
    std::size_t lines;
  } cases[] = {
      {{V, V, V, V, V, V, V}, 7},
      {{V, V, V, V, V, I, V}, 6},  // the middle column hidden
      {{I, I, I, I, I, I, I}, 0},
      // Silhouette edges show only at the border: the middle column lies between two faces
      // that both face the viewer.
      {{S, S, S, S, S, S, S}, 6},
  };
  for (const Case& c : cases) {
    const std::string mesh = meshSvg(c.visibility);
    EXPECT_EQ(occurrences(mesh, "<line "), c.lines) << mesh;
    EXPECT_EQ(occurrences(mesh, "<polygon "), 2u);  // the faces stay
  }
}

TEST(GiSvg, SilhouetteOfAFoldShowsWhereTheSurfaceTurnsAway) {
  // Two faces folded along the middle column like a roof; seen from above both face up, seen
  // from the side one faces the viewer and one turns away, so the fold is an outline.
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    const AcGePoint3d roof[6] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}, {0, 1, 0}, {1, 1, 1}, {2, 1, 0}};
    const std::uint8_t visibility[7] = {kAcGiInvisible, kAcGiInvisible, kAcGiInvisible, kAcGiInvisible,
                                        kAcGiInvisible, kAcGiSilhouette, kAcGiInvisible};
    AcGiEdgeData edges;
    edges.setVisibility(visibility);
    wd->geometry().mesh(2, 3, roof, &edges);
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  AcGiSvgOptions fromAbove;
  AcGiSvgOptions fromSide;
  fromSide.viewDirection = AcGeVector3d(1, 0, 0.2);
  EXPECT_EQ(occurrences(svgGroup(AcGiSvgRenderer(fromAbove).render(recording), "mesh"), "<line "), 0u);
  EXPECT_EQ(occurrences(svgGroup(AcGiSvgRenderer(fromSide).render(recording), "mesh"), "<line "), 1u);
}

TEST(GiSvg, ColourIndexTable) {
  struct Case {
    std::uint8_t index;
    std::uint32_t rgb;
  } cases[] = {
      {1, 0xFF0000}, {2, 0xFFFF00}, {3, 0x00FF00}, {4, 0x00FFFF}, {5, 0x0000FF}, {6, 0xFF00FF},
      {7, 0xFFFFFF}, {8, 0x808080}, {9, 0xC0C0C0}, {10, 0xFF0000}, {11, 0xFF7F7F}, {12, 0xCC0000},
      {20, 0xFF3F00}, {30, 0xFF7F00}, {40, 0xFFBF00}, {50, 0xFFFF00}, {90, 0x00FF00}, {130, 0x00FFFF},
      {150, 0x007FFF}, {170, 0x0000FF}, {210, 0xFF00FF}, {250, 0x333333}, {251, 0x5B5B5B}, {254, 0xD6D6D6},
      {255, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(AcCmEntityColor::lookUpRGB(c.index), c.rgb) << int(c.index);
}

TEST(GiSvg, ColoursOnTheBackground) {
  AcCmEntityColor index7;
  index7.setColorIndex(7);
  AcCmEntityColor index30;
  index30.setColorIndex(30);
  AcCmEntityColor byLayer(AcCmEntityColor::kByLayer);
  EXPECT_EQ(AcGiSvgRenderer::colorOf(index30), "#ff7f00");
  EXPECT_EQ(AcGiSvgRenderer::colorOf(AcCmEntityColor(1, 2, 255)), "#0102ff");
  // Colour 7 and the methods without a colour of their own draw in the foreground colour.
  EXPECT_EQ(AcGiSvgRenderer::colorOf(index7, "#000000"), "#ffffff");
  EXPECT_EQ(AcGiSvgRenderer::colorOf(index7, "#ffffff"), "#000000");
  EXPECT_EQ(AcGiSvgRenderer::colorOf(byLayer, "#f0f0f0"), "#000000");
}

TEST(GiSvg, FillTypeFillsClosedPrimitivesOnly) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    const AcGePoint3d square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    wd->subEntityTraits().setFillType(kAcGiFillAlways);
    wd->geometry().polygon(4, square);
    wd->geometry().polyline(4, square);
    wd->subEntityTraits().setFillType(kAcGiFillNever);
    wd->geometry().circle({3, 3, 0}, 1, {0, 0, 1});
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  const std::string svg = AcGiSvgRenderer().render(recording);
  EXPECT_NE(svgGroup(svg, "polygon").find("fill=\"#ffffff\""), std::string::npos);
  EXPECT_NE(svgGroup(svg, "polyline").find("fill=\"none\""), std::string::npos);
  EXPECT_NE(svgGroup(svg, "circle").find("fill=\"none\""), std::string::npos);
}

TEST(GiSvg, ShellWithAHoleIsAnEvenOddPath) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    const AcGePoint3d v[8] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}};
    const std::int32_t faces[] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
    wd->geometry().shell(8, v, 10, faces);
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  ASSERT_EQ(recording.primitives().size(), 1u);
  EXPECT_EQ(recording.primitives()[0].faceCount(), 1u);
  EXPECT_EQ(recording.primitives()[0].edgeCount(), 8u);
  const std::string shell = svgGroup(AcGiSvgRenderer().render(recording), "shell");
  EXPECT_EQ(occurrences(shell, "<path fill-rule=\"evenodd\""), 1u);
  EXPECT_EQ(occurrences(shell, " Z"), 2u);
  EXPECT_EQ(occurrences(shell, "<line "), 8u);
}

// A fixed scale sizes the picture by the drawing's extents (300 x 100 units, margins of 16);
// otherwise the longer side is the width.
TEST(GiSvg, PixelsPerUnitSizesThePictureByTheExtents) {
  TestDrawable drawable;
  drawable.onWorldDraw = [](AcGiWorldDraw* wd) {
    const AcGePoint3d points[2] = {{10, 5, 0}, {310, 105, 0}};
    wd->geometry().polyline(2, points);
    return true;
  };
  AcGiRecording recording;
  recording.draw(&drawable);
  struct Case {
    double pixelsPerUnit;
    const char* size;
  } cases[] = {
      {0.0, "width=\"800.00\" height=\"288.00\""},
      {4.0, "width=\"1232.00\" height=\"432.00\""},
      {0.5, "width=\"182.00\" height=\"82.00\""},
  };
  for (const Case& c : cases) {
    AcGiSvgOptions options;
    options.pixelsPerUnit = c.pixelsPerUnit;
    const std::string svg = AcGiSvgRenderer(options).render(recording);
    EXPECT_NE(svg.find(c.size), std::string::npos) << c.pixelsPerUnit << ": " << svg.substr(0, 200);
  }
}

TEST(GiSvg, WriteFileReportsBadNames) {
  AcGiRecording recording;
  const AcGiSvgRenderer renderer;
  EXPECT_EQ(renderer.writeFile(recording, nullptr), Acad::eInvalidInput);
  EXPECT_EQ(renderer.writeFile(recording, L""), Acad::eInvalidInput);
  const auto missingFolder = qentest::testDir() / "no-such-folder" / "x.svg";
  EXPECT_EQ(renderer.writeFile(recording, missingFolder.wstring().c_str()), Acad::eFileAccessErr);
  // An empty recording still gives a valid picture.
  const std::string svg = renderer.render(recording);
  EXPECT_NE(svg.find("<svg "), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
