#pragma once
// Geometry helpers shared by the standard entities (not exported).
#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

namespace qenacad::ent {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The unit vector of v, scaled by its largest component first so that huge components do not
// overflow; false when v has no direction (shorter than 1e-12, or a component not finite).
bool unitDirection(const AcGeVector3d& v, AcGeVector3d& unit);
// The unit normal; the world Z axis for a vector without direction.
AcGeVector3d unitNormal(const AcGeVector3d& normal);

// The entity coordinate system of a normal by the arbitrary-axis rule.
struct Ecs {
  AcGeVector3d xAxis;
  AcGeVector3d yAxis;
  AcGeVector3d zAxis;
};
Ecs ecsOf(const AcGeVector3d& normal);

// ECS point (x, y, elevation) to world and back.
AcGePoint3d ecsToWorld(const AcGeVector3d& normal, const AcGePoint2d& point, double elevation);
AcGePoint3d worldToEcs(const AcGeVector3d& normal, const AcGePoint3d& point);

// The angle of a vector in the ECS plane of the normal, in [0, 2 pi).
double angleInEcs(const AcGeVector3d& normal, const AcGeVector3d& vector);
// An angle brought into [0, 2 pi).
double normalizeAngle(double angle);

// Determinant of the linear part.
double linearDet(const AcGeMatrix3d& m);

// Whether the linear part is a rotation (or mirror) times one positive scale; answers the scale.
bool uniformScaleOf(const AcGeMatrix3d& m, double& scale);

// Adds the extents of c + a cos t + b sin t for t from t0 to t1 (t1 > t0, a full turn when
// t1 - t0 >= 2 pi).
void addEllipticArcExtents(AcDbExtents& ext, const AcGePoint3d& center, const AcGeVector3d& a,
                           const AcGeVector3d& b, double t0, double t1);

// The extents of a bulged segment in ECS; adds both ends and the arc's extremes.
void addBulgeSegmentExtents(AcDbExtents& ext, const AcGeVector3d& normal, double elevation, const AcGePoint2d& from,
                            const AcGePoint2d& to, double bulge);

// A bulged segment as an arc: centre (ECS), radius, start and end angle (counter-clockwise).
struct BulgeArc {
  AcGePoint2d center;
  double radius = 0;
  double startAngle = 0;
  double endAngle = 0;
};
// False for a straight segment (bulge 0 or coincident ends).
bool bulgeToArc(const AcGePoint2d& from, const AcGePoint2d& to, double bulge, BulgeArc& arc);

}  // namespace qenacad::ent
