// A test module that records its life: static objects, DllMain, messages, its one class.
// Environment switches change its answers: QEN_PROBE_DLLMAIN_FAIL, QEN_PROBE_INIT_ANSWER,
// QEN_PROBE_STAY_LOCKED, QEN_PROBE_KEEP_CLASS.
#include "LoaderLog.h"

#include <acad/AcRxClass.h>
#include <acad/AcRxDynamicLinker.h>

#include <win/WinTypes.h>

#include <dlfcn.h>

#include <cstdlib>

namespace {

struct StaticProbe {
    StaticProbe() { loaderLog("probe:static"); }
    ~StaticProbe() { loaderLog("probe:~static"); }
};
const StaticProbe staticProbe;

// Set by the init message and null again after the unload message. It stays null while the file is
// mapped only as a dependency.
void* gAppId = nullptr;

// Unset, empty or starting with 0 counts as off, so "1" is on while "0" and "01" are off.
bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && *value != '0';
}

const void* ownBase()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<const void*>(&ownBase), &info) != 0 ? info.dli_fbase : nullptr;
}

}  // namespace

class ProbeObject : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(ProbeObject);
};
ACRX_DXF_DEFINE_MEMBERS(ProbeObject, AcRxObject, 33, 0, AcDb::kEraseAllowed, PROBEOBJECT, LoaderProbe)

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    const bool own = instance == ownBase();
    if (reason == DLL_PROCESS_ATTACH) {
        loaderLog(own ? "probe:attach" : "probe:attach:foreign");
        // The attach is logged first, so a refused load still shows that DllMain ran.
        return isSet("QEN_PROBE_DLLMAIN_FAIL") ? FALSE : TRUE;
    }
    if (reason == DLL_PROCESS_DETACH)
        loaderLog(own ? "probe:detach" : "probe:detach:foreign");
    return TRUE;
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    switch (msg) {
    case AcRx::kInitAppMsg:
        loaderLog("probe:init");
        gAppId = appId;
        // The class is registered before the answer below is chosen, so a refusing probe leaves a
        // class behind for the linker to drop.
        ProbeObject::rxInit();
        acrxBuildClassHierarchy();
        // The text goes through atoi, so "3" answers 3. This path returns before the unlock and
        // the MDI registration.
        if (const char* answer = std::getenv("QEN_PROBE_INIT_ANSWER"); answer != nullptr && *answer != '\0')
            return static_cast<AcRx::AppRetCode>(std::atoi(answer));
        if (!isSet("QEN_PROBE_STAY_LOCKED"))
            acrxUnlockApplication(appId);
        acrxRegisterAppMDIAware(appId);
        break;
    case AcRx::kUnloadAppMsg:
        loaderLog("probe:unload");
        // The descriptor belongs to this module, so it is deleted while the code is still mapped,
        // unless the test wants to see the linker do it.
        if (!isSet("QEN_PROBE_KEEP_CLASS"))
            deleteAcRxClass(ProbeObject::desc());
        gAppId = nullptr;
        break;
    case AcRx::kLoadDwgMsg:
        loaderLog("probe:loadDwg");
        break;
    default:
        break;
    }
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION

// For the dependent module and the test.
extern "C" QEN_EXPORT int probeAnswer() { return 42; }
extern "C" QEN_EXPORT void* probeAppId() { return gAppId; }
