// Product command lines, selection lists and the helper programs.
#include "CommandLines.h"
#include "SetupTestUtil.h"
#include "InstallState.h"
#include "SetupProcess.h"

#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/ProcessUtils.h>
#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

tFeatureInfo feature(const wchar_t* name, int state)
{
    tFeatureInfo f;
    f.name = name;
    f.state = state;
    return f;
}

// A copy of the argument-recording program in its own folder of the test.
fs::path fakeProgram(const std::string& folder, const std::string& name)
{
    // The program writes its arguments beside itself, so a folder of its own keeps the records of
    // different programs apart.
    const fs::path path = qentest::testPath(folder) / name;
    fs::create_directories(path.parent_path());
    fs::copy_file(QEN_ARGDUMP, path, fs::copy_options::overwrite_existing);
    return path;
}

// Reads what a copy made by fakeProgram recorded. A program that never ran has no file, which
// gives an empty list.
std::vector<std::string> recordedArguments(const fs::path& program)
{
    std::ifstream in(program.parent_path() / "args.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    if (!lines.empty())
        lines.erase(lines.begin());  // the working folder
    return lines;
}

CString windows(const fs::path& p)
{
    return CString(qenwin::toWindowsPath(p.string()).c_str());
}

// The setup context and the language are process-wide, so products, debug flag and parameters are
// reset before a test, and products and language again after it.
struct CommandLinesTest : ::testing::Test {
    void SetUp() override
    {
        setuptest::useTestTemp();
        SetupProcess::setResourceModule(GetModuleHandleW(nullptr));
        tSetupInfo& info = GetSetupInfo();
        info.ClearProducts();
        info.debug = 0;
        info.parameters.Empty();
    }
    void TearDown() override
    {
        GetSetupInfo().ClearProducts();
        CTranslationManager::GetInstance()->ResetLanguage();
    }
    // Answers a reference into the product array. Adding another product may move the array and
    // clearing it destroys the record, so the reference must not be used after either.
    tProductInfo& addProduct(const wchar_t* name, const fs::path& setupProgram)
    {
        tProductInfo p;
        p.name = name;
        p.folderName = L"P";
        p.hasDescription = 1;
        p.setupProgram = windows(setupProgram);
        tSetupInfo& info = GetSetupInfo();
        // The selection holds indexes into the product list, and Add answers the index of the new
        // record.
        info.selection.Add(static_cast<int>(info.products.Add(p)));
        return info.products[info.products.GetUpperBound()];
    }
};

}  // namespace

TEST_F(CommandLinesTest, FullSelectionString)
{
    const fs::path setup = fakeProgram("medium/P", "Setup.exe");
    // The name holds the language number in hexadecimal: 0x0407 is 1031, which returns as /L1031.
    qentest::writeFile("medium/P/0x0407.ini", "");
    CTranslationManager::GetInstance()->SetLanguage(L"DE");
    tSetupInfo& info = GetSetupInfo();
    info.debug = 1;
    // Of the four items just the last reaches the product, whose folder name is P: the first names
    // another folder, the second has no "::", and the third has nothing after it. "P::A=1" arrives
    // as "A=1".
    info.parameters = L"Other::B=2;NoSeparator;P::;P::A=1";
    tProductInfo& p = addProduct(L"Prod", setup);
    p.targetFolder = L"C:\\X";
    // The record in the list owns this array; ClearProducts frees it.
    p.features = new tFeatureArray;
    p.features->Add(feature(L"F1", 1));
    // State 2 means installed already, so F0 is missing from the list file while F1 and F2 keep
    // their order.
    p.features->Add(feature(L"F0", 2));
    p.features->Add(feature(L"F2", 1));
    PrepareCommandLines();
    const CString list = CRegUtil::getWindowsTempPath() + L"Prod.lst";
    EXPECT_EQ(p.parameters, L"/z\"debug;silent;TargetDir:C:\\X;A=1;SelectedFeatures:" + list + L"\" /L1031");
    EXPECT_EQ(qentest::readFile(qenwin::toNativePath(list.GetString())), "'F1'\r\n'F2'\r\n");

    // The setup program receives the two arguments of the Windows rules.
    ASSERT_TRUE(LaunchAppAndWait(nullptr, p.setupProgram, p.parameters, CString(), TRUE, 10000, 0));
    // Quotes group an argument and are removed when the command line is split, so /z and the
    // quoted text arrive as one argument and /L1031 as the second.
    std::string expected = "/zdebug;silent;TargetDir:C:\\X;A=1;SelectedFeatures:";
    for (wchar_t c : std::wstring(list.GetString()))
        expected += static_cast<char>(c);
    EXPECT_EQ(recordedArguments(setup), (std::vector<std::string>{expected, "/L1031"}));

    // Releasing the product deletes its list.
    info.ClearProducts();
    // The product had features, which is the condition for Release to delete the list.
    EXPECT_FALSE(fs::exists(qenwin::toNativePath(list.GetString())));
}

TEST_F(CommandLinesTest, NothingChosen)
{
    tProductInfo& p = addProduct(L"Prod", qentest::testPath("medium/P") / "Setup.exe");
    // Stands for an earlier value; it must be replaced, not extended. With no target folder and no
    // feature in state 1, "silent" is all that remains.
    p.parameters = L"from ini";
    p.features = new tFeatureArray;
    p.features->Add(feature(L"F1", 2));
    PrepareCommandLines();
    EXPECT_EQ(p.parameters, CString(L"/z\"silent\""));
}

TEST_F(CommandLinesTest, LanguageOfTheSetupProgram)
{
    struct Case {
        const wchar_t* ui;
        const char* system;
        std::vector<std::string> files;
        const wchar_t* suffix;
    };
    // A Russian interface gets 0x0419 (1049) when the system is Russian too, else 0x0409 (1033).
    // French has no file in either case: with 0x0407 present German is taken, while a lone 0x0410
    // and names that are no language number give no /L option.
    const Case cases[] = {
        {L"DE", "de_DE.UTF-8", {"0x0407.ini", "0x0409.ini"}, L" /L1031"},
        {L"RU", "de_DE.UTF-8", {"0x0409.ini", "0x0419.ini"}, L" /L1033"},
        {L"RU", "ru_RU.UTF-8", {"0x0409.ini", "0x0419.ini"}, L" /L1049"},
        {L"FR", "fr_FR.UTF-8", {"0x0407.ini"}, L" /L1031"},
        {L"FR", "fr_FR.UTF-8", {"0x0410.ini", "readme.ini", "0xZZ.ini"}, L""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new folder for each case, so files of an earlier one cannot influence the choice.
        const std::string folder = "lang" + std::to_string(n++);
        for (const std::string& f : c.files)
            qentest::writeFile(folder + "/" + f, "");
        GetSetupInfo().ClearProducts();
        tProductInfo& p = addProduct(L"Prod", qentest::testPath(folder) / "Setup.exe");
        CTranslationManager::GetInstance()->SetLanguage(c.ui);
        setenv("LC_ALL", c.system, 1);
        PrepareCommandLines();
        EXPECT_EQ(p.parameters, CString(L"/z\"silent\"") + c.suffix) << c.ui << " " << c.system;
    }
    unsetenv("LC_ALL");
}

TEST_F(CommandLinesTest, HostProductMaintenance)
{
    tProductInfo& p = addProduct(L"Pavlok 2022", qentest::testPath("h") / "Setup.exe");
    // Without a description and with a known name the record counts as a host product, which takes
    // another path than the /z command line.
    p.hasDescription = 0;
    p.parameters = L"ini";
    PrepareCommandLines();
    EXPECT_EQ(p.parameters, CString(L"ini"));  // not installed: the [Startup] parameters stay
    // Once installed, the parameters are built anew from the product code, and "ini" is gone.
    p.installed = 1;
    PrepareCommandLines();
    EXPECT_EQ(p.parameters, L"/P " + FindKnownProduct(L"Pavlok 2022")->productCode + L" /M AOEM /language de-DE");
}

TEST_F(CommandLinesTest, UninstallThroughTheWindowsInstaller)
{
    const fs::path msiexec = fakeProgram("msi", "msiexec");
    // Puts the recording program in the place of the Windows Installer, so nothing is really
    // removed.
    setenv("QEN_MSIEXEC", msiexec.c_str(), 1);
    tProductInfo other;
    other.name = L"Prod";
    EXPECT_EQ(UninstallKnownProduct(other), 0);
    // The missing record shows that an unknown product starts no program at all.
    EXPECT_FALSE(fs::exists(msiexec.parent_path() / "args.txt"));
    tProductInfo host;
    host.name = L"Pavloke 2022";
    EXPECT_EQ(UninstallKnownProduct(host), 1);
    std::string code;
    for (wchar_t c : std::wstring(FindKnownProduct(L"Pavloke 2022")->productCode.GetString()))
        code += static_cast<char>(c);
    // The option and the product code form one argument, with no space between them.
    EXPECT_EQ(recordedArguments(msiexec), (std::vector<std::string>{"/x" + code, "/qb"}));
    unsetenv("QEN_MSIEXEC");
}

TEST_F(CommandLinesTest, HostileNamesReachNoShell)
{
    const fs::path setup = fakeProgram("medium/P", "Setup.exe");
    // The name holds a quote, a command separator and a substitution. It also goes into the name
    // of the list file, so it passes through both the file and the command line.
    tProductInfo& p = addProduct(L"Demo 'x'; touch pwned $(id)", setup);
    p.features = new tFeatureArray;
    p.features->Add(feature(L"F1", 1));
    PrepareCommandLines();
    ASSERT_TRUE(LaunchAppAndWait(nullptr, p.setupProgram, p.parameters, CString(), TRUE, 10000, 0));
    CString text(L"unchanged");
    // The quote and "&" must stay part of the window title filter, which then matches nothing; the
    // call itself still succeeds.
    EXPECT_EQ(RunTasklist(text, CString(), L"x\" & touch pwned & \""), 1);
    EXPECT_NE(text.Find(L"No tasks"), -1);
    // A shell would have created the file in its working folder, so the likely ones are searched.
    for (const fs::path& folder : {qentest::testDir(), setup.parent_path(), fs::current_path(),
                                   fs::path(qenwin::toNativePath(CRegUtil::getWindowsTempPath().GetString()))})
        EXPECT_FALSE(fs::exists(folder / "pwned")) << folder;
}

TEST_F(CommandLinesTest, TaskListFilters)
{
    const fs::path sleeper = fakeProgram("run", "Sleeper.exe");
    // The child inherits the environment at its start, so the title is set before the spawn and
    // removed right after it, to keep it from later programs.
    setenv("QEN_WINDOW_TITLE", "Setup of Prod", 1);
    const std::vector<std::wstring> arguments{sleeper.wstring(), L"--sleep=3000"};
    HANDLE process = qenwin::spawnProcess(sleeper.wstring(), arguments, qentest::testPath("run").wstring());
    unsetenv("QEN_WINDOW_TITLE");
    ASSERT_NE(process, nullptr);
    CString text;
    // Image name and title are both given in another case than the real ones, and must match all
    // the same.
    ASSERT_EQ(RunTasklist(text, L"IMAGENAME eq sleeper.EXE", CString()), 1);
    EXPECT_NE(text.Find(L"Sleeper.exe"), -1) << text.GetString();
    text.Empty();
    ASSERT_EQ(RunTasklist(text, CString(), L"setup of prod"), 1);
    EXPECT_NE(text.Find(L"Sleeper.exe"), -1) << text.GetString();
    ASSERT_EQ(RunTasklist(text, CString(), L"Another"), 1);
    EXPECT_EQ(text.Find(L"Sleeper.exe"), -1);
    // The output passes through a file in the temp folder, which must be gone after the calls.
    EXPECT_FALSE(fs::exists(qenwin::toNativePath((CRegUtil::getWindowsTempPath() + L"tasklist.txt").GetString())));
    // Ends the sleeper early, so that it does not outlive the test for the rest of its three
    // seconds.
    TerminateProcess(process, 1);
    CloseHandle(process);

    setenv("QEN_TASKLIST", qentest::testPath("none/tasklist").c_str(), 1);
    // When the program cannot be started, the answer is 0 and the caller's text stays as it was.
    text = L"kept";
    EXPECT_EQ(RunTasklist(text, CString(), CString()), 0);
    EXPECT_EQ(text, CString(L"kept"));
    unsetenv("QEN_TASKLIST");
}

TEST_F(CommandLinesTest, ItemsHoldingASeparatorOrAQuoteAreLeftOut)
{
    const fs::path setup = fakeProgram("medium/P", "Setup.exe");
    // A ";" in the folder would begin a further item, and a quote would end the quoted /z text
    // early. The third case puts the quote into a parameter instead.
    const struct {
        const wchar_t* folder;
        const wchar_t* parameters;
    } cases[] = {{L"C:\\X;SelectedFeatures:C:\\evil.lst", L""},
                 {L"C:\\X\" /uninstall \"", L""},
                 {L"C:\\Ok", L"P::A=\" /x"}};
    for (const auto& c : cases) {
        GetSetupInfo().ClearProducts();
        GetSetupInfo().parameters = c.parameters;
        tProductInfo& p = addProduct(L"Prod", setup);
        p.targetFolder = c.folder;
        PrepareCommandLines();
        // An unfit item is dropped whole, not shortened: the first two cases lose TargetDir, the
        // third keeps its folder and loses A.
        const CString expected = *c.parameters ? CString(L"/z\"silent;TargetDir:C:\\Ok\"") : CString(L"/z\"silent\"");
        EXPECT_EQ(expected, p.parameters) << std::wstring(c.folder);
    }
}
