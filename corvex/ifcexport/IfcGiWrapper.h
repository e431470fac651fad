#pragma once
// The process-wide state of the IFC capture family and its entry points. The export driver
// registers its maker (setIfcMakerPtr) before it captures; the capture context finds the maker,
// and through it the current representation and the output file, only here. The state, made on
// first use and kept for the process: the maker pointer, the one traits object (fill always),
// the world and viewport draws (regen type 4, so objects draw their shaded form), their
// geometries, the context, the layer of the entity being captured, the colour stack (0x00RRGGBB
// or -1, innermost last) and the model-transform stack with the current model transform. One
// export captures at a time, on the main thread.
#include "corvex/capture/qenCaptureTransforms.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>

#include <vector>

class ifcMaker;
class IfcGiContext;
class IfcGiSubEntityTraits;
class IfcGiViewportDraw;
class IfcGiViewportGeometry;
class IfcGiWorldDraw;
class IfcGiWorldGeometry;

class CORVEX_API IfcGiWrapper {
public:
    static void setIfcMakerPtr(ifcMaker* maker);
    static ifcMaker* ifcMakerPtr();
    // The representation's style key becomes the colour's RGB (ifcColourToRgb).
    static void setCurrentColor(const AcCmEntityColor& color);
    // A material whose ambient, diffuse or specular colour overrides gives its diffuse colour;
    // the by-layer material is the current entity's layer's.
    static void setCurrentMaterial(const AcDbObjectId& materialId);

    static IfcGiSubEntityTraits& traits();
    static IfcGiWorldDraw& worldDraw();
    static IfcGiViewportDraw& viewportDraw();
    static IfcGiWorldGeometry& worldGeometry();
    static IfcGiViewportGeometry& viewportGeometry();
    static IfcGiContext& context();

    // The entity being captured (by its layer); hasEntity false before any.
    struct CurrentEntity {
        bool hasEntity = false;
        AcDbObjectId layer;
    };
    static CurrentEntity& currentEntity();
    static std::vector<int>& colourStack();
    // The colour on top of the stack; 0 when it is empty.
    static int topColour();
    // Pushed transforms; each remembers whether it changed the representation's transform.
    using PushedTransform = qenCapturePushedTransform;
    static std::vector<PushedTransform>& transformStack();
    static AcGeMatrix3d& currentTransform();
};
