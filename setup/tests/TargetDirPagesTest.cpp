// The target folder page and its detail dialog.
#include "CDlgTargetDirs.h"
#include "PageFixture.h"

#include <halcore/CFolderDialog.h>
#include <halcore/CGridCtrl.h>
#include <halcore/CRegUtil.h>
#include <halcore/RegistryUtils.h>
#include <mfc/DialogTextDriver.h>
#include <qentest/TestEnv.h>
#include <win/UiService.h>

#include <filesystem>

using setuptest::PageTest;

namespace {

// Fixture for the target folder page and its detail dialog. Of the four selected products only
// Alpha and Beta can reach the detail grid: Kept is already installed and Plain has no
// description. Alpha lies below the base folder, Beta on another drive.
struct TargetDirs : PageTest {
    void SetUp() override
    {
        PageTest::SetUp();
        GetSetupInfo().baseTargetFolder = L"C:\\Programs";
        a = addProduct(L"Alpha", 0, 1);
        product(a).targetFolder = L"C:\\Programs\\A\\B";
        product(a).relativeTargetFolder = L"A\\B";
        b = addProduct(L"Beta", 0, 1);
        product(b).targetFolder = L"D:\\Other\\X";
        // Differs on purpose from the last part of D:\Other\X, so a result of "\Beta" shows that
        // the relative folder was used and "\X" would show that the absolute one was cut.
        product(b).relativeTargetFolder = L"Beta";
        kept = addProduct(L"Kept", 1, 2);
        product(kept).targetFolder = L"C:\\Programs\\Kept";
        plain = addProduct(L"Plain", 0, 1, {}, 0);
        product(plain).targetFolder = L"C:\\Programs\\Plain";
        for (int i : {a, b, kept, plain})
            GetSetupInfo().selection.Add(i);
    }
    // The detail dialog's grid column 1 after the script's commands.
    std::vector<CString> column(const std::string& script, INT_PTR* result = nullptr)
    {
        // The script is only queued here and runs inside DoModal, so capturing these locals by
        // reference is sound. The cells are read within the callback, after the last command,
        // while the dialog object and its grid are still in use.
        std::vector<CString> cells;
        CDlgTargetDirsExtended details;
        qenmfc::pushDialogScript(0, [&](CDialog& d) {
            auto& dlg = static_cast<CDlgTargetDirsExtended&>(d);
            std::istringstream in(script);
            std::ostringstream out;
            qenmfc::DialogTextDriver driver(in, out);
            driver.run(d);
            // Starts at 1 because row 0 holds no product: Alpha is row 1 and Beta row 2, the same
            // numbers the "edit 1216 <row> <column>" commands use.
            for (int r = 1; r < dlg.m_grid.GetRowCount(); ++r)
                cells.push_back(dlg.m_grid.GetItemText(r, 1));
            EXPECT_FALSE(driver.stopped()) << driver.error();
        });
        const INT_PTR r = details.DoModal();
        if (result)
            *result = r;
        return cells;
    }
    int a = 0, b = 0, kept = 0, plain = 0;
};

}  // namespace

TEST_F(TargetDirs, BasePathTurnsFoldersRelativeAndBack)
{
    // Flag on: below the base "\A\B"; another drive: "\" and the relative target folder.
    EXPECT_EQ((std::vector<CString>{L"\\A\\B", L"\\Beta"}), column(""));
    // With the flag switched off, base and relative part are joined: C:\Programs + \Beta. Beta
    // therefore does not get D:\Other\X back in the grid.
    EXPECT_EQ((std::vector<CString>{L"C:\\Programs\\A\\B", L"C:\\Programs\\Beta"}), column("press 1242\n"));
}

TEST_F(TargetDirs, ChangedBaseMovesTheFoldersBelowTheOldOneOnOk)
{
    // With the flag off the grid lists absolute folders, and OK has to compare each one with the
    // old base to decide whether it moves.
    GetSetupInfo().baseFolderInUse = 0;
    GetSetupInfo().baseTargetFolder = L"C:\\Old";
    product(a).targetFolder = L"C:\\Old\\X";
    INT_PTR result = 0;
    // Control 1212 takes the new base and button 1 is IDOK. C:\Old\X loses the prefix C:\Old and
    // becomes D:\New\X; D:\Other\X does not start with the old base and stays.
    const auto cells = column("type 1212 D:\\New\npress 1\n", &result);
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ((std::vector<CString>{L"C:\\Old\\X", L"D:\\Other\\X"}), cells);  // the grid is not rewritten
    EXPECT_EQ(CString(L"D:\\New\\X"), product(a).targetFolder);
    EXPECT_EQ(CString(L"D:\\Other\\X"), product(b).targetFolder);
    EXPECT_EQ(CString(L"C:\\Programs\\Kept"), product(kept).targetFolder);  // installed: not listed
    EXPECT_EQ(CString(L"C:\\Programs\\Plain"), product(plain).targetFolder);  // no description: not listed
    EXPECT_EQ(CString(L"D:\\New"), GetSetupInfo().baseTargetFolder);
    CString common;
    // OK also writes the machine-wide CommonFiles value, which has to match the common data
    // folder.
    EXPECT_TRUE(RegistryUtils::ReadString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(1), L"CommonFiles", common));
    EXPECT_EQ(CRegUtil::GetCommonDataFolder(), common);
}

TEST_F(TargetDirs, GridEditsBecomeFoldersAndAQuoteIsRefused)
{
    GetSetupInfo().baseFolderInUse = 0;
    // Row 1 is Alpha. The edited cell reaches the product only through OK, and as the flag is off
    // it is taken as an absolute folder.
    column("edit 1216 1 1 E:\\Own\npress 1\n");
    EXPECT_EQ(CString(L"E:\\Own"), product(a).targetFolder);
    INT_PTR result = 0;
    // Inside a quoted script word a doubled quote stands for one, so the cell receives E:\Bad" &
    // calc. OK must leave the dialog open, and only then can button 2 end it; IDCANCEL as the
    // result proves the refusal.
    column("edit 1216 2 1 \"E:\\Bad\"\" & calc\"\npress 1\npress 2\n", &result);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(CString(L"D:\\Other\\X"), product(b).targetFolder);
    const auto boxes = qenwin::UiService::instance().messages();
    // The messages of both calls are counted together, so the valid edit of the first call raised
    // none.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"E:\\Bad\" & calc"));
}

TEST_F(TargetDirs, CustomFoldersWarnOnceWhenLibraryFoldersExist)
{
    // Must be in the registry before the page is used, as the warning depends on library folders
    // that are already recorded.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CRegUtil::GetEnvironmentKey(0), L"CommonLib", L"C:\\Lib");
    CDlgTargetDirs page;
    // Three presses switch the custom folders on, off and on again. They are switched on twice but
    // may warn only once, and the two prints show edit 1213 before and after.
    const std::string text = runScript("print\npress 1246\npress 1246\npress 1246\nprint\npress 1204\n", &page);
    EXPECT_EQ(1u, qenwin::UiService::instance().messages().size());
    EXPECT_EQ(L"Änderungen der Pfadangaben können dazu führen, dass bereits installierte Datensätze nicht mehr "
              L"berücksichtigt werden.\n\nPrüfen Sie ggf. vorhandene Daten-Verzeichnisse.",
              qenwin::UiService::instance().messages()[0].text);
    EXPECT_NE(std::string::npos, text.find("1213 edit \"\" disabled"));
    EXPECT_NE(std::string::npos, text.find("1213 edit \"\" focus"));
    // The switch is static, so its value outlives the page and can be read without an object;
    // tests that open several pages have to set it back.
    EXPECT_EQ(1, CDlgTargetDirs::CustomFolders());
}

TEST_F(TargetDirs, FoldersComeFromBrowsersAndTheDetailsAndForbiddenCharactersStayOnThePage)
{
    GetSetupInfo().additionalLibFolders.Add(L"C:\\Hersteller");
    CDlgTargetDirs page;
    // Each "folder" line answers the browser opened by the press after it. The quoted base folder
    // is refused at 1204 and the page stays open for the next line. 1201 opens the detail dialog,
    // which takes "press 1" as its OK before the script goes on with the page.
    const std::string text = runScript("press 1246\n"
                                       "folder C:\\Daten\npress 1202\n"
                                       "folder cancel\npress 1248\n"
                                       "type 1212 \"C:\\Pro\"\"gramme\"\npress 1204\n"
                                       "type 1212 C:\\Programme\npress 1201\n"
                                       "press 1\n"
                                       "print\npress 1204\n",
                                       &page);
    ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    EXPECT_EQ(CString(L"C:\\Daten"), GetSetupInfo().commonLibFolder);
    EXPECT_EQ(CString(L"C:\\Programme"), GetSetupInfo().baseTargetFolder);
    const auto shown = CFolderDialog::shown();
    // A cancelled browser counts as shown too, hence two entries although only one folder was
    // chosen.
    ASSERT_EQ(2u, shown.size());
    EXPECT_EQ(CString(L"Zielverzeichnis für Benutzerdaten"), shown[0].title);
    EXPECT_EQ(0x51u, shown[0].flags);
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"C:\\Pro\"gramme"));
    EXPECT_NE(std::string::npos, text.find("1247 combo\n    C:\\Hersteller\n"));
    EXPECT_NE(std::string::npos, text.find("1201 button \"detailliert...\" tip \"Installations-Pfade editieren\""));
}

TEST_F(TargetDirs, ChosenProductsFolderWithAForbiddenCharacterKeepsThePageOpen)
{
    // The base folder on the page is valid here; the quote sits in the folder of a selected
    // product, and the message has to name that folder.
    product(b).targetFolder = L"D:\\Other\" /x";
    CDlgTargetDirs page;
    runScript("press 1204\n", &page);
    ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"D:\\Other\" /x"));
    product(b).targetFolder = L"D:\\Other\\X";
    CDlgTargetDirs again;
    // Without a page argument runScript only queues the script, so the test calls DoModal itself
    // and can check the button that closed the page.
    EXPECT_EQ(1204, [&] {
        runScript("press 1204\n");
        return static_cast<int>(again.DoModal());
    }());
}

TEST_F(TargetDirs, FoldersThatAreNotAbsoluteOrNoPlaceToInstallInKeepThePageOpen)
{
    // The folder drive/ of the test directory serves as C:, so this makes C:\Windows\Apps a folder
    // that really exists.
    qentest::writeFile("drive/Windows/Apps/x.txt", "");
    // Three kinds of refusal: a path that is not absolute, a forbidden character, and an absolute
    // path that is no place to install in. Each script changes one field, and the message must
    // name that field's folder.
    const struct {
        const char* script;
        const wchar_t* named;  // the folder the message names
        const wchar_t* message;
    } cases[] = {
        {"type 1212 Programme\n", L"'Programme'", L"kein vollständiger Pfad"},
        {"press 1246\ntype 1213 Daten\n", L"'Daten'", L"kein vollständiger Pfad"},
        {"press 1246\ntype 1247 Hersteller\n", L"'Hersteller'", L"kein vollständiger Pfad"},
        {"type 1212 C:\\Programme;x\n", L"'C:\\Programme;x'", L"nicht erlaubt"},
        {"type 1212 C:\\\n", L"'C:\\'", L"Zielverzeichnis"},
        {"type 1212 \\\\server\\share\\Programme\n", L"'\\\\server\\share\\Programme'", L"Zielverzeichnis"},
        {"type 1212 C:\\Windows\\Apps\n", L"'C:\\Windows\\Apps'", L"Zielverzeichnis"},
        {"type 1212 \"C:\\Program Files\"\n", L"'C:\\Program Files'", L"Zielverzeichnis"},
        {"type 1212 C:\\Users\n", L"'C:\\Users'", L"Zielverzeichnis"},
    };
    tSetupInfo& info = GetSetupInfo();
    // Setup data and the custom folder switch outlive a page. Two cases in a row press 1246:
    // without the reset the second press would switch the folders off again instead of on.
    // Clearing the messages lets each case expect exactly one.
    const auto reset = [&] {
        qenwin::UiService::instance().clear();
        CDlgTargetDirs::CustomFolders() = 0;
        info.baseTargetFolder = L"C:\\Programs";
        info.commonLibFolder.Empty();
        info.additionalLibFolder.Empty();
    };
    for (const auto& c : cases) {
        reset();
        CDlgTargetDirs page;
        runScript(std::string(c.script) + "press 1204\n");
        const INT_PTR result = page.DoModal();
        EXPECT_FALSE(m_driver->stopped()) << c.script << m_driver->error();
        // 1204 is the result of a page left by going on, so any other value means that the folder
        // was not accepted.
        EXPECT_NE(1204, result) << c.script;
        const auto boxes = qenwin::UiService::instance().messages();
        ASSERT_EQ(1u, boxes.size()) << c.script;
        EXPECT_NE(std::wstring::npos, boxes[0].text.find(c.named)) << c.script;
        EXPECT_NE(std::wstring::npos, boxes[0].text.find(c.message)) << c.script;
    }
    // The absolute folder typed next is taken.
    reset();
    CDlgTargetDirs page;
    // Both attempts run on the same page: the refused one leaves it open with one message, the
    // second closes it with 1204 and adds none.
    runScript("type 1212 Programme\npress 1204\ntype 1212 C:\\Programme\\Eigen\npress 1204\n");
    EXPECT_EQ(1204, page.DoModal());
    EXPECT_EQ(1u, qenwin::UiService::instance().messages().size());
    EXPECT_EQ(CString(L"C:\\Programme\\Eigen"), GetSetupInfo().baseTargetFolder);
}

TEST_F(TargetDirs, ALinkToASystemFolderIsNoPlaceToInstallIn)
{
    std::filesystem::create_directories(qentest::testPath("drive/Windows"));
    // C:\Ziel\Programme has no system folder in its name, so comparing the text is not enough: the
    // link has to be followed. The last part does not exist yet, and the check must still work on
    // the part that does.
    std::filesystem::create_directory_symlink(qentest::testPath("drive/Windows"), qentest::testPath("drive/Ziel"));
    CDlgTargetDirs page;
    runScript("type 1212 C:\\Ziel\\Programme\npress 1204\n");
    EXPECT_NE(1204, page.DoModal());
    ASSERT_EQ(1u, qenwin::UiService::instance().messages().size());
    EXPECT_NE(std::wstring::npos, qenwin::UiService::instance().messages()[0].text.find(L"Zielverzeichnis"));
}
