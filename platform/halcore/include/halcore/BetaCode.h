#pragma once
// Named feature switches. A switch is on when the configuration file (CQeNtarVarsMgr, store 0)
// holds an int variable of the switch's name whose value is not 0; any other kind or a missing
// variable is off.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API BetaCode {
public:
    // The switch's value: non-zero when on.
    static int Check(const CString& name);
};
