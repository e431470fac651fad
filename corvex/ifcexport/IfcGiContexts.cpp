/*
 * Defines the class members of the IfcGi contexts through one family macro and gives the classes
 * defaulted constructors and destructors out of line; what they do while drawing comes from the
 * capture bases they derive from.
 */
#include "corvex/ifcexport/IfcGiContexts.h"

#include "corvex/capture/qenCaptureFamilyClasses.h"

QEN_CAPTURE_FAMILY_DEFINE_MEMBERS(IfcGi)

IfcGiContext::IfcGiContext() = default;
IfcGiContext::~IfcGiContext() = default;
IfcGiSubEntityTraits::IfcGiSubEntityTraits() = default;
IfcGiSubEntityTraits::~IfcGiSubEntityTraits() = default;
IfcGiViewport::IfcGiViewport() = default;
IfcGiViewport::~IfcGiViewport() = default;
IfcGiViewportGeometry::IfcGiViewportGeometry() = default;
IfcGiViewportGeometry::~IfcGiViewportGeometry() = default;
IfcGiWorldGeometry::IfcGiWorldGeometry() = default;
IfcGiWorldGeometry::~IfcGiWorldGeometry() = default;
IfcGiViewportDraw::IfcGiViewportDraw() = default;
IfcGiViewportDraw::~IfcGiViewportDraw() = default;
IfcGiWorldDraw::IfcGiWorldDraw() = default;
IfcGiWorldDraw::~IfcGiWorldDraw() = default;
