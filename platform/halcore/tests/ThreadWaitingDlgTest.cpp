/*
 * Checks the waiting dialog, which runs a function on a worker thread and returns once that
 * function has ended, cancelled or not. The tests build their dialog with dialogFor around a Work
 * record; reportInTens fills the record on the worker, and the test looks at it after
 * StartThreadShowDialog has returned. Dialog scripts and PressCancelAt take the place of the
 * user's clicks.
 */
#include <halcore/CThreadWaitingDlg.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// What the worker saw: its thread, the percentages it reported and whether the run was
// cancelled right after each report.
struct Work {
    // Has to be set before the worker starts, since reportInTens uses it without a check;
    // dialogFor does so.
    CThreadWaitingDlg* dialog = nullptr;
    std::thread::id thread;
    // Not guarded by a lock: the worker fills it, and the test reads it after the dialog has
    // returned.
    std::vector<std::pair<int, bool>> reports;
    std::atomic<bool> ended{false};
    int pauseMs = 0;
};

UINT reportInTens(LPVOID parameter)
{
    auto* work = static_cast<Work*>(parameter);
    work->thread = std::this_thread::get_id();
    for (int p = 0; p <= 100; p += 10) {
        work->dialog->SetProgressBarPercentage(p);
        // Both states are taken before the pause, so a cancel armed at this percentage must
        // already be visible here.
        work->reports.emplace_back(work->dialog->GetProgressBarPercentage(), work->dialog->WasCancelled());
        std::this_thread::sleep_for(std::chrono::milliseconds(work->pauseMs));
    }
    work->ended = true;
    return 7;
}

// The caller owns the returned dialog. The dialog keeps the address of work, so work must live
// longer; the tests declare it first.
CThreadWaitingDlg* dialogFor(Work& work)
{
    auto* dialog = new CThreadWaitingDlg(nullptr, L"Gebäudestruktur wird erfasst...", L"Abbrechen", &reportInTens,
                                         &work, true, false);
    dialog->SetProgressRange(0, 100);
    work.dialog = dialog;
    return dialog;
}

class ThreadWaitingDlgTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Scripts and the armed percentage outlive a dialog. Left over from a failed test, they
        // would act on the dialog of the next one.
        qenmfc::clearDialogScripts();
        CThreadWaitingDlg::PressCancelAt(-1);
    }
};

}  // namespace

TEST_F(ThreadWaitingDlgTest, RunsTheFunctionOnAWorkerAndReturnsOnlyAfterItEnded)
{
    Work work;
    work.pauseMs = 5;
    std::unique_ptr<CThreadWaitingDlg> dialog(dialogFor(work));
    CString title, button;
    qenmfc::pushDialogScript(CThreadWaitingDlg::kTemplateId, [&](CDialog& d) {
        d.GetWindowText(title);
        d.GetDlgItemText(CThreadWaitingDlg::kButtonId, button);
        d.PressButton(IDOK);  // what the dialog does without a script: wait
    });
    EXPECT_EQ(dialog->StartThreadShowDialog(), IDOK);
    EXPECT_TRUE(work.ended);
    EXPECT_NE(work.thread, std::this_thread::get_id());
    EXPECT_FALSE(dialog->WasCancelled());
    EXPECT_EQ(dialog->GetThreadResult(), 7u);
    EXPECT_EQ(dialog->GetProgressBarPercentage(), 100);
    EXPECT_EQ(title, L"Gebäudestruktur wird erfasst...");
    EXPECT_EQ(button, L"Abbrechen");
}

TEST_F(ThreadWaitingDlgTest, CancelArmedAtAPercentageIsPressedThereAndTheWorkerStillEnds)
{
    Work work;
    std::unique_ptr<CThreadWaitingDlg> dialog(dialogFor(work));
    CThreadWaitingDlg::PressCancelAt(50);
    EXPECT_EQ(dialog->StartThreadShowDialog(), IDCANCEL);
    EXPECT_TRUE(dialog->WasCancelled());
    EXPECT_TRUE(work.ended) << "returned while the worker ran";
    ASSERT_EQ(work.reports.size(), 11u);
    // 50 is the sixth of the eleven reports: 0 to 40 must be seen as not cancelled, 50 to 100 as
    // cancelled.
    for (const auto& [percent, cancelled] : work.reports)
        EXPECT_EQ(cancelled, percent >= 50) << percent;
    // Used once: the next dialog is not cancelled.
    Work again;
    std::unique_ptr<CThreadWaitingDlg> next(dialogFor(again));
    EXPECT_EQ(next->StartThreadShowDialog(), IDOK);
}

TEST_F(ThreadWaitingDlgTest, AScriptPressingCancelWaitsForTheWorker)
{
    Work work;
    work.pauseMs = 20;
    std::unique_ptr<CThreadWaitingDlg> dialog(dialogFor(work));
    int seen = -1;
    qenmfc::pushDialogScript(CThreadWaitingDlg::kTemplateId, [&](CDialog& d) {
        auto& waiting = static_cast<CThreadWaitingDlg&>(d);
        // The worker may move on between this wait and the next line, so seen is tested for at
        // least 30, not for exactly 30.
        waiting.WaitModal([&] { return waiting.GetProgressBarPercentage() >= 30; });
        seen = waiting.GetProgressBarPercentage();
        waiting.PressButton(IDCANCEL);
    });
    EXPECT_EQ(dialog->StartThreadShowDialog(), IDCANCEL);
    EXPECT_GE(seen, 30);
    EXPECT_TRUE(work.ended);
    // Cancelling does not break off the function: reportInTens records the flag but does not act
    // on it, and so reaches 100.
    EXPECT_EQ(dialog->GetProgressBarPercentage(), 100);
}

TEST_F(ThreadWaitingDlgTest, PercentagesStayInTheRange)
{
    Work work;
    std::unique_ptr<CThreadWaitingDlg> dialog(dialogFor(work));
    // The limits are given in reverse order and still hold as 0 and 100. No worker runs in this
    // test.
    dialog->SetProgressRange(100, 0);
    dialog->SetProgressBarPercentage(140);
    EXPECT_EQ(dialog->GetProgressBarPercentage(), 100);
    dialog->SetProgressBarPercentage(-3);
    EXPECT_EQ(dialog->GetProgressBarPercentage(), 0);
}
