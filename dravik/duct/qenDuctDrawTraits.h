#pragma once
// Traits of the duct module's drawing: the stream's drawing's global material, the material set
// on the draw context's sub-entity traits (nothing without a context) and the plan-type record
// named in an entity's layer.
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>

class AcDbEntity;
class QenStreamAcad;

AcDbObjectId qenDuctGlobalMaterial(const QenStreamAcad& stream);
void qenDuctSetMaterial(QenStreamAcad& stream, const AcDbObjectId& material);
// The plan-type record of the entity's layer name split by the layer key of the stream's drawing;
// null when the name does not fit the key or names none.
AcDbObjectId qenDuctPlanTypeOf(const AcDbEntity& entity, const QenStreamAcad& stream);
