// Maintenance from the products page: the context menu, uninstalling and the forced clean-up.
#include "CDlgInstallations.h"
#include "InstallState.h"
#include "PageFixture.h"
#include "SetupProcess.h"

#include <halcore/RegistryUtils.h>
#include <mfc/CMenu.h>
#include <mfc/DialogTextDriver.h>
#include <mfc/ScriptedAnswers.h>
#include <mfc/StringConversion.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <filesystem>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using setuptest::PageTest;

namespace {

// Checks uninstalling and the forced clean-up, both through the products page's context menu and
// by calling the page's methods directly. The fixture installs products as a folder, a registry
// record and a setup program that only notes its arguments, so an uninstallation run with it
// removes nothing and leads to the clean-up question. The tests then compare what is left of
// folders and keys, and which message boxes appeared. Products live in GetSetupInfo() and outlast
// a page, so a test can open several pages one after another on the same state.
const CString kUninstall = L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A program (a copy of sleep) running while the test needs it.
struct RunningProgram {
    // Copies sleep to the wanted place so that the running process has exactly this path as its
    // program file. It would end by itself after 30 seconds, but normally the destructor ends it.
    explicit RunningProgram(fs::path at) : path(std::move(at))
    {
        fs::create_directories(path.parent_path());
        fs::copy_file("/bin/sleep", path, fs::copy_options::overwrite_existing);
        const std::string file = path.string();
        // posix_spawn wants pointers to non-const characters, although it does not change them;
        // file has to live until the call returns.
        char* arguments[] = {const_cast<char*>(file.c_str()), const_cast<char*>("30"), nullptr};
        EXPECT_EQ(0, posix_spawn(&child, file.c_str(), nullptr, nullptr, arguments, environ));
    }
    ~RunningProgram()
    {
        // child is 0 until a process was started, and kill with 0 would hit the test's own process
        // group.
        if (child > 0) {
            kill(child, SIGKILL);
            // Collects the ended process, which would otherwise stay in the process table as a
            // zombie.
            waitpid(child, nullptr, 0);
        }
    }
    // A copy would kill and wait for the same process a second time.
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    fs::path path;
    pid_t child = 0;
};

// Reduces a menu to its command numbers in order; entries with command 0 stay in the list, so
// their place is checked as well.
std::vector<UINT> commands(const std::vector<qenmfc::MenuItem>& items)
{
    std::vector<UINT> out;
    for (const auto& item : items)
        out.push_back(item.command);
    return out;
}

struct Maintenance : PageTest {
    // A described product installed into <drive>/Programs/<name> with a setup program that
    // ends at once; its record under the maker's installations key keeps it installed.
    int installedProduct(const wchar_t* name)
    {
        const int index = addProduct(name, 1, 2);
        const std::string folder = "drive/Programs/" + std::string(CW2A(name).str());
        qentest::writeFile(folder + "/Data/file.txt", "x");
        product(index).targetFolder = CString(L"C:\\Programs\\") + name;
        const fs::path setup = qentest::testPath("medium/" + std::string(CW2A(name).str()) + "/Setup.exe");
        fs::create_directories(setup.parent_path());
        // The copied program writes its arguments into args.txt in its own folder. Tests skip the
        // first line of that file and compare the rest, one argument per line.
        fs::copy_file(QEN_ARGDUMP, setup, fs::copy_options::overwrite_existing);
        product(index).setupProgram = qenwin::toWindowsPath(setup.string()).c_str();
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + name);
        return index;
    }
    // Opens a new page for each script and requires that the script was carried out without
    // stopping. The ASSERT leaves only this helper, so the calling test still goes on after a
    // failure here.
    void run(const std::string& script)
    {
        CDlgInstallations page;
        runScript(script, &page);
        ASSERT_FALSE(m_driver->stopped()) << m_driver->error();
    }
};

}  // namespace

TEST_F(Maintenance, MenusOfferWhatFitsTheItem)
{
    GetSetupInfo().parameters = L"Alpha::ShowFeatures";
    addProduct(L"Alpha", 1, 2, {{L"a1", 1, 2}});
    addProduct(L"Beta", 0, 0);
    addProduct(L"Plain", 0, 0, {}, 0);
    addProduct(L"Pavlok 2022", 0, 0, {}, 0);
    // The third command depends on the product: 1006 uninstalls and 1007 starts the forced
    // clean-up. Alpha is installed and gets 1006. Beta and the host product are not and get 1007,
    // while Plain, also not installed, still gets 1006. A feature such as a1 has neither.
    const struct {
        const char* script;
        std::vector<UINT> menu;
    } cases[] = {{"expand 1249 Alpha\nrclick 1249 Alpha/a1\nclose\n", {1005, 1004}},
                 {"rclick 1249 Alpha\nclose\n", {1005, 1004, 0, 1006}},
                 {"rclick 1249 Beta\nclose\n", {1005, 1004, 0, 1007}},
                 {"rclick 1249 \"Pavlok 2022\"\nclose\n", {1005, 1004, 0, 1007}},
                 {"rclick 1249 Plain\nclose\n", {1005, 1004, 0, 1006}}};
    for (const auto& c : cases) {
        run(c.script);
        EXPECT_EQ(c.menu, commands(qenmfc::lastTrackedMenu())) << c.script;
    }
}

TEST_F(Maintenance, UninstallThatLeavesTheProductAsksForTheCleanUpAndNoKeepsEverything)
{
    const int alpha = installedProduct(L"Alpha");
    // The menu choice and the answer are queued before the right click that opens the menu, since
    // the click itself already needs them.
    run("menu 1006\nanswer no\nrclick 1249 Alpha\nclose\n");
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"Das Produkt 'Alpha' konnte nicht ordnungsgemäß deinstalliert werden. Soll das Produkt vom Rechner "
              L"gelöscht werden? (Notlösung)",
              boxes[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), boxes[0].type);
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Programs/Alpha/Data/file.txt")));
    EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha"));
    // The setup program ran with the language's locale.
    EXPECT_EQ("/L1031\n", qentest::readFile(qentest::testPath("medium/Alpha/args.txt")).substr(
                              qentest::readFile(qentest::testPath("medium/Alpha/args.txt")).find('\n') + 1));
    // The record still exists after the setup program has run, so the product continues to count
    // as installed.
    EXPECT_EQ(1, product(alpha).installed);
}

TEST_F(Maintenance, CleanUpWithoutInstallerRegistrationRemovesFolderMakersAndUninstallKeys)
{
    const int alpha = installedProduct(L"Alpha");
    product(alpha).installed = 0;  // its uninstallation failed half-way: offered for the clean-up
    // The product code from [Startup] leads to two of the keys below; the third is found by the
    // product's name.
    qentest::writeFile("medium/Alpha/Setup.ini", "[Startup]\r\nProductCode={0001}\r\n");
    for (const CString& key : {kUninstall + L"InstallShield Uninstall Information\\{0001}", kUninstall + L"{0001}",
                               kUninstall + L"Alpha"})
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key);
    const CString other = L"SOFTWARE\\Classes\\Installer\\Products\\ABCDEF";
    // Alphabet merely begins with Alpha; a search by partial name would delete this foreign
    // registration.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, other, L"ProductName", L"Alphabet");

    // No answer is queued here, so the default applies and the folder must survive.
    run("menu 1007\nrclick 1249 Alpha\nclose\n");  // the question's default is No
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Programs/Alpha")));
    run("menu 1007\nanswer yes\nrclick 1249 Alpha\nprint\nclose\n");
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Programs/Alpha")));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha"));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kUninstall + L"{0001}"));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kUninstall + L"InstallShield Uninstall Information\\{0001}"));
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, kUninstall + L"Alpha"));
    EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, other));
    const auto boxes = qenwin::UiService::instance().messages();
    // One question from each of the two runs, as the list is not cleared in between.
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(L"Registry-Einträge und installierte Dateien des Produkts 'Alpha' werden gelöscht. Möchten Sie "
              L"fortfahren?",
              boxes[1].text);
    EXPECT_NE(std::string::npos, m_out.str().find("[x] Alpha <\n")) << m_out.str();
}

TEST_F(Maintenance, CleanUpDeletesTheFirstMatchingInstallerRegistrationOfEachList)
{
    const int alpha = installedProduct(L"Alpha");
    product(alpha).installed = 0;
    const CString products = L"SOFTWARE\\Classes\\Installer\\Products\\";
    const CString userData = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Products\\";
    const struct {
        CString key;
        const wchar_t* value;
        const wchar_t* name;
        bool stays;
    } registrations[] = {{products + L"A1", L"ProductName", L"alpha", true},  // the name compares exactly
                         {products + L"B2", L"ProductName", L"Alpha", false},
                         {products + L"C3", L"ProductName", L"Alpha", true},  // at most one per list
                         {userData + L"D4\\InstallProperties", L"DisplayName", L"Alpha", false},
                         {userData + L"E5\\InstallProperties", L"DisplayName", L"Alpha", true},
                         {userData + L"F6", L"DisplayName", L"Alpha", true}};  // not below InstallProperties
    for (const auto& r : registrations) {
        RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, r.key, r.value, r.name);
        // The extra subkey makes sure that a registration goes as a whole tree, not just as a key
        // without children.
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, r.key + L"\\Below");
    }
    run("menu 1007\nanswer yes\nrclick 1249 Alpha\nclose\n");
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Programs/Alpha")));
    for (const auto& r : registrations) {
        // For the second list the product's key lies one level above InstallProperties, so
        // ...\D4\InstallProperties is checked as ...\D4. F6 has no such level and is checked as it
        // stands.
        const CString top = r.key.Find(L"InstallProperties") >= 0 ? r.key.Left(r.key.ReverseFind(L'\\')) : r.key;
        EXPECT_EQ(r.stays, RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, top) != FALSE) << top.GetString();
    }
}

TEST_F(Maintenance, CleanUpRefusesFoldersThatAreNotTheProductsOwn)
{
    const int alpha = installedProduct(L"Alpha");
    const int beta = installedProduct(L"Beta");
    // Places Beta inside Alpha's folder, so that deleting C:\Programs\Alpha would take Beta with
    // it.
    product(beta).targetFolder = L"C:\\Programs\\Alpha\\Beta";
    GetSetupInfo().baseTargetFolder = L"C:\\Programs\\qeNtar";
    qentest::writeFile("drive/Programs/qeNtar/keep.txt", "k");
    qentest::writeFile("drive/Program Files/keep.txt", "k");
    // The refused targets are the drive root, the base target folder (also with a closing
    // backslash), two system folders, a folder that contains another product's, a relative path,
    // and the parent of the products' folders.
    const CString cases[] = {L"C:\\", L"C:\\Programs\\qeNtar\\", L"C:\\Program Files", L"C:\\Users",
                             L"C:\\Programs\\Alpha", L"Programs\\Alpha", L"C:\\Programs"};
    for (const CString& target : cases) {
        qenwin::UiService::instance().clear();
        product(alpha).targetFolder = target;
        CDlgInstallations page;
        // Alpha counts as installed, so its menu would offer 1006; the clean-up is therefore
        // called directly, which also goes past the menu's confirmation question.
        qenmfc::pushDialogScript(2002, [](CDialog& d) {
            auto& p = static_cast<CDlgInstallations&>(d);
            p.CleanUpProduct(p.Tree().FindItemByPath(L"Alpha"));
            // Ends DoModal, which would otherwise keep waiting for input.
            d.EndDialog(IDCANCEL);
        });
        page.DoModal();
        const auto boxes = qenwin::UiService::instance().messages();
        // Exactly one box: the refusal comes without any question before it, and it names the
        // folder concerned.
        ASSERT_EQ(1u, boxes.size()) << target.GetString();
        EXPECT_NE(std::wstring::npos, boxes[0].text.find(target.GetString())) << boxes[0].text;
        EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), boxes[0].type);
        EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha"));
    }
    // Checked after all rounds, since no refused target may have cost a single file.
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Programs/Alpha/Data/file.txt")));
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Programs/qeNtar/keep.txt")));
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Program Files/keep.txt")));
}

TEST_F(Maintenance, HostProductCleanUpUsesItsEditionsKeysAndLocation)
{
    // The host product is registered without the Wow6432Node part that kUninstall has.
    const CString plainUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    const int host = addProduct(L"Pavlok 2022", 0, 0, {}, 0);
    const int stray = addProduct(L"Pavlok Sonder", 0, 0, {}, 0);
    const CAD::tProduct* edition = FindKnownProduct(L"Pavlok 2022");
    ASSERT_NE(nullptr, edition);
    // Each key is created with a subkey, which brings its parent into being too. The clean-up has
    // to remove the parent with everything below it.
    const CString keys[] = {L"SOFTWARE\\qeNtar GmbH\\Pavlok\\R26\\Sub",
                            CString(L"SOFTWARE\\Classes\\Installer\\Products\\") + PackProductCode(edition->productCode) +
                                L"\\Sub",
                            plainUninstall + edition->productCode + L"\\Sub"};
    for (const CString& key : keys)
        RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, key);
    // Opens a page, cleans up the named product and closes the page again. No confirmation has to
    // be answered on this way.
    const auto cleanUp = [](const wchar_t* name) {
        CDlgInstallations page;
        qenmfc::pushDialogScript(2002, [name](CDialog& d) {
            auto& p = static_cast<CDlgInstallations&>(d);
            p.CleanUpProduct(p.Tree().FindItemByPath(name));
            d.EndDialog(IDCANCEL);
        });
        page.DoModal();
    };

    // A location the clean-up refuses: nothing goes, and the product keeps its folder.
    product(host).targetFolder = L"C:\\Programs\\Pavlok";
    // InstallLocation takes precedence over the product's own folder, so the drive root given here
    // must lead to a refusal even though C:\Programs\Pavlok would be a normal target.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, plainUninstall + L"Pavlok 2022", L"InstallLocation", L"C:\\");
    cleanUp(L"Pavlok 2022");
    ASSERT_EQ(1u, qenwin::UiService::instance().messages().size());
    // A refused location must not stay behind as the target folder, or a later step would work
    // with it.
    EXPECT_EQ(CString(L"C:\\Programs\\Pavlok"), product(host).targetFolder);
    for (const CString& key : keys)
        EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, key)) << key.GetString();

    // The stored location becomes the folder; the edition's keys go with everything below them.
    qentest::writeFile("drive/Host/Pavlok/acad.exe.txt", "x");
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, plainUninstall + L"Pavlok 2022", L"InstallLocation",
                               L"C:\\Host\\Pavlok");
    cleanUp(L"Pavlok 2022");
    EXPECT_EQ(CString(L"C:\\Host\\Pavlok"), product(host).targetFolder);
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Host/Pavlok")));
    // Cuts off the last part, so that ...\R26\Sub is checked as ...\R26.
    for (const CString& key : keys)
        EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, key.Left(key.ReverseFind(L'\\')))) << key.GetString();
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, plainUninstall + L"Pavlok 2022"));

    // A host name without an edition: only its folder goes.
    qentest::writeFile("drive/Host/Sonder/x.txt", "x");
    product(stray).targetFolder = L"C:\\Host\\Sonder";
    // The clean-up above removed this key; it is created anew to show that a name without an
    // edition does not touch the keys of the real one.
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\qeNtar GmbH\\Pavlok\\R26");
    cleanUp(L"Pavlok Sonder");
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Host/Sonder")));
    EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\qeNtar GmbH\\Pavlok\\R26"));
}

TEST_F(Maintenance, RefusedFolderIsNotSearchedForRunningPrograms)
{
    const int alpha = installedProduct(L"Alpha");
    // The program lies below C:\, so a search for running programs under the refused folder would
    // find it. The single box must be the refusal, which means the folder is checked first.
    const RunningProgram tool(qentest::testPath("drive/Tools/waiting.exe"));  // below the drive root
    product(alpha).targetFolder = L"C:\\";
    CDlgInstallations page;
    qenmfc::pushDialogScript(2002, [](CDialog& d) {
        auto& p = static_cast<CDlgInstallations&>(d);
        p.CleanUpProduct(p.Tree().FindItemByPath(L"Alpha"));
        d.EndDialog(IDCANCEL);
    });
    page.DoModal();
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::wstring::npos, boxes[0].text.find(L"'C:\\'")) << boxes[0].text;
    EXPECT_TRUE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha"));
}

TEST_F(Maintenance, UninstallWhileTheSetupProgramRunsDoesNothing)
{
    const int alpha = installedProduct(L"Alpha");
    // The program set as the product's setup is the very file that is running, which is what the
    // uninstallation has to notice.
    const RunningProgram setup(qentest::testPath("medium/Alpha/Running.exe"));
    product(alpha).setupProgram = qenwin::toWindowsPath(setup.path.string()).c_str();
    run("menu 1006\nrclick 1249 Alpha\nclose\n");
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());
    // No args.txt means that no setup program was started, and the empty message list shows that
    // the clean-up was not offered either.
    EXPECT_FALSE(fs::exists(qentest::testPath("medium/Alpha/args.txt")));
    EXPECT_EQ(1, product(alpha).installed);
}

TEST_F(Maintenance, UninstallParametersOfHostEditionsAndTheFramework)
{
    // The two editions differ in product code and language, de-DE against en-US. The framework
    // gets a single switch, and a host name without an edition gets no arguments at all.
    const struct {
        const wchar_t* name;
        std::string arguments;
    } cases[] = {{L"Pavlok 2022", "/P\n{6B0E3A51-7C2D-4F19-9A2E-5D1C0B7E4A01}\n/M\nAOEM\n/language\nde-DE\n"},
                 {L"Pavloke 2022", "/P\n{6B0E3A51-7C2D-4F19-9A2E-5D1C0B7E4A02}\n/M\nAOEM\n/language\nen-US\n"},
                 {L"DotNetFramework", "/uninstall\n"},
                 {L"Pavlok Sonder", ""}};
    for (const auto& c : cases) {
        GetSetupInfo().ClearProducts();
        const int index = addProduct(c.name, 1, 2, {}, 0);
        const fs::path setup = qentest::testPath("medium/Other/Setup.exe");
        fs::create_directories(setup.parent_path());
        fs::copy_file(QEN_ARGDUMP, setup, fs::copy_options::overwrite_existing);
        // Without this, a round whose program did not start would read the arguments of the round
        // before.
        fs::remove(qentest::testPath("medium/Other/args.txt"));
        product(index).setupProgram = qenwin::toWindowsPath(setup.string()).c_str();
        CDlgInstallations page;
        qenmfc::pushDialogScript(2002, [](CDialog& d) {
            auto& p = static_cast<CDlgInstallations&>(d);
            // ClearProducts ran at the start of the round, so the root item is the only product.
            p.UninstallProduct(p.Tree().GetRootItem());
            d.EndDialog(IDCANCEL);
        });
        page.DoModal();
        const std::string args = qentest::readFile(qentest::testPath("medium/Other/args.txt"));
        EXPECT_EQ(c.arguments, args.substr(args.find('\n') + 1)) << CW2A(c.name).str();
    }
}

TEST_F(Maintenance, SetupProgramThatCannotStartIsReported)
{
    const int alpha = installedProduct(L"Alpha");
    // Nothing exists at this path, so starting the program fails.
    product(alpha).setupProgram = L"C:\\nowhere\\Setup.exe";
    product(alpha).displayName = L"Alpha Planung";
    run("menu 1006\nrclick 1249 Alpha\nprint\nclose\n");
    const auto boxes = qenwin::UiService::instance().messages();
    ASSERT_EQ(1u, boxes.size());
    const std::wstring start = L"Die Installation für 'Alpha Planung' konnte nicht gestartet werden.\n";
    // Only the fixed beginning is compared, because the system's error text follows it and can
    // differ.
    EXPECT_EQ(start, boxes[0].text.substr(0, start.size()));
    EXPECT_GT(boxes[0].text.size(), start.size());  // the system's text of the error
    EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), boxes[0].type);
    // A failed start is reported and ends there: the one box is the error, and no clean-up
    // follows.
    EXPECT_TRUE(fs::exists(qentest::testPath("drive/Programs/Alpha/Data/file.txt")));
}

TEST_F(Maintenance, MerdaskUninstallStringRunsAsAnArgumentVector)
{
    const int index = addProduct(L"Merdask Thermie", 1, 2, {}, 0);
    const fs::path tool = qentest::testPath("drive/Merdask/unins000.exe");
    fs::create_directories(tool.parent_path());
    fs::copy_file(QEN_ARGDUMP, tool);
    const std::wstring windows = qenwin::toWindowsPath(tool.string());
    // The command comes from the registry and not from setupProgram, which points to a file that
    // does not exist.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, kMerdaskKey, L"UninstallString",
                               CString((L"\"" + windows + L"\" /SILENT \"a b\" x;rm -rf").c_str()));
    product(index).setupProgram = L"C:\\nowhere\\Setup.exe";
    CDlgInstallations page;
    qenmfc::pushDialogScript(2002, [](CDialog& d) {
        auto& p = static_cast<CDlgInstallations&>(d);
        p.UninstallProduct(p.Tree().FindItemByPath(L"Merdask Thermie"));
        d.EndDialog(IDCANCEL);
    });
    page.DoModal();
    const std::string args = qentest::readFile(qentest::testPath("drive/Merdask/args.txt"));
    // Quotation marks hold a b together as one argument, and blanks separate the rest. The
    // semicolon is an ordinary character, so x;rm and -rf arrive as plain arguments and no shell
    // takes part.
    EXPECT_EQ("/SILENT\na b\nx;rm\n-rf\n", args.substr(args.find('\n') + 1));
}

TEST(ProductCode, PacksAsTheWindowsInstallerDoes)
{
    // The first three groups are reversed as a whole: 12345678 becomes 87654321, 90AB becomes BA09
    // and CDEF becomes FEDC. In the last two groups the digits of each pair change places, so 1234
    // becomes 2143 and 56 becomes 65.
    EXPECT_EQ(CString(L"87654321BA09FEDC2143658709BADCFE"), PackProductCode(L"{12345678-90AB-CDEF-1234-567890ABCDEF}"));
}

TEST_F(Maintenance, ForcedCleanUpAfterAFailedUninstallRemovesTheRecordWithItsFeatures)
{
    // Every product setup of the sample medium writes its features below its record.
    const int alpha = installedProduct(L"Alpha");
    // Gives the record subkeys two levels deep; the clean-up has to delete the whole tree, because
    // a key with children does not go by a plain delete.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha\\Features\\Basis", L"Version",
                               L"1.0");
    // One answer is enough: after a failed uninstallation the clean-up asks its own question and
    // does not add the confirmation of menu command 1007.
    run("menu 1006\nanswer yes\nrclick 1249 Alpha\nprint\nclose\n");
    ASSERT_EQ(1u, qenwin::UiService::instance().messages().size());  // the clean-up question, answered Yes
    EXPECT_FALSE(RegistryUtils::KeyExists(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Alpha"));
    EXPECT_FALSE(fs::exists(qentest::testPath("drive/Programs/Alpha")));
    // With record and folder gone the product is no longer installed, but it remains in the list
    // and can be chosen again.
    EXPECT_EQ(0, product(alpha).installed);
    EXPECT_NE(std::string::npos, m_out.str().find("1249 tree\n    [x] Alpha <\n")) << m_out.str();
}
