#pragma once
// The frame circles and arcs share (this host's own): centre, radius, unit normal and thickness,
// with what both answer alike about it. Angles are measured from the ECS X axis of the normal.
#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcadErrorStatus.h>

class AcDbDwgFiler;
class AcDbDxfFiler;

namespace qenacad {

struct ACAD_API CircleFrame {
  AcGePoint3d center;
  double radius = 1.0;
  AcGeVector3d normal = AcGeVector3d::kZAxis;
  double thickness = 0.0;

  CircleFrame() = default;
  // A radius not above 0 becomes 1; the normal is made a unit vector (world Z for a zero one).
  CircleFrame(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);

  // A radius must be above 0; a normal must have a direction (not zero, components finite).
  static bool isValidRadius(double value) { return value > 0.0; }
  static bool isValidNormal(const AcGeVector3d& value);

  AcGePoint3d pointAt(double angle) const;
  // The angle of a point on the circle (within 1e-9 of the radius, at least 1), in [0, 2 pi);
  // false for a point off it.
  bool angleOf(const AcGePoint3d& point, double& angle) const;
  // A rotation, mirror or uniform scale carries the frame; false (unchanged) for another.
  bool transformBy(const AcGeMatrix3d& xform);
  // The box of the rim from angle t0 to t1 (t1 > t0), and of the far rim when thick.
  AcDbExtents extents(double t0, double t1) const;

  // DWG: centre, radius, normal, thickness; a value not finite, a radius not above 0 or a normal
  // without direction is refused through the filer. DXF: the "AcDbCircle" subclass (thickness, ECS
  // centre, radius, normal); a radius not above 0 is refused through the filer.
  void dwgOut(AcDbDwgFiler* filer) const;
  void dwgIn(AcDbDwgFiler* filer);
  void dxfOut(AcDbDxfFiler* filer) const;
  Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer);
};

}  // namespace qenacad
