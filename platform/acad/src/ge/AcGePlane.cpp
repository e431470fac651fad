/*
 * Defines planes from a normal, three points, two axes or equation coefficients, and intersects
 * two planes. The constructors forward to the matching set() and turn an error code into an
 * exception, while set() reports the code and leaves the plane unchanged on failure.
 */
#include <acad/AcGePlane.h>

#include <acad/AcGeLine3d.h>

#include <stdexcept>

// The axis pairs run in cyclic order, so the normals point along +Z, +X and +Y.
const AcGePlane AcGePlane::kXYPlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
const AcGePlane AcGePlane::kYZPlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
const AcGePlane AcGePlane::kZXPlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis);

namespace {
void require(AcGeError error, const char* what) {
  if (error != AcGe::kOk) throw std::invalid_argument(what);
}
}  // namespace

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) {
  require(set(origin, normal), "AcGePlane: zero normal");
}

AcGePlane::AcGePlane(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt) {
  require(set(uPnt, origin, vPnt), "AcGePlane: the three points do not span a plane");
}

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  require(set(origin, uAxis, vAxis), "AcGePlane: the axes do not span a plane");
}

AcGePlane::AcGePlane(double a, double b, double c, double d) {
  require(set(a, b, c, d), "AcGePlane: zero normal");
}

AcGeError AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
  const AcGeVector3d n = normal.normal();
  if (!n.isUnitLength()) return AcGe::k0Arg2;
  // The caller gives no u direction, so perpVector() chooses one; n x u then completes a
  // right-handed system.
  const AcGeVector3d u = n.perpVector().normal();
  setSystem(origin, u, n.crossProduct(u));
  return AcGe::kOk;
}

AcGeError AcGePlane::set(const AcGePoint3d& uPnt, const AcGePoint3d& origin, const AcGePoint3d& vPnt) {
  if (uPnt.isEqualTo(origin)) return AcGe::kEqualArg1Arg2;
  if (vPnt.isEqualTo(origin)) return AcGe::kEqualArg2Arg3;
  if (uPnt.isEqualTo(vPnt)) return AcGe::kEqualArg1Arg3;
  // Distinct points can still be collinear, as with x = 0, 1 and 2 on one axis; setSystem() then
  // fails on the zero cross product.
  return setSystem(origin, uPnt - origin, vPnt - origin) ? AcGe::kOk : AcGe::kLinearlyDependentArg1Arg2Arg3;
}

AcGeError AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  if (uAxis.isZeroLength()) return AcGe::k0Arg1;
  if (vAxis.isZeroLength()) return AcGe::k0Arg2;
  return setSystem(origin, uAxis, vAxis) ? AcGe::kOk : AcGe::kLinearlyDependentArg1Arg2Arg3;
}

AcGeError AcGePlane::set(double a, double b, double c, double d) {
  const AcGeVector3d n(a, b, c);
  if (n.isZeroLength()) return AcGe::k0Arg1;
  // The plane's point nearest the world origin. For (0, 0, 2, -6), n * (6 / 4) gives (0, 0, 3).
  // The zero test above protects this division.
  return set(AcGePoint3d::kOrigin + n * (-d / n.lengthSqrd()), n);
}

bool AcGePlane::intersectWith(const AcGePlane& otherPlane, AcGeLine3d& line, const AcGeTol& tol) const {
  const AcGeVector3d n1 = normal(), n2 = otherPlane.normal();
  // Coincident planes also return false, and line is left untouched.
  if (n1.isParallelTo(n2, tol)) return false;
  const AcGeVector3d dir = n1.crossProduct(n2);
  const double h1 = n1.dotProduct(mOrigin.asVector());
  const double h2 = n2.dotProduct(otherPlane.mOrigin.asVector());
  const double n12 = n1.dotProduct(n2);
  // Unit normals: the point of the line nearest the world origin.
  const AcGeVector3d p = (n1 * (h1 - h2 * n12) + n2 * (h2 - h1 * n12)) / dir.lengthSqrd();
  // For z = 2 and x = 3, h1 = 2, h2 = 3 and n12 = 0, so p = (3, 0, 2) with direction +Y.
  line.set(AcGePoint3d::kOrigin + p, dir.normal());
  return true;
}
