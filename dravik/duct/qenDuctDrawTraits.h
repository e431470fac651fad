#pragma once
// Material traits of the duct module's drawing: the stream's drawing's global material and the
// material set on the draw context's sub-entity traits (nothing without a context).
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>

class QenStreamAcad;

AcDbObjectId qenDuctGlobalMaterial(const QenStreamAcad& stream);
void qenDuctSetMaterial(QenStreamAcad& stream, const AcDbObjectId& material);
