#pragma once
// The drawing file of the room-label block: the configuration variable PV_ROOM_LABEL_BLOCK
// (absolute, or relative to the room-label folder "<installation>\Wexlo\User-Standards\Raumbeschrifter\",
// with or without ".dwg"), completed and localised; when it is missing the user is asked for
// another file.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

namespace RoomLabels {

// The room-label folder, ending with a backslash (empty without the application object).
CORVEX_API CString GetFolder();
// The completed file; unless bNoCheck, a missing file (with no block of its short name in the
// working drawing) is reported with OK and Cancel, and OK lets the user choose another one,
// stored in PV_ROOM_LABEL_BLOCK. bRelative: made relative by CalcRelativePath.
CORVEX_API CString GetFileName(bool bRelative, bool bNoCheck);
// The short name of GetFileName(false, true).
CORVEX_API CString GetBlockName();
// The path relative to the room-label folder when the folder's text occurs in it (ignoring
// case), else the path unchanged.
CORVEX_API CString CalcRelativePath(const CString& path);

}  // namespace RoomLabels
