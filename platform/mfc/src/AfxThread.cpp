/*
 * Worker threads are started detached, each with a CWinThread object that the thread itself finds
 * through a thread-local pointer.
 */
#include <mfc/CWinApp.h>

#include <atomic>
#include <thread>

namespace {

thread_local CWinThread* t_current = nullptr;
std::atomic<DWORD> g_nextThreadId{1000};

}  // namespace

CWinThread* qenmfc::workerThreadObject() noexcept
{
    return t_current;
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int, UINT, DWORD createFlags, void*)
{
    // Suspended creation is refused, since a std::thread starts running at once.
    if (!proc || (createFlags & CREATE_SUSPENDED))
        return nullptr;
    auto* object = new CWinThread;
    object->m_nThreadID = g_nextThreadId++;
    try {
        std::thread([object, proc, param] {
            t_current = object;
            proc(param);
            t_current = nullptr;
            // With m_bAutoDelete set, the object dies as soon as proc returns, so the caller can't
            // count on the returned pointer after that.
            if (object->m_bAutoDelete)
                delete object;
        }).detach();
    } catch (...) {
        delete object;
        return nullptr;
    }
    return object;
}
