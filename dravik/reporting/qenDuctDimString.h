#pragma once
// The short size text of a duct part or inline-equipment item, taken from the last connection
// with a cross-section (connection 0 when none has one): "K_<w>x<h>", "R_<DN> mm" (equipment:
// the diameter) or "O_<w>x<h>"; empty for other profiles or without connections.
#include "dravik/duct/DravikExport.h"

#include <mfc/CString.h>

class qenDbDuctAnschluss;

// ends[0 .. count - 1] in list order (null entries are skipped); byDiameter for equipment.
DRAVIK_API CString qenDuctDimString(const qenDbDuctAnschluss* const* ends, int count, bool byDiameter);
