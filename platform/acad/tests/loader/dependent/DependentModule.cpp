// A test module that links the probe module: both get their own DllMain.
#include "LoaderLog.h"

#include <acad/AcRxDynamicLinker.h>

#include <win/WinTypes.h>

#include <dlfcn.h>

#include <string>

// Lives in the probe module; linking it makes the system loader map the probe before this file.
extern "C" int probeAnswer();

namespace {

struct StaticDependent {
    StaticDependent() { loaderLog("dependent:static"); }
    ~StaticDependent() { loaderLog("dependent:~static"); }
};
const StaticDependent staticDependent;

const void* ownBase()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&ownBase), &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Both modules define a DllMain, so comparing the instance with this file's own base shows
    // whether each one got its own.
    const bool own = instance == ownBase();
    if (reason == DLL_PROCESS_ATTACH)
        loaderLog(own ? "dependent:attach" : "dependent:attach:foreign");
    else if (reason == DLL_PROCESS_DETACH)
        loaderLog(own ? "dependent:detach" : "dependent:detach:foreign");
    return TRUE;
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg) {
        loaderLog(("dependent:init:" + std::to_string(probeAnswer())).c_str());
        // Gives up the lock held since loading; otherwise the linker would refuse to unload the
        // module.
        acrxUnlockApplication(appId);
    } else if (msg == AcRx::kUnloadAppMsg) {
        loaderLog("dependent:unload");
    }
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION
