#pragma once
// The attribute manager. Here: the fixed order in which property sets are shown and exported.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CORVEX_API qenCadAttMan {
public:
    // The set's position from 1 ("Eigene") to 17 ("QENTAR old"); 0 for any other name (names
    // compared exactly).
    static int getPsetOrder(const CString& name);
};
