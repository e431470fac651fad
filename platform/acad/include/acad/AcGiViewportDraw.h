#pragma once
// The context of a viewport draw: graphics for one viewport, which may depend on its view.
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportGeometry.h>

class ACAD_API AcGiViewportDraw : public AcGiCommonDraw {
public:
  ACRX_DECLARE_MEMBERS(AcGiViewportDraw);

  virtual AcGiViewportGeometry& geometry() const = 0;
  virtual AcGiViewport& viewport() const = 0;
  virtual std::uint32_t sequenceNumber() const = 0;
  virtual bool isValidId(std::uintptr_t acgiId) const = 0;
  // The viewport entity being drawn in; null in model space without one.
  virtual AcDbObjectId viewportObjectId() const = 0;

protected:
  AcGiViewportDraw() = default;
};
