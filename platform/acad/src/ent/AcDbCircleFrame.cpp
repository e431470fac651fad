/*
 * Holds the centre, radius, unit normal and thickness of a circle and does the geometry and filing
 * on them. Angles are measured in the plane axes that ecsOf() derives from the normal, so
 * pointAt() and angleOf() are inverses for points on the circle.
 */
#include <acad/AcDbCircleFrame.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include "EntFiling.h"
#include "EntGeometry.h"

#include <algorithm>
#include <cmath>

namespace qenacad {

using namespace ent;

// An invalid radius is replaced by 1.0, so construction does not fail.
CircleFrame::CircleFrame(const AcGePoint3d& c, const AcGeVector3d& n, double r)
    : center(c), radius(isValidRadius(r) ? r : 1.0), normal(unitNormal(n)) {}

AcGePoint3d CircleFrame::pointAt(double angle) const {
  const Ecs ecs = ecsOf(normal);
  return center + ecs.xAxis * (radius * std::cos(angle)) + ecs.yAxis * (radius * std::sin(angle));
}

bool CircleFrame::angleOf(const AcGePoint3d& point, double& angle) const {
  const AcGeVector3d v = point - center;
  const double height = v.dotProduct(normal);
  const AcGeVector3d inPlane = v - normal * height;
  // The tolerance grows with the radius: 1e-9 up to radius 1, and 1e-6 at radius 1000. It limits
  // both the height above the plane and the distance from the curve.
  const double tol = 1e-9 * std::max(1.0, radius);
  if (std::fabs(height) > tol || std::fabs(inPlane.length() - radius) > tol) return false;
  angle = angleInEcs(normal, inPlane);
  return true;
}

bool CircleFrame::transformBy(const AcGeMatrix3d& xform) {
  double scale = 1.0;
  if (!uniformScaleOf(xform, scale)) return false;
  center = xform * center;
  radius *= scale;
  thickness *= scale;
  // The transformed normal has been scaled as well, so it is brought back to unit length.
  normal = unitNormal(xform * normal);
  return true;
}

AcDbExtents CircleFrame::extents(double t0, double t1) const {
  AcDbExtents box;
  const Ecs ecs = ecsOf(normal);
  addEllipticArcExtents(box, center, ecs.xAxis * radius, ecs.yAxis * radius, t0, t1);
  // Thickness extrudes the curve along the normal, so the boxes of its two ends together cover the
  // whole shape; a negative value works the same way.
  if (thickness != 0.0)
    addEllipticArcExtents(box, center + normal * thickness, ecs.xAxis * radius, ecs.yAxis * radius, t0, t1);
  return box;
}

void CircleFrame::dwgOut(AcDbDwgFiler* filer) const {
  filer->writePoint3d(center);
  filer->writeDouble(radius);
  filer->writeVector3d(normal);
  filer->writeDouble(thickness);
}

// Reads in the order of dwgOut(). Values go straight into the fields and are checked afterwards,
// so the caller has to look at the filer status before using them.
void CircleFrame::dwgIn(AcDbDwgFiler* filer) {
  filer->readPoint3d(&center);
  filer->readDouble(&radius);
  qenacad::ent::readUnitVector(filer, normal);
  filer->readDouble(&thickness);
  const bool finite = std::isfinite(center.x) && std::isfinite(center.y) && std::isfinite(center.z) &&
                      std::isfinite(radius) && std::isfinite(thickness);
  // The status is tested first so that an earlier read error is not overwritten.
  if (filer->filerStatus() == Acad::eOk && (!finite || !isValidRadius(radius))) filer->setFilerStatus(Acad::eFilerError);
}

bool CircleFrame::isValidNormal(const AcGeVector3d& value) {
  AcGeVector3d unit;
  return unitDirection(value, unit);
}

void CircleFrame::dxfOut(AcDbDxfFiler* filer) const {
  filer->writeString(AcDb::kDxfSubclass, L"AcDbCircle");
  filer->writeDouble(AcDb::kDxfThickness, thickness);
  filer->writePoint3d(AcDb::kDxfXCoord, worldToEcs(normal, center));
  filer->writeDouble(AcDb::kDxfReal, radius);
  filer->writeVector3d(AcDb::kDxfNormalX, normal);
}

Acad::ErrorStatus CircleFrame::dxfIn(AcDbDxfFiler* filer) {
  AcGePoint3d ecsCenter;
  const Acad::ErrorStatus es = readDxfGroups(filer, L"AcDbCircle", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfThickness: thickness = rb.resval.rreal; return true;
      case AcDb::kDxfXCoord: ecsCenter = pointOf(rb); return true;
      case AcDb::kDxfReal:
        // A refused radius leaves the old one in place; returning true still marks the group as
        // handled.
        if (!isValidRadius(rb.resval.rreal)) {
          filer->setError(Acad::eInvalidInput, L"invalid radius");
          return true;
        }
        radius = rb.resval.rreal;
        return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, normal); return true;
      default: return false;
    }
  });
  // The conversion waits until the groups are read, since it needs the final normal and dxfOut()
  // writes that after the centre.
  center = ecsToWorld(normal, AcGePoint2d(ecsCenter.x, ecsCenter.y), ecsCenter.z);
  return es;
}

}  // namespace qenacad
