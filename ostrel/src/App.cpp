/*
 * Holds the one application object and ties it to the library's loading: DllMain starts and stops
 * the module, and InitInstance registers the translations that the destructor removes.
 */
#include "App.h"

#include <halcore/CTranslationManager.h>
#include <mfc/AfxModule.h>

namespace {

CApp g_app;

}  // namespace

CApp& theApp()
{
    return g_app;
}

// m_aliases is declared before m_description and must stay so, because it is passed to its
// constructor.
CApp::CApp() : CWinApp(nullptr), m_description(m_aliases) {}

CApp::~CApp()
{
    m_description.Destroy();
    m_aliases.Clear();
    if (m_translation)
        CTranslationManager::GetInstance()->RemoveModule(m_instance);
}

BOOL CApp::InitInstance()
{
    m_instance = m_hInstance;
    m_translation = CTranslationManager::GetInstance()->AddModule(m_instance);
    return CWinApp::InitInstance();
}

CModuleStateScope::CModuleStateScope() : m_previous(AfxGetResourceHandle())
{
    AfxSetResourceHandle(theApp().GetModuleInstance());
}

CModuleStateScope::~CModuleStateScope()
{
    // Restoring the earlier handle lets scopes nest.
    AfxSetResourceHandle(m_previous);
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        return qenmfc::startModuleApp(instance);
    if (reason == DLL_PROCESS_DETACH)
        qenmfc::stopModuleApp(instance);
    return TRUE;
}
