#pragma once
// Capturing drawing objects into IFC geometry of the registered maker (IfcGiWrapper):
//   captureObject     one object's shape representation ('Body', 'MappedRepresentation') over
//                     what it draws, -1 when it cannot be opened or yields nothing;
//   captureDrawable   the item numbers a drawable yields: its faces as one styled faceted brep
//                     behind a representation map and mapped item, its curves (Navisworks mode
//                     only) likewise with a curve style, and the mapped items of its block
//                     references. Connection objects and "Aecb..." classes yield nothing;
//                     "qenDbRohr"/"qenDbFlexRohr" connected objects become one extruded cylinder
//                     of diameter plus twice the insulation while "IFCExportPipesAsExtrusion"
//                     is on. A nested capture keeps and restores the outer representation and
//                     current entity.
// Colours are ints 0x00RRGGBB, -1 for none; ACI 7 is taken as ACI 9 (white shows as grey).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <vector>

class AcDbEntity;
class AcGiDrawable;
class ifcOutputFile;

CORVEX_API int captureObject(const AcDbObjectId& objectId, bool forProduct);
CORVEX_API std::vector<int> captureDrawable(AcGiDrawable* drawable);

// Makes the entity current and pushes its colour (by layer: the layer's; by block: the top of
// the stack, -1 in Navisworks mode).
CORVEX_API void beginIfcEntityColour(const AcDbEntity* entity);
// The traits take the entity's colour, layer, linetype, linetype scale and line weight (and the
// thickness of lightweight polylines, lines and arcs).
CORVEX_API void setIfcTraitsFromEntity(AcGiDrawable* drawable);
CORVEX_API int ifcColourToRgb(const AcCmEntityColor& colour);

// Style chains of the capture; nothing for colour -1.
CORVEX_API void writeIfcSurfaceStyle(ifcOutputFile& file, int item, int colour);
CORVEX_API void writeIfcCurveStyle(ifcOutputFile& file, int item, int colour);
// A representation map of the items with the type and a mapped item of it with the identity.
CORVEX_API int writeIfcMappedShape(ifcOutputFile& file, const std::vector<int>& items, const CString& type);
