#pragma once
// Anything that can be drawn: entities and transient graphics. The host calls setAttributes
// (the drawable sets its traits), then worldDraw, and viewportDraw for each viewport when
// worldDraw answered false. Each public operation calls its sub-operation; classes override
// the sub-operations (an entity may also override the public ones to check its state first).
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcRxObject.h>

#include <cstdint>

class AcGiDrawableTraits;
class AcGiWorldDraw;
class AcGiViewportDraw;

class ACAD_API AcGiDrawable : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiDrawable);

  // Flags setAttributes answers.
  enum SetAttributesFlags : std::uint32_t {
    kDrawableNone = 0,
    kDrawableIsAnEntity = 1,
    kDrawableUsesNesting = 2,
    kDrawableIsCompoundObject = 4,
    kDrawableViewIndependentViewportDraw = 8,
    kDrawableIsInvisible = 16,
    kDrawableHasAttributes = 32,
    kDrawableRegenTypeDependantGeometry = 64,
    kDrawableIsDimension = 128,
    kDrawableRegenDraw = 256,
    kDrawableStandardDisplaySingleLOD = 512,
    kDrawableShadedDisplaySingleLOD = 1024,
    kDrawableViewDependentViewportDraw = 2048,
    kDrawableBlockDependentViewportDraw = 4096,
    kDrawableIsExternalReference = 8192,
    kDrawableNotPlottable = 16384
  };
  enum DrawableType {
    kGeometry = 0,
    kDistantLight = 1,
    kPointLight = 2,
    kSpotLight = 3,
    kAmbientLight = 4,
    kSolidBackground = 5,
    kGradientBackground = 6,
    kImageBackground = 7,
    kGroundPlaneBackground = 8,
    kViewport = 9,
    kWebLight = 10,
    kSkyBackground = 11,
    kImageBasedLightingBackground = 12
  };

  ~AcGiDrawable() override;

  virtual std::uint32_t setAttributes(AcGiDrawableTraits* traits);
  // True when the graphics are complete; false asks for viewportDraw.
  virtual bool worldDraw(AcGiWorldDraw* worldDraw);
  virtual void viewportDraw(AcGiViewportDraw* viewportDraw);
  virtual std::uint32_t viewportDrawLogicalFlags(AcGiViewportDraw* viewportDraw) { return 0; }
  // True when the drawable highlights itself under the cursor; the base does not.
  virtual bool rolloverHit(std::uintptr_t subentId, std::uintptr_t mouseFlags, bool reset) { return false; }

  // A database object is persistent and answers its id; a transient drawable answers false and
  // the null id.
  virtual bool isPersistent() const { return false; }
  virtual AcDbObjectId id() const { return AcDbObjectId(); }
  virtual DrawableType drawableType() const { return kGeometry; }
  // The extents of the graphics when the drawable knows them.
  virtual bool bounds(AcDbExtents& bounds) const { return false; }

protected:
  AcGiDrawable() = default;

  // Defaults: no attribute flags, no world graphics (viewport draw follows), no viewport
  // graphics.
  virtual std::uint32_t subSetAttributes(AcGiDrawableTraits* traits);
  virtual bool subWorldDraw(AcGiWorldDraw* worldDraw);
  virtual void subViewportDraw(AcGiViewportDraw* viewportDraw);
};
