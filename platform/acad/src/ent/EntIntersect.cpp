/*
 * Finds where two lines, circles or arcs meet, in two stages. operandOf copies the geometry of
 * each entity into an Operand, and one of three solvers treats lines as infinite and arcs as full
 * circles, collecting distinct points. intersectCurves then keeps the points that onOperand
 * accepts on both operands, which is where line ends, arc angles and the extend option take
 * effect. Results are appended, so what the caller's array already holds stays.
 */
#include "EntIntersect.h"

#include "EntGeometry.h"

#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>

#include <cmath>
#include <vector>

namespace qenacad::ent {

namespace {

// Multiplied by scale() wherever it is used, so the tolerance grows with the size of the operand.
constexpr double kTol = 1e-9;

// isLine tells which group of fields is filled; the other keeps its defaults. The entity is
// borrowed and must stay open while the operand is in use, since onOperand reads the arc's angles
// from it.
struct Operand {
  bool isLine = false;
  // line
  AcGePoint3d p;
  AcGeVector3d d;
  // circle or arc
  AcGePoint3d c;
  AcGeVector3d n;
  double r = 0.0;
  const AcDbEntity* entity = nullptr;
  bool isArc = false;
  bool extended = false;
};

bool operandOf(const AcDbEntity* e, bool extended, Operand& out) {
  out.entity = e;
  out.extended = extended;
  if (const auto* line = AcDbLine::cast(e)) {
    out.isLine = true;
    out.p = line->startPoint();
    // Left at full length on purpose of the parameter: 0 is the start point and 1 the end point,
    // as onOperand expects.
    out.d = line->endPoint() - line->startPoint();
    return true;
  }
  if (const auto* arc = AcDbArc::cast(e)) {
    out.c = arc->center();
    out.n = unitNormal(arc->normal());
    out.r = arc->radius();
    out.isArc = true;
    return true;
  }
  if (const auto* circle = AcDbCircle::cast(e)) {
    out.c = circle->center();
    out.n = unitNormal(circle->normal());
    out.r = circle->radius();
    return true;
  }
  return false;
}

// Never below 1, so the tolerance of a tiny operand does not shrink towards zero.
double scale(const Operand& a) {
  return a.isLine ? std::max(1.0, a.d.length()) : std::max(1.0, a.r);
}

bool onOperand(const Operand& operand, const AcGePoint3d& point) {
  const double tol = kTol * scale(operand) * 100.0;
  if (operand.isLine) {
    if (operand.extended) return true;
    const double len2 = operand.d.lengthSqrd();
    if (len2 == 0.0) return point.distanceTo(operand.p) <= tol;
    const double t = (point - operand.p).dotProduct(operand.d) / len2;
    // tol is a distance and t a fraction of the line: a length of 10 gives tol 1e-6 and slack
    // 1e-7.
    const double slack = tol / std::sqrt(len2);
    return t >= -slack && t <= 1.0 + slack;
  }
  if (!operand.isArc || operand.extended) return true;
  const auto* arc = static_cast<const AcDbArc*>(operand.entity);
  const double angle = angleInEcs(operand.n, point - operand.c);
  const double start = normalizeAngle(arc->startAngle());
  double sweep = normalizeAngle(arc->endAngle() - arc->startAngle());
  // Angles a whole turn apart, such as 0 and 2 pi, normalize to a sweep of 0 but mean the full
  // circle.
  if (sweep == 0.0 && arc->endAngle() != arc->startAngle()) sweep = kTwoPi;
  const double slack = tol / std::max(operand.r, 1e-300);
  double along = normalizeAngle(angle - start);
  // A point just before the start comes out near 2 pi; shifted below zero, it can pass the slack
  // test at the start.
  if (along > kTwoPi - slack) along -= kTwoPi;
  return along >= -slack && along <= sweep + slack;
}

void add(std::vector<AcGePoint3d>& found, const AcGePoint3d& point) {
  for (const AcGePoint3d& p : found)
    if (p.distanceTo(point) <= 1e-9 * std::max(1.0, point.asVector().length())) return;
  found.push_back(point);
}

void lineLine(const Operand& a, const Operand& b, std::vector<AcGePoint3d>& found) {
  const AcGeVector3d w = a.p - b.p;
  const double aa = a.d.dotProduct(a.d), bb = a.d.dotProduct(b.d), cc = b.d.dotProduct(b.d);
  const double dd = a.d.dotProduct(w), ee = b.d.dotProduct(w);
  const double denom = aa * cc - bb * bb;
  // denom is aa * cc times the squared sine of the angle between the lines, so this limit depends
  // on the angle and not on the lengths.
  if (aa == 0.0 || cc == 0.0 || std::abs(denom) <= 1e-14 * aa * cc) return;  // parallel
  const double s = (bb * ee - cc * dd) / denom;
  const double t = (aa * ee - bb * dd) / denom;
  const AcGePoint3d pa = a.p + a.d * s;
  const AcGePoint3d pb = b.p + b.d * t;
  // s and t mark the points where the infinite lines come closest. Lines in space may pass each
  // other, so they meet only if both points agree.
  if (pa.distanceTo(pb) > kTol * 1000.0 * std::max(scale(a), scale(b))) return;
  add(found, pa);
}

void lineCircle(const Operand& line, const Operand& circle, std::vector<AcGePoint3d>& found) {
  const double dn = line.d.dotProduct(circle.n);
  const double pn = (line.p - circle.c).dotProduct(circle.n);
  const double len = line.d.length();
  if (len == 0.0) return;
  if (std::abs(dn) > 1e-12 * len) {
    // Pierces the plane: one point, on the circle or not.
    const AcGePoint3d point = line.p + line.d * (-pn / dn);
    if (std::abs(point.distanceTo(circle.c) - circle.r) <= kTol * 100.0 * scale(circle)) add(found, point);
    return;
  }
  if (std::abs(pn) > kTol * 100.0 * scale(circle)) return;
  // In the plane: |p + t d - c| = r.
  const AcGeVector3d f = line.p - circle.c;
  const double a = line.d.dotProduct(line.d), b = 2.0 * f.dotProduct(line.d), c = f.dotProduct(f) - circle.r * circle.r;
  double disc = b * b - 4.0 * a * c;
  const double touch = 1e-12 * b * b + 1e-18;
  if (disc < -touch * 1e6) return;
  // A discriminant near zero on either side counts as a tangent, with one point midway between the
  // two roots.
  if (std::abs(disc) <= touch * 1e6) {
    add(found, line.p + line.d * (-b / (2.0 * a)));
    return;
  }
  disc = std::sqrt(disc);
  add(found, line.p + line.d * ((-b - disc) / (2.0 * a)));
  add(found, line.p + line.d * ((-b + disc) / (2.0 * a)));
}

void circleCircle(const Operand& a, const Operand& b, std::vector<AcGePoint3d>& found) {
  if (!a.n.isParallelTo(b.n) || std::abs((b.c - a.c).dotProduct(a.n)) > kTol * 100.0 * scale(a)) return;
  const AcGeVector3d between = b.c - a.c;
  const double d = between.length();
  if (d <= kTol * scale(a)) return;  // concentric (or the same circle)
  if (d > a.r + b.r + kTol * 100.0 * scale(a) || d < std::abs(a.r - b.r) - kTol * 100.0 * scale(a)) return;
  // x is the distance from a's centre to the common chord. Radii 5 and 5 at d = 8 give x = 64 / 16
  // = 4 and h = 3, so the points lie 3 to either side of the line of centres.
  const double x = (d * d + a.r * a.r - b.r * b.r) / (2.0 * d);
  const double h2 = a.r * a.r - x * x;
  const AcGeVector3d u = between / d;
  const AcGeVector3d v = a.n.crossProduct(u);
  const AcGePoint3d base = a.c + u * x;
  // h2 is a squared length, hence the squared tolerance. Touching circles can make it slightly
  // negative, and this branch takes them before the square root.
  if (h2 <= (kTol * 100.0 * scale(a)) * (kTol * 100.0 * scale(a))) {
    add(found, base);
    return;
  }
  const double h = std::sqrt(h2);
  add(found, base + v * h);
  add(found, base - v * h);
}

}  // namespace

bool intersectCurves(const AcDbEntity* a, const AcDbEntity* b, AcDb::Intersect intType, AcGePoint3dArray& points) {
  Operand pa, pb;
  if (!operandOf(a, intType == AcDb::kExtendThis || intType == AcDb::kExtendBoth, pa) ||
      !operandOf(b, intType == AcDb::kExtendArg || intType == AcDb::kExtendBoth, pb))
    return false;
  std::vector<AcGePoint3d> found;
  if (pa.isLine && pb.isLine) lineLine(pa, pb, found);
  else if (pa.isLine) lineCircle(pa, pb, found);
  else if (pb.isLine) lineCircle(pb, pa, found);
  else circleCircle(pa, pb, found);
  for (const AcGePoint3d& point : found)
    if (onOperand(pa, point) && onOperand(pb, point)) points.append(point);
  return true;
}

}  // namespace qenacad::ent
