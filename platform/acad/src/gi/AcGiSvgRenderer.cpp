/*
 * Draws a recording as an SVG picture. A Builder turns each primitive into a group of flat shapes,
 * projected along the view direction but still in drawing units, and a Box collects their extent.
 * From that box a Writer fixes scale and margins and writes the groups in recording order, so
 * later primitives cover earlier ones. The box must be complete before the Writer exists, and
 * infinite lines can be cut only after that, because they end at the picture's border.
 */
#include <acad/AcGiSvgRenderer.h>

#include <win/CodePage.h>
#include <win/Path.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using Kind = AcGiRecordedPrimitive::Kind;

constexpr double kPi = 3.14159265358979323846;

struct P2 {
  double x = 0.0;
  double y = 0.0;
};

// Picture axes: x to the right, y up, z towards the viewer.
struct Projection {
  AcGeVector3d x, y, z;

  Projection(const AcGeVector3d& viewDirection, const AcGeVector3d& up) {
    z = viewDirection.isZeroLength() ? AcGeVector3d(0.0, 0.0, 1.0) : viewDirection.normal();
    AcGeVector3d upward = up;
    // An up vector along the view direction would leave nothing to project. World z takes its
    // place, or world y when the view itself runs along z.
    if (upward.isZeroLength() || upward.isParallelTo(z))
      upward = z.isParallelTo(AcGeVector3d(0.0, 0.0, 1.0)) ? AcGeVector3d(0.0, 1.0, 0.0) : AcGeVector3d(0.0, 0.0, 1.0);
    y = (upward - z * upward.dotProduct(z)).normal();
    x = y.crossProduct(z);
  }
  P2 operator()(const AcGePoint3d& p) const { return {p.asVector().dotProduct(x), p.asVector().dotProduct(y)}; }
  // Larger values are nearer to the viewer, which is what the sorting of faces relies on.
  double depth(const AcGePoint3d& p) const { return p.asVector().dotProduct(z); }
};

// One SVG element to be. Points, font size and depth are in drawing units and are scaled by the
// Writer, while the stroke width is already in pixels. The angle is in radians, counterclockwise.
struct Shape {
  enum Type { kOpen, kClosed, kDot, kText, kLine, kRayShape };
  Type type = kOpen;
  std::vector<P2> points;
  // Further loops of a face (holes), drawn with the even-odd rule.
  std::vector<std::vector<P2>> holes;
  bool filled = false;
  bool stroked = true;
  std::string color;
  double width = 1.0;
  double opacity = 1.0;
  double depth = 0.0;
  // Text.
  std::string text;
  double fontSize = 0.0;
  double angle = 0.0;
};

// The shapes of one primitive. Faces are kept apart from the rest so that they can be sorted by
// depth and written first, with edges on top.
struct Group {
  const char* kind = "";
  std::vector<Shape> faces;
  std::vector<Shape> shapes;
};

std::string hex(std::uint32_t rgb) {
  char buffer[8];
  // The mask keeps the value to six digits, so with the # and the terminator it exactly fills the
  // 8 characters of the buffer.
  std::snprintf(buffer, sizeof buffer, "#%06x", rgb & 0xFFFFFFu);
  return buffer;
}

std::uint32_t parseHex(const std::string& color) {
  // Text that is not seven characters starting with # counts as 0, the value of black.
  if (color.size() != 7 || color[0] != '#') return 0;
  return static_cast<std::uint32_t>(std::strtoul(color.c_str() + 1, nullptr, 16));
}

std::string foregroundOf(const std::string& background) {
  const std::uint32_t rgb = parseHex(background);
  // Weighs the channels by how bright they look to the eye. Pure red gives 0.299 * 255 = 76, which
  // is below 128, so it gets a white foreground although one channel is at full strength.
  const double luminance = 0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF);
  return luminance < 128.0 ? "#ffffff" : "#000000";
}

std::string number(double value) {
  char buffer[32];
  // Small values are set to zero first, since -0.004 would otherwise be printed as "-0.00".
  std::snprintf(buffer, sizeof buffer, "%.2f", std::fabs(value) < 0.005 ? 0.0 : value);
  return buffer;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Control characters are not allowed in XML text.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

// A missing or zero normal becomes the z axis, so callers can build a plane from the result
// without a further test.
AcGeVector3d unitNormal(const std::optional<AcGeVector3d>& normal) {
  if (!normal || normal->isZeroLength()) return AcGeVector3d(0.0, 0.0, 1.0);
  return normal->normal();
}

// Newell's normal of a loop.
AcGeVector3d loopNormal(const std::vector<AcGePoint3d>& loop) {
  AcGeVector3d n;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const AcGePoint3d& a = loop[i];
    const AcGePoint3d& b = loop[(i + 1) % loop.size()];
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

// Translates primitives into shapes without knowing the picture's scale. It keeps a reference to
// the options, so they have to outlive it.
class Builder {
public:
  Builder(const AcGiSvgOptions& options) : mOptions(options), mProject(options.viewDirection, options.upVector),
                                           mForeground(foregroundOf(options.background)) {}

  std::string color(const AcCmEntityColor& color) const {
    if (color.isByColor()) return hex(color.trueColor());
    if (color.isByACI()) {
      const auto index = color.colorIndex();
      if (index >= 1 && index <= 255 && index != AcCmEntityColor::kACIforeground)
        return hex(AcCmEntityColor::lookUpRGB(static_cast<std::uint8_t>(index)));
    }
    // Reached by index 7 and also by colours that stand for no definite value, such as by-layer
    // and by-block. Layers are not looked up here.
    return mForeground;
  }

  Group build(const AcGiRecordedPrimitive& p) const {
    Group group;
    group.kind = acgiPrimitiveKindName(p.kind);
    Shape base;
    base.color = color(p.traits.color);
    // Line weights are in hundredths of a millimetre, and 96 pixels make 25.4 mm: 50 becomes 50 *
    // 96 / 2540 = 1.89 pixels. Thin lines are raised to 1 pixel, and negative values, which stand
    // for by-layer, by-block or default, get 1 as well.
    base.width = p.traits.lineWeight > 0 ? std::max(1.0, static_cast<double>(p.traits.lineWeight) * 96.0 / 2540.0) : 1.0;
    // Alpha runs from 0, invisible, to 255, opaque, so 128 becomes an opacity of about 0.5. Other
    // kinds of transparency leave the shape opaque.
    if (p.traits.transparency.isByAlpha()) base.opacity = p.traits.transparency.alpha() / 255.0;
    const bool fill = p.traits.fillType == kAcGiFillAlways;

    switch (p.kind) {
      case Kind::kPolyline:
      case Kind::kPolylineEye:
      case Kind::kPolylineDc:
      case Kind::kWorldLine: addPoints(group, base, p, Shape::kOpen, false); break;
      case Kind::kPolygon:
      case Kind::kPolygonEye:
      case Kind::kPolygonDc: addPoints(group, base, p, Shape::kClosed, fill); break;
      case Kind::kPolypoint: addPoints(group, base, p, Shape::kDot, false); break;
      case Kind::kCircle: addCircle(group, base, p, fill); break;
      case Kind::kCircularArc: addArc(group, base, p, fill); break;
      case Kind::kEllipticalArc: addEllipse(group, base, p, fill); break;
      case Kind::kMesh: addMesh(group, base, p); break;
      case Kind::kShell: addShell(group, base, p); break;
      case Kind::kText: addText(group, base, p); break;
      case Kind::kXline:
      case Kind::kRay: addInfinite(group, base, p); break;
      // The contents of a nested draw were recorded as primitives of their own, so the record
      // itself yields an empty group, which the Writer skips.
      case Kind::kDraw: break;
    }
    return group;
  }

  const Projection& projection() const { return mProject; }

private:
  // Using pointsToWorld rather than modelToWorld is what lets model, world, eye and device points
  // share one path.
  P2 world(const AcGiRecordedPrimitive& p, const AcGePoint3d& model) const { return mProject(p.pointsToWorld * model); }

  void addPoints(Group& group, const Shape& base, const AcGiRecordedPrimitive& p, Shape::Type type, bool fill) const {
    if (type == Shape::kDot) {
      for (const AcGePoint3d& point : p.points) {
        Shape dot = base;
        dot.type = Shape::kDot;
        dot.points = {world(p, point)};
        group.shapes.push_back(std::move(dot));
      }
      return;
    }
    Shape shape = base;
    shape.type = type;
    shape.filled = fill;
    for (const AcGePoint3d& point : p.points) shape.points.push_back(world(p, point));
    if (!shape.points.empty()) group.shapes.push_back(std::move(shape));
  }

  int segments(double sweep) const {
    const int perTurn = std::max(8, mOptions.segmentsPerTurn);
    // With 72 segments per turn a quarter circle gets 18. Small sweeps still get 2, so that an arc
    // does not shrink to its chord.
    return std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (2.0 * kPi) * perTurn)));
  }

  // Points of centre + a cos t + b sin t for t from t0 over sweep.
  std::vector<P2> curve(const AcGiRecordedPrimitive& p, const AcGePoint3d& center, const AcGeVector3d& a,
                        const AcGeVector3d& b, double t0, double sweep, bool closed) const {
    std::vector<P2> points;
    const int n = segments(sweep);
    // A closed curve leaves out its last point because it would repeat the first: 8 segments give
    // 8 points when closed and 9 when open.
    const int last = closed ? n - 1 : n;
    for (int i = 0; i <= last; ++i) {
      const double t = t0 + sweep * i / n;
      points.push_back(world(p, center + a * std::cos(t) + b * std::sin(t)));
    }
    return points;
  }

  void addCircle(Group& group, const Shape& base, const AcGiRecordedPrimitive& p, bool fill) const {
    Shape shape = base;
    // No circle was found through the three points, so they are joined by an open line instead;
    // centre and radius hold nothing usable.
    if (p.degenerate) {
      for (const AcGePoint3d& point : p.points) shape.points.push_back(world(p, point));
      group.shapes.push_back(std::move(shape));
      return;
    }
    const AcGeVector3d n = unitNormal(p.normal);
    // The start direction is arbitrary, as a full circle looks the same from any start.
    const AcGeVector3d u = n.perpVector().normal();
    const AcGeVector3d v = n.crossProduct(u);
    const double r = std::fabs(p.radius);
    shape.type = Shape::kClosed;
    shape.filled = fill;
    shape.points = curve(p, p.center, u * r, v * r, 0.0, 2.0 * kPi, true);
    group.shapes.push_back(std::move(shape));
  }

  // Ends a partial arc by its type. A sector gets the centre as an extra corner, so closing it
  // draws both radii; a chord is closed straight from end to start; a simple arc stays open and is
  // not filled, whatever the fill trait says.
  void closeArc(Group& group, Shape shape, const AcGiRecordedPrimitive& p, bool fill) const {
    if (p.arcType == kAcGiArcSector) shape.points.push_back(world(p, p.center));
    if (p.arcType != kAcGiArcSimple) {
      shape.type = Shape::kClosed;
      shape.filled = fill;
    }
    group.shapes.push_back(std::move(shape));
  }

  void addArc(Group& group, const Shape& base, const AcGiRecordedPrimitive& p, bool fill) const {
    Shape shape = base;
    if (p.degenerate) {
      for (const AcGePoint3d& point : p.points) shape.points.push_back(world(p, point));
      group.shapes.push_back(std::move(shape));
      return;
    }
    const AcGeVector3d n = unitNormal(p.normal);
    // The part of the start vector along the normal is taken out, so that the arc lies in its
    // plane even if the caller's vector does not. If nothing is left, some direction in the plane
    // is used.
    AcGeVector3d u = p.startVector - n * p.startVector.dotProduct(n);
    u = u.isZeroLength() ? n.perpVector().normal() : u.normal();
    // With v a quarter turn from u about the normal, a positive sweep runs counterclockwise seen
    // against the normal, and a negative one runs clockwise.
    const AcGeVector3d v = n.crossProduct(u);
    const double r = std::fabs(p.radius);
    shape.points = curve(p, p.center, u * r, v * r, 0.0, p.sweepAngle, false);
    closeArc(group, std::move(shape), p, fill);
  }

  void addEllipse(Group& group, const Shape& base, const AcGiRecordedPrimitive& p, bool fill) const {
    const AcGeVector3d n = unitNormal(p.normal);
    AcGeVector3d major = n.perpVector().normal();
    major.rotateBy(p.tiltAngle, n);
    const AcGeVector3d minor = n.crossProduct(major);
    // An end angle at or below the start is taken as lying a turn further on: from 350 to 10
    // degrees the difference of -340 becomes 20. Equal angles therefore give the full ellipse.
    double sweep = p.endAngle - p.startAngle;
    while (sweep <= 0.0) sweep += 2.0 * kPi;
    // Tested with a tolerance because of rounding. A full ellipse skips closeArc, since a sector
    // would otherwise get a line to its centre and back.
    const bool full = std::fabs(sweep - 2.0 * kPi) < 1e-9;
    Shape shape = base;
    shape.points = curve(p, p.center, major * p.majorAxisLength, minor * p.minorAxisLength, p.startAngle, sweep, full);
    if (full) {
      shape.type = Shape::kClosed;
      shape.filled = fill;
      group.shapes.push_back(std::move(shape));
    } else {
      closeArc(group, std::move(shape), p, fill);
    }
  }

  // Colour of edge or face i from the data arrays, else the primitive's.
  template <class Data>
  std::string elementColor(const Data* data, std::size_t i, const std::string& fallback) const {
    // True colours take precedence over colour indices, and an index that is refused ends at the
    // fallback too. The size tests also cover arrays the caller left out, which are empty.
    if (data == nullptr) return fallback;
    if (i < data->trueColors.size()) return color(data->trueColors[i]);
    if (i < data->colors.size()) {
      AcCmEntityColor indexed;
      if (indexed.setColorIndex(data->colors[i]) == Acad::eOk) return color(indexed);
    }
    return fallback;
  }

  // The common form of meshes and shells. The vectors holes and faces run in parallel, as do
  // edgeFaces and edges, so adding to one means adding to its partner. Faces and edges must be in
  // the order of the recorded face and edge data, which are looked up by the same numbers.
  struct Surface {
    std::vector<AcGePoint3d> world;                // vertices in world coordinates
    std::vector<std::vector<std::size_t>> faces;   // outer loop, vertex indices
    std::vector<std::vector<std::vector<std::size_t>>> holes;
    std::vector<std::pair<std::size_t, std::size_t>> edges;  // in edge-data order
    std::vector<std::vector<std::size_t>> edgeFaces;         // faces beside each edge
  };

  void addSurface(Group& group, const Shape& base, const AcGiRecordedPrimitive& p, const Surface& s) const {
    const AcGiRecordedFaceData* faceData = p.faceData ? &*p.faceData : nullptr;
    const AcGiRecordedEdgeData* edgeData = p.edgeData ? &*p.edgeData : nullptr;
    std::vector<double> facing(s.faces.size(), 0.0);
    for (std::size_t f = 0; f < s.faces.size(); ++f) {
      std::vector<AcGePoint3d> loop;
      for (std::size_t v : s.faces[f]) loop.push_back(s.world[v]);
      // Positive when the face is turned towards the viewer. It is worked out before the
      // visibility test because silhouette edges need it for invisible neighbours as well.
      facing[f] = loopNormal(loop).dotProduct(mProject.z);
      if (faceData != nullptr && f < faceData->visibility.size() && faceData->visibility[f] == kAcGiInvisible) continue;
      Shape face = base;
      face.type = Shape::kClosed;
      face.filled = true;
      // Outlines are left to the edges, which have their own colours and visibility.
      face.stroked = false;
      face.color = elementColor(faceData, f, base.color);
      face.opacity = base.opacity * mOptions.faceOpacity;
      double depth = 0.0;
      for (const AcGePoint3d& point : loop) {
        face.points.push_back(mProject(point));
        depth += mProject.depth(point);
      }
      // The average depth of the corners stands for the whole face when sorting.
      face.depth = loop.empty() ? 0.0 : depth / double(loop.size());
      for (const auto& hole : s.holes[f]) {
        std::vector<P2> holePoints;
        for (std::size_t v : hole) holePoints.push_back(mProject(s.world[v]));
        face.holes.push_back(std::move(holePoints));
      }
      group.faces.push_back(std::move(face));
    }
    // Puts the farthest faces first, so nearer ones are painted over them. Faces of equal depth
    // keep their order. From here on the position in group.faces no longer matches the face
    // number, whereas facing still goes by that number.
    std::stable_sort(group.faces.begin(), group.faces.end(),
                     [](const Shape& a, const Shape& b) { return a.depth < b.depth; });

    for (std::size_t e = 0; e < s.edges.size(); ++e) {
      const std::uint8_t visibility =
          edgeData != nullptr && e < edgeData->visibility.size() ? edgeData->visibility[e] : std::uint8_t(kAcGiVisible);
      if (visibility == kAcGiInvisible) continue;
      if (visibility == kAcGiSilhouette) {
        const auto& beside = s.edgeFaces[e];
        // A silhouette edge is drawn where a face turned towards the viewer meets one turned away.
        // An edge without exactly two faces beside it, such as the rim of an open surface, has
        // nothing to compare and counts as outline.
        const bool outline = beside.size() != 2 || (facing[beside[0]] > 0.0) != (facing[beside[1]] > 0.0);
        if (!outline) continue;
      }
      Shape edge = base;
      edge.type = Shape::kLine;
      edge.color = elementColor(edgeData, e, base.color);
      edge.points = {mProject(s.world[s.edges[e].first]), mProject(s.world[s.edges[e].second])};
      group.shapes.push_back(std::move(edge));
    }
  }

  void addMesh(Group& group, const Shape& base, const AcGiRecordedPrimitive& p) const {
    Surface s;
    const std::size_t rows = p.rows;
    const std::size_t columns = p.columns;
    for (const AcGePoint3d& point : p.points) s.world.push_back(p.pointsToWorld * point);
    const auto vertex = [columns](std::size_t r, std::size_t c) { return r * columns + c; };
    // Faces are numbered row by row with columns - 1 in each. With 3 rows and 4 columns, face(1,
    // 2) = 1 * 3 + 2 = 5 is the last of 6.
    const auto face = [columns](std::size_t r, std::size_t c) { return r * (columns - 1) + c; };
    for (std::size_t r = 0; r + 1 < rows; ++r)
      for (std::size_t c = 0; c + 1 < columns; ++c) {
        s.faces.push_back({vertex(r, c), vertex(r, c + 1), vertex(r + 1, c + 1), vertex(r + 1, c)});
        s.holes.emplace_back();
      }
    // Edges along the rows come first, then those along the columns, one column after another. For
    // 3 rows and 4 columns that makes 9 and then 8, the same total as edgeCount, and edge data are
    // matched by this order.
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t c = 0; c + 1 < columns; ++c) {
        s.edges.emplace_back(vertex(r, c), vertex(r, c + 1));
        std::vector<std::size_t> beside;
        // An edge inside the mesh has a face on both sides; one on the border has a single face,
        // or none if the mesh is one vertex wide.
        if (r > 0) beside.push_back(face(r - 1, c));
        if (r + 1 < rows) beside.push_back(face(r, c));
        s.edgeFaces.push_back(std::move(beside));
      }
    for (std::size_t c = 0; c < columns; ++c)
      for (std::size_t r = 0; r + 1 < rows; ++r) {
        s.edges.emplace_back(vertex(r, c), vertex(r + 1, c));
        std::vector<std::size_t> beside;
        if (c > 0) beside.push_back(face(r, c - 1));
        if (c + 1 < columns) beside.push_back(face(r, c));
        s.edgeFaces.push_back(std::move(beside));
      }
    addSurface(group, base, p, s);
  }

  // Walks the face list once to collect loops and edges. An edge shared by two loops appears
  // twice, once for each, because edge data have an entry for every side of every loop.
  void addShell(Group& group, const Shape& base, const AcGiRecordedPrimitive& p) const {
    Surface s;
    for (const AcGePoint3d& point : p.points) s.world.push_back(p.pointsToWorld * point);
    std::map<std::pair<std::size_t, std::size_t>, std::vector<std::size_t>> faceOfEdge;
    std::vector<std::optional<std::size_t>> edgeOwner;
    const std::vector<std::int32_t>& list = p.faceList;
    for (std::size_t i = 0; i < list.size();) {
      const std::size_t count = static_cast<std::size_t>(std::abs(list[i]));
      const bool hole = list[i] < 0;
      std::vector<std::size_t> loop;
      for (std::size_t k = 1; k <= count && i + k < list.size(); ++k) loop.push_back(static_cast<std::size_t>(list[i + k]));
      std::optional<std::size_t> owner;
      if (!hole) {
        s.faces.push_back(loop);
        s.holes.emplace_back();
        owner = s.faces.size() - 1;
      } else if (!s.faces.empty()) {
        s.holes.back().push_back(loop);
        owner = s.faces.size() - 1;
      }
      for (std::size_t k = 0; k < loop.size(); ++k) {
        const std::size_t a = loop[k];
        const std::size_t b = loop[(k + 1) % loop.size()];
        s.edges.emplace_back(a, b);
        edgeOwner.push_back(owner);
        // The smaller vertex goes first in the key, so that neighbours running along a shared edge
        // in opposite directions, as 1 to 2 and 2 to 1, meet in one entry.
        if (owner) faceOfEdge[{std::min(a, b), std::max(a, b)}].push_back(*owner);
      }
      i += count + 1;
    }
    // Needs a second pass, since a later loop may still add its face to an edge seen early on.
    for (const auto& [a, b] : s.edges) s.edgeFaces.push_back(faceOfEdge[{std::min(a, b), std::max(a, b)}]);
    addSurface(group, base, p, s);
  }

  // Position, direction and height are sent through the transform and projection as points, and
  // size and angle are then measured on the results. Scaled or slanted views thus change the text
  // as they change other shapes.
  void addText(Group& group, const Shape& base, const AcGiRecordedPrimitive& p) const {
    const AcGeVector3d n = unitNormal(p.normal);
    AcGeVector3d direction = p.direction.isZeroLength() ? n.perpVector() : p.direction;
    direction = direction.normal();
    const AcGeVector3d up = n.crossProduct(direction);
    const AcGePoint3d origin = p.pointsToWorld * p.position;
    const P2 at = mProject(origin);
    const P2 along = mProject(p.pointsToWorld * (p.position + direction));
    const P2 top = mProject(p.pointsToWorld * (p.position + up * p.height));
    Shape text = base;
    text.type = Shape::kText;
    text.points = {at};
    text.text = qenwin::wideToCodePage(p.message, CP_UTF8);
    text.fontSize = std::hypot(top.x - at.x, top.y - at.y);
    text.angle = std::atan2(along.y - at.y, along.x - at.x);
    // The text's extent for fitting: about 0.6 of the height per character.
    const double length = 0.6 * text.fontSize * double(p.message.size());
    // The second and third points only widen the picture's box so that the text fits in; the first
    // alone places it. With a font size of 2, five characters reach 0.6 * 2 * 5 = 6 units along
    // the text.
    text.points.push_back({at.x + std::cos(text.angle) * length, at.y + std::sin(text.angle) * length});
    text.points.push_back(top);
    group.shapes.push_back(std::move(text));
  }

  void addInfinite(Group& group, const Shape& base, const AcGiRecordedPrimitive& p) const {
    Shape line = base;
    line.type = p.kind == Kind::kRay ? Shape::kRayShape : Shape::kLine;
    // These are just the two defining points. They take part in fitting the picture, and render
    // stretches the line to the border afterwards.
    line.points = {world(p, p.points[0]), world(p, p.points[1])};
    group.shapes.push_back(std::move(line));
  }

  const AcGiSvgOptions& mOptions;
  Projection mProject;
  std::string mForeground;
};

// Starts inside out, with the minimum above the maximum, so the first point sets all four sides
// and empty() can tell that none has come yet.
struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  void add(const P2& p) {
    // One infinite or undefined coordinate would spoil the scale of the whole picture, so such a
    // point is left out of the fit.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  bool empty() const { return minX > maxX; }
};

// The part of the line a + t (b - a) inside the box: t in [t0, t1], t0 >= 0 for a ray.
bool clipLine(const Box& box, P2 a, P2 b, bool ray, P2& from, P2& to) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (std::fabs(dx) < 1e-300 && std::fabs(dy) < 1e-300) return false;
  double t0 = ray ? 0.0 : -std::numeric_limits<double>::infinity();
  double t1 = std::numeric_limits<double>::infinity();
  // Handles one side of the box: p is the movement towards it and q the distance left. A negative
  // p enters and raises t0, a positive one leaves and lowers t1. For a box from 0 to 10, a = (2,
  // 5) and b = (4, 5) give t from -1 to 4, hence (0, 5) to (10, 5); as a ray it starts at t = 0,
  // at a itself.
  const auto clip = [&](double p, double q) {
    // The line runs parallel to this side, so it is either inside for its whole length or misses
    // the box.
    if (std::fabs(p) < 1e-300) return q >= 0.0;
    const double t = q / p;
    if (p < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return true;
  };
  if (!clip(-dx, a.x - box.minX) || !clip(dx, box.maxX - a.x) || !clip(-dy, a.y - box.minY) ||
      !clip(dy, box.maxY - a.y) || t0 > t1)
    return false;
  from = {a.x + t0 * dx, a.y + t0 * dy};
  to = {a.x + t1 * dx, a.y + t1 * dy};
  return true;
}

// Maps drawing units to pixels and writes the SVG text. The mapping is fixed in the constructor
// from the finished box; after that the object does not change.
class Writer {
public:
  Writer(const AcGiSvgOptions& options, const Box& box) : mOptions(options), mBox(box) {
    const double margin = std::max(0.0, options.margin);
    const double inner = std::max(1.0, options.width - 2.0 * margin);
    // A drawing without width or height (a line along an axis) gets a thin one.
    const double least = std::max({box.maxX - box.minX, box.maxY - box.minY, 1e-9}) * 1e-3;
    double w = box.maxX - box.minX;
    double h = box.maxY - box.minY;
    if (w < least) {
      mBox.minX -= (least - w) / 2.0;
      w = least;
    }
    if (h < least) {
      mBox.minY -= (least - h) / 2.0;
      h = least;
    }
    // The longer side fills the given width less the margins. With a width of 800 and margins of
    // 20, a drawing of 100 by 50 gets a scale of 760 / 100 = 7.6 and a picture of 800 by 420
    // pixels. A positive pixelsPerUnit overrules this, and the picture's size then follows the
    // drawing.
    mScale = options.pixelsPerUnit > 0.0 ? options.pixelsPerUnit : inner / std::max(w, h);
    mMargin = margin;
    mWidth = w * mScale + 2.0 * margin;
    mHeight = h * mScale + 2.0 * margin;
    // The picture in drawing units, margins included: where infinite lines end.
    mPicture.minX = mBox.minX - margin / mScale;
    mPicture.maxX = mBox.minX + w + margin / mScale;
    mPicture.minY = mBox.minY - margin / mScale;
    mPicture.maxY = mBox.minY + h + margin / mScale;
    // The upper edge is kept because SVG counts y downwards from it. It comes from h, as the box's
    // own maximum was not updated when a thin drawing was widened.
    mTop = mBox.minY + h;
  }

  std::string document(const std::vector<Group>& groups) const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(mWidth) << "\" height=\"" << number(mHeight)
        << "\" viewBox=\"0 0 " << number(mWidth) << ' ' << number(mHeight) << "\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"" << mOptions.background << "\"/>\n";
    for (const Group& group : groups) {
      if (group.faces.empty() && group.shapes.empty()) continue;
      out << "<g class=\"" << group.kind << "\">\n";
      for (const Shape& face : group.faces) shape(out, face);
      for (const Shape& s : group.shapes) shape(out, s);
      out << "</g>\n";
    }
    out << "</svg>\n";
    return out.str();
  }

private:
  std::string x(double value) const { return number(mMargin + (value - mBox.minX) * mScale); }
  // Turns the y axis over: with a margin of 20, a scale of 7.6 and the top at 50, y = 50 lands on
  // pixel 20 and y = 0 on pixel 400.
  std::string y(double value) const { return number(mMargin + (mTop - value) * mScale); }

  std::string pointList(const std::vector<P2>& points) const {
    std::string list;
    for (const P2& p : points) {
      if (!list.empty()) list += ' ';
      list += x(p.x) + ',' + y(p.y);
    }
    return list;
  }

  std::string paint(const Shape& s) const {
    std::string attributes;
    // Said outright because SVG fills shapes with black when no fill is given.
    if (s.filled) attributes += " fill=\"" + s.color + "\"";
    else attributes += " fill=\"none\"";
    if (s.stroked)
      attributes += " stroke=\"" + s.color + "\" stroke-width=\"" + number(s.width) +
                    "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
    if (s.opacity < 1.0) attributes += " opacity=\"" + number(s.opacity) + "\"";
    return attributes;
  }

  void shape(std::ostringstream& out, const Shape& s) const {
    switch (s.type) {
      case Shape::kOpen:
        // A polyline with a single point would leave no visible mark, so a small dot is drawn.
        if (s.points.size() == 1) out << "<circle cx=\"" << x(s.points[0].x) << "\" cy=\"" << y(s.points[0].y)
                                      << "\" r=\"1.5\" fill=\"" << s.color << "\"/>\n";
        else out << "<polyline points=\"" << pointList(s.points) << "\"" << paint(s) << "/>\n";
        break;
      case Shape::kClosed:
        if (s.holes.empty()) {
          out << "<polygon points=\"" << pointList(s.points) << "\"" << paint(s) << "/>\n";
        } else {
          // A polygon element holds one loop only, so a face with holes becomes a path. The
          // even-odd rule leaves the holes open whichever way round they run.
          out << "<path fill-rule=\"evenodd\" d=\"" << pathLoop(s.points);
          for (const auto& hole : s.holes) out << ' ' << pathLoop(hole);
          out << "\"" << paint(s) << "/>\n";
        }
        break;
      case Shape::kDot:
        out << "<circle cx=\"" << x(s.points[0].x) << "\" cy=\"" << y(s.points[0].y) << "\" r=\""
            << number(std::max(1.5, s.width)) << "\" fill=\"" << s.color << "\"/>\n";
        break;
      case Shape::kLine:
      case Shape::kRayShape:
        out << "<line x1=\"" << x(s.points[0].x) << "\" y1=\"" << y(s.points[0].y) << "\" x2=\"" << x(s.points[1].x)
            << "\" y2=\"" << y(s.points[1].y) << "\"" << paint(s) << "/>\n";
        break;
      case Shape::kText: {
        // The sign changes because the drawing's angles run counterclockwise, while SVG, with y
        // pointing down, turns clockwise. The rotation is about the text's own start point, which
        // therefore stays in place.
        const double degrees = -s.angle * 180.0 / kPi;
        out << "<text x=\"" << x(s.points[0].x) << "\" y=\"" << y(s.points[0].y) << "\" font-size=\""
            << number(std::max(1.0, s.fontSize * mScale)) << "\" font-family=\"sans-serif\" fill=\"" << s.color << "\"";
        if (std::fabs(degrees) > 1e-6)
          out << " transform=\"rotate(" << number(degrees) << ' ' << x(s.points[0].x) << ' ' << y(s.points[0].y)
              << ")\"";
        out << ">" << escaped(s.text) << "</text>\n";
        break;
      }
    }
  }

  std::string pathLoop(const std::vector<P2>& points) const {
    std::string d;
    for (std::size_t i = 0; i < points.size(); ++i) d += (i == 0 ? "M" : " L") + x(points[i].x) + ',' + y(points[i].y);
    return d + " Z";
  }

public:
  const Box& picture() const { return mPicture; }

private:
  const AcGiSvgOptions& mOptions;
  Box mBox;
  Box mPicture;
  double mScale = 1.0;
  double mMargin = 0.0;
  double mWidth = 0.0;
  double mHeight = 0.0;
  double mTop = 0.0;
};

}  // namespace

// Resolves a colour just as render does, so the result can be compared with what is in a picture
// on the same background.
std::string AcGiSvgRenderer::colorOf(const AcCmEntityColor& color, const std::string& background) {
  AcGiSvgOptions options;
  options.background = background;
  return Builder(options).color(color);
}

// Works in two passes: the first builds the groups and gathers their extent, the second cuts
// infinite lines and writes. Primitives that yield no shapes still get a group, which is dropped
// on writing.
std::string AcGiSvgRenderer::render(const AcGiRecording& recording) const {
  const Builder builder(mOptions);
  std::vector<Group> groups;
  Box box;
  for (const AcGiRecordedPrimitive& p : recording.primitives()) {
    Group group = builder.build(p);
    for (const Shape& face : group.faces)
      for (const P2& point : face.points) box.add(point);
    for (const Shape& s : group.shapes)
      for (const P2& point : s.points) box.add(point);
    groups.push_back(std::move(group));
  }
  // A recording with nothing to draw gets a unit square as its extent, so the result is an empty
  // but valid picture.
  if (box.empty()) {
    box.add({0.0, 0.0});
    box.add({1.0, 1.0});
  }
  const Writer writer(mOptions, box);
  // Infinite lines end at the picture's border.
  for (Group& group : groups) {
    // The group's kind has to decide, because xlines and surface edges share the same shape type
    // and edges must keep their ends. Going through std::string compares the text, not the
    // pointers.
    if (group.kind != std::string("xline") && group.kind != std::string("ray")) continue;
    for (Shape& s : group.shapes) {
      P2 from, to;
      if (clipLine(writer.picture(), s.points[0], s.points[1], s.type == Shape::kRayShape, from, to)) {
        s.points = {from, to};
      } else {
        s.points.clear();
      }
    }
    // Lines that miss the picture were left without points above. They have to go, since the
    // Writer reads two points from each line.
    std::erase_if(group.shapes, [](const Shape& s) { return s.points.size() != 2; });
  }
  return writer.document(groups);
}

Acad::ErrorStatus AcGiSvgRenderer::writeFile(const AcGiRecording& recording, const ACHAR* fileName) const {
  if (fileName == nullptr || *fileName == L'\0') return Acad::eInvalidInput;
  // Rendered before the file is opened, so an exception while rendering leaves an existing file as
  // it was.
  const std::string document = render(recording);
  // Binary mode keeps line ends and UTF-8 bytes exactly as rendered; existing contents are
  // replaced.
  std::ofstream file(qenwin::toNativePath(fileName), std::ios::binary | std::ios::trunc);
  if (!file) return Acad::eFileAccessErr;
  file.write(document.data(), static_cast<std::streamsize>(document.size()));
  // Closed before the last test because buffered data may be written only now, and a full disk
  // would otherwise go unnoticed.
  file.close();
  return file ? Acad::eOk : Acad::eFileAccessErr;
}
