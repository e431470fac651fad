#pragma once
// The traits in force for what a drawable draws next: colour, layer, linetype, line weight,
// fill, selection marker and the further rendering properties. A drawing context hands one
// traits object to the drawable; the drawable changes it between primitives.
#include <acad/AcCmEntityColor.h>
#include <acad/AcCmTransparency.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGiTypes.h>
#include <acad/AcRxObject.h>

#include <cstdint>

class AcGiMapper;

namespace AcDb {
// How the plot style of an object is named.
enum PlotStyleNameType {
  kPlotStyleNameByLayer = 0,
  kPlotStyleNameByBlock = 1,
  kPlotStyleNameIsDictDefault = 2,
  kPlotStyleNameById = 3
};
}  // namespace AcDb

class ACAD_API AcGiSubEntityTraits : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcGiSubEntityTraits);

  enum DrawFlags : std::uint32_t {
    kNoDrawFlags = 0,
    kDrawBackfaces = 1,
    kDrawHatchGroup = 2,
    kDrawFrontfacesOnly = 4,
    kDrawGradientFill = 8,
    kDrawSolidFill = 16,
    kDrawNoLineWeight = 32,
    kDrawNoOptimization = 64,
    kDrawFillTextBoundaryStart = 256,
    kDrawFillTextBoundaryEnd = 512,
    kDrawFillSelectionWindow = 1024,
    kDrawNoForceByLayer = 2048,
    kDrawIsInWCS = 4096
  };
  enum ShadowFlags {
    kShadowsCastAndReceive = 0,
    kShadowsDoesNotCast = 1,
    kShadowsDoesNotReceive = 2,
    kShadowsIgnore = 3
  };

  // Setters. setColor takes a colour index (0 by block, 256 by layer); setTrueColor any colour.
  virtual void setColor(std::uint16_t color) = 0;
  virtual void setTrueColor(const AcCmEntityColor& color) = 0;
  virtual void setLayer(AcDbObjectId layerId) = 0;
  virtual void setLineType(AcDbObjectId linetypeId) = 0;
  virtual void setSelectionMarker(AcGsMarker marker) = 0;
  virtual void setFillType(AcGiFillType fillType) = 0;
  virtual void setLineWeight(AcDb::LineWeight lineWeight) = 0;
  virtual void setLineTypeScale(double scale = 1.0) = 0;
  virtual void setThickness(double thickness) = 0;
  // The further traits; a traits object that does not keep one ignores its setter.
  virtual void setVisualStyle(AcDbObjectId visualStyleId) {}
  virtual void setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id = AcDbObjectId()) {}
  virtual void setMaterial(AcDbObjectId materialId) {}
  virtual void setMapper(const AcGiMapper* mapper) {}
  virtual void setSectionable(bool sectionable) {}
  // eOk when kept, eNotApplicable otherwise.
  virtual Acad::ErrorStatus setDrawFlags(std::uint32_t flags) { return Acad::eNotApplicable; }
  virtual Acad::ErrorStatus setShadowFlags(ShadowFlags flags) { return Acad::eNotApplicable; }
  virtual void setSelectionGeom(bool selectionGeom) {}
  virtual void setTransparency(const AcCmTransparency& transparency) {}

  // Getters. color answers the colour index of the colour in force.
  virtual std::uint16_t color() const = 0;
  virtual AcCmEntityColor trueColor() const = 0;
  virtual AcDbObjectId layerId() const = 0;
  virtual AcDbObjectId lineTypeId() const = 0;
  virtual AcGiFillType fillType() const = 0;
  virtual AcDb::LineWeight lineWeight() const = 0;
  virtual double lineTypeScale() const = 0;
  virtual double thickness() const = 0;
  // Neutral answers for the traits a traits object does not keep.
  virtual AcDbObjectId visualStyle() const { return AcDbObjectId(); }
  // The type, and the plot style's id in id.
  virtual AcDb::PlotStyleNameType getPlotStyleNameId(AcDbObjectId& id) const {
    id = AcDbObjectId();
    return AcDb::kPlotStyleNameByLayer;
  }
  virtual AcDbObjectId materialId() const { return AcDbObjectId(); }
  virtual const AcGiMapper* mapper() const { return nullptr; }
  virtual bool sectionable() const { return false; }
  virtual std::uint32_t drawFlags() const { return 0; }
  virtual ShadowFlags shadowFlags() const { return kShadowsCastAndReceive; }
  virtual bool selectionGeom() const { return false; }
  virtual AcCmTransparency transparency() const { return AcCmTransparency(); }

  // Marker overrides (the markers of nested drawables replaced by one marker).
  virtual void pushMarkerOverride(bool flag, AcGsMarker marker) {}
  virtual void popMarkerOverride() {}
  virtual void clearMarkerOverride() {}

protected:
  AcGiSubEntityTraits() = default;
};

// The traits a drawable receives in setAttributes before it draws.
class ACAD_API AcGiDrawableTraits : public AcGiSubEntityTraits {
public:
  ACRX_DECLARE_MEMBERS(AcGiDrawableTraits);

protected:
  AcGiDrawableTraits() = default;
};
