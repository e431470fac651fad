// One product folder read into a product record.
#include "InstallState.h"
#include "MediumFixture.h"
#include "SetupTestUtil.h"
#include "OstrelBinding.h"
#include "tSetupInfo.h"

#include <halcore/CRegUtil.h>
#include <halcore/CTranslationManager.h>
#include <halcore/RegistryUtils.h>
#include <qentest/TestEnv.h>
#include <win/Path.h>
#include <win/ShellApi.h>

#include <gtest/gtest.h>

#include <filesystem>

using setuptest::description;
using setuptest::writeProduct;
namespace fs = std::filesystem;

namespace {

// Reads product folders from a fresh medium into the shared setup info. The library is loaded
// before a test reads anything; if that assertion fails, the test body is skipped but TearDown
// still runs.
struct ProductFolderTest : ::testing::Test {
    void SetUp() override
    {
        setuptest::useTestTemp();
        setuptest::useMedium();
        setuptest::writeSetupFile("Manufacturer=qeNtar GmbH\r\n");
        ASSERT_EQ(LoadOstrelLibrary(), 1);
        GetSetupInfo().ClearProducts();
        GetSetupInfo().parameters.Empty();
    }
    void TearDown() override
    {
        GetSetupInfo().ClearProducts();
        FreeOstrelLibrary();
        CTranslationManager::GetInstance()->ResetLanguage();
    }
    // Answers 1 when the folder was taken as a product and 0 when it was refused. The folder is
    // named relative to the medium and converted to Windows form first.
    int read(const std::string& folder)
    {
        return GetSetupInfo().ReadProduct(CString(qenwin::toWindowsPath(setuptest::medium().string() + "/" + folder).c_str()));
    }
    // The record appended by the latest successful read. At least one product must have been read,
    // as the index is not checked.
    const tProductInfo& last() { return GetSetupInfo().products[GetSetupInfo().products.GetUpperBound()]; }
};

// The extra lines land in the same [Startup] section, so an EXE_PATH given there belongs to this
// product. They must end with their own line break.
std::string ini(const std::string& name, const std::string& more = "")
{
    return "[Startup]\r\nProduct=" + name + "\r\n" + more;
}

}  // namespace

TEST_F(ProductFolderTest, AoemNameAndDoubleAmpersand)
{
    writeProduct({"P1", "[AOEM]\r\nPRODUCT_NAME=Alpha\r\n", "Alpha.infx", description("1.0", "", ""), ""});
    EXPECT_EQ(read("P1"), 1);
    EXPECT_EQ(last().name, CString(L"Alpha"));
    // The doubled ampersand of the ini is read as a single one, and the description file carries
    // the single form in its name.
    writeProduct({"P2", ini("A && B"), "A & B.infx", description("3.2", "", "", "    DisplayName=Shown\n"), "VERSION=3.4\r\n"});
    ASSERT_EQ(read("P2"), 1);
    EXPECT_EQ(last().name, CString(L"A & B"));
    EXPECT_EQ(last().displayName, CString(L"Shown"));
    EXPECT_EQ(last().version, CString(L"3.4"));  // CD.1 before the description
    EXPECT_EQ(last().hasDescription, 1);
    EXPECT_EQ(last().folderName, CString(L"P2"));
    // Without EXE_PATH the program is Setup.exe directly in the product folder. The 13 characters
    // are "\P2\" with 4 and "Setup.exe" with 9.
    EXPECT_EQ(last().setupProgram.Right(13), CString(L"\\P2\\Setup.exe"));
}

// A product name must be usable as a plain file name, and EXE_PATH must be relative and stay below
// the product folder. A case that breaks either rule refuses the whole product instead of merely
// dropping the value.
TEST_F(ProductFolderTest, NamesAndPathsFromTheMediumStayInTheirFolders)
{
    struct Case {
        const char* name;
        const char* more;
        int accepted;
    };
    const Case cases[] = {
        {"Plain", "", 1},
        {"..", "", 0},
        {"a\\b", "", 0},
        {"a/b", "", 0},
        {"a:b", "", 0},
        {"x*y", "", 0},
        {"Abs", "EXE_PATH=C:\\Windows\\x.exe\r\n", 0},
        {"Up", "EXE_PATH=..\\..\\x.exe\r\n", 0},
        {"Sub", "EXE_PATH=Bin\\Setup.exe\r\n", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = "F" + std::to_string(n++);
        // Names such as "a/b" cannot serve as a file name here, so refused names get Plain.infx.
        // Abs and Up have usable names and keep a matching description, which leaves EXE_PATH as
        // their difference from the accepted Sub.
        const std::string file = c.accepted || c.more[0] ? std::string(c.name) + ".infx" : "Plain.infx";
        writeProduct({folder, ini(c.name, c.more), file, description("1.0", "", ""), ""});
        EXPECT_EQ(read(folder), c.accepted) << c.name;
    }
}

// Both products name the same relative program, so the path text cannot tell them apart; only
// resolving the link shows that Linked/Bin leads out of the folder. Setup.exe is created in
// neither, so Inside is accepted without the program being there.
TEST_F(ProductFolderTest, SetupProgramReachedThroughALinkMustStayInTheFolder)
{
    const fs::path outside = qentest::testPath("outside");
    fs::create_directories(outside);
    for (const char* folder : {"Inside", "Linked"})
        writeProduct({folder, ini(folder, "EXE_PATH=Bin\\Setup.exe\r\n"), std::string(folder) + ".infx",
                      description("1.0", "", ""), ""});
    fs::create_directories(setuptest::medium() / "Inside/Bin");
    fs::create_directory_symlink(outside, setuptest::medium() / "Linked/Bin");
    EXPECT_EQ(read("Inside"), 1);
    EXPECT_EQ(read("Linked"), 0);
}

// Unlike a bad program path, a bad target folder does not refuse the product: read still answers 1
// and the target is left empty. Besides relative and climbing paths this covers a quote, a
// semicolon, the bare drive root, a folder below Windows and a network share.
TEST_F(ProductFolderTest, TargetFolderMustBeAbsoluteAndStayPut)
{
    struct Case {
        const char* target;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"C:\\Prog\\X", L"C:\\Prog\\X"}, {"ignore", L""}, {"Rel\\X", L""}, {"C:\\Prog\\..\\..\\X", L""},
        {"C:\\Pr\"og", L""}, {"C:\\Prog;X", L""}, {"C:\\", L""}, {"C:\\Windows\\Qen", L""},
        {"\\\\server\\share", L""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = "T" + std::to_string(n++);
        writeProduct({folder, ini("Prod"), "Prod.infx", description("1.0", c.target, ""), ""});
        ASSERT_EQ(read(folder), 1) << c.target;
        EXPECT_EQ(last().targetFolder, CString(c.expected)) << c.target;
    }
}

// Both editions use the same description file name, and the language picks one: DE takes the
// German folder, while EN and FR take the English one. The products are not cleared between
// rounds, so a folder read before must still be accepted again.
TEST_F(ProductFolderTest, HostEditionsByLanguage)
{
    const std::string de = "Pavlok 2022", en = "Pavloke 2022";
    writeProduct({"Host (de)", ini(de), "TELVAN.infx", description("1.0", "", ""), ""});
    writeProduct({"Host (en)", ini(en), "TELVAN.infx", description("1.0", "", ""), ""});
    struct Case {
        const wchar_t* language;
        int german;
        int english;
    };
    for (const Case& c : {Case{L"DE", 1, 0}, Case{L"EN", 0, 1}, Case{L"FR", 0, 1}}) {
        CTranslationManager::GetInstance()->SetLanguage(c.language);
        EXPECT_EQ(read("Host (de)"), c.german) << c.language;
        EXPECT_EQ(read("Host (en)"), c.english) << c.language;
    }
    // The choice depends on what lies on the medium: with the English folder gone, the German one
    // is accepted even under EN.
    std::filesystem::remove_all(setuptest::medium() / "Host (en)");
    CTranslationManager::GetInstance()->SetLanguage(L"EN");
    EXPECT_EQ(read("Host (de)"), 1);  // the other edition is absent
}

TEST_F(ProductFolderTest, FeatureStatesOfAProductNotInstalled)
{
    // The quoted names in CD.1 decide which features exist. "f2:0" starts unselected, while "f3"
    // without numbers and "f1:0:1" start selected. All four entries get a FEATURE block, so "gone"
    // is dropped for its absence from CD.1 alone.
    writeProduct({"P", ini("Prod"), "Prod.infx", description("1.0", "", "f1:0:1;f2:0;f3;gone"),
                  "VERSION=1.0\r\n'f1'\r\n'f2'\r\n'f3'\r\n"});
    ASSERT_EQ(read("P"), 1);
    ASSERT_NE(last().features, nullptr);
    const tFeatureArray& f = *last().features;
    ASSERT_EQ(f.GetSize(), 3);  // "gone" is not on the medium
    EXPECT_EQ(f[0].state, 1);
    EXPECT_EQ(f[1].state, 0);
    EXPECT_EQ(f[2].state, 1);
    EXPECT_EQ(f[2].text, CString(L"Teil f3"));
    // One unselected feature, f2, does not keep the product from being selected.
    EXPECT_EQ(last().selectionState, 1);
}

// The registry entry makes the product installed, and the log in the common data folder tells
// which of its features are. The version 1.0 is the same in the registry and on the medium, so no
// update is reported and only the features move the state.
TEST_F(ProductFolderTest, InstalledProductFeatures)
{
    wchar_t data[MAX_PATH] = {};
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, data)));
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, CString(kInstallationsKey) + L"Prod", L"Version", L"1.0");
    const std::string logFolder = qenwin::toNativePath(CRegUtil::GetCommonDataFolder().GetString());
    std::filesystem::create_directories(logFolder);
    struct Case {
        const char* log;
        const char* params;
        int state;
    };
    // With both features logged the product is kept (2). With f2 missing it is selected (1),
    // unless the parameters name ShowFeatures for other products only, which gives 2 again. The
    // last case names the folder P, not the product Prod, as the second entry of the list.
    const Case cases[] = {
        {"<FEATURE>f1</FEATURE>\r\n<FEATURE>f2</FEATURE>\r\n", "", 2},
        {"<FEATURE>f1</FEATURE>\r\n", "", 1},
        {"<FEATURE>f1</FEATURE>\r\n", "Other::ShowFeatures", 2},
        {"<FEATURE>f1</FEATURE>\r\n", "Other::ShowFeatures;P::ShowFeatures", 1},
    };
    for (const Case& c : cases) {
        // Each round reads the same folder again, so the previous record goes first and the log is
        // rewritten before the read.
        GetSetupInfo().ClearProducts();
        GetSetupInfo().parameters = c.params;
        qentest::writeFile(std::filesystem::relative(logFolder + "/Prod.log", qentest::testDir()).string(), c.log);
        writeProduct({"P", ini("Prod"), "Prod.infx", description("1.0", "", "f1;f2"), "VERSION=1.0\r\n'f1'\r\n'f2'\r\n"});
        ASSERT_EQ(read("P"), 1);
        EXPECT_EQ(last().installed, 1);
        EXPECT_EQ(last().updateAvailable, 0);
        EXPECT_EQ(last().selectionState, c.state) << c.log << " " << c.params;
    }
}

// The product itself is still accepted. Its feature array stays null rather than empty, so code
// that uses it must test the pointer, and the product starts unselected.
TEST_F(ProductFolderTest, FeaturesNamedButNoneOnTheMedium)
{
    writeProduct({"P", ini("Prod"), "Prod.infx", description("1.0", "", "f1"), "VERSION=1.0\r\n'other'\r\n"});
    ASSERT_EQ(read("P"), 1);
    EXPECT_EQ(last().features, nullptr);
    EXPECT_EQ(last().selectionState, 0);
}

TEST_F(ProductFolderTest, Labels)
{
    tProductInfo p;
    p.displayName = L"Alpha";
    EXPECT_EQ(p.GetLabel(), CString(L"Alpha"));
    p.installed = 1;
    EXPECT_EQ(p.GetLabel(), CString(L"Alpha (installiert)"));
    // The installed flag is still set at this point: the update suffix wins over the installed
    // one.
    p.updateAvailable = 1;
    EXPECT_EQ(p.GetLabel(), CString(L"Alpha (Update)"));
    tFeatureInfo f;
    f.name = L"F";
    f.installed = 1;
    EXPECT_EQ(f.GetLabel(), CString(L"F (installiert)"));
    f.updateAvailable = 1;
    EXPECT_EQ(f.GetLabel(), CString(L"F (Update)"));
}
