#pragma once
// The geometry of a world draw.
#include <acad/AcGiGeometry.h>

class ACAD_API AcGiWorldGeometry : public AcGiGeometry {
public:
  ACRX_DECLARE_MEMBERS(AcGiWorldGeometry);

  // The extents of what the drawable draws, given ahead (three points: min, max, unused).
  virtual void setExtents(AcGePoint3d* newExtents) const = 0;
  // Marks the start of the attribute geometry of a block reference.
  virtual void startAttributesSegment() {}

protected:
  AcGiWorldGeometry() = default;
};
