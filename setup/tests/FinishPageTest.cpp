// The progress and finish page, driven by the worker's shared state; and the busy window.
#include "CBusyMessageWnd.h"
#include "CDlgFinish.h"
#include "InstallWorker.h"
#include "PageFixture.h"
#include "SetupResources.h"

#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CClientDC.h>
#include <mfc/CDialog.h>
#include <mfc/CProgressCtrl.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/UiService.h>

#include <atomic>
#include <chrono>
#include <thread>

using setuptest::PageTest;

namespace {

const wchar_t* const kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
const wchar_t* const kRunOnce = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// The page reads the worker's progress from process-wide state. No worker runs here: the tests
// write the fields themselves, so a finished or cancelled run of an earlier test must be wiped
// first.
struct Finish : PageTest {
    void SetUp() override
    {
        PageTest::SetUp();
        tWorkerState& w = WorkerState();
        w.cancel = 0;
        w.finished = 0;
        w.failed = 0;
        w.progress = 1;
        // -1 means that no product is being installed.
        w.currentProduct = -1;
        w.SetMessage(CString());
    }
    // Adds each product to the list and its index to the selection, in the order given; the page
    // counts its "n von m" over them.
    void select(std::initializer_list<const wchar_t*> names)
    {
        for (const wchar_t* name : names)
            GetSetupInfo().selection.Add(addProduct(name, 0, 1));
    }
    static void pending(int count)
    {
        CStringArray entries;
        for (int i = 0; i < count; ++i)
            entries.Add(CString(L"\\??\\C:\\alt") + CString(std::to_wstring(i).c_str()));
        // Replaces the whole value, so a later call with a smaller count also lowers the number of
        // pending operations.
        RegistryUtils::WriteMultiString(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations", entries);
    }
    static bool enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool visible(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    static CString text(CDialog& d, int id)
    {
        CString t;
        d.GetDlgItemText(id, t);
        return t;
    }
    // Runs the page with the script; answers its result.
    static int show(const std::function<void(CDialog&)>& script)
    {
        // The script is queued before DoModal, which returns only after the page has closed; a
        // script pushed later would come too late.
        qenmfc::pushDialogScript(SetupResources::kFinishPage, script);
        CDlgFinish page;
        return static_cast<int>(page.DoModal());
    }
};

TEST_F(Finish, ShowsTheProductWithoutApostrophesThenTheEndAndARestartOffer)
{
    select({L"Alpha", L"Rohr'Plan", L"Gamma"});
    // The count before the page opens is the one that later counts are compared with.
    pending(2);
    const int restarts = RebootRequestCount();
    const int result = show([](CDialog& d) {
        WorkerState().currentProduct = 1;
        WorkerState().progress = 33;
        // The page takes up the state while its messages run, so the script waits for the effect;
        // after ten seconds the check fails instead of hanging.
        EXPECT_TRUE(d.WaitModal([&d] { return !text(d, 1231).IsEmpty(); }, 10000));
        // Index 1 counts from 0 and is shown as 2 of 3; the apostrophe of the product name is left
        // out.
        EXPECT_EQ(CString(L"RohrPlan wird installiert. (2 von 3)"), text(d, 1231));
        EXPECT_EQ(33, static_cast<CProgressCtrl*>(d.GetDlgItem(1238))->GetPos());
        EXPECT_FALSE(enabled(d, IDOK));
        EXPECT_FALSE(enabled(d, 1200));
        // While the other buttons are disabled, Cancel is the default, so the Enter key cannot
        // reach a disabled one.
        EXPECT_EQ(static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)), d.GetDefID());
        pending(3);  // a setup left one more file operation for the next start
        // The product is withdrawn before the end is reported, so the page never sees a finished
        // run with a product still in work.
        WorkerState().currentProduct = -1;
        WorkerState().finished = 1;
        EXPECT_TRUE(d.WaitModal([&d] { return enabled(d, IDOK); }, 10000));
        EXPECT_EQ(CString(L"Die Installation ist abgeschlossen."), text(d, 1231));
        // The shared progress still says 33; the page fills the bar by itself at a successful end.
        EXPECT_EQ(100, static_cast<CProgressCtrl*>(d.GetDlgItem(1238))->GetPos());
        EXPECT_FALSE(enabled(d, IDCANCEL));
        EXPECT_TRUE(enabled(d, 1200));
        EXPECT_TRUE(visible(d, 1230) && visible(d, 1205) && visible(d, 1206));
        // Restarting now is preselected, so OK without a further choice requests exactly one
        // restart, as checked below.
        EXPECT_EQ(1205, d.GetCheckedRadioButton(1205, 1206));
        EXPECT_FALSE(visible(d, 1240));
        d.PressButton(IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(restarts + 1, RebootRequestCount());
}

TEST_F(Finish, OnlyAGrowingCountOfPendingOperationsOffersARestart)
{
    select({L"Alpha"});
    pending(3);
    const int restarts = RebootRequestCount();
    show([](CDialog& d) {
        // The count falls from 3 to 2, so nothing was added for the next start.
        pending(2);  // some were done meanwhile: no offer
        WorkerState().finished = 1;
        EXPECT_TRUE(d.WaitModal([&d] { return enabled(d, IDOK); }, 10000));
        EXPECT_FALSE(visible(d, 1205));
        d.PressButton(IDOK);
    });
    EXPECT_EQ(restarts, RebootRequestCount());
}

TEST_F(Finish, AFailedRunSaysCancelledAndShowsTheWorkerMessage)
{
    select({L"Alpha"});
    show([](CDialog& d) {
        // Message and failure flag are set before finished, so the page finds both when it notices
        // the end.
        WorkerState().SetMessage(L"Schon gestartet.");
        WorkerState().failed = 1;
        WorkerState().finished = 1;
        EXPECT_TRUE(d.WaitModal([&d] { return enabled(d, 1200); }, 10000));
        EXPECT_EQ(CString(L"Die Installation wurde abgebrochen."), text(d, 1231));
        EXPECT_FALSE(enabled(d, IDOK));
        EXPECT_EQ(static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)), d.GetDefID());
        d.PressButton(1200);
    });
    const auto shown = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(L"Schon gestartet.", shown[0].text);
    // The type is compared whole, so the message has the warning icon and a plain OK button.
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), shown[0].type);
}

TEST_F(Finish, TheSessionEndingDuringAProductLeavesARunOnceEntryAndAfterTheEndNothing)
{
    select({L"Alpha", L"Beta", L"Gamma"});
    // A second way out for the thread: if the page never asked for cancellation, the join below
    // would wait forever.
    std::atomic<bool> stop{false};
    // The worker stand-in ends once it is asked to.
    std::thread worker([&stop] {
        while (!stop && !WorkerState().cancel.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        WorkerState().currentProduct = -1;
        WorkerState().finished = 1;
    });
    const int result = show([](CDialog& d) {
        WorkerState().currentProduct = 1;
        // Asks the page to end as when Windows shuts down, while product 1 is still in work.
        qenmfc::requestEndSession();
        // Without a condition the wait lasts until the page has closed, at most five seconds.
        d.WaitModal({}, 5000);
    });
    stop = true;
    worker.join();
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, WorkerState().cancel.load());
    CString value;
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_CURRENT_USER, kRunOnce, L"qenSetup", value));
    // The command is quoted from end to end, so a path with spaces stays one program name.
    EXPECT_EQ(L'"', value[0]);
    EXPECT_EQ(L'"', value[value.GetLength() - 1]);

    RegistryUtils::DeleteValue(HKEY_CURRENT_USER, kRunOnce, L"qenSetup");
    // The finished flag stays 1 from the thread above, so the second page opens on a run that is
    // already over and has nothing to continue after a restart.
    WorkerState().cancel = 0;
    show([](CDialog& d) {
        EXPECT_TRUE(d.WaitModal([&d] { return enabled(d, 1200); }, 10000));  // finished already
        qenmfc::requestEndSession();
        d.WaitModal({}, 5000);
    });
    EXPECT_FALSE(RegistryUtils::ValueExists(HKEY_CURRENT_USER, kRunOnce, L"qenSetup"));
}

TEST_F(Finish, InstallationCentreIsOfferedAndStartedOnlyByItsMachineCommand)
{
    // This product name is what makes the page offer the start box.
    GetSetupInfo().selection.Add(addProduct(L"QENTAR Installation Center", 0, 1));
    for (const char* name : {"qenInstaller.exe", "other.exe"}) {
        const std::filesystem::path program = qentest::testPath(std::string("drive/IC/") + name);
        std::filesystem::copy_file(QEN_FAKE_PRODUCT_SETUP, program);
        // The plan tells the fake program to write a registry value, which later proves that it
        // really ran.
        qentest::writeFile(std::string("drive/IC/") + name + ".plan", "reg|Software\\Test|Started|" + std::string(name) + "\n");
    }
    struct Case {
        HKEY root;
        const char* command;
        bool started;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, "\"C:\\IC\\qenInstaller.exe\" \"%1\"", true},
        {HKEY_CURRENT_USER, "\"C:\\IC\\qenInstaller.exe\" \"%1\"", false},
        {HKEY_LOCAL_MACHINE, "\"C:\\IC\\other.exe\" \"%1\"", false},
    };
    for (const Case& c : cases) {
        // Both roots are cleared, or the machine entry of an earlier case would still be found in
        // the user's case.
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\Classes\\qeNtar.Updater.Package");
        RegistryUtils::DeleteKey(HKEY_CURRENT_USER, L"Software\\Classes\\qeNtar.Updater.Package");
        RegistryUtils::WriteString(c.root, L"Software\\Classes\\qeNtar.Updater.Package\\shell\\open\\command", L"",
                                   CString(c.command));
        int started = -1;
        WorkerState().finished = 1;
        show([&started](CDialog& d) {
            EXPECT_TRUE(d.WaitModal([&d] { return enabled(d, IDOK); }, 10000));
            // The box is shown and checked in all three cases; the command is judged when the
            // start is requested.
            EXPECT_TRUE(visible(d, 1240));
            EXPECT_EQ(CString(L"QENTAR Installation Center starten"), text(d, 1240));
            EXPECT_EQ(static_cast<UINT>(BST_CHECKED), d.IsDlgButtonChecked(1240));
            RECT box{}, notice{};
            d.GetDlgItem(1240)->GetWindowRect(&box);
            d.GetDlgItem(1230)->GetWindowRect(&notice);
            EXPECT_EQ(notice.top, box.top);  // no restart offer: in the notice's place
            started = static_cast<CDlgFinish&>(d).StartInstallationCenter();
            d.PressButton(IDCANCEL);
        });
        EXPECT_EQ(c.started ? 1 : 0, started) << c.command;
        bool ran = false;
        // Waits up to 30 seconds (3000 times 10 ms), but just where a start is expected; the other
        // cases are checked once.
        for (int i = 0; i < 3000 && c.started && !ran; ++i) {  // a loaded machine starts programs slowly
            ran = RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, L"Software\\Test", L"Started") != FALSE;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(c.started, ran || RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, L"Software\\Test", L"Started"))
            << c.command;
        // Removed so that the value cannot pass as the proof of the next case.
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\Test");
    }
}

struct Busy : PageTest {};

TEST_F(Busy, TwoLinesTakeTheWidthOfTheLongerPlusThirtyAndNoParentShowsNothing)
{
    CDialog parent;
    ASSERT_TRUE(parent.Create(SetupResources::kFinishPage));
    CBusyMessageWnd* busy = GetBusyMessageWnd();
    EXPECT_EQ(busy, GetBusyMessageWnd());
    busy->SetBusyMessageText(L"Kurz\nEine längere Zeile");
    ShowBusyMessageWnd(busy, &parent);
    ASSERT_TRUE(busy->GetSafeHwnd());
    EXPECT_TRUE(busy->IsWindowVisible());
    // The second line has 18 characters against 4 in the first, so it sets the width.
    const int second = 18 * CClientDC::kCharWidth;  // "Eine längere Zeile"
    const int line = CClientDC::kLineHeight;
    EXPECT_EQ(second + 30, busy->Width());
    // The second line takes two pixels more than the first, and 32 are added for the space around
    // the text.
    EXPECT_EQ(line + (line + 2) + 32, busy->Height());
    RECT place{};
    busy->GetWindowRect(&place);
    RECT client{};
    parent.GetClientRect(&client);
    // The window is one pixel wider than its content on either side, which is also why its left
    // edge lies one pixel further left below.
    EXPECT_EQ(busy->Width() + 2, place.right - place.left);
    EXPECT_EQ((client.right / 2) - busy->Width() / 2 - 1, place.left);
    CString shown;
    busy->GetWindowText(shown);
    EXPECT_EQ(CString(L"Kurz\nEine längere Zeile"), shown);
    busy->SetBusyMessageText(L"Anders");
    ShowBusyMessageWnd(busy, &parent);  // visible already: stays as it is
    busy->GetWindowText(shown);
    EXPECT_EQ(CString(L"Kurz\nEine längere Zeile"), shown);
    CloseBusyMessageWnd(busy);
    // Closing a window that was shown also gives up the object, so nothing is left to peek at.
    EXPECT_EQ(nullptr, PeekBusyMessageWnd());

    // A thread of its own has no main window to fall back on, so without a page there is no parent
    // and no window is created.
    std::thread worker([] {  // a worker thread without a main window, no page given
        CBusyMessageWnd* lonely = GetBusyMessageWnd();
        lonely->SetBusyMessageText(L"DirectX wird aktualisiert...");
        ShowBusyMessageWnd(lonely, nullptr);
        EXPECT_EQ(nullptr, lonely->GetSafeHwnd());
        CloseBusyMessageWnd(lonely);
        EXPECT_EQ(lonely, PeekBusyMessageWnd());  // never got a window: kept for the next use
    });
    // Joined before the parent goes, so the thread's checks are finished within the test.
    worker.join();
    parent.DestroyWindow();
}

}  // namespace
