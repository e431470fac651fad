/*
 * Represents a plane by an origin and two perpendicular unit axes, and answers queries through
 * them and the normal. setSystem() establishes that form, and transformBy() goes through it again,
 * so the formulas elsewhere need no division by lengths. Parallel and perpendicular tests against
 * lines swap roles, because they compare with the normal and not with the plane itself.
 */
#include <acad/AcGePlanarEnt.h>

#include <acad/AcGeLinearEnt3d.h>

#include <stdexcept>

// vAxis just picks the side: v is rebuilt as n x u. Axes (2, 0, 0) and (1, 1, 0) become (1, 0, 0)
// and (0, 1, 0). On failure the members keep their old values.
bool AcGePlanarEnt::setSystem(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  const AcGeVector3d u = uAxis.normal();
  const AcGeVector3d n = uAxis.crossProduct(vAxis).normal();
  if (!u.isUnitLength() || !n.isUnitLength()) return false;
  mOrigin = origin;
  mU = u;
  mV = n.crossProduct(u).normal();
  return true;
}

void AcGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  const AcGeVector3d n = normal();
  a = n.x;
  b = n.y;
  c = n.z;
  d = -n.dotProduct(mOrigin.asVector());
}

// Gives the coordinates of the foot of the perpendicular; any distance from the plane is lost.
AcGePoint2d AcGePlanarEnt::paramOf(const AcGePoint3d& pnt, const AcGeTol&) const {
  const AcGeVector3d d = pnt - mOrigin;
  return {d.dotProduct(mU), d.dotProduct(mV)};
}

AcGePoint3d AcGePlanarEnt::closestPointTo(const AcGePoint3d& pnt, const AcGeTol&) const {
  const AcGeVector3d n = normal();
  return pnt - n * (pnt - mOrigin).dotProduct(n);
}

bool AcGePlanarEnt::intersectWith(const AcGeLinearEnt3d& linEnt, AcGePoint3d& pnt, const AcGeTol& tol) const {
  return linEnt.intersectWith(*this, pnt, tol);
}

bool AcGePlanarEnt::isParallelTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol) const {
  return linEnt.direction().isPerpendicularTo(normal(), tol);
}

bool AcGePlanarEnt::isParallelTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol) const {
  return normal().isParallelTo(otherPlnEnt.normal(), tol);
}

bool AcGePlanarEnt::isPerpendicularTo(const AcGeLinearEnt3d& linEnt, const AcGeTol& tol) const {
  return linEnt.direction().isParallelTo(normal(), tol);
}

bool AcGePlanarEnt::isPerpendicularTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol) const {
  return normal().isPerpendicularTo(otherPlnEnt.normal(), tol);
}

bool AcGePlanarEnt::isCoplanarTo(const AcGePlanarEnt& otherPlnEnt, const AcGeTol& tol) const {
  return isParallelTo(otherPlnEnt, tol) && isOn(otherPlnEnt.mOrigin, tol);
}

// Maps points and takes differences, so a perspective divide is respected. A scaling does not
// survive in the axes, which are made unit again.
AcGePlanarEnt& AcGePlanarEnt::transformBy(const AcGeMatrix3d& xfm) {
  const AcGePoint3d origin = xfm * mOrigin;
  if (!setSystem(origin, xfm * (mOrigin + mU) - origin, xfm * (mOrigin + mV) - origin))
    throw std::invalid_argument("AcGePlanarEnt::transformBy: the transformation flattens the plane");
  return *this;
}
