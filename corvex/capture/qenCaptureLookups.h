#pragma once
// What the capture families (IFC, STEP, three.js) look up the same way:
//   qenCaptureLayerColour    a layer's colour index and whether it is layer "0" (false when it
//                            does not open);
//   qenCaptureRgbOfIndex     the RGB (0xRRGGBB) of a colour index, as the host converts it;
//   qenCaptureIgnoredBlock   "AVE_GLOBAL", "AVE_RENDER" and "RM_SDB" (any case) are not drawn;
//   qenCaptureOwnThickness   the thickness of a lightweight polyline, line or arc, 0 for others;
//   qenCaptureReadMaterial   a material's colours, opacity and shininess; the by-layer material is
//                            the layer's (false without a layer, or when either does not open).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGiMaterial.h>

class AcDbBlockTableRecord;
class AcDbEntity;

CORVEX_API bool qenCaptureLayerColour(const AcDbObjectId& layerId, int& index, bool& isZero);
CORVEX_API int qenCaptureRgbOfIndex(int index);
CORVEX_API bool qenCaptureIgnoredBlock(const AcDbBlockTableRecord* block);
CORVEX_API double qenCaptureOwnThickness(const AcDbEntity* entity);

struct CORVEX_API qenCaptureMaterial {
    AcDbObjectId id;
    AcGiMaterialColor ambient, diffuse, specular;
    double shininess = 0.0;
    double opacity = 1.0;
    // At least one of the three colours overrides.
    bool overrides() const;
};
CORVEX_API bool qenCaptureReadMaterial(const AcDbObjectId& materialId, const AcDbObjectId& layerId,
                                       qenCaptureMaterial& material);
