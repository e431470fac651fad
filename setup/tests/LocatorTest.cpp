// The installer's search for the maker's libraries and LoadMakerDll's message.
#include "MakerDll.h"
#include "shared/DllLocator.h"

#include <qentest/TestEnv.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::wstring windows(const fs::path& p)
{
    return qenwin::toWindowsPath(p.string());
}

}  // namespace

TEST(MakerDllLocator, CandidatesInOrder)
{
    struct Case {
        const char* place;     // below the test folder; the program folder is A/B/C/Bin/
        const char* expected;  // what is found, relative to the program folder
    };
    const Case cases[] = {
        {"A/B/C/Bin/x.dll", "x.dll"},
        {"A/B/C/Common Files/Dll/x.dll", "..\\Common Files\\Dll\\x.dll"},
        {"A/B/Common Files/Dll/x.dll", "..\\..\\Common Files\\Dll\\x.dll"},
        {"A/Common Files/Dll/x.dll", "..\\..\\..\\Common Files\\Dll\\x.dll"},
        {"A/B/C/Bin/Tools/x.dll", "Tools\\x.dll"},
        {"A/B/C/lib/x.dll", "..\\lib\\x.dll"},
        {"A/B/C/lib/x.so", "..\\lib\\x.so"},
        {"elsewhere/x.dll", "Tools\\x.dll"},  // none: the Tools candidate all the same
    };
    for (const Case& c : cases) {
        // Removes the library of the row before, which could otherwise be found first.
        fs::remove_all(qentest::testPath("A"));
        fs::create_directories(qentest::testPath("A/B/C/Bin"));
        qentest::writeFile(c.place, "x");
        // The folder is passed with its closing backslash, because the candidates are appended to
        // it directly.
        const std::wstring folder = windows(qentest::testPath("A/B/C/Bin")) + L"\\";
        EXPECT_EQ(DllLocator::findMakerDll(folder, L"x.dll"), folder + qenwin::toWindowsPath(c.expected)) << c.place;
    }
}

TEST(MakerDllLocator, FirstCandidateWins)
{
    // Both candidates exist; the one beside the program must win over the one in Common Files.
    qentest::writeFile("P/Bin/x.dll", "1");
    qentest::writeFile("P/Common Files/Dll/x.dll", "2");
    const std::wstring folder = windows(qentest::testPath("P/Bin")) + L"\\";
    EXPECT_EQ(DllLocator::findMakerDll(folder, L"x.dll"), folder + L"x.dll");
}

TEST(MakerDllLocator, RefusesRelativeFoldersAndNames)
{
    // A relative folder, a name with a path in it and an empty name each give an empty result
    // instead of a candidate.
    EXPECT_EQ(DllLocator::findMakerDll(L"Bin\\", L"x.dll"), L"");
    EXPECT_EQ(DllLocator::findMakerDll(L"C:\\Bin\\", L"..\\x.dll"), L"");
    EXPECT_EQ(DllLocator::findMakerDll(L"C:\\Bin\\", L""), L"");
}

TEST(MakerDllLocator, LoadMakerDllMessageUnlessQuiet)
{
    qenwin::UiService::instance().clear();
    // The last argument TRUE suppresses the message box; the result is nullptr either way.
    EXPECT_EQ(LoadMakerDll(L"Missing_140x64.dll", GetModuleHandleW(nullptr), L"", TRUE), nullptr);
    EXPECT_TRUE(qenwin::UiService::instance().messages().empty());
    EXPECT_EQ(LoadMakerDll(L"Missing_140x64.dll", GetModuleHandleW(nullptr), L"Tools\\", FALSE), nullptr);
    const auto messages = qenwin::UiService::instance().messages();
    ASSERT_EQ(messages.size(), 1u);
    // 126 is the Windows error ERROR_MOD_NOT_FOUND, appended as a plain number.
    EXPECT_EQ(messages[0].text, L"\nError loading module: Missing_140x64.dll\n126");
    // Halcore of the build tree is found from bin/ through lib/.
    EXPECT_NE(LoadMakerDll(L"Halcore_140x64.dll", GetModuleHandleW(nullptr), L"", FALSE), nullptr);
}
