// The maker's main module: recognised by "hmInformationen", it answers the auto-loading state and
// the online-update parameter.
#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>

#define FAKE_HM_EXPORT __attribute__((visibility("default")))

extern "C" {

FAKE_HM_EXPORT const wchar_t* hmInformationen()
{
    return L"fake main module";
}

FAKE_HM_EXPORT int hmDoneAutoLoading()
{
    return 7;
}

FAKE_HM_EXPORT const wchar_t* hmOnlineUpdateParam()
{
    return L"channel=test";
}

}  // extern "C"

// Loadable through the host's module loader as well: it unlocks itself at initialisation.
extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg)
        acrxUnlockApplication(appId);
    return AcRx::kRetOK;
}

ACRX_DEFINE_API_VERSION
