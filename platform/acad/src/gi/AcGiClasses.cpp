// Run-time classes of the drawing interfaces, registered when the host library loads.
#include <acad/AcGiDrawable.h>
#include <acad/AcGiGlyph.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

// Each line names a class and its parent for the run-time type system. The NO_CONS form registers
// no way to create an object, so these classes can't be instantiated through their descriptors.
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiSubEntityTraits, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawableTraits, AcGiSubEntityTraits)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiContext, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewport, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiGeometry, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportGeometry, AcGiGeometry)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiCommonDraw, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiWorldDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiViewportDraw, AcGiCommonDraw)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiDrawable, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcGiGlyph, AcGiDrawable)

namespace {

struct GiStartup {
  // Registers parents ahead of their children, in the order of the definitions above; a new class
  // needs both a definition and a call here.
  GiStartup() {
    AcGiSubEntityTraits::rxInit();
    AcGiDrawableTraits::rxInit();
    AcGiContext::rxInit();
    AcGiViewport::rxInit();
    AcGiGeometry::rxInit();
    AcGiWorldGeometry::rxInit();
    AcGiViewportGeometry::rxInit();
    AcGiCommonDraw::rxInit();
    AcGiWorldDraw::rxInit();
    AcGiViewportDraw::rxInit();
    AcGiDrawable::rxInit();
    AcGiGlyph::rxInit();
    // Links the registered classes into the tree, so it has to follow every rxInit call.
    acrxBuildClassHierarchy();
  }
};

// Constructing this object is what runs the registration, during static initialisation.
const GiStartup startup;

}  // namespace
