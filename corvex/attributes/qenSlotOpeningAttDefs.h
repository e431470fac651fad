#pragma once
// Dimension attributes of the block references of slot and opening planning, recognised by
// their block names ("srh", "srv", "ws", "ds", "fs", "wd", "ud", "dd", "fd", each also with
// "-3d"; compared exactly): sizes from the absolute scale factors divided by the drawing unit,
// and for "srh", "ws" and "wd" the heights of top, axis and bottom above the unfinished and
// finished floor and below the ceiling of the storey. Every definition is a built-in number with
// unit 1004.
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

#include <vector>

// Whether the object opens as a block reference of one of the names.
CORVEX_API bool isSlotOrOpeningBlock(const AcDbObjectId& id);
// Appends the block's dimension attributes (nothing for other names); false when the object
// does not open as a block reference.
CORVEX_API bool getSlotOrOpeningDimAttDefs(const AcDbObjectId& id, std::vector<qenCadAttDef>& defs);
