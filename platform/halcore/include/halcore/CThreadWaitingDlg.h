#pragma once
// The modal waiting dialog of a long operation: runs the thread function on a worker thread and
// shows a title, a progress bar (0 to 100 unless told otherwise) and one button that cancels.
// The worker cannot be stopped: the button marks the run as cancelled, is disabled, and the
// dialog goes on waiting. StartThreadShowDialog returns only after the worker has ended, with
// IDOK, or IDCANCEL when the button was pressed.
//
// Headless: a script queued for kTemplateId (qenmfc::pushDialogScript) is the user; it may wait
// for a percentage (WaitModal with GetProgressBarPercentage) and press IDCANCEL. Without a script
// the dialog waits for the worker; a cancel armed with PressCancelAt is pressed by the dialog
// itself once the worker reports that percentage, the worker held there until it was pressed.
#include <halcore/HalcoreExport.h>
#include <mfc/CDialog.h>
#include <mfc/CWinApp.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class HALCORE_API CThreadWaitingDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 30410;
    static constexpr int kButtonId = IDCANCEL;

    // showProgress: a bar (else only the title); marquee: a bar without percentages.
    CThreadWaitingDlg(CWnd* parent, const CString& title, const CString& buttonText, AFX_THREADPROC threadFunction,
                      LPVOID parameter, bool showProgress, bool marquee);
    ~CThreadWaitingDlg() override;

    void SetProgressRange(int lower, int upper);
    // From any thread; kept within the range.
    void SetProgressBarPercentage(int percent);
    int GetProgressBarPercentage() const { return m_percent.load(); }
    // Starts the worker, shows the dialog and waits for the worker's end: IDOK or IDCANCEL.
    INT_PTR StartThreadShowDialog();
    bool WasCancelled() const { return m_cancelled.load(); }
    // The thread function's answer (0 before it ended).
    UINT GetThreadResult() const { return m_result.load(); }
    const CString& GetTitle() const { return m_title; }
    const CString& GetButtonText() const { return m_buttonText; }

    // The next dialog without a script presses its button when the worker reports at least that
    // percentage (-1: never). Used once.
    static void PressCancelAt(int percent);

protected:
    BOOL OnInitDialog() override;
    // Wait for the worker (and press an armed cancel), then end with IDOK.
    void OnOK() override;
    // Marks the run cancelled, then waits for the worker and ends with IDCANCEL.
    void OnCancel() override;

private:
    bool holding() const;

    CString m_title;
    CString m_buttonText;
    AFX_THREADPROC m_function = nullptr;
    LPVOID m_parameter = nullptr;
    bool m_showProgress = true;
    bool m_marquee = false;
    int m_lower = 0;
    int m_upper = 100;
    int m_cancelAt = -1;
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_done{false};
    std::atomic<UINT> m_result{0};
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
};
