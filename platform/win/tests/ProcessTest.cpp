/*
 * Checks how command lines are split and joined, and starts real child processes to see what
 * reaches them. The child is the program named by QEN_ARGDUMP; it leaves its working folder and
 * arguments in args.txt, which is read back once the process has ended. Each run therefore gets
 * its own folder, created beforehand and passed as the current directory. Exit codes, time limits
 * and error codes are checked through the process handles.
 */
#include "WinTestUtil.h"

#include <win/Process.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

namespace {

std::wstring argDump() { return qenwin::toWindowsPath(QEN_ARGDUMP); }

// The lines args.txt holds after a run in folder.
std::vector<std::string> dumped(const fs::path& folder) {
  // Expects a newline after every line, the last included, because start moves to one past it.
  // "a\nb\n" gives start 0, 2 and then 4, the size, which ends the loop; an empty file gives no
  // lines.
  std::vector<std::string> lines;
  std::string text = qentest::readFile(folder / "args.txt");
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

TEST(Process, CommandLinesSplitByTheWindowsRules) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> args;
  };
  // Backslashes are literal unless a quote follows: a\\b keeps both, but in a\\"b c" the pair
  // becomes one backslash and the quote opens a quoted part, giving a\b c. An odd backslash makes
  // the quote literal. Inside quotes a doubled quote stands for one, and an empty pair is still an
  // argument.
  const Case cases[] = {
      {L"prog a b", {L"prog", L"a", L"b"}},
      {L"\"C:\\Program Files\\x.exe\" \"a b\" c", {L"C:\\Program Files\\x.exe", L"a b", L"c"}},
      {L"p a\\\\b c\\d", {L"p", L"a\\\\b", L"c\\d"}},
      {L"p \"a\\\"b\"", {L"p", L"a\"b"}},
      {L"p a\\\\\"b c\"", {L"p", L"a\\b c"}},
      {L"p \"a\"\"b\"", {L"p", L"a\"b"}},
      {L"p From=\"C:\\A B\\x.txt\" ;&|$(rm)", {L"p", L"From=C:\\A B\\x.txt", L";&|$(rm)"}},
      {L"p   \t  ", {L"p"}},
      {L"p \"\"", {L"p", L""}},
  };
  for (const Case& c : cases) {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(c.line, &count);
    ASSERT_NE(argv, nullptr);
    std::vector<std::wstring> got(argv, argv + count);
    // The length of the line is printed to tell which case failed.
    EXPECT_EQ(got, c.args) << std::wstring(c.line).size();
    EXPECT_EQ(argv[count], nullptr);
    // The array and its strings are released with one call, so got has to hold copies.
    LocalFree(argv);
  }
  EXPECT_EQ(CommandLineToArgvW(L"x", nullptr), nullptr);
}

TEST(Process, CreateProcessPassesArgumentsWithoutAShell) {
  const fs::path work = qentest::testPath("work");
  fs::create_directories(work);
  // The line has to be a writable string, since CreateProcessW takes a non-const buffer. A shell
  // would expand $HOME, split at the semicolon and redirect to x; here they must arrive as plain
  // text.
  std::wstring line = L"\"" + argDump() + L"\" \"a b\" $HOME ;ls >x \"q\\\"uote\" --exit=7";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No application name is given, so the program comes from the first token, which is quoted in
  // case its path has blanks.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             qenwin::toWindowsPath(work.string()).c_str(), &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  // The handle was closed just above, so a second close must be refused.
  EXPECT_FALSE(CloseHandle(pi.hProcess));
  const std::vector<std::string> lines = dumped(work);
  // One line for the folder and six for the arguments.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(fs::path(lines[0]), work);
  EXPECT_EQ(lines[1], "a b");
  EXPECT_EQ(lines[2], "$HOME");
  EXPECT_EQ(lines[3], ";ls");
  EXPECT_EQ(lines[4], ">x");
  EXPECT_FALSE(fs::exists(work / "x"));
  EXPECT_EQ(lines[5], "q\"uote");
  EXPECT_EQ(lines[6], "--exit=7");
}

TEST(Process, WaitsWithATimeLimitAndTerminates) {
  const fs::path work = qentest::testPath("slow");
  fs::create_directories(work);
  // The child sleeps far longer than the 50 ms wait below, so that wait must time out. The program
  // is named separately here, so the first word is merely its argv[0].
  std::wstring line = L"argdump --sleep=5000";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(argDump().c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             qenwin::toWindowsPath(work.string()).c_str(), nullptr, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
  EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
  // The thread ends with its process, so waiting on its handle works as well. The exit code is
  // then the 42 given to TerminateProcess.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

TEST(Process, FailuresAreReported) {
  std::wstring missing = wintest::testDirW() + L"\\missing.exe";
  PROCESS_INFORMATION pi{};
  // Each failure has its own error code, which is read at once, before another call can replace
  // it.
  EXPECT_FALSE(CreateProcessW(missing.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  qentest::writeFile("plain.txt", "no program");
  std::wstring plain = wintest::testDirW() + L"\\plain.txt";
  EXPECT_FALSE(CreateProcessW(plain.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));
  // The program itself is valid here, so the folder is the one thing that can fail.
  std::wstring badFolder = wintest::testDirW() + L"\\nowhere";
  EXPECT_FALSE(CreateProcessW(argDump().c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, badFolder.c_str(),
                              nullptr, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY_INVALID));
  EXPECT_FALSE(CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x1234), 0), static_cast<DWORD>(WAIT_FAILED));
  // Starts as TRUE so that the check below proves the call wrote the result.
  BOOL wow64 = TRUE;
  EXPECT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged)
{
    // A backslash at the end of a quoted argument must be doubled when joining, or it would escape
    // the closing quote. Empty arguments need a pair of quotes, or they would vanish on splitting.
    const std::vector<std::vector<std::wstring>> cases = {
        {L"prog", L"a", L"b"},
        {L"C:\\Program Files\\x.exe", L"with blank", L""},
        {L"p", L"quote\"inside", L"trailing\\", L"C:\\dir with blank\\", L"back\\\\\"slash"},
        {L"p", L"Source=C:\\M\\", L"/z\"silent;TargetDir:C:\\X\""},
    };
    for (const auto& arguments : cases)
        EXPECT_EQ(qenwin::splitCommandLine(qenwin::joinCommandLine(arguments)), arguments);
    EXPECT_EQ(qenwin::joinCommandLine({L"p", L"a b", L""}), L"p \"a b\" \"\"");
}

TEST(CommandLine, ProcessCommandLineHoldsTheProgram)
{
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(GetCommandLineW());
    ASSERT_FALSE(arguments.empty());
    // Tied to the name of the test program: renaming the executable breaks this check.
    EXPECT_NE(arguments[0].find(L"win_tests"), std::wstring::npos);
}
