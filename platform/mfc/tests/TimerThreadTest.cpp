// Timers while a dialog waits, the end of the session, progress bars, worker threads and the
// fixed text metrics.
#include <mfc/CClientDC.h>
#include <mfc/CDialog.h>
#include <mfc/CProgressCtrl.h>
#include <mfc/CWinApp.h>
#include <mfc/DialogTextDriver.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

// Counts the timer, session and close messages that reach its window procedure, in public fields
// that the scripts and tests read. WM_TIMER and WM_QUERYENDSESSION are answered here;
// WM_ENDSESSION and WM_CLOSE are counted and then passed to the base class.
class TimedDialog : public CDialog {
public:
    TimedDialog() : CDialog(7001u) {}
    int fast = 0, slow = 0, queried = 0, ended = 0, closed = 0;
    BOOL answer = TRUE;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Timer 1 is killed at its third tick, while timer 2 keeps running, so the two show that
        // killing one leaves the other alone.
        SetTimer(1, 10);
        SetTimer(2, 50);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER) {
            // The count rises only for timer 1. A tick delivered after KillTimer would make it 4
            // and fail the test that expects exactly 3.
            if (wParam == 1 && ++fast == 3)
                KillTimer(1);
            if (wParam == 2)
                ++slow;
            return 0;
        }
        if (message == WM_QUERYENDSESSION) {
            ++queried;
            // Returned without the base class, so the test's answer alone decides: FALSE refuses
            // the end of the session.
            return answer;
        }
        if (message == WM_ENDSESSION)
            ++ended;
        if (message == WM_CLOSE)
            ++closed;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST(Timers, FireWhileTheDialogWaitsAndStopWhenKilled)
{
    TimedDialog dialog;
    // The script is queued before DoModal because that call blocks until the dialog ends. It
    // captures the derived dialog, since the CDialog& it receives has no counters.
    qenmfc::pushDialogScript(7001u, [&dialog](CDialog& d) {
        EXPECT_FALSE(d.WaitModal({}, 300));  // nothing to wait for: the limit passes
        EXPECT_EQ(3, dialog.fast);
        EXPECT_GE(dialog.slow, 3);
        // The count carries on from the first wait, so reaching 8 shows that timer 2 still fires
        // after timer 1 was killed.
        EXPECT_TRUE(d.WaitModal([&dialog] { return dialog.slow >= 8; }, 5000));
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(0u, dialog.SetTimer(3, 10));  // no window any more
}

TEST(Timers, TheEndOfTheSessionIsAskedAndClosesOnlyWhenAllowed)
{
    struct Case {
        BOOL answer;
        // Expected count of both WM_ENDSESSION and WM_CLOSE.
        int ended;
        INT_PTR result;
    } cases[] = {{TRUE, 1, IDCANCEL}, {FALSE, 0, IDOK}};
    for (const Case& c : cases) {
        TimedDialog dialog;
        dialog.answer = c.answer;
        qenmfc::pushDialogScript(7001u, [](CDialog& d) {
            qenmfc::requestEndSession();
            d.WaitModal({}, 100);
            // An allowed end has already closed the dialog with IDCANCEL by now. IDOK can
            // therefore only come from the refused case, where the dialog must still be open.
            if (d.IsModalOpen())
                d.EndDialog(IDOK);
        });
        EXPECT_EQ(c.result, dialog.DoModal());
        EXPECT_EQ(1, dialog.queried);
        EXPECT_EQ(c.ended, dialog.ended);
        EXPECT_EQ(c.ended, dialog.closed);
    }
}

TEST(Timers, TheTextDriverWaitsForAControlToBeEnabled)
{
    // Starts with its OK button disabled and enables it at the third 20 ms tick, so the driver has
    // something to wait for.
    class Page : public CDialog {
    public:
        Page() : CDialog(7002u) {}

    protected:
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            GetDlgItem(IDOK)->EnableWindow(FALSE);
            SetTimer(5, 20);
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_TIMER && ++m_ticks == 3)
                GetDlgItem(IDOK)->EnableWindow(TRUE);
            return CDialog::WindowProc(message, wParam, lParam);
        }
        int m_ticks = 0;
    };
    // OnInitDialog uses GetDlgItem(IDOK) directly, so the template with that button must be
    // registered before DoModal.
    qenmfc::DialogTemplate t;
    qenmfc::ControlSpec ok;
    ok.id = IDOK;
    ok.kind = qenmfc::ControlKind::PushButton;
    ok.text = L"OK";
    t.controls.push_back(ok);
    qenmfc::registerDialogTemplate(7002u, t);
    // IDOK is 1, so both commands address the OK button; the press has to come after the wait,
    // once the button is enabled.
    std::istringstream in("wait 1\npress 1\n");
    std::ostringstream out;
    qenmfc::DialogTextDriver driver(in, out);
    driver.install();
    Page page;
    EXPECT_EQ(IDOK, page.DoModal());
    driver.uninstall();
    EXPECT_FALSE(driver.stopped()) << driver.error();
    EXPECT_NE(std::string::npos, out.str().find("1 button \"OK\"")) << out.str();
    qenmfc::unregisterDialogTemplate(7002u);
}

TEST(ProgressCtrl, KeepsItsPositionInsideTheRange)
{
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(7003u));
    CProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassDlgItem(10, &dialog));
    EXPECT_EQ(0, bar.GetPos());
    bar.SetRange(0, 100);
    // SetPos answers the previous position: setting 40 answers 0, then setting 140 answers 40 and
    // stores 100, the upper limit.
    EXPECT_EQ(0, bar.SetPos(40));
    EXPECT_EQ(40, bar.SetPos(140));
    EXPECT_EQ(100, bar.GetPos());
    // Narrowing the range moves the position too, from 100 to 50; the offset of -60 would then
    // give -10 and stops at 0.
    bar.SetRange(0, 50);
    EXPECT_EQ(50, bar.GetPos());
    bar.OffsetPos(-60);
    EXPECT_EQ(0, bar.GetPos());
    EXPECT_EQ(std::vector<CString>{CString(L"position 0 of 0..50")}, bar.textLines());
    dialog.DestroyWindow();
}

TEST(WorkerThread, RunsTheFunctionWithItsOwnThreadObject)
{
    // The thread function captures nothing, so it reaches these through static storage, which also
    // outlives a thread still running after the test has given up waiting.
    static int kSeven = 7;
    static std::atomic<int> ran{0};
    static std::atomic<CWinThread*> seen{nullptr};
    ran = 0;
    CWinThread* thread = AfxBeginThread(
        [](LPVOID param) -> UINT {
            // Stored before ran, the flag the test polls, so seen is already set once ran is
            // non-zero.
            seen = AfxGetThread();
            ran = *static_cast<int*>(param);
            return 0;
        },
        &kSeven);
    ASSERT_NE(nullptr, thread);
    // Gives up after 500 rounds of 2 ms, about a second, so a thread that never runs fails the
    // test instead of hanging it.
    for (int i = 0; i < 500 && !ran; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(7, ran.load());
    EXPECT_NE(nullptr, seen.load());
    EXPECT_EQ(nullptr, qenmfc::workerThreadObject());  // not on this thread
    EXPECT_EQ(nullptr, AfxBeginThread(nullptr, nullptr));
}

TEST(TextExtent, FixedMetricsPerCharacterAndLine)
{
    CClientDC dc(nullptr);
    EXPECT_EQ(CSize(5 * CClientDC::kCharWidth, CClientDC::kLineHeight).cx, dc.GetTextExtent(L"Zeile").cx);
    // Empty text still has the height of one line, though its width is 0.
    EXPECT_EQ(CClientDC::kLineHeight, dc.GetTextExtent(L"").cy);
    EXPECT_EQ(0, dc.GetTextExtent(L"").cx);
}

}  // namespace
