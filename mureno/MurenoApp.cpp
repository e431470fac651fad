/*
 * Sets up the library as an MFC extension module with its own application object. DllMain
 * initialises the extension module before starting the application and undoes both in reverse
 * order at detach.
 */
#include "mureno/MurenoApp.h"

#include "mureno/MurenoState.h"

#include <halcore/CTranslationManager.h>

#include <mfc/AfxExtension.h>

namespace {

CApp theApp;
AFX_EXTENSION_MODULE murenoExtension;

}  // namespace

BOOL CApp::InitInstance()
{
    const HINSTANCE instance = AfxGetInstanceHandle();
    m_hInstance = instance;
    // The result is kept in the shared state for the rest of the library.
    mureno::detail::state().translations = CTranslationManager::GetInstance()->AddModule(instance, nullptr);
    m_module.Init(instance);
    if (!AfxSocketInit())
        return FALSE;
    return CWinApp::InitInstance();
}

int CApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        if (!AfxInitExtensionModule(murenoExtension, instance))
            return FALSE;
        new CDynLinkLibrary(murenoExtension);  // owned by the chain, deleted at detach
        return qenmfc::startModuleApp(instance);
    }
    if (reason == DLL_PROCESS_DETACH) {
        qenmfc::stopModuleApp(instance);
        AfxTermExtensionModule(murenoExtension);
    }
    return TRUE;
}
