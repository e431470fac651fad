/*
 * Runs the installer's pages as a loop of five steps: products, region, licence, target folders,
 * installation. The steps share one tSetupInfo and answer with a button number, which
 * RunWizardPages also keeps in resultCell. A step with nothing to show returns that cell
 * unchanged, so the wizard keeps moving in the direction the user last took. The last step writes
 * the registry values, builds the command lines and starts the worker thread, whose outcome comes
 * back through WorkerState.
 */
#include "SetupWizard.h"

#include "CDlgFinish.h"
#include "CDlgInstallations.h"
#include "CDlgRegions.h"
#include "CDlgTargetDirs.h"
#include "CommandLines.h"
#include "InstallState.h"
#include "InstallWorker.h"
#include "OstrelBinding.h"
#include "PageHelpers.h"
#include "SetupProcess.h"
#include "WizardRunner.h"
#include "tSetupInfo.h"

#include <halcore/CDirPath.h>
#include <halcore/CRealPath.h>
#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/FileUtils.h>
#include <halcore/LocalizedNames.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CWaitCursor.h>
#include <mfc/CWinApp.h>
#include <mfc/Format.h>
#include <win/FileApi.h>
#include <win/Locale.h>
#include <win/Module.h>
#include <win/ShellApi.h>
#include <win/UiService.h>

#include <chrono>
#include <thread>

namespace {

// These must agree with the button numbers in SetupResources; 2 is IDCANCEL.
constexpr int kNext = 1204;
constexpr int kBack = 1200;
constexpr int kCancel = 2;

// Compares the trimmed texts without regard to case first; CRealPath is asked only when they
// differ, for two spellings of the same folder.
bool sameFolder(const CString& a, const CString& b)
{
    return TrimmedFolder(a).CompareNoCase(TrimmedFolder(b)) == 0 || CRealPath::IsSame(a, b);
}

// "D:\Apps" gives "D:"; a network path, a relative or an empty one gives an empty string, which
// the caller takes as nothing to check.
CString driveOf(const CString& folder)
{
    return folder.GetLength() >= 2 && folder[1] == L':' ? folder.Left(2) : CString();
}

CString windowsFolder()
{
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, path) != 0)
        return L"C:\\Windows";
    return path;
}

bool holdsRegion(const tRegionArray& regions, const CString& code)
{
    for (INT_PTR i = 0; i < regions.GetSize(); ++i)
        if (regions[i].code.CompareNoCase(code) == 0)
            return true;
    return false;
}

// The setting "Regions" wins outright, even if it holds nothing but blank codes. Otherwise the
// list becomes what the selected products have in common: {DEU, FRA, ITA} and then {DEU, ITA}
// leave {DEU, ITA}.
void buildRegionList(tSetupInfo& info, tRegionArray& list)
{
    CStringArray codes;
    if (info.GetSettingList(L"Regions", codes)) {
        for (INT_PTR i = 0; i < codes.GetSize(); ++i) {
            CString code = codes[i];
            code.Trim();
            if (code.IsEmpty())
                continue;
            tRegionInfo region;
            region.code = code;
            region.name = LocalizedNames::GetRegionName(code);
            region.label = qenmfc::format(L"%s %s", SetupProcess::Translate(L"Region").GetString(),
                                          region.name.GetString())
                               .c_str();
            list.Add(region);
        }
        return;
    }
    bool first = true;
    for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
        const tProductInfo& product = info.products[info.selection[s]];
        // A product without regions puts no limit on the others, so it is passed over instead of
        // emptying the list.
        if (!product.hasDescription || !product.regions || product.regions->GetSize() == 0)
            continue;
        // A flag and not a test for an empty list: once two products have no region in common, a
        // third must not fill the list again.
        if (first) {
            list.Copy(*product.regions);
            first = false;
            continue;
        }
        // Runs backwards because RemoveAt moves the later entries down.
        for (INT_PTR i = list.GetSize() - 1; i >= 0; --i)
            if (!holdsRegion(*product.regions, list[i].code))
                list.RemoveAt(i);
    }
}

// Tries in turn a region already set, the one in the registry, the user's country and the
// language. Only the country is checked against the list; the others are taken even if the list
// lacks them. When nothing fits, the region stays empty and none is written later.
void chooseDefaultRegion(tSetupInfo& info, const tRegionArray& list)
{
    if (!info.region.IsEmpty())
        return;
    CString region;
    if (RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1), L"Region", region) &&
        !region.IsEmpty()) {
        info.region = region;
        return;
    }
    CString country;
    if (GetUserCountryCode(country)) {
        // A user in Austria gives AUT, mapped to OES, which is taken only if OES is offered;
        // otherwise the language decides.
        const CString mapped = MapCountryToRegion(country);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            if (list[i].code.CompareNoCase(mapped) == 0) {
                info.region = list[i].code;
                return;
            }
        }
    }
    static const struct {
        const wchar_t* language;
        const wchar_t* region;
    } kByLanguage[] = {{L"DE", L"DEU"}, {L"EN", L"INT"}, {L"FR", L"FRA"}, {L"IT", L"ITA"},
                       {L"NL", L"NED"}, {L"RU", L"RUS"}, {L"TR", L"TUR"}};
    const CString language = CTranslationManager::GetInstance()->GetActualLanguage();
    for (const auto& entry : kByLanguage) {
        if (language.CompareNoCase(entry.language) == 0) {
            info.region = entry.region;
            return;
        }
    }
}

// Creates the common library folder and opens it to the users; a failure is told.
void createCommonLibFolder(const CString& folder)
{
    if (CreateDirectoryRecursive(folder)) {
        using AddGroupFn = int (*)(const wchar_t*, const wchar_t*, unsigned int);
        // The function is looked up at run time; if the module or the function isn't there, the
        // folder simply keeps the rights it was created with.
        if (HMODULE iu = OstrelBinding().module) {
            if (auto add = reinterpret_cast<AddGroupFn>(GetProcAddress(iu, "IUAddPredefinedUsergroupToFileACL")))
                add(folder, L"Users", kCommonLibAccess);
        }
        return;
    }
    // Read at once, since the calls for the message could overwrite the error code.
    const DWORD error = GetLastError();
    SetupMessageBox(qenmfc::format(SetupProcess::Translate(L"'%s' konnte nicht angelegt werden.\n%s").GetString(),
                                   folder.GetString(), SystemErrorText(error).GetString())
                        .c_str(),
                    MB_ICONERROR);
}

void writeLibraryFolders(tSetupInfo& info)
{
    // Only "CommonLib" depends on the common folder; the additional folders are kept without it.
    const CString key = CRegUtil::GetEnvironmentKey(0);
    if (!info.commonLibFolder.IsEmpty()) {
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key);
        RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"CommonLib", info.commonLibFolder);
    }
    const CString& extra = info.additionalLibFolder;
    // The common folder itself must not turn up again among the additional ones.
    const bool distinct = !extra.IsEmpty() && !sameFolder(extra, info.commonLibFolder);
    if (distinct) {
        bool listed = false;
        for (INT_PTR i = 0; i < info.additionalLibFolders.GetSize() && !listed; ++i)
            listed = sameFolder(info.additionalLibFolders[i], extra);
        // A new folder goes to the front: D:\Lib added to E:\A;E:\B is written as
        // D:\Lib;E:\A;E:\B. One already listed keeps its place and nothing is rewritten.
        if (!listed) {
            RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key);
            info.additionalLibFolders.InsertAt(0, extra);
            CString joined;
            for (INT_PTR i = 0; i < info.additionalLibFolders.GetSize(); ++i)
                joined += (i ? L";" : L"") + info.additionalLibFolders[i];
            RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"CommonLibPlus", joined);
        }
    }
    // Created only for a distinct folder, but once there the value follows the current choice,
    // even an empty one, so an old folder doesn't linger.
    if (RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, key, L"LastCommonLibPlus") || distinct) {
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key);
        RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, key, L"LastCommonLibPlus", extra);
    }
}

void startInstallationCenterAfterSilentRun(const tSetupInfo& info)
{
    if (info.products.GetSize() != 1 || info.products[0].name.CompareNoCase(L"QENTAR Installation Center") != 0)
        return;
    // The page object is used only for its method and is never shown.
    CDlgFinish page;
    page.StartInstallationCenter();
}

}  // namespace

// A negative filter accepts any described product in the selection, 0 only those not installed,
// other values only installed ones. The page steps pass 0, so they are left out when nothing new
// is to be installed.
int HasDescribedProduct(int installedFilter)
{
    const tSetupInfo& info = GetSetupInfo();
    for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
        const int index = info.selection[s];
        if (index < 0 || index >= info.products.GetSize())
            continue;
        const tProductInfo& product = info.products[index];
        if (product.hasDescription && (installedFilter < 0 || (product.installed != 0) == (installedFilter != 0)))
            return 1;
    }
    return 0;
}

// Returns 1 with the three-letter ISO code, such as DEU, in code. If Windows knows no location or
// can't name it, the result is 0 and code is left untouched.
int GetUserCountryCode(CString& code)
{
    const GEOID id = GetUserGeoID(GEOCLASS_NATION);
    if (id == GEOID_NOT_AVAILABLE)
        return 0;
    wchar_t buffer[16] = {};
    if (GetGeoInfoW(id, GEO_ISO3, buffer, 16, 0) <= 0)
        return 0;
    code = buffer;
    return code.IsEmpty() ? 0 : 1;
}

// Only two countries differ from the region codes; others pass through, so DEU stays DEU. The
// comparison expects capital letters.
CString MapCountryToRegion(const CString& code)
{
    if (code == L"AUT")
        return L"OES";
    if (code == L"NLD")
        return L"NED";
    return code;
}

void RunSetupWizard(int& resultCell)
{
    {
        // The inner block ends the wait cursor before the first page opens.
        CWaitCursor wait;
        GetSetupInfo().ReadSetupFile();
    }
    RunWizardPages(resultCell);
}

int RunWizardPages(int& resultCell)
{
    int step = 1;
    for (;;) {
        int result = 0;
        switch (step) {
        case 1:
            result = RunProductPage(resultCell);
            resultCell = result;
            if (result == kCancel)
                return result;
            // There is nothing before the first step, so whatever isn't Cancel leads on.
            step = 2;
            break;
        case 2:
            result = RunRegionPage(resultCell);
            resultCell = result;
            if (result == kCancel)
                return result;
            // Going back passes through skipped steps. Back on the licence page leaves 1200 in
            // resultCell and leads here; if there is no region to choose, RunRegionPage returns
            // that 1200 and step 1 follows.
            step = result == kBack ? 1 : 3;
            break;
        case 3:
            result = RunLicencePage(resultCell);
            resultCell = result;
            if (result == kCancel)
                return result;
            step = result == kBack ? 2 : 4;
            break;
        case 4:
            result = RunTargetDirPage(resultCell);
            resultCell = result;
            if (result == kCancel)
                return result;
            step = result == kBack ? 3 : 5;
            break;
        default:
            result = RunInstallationPage(resultCell);
            resultCell = result;
            // Back from the installation returns to the product choice and not to the target
            // folders, since step 1 rebuilds the selection.
            if (result != kBack)
                return result;
            if (GetSetupInfo().silent) {
                // The earlier steps show nothing in silent mode: going back would repeat this one.
                resultCell = kCancel;
                return kCancel;
            }
            step = 1;
            break;
        }
    }
}

int RunProductPage(int& resultCell)
{
    (void)resultCell;
    tSetupInfo& info = GetSetupInfo();
    if (!info.silent) {
        CDlgInstallations page;
        const int result = static_cast<int>(page.DoModal());
        if (result != kNext)
            return result;
    }
    // Rebuilt from the states on each pass, so coming back to this page doesn't add products
    // twice. Leaving the page with another result than Next keeps the old selection.
    info.selection.RemoveAll();
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i)
        if (info.products[i].selectionState == 1)
            info.selection.Add(static_cast<int>(i));
    // Looks for a new product that names supported versions but finds none available. If a host
    // product is already chosen or installed, nothing is added; otherwise the first host in the
    // list is, unless the product's version list contains the character 1.
    for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
        const tProductInfo& product = info.products[info.selection[s]];
        if (!product.hasDescription || product.installed || product.supportedAcadVersions.IsEmpty() ||
            product.IsAcadAvailable())
            continue;
        for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
            const tProductInfo& p = info.products[i];
            if (IsHostProduct(p.name) && (p.selectionState == 1 || p.installed))
                return kNext;
        }
        if (product.supportedAcadVersions.Find(L'1') < 0) {
            for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
                if (IsHostProduct(info.products[i].name)) {
                    // State and selection are changed together, so the host stays chosen when the
                    // selection is rebuilt. It goes to the front, ahead of the product that needs
                    // it, and one host is enough, hence the return.
                    info.products[i].selectionState = 1;
                    info.selection.InsertAt(0, static_cast<int>(i));
                    return kNext;
                }
            }
        }
    }
    return kNext;
}

int RunRegionPage(int& resultCell)
{
    tSetupInfo& info = GetSetupInfo();
    if (!HasDescribedProduct(0))
        return resultCell;
    tRegionArray list;
    buildRegionList(info, list);
    // Comes before the test for silent mode, because the installation step writes info.region even
    // when no page was shown.
    chooseDefaultRegion(info, list);
    if (list.GetSize() == 0 || info.silent)
        return resultCell;
    CDlgRegions page;
    page.m_regions.Copy(list);
    return static_cast<int>(page.DoModal());
}

int RunLicencePage(int& resultCell)
{
    const tSetupInfo& info = GetSetupInfo();
    // Debug mode leaves out this page but still shows the region and target folder pages.
    if (info.debug || info.silent || !HasDescribedProduct(0))
        return resultCell;
    CDlgLicenseText page;
    return static_cast<int>(page.DoModal());
}

int RunTargetDirPage(int& resultCell)
{
    if (!HasDescribedProduct(0) || GetSetupInfo().silent)
        return resultCell;
    CDlgTargetDirs page;
    return static_cast<int>(page.DoModal());
}

int RunInstallationPage(int& resultCell)
{
    tSetupInfo& info = GetSetupInfo();
    info.baseTargetFolder = TrimmedFolder(info.baseTargetFolder);
    const CString drive = driveOf(info.baseTargetFolder);
    // The drive that holds Windows isn't tested. Any other one that can't be written to sends the
    // user back before anything has been changed.
    if (!drive.IsEmpty() && drive.CompareNoCase(driveOf(windowsFolder())) != 0 && !IsDriveWritable(drive)) {
        SetupMessageBox(
            qenmfc::format(SetupProcess::Translate(L"Laufwerk %s ist schreibgeschützt!").GetString(), drive.GetString())
                .c_str(),
            MB_ICONWARNING);
        return kBack;
    }
    if (!info.region.IsEmpty()) {
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1));
        RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1), L"Region", info.region);
    }
    if (!info.commonLibFolder.IsEmpty() && GetFileAttributesW(info.commonLibFolder) == INVALID_FILE_ATTRIBUTES)
        createCommonLibFolder(info.commonLibFolder);
    writeLibraryFolders(info);
    // A base folder that is not absolute (a silent run takes it unchecked) would put the products
    // wherever their setups run: they keep their own folders.
    if (info.baseFolderInUse && IsAbsoluteFolder(info.baseTargetFolder)) {
        for (INT_PTR s = 0; s < info.selection.GetSize(); ++s) {
            tProductInfo& product = info.products[info.selection[s]];
            // Only described products that already have a target folder are moved, each to its
            // relative folder below the base: D:\Apps and Viewer give D:\Apps\Viewer.
            if (product.hasDescription && !product.targetFolder.IsEmpty())
                product.targetFolder = info.baseTargetFolder ^ product.relativeTargetFolder;
        }
    }
    // Host products with an update, or installed but without their setup, are removed first so
    // that they can be installed afresh. If one removal fails the step goes back; hosts removed
    // before it stay removed.
    for (INT_PTR s = info.selection.GetSize() - 1; s >= 0; --s) {
        tProductInfo& product = info.products[info.selection[s]];
        if (!IsHostProduct(product.name))
            continue;
        if (product.updateAvailable || (product.installed && product.IsHostSetupMissing())) {
            if (!UninstallKnownProduct(product))
                return kBack;
            info.UpdateInstallState(product);
        }
    }
    // Comes after the changes to target folders and install states, so that the command lines are
    // built from the final values.
    PrepareCommandLines();
    tWorkerState& worker = WorkerState();
    // Must be cleared before the thread starts: a quick worker could otherwise set it first, and
    // the silent wait below would never end.
    worker.finished = 0;
    if (!AfxBeginThread(InstallThreadProc, nullptr, THREAD_PRIORITY_NORMAL, 0, 0, nullptr)) {
        // Without a thread nobody else would report the end. failed is set before finished,
        // because the waiting side reads it only after seeing finished.
        worker.failed = 1;
        worker.finished = 1;
    }
    if (info.silent) {
        // With no page to follow the worker, this thread checks once a second and returns only
        // when the installation has ended.
        while (!worker.finished.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        if (!worker.failed.load())
            startInstallationCenterAfterSilentRun(info);
        // In a silent run the cell still holds the Next that the product step returned.
        return resultCell;
    }
    // The page opens while the worker is already running.
    CDlgFinish page;
    return static_cast<int>(page.DoModal());
}
