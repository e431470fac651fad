#pragma once
// The process-wide state of the STEP capture family and its entry points. The export driver
// registers its maker (setStpMakerPtr) before it exports; the capture finds the maker, and
// through it the current representation and the output file, only here. The state, made on
// first use and kept for the process: the maker pointer, the one traits object (fill always),
// the world and viewport draws (regen type 4, so objects draw their shaded form), their
// geometries, the context, the layer of the entity being exported, the colour stack (0xRRGGBB,
// innermost last) and the model-transform stack with the current model transform. One export
// at a time, on the main thread.
#include "corvex/capture/qenCaptureTransforms.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>

#include <vector>

class AcDbEntity;
class AcGiDrawable;
class StpGiContext;
class StpGiSubEntityTraits;
class StpGiViewportDraw;
class StpGiViewportGeometry;
class StpGiWorldDraw;
class StpGiWorldGeometry;
class StpGraphicalRepresentationDirect;
class StpMaker;

class CORVEX_API StpGiWrapper {
public:
    static void setStpMakerPtr(StpMaker* maker);
    static StpMaker* stpMakerPtr();
    // The maker's current representation; null without.
    static StpGraphicalRepresentationDirect* representation();

    // The colour as RGB (by layer: the layer's, 7 taken as 9, or on layer "0" the top of the
    // stack; by block: the top of the stack) applied to the current representation.
    static void setCurrentColor(const AcCmEntityColor& color);
    // A material whose ambient, diffuse or specular colour overrides gives its diffuse colour;
    // the by-layer material is the current entity's layer's.
    static void setCurrentMaterial(const AcDbObjectId& materialId);
    static int colourToRgb(const AcCmEntityColor& color);
    // The representation takes the colour; faces pending in another colour are closed into a
    // shell of that colour first. A representation holding a block instance keeps its colour.
    static void applyColour(StpGraphicalRepresentationDirect& rep, int rgb);

    // Makes the entity current and pushes its colour (index 7 as 9; by layer the layer's index
    // as it is; by block the top of the stack again).
    static void beginEntityColour(const AcDbEntity* entity);
    // The traits take the entity's colour, layer, linetype, linetype scale, line weight and
    // thickness (that of a lightweight polyline, line or arc; 0 for any other entity).
    static void setTraitsFromEntity(AcGiDrawable* drawable);

    static StpGiSubEntityTraits& traits();
    static StpGiWorldDraw& worldDraw();
    static StpGiViewportDraw& viewportDraw();
    static StpGiWorldGeometry& worldGeometry();
    static StpGiViewportGeometry& viewportGeometry();
    static StpGiContext& context();

    // The entity being exported (by its layer); hasEntity false before any.
    struct CurrentEntity {
        bool hasEntity = false;
        AcDbObjectId layer;
    };
    static CurrentEntity& currentEntity();
    static std::vector<int>& colourStack();
    // The colour on top of the stack; 0 when it is empty.
    static int topColour();
    static std::vector<qenCapturePushedTransform>& transformStack();
    static AcGeMatrix3d& currentTransform();
};
