#pragma once
// The application object: CCmdTarget, CWinThread, CWinApp. Each module may construct one; a
// module's code finds its own through AfxGetApp (the program's, or the first constructed, when
// the module has none).
#include <mfc/AfxModule.h>
#include <mfc/CCmdTarget.h>
#include <mfc/CObject.h>

class CWnd;
struct WSAData;

class MFC_API CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread() = default;
    ~CWinThread() override = default;
    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }
    // No message loop without a screen: ends the thread's work at once.
    virtual int Run() { return ExitInstance(); }

    CWnd* m_pMainWnd = nullptr;
    // A worker thread's object deletes itself when the thread function has returned.
    BOOL m_bAutoDelete = TRUE;
    DWORD m_nThreadID = 0;
};

// A worker thread of the framework: runs proc(param) on a new thread (priority, stack size and
// security have no effect; CREATE_SUSPENDED is not supported: null). The answered object
// belongs to the thread and is deleted when proc returns (m_bAutoDelete).
using AFX_THREADPROC = UINT (*)(LPVOID);
#define THREAD_PRIORITY_NORMAL 0
#define CREATE_SUSPENDED 0x00000004
MFC_API CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                                   UINT stackSize = 0, DWORD createFlags = 0, void* security = nullptr);

namespace qenmfc {
// The object of the calling worker thread started by AfxBeginThread, else null.
MFC_API CWinThread* workerThreadObject() noexcept;
}  // namespace qenmfc

class MFC_API CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name is copied to the heap (m_pszAppName may be replaced by an other heap copy, made
    // with _wcsdup, which the application then owns); no name: the module's file name.
    explicit CWinApp(LPCTSTR appName = nullptr) : CWinApp(appName, qenmfc::thisModule()) {}
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitApplication() { return TRUE; }

    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;

protected:
    CWinApp(LPCTSTR appName, HINSTANCE module);
};

namespace qenmfc {

// The application object constructed by the module, or null.
MFC_API CWinApp* appOfModule(HINSTANCE module) noexcept;
// The first application object that still exists, or null.
MFC_API CWinApp* firstApp() noexcept;

// A library's start-up and shut-down of its application object (called from its DllMain):
// InitInstance answers whether the library may stay loaded (TRUE without an application
// object); stopModuleApp answers ExitInstance (0 without one).
MFC_API BOOL startModuleApp(HINSTANCE module);
MFC_API int stopModuleApp(HINSTANCE module);

}  // namespace qenmfc

QEN_HIDDEN inline CWinApp* AfxGetApp() noexcept
{
    if (CWinApp* app = qenmfc::appOfModule(qenmfc::thisModule()))
        return app;
    return qenmfc::firstApp();
}

QEN_HIDDEN inline LPCTSTR AfxGetAppName() noexcept
{
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : nullptr;
}

// The calling thread's object: its worker-thread object, else the application.
QEN_HIDDEN inline CWinThread* AfxGetThread() noexcept
{
    if (CWinThread* worker = qenmfc::workerThreadObject())
        return worker;
    return AfxGetApp();
}

// A program's run of its application object: InitApplication, InitInstance, then Run; a refused
// start-up answers ExitInstance. -1 when there is no application object.
MFC_API int AfxWinMain(CWinApp* app);

// Windows Sockets start-up: always available here.
MFC_API BOOL AfxSocketInit(WSAData* data = nullptr);
