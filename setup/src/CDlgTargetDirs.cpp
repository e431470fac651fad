/*
 * Lets the user choose where products and data go, on a wizard page and in a details dialog opened
 * from it. The page exchanges its fields directly with the setup context, so a bad value is
 * already there when it is noticed; Next and Back therefore both validate before they close. The
 * dialog works on copies instead: m_products and m_folders run in parallel, with one grid row for
 * each pair, and OnOK carries them over after its checks. IsAbsoluteFolder decides in both whether
 * a folder stands alone or belongs below the base folder.
 */
#include "CDlgTargetDirs.h"

#include "PageHelpers.h"
#include "SetupProcess.h"
#include "SetupResources.h"
#include "tSetupInfo.h"

#include <halcore/CFilePath.h>
#include <halcore/CFolderDialog.h>
#include <halcore/CRealPath.h>
#include <halcore/CRegUtil.h>
#include <halcore/FileUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CDataExchange.h>
#include <mfc/CMFCLinkCtrl.h>

namespace {

constexpr int kBaseFolder = 1212;
constexpr int kDetails = 1201;
constexpr int kCustom = 1246;
constexpr int kCommonLib = 1213;
constexpr int kCommonBrowse = 1202;
constexpr int kAdditional = 1247;
constexpr int kAdditionalBrowse = 1248;
constexpr int kUseBasePath = 1242;
constexpr int kBaseBrowse = 1243;
constexpr int kGridFrame = 1215;
constexpr int kGrid = 1216;
// The same numbers as kCommonLib and kCommonBrowse, but for controls of the details dialog. Ids
// need to be unique only within one dialog.
constexpr int kShared = 1213;
constexpr int kSharedBrowse = 1202;
// Restricts the choice to real file system folders and lets the user type a path or create a new
// folder.
constexpr UINT kBrowseFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;

// The message must contain exactly one "%s", in its translations too, since the folder is
// formatted into it.
void refuseFolder(const wchar_t* message, const CString& folder)
{
    CString text;
    text.Format(SetupProcess::Translate(message), folder.GetString());
    SetupMessageBox(text, MB_ICONWARNING);
}

// A message naming the first folder that no path may be; true when all are valid. A ';' would
// split the ";"-separated lists the folders go into (setup command lines, "CommonLibPlus").
bool checkFolders(std::initializer_list<const CString*> folders)
{
    for (const CString* folder : folders)
        if (HasForbiddenPathCharacter(*folder) || folder->Find(L';') >= 0) {
            refuseFolder(L"Der Pfad '%s' enthält Zeichen, die in Pfaden nicht erlaubt sind.", *folder);
            return false;
        }
    return true;
}

// A folder must be absolute: a relative one would be taken from wherever a setup runs.
bool checkAbsolute(const CString& folder, bool mayBeEmpty)
{
    // mayBeEmpty is for the optional folders, where an empty field means that none is given.
    if ((mayBeEmpty && folder.IsEmpty()) || IsAbsoluteFolder(folder))
        return true;
    refuseFolder(L"Der Pfad '%s' ist kein vollständiger Pfad mit Laufwerk.", folder);
    return false;
}

// Nothing is installed into a drive root, a share or a system folder.
bool checkTarget(const CString& folder)
{
    if (!CRealPath::IsGuardedFolder(folder))
        return true;
    refuseFolder(L"Der Ordner '%s' kann nicht als Zielverzeichnis verwendet werden.", folder);
    return false;
}

}  // namespace

bool IsAbsoluteFolder(const CString& folder)
{
    // Accepts "C:\Apps", "C:/Apps" and "\\server\share", but not "C:Apps", which depends on the
    // drive's current folder. "\Apps" is not absolute either, and the details dialog relies on
    // that: it shows folders below the base in this form. The length is tested first, so the
    // characters read exist.
    if (folder.GetLength() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/'))
        return true;
    return folder.GetLength() >= 3 && folder[0] == L'\\' && folder[1] == L'\\';
}

BEGIN_MESSAGE_MAP(CDlgTargetDirs, CSetupCommonDialog)
    ON_BN_CLICKED(SetupResources::kNext, &CDlgTargetDirs::OnNext)
    ON_BN_CLICKED(SetupResources::kBack, &CDlgTargetDirs::OnBack)
    ON_BN_CLICKED(kCustom, &CDlgTargetDirs::ApplyCustomFolders)
    ON_BN_CLICKED(kDetails, &CDlgTargetDirs::OnFolderButton)
    ON_BN_CLICKED(kCommonBrowse, &CDlgTargetDirs::OnFolderButton)
    ON_BN_CLICKED(kAdditionalBrowse, &CDlgTargetDirs::OnFolderButton)
END_MESSAGE_MAP()

CDlgTargetDirs::CDlgTargetDirs() : CSetupCommonDialog(SetupResources::kTargetDirsPage) {}

CDlgTargetDirs::~CDlgTargetDirs() = default;

int& CDlgTargetDirs::CustomFolders() noexcept
{
    // Being static, the flag outlives the page object, so a page opened again finds the earlier
    // choice. The reference lets the data exchange write to it directly.
    static int flag = 0;
    return flag;
}

int& CDlgTargetDirs::WarningShown() noexcept
{
    // Kept for the whole run as well, so the warning does not return each time the page is opened.
    static int flag = 0;
    return flag;
}

void CDlgTargetDirs::DoDataExchange(CDataExchange* dx)
{
    CSetupCommonDialog::DoDataExchange(dx);
    tSetupInfo& info = GetSetupInfo();
    // The fields are bound to the setup context itself. Each UpdateData(TRUE) changes the context
    // immediately, before a check has run.
    DDX_Text(dx, kBaseFolder, info.baseTargetFolder);
    DDX_Check(dx, kCustom, CustomFolders());
    DDX_Text(dx, kCommonLib, info.commonLibFolder);
    DDX_Control(dx, kAdditional, m_additionalFolders);
    DDX_CBString(dx, kAdditional, info.additionalLibFolder);
}

BOOL CDlgTargetDirs::OnInitDialog()
{
    CSetupCommonDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kTargetDirsPage) << 16,
                           SetupProcess::translationModule());
    CToolTipCtrl tips;
    tips.Create(this);
    tips.AddTool(GetDlgItem(kDetails), SetupProcess::Translate(L"Installations-Pfade editieren"));
    tips.AddTool(GetDlgItem(kCommonBrowse), SetupProcess::Translate(L"Zielverzeichnis suchen"));
    tips.AddTool(GetDlgItem(kAdditionalBrowse), SetupProcess::Translate(L"Zielverzeichnis suchen"));
    SetDefID(SetupResources::kNext);
    // The check box may still be set from an earlier visit, so the dependent controls are adjusted
    // once without a click.
    ApplyCustomFolders();
    const tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < info.additionalLibFolders.GetSize(); ++i)
        m_additionalFolders.AddString(info.additionalLibFolders[i]);
    return TRUE;
}

void CDlgTargetDirs::ApplyCustomFolders()
{
    // The flag must be read from the check box first, as the next line depends on it.
    UpdateData(TRUE);
    const BOOL custom = CustomFolders() ? TRUE : FALSE;
    for (int id : {kCommonLib, kCommonBrowse, kAdditional, kAdditionalBrowse})
        GetDlgItem(id)->EnableWindow(custom);
    if (!custom || WarningShown())
        return;
    // The warning concerns data that is already in place, so it appears only if a "CommonLib"
    // value exists in the machine's environment. Without the value the flag stays unset and the
    // question is asked again at the next change.
    if (!RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(0), L"CommonLib"))
        return;
    CString text = SetupProcess::Translate(
        L"Änderungen der Pfadangaben können dazu führen, dass bereits\ninstallierte Datensätze nicht mehr "
        L"berücksichtigt werden.\n\nPrüfen Sie ggf. vorhandene Daten-Verzeichnisse.");
    // Done after the translation, so that Translate receives the text with its line break. A text
    // without this German word is left as it is.
    text.Replace(L"bereits\n", L"bereits ");
    SetupMessageBox(text, MB_ICONWARNING);
    GetDlgItem(kCommonLib)->SetFocus();
    WarningShown() = 1;
}

bool CDlgTargetDirs::ReadValidFolders()
{
    UpdateData(TRUE);
    const tSetupInfo& info = GetSetupInfo();
    // The checks stop at the first failure, so the user sees one message at a time. Forbidden
    // characters come first, then the form of the path, and last whether the folder may be a
    // target. The base folder is required; the two library folders may be empty.
    if (!checkFolders({&info.baseTargetFolder, &info.commonLibFolder, &info.additionalLibFolder}) ||
        !checkAbsolute(info.baseTargetFolder, false) || !checkAbsolute(info.commonLibFolder, true) ||
        !checkAbsolute(info.additionalLibFolder, true) || !checkTarget(info.baseTargetFolder))
        return false;
    // The chosen products' own folders go onto their setup command lines as well.
    for (INT_PTR i = 0; i < info.selection.GetSize(); ++i) {
        const int index = info.selection[i];
        // The selection holds indexes into the product list; one outside the list is skipped
        // rather than read.
        if (index < 0 || index >= info.products.GetSize())
            continue;
        const tProductInfo& product = info.products[index];
        if (!checkFolders({&product.targetFolder}))
            return false;
        // Only a product that is still to be installed there needs a permissible target. For an
        // installed one the folder is a given fact.
        if (product.hasDescription && !product.installed && !product.targetFolder.IsEmpty() &&
            !checkTarget(product.targetFolder))
            return false;
    }
    return true;
}

void CDlgTargetDirs::OnNext()
{
    if (ReadValidFolders())
        EndDialog(SetupResources::kNext);
}

void CDlgTargetDirs::OnBack()
{
    // Going back is checked too, because the fields have already been written to the setup context
    // and would stay there.
    if (ReadValidFolders())
        EndDialog(SetupResources::kBack);
}

void CDlgTargetDirs::OnFolderButton()
{
    // Three buttons share this handler, and the last command tells which one was pressed.
    const int button = GetLastCommand();
    // Takes over what was typed so far, so that the dialogs below start from it.
    UpdateData(TRUE);
    tSetupInfo& info = GetSetupInfo();
    if (button == kDetails) {
        CDlgTargetDirsExtended details(this);
        // The dialog's OnOK has changed the base folder in the context. The field must follow, or
        // the next UpdateData(TRUE) would write its old text back over the new value.
        if (details.DoModal() == IDOK)
            SetDlgItemText(kBaseFolder, info.baseTargetFolder);
    } else if (button == kCommonBrowse) {
        CFolderDialog browser(SetupProcess::Translate(L"Zielverzeichnis für Benutzerdaten"), info.commonLibFolder, this,
                              kBrowseFlags);
        // Only the field is changed here; the context receives the folder with the next
        // UpdateData(TRUE).
        if (browser.DoModal() == IDOK)
            SetDlgItemText(kCommonLib, browser.GetFolderPath());
    } else if (button == kAdditionalBrowse) {
        CString current;
        GetDlgItemText(kAdditional, current);
        CFolderDialog browser(SetupProcess::Translate(L"Zielverzeichnis für Herstellerdaten"), current, this,
                              kBrowseFlags);
        if (browser.DoModal() == IDOK)
            SetDlgItemText(kAdditional, browser.GetFolderPath());
    }
}

BEGIN_MESSAGE_MAP(CDlgTargetDirsExtended, CDialogExt)
    ON_BN_CLICKED(kUseBasePath, &CDlgTargetDirsExtended::ApplyBasePath)
    ON_BN_CLICKED(kBaseBrowse, &CDlgTargetDirsExtended::OnBaseBrowse)
    ON_BN_CLICKED(kSharedBrowse, &CDlgTargetDirsExtended::OnSharedBrowse)
    ON_EN_CHANGE(kBaseFolder, &CDlgTargetDirsExtended::MoveFoldersWithBase)
    ON_NOTIFY(GVN_ENDLABELEDIT, kGrid, &CDlgTargetDirsExtended::OnGridEndEdit)
END_MESSAGE_MAP()

CDlgTargetDirsExtended::CDlgTargetDirsExtended(CWnd* parent)
    : CDialogExt(SetupResources::kTargetDirsDetails, parent)
{
    SetupResources::Register();
    // Copies are taken here, so leaving the dialog with Cancel keeps the setup context as it was.
    const tSetupInfo& info = GetSetupInfo();
    m_basePath = TrimmedFolder(info.baseTargetFolder);
    m_useBasePath = info.baseFolderInUse;
    m_products.SetSize(0, 8);
    m_folders.SetSize(0, 8);
}

CDlgTargetDirsExtended::~CDlgTargetDirsExtended() = default;

void CDlgTargetDirsExtended::DoDataExchange(CDataExchange* dx)
{
    CDialogExt::DoDataExchange(dx);
    DDX_Text(dx, kBaseFolder, m_basePath);
    DDX_Text(dx, kShared, m_sharedFolder);
    DDX_Check(dx, kUseBasePath, m_useBasePath);
}

BOOL CDlgTargetDirsExtended::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, static_cast<DWORD>(SetupResources::kTargetDirsDetails) << 16,
                           SetupProcess::translationModule());
    CenterWindow();
    CToolTipCtrl tips;
    tips.Create(this);
    tips.AddTool(GetDlgItem(kBaseBrowse), SetupProcess::Translate(L"Zielverzeichnis suchen"));

    // A placeholder control of the template marks the grid's place. Its screen rectangle is
    // converted to the dialog's coordinates, and the control is hidden once the grid stands there.
    CRect place;
    GetDlgItem(kGridFrame)->GetWindowRect(&place);
    ScreenToClient(&place);
    m_grid.Create(place, this, kGrid);
    m_grid.SetBkColor(GetSysColor(COLOR_BTNFACE));
    m_grid.SetColumnCount(2);
    m_grid.SetFixedRowCount(1);
    m_grid.SetRowHeight(0, 20);
    m_grid.SetItemText(0, 0, SetupProcess::Translate(L"@Spalte@Produkt"));
    m_grid.SetItemText(0, 1, SetupProcess::Translate(L"@Spalte@Zielverzeichnis"));
    m_grid.SetColumnWidth(0, 120);
    m_grid.SetColumnWidth(1, place.Width() - 120);
    GetDlgItem(kGridFrame)->ShowWindow(SW_HIDE);

    tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < info.selection.GetSize(); ++i) {
        const int index = info.selection[i];
        if (index < 0 || index >= info.products.GetSize())
            continue;
        const tProductInfo& product = info.products[index];
        // Listed are only products with a description and a target folder that are not installed
        // yet, as the folder of an installed one can no longer be chosen.
        if (product.hasDescription && !product.installed && !product.targetFolder.IsEmpty()) {
            m_products.Add(index);
            m_folders.Add(product.targetFolder);
        }
    }
    // Row 0 is the heading, so the product at index i stands in row i + 1 throughout the dialog.
    m_grid.SetRowCount(1 + static_cast<int>(m_products.GetSize()));
    for (INT_PTR i = 0; i < m_products.GetSize(); ++i) {
        const int row = static_cast<int>(i) + 1;
        m_grid.SetItemText(row, 0, info.products[m_products[i]].displayName);
        m_grid.SetItemBkColour(row, 0, GetSysColor(COLOR_BTNFACE));
        // The product name is locked, which leaves the folder in column 1 as the only cell to
        // edit.
        m_grid.SetItemState(row, 0, m_grid.GetItemState(row, 0) | GVIS_READONLY);
    }
    m_grid.ExpandColumnsToFit();
    // Must come before the shared folder is set: it reads the fields with UpdateData(TRUE) and
    // would replace m_sharedFolder with the text of the still empty field.
    ApplyBasePath();
    m_sharedFolder = CRegUtil::GetCommonDataFolder();
    UpdateData(FALSE);
    return TRUE;
}

void CDlgTargetDirsExtended::ApplyBasePath()
{
    UpdateData(TRUE);
    m_basePath = CFilePath::NormalizePath(m_basePath);
    // With an incomplete base there is nothing to convert against, so the folders stay in their
    // present form.
    if (!IsAbsoluteFolder(m_basePath))
        return;
    // While the base folder is in use, the rows follow from it and cannot be edited.
    m_grid.EnableWindow(m_useBasePath ? FALSE : TRUE);
    const tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i) {
        CString& folder = m_folders[i];
        if (m_useBasePath) {
            if (IsAbsoluteFolder(folder)) {
                // With the base "C:\Apps", the folder "C:\Apps\Tool" is shown as "\Tool". If the
                // result is still absolute, as for a folder on another drive, there is no way from
                // the base to it, and the product's own relative folder is used.
                CString relative = GetRelativePath(folder, m_basePath);
                if (IsAbsoluteFolder(relative)) {
                    folder = CString(L"\\") ^ info.products[m_products[i]].relativeTargetFolder;
                } else {
                    relative.TrimLeft(L".\\");
                    folder = CString(L"\\") ^ relative;
                }
            } else {
                folder = CString(L"\\") ^ folder;
            }
        } else if (!IsAbsoluteFolder(folder)) {
            // The way back: "\Tool" below "C:\Apps" becomes "C:\Apps\Tool" again.
            folder = m_basePath ^ folder;
        }
        m_grid.SetItemText(static_cast<int>(i) + 1, 1, folder);
        m_grid.RedrawCell(static_cast<int>(i) + 1, 1);
    }
}

void CDlgTargetDirsExtended::MoveFoldersWithBase()
{
    // The old base must be saved before UpdateData overwrites it with the new text.
    const CString oldBase = TrimmedFolder(m_basePath);
    UpdateData(TRUE);
    // Folders shown relative to the base need no change, because they are joined to it only in
    // OnOK. Otherwise both bases must be absolute for a folder to be moved from one to the other.
    if (m_useBasePath || !IsAbsoluteFolder(oldBase) || !IsAbsoluteFolder(m_basePath))
        return;
    const CString newBase = TrimmedFolder(m_basePath);
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i) {
        CString& folder = m_folders[i];
        if (!IsAbsoluteFolder(folder))
            continue;
        // When the base changes from "C:\Apps" to "D:\Apps", "C:\Apps\Tool" moves to
        // "D:\Apps\Tool". A folder with no relative path from the old base stays where it is.
        const CString relative = GetRelativePath(folder, oldBase);
        if (!IsAbsoluteFolder(relative))
            folder = newBase ^ relative;
    }
}

void CDlgTargetDirsExtended::OnBaseBrowse()
{
    CFolderDialog browser(SetupProcess::Translate(L"Zielverzeichnis für Installationen"), m_basePath, this,
                          kBrowseFlags);
    if (browser.DoModal() != IDOK)
        return;
    SetDlgItemText(kBaseFolder, browser.GetFolderPath());
    MoveFoldersWithBase();
}

void CDlgTargetDirsExtended::OnSharedBrowse()
{
    CFolderDialog browser(SetupProcess::Translate(L"Zielverzeichnis für gemeinsam genutzte Dateien"), m_sharedFolder,
                          this, kBrowseFlags);
    if (browser.DoModal() != IDOK)
        return;
    m_sharedFolder = browser.GetFolderPath();
    // This writes the base folder's field as well. A typed base is not lost, since
    // MoveFoldersWithBase reads the fields at every change of it.
    UpdateData(FALSE);
}

void CDlgTargetDirsExtended::OnGridEndEdit(NMHDR* header, LRESULT* result)
{
    const auto* nm = reinterpret_cast<NM_GRIDVIEW*>(header);
    // The heading gives -1 here and is ignored. Column 0 is read-only, so the text taken over is a
    // folder.
    const int index = nm->iRow - 1;
    if (index >= 0 && index < m_folders.GetSize())
        m_folders[index] = m_grid.GetItemText(nm->iRow, nm->iColumn);
    *result = 0;
}

void CDlgTargetDirsExtended::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_basePath = CFilePath::NormalizePath(m_basePath);
    // Every folder is checked before the first one is stored, so a refusal leaves the context
    // unchanged and the dialog open.
    std::vector<const CString*> folders{&m_basePath, &m_sharedFolder};
    for (INT_PTR i = 0; i < m_folders.GetSize(); ++i)
        folders.push_back(&m_folders[i]);
    for (const CString* folder : folders)
        if (!checkFolders({folder}))
            return;
    tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < m_products.GetSize(); ++i) {
        const CString& folder = m_folders[i];
        // The context receives full paths only in terms of the base: "\Tool" is joined to
        // "C:\Apps" as "C:\Apps\Tool". Whether the base itself is absolute is checked by the page
        // in ReadValidFolders.
        info.products[m_products[i]].targetFolder = IsAbsoluteFolder(folder) ? folder : m_basePath ^ folder;
    }
    info.baseTargetFolder = m_basePath;
    info.baseFolderInUse = m_useBasePath;
    // The key must exist before the value can be written. Unlike the other folders, the shared one
    // goes to the registry right here, so cancelling the wizard later does not take it back.
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1), L"CommonFiles", m_sharedFolder);
    EndDialog(IDOK);
}
