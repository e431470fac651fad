#pragma once
// The entities a VDI object draws, in its local frame and in no database: solids of the
// primitive types, sweeps and revolutions of its contour, and for a repetition copies of its
// sources' bodies. A failed construction leaves its shape out; an extrusion or revolution then
// shows its contour (magenta when no region can be made of it).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>

class AcDbEntity;
class CVdiObject;
class qenDbVdiEntity;

// Appends the object's entities (the caller owns them). True when something was appended; a
// repetition answers true unless its sources lead back to one being built (an ERROR line in
// the VDI log). An invalid object, or a contour that is no single region, gives false.
CORVEX_API bool buildGraphics(const CVdiObject& object, AcArray<AcDbEntity*>& entities);

// How a repetition reaches a source's body: appends a copy of each entity of the source's
// graphics (rebuilt when stale), transformed by the source's matrix. The product entity
// installs it; until then sources give nothing. Answers the one installed before.
using VdiSourceGraphics = void (*)(qenDbVdiEntity& source, AcArray<AcDbEntity*>& copies);
CORVEX_API VdiSourceGraphics setVdiSourceGraphics(VdiSourceGraphics provider);
