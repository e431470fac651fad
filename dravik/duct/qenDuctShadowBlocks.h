#pragma once
// The shadow-symbol blocks of the duct module, per drawing: found by name in the drawing or
// loaded into it from the symbol drawing of the same name in the module's symbol folder. A
// drawing file that is missing is remembered as missing for that drawing and not tried again.
// Entries go with their drawing (a database reactor), so a new drawing never sees the ids of
// an old one at the same address. Host main thread only.
#include "dravik/duct/DravikExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class AcDbDatabase;

namespace qenDuctShadowBlocks {

// Index 0..5: "q3dshadowRect", "q3dshadowRectI", "q3dshadowCircle", "q3dshadowCircleI",
// "q3dshadowOval", "q3dshadowOvalI".
DRAVIK_API const wchar_t* blockName(int index);
// The block of db for the index, or null when it is neither there nor loadable.
DRAVIK_API AcDbObjectId blockId(AcDbDatabase* db, int index);
// The folder the symbol drawings are read from (ends with a separator); the module's folder
// unless set (tests).
DRAVIK_API CString symbolFolder();
DRAVIK_API void setSymbolFolder(const CString& folder);
// Drawings with entries (for tests).
DRAVIK_API int cachedDatabaseCount();

}  // namespace qenDuctShadowBlocks
