/*
 * Exercises helpers for splitting texts and command lines, normalising paths, showing message
 * boxes and starting programs. The message box test goes through qenwin::UiService, which takes
 * prepared answers and records the boxes shown. The launch test starts a copy of the program named
 * by QEN_ARGDUMP and reads the file it writes.
 */
#include <halcore/CFilePath.h>
#include <halcore/CTokenizer.h>
#include <halcore/CTranslationManager.h>
#include <halcore/LocalizedNames.h>
#include <halcore/ProcessUtils.h>
#include <halcore/advMessageBox.h>
#include <halcore/qenStrUtil.h>

#include <qentest/TestEnv.h>
#include <qentest/RunPath.h>

#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

TEST(InstallServices, TokensKeepEmptyPiecesNotEmptyTokensSkipThem)
{
    // An empty text gives no token at all, although "a." gives a last empty one.
    const struct {
        const wchar_t* text;
        std::vector<CString> tokens;
    } cases[] = {
        {L"a..b", {L"a", L"", L"b"}}, {L"a.", {L"a", L""}}, {L".a", {L"", L"a"}}, {L"", {}}, {L"abc", {L"abc"}},
    };
    for (const auto& c : cases) {
        CTokenizer tokens(c.text, L".");
        std::vector<CString> got;
        CString t;
        while (tokens.Next(t))
            got.push_back(t);
        EXPECT_EQ(got, c.tokens) << CString(c.text).GetLength();
    }
    // The index counts from 0 over the non-empty pieces, so 1 is b and 2 fails, leaving the value
    // as it was.
    CString token = L"untouched";
    EXPECT_TRUE(GetNotEmptyToken(L";;a;;b;", L";", 1, token));
    EXPECT_EQ(token, CString(L"b"));
    EXPECT_FALSE(GetNotEmptyToken(L";;a;;b;", L";", 2, token));
    EXPECT_EQ(token, CString(L"b"));
    // The separators are a set of single characters, here space and comma.
    EXPECT_TRUE(GetNotEmptyToken(L"x y,z", L" ,", 2, token));
    EXPECT_EQ(token, CString(L"z"));
}

TEST(InstallServices, NamedArgumentsAndSwitches)
{
    // A name may stand bare or after / or -, and its value follows = or a colon; quotes around the
    // value are removed.
    const CString line = L"FO=MOVE /From=\"C:\\A B\\x.txt\" -to:D:\\y /silent";
    CString value = L"none";
    EXPECT_TRUE(GetArgumentFromCmdLine(line, L"fo", value));
    EXPECT_EQ(value, CString(L"MOVE"));
    EXPECT_TRUE(GetArgumentFromCmdLine(line, L"From", value));
    EXPECT_EQ(value, CString(L"C:\\A B\\x.txt"));
    EXPECT_TRUE(GetArgumentFromCmdLine(line, L"To", value));
    EXPECT_EQ(value, CString(L"D:\\y"));
    // A name has to match in full, so Fr does not find From.
    EXPECT_FALSE(GetArgumentFromCmdLine(line, L"Fr", value));
    EXPECT_TRUE(CheckSwitchInCmdLine(line, L"SILENT"));
    EXPECT_FALSE(CheckSwitchInCmdLine(line, L"FO"));
}

TEST(InstallServices, PathsNormaliseAndCompare)
{
    // A .. at the root of a drive is dropped, while a relative path keeps it when no folder is
    // left to remove: ..\a\..\..\b becomes ..\..\b.
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"C:/A//b/./c/../d.txt", L"C:\\A\\b\\d.txt"}, {L"C:\\..\\x", L"C:\\x"},
        {L"\\\\server\\share\\a\\..\\b\\", L"\\\\server\\share\\b\\"}, {L"..\\a\\..\\..\\b", L"..\\..\\b"},
        {L"/tmp/x/", L"\\tmp\\x\\"}, {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CFilePath::NormalizePath(c.in), CString(c.out)) << CString(c.in).GetLength();
    EXPECT_TRUE(CFilePath::IsEqualPath(L"C:\\Prog\\Bin\\", L"c:/prog/x/../bin"));
    EXPECT_FALSE(CFilePath::IsEqualPath(L"C:\\Prog\\Bin", L"C:\\Prog\\Bin2"));

    CString text = L"Ab-ab-AB";
    EXPECT_EQ(qenStrUtil::ReplaceNoCase(text, L"ab", L"x"), 3);
    EXPECT_EQ(text, CString(L"x-x-x"));
    EXPECT_EQ(LocalizedNames::GetCodePage(L"ru"), 1251u);
    EXPECT_EQ(LocalizedNames::GetCodePage(L"DE"), 1252u);
    EXPECT_EQ(LocalizedNames::GetLcid(L"EN"), 1033u);
}

TEST(InstallServices, ExtendedMessageBoxTakesItsOwnButtons)
{
    auto& ui = qenwin::UiService::instance();
    ui.clear();
    // The empty piece between the semicolons is skipped, so Vielleicht is button 3. No answer was
    // prepared, so the default button is returned.
    EXPECT_EQ(advMessageBox(L"Text", L"Ja;Nein;;Vielleicht", MB_DEFBUTTON3, L"Titel", L"Nicht mehr fragen", nullptr), 3);
    ui.pushAnswer(2);
    BOOL checked = TRUE;
    EXPECT_EQ(advMessageBox(L"Text", L"Ja;Nein", 0, L"Titel", L"", &checked), 2);
    EXPECT_FALSE(checked);
    // Without a button list the standard buttons from the flags apply, and the result is an ID
    // such as IDYES instead of a position.
    EXPECT_EQ(advMessageBox(L"Text", L"", MB_YESNO, L"Titel", L"", nullptr), IDYES);
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].buttons, (std::vector<std::wstring>{L"Ja", L"Nein", L"Vielleicht"}));
    EXPECT_EQ(messages[0].caption, L"Titel");
    EXPECT_TRUE(messages[2].buttons.empty());
}

TEST(InstallServices, LaunchWaitsAndReportsTheExitCode)
{
    const fs::path folder = qentest::testPath("prog");
    fs::create_directories(folder);
    // The copy keeps args.txt inside the test folder, where it is read below.
    fs::copy_file(QEN_ARGDUMP, folder / "argdump");
    const CString program(qenwin::toWindowsPath((folder / "argdump").string()).c_str());
    DWORD code = 0;
    EXPECT_TRUE(LaunchAppAndWaitEx(nullptr, program, L"\"a b\" --exit=3", L"", TRUE, INFINITE, 5, &code));
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(qentest::readFile(folder / "args.txt"), folder.string() + "\na b\n--exit=3\n");
    // The wait of 50 ms ends long before the 3 seconds of sleep, so the call fails and the exit
    // code reads STILL_ACTIVE.
    EXPECT_FALSE(LaunchAppAndWaitEx(nullptr, program, L"--sleep=3000", L"", TRUE, 50, 5, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_FALSE(LaunchAppAndWait(nullptr, program + L".missing", L"", L"", TRUE, INFINITE, 5));
    EXPECT_TRUE(Is64BitWindows());
}
