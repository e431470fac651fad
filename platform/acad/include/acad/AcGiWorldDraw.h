#pragma once
// The context of a world draw: graphics that do not depend on the viewport.
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiWorldGeometry.h>

class ACAD_API AcGiWorldDraw : public AcGiCommonDraw {
public:
  ACRX_DECLARE_MEMBERS(AcGiWorldDraw);

  virtual AcGiWorldGeometry& geometry() const = 0;

protected:
  AcGiWorldDraw() = default;
};
