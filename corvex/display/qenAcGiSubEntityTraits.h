#pragma once
// The traits of the recording drawing contexts: keeps colour index (7 at first), true colour
// (by RGB, black), layer, linetype, fill type (never fill), line weight (by layer), linetype
// scale (1.0), material, plot style (type 0, null id) and thickness (0.0). The other traits
// are not kept: their setters do nothing, the draw-flags and shadow-flags setters answer
// status 1, their getters the neutral answers.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGiSubEntityTraits.h>

class CORVEX_API qenAcGiSubEntityTraits : public AcGiSubEntityTraits {
public:
    ACRX_DECLARE_MEMBERS(qenAcGiSubEntityTraits);
    qenAcGiSubEntityTraits();
    ~qenAcGiSubEntityTraits() override;

    void setColor(std::uint16_t color) override;
    void setTrueColor(const AcCmEntityColor& color) override;
    void setLayer(AcDbObjectId layerId) override;
    void setLineType(AcDbObjectId linetypeId) override;
    void setSelectionMarker(AcGsMarker marker) override;
    void setFillType(AcGiFillType fillType) override;
    void setLineWeight(AcDb::LineWeight lineWeight) override;
    void setLineTypeScale(double scale = 1.0) override;
    void setThickness(double thickness) override;
    void setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id = AcDbObjectId()) override;
    void setMaterial(AcDbObjectId materialId) override;
    Acad::ErrorStatus setDrawFlags(std::uint32_t flags) override;
    Acad::ErrorStatus setShadowFlags(ShadowFlags flags) override;

    std::uint16_t color() const override;
    AcCmEntityColor trueColor() const override;
    AcDbObjectId layerId() const override;
    AcDbObjectId lineTypeId() const override;
    AcGiFillType fillType() const override;
    AcDb::LineWeight lineWeight() const override;
    double lineTypeScale() const override;
    double thickness() const override;
    AcDb::PlotStyleNameType getPlotStyleNameId(AcDbObjectId& id) const override;
    AcDbObjectId materialId() const override;

private:
    std::uint16_t m_color = 7;
    AcCmEntityColor m_trueColor{0, 0, 0};
    AcDbObjectId m_layerId;
    AcDbObjectId m_linetypeId;
    int m_fillType = kAcGiFillNever;
    int m_lineWeight = AcDb::kLnWtByLayer;
    double m_linetypeScale = 1.0;
    AcDbObjectId m_materialId;
    int m_plotStyleType = 0;
    AcDbObjectId m_plotStyleId;
    double m_thickness = 0.0;
};
