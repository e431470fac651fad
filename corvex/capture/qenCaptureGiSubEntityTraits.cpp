/*
 * Keeps a capture's drawing traits as plain values in m_traits: the setters here write a field and
 * the getters read it back, with no range check and no notice to anyone. Colour and material are
 * only read here; a derived class implements their setters and has to write m_traits.color and
 * m_traits.material itself, or the getters go on answering the start values. resetCaptureTraits
 * returns an object to its start state through the store, not through the setters.
 */
#include "corvex/capture/qenCaptureGiSubEntityTraits.h"

// The assignment takes every start value from the member initialisers in the header, so a field
// added there with an initialiser is reset without a change here.
void qenCaptureTraitStore::reset(AcGiFillType fill)
{
    *this = qenCaptureTraitStore();
    // Has to follow the assignment, which puts kAcGiFillAlways back into this field.
    fillType = fill;
}

void resetCaptureTraits(qenCaptureGiSubEntityTraits& traits, int mode)
{
    // Works on the store directly, so a family's own setColor and setMaterial do not run and a
    // consumer they inform hears nothing of the reset.
    traits.m_traits.reset(mode == 2 ? kAcGiFillNever : kAcGiFillAlways);
}

void qenCaptureGiSubEntityTraits::setLayer(AcDbObjectId layerId) { m_traits.layer = layerId; }
void qenCaptureGiSubEntityTraits::setLineType(AcDbObjectId linetypeId) { m_traits.linetype = linetypeId; }
void qenCaptureGiSubEntityTraits::setSelectionMarker(AcGsMarker marker) { m_traits.selectionMarker = marker; }
void qenCaptureGiSubEntityTraits::setFillType(AcGiFillType fillType) { m_traits.fillType = fillType; }
void qenCaptureGiSubEntityTraits::setLineWeight(AcDb::LineWeight lineWeight) { m_traits.lineWeight = lineWeight; }
void qenCaptureGiSubEntityTraits::setLineTypeScale(double scale) { m_traits.linetypeScale = scale; }
void qenCaptureGiSubEntityTraits::setThickness(double thickness) { m_traits.thickness = thickness; }
void qenCaptureGiSubEntityTraits::setVisualStyle(AcDbObjectId visualStyleId) { m_traits.visualStyle = visualStyleId; }
void qenCaptureGiSubEntityTraits::setPlotStyleName(AcDb::PlotStyleNameType, const AcDbObjectId&) {}
// Keeps the pointer alone: the mapper must outlive its use through mapper(), and reset forgets it
// without deleting it.
void qenCaptureGiSubEntityTraits::setMapper(const AcGiMapper* mapper) { m_traits.mapper = mapper; }
void qenCaptureGiSubEntityTraits::setSectionable(bool sectionable) { m_traits.sectionable = sectionable; }

Acad::ErrorStatus qenCaptureGiSubEntityTraits::setDrawFlags(std::uint32_t flags)
{
    m_traits.drawFlags = flags;
    return Acad::eOk;
}

Acad::ErrorStatus qenCaptureGiSubEntityTraits::setShadowFlags(ShadowFlags flags)
{
    m_traits.shadowFlags = flags;
    return Acad::eOk;
}

void qenCaptureGiSubEntityTraits::setSelectionGeom(bool selectionGeom) { m_traits.selectionGeom = selectionGeom; }
void qenCaptureGiSubEntityTraits::setTransparency(const AcCmTransparency& transparency)
{
    m_traits.transparency = transparency;
}

std::uint16_t qenCaptureGiSubEntityTraits::color() const
{
    // The index is asked of the stored colour on each call, so it follows whichever colour setter
    // ran last.
    return static_cast<std::uint16_t>(m_traits.color.colorIndex());
}
AcCmEntityColor qenCaptureGiSubEntityTraits::trueColor() const { return m_traits.color; }
AcDbObjectId qenCaptureGiSubEntityTraits::layerId() const { return m_traits.layer; }
AcDbObjectId qenCaptureGiSubEntityTraits::lineTypeId() const { return m_traits.linetype; }
AcGiFillType qenCaptureGiSubEntityTraits::fillType() const { return static_cast<AcGiFillType>(m_traits.fillType); }
AcDb::LineWeight qenCaptureGiSubEntityTraits::lineWeight() const
{
    return static_cast<AcDb::LineWeight>(m_traits.lineWeight);
}
double qenCaptureGiSubEntityTraits::lineTypeScale() const { return m_traits.linetypeScale; }
double qenCaptureGiSubEntityTraits::thickness() const { return m_traits.thickness; }
AcDbObjectId qenCaptureGiSubEntityTraits::visualStyle() const { return m_traits.visualStyle; }
AcDb::PlotStyleNameType qenCaptureGiSubEntityTraits::getPlotStyleNameId(AcDbObjectId&) const
{
    // The id argument is left untouched, so a caller must not expect it to be filled.
    return AcDb::kPlotStyleNameByLayer;
}
AcDbObjectId qenCaptureGiSubEntityTraits::materialId() const { return m_traits.material; }
const AcGiMapper* qenCaptureGiSubEntityTraits::mapper() const { return m_traits.mapper; }
bool qenCaptureGiSubEntityTraits::sectionable() const { return m_traits.sectionable; }
std::uint32_t qenCaptureGiSubEntityTraits::drawFlags() const { return m_traits.drawFlags; }
AcGiSubEntityTraits::ShadowFlags qenCaptureGiSubEntityTraits::shadowFlags() const
{
    return static_cast<ShadowFlags>(m_traits.shadowFlags);
}
bool qenCaptureGiSubEntityTraits::selectionGeom() const { return m_traits.selectionGeom; }
AcCmTransparency qenCaptureGiSubEntityTraits::transparency() const { return m_traits.transparency; }
