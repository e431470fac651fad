/*
 * Keeps a process-wide list of application objects, each with its module, and drives their start
 * and stop. The constructor adds an object and the destructor takes it out; lookups read the list
 * under its mutex. That lock is dropped before InitInstance, ExitInstance or Run is called, so
 * these may look up apps themselves.
 */
#include <mfc/CWinApp.h>

#include <win/CodePage.h>
#include <win/Module.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <vector>
#include <win/LibraryLifetime.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

struct AppEntry {
    CWinApp* app;
    HINSTANCE module;
};

struct AppRegistry {
    std::mutex mutex;
    std::vector<AppEntry> apps;  // in construction order
};

qenwin::LibraryLifetime<AppRegistry> appRegistry;  // outlives the statics of every module

// Runs before static constructors of default priority; atexit handlers run in reverse order, so
// one registered this early is called after later ones.
[[gnu::constructor(101)]] void releaseAppRegistryLast()
{
    std::atexit([] { appRegistry.release(); });
}

AppRegistry& apps()
{
    return appRegistry.get();
}

// Uses malloc because the destructor releases the name with std::free.
wchar_t* heapCopy(const std::wstring& s)
{
    auto* p = static_cast<wchar_t*>(std::malloc((s.size() + 1) * sizeof(wchar_t)));
    if (!p)
        throw std::bad_alloc();
    std::wmemcpy(p, s.c_str(), s.size() + 1);
    return p;
}

std::wstring moduleName(HINSTANCE module)
{
    const std::string path = qenwin::moduleNativePath(module);
    if (path.empty())
        return std::wstring();
    // A path ending in libdemo.so gives the name libdemo.
    return qenwin::codePageToWide(std::filesystem::path(path).stem().string(), CP_UTF8);
}

}  // namespace

CWinApp::CWinApp(LPCTSTR appName, HINSTANCE module)
{
    m_hInstance = module;
    m_pszAppName = heapCopy(appName ? std::wstring(appName) : moduleName(module));
    AppRegistry& r = apps();
    std::lock_guard lock(r.mutex);
    r.apps.push_back({this, module});
}

CWinApp::~CWinApp()
{
    {
        // Leave the list before the name is freed, so no later lookup finds this app.
        AppRegistry& r = apps();
        std::lock_guard lock(r.mutex);
        std::erase_if(r.apps, [this](const AppEntry& e) { return e.app == this; });
    }
    std::free(const_cast<wchar_t*>(m_pszAppName));
    m_pszAppName = nullptr;
}

namespace qenmfc {

CWinApp* appOfModule(HINSTANCE module) noexcept
{
    if (!module)
        return nullptr;
    AppRegistry& r = apps();
    std::lock_guard lock(r.mutex);
    for (const AppEntry& e : r.apps)
        if (e.module == module)
            return e.app;
    return nullptr;
}

CWinApp* firstApp() noexcept
{
    AppRegistry& r = apps();
    std::lock_guard lock(r.mutex);
    return r.apps.empty() ? nullptr : r.apps.front().app;
}

BOOL startModuleApp(HINSTANCE module)
{
    CWinApp* app = appOfModule(module);
    // A module without an app object counts as started.
    if (!app)
        return TRUE;
    app->m_hInstance = module;
    return app->InitApplication() && app->InitInstance() ? TRUE : FALSE;
}

int stopModuleApp(HINSTANCE module)
{
    CWinApp* app = appOfModule(module);
    return app ? app->ExitInstance() : 0;
}

}  // namespace qenmfc

int AfxWinMain(CWinApp* app)
{
    if (!app)
        return -1;
    // A failed start still goes through ExitInstance, whose result is returned.
    if (!app->InitApplication() || !app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}

BOOL AfxSocketInit(WSAData*)
{
    return TRUE;
}
