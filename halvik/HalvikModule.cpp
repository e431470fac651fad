// Entry points of the Halvik module file.
#include "halvik/HalvikModule.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationManager.h>
#include <mfc/AfxExtension.h>

HINSTANCE hHalvikInstance = nullptr;
CTranslationModule* pHalvikTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE halvikExtension;

}  // namespace

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        if (!AfxInitExtensionModule(halvikExtension, instance))
            return FALSE;
        hHalvikInstance = instance;
        pHalvikTranslation = CTranslationManager::GetInstance()->AddModule(instance);
        createQeNtarVars();
        // Owned by the extension module's chain: AfxTermExtensionModule deletes it.
        new CDynLinkLibrary(halvikExtension);
        break;
    case DLL_PROCESS_DETACH:
        destroyQeNtarVars();
        if (pHalvikTranslation != nullptr) {
            CTranslationManager::GetInstance()->RemoveModule(hHalvikInstance);
            pHalvikTranslation = nullptr;
        }
        AfxTermExtensionModule(halvikExtension);
        hHalvikInstance = nullptr;
        break;
    default:
        break;
    }
    return TRUE;
}

// Halvik registers no classes: the initialisation only unlocks it and declares it MDI-aware.
extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg) {
        acrxDynamicLinker->unlockApplication(appId);
        acrxDynamicLinker->registerAppMDIAware(appId, true);
    }
    return AcRx::kRetOK;
}
