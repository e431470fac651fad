#pragma once
// Entry points every module file exports. A module defines
//     extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
// and writes ACRX_DEFINE_API_VERSION once in one of its sources. The loader refuses a module that
// lacks either or whose API version is not the host's.
#include <acad/AcRx.h>

// The interface version of the host's module protocol (the same in every release).
inline constexpr int kAcRxApiVersion = 1;

extern "C" {
using AcRxEntryPointFn = AcRx::AppRetCode (*)(AcRx::AppMsgCode msg, void* appId);
using AcRxGetApiVersionFn = int (*)();
}

#define ACRX_DEFINE_API_VERSION                                                                    \
    extern "C" QEN_EXPORT int acrxGetApiVersion() { return kAcRxApiVersion; }
