#pragma once
// What world draw and viewport draw have in common: the regeneration in progress, the traits,
// the raw geometry and the context.
#include <acad/AcGePoint3d.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiTypes.h>
#include <acad/AcRxObject.h>

#include <cstdint>

class ACAD_API AcGiCommonDraw : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiCommonDraw);

  virtual AcGiRegenType regenType() const = 0;
  // True when the regeneration was aborted; the drawable should stop drawing.
  virtual bool regenAbort() const = 0;
  virtual AcGiSubEntityTraits& subEntityTraits() const = 0;
  // The geometry of this draw (the world or the viewport geometry).
  virtual AcGiGeometry* rawGeometry() const = 0;
  virtual bool isDragging() const = 0;
  virtual AcGiContext* context() const = 0;
  // True while the drawable is drawn a second time in the same regeneration.
  virtual bool secondaryCall() const { return false; }
  // The largest distance in drawing units a tessellation of this kind may stray from the true
  // curve or surface near a point.
  virtual double deviation(AcGiDeviationType type, const AcGePoint3d& point) const = 0;
  virtual std::uint32_t numberOfIsolines() const = 0;

protected:
  AcGiCommonDraw() = default;
};
