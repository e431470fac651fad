#pragma once
// The parts sets of a trade offered as the choices of a material attribute.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

// One choice written from the stored key and the display text.
using qenChoiceEntryFormat = CString (*)(const CString& key, const CString& display);

// The sets of the trade key available in the working drawing (the catalogues the active trade
// deactivates left out), grouped by manufacturer in list order: "<" + manufacturer, then one
// entry per set (the key the hashed name of the display name without "<" and ">" and with line
// breaks as blanks; in the shown name a "|" becomes "/", so it cannot end the entry's key part),
// ">" closing each group; a set without manufacturer goes to the group unnamedGroup. Empty
// without sets.
CORVEX_API CString partsSetChoiceList(const CString& tradeKey, qenChoiceEntryFormat entry,
                                      const wchar_t* unnamedGroup = L"");
