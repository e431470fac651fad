#pragma once
// Renders a recording as SVG for people to look at: a parallel projection along a view
// direction onto the plane perpendicular to it, fitted into the picture.
//
// - Mesh and shell faces are filled polygons (back to front), their edges lines; invisible
//   edges are left out, silhouette edges drawn only where the surface turns away from the
//   viewer (or at an open border). Invisible faces are left out.
// - Circles, arcs and ellipses become polylines (segmentsPerTurn segments per full turn);
//   polygons and closed arcs are filled when the fill type says so.
// - Colours come from the colour index through the host's standard palette, or from the true
//   colour; colour 7, "by layer", "by block" and the other methods draw in the foreground
//   colour, the contrast of the background. Line weights set the stroke width.
// - Texts are SVG text elements; xlines and rays are cut at the picture's border; points are
//   small dots; nested draws show through their primitives.
// Each primitive is a group <g class="kind"> (see acgiPrimitiveKindName).
#include <acad/AcGeVector3d.h>
#include <acad/AcGiRecording.h>

#include <string>

struct ACAD_API AcGiSvgOptions {
  // From the scene towards the viewer.
  AcGeVector3d viewDirection{0.0, 0.0, 1.0};
  // Up in the picture; zero: world Y for a view along Z, else world Z.
  AcGeVector3d upVector{0.0, 0.0, 0.0};
  // The longer side of the picture in pixels; the other follows the drawing's proportions.
  double width = 800.0;
  // Above zero: the scale in pixels per drawing unit instead, the picture as large as the
  // drawing's extents need (width is then not used).
  double pixelsPerUnit = 0.0;
  double margin = 16.0;
  // "#rrggbb".
  std::string background = "#000000";
  double faceOpacity = 0.45;
  int segmentsPerTurn = 72;
};

class ACAD_API AcGiSvgRenderer {
public:
  AcGiSvgRenderer() = default;
  explicit AcGiSvgRenderer(const AcGiSvgOptions& options) : mOptions(options) {}

  const AcGiSvgOptions& options() const { return mOptions; }

  // The SVG document (UTF-8).
  std::string render(const AcGiRecording& recording) const;
  // Writes the document to a file (a Windows or native path); eInvalidInput for an empty
  // name, eFileAccessErr when the file cannot be written.
  Acad::ErrorStatus writeFile(const AcGiRecording& recording, const ACHAR* fileName) const;

  // "#rrggbb" of a colour as the renderer draws it on the given background.
  static std::string colorOf(const AcCmEntityColor& color, const std::string& background = "#000000");

private:
  AcGiSvgOptions mOptions;
};
