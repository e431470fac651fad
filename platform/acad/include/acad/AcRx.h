#pragma once
// Basic names of the host's run-time system: characters, application messages, orderings.
#include <win/Export.h>

#ifndef ACAD_API
#define ACAD_API QEN_EXPORT
#endif

using ACHAR = wchar_t;

#ifndef ACRX_T
#define ACRX_T(s) L##s
#endif

namespace AcRx {

// Messages the host sends a module's acrxEntryPoint (fixed type: a module also gets numbers it
// does not know).
enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16
};

// A module's answer to a message.
enum AppRetCode { kRetOK = 0, kRetError = 3 };

// Result of AcRxObject::comparedTo.
enum Ordering { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };

}  // namespace AcRx
