#pragma once
// The trait store of the capture families and its accessors: every setter but setColor,
// setTrueColor and setMaterial stores its argument (the draw-flags and shadow-flags setters
// answer eOk), every getter answers the stored value (color the index of the stored colour);
// the plot style is not kept (its setter does nothing, its getter answers type 0). The three
// setters a family tells its consumer about are its own. reset gives the starting state:
// black by colour, null ids, marker 0, line weight by line-weight default, linetype scale 1,
// thickness 0, no mapper, sectionable, no flags, transparency cleared, and the fill type given.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiSubEntityTraits.h>

struct CORVEX_API qenCaptureTraitStore {
    AcCmEntityColor color{0, 0, 0};
    AcDbObjectId layer;
    AcDbObjectId linetype;
    AcGsMarker selectionMarker = 0;
    int fillType = kAcGiFillAlways;
    int lineWeight = AcDb::kLnWtByLwDefault;
    double linetypeScale = 1.0;
    double thickness = 0.0;
    AcDbObjectId visualStyle;
    AcDbObjectId material;
    const AcGiMapper* mapper = nullptr;
    bool sectionable = true;
    std::uint32_t drawFlags = 0;
    int shadowFlags = 0;
    bool selectionGeom = false;
    AcCmTransparency transparency;

    void reset(AcGiFillType fill);
};

class CORVEX_API qenCaptureGiSubEntityTraits : public AcGiSubEntityTraits {
public:
    void setColor(std::uint16_t color) override = 0;
    void setTrueColor(const AcCmEntityColor& color) override = 0;
    void setMaterial(AcDbObjectId materialId) override = 0;

    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    void setSelectionMarker(AcGsMarker marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale = 1.0) override;
    void setThickness(double thickness) override;
    void setVisualStyle(AcDbObjectId visualStyleId) override;
    void setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id = AcDbObjectId()) override;
    void setMapper(const AcGiMapper* mapper) override;
    void setSectionable(bool sectionable) override;
    Acad::ErrorStatus setDrawFlags(std::uint32_t flags) override;
    Acad::ErrorStatus setShadowFlags(ShadowFlags flags) override;
    void setSelectionGeom(bool selectionGeom) override;
    void setTransparency(const AcCmTransparency& transparency) override;

    std::uint16_t color() const override;
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;
    AcDbObjectId visualStyle() const override;
    AcDb::PlotStyleNameType getPlotStyleNameId(AcDbObjectId& id) const override;
    AcDbObjectId materialId() const override;
    const AcGiMapper* mapper() const override;
    bool sectionable() const override;
    std::uint32_t drawFlags() const override;
    ShadowFlags shadowFlags() const override;
    bool selectionGeom() const override;
    AcCmTransparency transparency() const override;

    qenCaptureTraitStore m_traits;
};

// The traits' start state for a capture: fill "never" for mode 2, else "always".
CORVEX_API void resetCaptureTraits(qenCaptureGiSubEntityTraits& traits, int mode);
