// Entry points of the building-structure module file and its module-wide state.
#include "wexlo/app/WexloModule.h"

#include "wexlo/app/CApp.h"

#include "halvik/QENTARVARS.h"

#include <acad/acrxEntryPoint.h>
#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>

HINSTANCE hWexloInstance = nullptr;
CTranslationModule* pWexloTranslation = nullptr;

namespace {

AFX_EXTENSION_MODULE wexloExtension;
CApp* theApp = nullptr;
QENTARVARS* theVars = nullptr;

}  // namespace

const wchar_t* wexloRecordAppDescription() { return L"qeNtar Wexlo building structure"; }

const wchar_t* wexloMarkerAppDescription() { return L"Wexlo"; }

QENTARVARS* wexloVars() { return theVars; }

CString wexloTranslate(const wchar_t* key)
{
    if (pWexloTranslation == nullptr)
        return CTranslationModule::StripContext(CString(key));
    return pWexloTranslation->TranslateText(key);
}

ACRX_DEFINE_API_VERSION

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        if (!AfxInitExtensionModule(wexloExtension, instance))
            return FALSE;
        hWexloInstance = instance;
        // Owned by the extension module's chain: AfxTermExtensionModule deletes it.
        new CDynLinkLibrary(wexloExtension);
        theApp = new CApp(instance);
        theVars = GetQeNtarVarsPtr();
        break;
    case DLL_PROCESS_DETACH:
        delete theApp;
        theApp = nullptr;
        theVars = nullptr;
        AfxTermExtensionModule(wexloExtension);
        break;
    default:
        break;
    }
    return TRUE;
}

extern "C" QEN_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* appId)
{
    return theApp != nullptr ? theApp->entryPoint(msg, appId) : AcRx::kRetOK;
}
