/*
 * Stores the drawing traits an entity sets and gives them back unchanged, so that they can be
 * asked for after the entity has drawn. Setters and getters work as pairs over plain members,
 * without validation and without telling anyone of a change. A value stays until its setter is
 * called again, so one object used for several drawings carries values from one into the next.
 */
#include "corvex/display/qenAcGiSubEntityTraits.h"

#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"

QEN_RX_CONTEXT_DEFINE_MEMBERS(qenAcGiSubEntityTraits, AcGiSubEntityTraits)
QEN_RX_DECLARE_CLASS(qenAcGiSubEntityTraits, AcGiSubEntityTraits, hCorvexInstance);

qenAcGiSubEntityTraits::qenAcGiSubEntityTraits() = default;
qenAcGiSubEntityTraits::~qenAcGiSubEntityTraits() = default;

void qenAcGiSubEntityTraits::setColor(std::uint16_t color) { m_color = color; }
// Colour index and true colour are kept side by side: setting one leaves the other as it was, so a
// reader of both has to decide which one counts.
void qenAcGiSubEntityTraits::setTrueColor(const AcCmEntityColor& color) { m_trueColor = color; }
void qenAcGiSubEntityTraits::setLayer(AcDbObjectId layerId) { m_layerId = layerId; }
void qenAcGiSubEntityTraits::setLineType(AcDbObjectId linetypeId) { m_linetypeId = linetypeId; }
void qenAcGiSubEntityTraits::setSelectionMarker(AcGsMarker) {}
void qenAcGiSubEntityTraits::setFillType(AcGiFillType fillType) { m_fillType = fillType; }
void qenAcGiSubEntityTraits::setLineWeight(AcDb::LineWeight lineWeight) { m_lineWeight = lineWeight; }
void qenAcGiSubEntityTraits::setLineTypeScale(double scale) { m_linetypeScale = scale; }
void qenAcGiSubEntityTraits::setThickness(double thickness) { m_thickness = thickness; }
// Type and id belong together, so one call replaces both and the pair read by getPlotStyleNameId
// stems from a single call.
void qenAcGiSubEntityTraits::setPlotStyleName(AcDb::PlotStyleNameType type, const AcDbObjectId& id)
{
    m_plotStyleType = type;
    m_plotStyleId = id;
}
void qenAcGiSubEntityTraits::setMaterial(AcDbObjectId materialId) { m_materialId = materialId; }
Acad::ErrorStatus qenAcGiSubEntityTraits::setDrawFlags(std::uint32_t) { return Acad::eNotImplementedYet; }
Acad::ErrorStatus qenAcGiSubEntityTraits::setShadowFlags(ShadowFlags) { return Acad::eNotImplementedYet; }

std::uint16_t qenAcGiSubEntityTraits::color() const { return m_color; }
AcCmEntityColor qenAcGiSubEntityTraits::trueColor() const { return m_trueColor; }
AcDbObjectId qenAcGiSubEntityTraits::layerId() const { return m_layerId; }
AcDbObjectId qenAcGiSubEntityTraits::lineTypeId() const { return m_linetypeId; }
// The member is an int, so the enum is cast back here; setFillType stores enum values, which makes
// the round trip exact. The line weight works the same way.
AcGiFillType qenAcGiSubEntityTraits::fillType() const { return static_cast<AcGiFillType>(m_fillType); }
AcDb::LineWeight qenAcGiSubEntityTraits::lineWeight() const { return static_cast<AcDb::LineWeight>(m_lineWeight); }
double qenAcGiSubEntityTraits::lineTypeScale() const { return m_linetypeScale; }
double qenAcGiSubEntityTraits::thickness() const { return m_thickness; }
AcDb::PlotStyleNameType qenAcGiSubEntityTraits::getPlotStyleNameId(AcDbObjectId& id) const
{
    id = m_plotStyleId;
    return static_cast<AcDb::PlotStyleNameType>(m_plotStyleType);
}
AcDbObjectId qenAcGiSubEntityTraits::materialId() const { return m_materialId; }
