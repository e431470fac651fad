/*
 * Runs the setups of the selected products one after another and reports through the shared
 * WorkerState(), which other threads read while this one works. InstallThreadProc first lets
 * mayInstall look for running setups and blocking programs, then walks the selection: the host
 * product goes through runHostSetup, another product through a launch that waits for its end.
 * Success is judged by the installed state read again after the launch, compared with the values
 * saved before it. A cancel request is looked at between products and inside the waits for the
 * host setup.
 */
#include "InstallWorker.h"

#include "CBusyMessageWnd.h"
#include "CSetupCommonDialog.h"
#include "InstallState.h"
#include "PageHelpers.h"
#include "SetupProcess.h"

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/CRegUtil.h>
#include <halcore/FileUtils.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/Format.h>
#include <win/FileApi.h>
#include <win/Process.h>
#include <win/ShellApi.h>
#include <win/UiService.h>
#include <win/WinError.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr const wchar_t* kBlocking[] = {L"acad.exe",     L"Revit.exe",       L"qenStart.exe", L"qenStart64.exe",
                                        L"qenCadStart.exe", L"qenCadStart64.exe", L"qenLizenz.exe"};
// Ends with a separator because the product name is appended directly.
constexpr const wchar_t* kUninstallKey = L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

CString tr(const wchar_t* text)
{
    return SetupProcess::Translate(text);
}

// The translated texts keep their line breaks as "\n"; each becomes one space, so "a\nb" reads "a
// b".
CString oneLine(CString text)
{
    text.Replace(L"\n", L" ");
    return text;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A wait that ends on a cancel request and, in silent mode, after the limit.
class Deadline {
public:
    // The end is fixed here, so one object passed through several loops gives them a common limit,
    // not one each. Without the limit m_end is set but not looked at.
    explicit Deadline(bool limited)
        : m_limited(limited), m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(SilentWaitLimit()))
    {
    }
    // The steady clock keeps the wait independent of changes to the system time.
    bool over() const
    {
        return WorkerState().cancel.load() != 0 || (m_limited && std::chrono::steady_clock::now() >= m_end);
    }

private:
    bool m_limited;
    std::chrono::steady_clock::time_point m_end;
};

// The folders "_AI*" of the temporary folder, sorted by name.
CStringArray unpackFolders()
{
    CStringArray folders;
    const CString temp = CRegUtil::getWindowsTempPath();
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(temp ^ CString(L"_AI*"), &data);
    // No match gives an empty list, which runHostSetup takes as "not unpacked yet".
    if (find == INVALID_HANDLE_VALUE)
        return folders;
    // FindFirstFileW has already delivered the first entry, so it is handled before the next one
    // is fetched.
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            folders.Add(temp ^ CString(data.cFileName));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return folders;
}

// Has to run before the host setup starts: runHostSetup takes a folder "_AI*" as the sign of the
// new run, and a leftover one would lead it to a wrong path.
void removeUnpackFolders()
{
    const CStringArray folders = unpackFolders();
    for (INT_PTR i = 0; i < folders.GetSize(); ++i)
        RemoveDirectoryRecursive(folders[i]);
}

void startFailed(const tProductInfo& product)
{
    // Read before anything else, since translating and formatting may overwrite the thread's last
    // error.
    const DWORD error = GetLastError();
    SetupMessageBox(qenmfc::format(tr(L"Die Installation für '%s' konnte nicht gestartet werden.\n%s").GetString(),
                                   product.displayName.GetString(), SystemErrorText(error).GetString())
                        .c_str(),
                    MB_ICONERROR);
}

// The host product's setup through the shell, followed into its unpacked setup.
void runHostSetup(const tProductInfo& product, bool silent)
{
    tWorkerState& worker = WorkerState();
    CSetupCommonDialog* page = CSetupCommonDialog::CurrentPage();
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(page ? page->GetSafeHwnd() : nullptr, L"open",
                                                                product.setupProgram, product.parameters, nullptr,
                                                                SW_SHOWNORMAL));
    // ShellExecuteW reports success by a value above 32 and hands out no process handle. The setup
    // can therefore only be followed by looking for its program among the running ones.
    if (result <= 32) {
        startFailed(product);
    } else {
        // Gives the started program up to 30 seconds, in steps of 100 ms, to appear as running.
        for (int waited = 0; waited < 30000 && !worker.cancel.load() && !IsModuleRunning(product.setupProgram);
             waited += 100)
            sleepMs(100);
    }
    // One deadline covers the three loops below: finding the folder, the start of the unpacked
    // setup and its end. Outside silent mode only a cancel request makes it pass.
    const Deadline deadline(silent);
    CString watch;
    while (!deadline.over()) {
        const CStringArray folders = unpackFolders();
        if (folders.GetSize() > 0) {
            // The unpacked setup bears the file name of the started one: "D:\Setup.exe" and a
            // folder "_AI2" give "_AI2\Setup.exe" below the temporary folder.
            watch = folders[folders.GetSize() - 1] ^ CFilePath(product.setupProgram).GetFileName();
            break;
        }
        sleepMs(500);
    }
    // Still empty when the deadline passed before a folder appeared; there is nothing to follow
    // then.
    if (watch.IsEmpty())
        return;
    // Without this wait the next loop could find the program not yet running and take that for its
    // end.
    while (!deadline.over() && !IsModuleRunning(watch))
        sleepMs(100);
    while (!deadline.over() && IsModuleRunning(watch)) {
        // Looks every 2000 ms; a cancel request ends the pause at once.
        for (int slept = 0; slept < 2000 && !deadline.over(); slept += 100)
            sleepMs(100);
    }
}

// Refusal checks: 1 when the installation may go on.
bool mayInstall(tSetupInfo& info)
{
    tWorkerState& worker = WorkerState();
    for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
        const tProductInfo& product = info.products[info.selection[s]];
        if (!product.setupProgram.IsEmpty() && IsModuleRunning(product.setupProgram)) {
            // Left in the shared message instead of a box; the caller then marks the run as
            // failed.
            worker.SetMessage(oneLine(qenmfc::format(tr(L"Die Installation für '%s' ist schon gestartet worden. Es wird "
                                                        L"empfohlen,\nauf das Ende dieser Installation zu warten, bis "
                                                        L"Sie mit weiteren Installationen fortfahren.")
                                                         .GetString(),
                                                     product.displayName.GetString())
                                          .c_str()));
            return false;
        }
    }
    int count = 0;
    const wchar_t* const* programs = BlockingPrograms(count);
    for (int i = 0; i < count; ++i) {
        if (!IsModuleRunning(programs[i]))
            continue;
        // Tested before the question, so that no box opens once a cancel request is there.
        if (worker.cancel.load())
            return false;
        const int answer = SetupMessageBox(
            qenmfc::format(tr(L"Der Prozess %s muss vorher geschlossen werden.").GetString(), programs[i]).c_str(),
            MB_RETRYCANCEL | MB_ICONQUESTION);
        if (answer != IDRETRY)
            return false;
        // The loop's ++i turns -1 into 0. After a retry for the second program the first is tested
        // again too, as it may have been started while the box was open.
        i = -1;  // the list again from its first program
    }
    return true;
}

}  // namespace

CString tWorkerState::GetMessage() const
{
    // The returned text is built before the lock is released, so SetMessage cannot change it
    // halfway.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}

void tWorkerState::SetMessage(const CString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_message = text;
}

tWorkerState& WorkerState()
{
    // Created on the first call; the language guarantees that this happens once even when two
    // threads arrive together.
    static tWorkerState state;
    return state;
}

const wchar_t* const* BlockingPrograms(int& count)
{
    count = static_cast<int>(sizeof(kBlocking) / sizeof(kBlocking[0]));
    return kBlocking;
}

DWORD SilentWaitLimit()
{
    const char* value = std::getenv("QEN_SILENT_WAIT_LIMIT");
    // An unset or empty setting gives 600 seconds. "45" gives 45000 ms; text without a leading
    // number, zero or a negative number gives 0, and the silent waits are then over at once.
    const long seconds = value && *value ? std::strtol(value, nullptr, 10) : 600;
    return static_cast<DWORD>(seconds > 0 ? seconds * 1000 : 0);
}

int UpdateDirectX(const tProductInfo& product)
{
    // Nothing to do for a host that is installed already; this counts as success.
    if (product.installed)
        return 1;
    CBusyMessageWnd* busy = GetBusyMessageWnd();
    busy->SetBusyMessageText(SetupProcess::Translate(L"DirectX wird aktualisiert..."));
    ShowBusyMessageWnd(busy, CSetupCommonDialog::CurrentPage());
    // The updater is looked for beside the setup program: "D:\Setup.exe" leads to
    // "D:\3rdParty\DirectX\DXSetup.exe".
    const CString program = CFilePath(product.setupProgram).GetDirPath().GetPath() ^ CString(L"3rdParty\\DirectX\\DXSetup.exe");
    // Waits for the end without a limit, without a window.
    const BOOL ran = LaunchAppAndWait(nullptr, program, L"/silent", CString(), TRUE, INFINITE, SW_HIDE);
    CloseBusyMessageWnd(busy);
    return ran ? 1 : 0;
}

UINT InstallThreadProc(LPVOID)
{
    tWorkerState& worker = WorkerState();
    tSetupInfo& info = GetSetupInfo();
    // The results of an earlier run are reset, but cancel is not: a request made before the thread
    // starts still holds.
    worker.finished = 0;
    worker.failed = 0;
    worker.progress = 1;
    const bool silent = info.silent != 0;
    if (!mayInstall(info)) {
        worker.failed = 1;
    } else {
        // Counts positions in the selection, not in info.products; -1 means that no product is
        // being worked on.
        worker.currentProduct = 0;
        const INT_PTR count = info.selection.GetSize();
        for (INT_PTR s = 0; s < count && !worker.cancel.load(); ++s) {
            tProductInfo& product = info.products[info.selection[s]];
            // Both values must be saved before the launch, because UpdateInstallState refreshes
            // this same product afterwards.
            const int wasInstalled = product.installed;
            const int hadUpdate = product.updateAvailable;
            const bool host = IsHostProduct(product.name) != 0;
            if (host) {
                removeUnpackFolders();
                UpdateDirectX(product);
                runHostSetup(product, silent);
            } else if (!LaunchAppAndWaitEx(nullptr, product.setupProgram, product.parameters, CString(), TRUE, INFINITE,
                                           1, nullptr)) {
                // A failed start does not end the loop; the state check below decides how to go
                // on.
                startFailed(product);
            }
            info.UpdateInstallState(product);
            CString version;
            // The version is recorded only for a described product that is installed and has no
            // update left. GetInstalledVersion must stand before the IsEmpty test, since it fills
            // the text tested there.
            if (product.installed && !product.updateAvailable && product.hasDescription &&
                GetInstalledVersion(product.name, version) && !version.IsEmpty())
                RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, kUninstallKey + product.name, L"DisplayVersion", version);
            const int done = worker.currentProduct.load() + 1;
            worker.currentProduct = done;
            // Products that failed count as done too; three selected products give 33, 66 and 100.
            worker.progress = static_cast<int>(done * 100 / count);
            if (worker.cancel.load())
                break;
            // Without a description, and not being the host, a product is not judged at all.
            if (!product.hasDescription && !host)
                continue;
            // Passes when the product was or is now installed and an update offered before is
            // gone. Installed with an update still on offer after the run (1, 1, 1) does not pass;
            // freshly installed without one (0, 0, 0) does.
            if ((wasInstalled || product.installed) && (!hadUpdate || !product.updateAvailable))
                continue;
            // After the last product no rest remains to be abandoned, so the question is left out.
            if (s == count - 1) {
                worker.failed = 1;
                break;
            }
            const int answer = SetupMessageBox(
                oneLine(qenmfc::format(tr(L"Die Installation des Produktes '%s' ist nicht bis zum Ende gelaufen.\nSollen "
                                          L"die restlichen Installationen abgebrochen werden?")
                                           .GetString(),
                                       product.displayName.GetString())
                            .c_str()),
                MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
            // A cancel request that arrives while the box is open ends the run as failed, whatever
            // the answer.
            if (worker.cancel.load() || answer == IDYES) {
                worker.failed = 1;
                break;
            }
        }
    }
    worker.currentProduct = -1;
    // Set last: whoever sees finished as 1 also sees the final values of failed and
    // currentProduct.
    worker.finished = 1;
    return 0;
}
