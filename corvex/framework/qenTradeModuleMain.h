#pragma once
// The library entry (DllMain) that every trade module shares. On process attach: the module's
// instance handle kept, its extension module initialised (FALSE when it cannot be), a
// CDynLinkLibrary added to the extension's chain (AfxTermExtensionModule deletes it), the
// module's application App made for the instance and the drawing variables looked up. On
// process detach: the application deleted, both pointers null, the extension module ended.
// Other reasons do nothing. TRUE otherwise.
#include "halvik/QENTARVARS.h"

#include <mfc/AfxExtension.h>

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
