/*
 * Turns normals, angles and polyline bulges into the plane geometry the entities share. ecsOf
 * builds three perpendicular axes from a normal, and the conversions to and from world coordinates
 * rebuild them on each call, so no state is kept between calls. addBulgeSegmentExtents chains the
 * pieces: bulgeToArc gives centre, radius and angles in the plane, the axes scaled by the radius
 * carry them to world space, and addEllipticArcExtents finds the extremes.
 */
#include "EntGeometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace qenacad::ent {

bool unitDirection(const AcGeVector3d& v, AcGeVector3d& unit) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  const double largest = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  if (largest == 0.0) return false;
  const AcGeVector3d scaled = v / largest;
  const double length = scaled.length();
  // The product is the length of v before scaling, so the limit applies to the vector as given:
  // (0, 0, 1e-13) is refused. On refusal unit keeps its old value.
  if (largest * length < 1e-12) return false;
  unit = scaled / length;
  return true;
}

AcGeVector3d unitNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  return unitDirection(normal, unit) ? unit : AcGeVector3d::kZAxis;
}

Ecs ecsOf(const AcGeVector3d& normal) {
  Ecs ecs;
  ecs.zAxis = unitNormal(normal);
  constexpr double kLimit = 1.0 / 64.0;
  // Close to the Z axis the product Z x normal is short and its direction unstable, so Y is
  // crossed instead. For (0, 0, 1) this gives Y x Z = X, and the ECS equals the world axes.
  if (std::fabs(ecs.zAxis.x) < kLimit && std::fabs(ecs.zAxis.y) < kLimit)
    ecs.xAxis = AcGeVector3d::kYAxis.crossProduct(ecs.zAxis);
  else
    ecs.xAxis = AcGeVector3d::kZAxis.crossProduct(ecs.zAxis);
  // The cross product is only as long as the sine of the angle between its factors. yAxis needs no
  // such step, being the product of two perpendicular unit vectors.
  ecs.xAxis = ecs.xAxis / ecs.xAxis.length();
  ecs.yAxis = ecs.zAxis.crossProduct(ecs.xAxis);
  return ecs;
}

AcGePoint3d ecsToWorld(const AcGeVector3d& normal, const AcGePoint2d& point, double elevation) {
  const Ecs ecs = ecsOf(normal);
  return AcGePoint3d::kOrigin + ecs.xAxis * point.x + ecs.yAxis * point.y + ecs.zAxis * elevation;
}

AcGePoint3d worldToEcs(const AcGeVector3d& normal, const AcGePoint3d& point) {
  const Ecs ecs = ecsOf(normal);
  const AcGeVector3d v = point.asVector();
  return {v.dotProduct(ecs.xAxis), v.dotProduct(ecs.yAxis), v.dotProduct(ecs.zAxis)};
}

double normalizeAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  // fmod keeps the sign of its first argument: -pi/2 stays -pi/2 and is raised to 3 pi/2 here.
  if (a < 0) a += kTwoPi;
  // A tiny negative angle such as -1e-20 rounds to exactly 2 pi in the addition, which is outside
  // the half-open range.
  if (a >= kTwoPi) a = 0;
  return a;
}

double angleInEcs(const AcGeVector3d& normal, const AcGeVector3d& vector) {
  const Ecs ecs = ecsOf(normal);
  return normalizeAngle(std::atan2(vector.dotProduct(ecs.yAxis), vector.dotProduct(ecs.xAxis)));
}

double linearDet(const AcGeMatrix3d& m) {
  const auto& e = m.entry;
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

bool uniformScaleOf(const AcGeMatrix3d& m, double& scale) {
  const auto& e = m.entry;
  if (std::fabs(e[3][0]) > 1e-12 || std::fabs(e[3][1]) > 1e-12 || std::fabs(e[3][2]) > 1e-12 ||
      std::fabs(e[3][3] - 1.0) > 1e-12)
    return false;
  const AcGeVector3d c0(e[0][0], e[1][0], e[2][0]);
  const AcGeVector3d c1(e[0][1], e[1][1], e[2][1]);
  const AcGeVector3d c2(e[0][2], e[1][2], e[2][2]);
  const double l0 = c0.length();
  if (l0 < 1e-12) return false;
  // Lengths are compared relative to l0 and dot products relative to its square, so a scale of
  // 1000 is judged like a scale of 1.
  const double tol = 1e-9 * l0;
  if (std::fabs(c1.length() - l0) > tol || std::fabs(c2.length() - l0) > tol) return false;
  const double tolSq = 1e-9 * l0 * l0;
  if (std::fabs(c0.dotProduct(c1)) > tolSq || std::fabs(c0.dotProduct(c2)) > tolSq ||
      std::fabs(c1.dotProduct(c2)) > tolSq)
    return false;
  scale = l0;
  return true;
}

void addEllipticArcExtents(AcDbExtents& ext, const AcGePoint3d& center, const AcGeVector3d& a, const AcGeVector3d& b,
                           double t0, double t1) {
  const auto pointAt = [&](double t) { return center + a * std::cos(t) + b * std::sin(t); };
  const bool full = t1 - t0 >= kTwoPi - 1e-12;
  if (!full) {
    ext.addPoint(pointAt(t0));
    ext.addPoint(pointAt(t1));
  }
  // Per axis, the extremes lie where a_i sin t = b_i cos t.
  for (unsigned axis = 0; axis < 3; ++axis) {
    const double ai = a[axis];
    const double bi = b[axis];
    // This coordinate is constant along the curve, so the ends already cover it. A full turn has
    // added no ends and needs one point, above all when a and b are both zero.
    if (std::fabs(ai) < 1e-300 && std::fabs(bi) < 1e-300) {
      if (full) ext.addPoint(pointAt(0));
      continue;
    }
    const double base = std::atan2(bi, ai);
    for (double t : {base, base + kPi}) {
      if (full) {
        ext.addPoint(pointAt(t));
        continue;
      }
      // Bring t into [t0, t0 + 2 pi).
      double tt = t0 + normalizeAngle(t - t0);
      // For a = X, b = Y and t from 0 to pi/2, the x axis yields 0 and pi: 0 is added, pi lies
      // past t1 and is dropped.
      if (tt <= t1) ext.addPoint(pointAt(tt));
    }
  }
}

bool bulgeToArc(const AcGePoint2d& from, const AcGePoint2d& to, double bulge, BulgeArc& arc) {
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  if (std::fabs(bulge) < 1e-12 || chord < 1e-12) return false;
  // Included angle 4 atan(bulge); positive bulges turn counter-clockwise.
  const double theta = 4.0 * std::atan(bulge);
  // A chord of 2 with bulge 1 has theta = pi, radius 2 / (2 * 1) = 1 and offset 0: a half circle
  // about the chord's midpoint.
  const double radius = chord / (2.0 * std::fabs(std::sin(theta / 2.0)));
  // Distance from chord midpoint to centre along the chord's left normal.
  const double sagittaOffset = chord * (1.0 - bulge * bulge) / (4.0 * bulge);
  const double mx = (from.x + to.x) / 2.0;
  const double my = (from.y + to.y) / 2.0;
  const double nx = -dy / chord;
  const double ny = dx / chord;
  arc.center = AcGePoint2d(mx + nx * sagittaOffset, my + ny * sagittaOffset);
  arc.radius = radius;
  const double a0 = std::atan2(from.y - arc.center.y, from.x - arc.center.x);
  const double a1 = std::atan2(to.y - arc.center.y, to.x - arc.center.x);
  // The angles always run counter-clockwise, so a negative bulge, which turns clockwise, exchanges
  // the two ends.
  if (bulge > 0) {
    arc.startAngle = normalizeAngle(a0);
    arc.endAngle = normalizeAngle(a1);
  } else {
    arc.startAngle = normalizeAngle(a1);
    arc.endAngle = normalizeAngle(a0);
  }
  return true;
}

void addBulgeSegmentExtents(AcDbExtents& ext, const AcGeVector3d& normal, double elevation, const AcGePoint2d& from,
                            const AcGePoint2d& to, double bulge) {
  ext.addPoint(ecsToWorld(normal, from, elevation));
  ext.addPoint(ecsToWorld(normal, to, elevation));
  BulgeArc arc;
  if (!bulgeToArc(from, to, bulge, arc)) return;
  const Ecs ecs = ecsOf(normal);
  double end = arc.endAngle;
  // An arc across angle 0, say from 3 pi/2 to pi/2, ends below its start; the extents function
  // needs t1 > t0.
  if (end <= arc.startAngle) end += kTwoPi;
  addEllipticArcExtents(ext, ecsToWorld(normal, arc.center, elevation), ecs.xAxis * arc.radius,
                        ecs.yAxis * arc.radius, arc.startAngle, end);
}

}  // namespace qenacad::ent
