// The products page's maintenance of installed products: the tree's context menu, a product's
// own setup, uninstallation and the forced clean-up.
#include "CDlgInstallations.h"

#include "CommandLines.h"
#include "InstallState.h"
#include "PageHelpers.h"
#include "SetupProcess.h"
#include "SetupResources.h"

#include <halcore/CDialogExt.h>
#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CFindFiles.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FileUtils.h>
#include <halcore/LocalizedNames.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <halcore/qenStrUtil.h>
#include <halcore/qenWaitCursor.h>
#include <mfc/CMenu.h>
#include <win/Process.h>
#include <win/Profile.h>
#include <win/ShellApi.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Item data below this value is a product index, and from it upwards a feature. The two ranges
// stay apart only while the setup context holds no more than 1024 products.
constexpr DWORD_PTR kFeatureBase = 1024;
// Wow6432Node is where 64-bit Windows keeps the entries of 32-bit installers; the plain root below
// it serves the 64-bit ones.
constexpr const wchar_t* kUninstallRoot = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const wchar_t* kPlainUninstallRoot = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr const wchar_t* kInstallerProducts = L"SOFTWARE\\Classes\\Installer\\Products";
// S-1-5-18 is the local system account, under which the Windows installer files products installed
// for the whole machine.
constexpr const wchar_t* kInstallerUserData =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products";

// RegDeleteKeyW removes a key only when it has no subkeys. The result is dropped, so a missing key
// or one with subkeys simply stays as it is and the clean-up goes on.
void deleteLeafKey(const CString& key)
{
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
}

// The first subkey of root whose value (below sub, when given) equals the product's name is
// deleted with everything below it.
void deleteFirstRegistration(const CString& root, const CString& sub, const CString& valueName, const CString& name)
{
    // The names are gathered before the loop, so the deletion below does not disturb a running
    // enumeration.
    CStringArray keys;
    if (!RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, root, keys))
        return;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
        const CString key = root ^ keys[i];
        CString value;
        // sub only says where the value is read. For the installer's user data that is
        // "<key>\InstallProperties", while the deletion below takes the whole key, not just that
        // subkey.
        if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, sub.IsEmpty() ? key : key ^ sub, valueName, value) &&
            value == name) {
            RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, key);
            return;
        }
    }
}

// Gathers the .exe files of a folder tree by calling itself for each subfolder. Links are passed
// over, so the walk neither leaves the tree nor runs in a circle, and the depth limit ends it
// after the levels 0 to 32. An empty folder name returns before a search is started with it.
void collectPrograms(const CString& folder, std::vector<CString>& programs, int depth = 0)
{
    if (folder.IsEmpty() || depth > 32)
        return;
    const CFindFiles entries(folder);
    for (int i = 0; i < entries.GetCount(); ++i) {
        if (entries.IsLink(i))
            continue;
        if (entries.IsDirectory(i))
            collectPrograms(entries.GetFilePath(i), programs, depth + 1);
        else if (CFilePath(entries.GetFileName(i)).IsFileExt(L"exe"))
            programs.push_back(entries.GetFilePath(i));
    }
}

// Folders a clean-up never removes: the system's, the program and data folders, the user's
// profile folders, with every folder above them.
std::vector<CString> protectedFolders()
{
    std::vector<CString> folders;
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
                      CSIDL_PROGRAM_FILES_COMMON, CSIDL_COMMON_APPDATA, CSIDL_COMMON_DOCUMENTS, CSIDL_PERSONAL,
                      CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_DESKTOPDIRECTORY}) {
        wchar_t path[MAX_PATH] = {};
        // A lookup that fails or gives an empty path adds no entry.
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_DEFAULT, path)) && path[0])
            folders.push_back(TrimmedFolder(path));
    }
    return folders;
}

// Whether folder is other or lies above it (compared ignoring case, both trimmed).
bool isSameOrAbove(const CString& folder, const CString& other)
{
    // A common beginning is not enough, a path separator must follow it. For the folder "C:\Data",
    // "C:\Data\Sub" passes because character 7 is a backslash, while "C:\Database" fails because
    // it is a 'b'. The last test covers a folder that itself ends in a backslash, such as "C:\".
    // It reads the folder's final character, so the folder must not be empty.
    if (other.GetLength() < folder.GetLength() || other.Left(folder.GetLength()).CompareNoCase(folder) != 0)
        return false;
    return other.GetLength() == folder.GetLength() || other[folder.GetLength()] == L'\\' ||
           folder[folder.GetLength() - 1] == L'\\';
}

// Why a target folder must not be removed, or empty when it may.
CString refusalReason(const CString& target, const tProductInfo& product)
{
    // The result doubles as the name shown to the user: the folder that stands in the way. Since
    // an empty result means permission, callers test for an empty target themselves before they
    // ask.
    const CString folder = TrimmedFolder(target);
    // Three characters or fewer can only be a drive root such as "C:\", which is refused under its
    // own name, as is a relative path.
    if (!CFilePath(folder).IsAbsolute() || folder.GetLength() <= 3)
        return folder;
    const tSetupInfo& info = GetSetupInfo();
    std::vector<CString> guarded = protectedFolders();
    if (!info.baseTargetFolder.IsEmpty())
        guarded.push_back(TrimmedFolder(info.baseTargetFolder));
    // The test looks in one direction only: a target that equals or contains a guarded folder is
    // refused, one inside it is not. "C:\Program Files" is therefore refused, but "C:\Program
    // Files\Tool" may go.
    for (const CString& other : guarded)
        if (isSameOrAbove(folder, other))
            return other;
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
        const tProductInfo& p = info.products[i];
        // Entries of the same name count as the product itself; otherwise a second entry for it
        // would block its own removal.
        if (&p == &product || p.name == product.name || p.targetFolder.IsEmpty())
            continue;
        if (isSameOrAbove(folder, TrimmedFolder(p.targetFolder)))
            return TrimmedFolder(p.targetFolder);
    }
    return CString();
}

}  // namespace

CString PackProductCode(const CString& productCode)
{
    // Only braces and hyphens are dropped, so the code may come with or without them. Letters keep
    // their case.
    CString hex;
    for (int i = 0; i < productCode.GetLength(); ++i)
        if (productCode[i] != L'{' && productCode[i] != L'}' && productCode[i] != L'-')
            hex += productCode[i];
    // Anything but 32 digits is no complete product code and is returned stripped but not
    // rearranged.
    if (hex.GetLength() != 32)
        return hex;
    CString packed;
    const auto reversed = [&](int start, int length) {
        for (int i = start + length - 1; i >= start; --i)
            packed += hex[i];
    };
    // The groups have 8, 4 and 4 digits: "12345678" becomes "87654321" and "ABCD" becomes "DCBA".
    reversed(0, 8);
    reversed(8, 4);
    reversed(12, 4);
    // The remaining 16 digits go pair by pair, so "1234" becomes "2143", not "4321".
    for (int i = 16; i < 32; i += 2) {
        packed += hex[i + 1];
        packed += hex[i];
    }
    return packed;
}

void CDlgInstallations::OnUninstall()
{
    UninstallProduct(m_tree.GetSelectedItem());
}

void CDlgInstallations::OnCleanUp()
{
    HTREEITEM item = m_tree.GetSelectedItem();
    tProductInfo* product = productOf(item);
    if (!product)
        return;
    CString question;
    question.Format(SetupProcess::Translate(L"Registry-Einträge und installierte Dateien des Produkts '%s' werden "
                                            L"gelöscht. Möchten Sie fortfahren?"),
                    product->displayName.GetString());
    // The second button, No, is preselected, so pressing Enter alone deletes nothing.
    if (SetupMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDNO)
        CleanUpProduct(item);
}

void CDlgInstallations::ShowProductMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(SetupResources::kTreeMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // While the right button is used, the tree marks the item under the cursor as drop target
    // without selecting it, so that mark is asked for first. The selection serves when there is
    // none, as with the keyboard.
    HTREEITEM target = m_tree.GetDropHilightItem();
    if (!target)
        target = m_tree.GetSelectedItem();
    if (tProductInfo* product = productOf(target)) {
        // The handlers OnUninstall and OnCleanUp work on the selected item, so the one under the
        // cursor must be selected before the menu opens.
        m_tree.SelectItem(target);
        // A product keeps just one of the commands 1006 and 1007. 1006 stays when it is installed,
        // or when it has neither a description nor the rank of a host product; 1007 stays
        // otherwise.
        if (product->installed || (!product->hasDescription && !IsHostProduct(product->name)))
            popup->RemoveMenu(1007, MF_BYCOMMAND);
        else
            popup->RemoveMenu(1006, MF_BYCOMMAND);
    } else if (target && m_tree.GetItemData(target) >= kFeatureBase) {
        // The removal by position comes first: taking out one of the commands earlier could shift
        // the entries and hit the wrong one.
        popup->RemoveMenu(2, MF_BYPOSITION);
        popup->RemoveMenu(1006, MF_BYCOMMAND);
        popup->RemoveMenu(1007, MF_BYCOMMAND);
    }
    DialogEx::TranslateMenu(popup, SetupProcess::translationModule());
    POINT cursor;
    GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CDlgInstallations::RefreshProduct(HTREEITEM item, tProductInfo& product, const CString& label)
{
    // The detection must run first, because the selection state and the label shown below are read
    // from the product it updates. An empty label stands for the product's own one.
    GetSetupInfo().UpdateInstallState(product);
    ShowItemSelection(item, product.selectionState);
    m_tree.SetItemText(item, label.IsEmpty() ? product.GetLabel() : label);
    UpdateInstallButton();
}

void CDlgInstallations::RunProductSetup(HTREEITEM item)
{
    tProductInfo* product = productOf(item);
    if (!product)
        return;
    qenWaitCursor wait;
    // The call waits without limit, so the state is detected only after the setup has ended and
    // can have changed it.
    LaunchAppAndWait(GetSafeHwnd(), product->setupProgram, product->parameters, CString(), TRUE, INFINITE,
                     SW_SHOWNORMAL);
    RefreshProduct(item, *product, CString());
}

void CDlgInstallations::UninstallProduct(HTREEITEM item)
{
    // Returns without a message when the item is no product, the product is not installed, or its
    // setup program is already running. After the run, success is judged by detecting the
    // product's state again.
    tProductInfo* product = productOf(item);
    if (!product || !product->installed || IsModuleRunning(product->setupProgram))
        return;
    CString program = product->setupProgram;
    CString parameters;
    // The first matching case decides the command line: a product with a description, a known
    // product, one whose name begins with "Merdask", then "DotNetFramework". A product that fits
    // none of them has its setup program started without parameters.
    const CAD::tProduct* known = FindKnownProduct(product->name);
    if (product->hasDescription) {
        parameters.Format(L" /L%u", static_cast<unsigned>(LocalizedNames::GetLcid(
                                        CTranslationManager::GetInstance()->GetActualLanguage())));
    } else if (known) {
        // For an edition in "DE" the line ends in "/language de-DE". A language other than DE or
        // EN adds no language switch.
        parameters.Format(L"/P %s /M AOEM", known->productCode.GetString());
        if (known->language == L"DE")
            parameters += L" /language de-DE";
        else if (known->language == L"EN")
            parameters += L" /language en-US";
    } else if (qenStrUtil::BeginsWith(product->name, L"Merdask")) {
        CString uninstall;
        // Here the registered command replaces the setup program too. If the value is missing or
        // holds no argument, the product's own setup program is started without parameters.
        if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, kMerdaskKey, L"UninstallString", uninstall)) {
            // Split by the Windows rules: the program, then its own arguments, each kept whole.
            std::vector<std::wstring> arguments = qenwin::splitCommandLine(uninstall.GetString());
            if (!arguments.empty()) {
                // The program must be copied before the erase, which removes the string it is
                // taken from. Only the remaining arguments are joined again.
                program = arguments.front().c_str();
                arguments.erase(arguments.begin());
                parameters = qenwin::joinCommandLine(arguments).c_str();
            }
        }
    } else if (product->name == L"DotNetFramework") {
        parameters = L"/uninstall";
    }

    DWORD exitCode = 0;
    if (!LaunchAppAndWaitEx(nullptr, program, parameters, CString(), TRUE, INFINITE, SW_SHOWNORMAL, &exitCode)) {
        // Taken at once, since the translation and formatting that follow could overwrite the
        // thread's last error.
        const DWORD error = GetLastError();
        CString text;
        text.Format(SetupProcess::Translate(L"Die Installation für '%s' konnte nicht gestartet werden.\n%s"),
                    product->displayName.GetString(), SystemErrorText(error).GetString());
        SetupMessageBox(text, MB_ICONERROR);
        return;
    }
    if (IsHostProduct(product->name)) {
        // A folder beginning with "_AI" in the Windows temp directory is taken as the sign that
        // the uninstallation may still be going on in another process. Without one the wait is
        // skipped.
        const CFindFiles helpers(CRegUtil::getWindowsTempPath(), L"_AI*");
        bool waiting = false;
        for (int i = 0; i < helpers.GetCount(); ++i)
            waiting = waiting || helpers.IsDirectory(i);
        if (waiting) {
            qenWaitCursor wait;
            std::this_thread::sleep_for(std::chrono::seconds(7));
            CString listing;
            // Asks every two seconds until no line of the lower-cased listing begins with
            // "setup.exe", or until the listing fails. The leading line break keeps names like
            // "mysetup.exe" from matching. Refreshing earlier would read the state while that
            // process is still at work.
            while (RunTasklist(listing, CString(), product->name)) {
                CString lower = listing;
                lower.MakeLower();
                if (lower.Find(L"\nsetup.exe") < 0)
                    break;
                std::this_thread::sleep_for(std::chrono::seconds(2));
            }
        }
    }
    RefreshProduct(item, *product, CString());
    // The refresh has just updated this flag, so a product still marked as installed was not
    // removed, be it by failure or because the user cancelled. Only products with a description
    // are offered the clean-up here.
    if (product->installed && product->hasDescription) {
        CString question;
        question.Format(SetupProcess::Translate(L"Das Produkt '%s' konnte nicht ordnungsgemäß deinstalliert werden. "
                                                L"Soll das Produkt vom Rechner gelöscht werden? (Notlösung)"),
                        product->displayName.GetString());
        if (SetupMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            CleanUpProduct(item);
    }
}

void CDlgInstallations::CleanUpProduct(HTREEITEM item)
{
    // Checks come before deletions in both branches, so a refusal leaves files and registry
    // untouched. A product that has no description and is no host product loses nothing; only its
    // item is refreshed.
    tProductInfo* product = productOf(item);
    if (!product)
        return;
    const auto refuse = [&](const CString& target, const CString& reason) {
        CString text;
        text.Format(SetupProcess::Translate(L"Der Ordner '%s' wird nicht gelöscht: er ist oder enthält '%s'."),
                    target.GetString(), reason.GetString());
        SetupMessageBox(text, MB_ICONWARNING);
    };
    if (product->hasDescription) {
        // A folder that must not go is refused before anything below it is searched.
        if (!product->targetFolder.IsEmpty()) {
            const CString reason = refusalReason(product->targetFolder, *product);
            if (!reason.IsEmpty()) {
                refuse(product->targetFolder, reason);
                return;
            }
        }
        // The setup program may lie outside the target folder, so it is added by hand. One running
        // program is enough to stop, because its files are locked and the folder would be removed
        // only in part.
        std::vector<CString> programs{product->setupProgram};
        collectPrograms(product->targetFolder, programs);
        for (const CString& program : programs)
            if (!program.IsEmpty() && IsModuleRunning(program)) {
                CString text;
                text.Format(SetupProcess::Translate(L"Dieses Programm muss vorher geschlossen werden:\n\n%s"),
                            product->displayName.GetString());
                SetupMessageBox(text, MB_ICONWARNING);
                return;
            }
        if (!product->targetFolder.IsEmpty())
            RemoveDirectoryRecursive(product->targetFolder);
        // The record goes with its subkeys ("Features\<feature>"): a leaf-only delete would keep it.
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + product->name);
        wchar_t code[260] = {};
        const CString ini = CFilePath(product->setupProgram).GetDirPath().AppendFile(L"Setup.ini").GetPath();
        // Without a Setup.ini beside the setup program, or without a product code in it, the
        // length is 0 and the uninstall entries are left alone.
        if (GetPrivateProfileStringW(L"Startup", L"ProductCode", L"", code, 260, ini) > 0) {
            deleteLeafKey(CString(kUninstallRoot) + L"InstallShield Uninstall Information\\" + code);
            deleteLeafKey(CString(kUninstallRoot) + code);
            deleteLeafKey(CString(kUninstallRoot) + product->name);
        }
        deleteFirstRegistration(kInstallerProducts, CString(), L"ProductName", product->name);
        deleteFirstRegistration(kInstallerUserData, L"InstallProperties", L"DisplayName", product->name);
    } else if (IsHostProduct(product->name)) {
        const CAD::tProduct* edition = FindKnownProduct(product->name);
        CString folder = product->targetFolder;
        CString location;
        // The folder registered by the installer takes precedence over the one in the setup
        // context, which serves when the value cannot be read.
        if (edition && RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, CString(kPlainUninstallRoot) + edition->name,
                                                 L"InstallLocation", location))
            folder = location;
        if (!folder.IsEmpty()) {
            const CString reason = refusalReason(folder, *product);
            if (!reason.IsEmpty()) {
                refuse(folder, reason);
                return;
            }
        }
        // Taken over only once the clean-up goes ahead.
        product->targetFolder = folder;
        if (edition) {
            const CString company = edition->language == L"DE" ? L"SOFTWARE\\qeNtar GmbH\\Pavlok\\"
                                                                 : L"SOFTWARE\\qeNtar GmbH\\Pavloke\\";
            RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, company + edition->release);
            // The Windows installer names its product keys by the packed code, whereas the
            // uninstall keys below use the code as written.
            RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE,
                                     CString(kInstallerProducts) + L"\\" + PackProductCode(edition->productCode));
            RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, CString(kPlainUninstallRoot) + edition->productCode);
            RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, CString(kPlainUninstallRoot) + edition->name);
        }
        if (!product->targetFolder.IsEmpty())
            RemoveDirectoryRecursive(product->targetFolder);
    }
    // The plain display name is passed here instead of the label the product would make up for
    // itself.
    RefreshProduct(item, *product, product->displayName);
}
