#pragma once
// Colour, layer, linetype and line weight of a new object, as the layer naming manager hands
// them out (qenFrameworkManager::getEntityPropsFor).
#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>

struct qenEntPropsContainer {
    AcCmColor color;
    AcDbObjectId layerId;
    AcDbObjectId linetypeId;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
};
