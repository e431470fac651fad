/*
 * Follows the installation worker from a dialog and offers the closing choices. Two timers drive
 * the page: one moves the activity bar, the other polls the shared worker state for progress and
 * for the end of the run. Once the worker is finished, OnTimer stops both timers, shows the
 * worker's message and sets the buttons for failure or success. OnOK then acts on the restart and
 * start choices, while cancelling or the end of the Windows session only sets the worker's cancel
 * flag, and OnCancel waits until the worker reports its end.
 */
#include "CDlgFinish.h"

#include "InstallWorker.h"
#include "SetupProcess.h"
#include "SetupResources.h"
#include "tSetupInfo.h"

#include <halcore/CDialogExt.h>
#include <halcore/CDllModule.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CClientDC.h>
#include <mfc/CDataExchange.h>
#include <mfc/Format.h>
#include <win/UiService.h>

namespace {

constexpr int kText = 1231;
constexpr int kOverall = 1238;
constexpr int kActivity = 1239;
constexpr int kRestartNotice = 1230;
constexpr int kRestartNow = 1205;
constexpr int kRestartLater = 1206;
constexpr int kStartCenter = 1240;
constexpr UINT_PTR kStatusTimer = 1024;
constexpr UINT_PTR kActivityTimer = 1025;

// Windows keeps here the file renames and deletions it carries out at the next start, so a longer
// list means that a restart is due.
constexpr const wchar_t* kSessionManager = L"System\\CurrentControlSet\\Control\\Session Manager";
constexpr const wchar_t* kRunOnce = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const wchar_t* kCenterCommand = L"qeNtar.Updater.Package\\shell\\open\\command";
constexpr const wchar_t* kCenterName = L"QENTAR Installation Center";

}  // namespace

BEGIN_MESSAGE_MAP(CDlgFinish, CSetupCommonDialog)
    ON_BN_CLICKED(SetupResources::kBack, &CDlgFinish::OnBack)
END_MESSAGE_MAP()

BOOL ReadPendingFileOperations(CStringArray& operations)
{
    return RegistryUtils::ReadMultiString(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations",
                                          operations);
}

CDlgFinish::CDlgFinish() : CSetupCommonDialog(SetupResources::kFinishPage) {}

CDlgFinish::~CDlgFinish() = default;

void CDlgFinish::DoDataExchange(CDataExchange* dx)
{
    CSetupCommonDialog::DoDataExchange(dx);
    DDX_Control(dx, kOverall, m_overall);
    DDX_Control(dx, kActivity, m_activity);
    // The value is the index of the chosen button in its group: 0 is kRestartNow.
    DDX_Radio(dx, kRestartNow, m_restartChoice);
    DDX_Check(dx, kStartCenter, m_startFlag);
}

BOOL CDlgFinish::OnInitDialog()
{
    CSetupCommonDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kFinishPage) << 16,
                           SetupProcess::translationModule());
    // Back and OK stay disabled until the worker has finished, so Cancel is the default button
    // during the run.
    GetDlgItem(SetupResources::kBack)->EnableWindow(FALSE);
    GetDlgItem(IDOK)->EnableWindow(FALSE);
    SetDefID(IDCANCEL);
    m_overall.SetRange(0, 100);
    m_activity.SetRange(0, 100);
    m_overall.SetPos(0);
    m_activity.SetPos(0);
    // The baseline that OnTimer compares with after the run; entries already pending here do not
    // lead to a restart offer.
    m_pendingOperations.RemoveAll();
    ReadPendingFileOperations(m_pendingOperations);
    SetTimer(kStatusTimer, 1000);
    SetTimer(kActivityTimer, 100);
    return TRUE;
}

LRESULT CDlgFinish::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The message still goes on to the base class after OnTimer.
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        break;
    case WM_QUERYENDSESSION:
        return OnQueryEndSession();
    case WM_CLOSE:
        DefWindowProc(message, wParam, lParam);
        OnCancel();
        return 0;
    default:
        break;
    }
    return CSetupCommonDialog::WindowProc(message, wParam, lParam);
}

void CDlgFinish::OnTimer(UINT_PTR id)
{
    tWorkerState& worker = WorkerState();
    const tSetupInfo& info = GetSetupInfo();
    if (id == kActivityTimer) {
        // Wraps from 99 to 0; at one step per 100 ms the bar goes round in about ten seconds and
        // says nothing about real progress.
        m_activity.SetPos((m_activity.GetPos() + 1) % 100);
        return;
    }
    if (id != kStatusTimer)
        return;
    if (!worker.finished.load()) {
        m_overall.SetPos(worker.progress.load());
        // An index into info.selection, which in turn holds indexes into info.products: with a
        // selection of 0 and 3, the value 1 names products[3] and reads "2 von 2". A value outside
        // the selection leaves the text as it was.
        const int current = worker.currentProduct.load();
        if (current >= 0 && current < info.selection.GetSize()) {
            const tProductInfo& product = info.products[info.selection[current]];
            CString text = qenmfc::format(SetupProcess::Translate(L"'%s' wird installiert. (%i von %i)").GetString(),
                                          product.displayName.GetString(), current + 1,
                                          static_cast<int>(info.selection.GetSize()))
                               .c_str();
            text.Remove(L'\'');
            SetDlgItemText(kText, text);
        }
        return;
    }
    // The timers stop before the message box opens, because its message loop would deliver further
    // ticks and run this closing part again.
    KillTimer(kStatusTimer);
    KillTimer(kActivityTimer);
    const CString message = worker.GetMessage();
    if (!message.IsEmpty())
        SetupMessageBox(message, MB_ICONWARNING);
    GetDlgItem(SetupResources::kBack)->EnableWindow(TRUE);
    // After a failure OK stays disabled and the bars keep their positions; Back and Cancel are the
    // ways out.
    if (worker.failed.load()) {
        SetDlgItemText(kText, SetupProcess::Translate(L"Die Installation wurde abgebrochen."));
        return;
    }
    m_overall.SetPos(100);
    m_activity.SetPos(100);
    SetDlgItemText(kText, SetupProcess::Translate(L"Die Installation ist abgeschlossen."));
    GetDlgItem(IDOK)->EnableWindow(TRUE);
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    SetDefID(IDOK);

    CStringArray now;
    // Only the number of entries counts: 4 before and 6 now shows the restart choice, 4 and 4 does
    // not. If the list cannot be read, no restart is offered.
    if (ReadPendingFileOperations(now) && now.GetSize() > m_pendingOperations.GetSize()) {
        GetDlgItem(kRestartNotice)->ShowWindow(SW_SHOW);
        GetDlgItem(kRestartNow)->ShowWindow(SW_SHOW);
        GetDlgItem(kRestartLater)->ShowWindow(SW_SHOW);
        m_restartChoice = 0;
        // Writes the members to the controls, so "restart now" is preselected.
        UpdateData(FALSE);
    }
    // Only the first product is compared, without regard to case.
    if (info.products.GetSize() > 0 && info.products[0].name.CompareNoCase(kCenterName) == 0) {
        CWnd* box = GetDlgItem(kStartCenter);
        // Without a restart offer the check box moves up to the place of the hidden notice and
        // keeps its size.
        if (!GetDlgItem(kRestartNow)->IsWindowVisible()) {
            RECT notice{};
            GetDlgItem(kRestartNotice)->GetWindowRect(&notice);
            ScreenToClient(&notice);
            RECT own{};
            box->GetWindowRect(&own);
            ScreenToClient(&own);
            box->MoveWindow(notice.left, notice.top, own.right - own.left, own.bottom - own.top);
        }
        const CString label = qenmfc::format(SetupProcess::Translate(L"@Programm@%s starten").GetString(),
                                             info.products[0].name.GetString())
                                  .c_str();
        box->SetWindowText(label);
        // Read again because the box may have moved above. GetWindowRect answers in screen
        // coordinates, while MoveWindow needs those of the page.
        RECT own{};
        box->GetWindowRect(&own);
        ScreenToClient(&own);
        CClientDC dc(box);
        // The box's width follows its text (the box itself and a small gap).
        const int width = dc.GetTextExtent(label).cx + 20;
        box->MoveWindow(own.left, own.top, width, own.bottom - own.top);
        box->ShowWindow(SW_SHOW);
        m_startFlag = 1;
        UpdateData(FALSE);
    }
}

void CDlgFinish::OnOK()
{
    UpdateData(TRUE);
    // The visibility test is needed because m_restartChoice is 0 from the start, also when no
    // restart was offered.
    if (GetDlgItem(kRestartNow)->IsWindowVisible() && m_restartChoice == 0)
        RebootWindows();
    if (m_startFlag)
        StartInstallationCenter();
    EndDialog(IDOK);
}

void CDlgFinish::OnCancel()
{
    ShowWindow(SW_HIDE);
    // The flag is only a request. The page closes after the worker has reported its end, so the
    // caller does not get IDCANCEL while the worker is still running.
    WorkerState().cancel = 1;
    // The timers and messages go on while the worker comes to its end.
    WaitModal([] { return WorkerState().finished.load() != 0; });
    EndDialog(IDCANCEL);
}

void CDlgFinish::OnBack()
{
    StoreWindowPosition();
    EndDialog(SetupResources::kBack);
}

BOOL CDlgFinish::OnQueryEndSession()
{
    tWorkerState& worker = WorkerState();
    worker.cancel = 1;
    // An entry is written only while a product is current. Windows runs a RunOnce value at the
    // user's next logon; the quotes keep a path with spaces in one piece.
    if (worker.currentProduct.load() >= 0) {
        CDllModule module;
        module.Init(SetupProcess::resourceModule());
        const CString path = L"\"" + module.Get(DllModule::eFilePath) + L"\"";
        RegistryUtils::WriteString(HKEY_CURRENT_USER, kRunOnce, L"qenSetup", path);
    }
    // TRUE lets the session end without waiting for the worker.
    return TRUE;
}

int CDlgFinish::StartInstallationCenter()
{
    // Only the machine-wide class key: a per-user entry may not choose the program.
    CString command;
    if (!RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, CString(L"Software\\Classes\\") + kCenterCommand, L"", command))
        return 0;
    // The pieces between the separator text "%1" in quotes: the program, then its parameters.
    CStringArray pieces;
    const CString separator = L"\"%1\"";
    // For example, "C:\A\qenInstaller.exe" "%1" /x gives two pieces, the quoted program and /x.
    // Empty pieces are dropped, so a command ending in the separator gives the program alone.
    for (int start = 0;;) {
        const int at = command.Find(separator, start);
        CString piece = at < 0 ? command.Mid(start) : command.Mid(start, at - start);
        piece.Trim();
        if (!piece.IsEmpty())
            pieces.Add(piece);
        if (at < 0)
            break;
        start = at + separator.GetLength();
    }
    if (pieces.GetSize() == 0)
        return 0;
    CString program = pieces[0];
    // The quotes have to go before the file name is cut out, or the comparison below would fail on
    // the closing one.
    program.Trim(L"\"");
    const int slash = program.ReverseFind(L'\\');
    const CString fileName = slash < 0 ? program : program.Mid(slash + 1);
    if (fileName.CompareNoCase(L"qenInstaller.exe") != 0)
        return 0;
    // Further pieces after the second are ignored.
    const CString parameters = pieces.GetSize() > 1 ? pieces[1] : CString();
    return LaunchAppAndWait(nullptr, program, parameters, CString(), FALSE, 0, SW_SHOWNORMAL) ? 1 : 0;
}
