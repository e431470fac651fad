// Entry points of the surface-heating module file and its module-wide state. The application
// object comes with the module's views; until then the classes are registered by whoever loads
// the module through the class manager (QenClassManager::registerClasses(hZandorInstance)).
#include "zandor/app/ZandorModule.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcRxDynamicLinker.h>
#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

HINSTANCE hZandorInstance = nullptr;
CTranslationModule* pZandorTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE zandorExtension;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* zandorAppDescription() { return L"qeNtar Zandor surface heating"; }

QENTARVARS* zandorVars() { return theVars; }

CString zandorTranslate(const wchar_t* key)
{
    if (pZandorTranslation == nullptr)
        return CTranslationModule::StripContext(CString(key));
    return pZandorTranslation->TranslateText(key);
}

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        if (!AfxInitExtensionModule(zandorExtension, instance))
            return FALSE;
        hZandorInstance = instance;
        // Owned by the extension module's chain: AfxTermExtensionModule deletes it.
        new CDynLinkLibrary(zandorExtension);
        theVars = GetQeNtarVarsPtr();
        break;
    case DLL_PROCESS_DETACH:
        theVars = nullptr;
        AfxTermExtensionModule(zandorExtension);
        break;
    default:
        break;
    }
    return TRUE;
}

// Until the application object comes, the module only lets the host unload it again.
extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    if (msg == AcRx::kInitAppMsg) {
        acrxUnlockApplication(appId);
        acrxRegisterAppMDIAware(appId);
    }
    return AcRx::kRetOK;
}
