/*
 * Moves, mirrors and projects 3D points, delegating to AcGeMatrix3d for general transforms and to
 * AcGePlanarEnt for plane geometry. The projecting and converting methods return a new point,
 * while the others modify this one.
 */
#include <acad/AcGePoint3d.h>

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlanarEnt.h>

constinit const AcGePoint3d AcGePoint3d::kOrigin(0.0, 0.0, 0.0);

AcGePoint3d::AcGePoint3d(const AcGePlanarEnt& plane, const AcGePoint2d& pnt2d) : AcGePoint3d(plane.evalPoint(pnt2d)) {}

AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& mat, const AcGePoint3d& p) { return *this = mat * p; }

AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& mat) { return *this = mat * *this; }

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  return *this = AcGeMatrix3d::rotation(angle, axis, center) * *this;
}

AcGePoint3d& AcGePoint3d::mirror(const AcGePlanarEnt& plane) {
  const AcGePoint3d foot = plane.closestPointTo(*this);
  // Goes the same distance beyond the foot: for the plane z = 3, z = 5 has its foot at 3 and ends
  // at 1.
  return *this = foot + (foot - *this);
}

AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& center) {
  return *this = center + (*this - center) * factor;
}

AcGePoint3d AcGePoint3d::project(const AcGePlanarEnt& plane, const AcGeVector3d& projectDirection) const {
  const AcGeVector3d n = plane.normal();
  const double along = projectDirection.dotProduct(n);
  // A direction parallel to the plane cannot hit it, so the point comes back unmoved.
  if (std::fabs(along) <= AcGeContext::gTol.equalVector() * projectDirection.length()) return *this;
  return *this + projectDirection * ((plane.pointOnPlane() - *this).dotProduct(n) / along);
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlanarEnt& plane) const { return plane.closestPointTo(*this); }

AcGePoint2d AcGePoint3d::convert2d(const AcGePlanarEnt& plane) const { return plane.paramOf(*this); }
