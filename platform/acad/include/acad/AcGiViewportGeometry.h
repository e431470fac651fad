#pragma once
// The geometry of a viewport draw: the world-draw primitives, plus polylines and polygons in
// eye coordinates and in device coordinates (pixels) of the viewport.
#include <acad/AcGiGeometry.h>

class ACAD_API AcGiViewportGeometry : public AcGiGeometry {
public:
  ACRX_DECLARE_MEMBERS(AcGiViewportGeometry);

  virtual bool polylineEye(std::uint32_t numPoints, const AcGePoint3d* points) const = 0;
  virtual bool polygonEye(std::uint32_t numPoints, const AcGePoint3d* points) const = 0;
  virtual bool polylineDc(std::uint32_t numPoints, const AcGePoint3d* points) const = 0;
  virtual bool polygonDc(std::uint32_t numPoints, const AcGePoint3d* points) const = 0;

protected:
  AcGiViewportGeometry() = default;
};
