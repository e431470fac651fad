#pragma once
// Display names of the fixed layer-part keys of the layer-key scheme, in the user's language:
// each key gives its display name, its short key (the key plus "_LKRZ", or "_BEZ" replaced by
// "_LKRZ") its display abbreviation. Translated once, at the first call. Main thread only.
#include "corvex/framework/CorvexExport.h"

class CORVEX_API CorvexLayers {
public:
    // The text of the key (case-sensitive), or null; valid until the next call.
    static const wchar_t* GetDisplayString(const wchar_t* key);
};
