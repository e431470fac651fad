// The wizard driver: the order of the pages, skipped pages, the host-product rule, the default
// region and what the installation step writes before the worker starts.
#include "InstallWorker.h"
#include "OstrelBinding.h"
#include "PageFixture.h"
#include "SetupResources.h"
#include "SetupTestUtil.h"
#include "SetupWizard.h"

#include <halcore/CRegUtil.h>
#include <halcore/RegistryUtils.h>
#include <mfc/CDialog.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Security.h>
#include <win/UiService.h>

#include <cstdlib>
#include <string>
#include <vector>

using setuptest::PageTest;

namespace {

// Sets an environment variable for the span of a test.
class ScopedSetting {
public:
    // Keeps only the pointer to the name, so the name must outlive the object; the literals used
    // here do. The old value is copied before setenv, which may invalidate the pointer getenv
    // returned.
    ScopedSetting(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        ::setenv(name, value, 1);
    }
    // Puts the old value back, or removes the variable if there was none. Objects for the same
    // name in one scope are destroyed in reverse order, so the outermost one restores the original
    // value.
    ~ScopedSetting()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    // Tells a variable that was set but empty from one that was not set at all; m_old is empty in
    // both cases.
    bool m_had = false;
};

// Fixture for whole wizard runs. pages() queues one callback per expected page, runPages() starts
// the wizard, and each callback records its page in shown before it presses its button, so shown
// ends up as the real order of the pages.
struct Driver : PageTest {
    void SetUp() override
    {
        PageTest::SetUp();
        tSetupInfo& info = GetSetupInfo();
        // The setup data is shared by the tests of the process, and these two flags change which
        // pages appear, so they are set after the base class and cleared again in TearDown.
        info.debug = 0;
        info.silent = 0;
        info.commonLibFolder.Empty();
        info.additionalLibFolder.Empty();
        info.additionalLibFolders.RemoveAll();
        info.baseTargetFolder = L"C:\\Programme";
    }
    void TearDown() override
    {
        GetSetupInfo().silent = 0;
        GetSetupInfo().debug = 0;
        PageTest::TearDown();
    }
    // A product with a description and the regions given.
    int described(const wchar_t* name, int installed, const std::vector<const wchar_t*>& regions = {})
    {
        const int index = addProduct(name, installed, 1);
        // Without codes the regions stay as addProduct left them, and such a product brings up no
        // region page: the write-protection test below goes from P straight to L.
        if (!regions.empty()) {
            product(index).regions = new tRegionArray;
            for (const wchar_t* code : regions)
                product(index).regions->Add(tRegionInfo{code, code, code});
        }
        return index;
    }
    // Queues one answer per page: the button it presses; the finish page first waits for the worker.
    void pages(const std::vector<int>& buttons)
    {
        for (int button : buttons) {
            // The callback runs later, when its page opens, so the button is captured by value; a
            // reference would point to a loop variable that is gone by then.
            qenmfc::pushDialogScript(0, [this, button](CDialog& dialog) {
                shown.push_back(static_cast<int>(dialog.GetTemplateId()));
                if (dialog.GetTemplateId() == SetupResources::kFinishPage)
                    dialog.WaitModal([&dialog] { return dialog.GetDlgItem(1200)->IsWindowEnabled() != FALSE; }, 20000);
                // Comes after the wait above, because button 1200 of the finish page is disabled
                // until the worker is done.
                dialog.PressButton(button);
            });
        }
    }
    int runPages()
    {
        // The driver takes the cell by reference and may change it; 1204, the code for going on,
        // is the starting value throughout these tests.
        int cell = 1204;
        return RunWizardPages(cell);
    }
    // Looks for a part of the text in all messages so far, so other boxes before or after do not
    // matter.
    static bool told(const std::wstring& part)
    {
        for (const auto& m : qenwin::UiService::instance().messages())
            if (m.text.find(part) != std::wstring::npos)
                return true;
        return false;
    }
    std::vector<int> shown;
};

// Template ids of the pages as the callbacks store them in shown.
constexpr int P = 2002, R = 2006, L = 2003, T = 2007, I = 2001;

TEST_F(Driver, PagesGoForwardAndBackOneStepAndFromTheInstallationToTheProducts)
{
    described(L"Alpha", 0, {L"DEU", L"OES"});
    // P next; R back; P; R next; L back; R; L next; T back; L; T next; I back; P cancel.
    pages({1203, 1200, 1203, 1204, 1200, 1204, 1204, 1200, 1204, 1204, 1200, 2});
    // Twelve buttons give twelve pages. 1203 leads on from P and 1204 from the others, 1200 goes
    // back one step, except from I, where it leads to P past T, L and R. The last button, 2,
    // cancels and is also the result.
    EXPECT_EQ(2, runPages());
    EXPECT_EQ((std::vector<int>{P, R, P, R, L, R, L, T, L, T, I, P}), shown);
}

TEST_F(Driver, SkipsRegionLicenceAndFoldersForInstalledProductsAndTheLicenceInDebugMode)
{
    described(L"Alpha", 1, {L"DEU"});
    pages({1203, 2});
    runPages();
    EXPECT_EQ((std::vector<int>{P, I}), shown);

    // Second run in the same test: the page list and the products have to be emptied, or the
    // installed Alpha and its two pages would mix with those of Beta.
    shown.clear();
    GetSetupInfo().ClearProducts();
    GetSetupInfo().debug = 1;
    described(L"Beta", 0, {L"DEU"});
    pages({1203, 1204, 1204, 2});
    runPages();
    EXPECT_EQ((std::vector<int>{P, R, T, I}), shown);
}

TEST_F(Driver, SilentShowsNoPageTakesTheDefaultRegionAndEndsWithoutAFinishPage)
{
    ScopedSetting country("LC_ALL", "de_AT.UTF-8");
    GetSetupInfo().silent = 1;
    described(L"Alpha", 1, {L"DEU", L"OES"});
    // de_AT gives AUT and then OES. Alpha offers it as "OES", Beta only as "oes", so the regions
    // must be compared without regard to case for OES to be found in both.
    described(L"Beta", 0, {L"oes", L"DEU"});
    int cell = 1204;
    RunWizardPages(cell);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(0u, qenmfc::pendingDialogScripts());
    EXPECT_EQ(CString(L"OES"), GetSetupInfo().region);  // Austria; "oes" of Beta keeps it in the list
    // Read directly after the run: a silent run has to wait for its worker before it returns.
    EXPECT_EQ(1, WorkerState().finished.load());
}

TEST_F(Driver, CountryCodesMapToRegions)
{
    // Country codes have three letters and only partly equal the region codes: AUT and NLD are
    // translated, DEU stays as it is.
    EXPECT_EQ(CString(L"OES"), MapCountryToRegion(L"AUT"));
    EXPECT_EQ(CString(L"NED"), MapCountryToRegion(L"NLD"));
    EXPECT_EQ(CString(L"DEU"), MapCountryToRegion(L"DEU"));
    ScopedSetting country("LC_ALL", "nl_NL.UTF-8");
    CString code;
    ASSERT_EQ(1, GetUserCountryCode(code));
    EXPECT_EQ(CString(L"NLD"), code);
    // Overrides the first setting until the end of the test. The "C" locale names no country, so
    // the function reports 0.
    ScopedSetting none("LC_ALL", "C");
    EXPECT_EQ(0, GetUserCountryCode(code));
}

TEST_F(Driver, RegionDefaultsFromTheMachineThenTheCountryThenTheLanguage)
{
    GetSetupInfo().silent = 1;
    described(L"Alpha", 0, {L"DEU", L"ITA"});
    int cell = 1204;
    // Runs silently to fill the selection, from whose products the region page takes the regions
    // on offer.
    RunProductPage(cell);
    ScopedSetting country("LC_ALL", "de_AT.UTF-8");
    RunRegionPage(cell);
    EXPECT_EQ(CString(L"DEU"), GetSetupInfo().region);  // Austria's "OES" is not offered: by language

    // Emptied so that the DEU of the first run cannot count as a choice already made. LC_ALL still
    // says Austria, so ITA can only come from the machine's value.
    GetSetupInfo().region.Empty();
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1), L"Region", L"ITA");
    RunRegionPage(cell);
    EXPECT_EQ(CString(L"ITA"), GetSetupInfo().region);
}

TEST_F(Driver, HostProductIsAddedFirstOnlyWhenNoReleaseFlagIsSet)
{
    struct Case {
        // Release flags separated by colons. "0:0:0:0" has none set and the host product is added;
        // the single 1 in "0:1:0:0" is enough to leave it out.
        const wchar_t* flags;
        bool added;
    } cases[] = {{L"0:0:0:0", true}, {L"0:1:0:0", false}};
    for (const Case& c : cases) {
        GetSetupInfo().ClearProducts();
        GetSetupInfo().silent = 1;
        const int host = addProduct(L"Pavlok 2022", 0, 0, {}, 0);
        const int alpha = described(L"Alpha", 0);
        product(alpha).supportedAcadVersions = c.flags;
        product(alpha).acadRequired = 1;
        int cell = 1204;
        EXPECT_EQ(1204, RunProductPage(cell));
        const tSetupInfo& info = GetSetupInfo();
        if (c.added) {
            ASSERT_EQ(2, info.selection.GetSize()) << c.flags;
            // The host product must come before the product that requires it, so the order in the
            // selection is checked and not just the count.
            EXPECT_EQ(host, info.selection[0]);
            EXPECT_EQ(1, product(host).selectionState);
        } else {
            ASSERT_EQ(1, info.selection.GetSize()) << c.flags;
            EXPECT_EQ(alpha, info.selection[0]);
        }
    }
}

TEST_F(Driver, WriteProtectedDriveGoesBackToTheProducts)
{
    ScopedSetting readOnly("QEN_READONLY_DRIVES", "D");
    described(L"Alpha", 0);
    GetSetupInfo().baseTargetFolder = L"D:\\Programme";
    pages({1203, 1204, 1204, 2});  // P, L, T, then P again after the warning
    runPages();
    EXPECT_TRUE(told(L"Laufwerk D: ist schreibgeschützt!"));
    EXPECT_EQ((std::vector<int>{P, L, T, P}), shown);
}

TEST_F(Driver, SilentBackResultEndsLikeACancel)
{
    // The drives form a list separated by semicolons; D stands second, so the whole list has to be
    // searched.
    ScopedSetting readOnly("QEN_READONLY_DRIVES", "E;D");
    GetSetupInfo().silent = 1;
    described(L"Alpha", 0);
    GetSetupInfo().baseTargetFolder = L"D:\\Programme";
    int cell = 1204;
    // With no page to correct the folder on, going back would only meet the same drive again.
    // Result and cell therefore both become 2, as after a cancel.
    EXPECT_EQ(2, RunWizardPages(cell));
    EXPECT_EQ(2, cell);
    EXPECT_TRUE(told(L"Laufwerk D: ist schreibgeschützt!"));
}

TEST_F(Driver, CommonLibraryFolderIsCreatedAndOpenedToUsersWithModifyRights)
{
    ASSERT_EQ(1, LoadOstrelLibraryFrom(QEN_OSTREL));
    tSetupInfo& info = GetSetupInfo();
    info.silent = 1;
    info.commonLibFolder = L"C:\\Daten\\Bibliothek\\Gemeinsam";
    info.additionalLibFolder = L"C:\\Daten\\Neu";
    info.additionalLibFolders.Add(L"C:\\Daten\\Alt");
    int cell = 1204;
    RunInstallationPage(cell);
    const std::string native = qentest::testPath("drive/Daten/Bibliothek/Gemeinsam").string();
    // Three nested folders are expected though only the last was named, so the missing parents are
    // created as well.
    ASSERT_TRUE(std::filesystem::is_directory(native));

    DWORD needed = 0;
    const std::wstring path = L"C:\\Daten\\Bibliothek\\Gemeinsam";
    // The first call has no buffer and only reports the size needed; the second one fills a buffer
    // of that size.
    GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<BYTE> sd(needed);
    ASSERT_TRUE(GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, sd.data(), needed, &needed));
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    GetSecurityDescriptorDacl(sd.data(), &present, &acl, &defaulted);
    // A missing list would mean unrestricted access on Windows, and the loop below reads through
    // this pointer. It points into sd, which must therefore stay alive.
    ASSERT_TRUE(acl);
    bool modify = false;
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        LPVOID ace = nullptr;
        GetAce(acl, i, &ace);
        const ACCESS_MASK mask = static_cast<const ACCESS_ALLOWED_ACE*>(ace)->Mask;
        // One entry must carry exactly the modify mask. An entry with all bits set fails the test,
        // so granting more than intended does not pass.
        modify = modify || mask == kCommonLibAccess;
        EXPECT_NE(0xFFFFFFFFu, mask) << i;
    }
    EXPECT_TRUE(modify);

    const CString key = CRegUtil::GetEnvironmentKey(0);
    CString value;
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"CommonLib", value));
    EXPECT_EQ(info.commonLibFolder, value);
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"CommonLibPlus", value));
    // The newly entered folder comes first, then the known ones, joined by semicolons;
    // LastCommonLibPlus holds the new one alone.
    EXPECT_EQ(CString(L"C:\\Daten\\Neu;C:\\Daten\\Alt"), value);
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"LastCommonLibPlus", value));
    EXPECT_EQ(CString(L"C:\\Daten\\Neu"), value);
    FreeOstrelLibrary();
}

TEST_F(Driver, TheBaseFolderMovesTheProductsOnlyWhenItIsAbsolute)
{
    ScopedSetting limit("QEN_SILENT_WAIT_LIMIT", "1");
    tSetupInfo& info = GetSetupInfo();
    info.silent = 1;
    info.baseFolderInUse = 1;
    const int alpha = described(L"Alpha", 0);
    product(alpha).relativeTargetFolder = L"Alpha";
    // "Programme" is not absolute, so the product keeps its folder. C:\Neu is, and with the
    // relative folder it gives C:\Neu\Alpha.
    for (const auto& [base, expected] : {std::pair{L"Programme", L"C:\\Programme\\qeNtar\\Alpha"},
                                         std::pair{L"C:\\Neu", L"C:\\Neu\\Alpha"}}) {
        // A run can change the selection and the product's folder, so both are set afresh for each
        // base.
        info.selection.RemoveAll();
        info.selection.Add(alpha);
        product(alpha).targetFolder = L"C:\\Programme\\qeNtar\\Alpha";
        info.baseTargetFolder = base;
        int cell = 1204;
        RunInstallationPage(cell);
        EXPECT_EQ(CString(expected), product(alpha).targetFolder) << std::wstring(base);
    }
}

TEST_F(Driver, AdditionalLibraryFolderIsKeptWithoutACommonOne)
{
    tSetupInfo& info = GetSetupInfo();
    info.silent = 1;
    info.additionalLibFolder = L"C:\\Hersteller";
    int cell = 1204;
    RunInstallationPage(cell);
    const CString key = CRegUtil::GetEnvironmentKey(0);
    CString value;
    // SetUp left the common folder empty, so no CommonLib value may appear. The additional folder
    // is written all the same, and as the only entry it has no semicolon.
    EXPECT_FALSE(RegistryUtils::ValueExists(HKEY_LOCAL_MACHINE, key, L"CommonLib"));
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"CommonLibPlus", value));
    EXPECT_EQ(CString(L"C:\\Hersteller"), value);
    ASSERT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, key, L"LastCommonLibPlus", value));
    EXPECT_EQ(CString(L"C:\\Hersteller"), value);
}

TEST_F(Driver, AnOldHostEditionIsRemovedFirstAndAFailedRemovalEndsTheSilentRun)
{
    ScopedSetting limit("QEN_SILENT_WAIT_LIMIT", "1");
    const CString edition = L"Software\\qeNtar GmbH\\Pavlok\\R26\\TELVAN-5101:407";
    qentest::writeFile("drive/Host/TELVAN.exe", "");
    // The sample medium's stand-in for the Windows installer.
    std::filesystem::copy(std::filesystem::path(QEN_SAMPLE_MEDIUM) / "Setup" / "Tools", qentest::testPath("drive/Tools"),
                          std::filesystem::copy_options::recursive);
    // The folder copied to drive/Tools is C:\Tools for the installer. The whole folder is needed,
    // as the program reads what to do from a plan file beside it.
    const std::wstring msiexec = L"C:\\Tools\\MsiExec.exe";
    struct Case {
        std::wstring program;
        int result;
        bool removed;
    } cases[] = {{msiexec, 1, true}, {L"C:\\Tools\\Fehlt.exe", 2, false}};
    for (const Case& c : cases) {
        GetSetupInfo().ClearProducts();
        GetSetupInfo().silent = 1;
        // Written anew for each case, because the successful removal of the first case deletes the
        // key.
        RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, edition, L"Location", L"C:\\Host");
        // The converted string lives only to the end of this statement, which is enough because
        // setenv copies the value.
        ScopedSetting program("QEN_MSIEXEC", std::string(CW2A(c.program.c_str()).str()).c_str());
        const int host = addProduct(L"Pavlok 2022", 1, 1, {}, 0);
        product(host).updateAvailable = 1;
        int cell = 1204;
        const int result = RunWizardPages(cell);
        EXPECT_EQ(c.removed, !RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, edition));
        // The host product counts as not installed only once its old edition is gone; after a
        // failed start of the remover it stays installed, the key remains and the run ends with 2.
        EXPECT_EQ(c.removed ? 0 : 1, product(host).installed);
        if (!c.removed) {
            EXPECT_EQ(c.result, result);
        }
    }
}

}  // namespace
