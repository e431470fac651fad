/*
 * Runs a caller's function on a worker thread while a modal dialog stays open, and answers IDOK or
 * IDCANCEL once the worker has ended. Cancelling is cooperative: this code only sets m_cancelled,
 * and the function has to return by itself. Worker and dialog meet through atomic flags and
 * through m_mutex with m_changed, which also let a cancel requested in advance stop the worker at
 * a chosen percentage.
 */
#include <halcore/CThreadWaitingDlg.h>

#include <algorithm>
#include <thread>

namespace {

// One-shot request shared by all dialogs: -1 means none, and the next StartThreadShowDialog takes
// it and puts -1 back.
std::atomic<int> g_pressCancelAt{-1};
constexpr int kProgressId = 1001;

void registerTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qenmfc::DialogTemplate t;
        t.cx = 220;
        t.cy = 60;
        t.controls.push_back({kProgressId, qenmfc::ControlKind::Generic, CString(), false, 7, 7, 206, 14});
        t.controls.push_back(
            {CThreadWaitingDlg::kButtonId, qenmfc::ControlKind::PushButton, CString(L"Cancel"), false, 85, 35, 50, 14});
        qenmfc::registerDialogTemplate(CThreadWaitingDlg::kTemplateId, t);
    });
}

}  // namespace

void CThreadWaitingDlg::PressCancelAt(int percent) { g_pressCancelAt = percent; }

CThreadWaitingDlg::CThreadWaitingDlg(CWnd* parent, const CString& title, const CString& buttonText,
                                     AFX_THREADPROC threadFunction, LPVOID parameter, bool showProgress, bool marquee)
    : CDialog(kTemplateId, parent),
      m_title(title),
      m_buttonText(buttonText),
      m_function(threadFunction),
      m_parameter(parameter),
      m_showProgress(showProgress),
      m_marquee(marquee)
{
    registerTemplate();
}

CThreadWaitingDlg::~CThreadWaitingDlg() = default;

void CThreadWaitingDlg::SetProgressRange(int lower, int upper)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
}

void CThreadWaitingDlg::SetProgressBarPercentage(int percent)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_percent = std::clamp(percent, m_lower, m_upper);
    if (m_cancelAt < 0 || m_percent.load() < m_cancelAt || m_cancelled.load())
        return;
    // Held until the dialog has pressed its button.
    m_held = true;
    // After PressCancelAt(40) and with a range of 0 to 100, a report of 39 returns at once and one
    // of 40 waits here until OnCancel sets m_cancelled or StartThreadShowDialog withdraws
    // m_cancelAt.
    m_changed.wait(lock, [this] { return m_cancelled.load() || m_cancelAt < 0; });
    m_held = false;
}

bool CThreadWaitingDlg::holding() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

BOOL CThreadWaitingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_title);
    SetDlgItemText(kButtonId, m_buttonText);
    if (CWnd* bar = GetDlgItem(kProgressId))
        bar->ShowWindow(m_showProgress ? SW_SHOW : SW_HIDE);
    return TRUE;
}

INT_PTR CThreadWaitingDlg::StartThreadShowDialog()
{
    m_cancelled = false;
    m_done = false;
    m_result = 0;
    m_percent = m_lower;
    m_cancelAt = g_pressCancelAt.exchange(-1);
    if (m_function == nullptr)
        return IDCANCEL;
    std::thread worker([this] {
        m_result = m_function(m_parameter);
        m_done = true;
    });
    DoModal();
    // Whatever ended the dialog, the worker has ended before we return.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // If the dialog ended without a cancel, a held worker would never finish and join would
        // hang; dropping the threshold frees it.
        m_cancelAt = -1;
    }
    m_changed.notify_all();
    worker.join();
    return m_cancelled.load() ? IDCANCEL : IDOK;
}

void CThreadWaitingDlg::OnOK()
{
    WaitModal([this] { return m_done.load() || holding(); });
    if (!m_done.load() && holding()) {
        PressButton(kButtonId);
        return;
    }
    EndDialog(IDOK);
}

void CThreadWaitingDlg::OnCancel()
{
    if (!m_cancelled.exchange(true)) {
        // Taking the mutex before notifying closes the gap between the held worker's test of
        // m_cancelled and its sleep, where a wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_changed.notify_all();
    }
    if (CWnd* button = GetDlgItem(kButtonId))
        button->EnableWindow(FALSE);
    WaitModal([this] { return m_done.load(); });
    EndDialog(IDCANCEL);
}
