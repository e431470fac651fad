#pragma once
// The process-wide state of the three.js capture family, valid during one conversion, and its
// entry points. captureModelSpace starts it afresh: black on the colour stack, no scales, no
// current entity, the base translation as the one transform. Colours are 0xRRGGBB; by block
// takes the enclosing entity's colour, by layer the layer's (on layer "0" the enclosing one).
// Main thread only; one conversion at a time.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGeVector3d.h>

#include <vector>

class AcDbBlockTableRecord;
class AcDbEntity;
class AcGiSubEntityTraits;
class ThreeJsModel;

struct CORVEX_API D2JGiState {
    ThreeJsModel* model = nullptr;
    int regenType = 4;
    AcGiSubEntityTraits* traits = nullptr;
    const AcDbEntity* entity = nullptr;
    std::vector<int> colours;            // innermost last
    std::vector<AcGeVector3d> scales;    // innermost last
    AcGeVector3d baseTranslation;
    std::vector<AcGeMatrix3d> transforms;
    AcGeMatrix3d current;
};

CORVEX_API D2JGiState& d2jState();
// The model the capture fills; null between conversions.
CORVEX_API void setD2JModel(ThreeJsModel* model);

CORVEX_API void captureModelSpace(AcDbBlockTableRecord* modelSpace, int regenType);
// Draws one entity (invisible ones and connection objects not).
CORVEX_API void exportEntityForJson(const AcDbEntity* entity);
CORVEX_API void beginJsonEntity(const AcDbEntity* entity);
CORVEX_API void endJsonEntity(const AcDbEntity* entity);
CORVEX_API int d2jColourToRgb(const AcCmEntityColor& colour);
// An odd number of negative scale factors on the scale stack.
CORVEX_API bool d2jIsMirrored();
