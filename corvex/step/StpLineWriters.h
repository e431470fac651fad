#pragma once
// The instance lines of the STEP export, each appended to the generator. Every writer takes its
// own number before it writes the lines it refers to, and answers that number. Coordinates and
// colour components are printed with "%f".
//   stpDefaultPlacement     point (0,0,0), axis (0,0,1), reference (1,0,0), each a line of its own;
//   stpPlacement            the same for a point, an axis and a reference direction;
//   stpPlacementFromMatrix  the identity: its origin and "$,$"; a rigid transform: its x, y and z
//                           directions, its origin and the placement (no line refers to y).
//   stpFace                 POLY_LOOP, FACE_OUTER_BOUND, PLANE and FACE_SURFACE of a face whose
//                           vertices are written; a triangle's plane through p0 along its normal,
//                           any other face's through p0 along its Newell normal. A face without
//                           a normal gets no FACE_SURFACE: -1.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

#include <vector>

class ifcSharedItemTable;
class StpGenerator;

CORVEX_API int stpCartesianPoint(StpGenerator& file, const AcGePoint3d& point);
CORVEX_API int stpDirection(StpGenerator& file, const AcGeVector3d& direction);
CORVEX_API int stpPlacement(StpGenerator& file, const AcGePoint3d& point, const AcGeVector3d& axis,
                            const AcGeVector3d& reference);
CORVEX_API int stpDefaultPlacement(StpGenerator& file);
// True when the transform keeps lengths and handedness (AcGe global tolerance).
CORVEX_API bool stpIsRigid(const AcGeMatrix3d& matrix);
CORVEX_API int stpPlacementFromMatrix(StpGenerator& file, const AcGeMatrix3d& matrix);
CORVEX_API int stpFace(StpGenerator& file, const ifcSharedItemTable& vertices, const AcGePoint3dArray& points);
CORVEX_API int stpClosedShell(StpGenerator& file, const std::vector<int>& faces);
CORVEX_API int stpFacetedBrep(StpGenerator& file, int shell);
// FACETED_BREP_SHAPE_REPRESENTATION over the items, in context #17.
CORVEX_API int stpShapeRepresentation(StpGenerator& file, const std::vector<int>& items);
// REPRESENTATION_MAP (its number first) of a shape representation of the items at the default
// placement.
CORVEX_API int stpRepresentationMap(StpGenerator& file, const std::vector<int>& items);
CORVEX_API int stpMappedItem(StpGenerator& file, int map, const AcGeMatrix3d& placement);
// The style chain of an item in colour 0xRRGGBB (-1: white); the STYLED_ITEM's number.
CORVEX_API int stpStyledItem(StpGenerator& file, int colour, int item);
CORVEX_API int stpShapeDefinition(StpGenerator& file, int shapeRepresentation);
// "#a, #b" or, with the other separator, "#a,#b".
CORVEX_API CString stpReferences(const std::vector<int>& numbers, const wchar_t* separator);
