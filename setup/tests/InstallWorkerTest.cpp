// The installation worker with product setups that really run (the fake product setup and its
// plan): refusal checks, the question after a product that did not end up installed, progress,
// the host product's bootstrapper and DirectX update, and the recorded version.
#include "InstallState.h"
#include "InstallWorker.h"
#include "PageFixture.h"
#include "SetupTestUtil.h"

#include <halcore/RegistryUtils.h>
#include <mfc/CWinApp.h>
#include <qentest/TestEnv.h>
#include <win/Process.h>
#include <win/UiService.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

using setuptest::PageTest;

namespace {

// Runs InstallThreadProc over fake product setups and checks what it leaves behind: flags in
// WorkerState(), message boxes, registry records and the installed marks of the products. A test
// describes products, queues the answers to the expected questions and then starts the worker,
// mostly in its own thread through runWorker. Each fake setup follows a plan of steps such as
// sleeping or writing a registry value, so a product "fails" simply because its plan writes no
// record. Answers must be queued before the run, as the worker blocks until it has finished.
const CString kRecords = L"Software\\Wow6432Node\\qeNtar GmbH\\Installations\\";

struct Worker : PageTest {
    // The path is relative to drive/ below the test folder, and the plan lies beside the program
    // with .plan added to its name; two tests use this to reach the files directly.
    static CString fakeSetup(const std::string& relative, const std::string& plan)
    {
        return CString(setuptest::installFakeSetup(relative, plan).c_str());
    }
    // A described product whose setup writes its installation record when good.
    int product(const wchar_t* name, bool good, int sleepMs = 0)
    {
        const int index = addProduct(name, 0, 1);
        std::string plan = "sleep|" + std::to_string(sleepMs) + "\n";
        // Without this step the setup still runs to its end, but the product is not found
        // installed afterwards.
        if (good)
            plan += "reg|" + std::string(CW2A(kRecords + name).str()) + "|Version|1.0\n";
        PageTest::product(index).setupProgram = fakeSetup(std::string("medium/") + std::string(CW2A(name).str()) + "/Setup.exe", plan);
        // The worker goes through the selection, so products are installed in the order in which
        // the test adds them.
        GetSetupInfo().selection.Add(index);
        return index;
    }
    static std::vector<qenwin::MessageRecord> messages() { return qenwin::UiService::instance().messages(); }
    static void runWorker()
    {
        // A cancel request from an earlier run would otherwise end this one before its first
        // product.
        WorkerState().cancel = 0;
        InstallThreadProc(nullptr);
    }
};

TEST_F(Worker, AskedAfterAFailedProductThatIsNotTheLastAndGoesOnWithNo)
{
    // The pauses of 150 ms keep each progress value in place long enough for the loop below, which
    // looks every 2 ms.
    product(L"Alpha", true, 150);
    product(L"Beta", false, 150);
    product(L"Gamma", true, 150);
    qenwin::UiService::instance().pushAnswer(IDNO);
    std::set<int> seen;
    WorkerState().cancel = 0;
    // Must be reset before the thread starts, or the waiting loop could see the end of an earlier
    // run and stop at once.
    WorkerState().finished = 0;
    seen.insert(WorkerState().progress.load());  // 0: before the thread begins
    ASSERT_TRUE(AfxBeginThread(InstallThreadProc, nullptr));
    while (!WorkerState().finished.load()) {
        seen.insert(WorkerState().progress.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last value may be set between the final look in the loop and the finished flag, so it is
    // read once more.
    seen.insert(WorkerState().progress.load());
    // The run shows 1 as soon as it begins, then the whole percentage after each of the three
    // products: 100/3 = 33, 200/3 = 66 and 100.
    EXPECT_EQ((std::set<int>{0, 1, 33, 66, 100}), seen);
    // Beta's failure does not mark the run as failed, since the answer was No and the remaining
    // product was installed.
    EXPECT_EQ(0, WorkerState().failed.load());
    EXPECT_EQ(-1, WorkerState().currentProduct.load());
    const auto shown = messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_NE(std::wstring::npos, shown[0].text.find(L"Die Installation des Produktes 'Beta' ist nicht bis zum Ende "
                                                     L"gelaufen. Sollen die restlichen"));
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION), shown[0].type);
    CString version;
    // Gamma's plan writes only its installation record, so this value must come from the run
    // itself.
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE,
                                          L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gamma",
                                          L"DisplayVersion", version));
    EXPECT_EQ(CString(L"1.0"), version);
}

TEST_F(Worker, TheLastProductFailingMarksTheRunFailedWithoutAQuestion)
{
    product(L"Alpha", true);
    product(L"Beta", false);
    runWorker();
    EXPECT_EQ(1, WorkerState().failed.load());
    // The question is about the remaining products; after the last one there are none, so nothing
    // is asked.
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(1, GetSetupInfo().products[0].installed);
}

TEST_F(Worker, YesAfterAFailureEndsTheRunAndACancelRequestAsksNothing)
{
    product(L"Alpha", false);
    product(L"Beta", true);
    qenwin::UiService::instance().pushAnswer(IDYES);
    runWorker();
    EXPECT_EQ(1, WorkerState().failed.load());
    // Beta's setup would have succeeded, so 0 shows that it was never started.
    EXPECT_EQ(0, GetSetupInfo().products[1].installed);

    qenwin::UiService::instance().clear();
    WorkerState().cancel = 1;
    // Called directly because runWorker would set the cancel request back to 0.
    InstallThreadProc(nullptr);  // cancelled before the first product: nothing runs, nothing is asked
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(0, GetSetupInfo().products[1].installed);
}

// The question repeats while "acad.exe" runs: Cancel ends the run with nothing installed; a
// process that ends while it is asked lets Retry go on to the installation.
TEST_F(Worker, ARunningAutoCadIsAskedForUntilItEndsOrCancel)
{
    setuptest::ownRunningPrograms();
    // The 20 seconds only have to outlast the questions; the test ends the process itself.
    fakeSetup("acad/acad.exe", "sleep|20000\n");
    const std::string native = qentest::testPath("drive/acad/acad.exe").string();
    struct Case {
        bool endsWhileAsked;
        int failed;
        size_t questions;
    } cases[] = {{false, 1, 2}, {true, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endsWhileAsked ? "ends while asked" : "cancel");
        GetSetupInfo().ClearProducts();
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, kRecords + L"Alpha");
        qenwin::UiService::instance().clear();
        HANDLE running = qenwin::spawnProcess(std::wstring(CA2W(native.c_str()).str()), {L"acad.exe"}, std::wstring());
        ASSERT_TRUE(running);
        // In the second round this is called twice, from the answer and again after the run. The
        // handle stays open until CloseHandle, so the second call still has a valid one.
        const auto end = [running] {
            TerminateProcess(running, 1);
            WaitForSingleObject(running, 5000);
        };
        product(L"Alpha", true);
        qenwin::UiService::instance().pushAnswer(IDRETRY);
        if (c.endsWhileAsked) {
            // The process is ended and waited for before Retry is returned, so the next check can
            // no longer find it.
            qenwin::UiService::instance().pushAnswer([&] {
                end();
                return IDRETRY;
            });
        } else {
            qenwin::UiService::instance().pushAnswer(IDCANCEL);
        }
        runWorker();
        end();
        CloseHandle(running);
        EXPECT_EQ(c.failed, WorkerState().failed.load());
        const auto shown = messages();
        ASSERT_EQ(c.questions, shown.size());
        for (const qenwin::MessageRecord& question : shown) {
            EXPECT_EQ(L"Der Prozess acad.exe muss vorher geschlossen werden.", question.text);
            EXPECT_EQ(static_cast<UINT>(MB_RETRYCANCEL | MB_ICONQUESTION), question.type);
        }
        EXPECT_EQ(c.endsWhileAsked, RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kRecords + L"Alpha"));
        EXPECT_EQ(c.endsWhileAsked ? 1 : 0, GetSetupInfo().products[0].installed);
    }
}

TEST_F(Worker, HostProductIsFollowedIntoItsUnpackedSetupAndGetsDirectXOnlyWhenNotInstalled)
{
    qentest::writeFile("drive/Host/TELVAN.exe", "");
    const int host = addProduct(L"Pavlok 2022", 0, 1, {}, 0);
    GetSetupInfo().selection.Add(host);
    // The first program ends after unpacking, and the record appears only 1500 ms later. A worker
    // that waited just for the program it started would find the product not installed.
    PageTest::product(host).setupProgram = fakeSetup(
        "medium/Host/Setup.exe", "sleep|400\nunpack\nsleep|1500\nreg|Software\\qeNtar GmbH\\Pavlok\\R26\\TELVAN-5101:407|Location|C:\\Host\n");
    // The fake update leaves a registry value as proof that it ran; the value is deleted before
    // the second run so that it could only come from a new start.
    fakeSetup("medium/Host/3rdParty/DirectX/DXSetup.exe", "reg|Software\\Test|DirectX|ran\n");
    qentest::writeFile("tmp/_AIold/stale.txt", "");  // removed before the host setup starts
    runWorker();
    EXPECT_EQ(0, WorkerState().failed.load());
    EXPECT_EQ(1, PageTest::product(host).installed);  // written by the unpacked setup, 1.5 s after the bootstrapper ended
    EXPECT_TRUE(RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, L"Software\\Test", L"DirectX"));
    EXPECT_FALSE(std::filesystem::exists(qentest::testPath("tmp/_AIold")));

    RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\Test");
    runWorker();  // installed now: no DirectX update
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Test"));
}

TEST_F(Worker, SilentWaitForAHostSetupThatNeverUnpacksEndsAfterTheLimit)
{
    setenv("QEN_SILENT_WAIT_LIMIT", "1", 1);
    GetSetupInfo().silent = 1;
    qentest::writeFile("drive/Host/TELVAN.exe", "");
    const int host = addProduct(L"Pavlok 2022", 1, 1, {}, 0);
    GetSetupInfo().selection.Add(host);
    // The plan has no unpack step, so the second setup the worker waits for never appears.
    PageTest::product(host).setupProgram = fakeSetup("medium/Host/Setup.exe", "sleep|500\n");
    const auto start = std::chrono::steady_clock::now();
    runWorker();
    const auto took = std::chrono::steady_clock::now() - start;
    // The environment and GetSetupInfo() are shared by the whole process, so both settings are put
    // back for the tests that follow.
    unsetenv("QEN_SILENT_WAIT_LIMIT");
    GetSetupInfo().silent = 0;
    EXPECT_EQ(1, WorkerState().finished.load());
    EXPECT_LT(took, std::chrono::seconds(25));  // without the limit it would wait for ever
}

TEST_F(Worker, ASetupAlreadyRunningRefusesTheWholeRun)
{
    product(L"Alpha", true);
    const CString program = GetSetupInfo().products[0].setupProgram;
    // Replaces the plan that product() wrote, so that the copy started here is still running when
    // the worker looks for it.
    qentest::writeFile("drive/medium/Alpha/Setup.exe.plan", "sleep|20000\n");
    const std::string native = qentest::testPath("drive/medium/Alpha/Setup.exe").string();
    HANDLE running = qenwin::spawnProcess(std::wstring(CA2W(native.c_str()).str()), {L"Setup.exe"}, std::wstring());
    ASSERT_TRUE(running);
    // Gives the new process time to come up before the worker searches for running setups.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    runWorker();
    TerminateProcess(running, 1);
    WaitForSingleObject(running, 5000);
    CloseHandle(running);
    EXPECT_EQ(1, WorkerState().failed.load());
    // The refusal is kept as the worker's message and read from there, not from a message box.
    EXPECT_EQ(CString(L"Die Installation für 'Alpha' ist schon gestartet worden. Es wird empfohlen, auf das Ende dieser "
                      L"Installation zu warten, bis Sie mit weiteren Installationen fortfahren."),
              WorkerState().GetMessage());
    (void)program;
}

}  // namespace
