#pragma once
// What the surfaces of revolution (cylinder, cone, torus) share: the frame of origin, unit
// axis and unit reference axis with the angle range about the axis, the parameter range of a
// straight curve, and the real roots of a polynomial.
#include <acad/AcGeInterval.h>
#include <acad/AcGeLinearEnt3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <vector>

namespace qenacad::ge {

constexpr double kTwoPi = 6.283185307179586476925286766559;
// Angles within this of a bound count as inside.
constexpr double kAngleTol = 1e-10;

struct RevolutionFrame {
  AcGePoint3d origin;
  AcGeVector3d axis{0.0, 0.0, 1.0};
  AcGeVector3d ref{1.0, 0.0, 0.0};
  double startAngle = 0.0;
  double endAngle = kTwoPi;

  // The axis normalised and the reference made perpendicular to it (the axis' perpendicular
  // when refAxis is zero or along the axis); false, changing nothing, for a zero axis.
  bool setAxes(const AcGeVector3d& axisOfSymmetry, const AcGeVector3d& refAxis);
  // The end brought above the start, at most a full turn on.
  void setAngles(double start, double end);
  bool isFullTurn() const { return endAngle - startAngle >= kTwoPi - kAngleTol; }

  AcGeVector3d radial(double angle) const;
  double heightOf(const AcGePoint3d& pnt) const { return (pnt - origin).dotProduct(axis); }
  // The part of pnt - origin perpendicular to the axis.
  AcGeVector3d perpOf(const AcGePoint3d& pnt) const;
  // The angle of pnt about the axis, in [startAngle, startAngle + 2 pi).
  double angleOf(const AcGePoint3d& pnt) const;
  bool containsAngle(double angle) const;
  // The angles about the axis where the nearest surface point to pnt can lie: its own angle
  // when inside the range, else both ends.
  std::vector<double> closestAngles(const AcGePoint3d& pnt) const;

  // Moves the frame; answers the scale factor. A transformation that is not uniformly scaled
  // orthogonal throws std::invalid_argument and leaves the frame unchanged. A mirroring keeps
  // every point on the surface by reversing the angle range.
  double transformBy(const AcGeMatrix3d& xfm);
};

RevolutionFrame makeFrame(const AcGePoint3d& origin, const AcGeVector3d& axis, const AcGeVector3d& ref,
                          double startAngle, double endAngle);

// Moves a frame kept in its parts (see RevolutionFrame::transformBy); answers the scale factor.
double transformFrame(const AcGeMatrix3d& xfm, AcGePoint3d& origin, AcGeVector3d& axis, AcGeVector3d& ref,
                      double& startAngle, double& endAngle);

// The nearest to pnt of the candidates made at each of the frame's closest angles.
template <class Candidate>
AcGePoint3d nearestOverAngles(const RevolutionFrame& frame, const AcGePoint3d& pnt, Candidate candidate) {
  AcGePoint3d best;
  double bestDistance = -1.0;
  for (double angle : frame.closestAngles(pnt)) {
    const AcGePoint3d point = candidate(angle);
    const double distance = point.distanceTo(pnt);
    if (bestDistance < 0.0 || distance < bestDistance) {
      best = point;
      bestDistance = distance;
    }
  }
  return best;
}

// The height interval of a surface under a transformation of that scale.
AcGeInterval scaledInterval(const AcGeInterval& interval, double scale);

// The angle of a within [start, start + 2 pi), and whether it lies in [start, end].
double angleFrom(double start, double a);
bool angleInRange(double start, double end, double a);

// The parameter range of a straight curve along its unit direction from pointOnLine();
// unbounded sides are +-infinity.
void paramRange(const AcGeLinearEnt3d& linEnt, double& lower, double& upper);

// The real roots in [lower, upper] of the polynomial with the coefficients (constant first),
// ascending; a root where the polynomial touches zero without changing sign is found only when
// the polynomial is exactly zero there, so callers add the critical points themselves
// (criticalPoints) where touching matters.
std::vector<double> polynomialRoots(const std::vector<double>& coefficients, double lower, double upper);
// The roots of the derivative in [lower, upper].
std::vector<double> criticalPoints(const std::vector<double>& coefficients, double lower, double upper);

}  // namespace qenacad::ge
