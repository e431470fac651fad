/*
 * Turns drawing objects into numbered items of the registered maker's IFC output file.
 * captureObject opens one object and wraps what captureDrawable returns in a shape representation.
 * captureDrawable lets the object draw into a fresh representation, then writes the faces, curves
 * and mapped items collected there. Block contents come back into captureDrawable through
 * IfcGiGeometryFA::draw, so the maker's current representation and the wrapper's current entity
 * and colour stack are shared by nested calls and have to be put back on the way out.
 */
#include "corvex/ifcexport/IfcGiCapture.h"

#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/ifcexport/IfcGiContexts.h"
#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"
#include "corvex/ifcexport/ifcMaker.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"
#include "corvex/ifcexport/ifcStyleWriters.h"

#include <acad/AcDbArc.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcRxClass.h>
#include <halcore/BetaCode.h>

#include <memory>

namespace {

// The RGB of a colour index, 7 taken as 9.
int rgbOfIndex(int index) { return qenCaptureRgbOfIndex(index == 7 ? 9 : index); }

bool isPipeClass(const AcRxClass* cls)
{
    if (cls == nullptr)
        return false;
    const CString name = cls->name();
    return name.CompareNoCase(L"qenDbRohr") == 0 || name.CompareNoCase(L"qenDbFlexRohr") == 0;
}

bool startsWithAecb(const AcRxClass* cls)
{
    return cls != nullptr && CString(cls->name()).Left(4) == L"Aecb";
}

}  // namespace

void beginIfcEntityColour(const AcDbEntity* entity)
{
    if (entity == nullptr)
        return;
    IfcGiWrapper::CurrentEntity& current = IfcGiWrapper::currentEntity();
    current.hasEntity = true;
    current.layer = entity->layerId();
    int index = entity->colorIndex();
    // 256 is by layer. A layer colour reported as zero is handled like by block below, while a
    // failed lookup takes -2 so that it is not mistaken for by block.
    if (index == 256) {
        bool isZero = false;
        if (!qenCaptureLayerColour(current.layer, index, isZero))
            index = -2;  // converted directly as index 0
        else if (isZero)
            index = 0;
    }
    std::vector<int>& stack = IfcGiWrapper::colourStack();
    if (index == 0) {
        // Pushing -1 in navisworksMode means no style gets written from this colour; otherwise the
        // enclosing colour is pushed again, so that one push per entity matches one pop in
        // captureDrawable.
        const ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
        stack.push_back(maker != nullptr && maker->navisworksMode ? -1 : IfcGiWrapper::topColour());
        return;
    }
    stack.push_back(rgbOfIndex(index == -2 ? 0 : index));
}

// By layer is resolved through the layer of the current entity, not through the colour itself, so
// beginIfcEntityColour has to run first. By block takes the top of the stack, which that call has
// already set to the entity's own resolved colour. Without a current entity, or when the layer
// lookup fails, the result is 0, which is black and not the "no colour" value -1.
int ifcColourToRgb(const AcCmEntityColor& colour)
{
    switch (colour.colorMethod()) {
    case AcCmEntityColor::kByLayer: {
        const IfcGiWrapper::CurrentEntity& current = IfcGiWrapper::currentEntity();
        int index = 0;
        bool isZero = false;
        if (!current.hasEntity || !qenCaptureLayerColour(current.layer, index, isZero))
            return 0;
        return isZero ? IfcGiWrapper::topColour() : rgbOfIndex(index);
    }
    case AcCmEntityColor::kByBlock:
        return IfcGiWrapper::topColour();
    case AcCmEntityColor::kByColor:
        return static_cast<int>(colour.trueColor());
    case AcCmEntityColor::kByACI:
        return rgbOfIndex(colour.colorIndex());
    default:
        return 0;
    }
}

void setIfcTraitsFromEntity(AcGiDrawable* drawable)
{
    const AcDbEntity* entity = AcDbEntity::cast(drawable);
    if (entity == nullptr)
        return;
    IfcGiSubEntityTraits& traits = IfcGiWrapper::traits();
    traits.setTrueColor(entity->entityColor());
    traits.setLayer(entity->layerId());
    traits.setLineType(entity->linetypeId());
    traits.setLineTypeScale(entity->linetypeScale());
    traits.setLineWeight(entity->lineWeight());
    // The thickness is the entity's own: another entity's does not carry over.
    const double thickness = qenCaptureOwnThickness(entity);
    traits.setThickness(thickness);
}

// Writes the chain from the inside out, because each record needs the number of the one written
// before it: rendering, style, assignment, and last the styled item that ties them to the
// geometry.
void writeIfcSurfaceStyle(ifcOutputFile& file, int item, int colour)
{
    if (colour == -1)
        return;
    const int rendering = ifcSurfaceStyleRenderingArgs().write(file, colour);
    const int style = ifcSurfaceStyleArgs(L"").write(file, {rendering});
    const int assignment = ifcPresentationStyleAssignmentArgs().write(file, {style});
    ifcStyledItemArgs(L"").write(file, item, {assignment});
}

void writeIfcCurveStyle(ifcOutputFile& file, int item, int colour)
{
    if (colour == -1)
        return;
    const int style = ifcCurveStyleArgs(L"").write(file, colour);
    const int assignment = ifcPresentationStyleAssignmentArgs().write(file, {style});
    ifcStyledItemArgs(L"").write(file, item, {assignment});
}

int writeIfcMappedShape(ifcOutputFile& file, const std::vector<int>& items, const CString& type)
{
    const int map = ifcRepresentationMapArgs().write(file, items, type);
    return ifcMappedItemArgs().write(file, map, AcGeMatrix3d());
}

// Returns the item numbers the drawable yields, empty when it yields nothing. The early returns
// come before any shared state is changed, so they have nothing to restore; code added after them
// must run through to the restoring steps at the end.
std::vector<int> captureDrawable(AcGiDrawable* drawable)
{
    std::vector<int> result;
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (drawable == nullptr || maker == nullptr || maker->outputFile() == nullptr)
        return result;
    if (AcDbAnschluss::cast(drawable) != nullptr || startsWithAecb(drawable->isA()))
        return result;
    ifcOutputFile& file = *maker->outputFile();
    const IfcGiWrapper::CurrentEntity outerEntity = IfcGiWrapper::currentEntity();
    const AcDbEntity* entity = AcDbEntity::cast(drawable);
    const std::size_t stackBefore = IfcGiWrapper::colourStack().size();
    if (entity != nullptr)
        beginIfcEntityColour(entity);

    // The outer representation is only borrowed here and set again at the end. The new one has to
    // be current before the object draws, since the geometry callbacks look it up through the
    // maker.
    ifcGraphicalRepresentationDirect* kept = maker->currentRepresentation();
    auto rep = std::make_unique<ifcGraphicalRepresentationDirect>();
    maker->setCurrentRepresentation(rep.get());
    setIfcTraitsFromEntity(drawable);
    CString type = L"'Brep'";

    // Such a pipe is not asked to draw itself: its two end points and outer diameter are enough. A
    // diameter of 100 with insulation of 20 gives a cylinder of 140.
    if (isPipeClass(drawable->isA()) && BetaCode::Check(L"IFCExportPipesAsExtrusion") != 0) {
        if (const auto* pipe = qenDbConnectedObject::cast(drawable)) {
            type = L"'SweptSolid'";
            const double d = qenCadAttMan::getDblValue(pipe->objectId(), L"QEN_3D_DIAMETER", 0.0);
            const double t = qenCadAttMan::getDblValue(pipe->objectId(), L"QEN_3D_INSULATION_THICKNESS", 0.0);
            const int cylinder = rep->writeCylinder(d + 2.0 * t, pipe->startpoint(), pipe->endpoint());
            result.push_back(writeIfcMappedShape(file, {cylinder}, L"'SweptSolid'"));
        }
    } else {
        IfcGiWorldDraw& wd = IfcGiWrapper::worldDraw();
        // A block reference goes straight to the geometry sink, which writes its definition once
        // and adds a mapped item to rep. Other objects draw themselves, and a false from worldDraw
        // asks for the viewport pass.
        if (const auto* reference = AcDbBlockReference::cast(drawable)) {
            IfcGiWrapper::worldGeometry().sink().draw(const_cast<AcDbBlockReference*>(reference));
        } else if (!drawable->worldDraw(&wd)) {
            drawable->viewportDraw(&IfcGiWrapper::viewportDraw());
        }
        std::vector<int> breps;
        std::vector<int> curves;
        if (rep->facesEnabled) {
            maker->writeUniqueVertices(rep->loops);
            breps.push_back(rep->writeFacetedBrep());
        }
        if (rep->curvesEnabled && maker->navisworksMode) {
            // Circles and trimmed curves first: writing the polylines clears the curves flag.
            maker->writeUniqueVertices(rep->polylines);
            rep->writeCircles(curves);
            rep->writeTrimmedCurves(curves);
            rep->writePolylines(curves);
        }
        // The faces need a style of their own here, as they are about to share a map with breps
        // styled separately, or the result with curves coloured on their own. For faces alone the
        // style goes on the mapped item further down.
        if ((!rep->styledBreps.empty() || !curves.empty()) && !breps.empty())
            writeIfcSurfaceStyle(file, breps.back(), rep->styleKey);
        breps.insert(breps.end(), rep->styledBreps.begin(), rep->styledBreps.end());
        if (!breps.empty())
            result.push_back(writeIfcMappedShape(file, breps, L"'Brep'"));
        if (!curves.empty()) {
            type = L"'Curve'";
            const int item = writeIfcMappedShape(file, curves, L"'Curve'");
            result.push_back(item);
            writeIfcCurveStyle(file, item, rep->styleKey);
        }
        if (rep->hasMappedItems)
            result.insert(result.end(), rep->mappedItems.begin(), rep->mappedItems.end());
    }
    // Only a lone, non-curve item is styled as a whole. Curves already have their curve style, and
    // a mapped block item was styled when it was drawn.
    if (result.size() == 1 && result[0] != 0 && rep->hasMappedItems == 0 && rep->styledBreps.empty() &&
        type != L"'Curve'")
        writeIfcSurfaceStyle(file, result[0], rep->styleKey);

    // The maker gets the outer representation back before rep is freed, so it never points at a
    // deleted one.
    maker->setCurrentRepresentation(kept);
    rep.reset();
    std::vector<int>& stack = IfcGiWrapper::colourStack();
    // The size comparison pops only what this call pushed; a drawable that is no entity pushed
    // nothing.
    if (stack.size() > stackBefore)
        stack.pop_back();
    IfcGiWrapper::currentEntity() = outerEntity;
    return result;
}

int captureObject(const AcDbObjectId& objectId, bool forProduct)
{
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (maker == nullptr || maker->outputFile() == nullptr)
        return -1;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, objectId, AcDb::kForRead) != Acad::eOk)
        return -1;
    // The mode is set before the capture because it decides whether curves are written and what
    // by-block entities push.
    maker->navisworksMode = (maker->targetApplication == L"Autodesk Navisworks") || forProduct ? 1 : 0;
    const std::vector<int> items = captureDrawable(object);
    int result = -1;
    // An empty list and a single 0 both count as no geometry and leave the result at -1.
    if (!items.empty() && !(items.size() == 1 && items[0] == 0)) {
        result = ifcShapeRepresentationArgs(L"'Body'", L"'MappedRepresentation'").write(*maker->outputFile(), items);
        // This empties the whole stack, not just one level, so captureObject belongs at the
        // outermost level: called during a running capture it would drop the outer colours.
        IfcGiWrapper::colourStack().clear();
    }
    object->close();
    return result;
}
