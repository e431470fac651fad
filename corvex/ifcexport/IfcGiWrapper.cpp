/*
 * Keeps the capture family's state in a single object, and the accessors hand out references into
 * it, so what one caller changes every later caller sees. Colours take one path: a material is
 * resolved to its diffuse colour, passed to setCurrentColor and stored as the style key of the
 * maker's current representation. The maker therefore has to be registered, with a representation
 * current, before colours are set.
 */
#include "corvex/ifcexport/IfcGiWrapper.h"

#include "corvex/capture/qenCaptureLookups.h"

#include "corvex/ifcexport/IfcGiCapture.h"
#include "corvex/ifcexport/IfcGiContexts.h"
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"
#include "corvex/ifcexport/ifcMaker.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbSymbolTableRecord.h>

namespace {

struct FamilyState {
    ifcMaker* maker = nullptr;
    IfcGiSubEntityTraits traits;
    IfcGiWorldDraw worldDraw;
    IfcGiViewportDraw viewportDraw;
    IfcGiWorldGeometry worldGeometry;
    IfcGiViewportGeometry viewportGeometry;
    IfcGiContext context;
    IfcGiWrapper::CurrentEntity entity;
    std::vector<int> colours;
    std::vector<IfcGiWrapper::PushedTransform> transforms;
    AcGeMatrix3d current;

    FamilyState()
    {
        resetCaptureTraits(traits, 4);
        initCaptureDrawState(worldDraw, kAcGiRenderCommand);
        initCaptureDrawState(viewportDraw, kAcGiRenderCommand);
    }
};

// Made on first use and kept for the process (the host may still hold its classes at exit).
FamilyState& family()
{
    static FamilyState* state = new FamilyState();
    return *state;
}

}  // namespace

void IfcGiWrapper::setIfcMakerPtr(ifcMaker* maker) { family().maker = maker; }
ifcMaker* IfcGiWrapper::ifcMakerPtr() { return family().maker; }

void IfcGiWrapper::setCurrentColor(const AcCmEntityColor& color)
{
    ifcMaker* maker = family().maker;
    // Without a maker or a current representation the colour is dropped, not kept for the next
    // representation.
    if (maker != nullptr && maker->currentRepresentation() != nullptr)
        maker->currentRepresentation()->setCurrentStyleKey(ifcColourToRgb(color));
}

void IfcGiWrapper::setCurrentMaterial(const AcDbObjectId& materialId)
{
    const CurrentEntity& entity = family().entity;
    qenCaptureMaterial material;
    // Before any entity is current a null layer id is passed. A material that cannot be read, or
    // that overrides nothing, leaves the present style key as it is.
    if (qenCaptureReadMaterial(materialId, entity.hasEntity ? entity.layer : AcDbObjectId(), material) &&
        material.overrides())
        setCurrentColor(material.diffuse.color());
}

IfcGiSubEntityTraits& IfcGiWrapper::traits() { return family().traits; }
IfcGiWorldDraw& IfcGiWrapper::worldDraw() { return family().worldDraw; }
IfcGiViewportDraw& IfcGiWrapper::viewportDraw() { return family().viewportDraw; }
IfcGiWorldGeometry& IfcGiWrapper::worldGeometry() { return family().worldGeometry; }
IfcGiViewportGeometry& IfcGiWrapper::viewportGeometry() { return family().viewportGeometry; }
IfcGiContext& IfcGiWrapper::context() { return family().context; }
IfcGiWrapper::CurrentEntity& IfcGiWrapper::currentEntity() { return family().entity; }
std::vector<int>& IfcGiWrapper::colourStack() { return family().colours; }
// Black on the stack is 0 as well, so a caller that must tell black from an empty stack has to
// look at colourStack itself.
int IfcGiWrapper::topColour() { return family().colours.empty() ? 0 : family().colours.back(); }
std::vector<IfcGiWrapper::PushedTransform>& IfcGiWrapper::transformStack() { return family().transforms; }
AcGeMatrix3d& IfcGiWrapper::currentTransform() { return family().current; }
