// The setup file and the medium read into the setup context.
#include "MediumFixture.h"
#include "SetupTestUtil.h"
#include "OstrelBinding.h"
#include "tSetupInfo.h"

#include <halcore/CTranslationManager.h>
#include <qentest/TestEnv.h>
#include <win/ShellApi.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

using setuptest::description;
using setuptest::writeProduct;
using setuptest::writeSetupFile;

namespace {

// Writes a product of version 2.0 without features. The name serves both as the Product entry and
// as the name of the .infx file; an empty target leaves the description without a target folder.
void product(const std::string& folder, const std::string& name, const std::string& target = "")
{
    writeProduct({folder, "[Startup]\r\nProduct=" + name + "\r\n", name + ".infx", description("2.0", target, ""),
                  "VERSION=2.0\r\n"});
}

// Gives the product names in list order, so that a test can compare content and order in one step.
// Each wide character is cut to one byte, so the names used in the tests have to be ASCII.
std::vector<std::string> names(const tSetupInfo& info)
{
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
        std::string s;
        for (wchar_t c : std::wstring(info.products[i].name.GetString()))
            s += static_cast<char>(c);
        out.push_back(s);
    }
    return out;
}

// The tests share the one object behind GetSetupInfo(), which outlives each of them. TearDown
// therefore empties its product list and frees the Ostrel library, so that the next test starts
// with neither.
struct SetupFileTest : ::testing::Test {
    void SetUp() override
    {
        setuptest::useTestTemp();
        setuptest::useMedium();
    }
    void TearDown() override
    {
        GetSetupInfo().ClearProducts();
        FreeOstrelLibrary();
    }
};

}  // namespace

TEST_F(SetupFileTest, OnlySetupInfIsRead)
{
    writeSetupFile("Manufacturer=qeNtar GmbH\r\nCaption=Medium Caption\r\n", "Setup.inf");
    product("P1", "Alpha");
    tSetupInfo& info = GetSetupInfo();
    info.ReadSetupFile();
    EXPECT_EQ(info.caption, CString(L"Medium Caption"));
    EXPECT_NE(info.setupFile.Find(L"Setup.inf"), -1);
    EXPECT_EQ(names(info), std::vector<std::string>{"Alpha"});
}

TEST_F(SetupFileTest, WithoutManufacturerNoProducts)
{
    writeSetupFile("Caption=X\r\n");
    product("P1", "Alpha");
    // Messages are collected for the whole process; older ones would spoil the count of exactly
    // one below.
    qenwin::UiService::instance().clear();
    tSetupInfo& info = GetSetupInfo();
    info.ReadSetupFile();
    EXPECT_EQ(info.products.GetSize(), 0);
    const auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, L"Manufacturer is missing in Setup.inf");
    // The read gives up before Ostrel is loaded. The check relies on TearDown having freed the
    // library after any earlier test that loaded it.
    EXPECT_EQ(OstrelBinding().module, nullptr);
}

TEST_F(SetupFileTest, ProductOrder)
{
    // Named products come first in the order given, whatever their case, and the others follow in
    // scan order. Unknown names are skipped: Missing;Gamma gives Gamma, Alpha, Beta. A list that
    // begins with an empty entry changes nothing, so ;Gamma keeps Alpha, Beta, Gamma.
    struct Case {
        const char* order;
        std::vector<std::string> expected;
    };
    // Scan order is folder order: P1 Alpha, P2 Beta, P3 Gamma.
    const Case cases[] = {
        {"Gamma;Alpha", {"Gamma", "Alpha", "Beta"}},
        {"Missing;Gamma", {"Gamma", "Alpha", "Beta"}},
        {"gamma;Missing;beta", {"Gamma", "Beta", "Alpha"}},
        {";Gamma", {"Alpha", "Beta", "Gamma"}},
    };
    product("P1", "Alpha");
    product("P2", "Beta");
    product("P3", "Gamma");
    for (const Case& c : cases) {
        writeSetupFile(std::string("Manufacturer=qeNtar GmbH\r\nProductOrder=") + c.order + "\r\n");
        tSetupInfo& info = GetSetupInfo();
        // The products stay on disk and just the setup file changes between the cases. Each read
        // has to replace the list of the one before; if it appended, the second case would already
        // show six names.
        info.ReadSetupFile();
        EXPECT_EQ(names(info), c.expected) << c.order;
    }
}

TEST_F(SetupFileTest, BaseTargetFolder)
{
    writeSetupFile("Manufacturer=qeNtar GmbH\r\n");
    product("P1", "Alpha", "C:\\Programs\\A\\X");
    product("P2", "Beta", "C:\\Programs\\B\\Y");
    tSetupInfo& info = GetSetupInfo();
    // The setup info may still hold the base folder of an earlier test. Emptied first, the value
    // checked below can come from this read alone.
    info.baseTargetFolder.Empty();
    info.ReadSetupFile();
    // C:\Programs\A\X and C:\Programs\B\Y share C:\Programs; what is left of each, A\X and B\Y,
    // becomes the product's relative folder.
    EXPECT_EQ(info.baseTargetFolder, CString(L"C:\\Programs"));
    ASSERT_EQ(info.products.GetSize(), 2);
    EXPECT_EQ(info.products[0].relativeTargetFolder, CString(L"A\\X"));
    EXPECT_EQ(info.products[1].relativeTargetFolder, CString(L"B\\Y"));
}

TEST_F(SetupFileTest, NoCommonBaseGivesProgramFiles)
{
    writeSetupFile("Manufacturer=qeNtar GmbH\r\n");
    product("P1", "Alpha", "C:\\A\\X");
    product("P2", "Beta", "D:\\B\\Y");
    wchar_t folder[MAX_PATH] = {};
    // The expected folder is asked from the shell instead of being written down, since it depends
    // on the environment. The create flag lets the call succeed where the folder does not exist
    // yet.
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILESX86 | CSIDL_FLAG_CREATE, nullptr, 0, folder)));
    tSetupInfo& info = GetSetupInfo();
    info.baseTargetFolder.Empty();
    info.ReadSetupFile();
    EXPECT_EQ(info.baseTargetFolder, CString(folder));
}

TEST_F(SetupFileTest, CommonBaseDir)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        const wchar_t* base;
    };
    // The comparison ignores case and keeps the spelling of the first path: C:\P and c:\p\Sub give
    // C:\P. One path may itself be the base, on either side. Different drives, or a relative path
    // beside an absolute one, give an empty result even if the last folder is the same.
    const Case cases[] = {
        {L"C:\\Programs\\A", L"C:\\Programs\\B", L"C:\\Programs"},
        {L"C:\\A", L"D:\\B", L""},
        {L"C:\\P", L"c:\\p\\Sub", L"C:\\P"},
        {L"C:\\P\\Sub", L"C:\\P", L"C:\\P"},
        {L"A\\X", L"C:\\X", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCommonBaseDir(c.a, c.b), CString(c.base)) << c.a << L" " << c.b;
}

TEST_F(SetupFileTest, LogoStaysInTheSetupFolder)
{
    product("P1", "Alpha");
    struct Case {
        const char* logo;
        const wchar_t* endsWith;
    };
    // A plain file name is taken below the Setup folder. A name that climbs out, an absolute path
    // and an empty entry all fall back to Setup.bmp there.
    const Case cases[] = {{"Logo.bmp", L"\\Setup\\Logo.bmp"}, {"..\\..\\x.bmp", L"\\Setup\\Setup.bmp"},
                          {"C:\\x.bmp", L"\\Setup\\Setup.bmp"}, {"", L"\\Setup\\Setup.bmp"}};
    for (const Case& c : cases) {
        writeSetupFile(std::string("Manufacturer=qeNtar GmbH\r\nLogoFile=") + c.logo + "\r\n");
        tSetupInfo& info = GetSetupInfo();
        info.ReadSetupFile();
        const CString end(c.endsWith);
        // Just the end is compared, because the front of the path depends on the test's folder.
        EXPECT_EQ(info.logoFile.Right(end.GetLength()), end) << c.logo;
    }
}

TEST_F(SetupFileTest, DocumentsOfTheLanguageElseEnglish)
{
    writeSetupFile("Manufacturer=qeNtar GmbH\r\n");
    product("P1", "Alpha");
    // Written out of order and with a .doc file among them: the list has to come out sorted by
    // name and without that type.
    for (const char* f : {"Docs/DE/b.txt", "Docs/DE/a.pdf", "Docs/DE/c.html", "Docs/DE/skip.doc", "Docs/EN/e.pdf"})
        qentest::writeFile(std::string("medium/Setup/") + f, "x");
    struct Case {
        const wchar_t* language;
        std::vector<std::wstring> endings;
    };
    // There is no FR folder, so French falls back to the English documents.
    const Case cases[] = {
        {L"DE", {L"DE\\a.pdf", L"DE\\b.txt", L"DE\\c.html"}},
        {L"FR", {L"EN\\e.pdf"}},
    };
    for (const Case& c : cases) {
        CTranslationManager::GetInstance()->SetLanguage(c.language);
        tSetupInfo& info = GetSetupInfo();
        info.ReadSetupFile();
        // Stops the test before the loop could index past the end. The count of one in the second
        // case also shows that the three German documents were replaced, not added to.
        ASSERT_EQ(info.documents.GetSize(), static_cast<INT_PTR>(c.endings.size())) << c.language;
        for (size_t i = 0; i < c.endings.size(); ++i) {
            const CString end(c.endings[i].c_str());
            EXPECT_EQ(info.documents[static_cast<INT_PTR>(i)].Right(end.GetLength()), end);
        }
    }
    // The translation manager is one instance for the process, so a language left set would carry
    // over into later tests.
    CTranslationManager::GetInstance()->ResetLanguage();
}
