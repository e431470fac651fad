#pragma once
// Changing the working drawing's layer key after objects were drawn: the checks that a function
// needing a layer part calls (asking the user, with the texts translated, before the key grows),
// and the change itself, which moves every model-space object to the layer its parts give under
// the new key.
//
// Layer-key layers are the layers whose names contain "_"; without them nothing is asked and
// nothing moved. A change notes old layer -> new name for every layer-key layer that fits the
// old key, stores the key, then creates the new layers and moves the objects: when the key
// cannot be stored nothing is created or moved.
#include "corvex/framework/CorvexExport.h"
#include "halvik/QENTARVARS.h"

#include <mfc/CString.h>

namespace FrameworkHelpers {

// Layer management is on, or the user just switched it on.
CORVEX_API bool CheckLayerMgrActive();
// The layer key has the part of the letter (E and P are added on request: "<<EEE>>_" in front,
// "<<PP>>_", with "<<AA>>_" before it when the plant is missing too, in front of the component);
// false when the user declines. Other letters answer true.
CORVEX_API bool CheckLayerMask(wchar_t letter);
// The part's placeholder is at least minimum wide, widened on request for E and M.
CORVEX_API bool CheckLayerMaskLength(wchar_t letter, int minimum);
// Stores the new key (CRVX_LAYERMASKE in that store) and, unless the user declines, moves the
// objects. True when objects were moved or there was nothing to move.
CORVEX_API bool ChangeLayerMask(const CString& newMask, VarSaveType saveType, bool noQuestion);
// For a key that adds or drops a part: asks once whether objects follow (unless the drawing's
// CRVX_LAYERMASKE_DONTASK says not to ask) and changes the key only then. A key that only
// changes widths changes nothing.
CORVEX_API void ChangeNonCompatibleLayerMask(const CString& newMask);

}  // namespace FrameworkHelpers
