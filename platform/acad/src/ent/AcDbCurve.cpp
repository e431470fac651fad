/*
 * Gives curve types their base answers: a curve is open and not periodic, and queries for
 * parameters, points, distance and area return eNotImplementedYet until a derived class replaces
 * them. The one worked algorithm here is projection onto a plane. It picks its case by the runtime
 * type of the object, lines first, then arcs and circles, and hands back a newly allocated curve.
 */
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbLine.h>
#include <acad/AcGePlane.h>
#include <acad/AcDbCurve.h>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbCurve, AcDbEntity)

AcDbCurve::AcDbCurve() = default;
AcDbCurve::~AcDbCurve() = default;

bool AcDbCurve::isClosed() const { return false; }
bool AcDbCurve::isPeriodic() const { return false; }
Acad::ErrorStatus AcDbCurve::getStartParam(double& param) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getEndParam(double& param) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getStartPoint(AcGePoint3d& point) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getEndPoint(AcGePoint3d& point) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getPointAtParam(double param, AcGePoint3d& point) const {
  return Acad::eNotImplementedYet;
}
Acad::ErrorStatus AcDbCurve::getParamAtPoint(const AcGePoint3d& point, double& param) const {
  return Acad::eNotImplementedYet;
}
Acad::ErrorStatus AcDbCurve::getDistAtParam(double param, double& dist) const { return Acad::eNotImplementedYet; }
Acad::ErrorStatus AcDbCurve::getArea(double& area) const { return Acad::eNotImplementedYet; }

// The caller owns the curve returned in projCrv. The pointer is cleared first, so it stays null on
// each failing return.
Acad::ErrorStatus AcDbCurve::getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& projCrv) const {
  assertReadEnabled();
  projCrv = nullptr;
  if (const auto* line = AcDbLine::cast(this)) {
    const AcGePoint3d start = line->startPoint().orthoProject(plane);
    const AcGePoint3d end = line->endPoint().orthoProject(plane);
    // A line along the plane normal collapses to a point: (1,2,0) to (1,2,5) projected on the XY
    // plane gives (1,2,0) twice.
    if (start.isEqualTo(end)) return Acad::eInvalidInput;
    projCrv = new AcDbLine(start, end);
    return Acad::eOk;
  }
  const AcGeVector3d n = plane.normal();
  if (const auto* arc = AcDbArc::cast(this)) {
    // A tilted arc would project to an ellipse. With parallel normals only the centre moves, and
    // the clone keeps radius and angles.
    if (!arc->normal().isParallelTo(n)) return Acad::eNotApplicable;
    auto* projected = static_cast<AcDbArc*>(arc->clone());
    projected->setCenter(arc->center().orthoProject(plane));
    projCrv = projected;
    return Acad::eOk;
  }
  if (const auto* circle = AcDbCircle::cast(this)) {
    if (!circle->normal().isParallelTo(n)) return Acad::eNotApplicable;
    projCrv = new AcDbCircle(circle->center().orthoProject(plane), circle->normal(), circle->radius());
    return Acad::eOk;
  }
  return Acad::eNotImplementedYet;
}
