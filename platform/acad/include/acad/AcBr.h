#pragma once
// Enumerations of the boundary-representation traversers.
#include <acad/AcadErrorStatus.h>

namespace AcBr {

using ErrorStatus = Acad::ErrorStatus;

// How a loop bounds its face: the outer boundary, a hole, or not known.
enum LoopType { kLoopUnclassified = 0, kLoopExterior = 1, kLoopInterior = 2, kLoopWinding = 3 };

}  // namespace AcBr
