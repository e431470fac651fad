/*
 * Forwards each public drawing call to its sub counterpart, which derived classes override; the
 * defaults set no attributes and draw nothing, and subWorldDraw answers false.
 */
#include <acad/AcGiDrawable.h>

AcGiDrawable::~AcGiDrawable() = default;

std::uint32_t AcGiDrawable::setAttributes(AcGiDrawableTraits* traits) { return subSetAttributes(traits); }

bool AcGiDrawable::worldDraw(AcGiWorldDraw* worldDraw) { return subWorldDraw(worldDraw); }

void AcGiDrawable::viewportDraw(AcGiViewportDraw* viewportDraw) { subViewportDraw(viewportDraw); }

std::uint32_t AcGiDrawable::subSetAttributes(AcGiDrawableTraits*) { return kDrawableNone; }

bool AcGiDrawable::subWorldDraw(AcGiWorldDraw*) { return false; }

void AcGiDrawable::subViewportDraw(AcGiViewportDraw*) {}
