/*
 * Draws chains of straight and bulged segments, with or without width, and turns a closed chain
 * into a plain list of world points. Both entry points have segmentsOf split the vertices into
 * segments in the plane of the normal, then convert to world coordinates as they emit. drawChain
 * joins neighbouring thin straight segments into one polyline, draws thin arcs as true arcs and
 * fills wide segments as polygons. It returns true as soon as the geometry asks to stop.
 */
#include "EntDraw.h"

#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>

#include "EntGeometry.h"

#include <algorithm>
#include <cmath>

namespace qenacad::ent {

namespace {

// Pieces of a tessellated arc per full turn.
constexpr double kPiecesPerTurn = 72.0;

// A half turn gives 36 pieces. The minimum of two keeps even a slight arc from collapsing into its
// chord.
int piecesOf(double sweep) { return std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / kTwoPi * kPiecesPerTurn))); }

// One segment of a chain in ECS, with what drawing it needs.
struct Segment {
  AcGePoint2d from;
  AcGePoint2d to;
  double startWidth = 0.0;
  double endWidth = 0.0;
  bool isArc = false;
  BulgeArc arc;
  double sweep = 0.0;  // signed included angle of an arc; positive counter-clockwise

  bool hasWidth() const { return startWidth > 0.0 || endWidth > 0.0; }
  // The point at t in [0, 1] and the unit vector to the left of the direction of travel there.
  void at(double t, AcGePoint2d& point, AcGeVector3d& left) const {
    if (isArc) {
      // Measured from the segment's own start point, not from arc.startAngle, because a clockwise
      // segment begins at the other end of the arc. The signed sweep then carries it to the end at
      // t = 1.
      const double a = std::atan2(from.y - arc.center.y, from.x - arc.center.x) + sweep * t;
      const AcGeVector3d radial(std::cos(a), std::sin(a), 0.0);
      point = AcGePoint2d(arc.center.x + arc.radius * radial.x, arc.center.y + arc.radius * radial.y);
      // Counter-clockwise travel has the centre on its left, clockwise travel has it on its right.
      left = sweep > 0.0 ? -radial : radial;
      return;
    }
    point = AcGePoint2d(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    // The length is not zero, as segmentsOf drops segments whose ends coincide. Travel along (3,4)
    // gives (-0.8,0.6).
    left = AcGeVector3d(-dy / length, dx / length, 0.0);
  }
};

std::vector<Segment> segmentsOf(const std::vector<ChainVertex>& vertices, bool closed) {
  std::vector<Segment> segments;
  const std::size_t n = vertices.size();
  // Four vertices give four segments when closed and three when open; an open chain thus ignores
  // the bulge and widths of its last vertex.
  const std::size_t count = n < 2 ? 0 : (closed ? n : n - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const ChainVertex& from = vertices[i];
    const ChainVertex& to = vertices[(i + 1) % n];
    if (from.point.isEqualTo(to.point)) continue;
    Segment s;
    s.from = from.point;
    s.to = to.point;
    s.startWidth = from.startWidth;
    s.endWidth = from.endWidth;
    s.isArc = bulgeToArc(from.point, to.point, from.bulge, s.arc);
    // A bulge is the tangent of a quarter of the included angle, so 1 gives a half turn
    // counter-clockwise and -1 a half turn clockwise.
    if (s.isArc) s.sweep = 4.0 * std::atan(from.bulge);
    segments.push_back(s);
  }
  return segments;
}

}  // namespace

bool drawChain(AcGiGeometry& geometry, AcGiSubEntityTraits& traits, const AcGeVector3d& normal, double elevation,
               const std::vector<ChainVertex>& vertices, bool closed) {
  auto world = [&](const AcGePoint2d& point) { return ecsToWorld(normal, point, elevation); };
  if (vertices.size() == 1) {
    const AcGePoint3d point = world(vertices.front().point);
    return geometry.polypoint(1, &point, &normal);
  }
  const Ecs ecs = ecsOf(normal);
  std::vector<AcGePoint3d> run;
  auto flush = [&] {
    const bool stop = run.size() >= 2 && geometry.polyline(static_cast<std::uint32_t>(run.size()), run.data(), &normal);
    run.clear();
    return stop;
  };
  for (const Segment& s : segmentsOf(vertices, closed)) {
    if (!s.isArc && !s.hasWidth()) {
      if (run.empty()) run.push_back(world(s.from));
      run.push_back(world(s.to));
      continue;
    }
    // The pending straight run goes out first, so the pieces are drawn in chain order.
    if (flush()) return true;
    if (!s.hasWidth()) {
      // Counter-clockwise from the arc's start angle, whichever way the segment runs.
      const AcGeVector3d startVector = ecs.xAxis * std::cos(s.arc.startAngle) + ecs.yAxis * std::sin(s.arc.startAngle);
      if (geometry.circularArc(world(s.arc.center), s.arc.radius, normal, startVector, std::fabs(s.sweep)))
        return true;
      continue;
    }
    // A wide segment: its left side forwards, its right side back.
    const int pieces = s.isArc ? piecesOf(s.sweep) : 1;
    // Both sides share one array, filled from its two ends, so it reads as a closed loop. For a
    // straight segment the order is left start, left end, right end, right start.
    std::vector<AcGePoint3d> outline(2 * static_cast<std::size_t>(pieces + 1));
    for (int k = 0; k <= pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      const double half = (s.startWidth + (s.endWidth - s.startWidth) * t) / 2.0;
      AcGePoint2d point;
      AcGeVector3d left;
      s.at(t, point, left);
      outline[static_cast<std::size_t>(k)] = world(AcGePoint2d(point.x + left.x * half, point.y + left.y * half));
      outline[outline.size() - 1 - static_cast<std::size_t>(k)] =
          world(AcGePoint2d(point.x - left.x * half, point.y - left.y * half));
    }
    const AcGiFillType fill = traits.fillType();
    traits.setFillType(kAcGiFillAlways);
    const bool stop = geometry.polygon(static_cast<std::uint32_t>(outline.size()), outline.data());
    // Restored before the stop test, so the caller's fill type survives an early return too.
    traits.setFillType(fill);
    if (stop) return true;
  }
  return flush();
}

std::vector<AcGePoint3d> chainOutline(const AcGeVector3d& normal, double elevation,
                                      const std::vector<ChainVertex>& vertices) {
  std::vector<AcGePoint3d> outline;
  for (const Segment& s : segmentsOf(vertices, true)) {
    const int pieces = s.isArc ? piecesOf(s.sweep) : 1;
    // The end point is left out because the next segment starts there. A square with one side of
    // bulge 1 gives 36 + 3 = 39 points, and the first is not repeated at the end.
    for (int k = 0; k < pieces; ++k) {
      AcGePoint2d point;
      AcGeVector3d left;
      s.at(static_cast<double>(k) / pieces, point, left);
      outline.push_back(ecsToWorld(normal, point, elevation));
    }
  }
  return outline;
}

}  // namespace qenacad::ent
