#pragma once
// The host's associative-dimension module "AcDimX25.dll", told at start-up which entity class
// may carry associative dimensions. The module is loaded only by an absolute path in the host
// program's folder, never by its bare name (which would let a file of that name in the current
// folder or on the search path run inside the host).
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

class AcRxClass;

namespace qenDimAssoc {

inline constexpr const wchar_t* kModuleName = L"AcDimX25.dll";
inline constexpr const char* kEnableFunction = "acdbDimAssocIsEnabledForEntity";

// The module in the host program's folder ("...\AcDimX25.dll"); empty when the program's path
// is unknown.
CORVEX_API CString modulePath();

// Loads the module at path and, when it exports the function, calls it with cls. The module
// stays loaded: the caller frees the answer with FreeLibrary. Null, loading nothing, for a path
// that is not absolute, a missing or unloadable module and a module without the function.
CORVEX_API HMODULE enableFor(const CString& path, AcRxClass* cls);

}  // namespace qenDimAssoc
