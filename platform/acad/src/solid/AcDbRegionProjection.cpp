// A region projected onto a plane, and its stretch points.
#include <acad/AcDbRegion.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include "OcctShape.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include <cmath>

// Builds one matrix that maps the region's plane onto the target plane along n2 and hands it to
// transformShape; projected stays null on failure, and on success the caller gets a new region.
Acad::ErrorStatus AcDbRegion::projectOnToPlane(const AcGePlane& plane, AcDbRegion*& projected) const {
  projected = nullptr;
  assertReadEnabled();
  AcGeVector3d n1;
  if (mShape->shape.IsNull() || getNormal(n1) != Acad::eOk) return Acad::eInvalidInput;
  AcGeVector3d n2 = plane.normal();
  if (n2.isZeroLength()) return Acad::eInvalidInput;
  n2.normalize();
  n1.normalize();
  // The cosine is also the determinant of the matrix built below, so a region plane at right
  // angles to the target, which would collapse to a line, is refused before the matrix turns
  // singular.
  const double cosine = n1.dotProduct(n2);
  if (std::fabs(cosine) < 1e-9) return Acad::eInvalidInput;
  TopExp_Explorer faces(mShape->shape, TopAbs_FACE);
  // Parameter (0, 0) gives a point of the face's plane that may lie outside the region's boundary;
  // only its offset along n1 is used.
  const gp_Pnt on = BRepAdaptor_Surface(TopoDS::Face(faces.Current()), false).Value(0.0, 0.0);
  const AcGePoint3d o1(on.X(), on.Y(), on.Z());
  const AcGePoint3d o2 = plane.pointOnPlane();
  // x - ((x - o2).n2) n2 + ((x - o1).n1) n2: the projection on the region's plane, regular in space.
  double m[4][4] = {};
  const double a[3] = {n1.x, n1.y, n1.z}, b[3] = {n2.x, n2.y, n2.z};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = (r == c ? 1.0 : 0.0) - b[r] * b[c] + b[r] * a[c];
  // Constant part of the map, applied along n2. With the region at z = 2, the target at z = 5 and
  // both normals +z, the linear part is the identity and shift is 5 - 2 = 3.
  const double shift = o2.asVector().dotProduct(n2) - o1.asVector().dotProduct(n1);
  for (int r = 0; r < 3; ++r) m[r][3] = b[r] * shift;
  m[3][3] = 1.0;
  AcGeMatrix3d xform;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) xform.entry[r][c] = m[r][c];
  TopoDS_Shape shape = mShape->shape;
  const Acad::ErrorStatus es = qenacad::solid::transformShape(shape, xform);
  if (es != Acad::eOk) return Acad::eInvalidInput;
  projected = new AcDbRegion();
  projected->mShape->shape = shape;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbRegion::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  AcGePoint3dArray points;
  // The explorer reaches a vertex through each edge that uses it, so a square yields 8 visits for
  // 4 corners; the scan of points drops the repeats.
  for (TopExp_Explorer vertices(mShape->shape, TopAbs_VERTEX); vertices.More(); vertices.Next()) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    const AcGePoint3d point(p.X(), p.Y(), p.Z());
    bool known = false;
    for (const AcGePoint3d& q : points) known = known || q.isEqualTo(point);
    if (!known) points.append(point);
  }
  stretchPoints.append(points);
  return Acad::eOk;
}
