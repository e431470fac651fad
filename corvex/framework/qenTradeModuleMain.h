#pragma once
// The library entry (DllMain) that every trade module shares. On process attach: the module's
// instance handle kept, its extension module initialised (FALSE when it cannot be), a
// CDynLinkLibrary added to the extension's chain (AfxTermExtensionModule deletes it), the
// module's application App made for the instance and the drawing variables looked up. On
// process detach: the application deleted, both pointers null, the extension module ended.
// Other reasons do nothing. TRUE otherwise. Also the module's host entry point and its text
// translation.
#include "corvex/framework/QenAppDbx.h"
#include "halvik/QENTARVARS.h"

#include <halcore/CTranslationModule.h>
#include <mfc/AfxExtension.h>
#include <mfc/CString.h>

template <class App>
BOOL qenTradeModuleMain(HINSTANCE instance, DWORD reason, AFX_EXTENSION_MODULE& extension, HINSTANCE& moduleInstance,
                        App*& app, QENTARVARS*& vars)
{
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            moduleInstance = instance;
            if (!AfxInitExtensionModule(extension, instance))
                return FALSE;
            new CDynLinkLibrary(extension);
            app = new App(instance);
            vars = GetQeNtarVarsPtr();
            break;
        case DLL_PROCESS_DETACH:
            delete app;
            app = nullptr;
            vars = nullptr;
            AfxTermExtensionModule(extension);
            break;
        default:
            break;
    }
    return TRUE;
}

// The application's answer to the host's message; kRetOK without application.
inline AcRx::AppRetCode qenTradeModuleEntry(QenAppDbx* app, AcRx::AppMsgCode msg, void* appId)
{
    return app != nullptr ? app->entryPoint(msg, appId) : AcRx::kRetOK;
}

// The key translated by the module's translation; without one, the key without its context.
inline CString qenTradeModuleTranslate(CTranslationModule* translation, const wchar_t* key)
{
    if (translation == nullptr)
        return CTranslationModule::StripContext(CString(key));
    return translation->TranslateText(key);
}
