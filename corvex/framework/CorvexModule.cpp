// Entry points of the Corvex module file.
#include "corvex/framework/CorvexModule.h"

#include "corvex/framework/CApp.h"

#include <acad/acrxEntryPoint.h>
#include <mfc/AfxExtension.h>

HINSTANCE hCorvexInstance = nullptr;
CTranslationModule* pCorvexTranslation = nullptr;
QENTARVARS* pQeNtarVars = nullptr;

namespace {

AFX_EXTENSION_MODULE corvexExtension;
CApp* theApp = nullptr;

}  // namespace

ACRX_DEFINE_API_VERSION

CApp* corvexApplication() { return theApp; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        // FALSE on attach makes the loader give up loading the module, so nothing below exists
        // yet.
        if (!AfxInitExtensionModule(corvexExtension, instance))
            return FALSE;
        // Set before CApp is made, so its constructor can already rely on the handle.
        hCorvexInstance = instance;
        theApp = new CApp(instance);
        // Owned by the extension module's chain: AfxTermExtensionModule deletes it.
        new CDynLinkLibrary(corvexExtension);
        break;
    case DLL_PROCESS_DETACH:
        // The application goes before the extension module it lives in; nulling the pointer makes
        // corvexApplication answer null from here on.
        delete theApp;
        theApp = nullptr;
        AfxTermExtensionModule(corvexExtension);
        break;
    default:
        break;
    }
    return TRUE;
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    // Without an application object the host's message is still answered with kRetOK.
    return theApp != nullptr ? theApp->entryPoint(msg, appId) : AcRx::kRetOK;
}
