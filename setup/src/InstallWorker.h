#pragma once
// The installation worker: one thread runs the selected products' own setups in selection
// order. Before it starts it refuses while a product's setup, AutoCAD, Revit or one of the
// maker's programs runs; the host product gets its DirectX update and is followed through the
// folder "_AI*" into which its bootstrapper unpacks. After each product the installed state is
// refreshed and the version recorded; a product that did not end up installed asks whether to go on.
//
// The state shared with the wizard and the finish page is atomic; the message is guarded. After
// a cancel request the worker asks nothing more, so that a waiting main thread is never needed.
#include "tSetupInfo.h"

#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <atomic>
#include <mutex>

struct tWorkerState {
    std::atomic<int> cancel{0};
    std::atomic<int> finished{0};
    std::atomic<int> failed{0};
    std::atomic<int> progress{0};
    std::atomic<int> currentProduct{-1};

    CString GetMessage() const;
    void SetMessage(const CString& text);

private:
    mutable std::mutex m_mutex;
    CString m_message;
};
tWorkerState& WorkerState();

// The programs that must be closed before installing, in the order they are tested.
const wchar_t* const* BlockingPrograms(int& count);

// The thread function; answers 0.
UINT InstallThreadProc(LPVOID unused);
// 1 when the product is installed already or the update ran.
int UpdateDirectX(const tProductInfo& product);

// The limit of the waits for the host setup in silent mode, in milliseconds: the setting
// QEN_SILENT_WAIT_LIMIT in seconds, 600 without it.
DWORD SilentWaitLimit();
