#pragma once
// Module identity of the calling code, the instance and resource handles.
#include <mfc/MfcExport.h>
#include <win/Module.h>
#include <win/WinTypes.h>

namespace qenmfc {

// The module (load base) whose code calls this: each module file has its own copy of this
// hidden inline function and of its anchor.
QEN_HIDDEN inline HMODULE thisModule() noexcept
{
    static const char anchor = 0;
    return qenwin::moduleFromAddress(&anchor);
}

}  // namespace qenmfc

// The module of the calling code.
QEN_HIDDEN inline HINSTANCE AfxGetInstanceHandle() noexcept { return qenmfc::thisModule(); }

// Where resources are looked up: the program until a module sets another.
MFC_API HINSTANCE AfxGetResourceHandle() noexcept;
MFC_API void AfxSetResourceHandle(HINSTANCE resource) noexcept;
