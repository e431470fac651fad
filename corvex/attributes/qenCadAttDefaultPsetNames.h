#pragma once
// The default property set of an attribute key: a process-wide table of known keys, filled on
// first use and extended by every answer derived from the key's prefix. Main thread only.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API qenCadAttDefaultPsetNames {
public:
    static CString getPsetName(CString key);
};
