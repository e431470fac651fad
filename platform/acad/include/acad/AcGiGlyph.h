#pragma once
// A transient marker drawn at a device-coordinate location (object-snap glyphs); it draws in
// viewportDraw.
#include <acad/AcGePoint3d.h>
#include <acad/AcGiDrawable.h>

class ACAD_API AcGiGlyph : public AcGiDrawable {
public:
  ACRX_DECLARE_MEMBERS(AcGiGlyph);

  // The location in device coordinates of the viewport.
  virtual Acad::ErrorStatus setLocation(const AcGePoint3d& dcsPoint) = 0;

protected:
  AcGiGlyph() = default;

  std::uint32_t subSetAttributes(AcGiDrawableTraits* traits) override { return 0; }
  bool subWorldDraw(AcGiWorldDraw* worldDraw) override { return false; }
  void subViewportDraw(AcGiViewportDraw* viewportDraw) override = 0;
};
