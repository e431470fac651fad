/*
 * Checks that ShellExecuteW starts programs with the right arguments and working folder, only
 * records documents, and reports failures through the small Win32 codes. The program started
 * writes its folder and arguments to args.txt, and the tests poll for that text because
 * ShellExecuteW does not wait for the program to end. The calls also leave requests in a shared
 * list, which each test clears first and reads at the end.
 */
#include "WinTestUtil.h"

#include <win/Path.h>
#include <win/ShellApi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

TEST(ShellExecute, ProgramsStartWithTheirArgumentsAndDocumentsAreOnlyRecorded) {
  qenwin::clearShellRequests();
  const fs::path folder = qentest::testPath("work");
  fs::create_directories(folder);
  const std::wstring program = qenwin::toWindowsPath(QEN_ARGDUMP);
  const std::wstring work = qenwin::toWindowsPath(folder.string());
  HINSTANCE started = ShellExecuteW(nullptr, L"open", program.c_str(), L"\"a b\" c;rm", work.c_str(), 1);
  // Win32 reports success as a value above 32; smaller ones are error codes.
  EXPECT_GT(reinterpret_cast<INT_PTR>(started), 32);
  // Waits at most 200 * 25 ms = 5 s, and for the last argument rather than the file, which may
  // exist before it is fully written.
  for (int i = 0; i < 200 && qentest::readFile(folder / "args.txt").find("c;rm") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  // The quoted part arrives as one argument without its quotes, and the semicolon reaches the
  // program as plain text.
  EXPECT_EQ(folder.string() + "\na b\nc;rm\n", qentest::readFile(folder / "args.txt"));

  const std::wstring document = qenwin::toWindowsPath(qentest::writeFile("Manual.pdf", "%PDF").string());
  EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", document.c_str(), nullptr, nullptr, 1)), 32);
  EXPECT_EQ(SE_ERR_FNF, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, L"C:\\missing.pdf", nullptr, nullptr, 1)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(SE_ERR_NOASSOC, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"print", document.c_str(), nullptr, nullptr, 1)));
  // The document exists but the working folder does not, which gives the path error and not the
  // file error.
  EXPECT_EQ(SE_ERR_PNF, reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", document.c_str(), nullptr, L"C:\\nowhere", 1)));

  const std::vector<qenwin::ShellRequest> requests = qenwin::shellRequests();
  // Five calls give five requests: the failed ones are recorded too.
  ASSERT_EQ(5u, requests.size());
  EXPECT_TRUE(requests[0].started);
  EXPECT_EQ(L"\"a b\" c;rm", requests[0].parameters);
  EXPECT_FALSE(requests[1].started);
  EXPECT_EQ(document, requests[1].file);
}

TEST(ShellExecute, AProgramIsToldByItsFileNameNotByItsFolders) {
  qenwin::clearShellRequests();
  // The test folder itself holds a dot and a space; so does the programs' own folder.
  const fs::path folder = qentest::testPath("tools.d v2");
  fs::create_directories(folder);
  fs::copy_file(QEN_ARGDUMP, folder / "argdump");
  fs::copy_file(QEN_ARGDUMP, folder / "argdump.exe");
  fs::permissions(qentest::writeFile("tools.d v2/notes", "text"), fs::perms::owner_read | fs::perms::owner_write);
  const std::vector<std::string> names{"argdump", "argdump.exe", "notes"};
  for (const std::string& name : names) {
    // Each run has its own working folder, so the args.txt files do not overwrite each other.
    const fs::path work = qentest::testPath("run of " + name);
    fs::create_directories(work);
    const std::wstring file = qenwin::toWindowsPath((folder / name).string());
    EXPECT_GT(reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", file.c_str(), L"x",
                                                      qenwin::toWindowsPath(work.string()).c_str(), 1)),
              32);
  }
  const std::vector<qenwin::ShellRequest> requests = qenwin::shellRequests();
  ASSERT_EQ(3u, requests.size());
  EXPECT_TRUE(requests[0].started);
  EXPECT_TRUE(requests[1].started);
  EXPECT_FALSE(requests[2].started);  // a file that may not be executed stays a document
  for (const std::string& name : {names[0], names[1]}) {
    const fs::path work = qentest::testPath("run of " + name);
    // The line breaks around x keep an x in the folder's path from ending the wait too early.
    for (int i = 0; i < 200 && qentest::readFile(work / "args.txt").find("\nx\n") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_EQ(work.string() + "\nx\n", qentest::readFile(work / "args.txt")) << name;
  }
}
