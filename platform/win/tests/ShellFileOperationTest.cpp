/*
 * Checks SHFileOperationW on real files in the test's folder: copying, moving, renaming, deleting,
 * wildcards and the questions asked before a file is replaced. The tests write their files, call
 * run, and look at the return code and at what is on disk afterwards. The last test also queues
 * answers in the shared UiService and counts the messages recorded there, so it has to clear that
 * service first.
 */
#include "WinTestUtil.h"

#include <win/ShellApi.h>
#include <win/UiService.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::wstring list(const std::wstring& path) { return path + L'\0'; }  // the second zero ends the c_str()

// Makes one SHFileOperationW call and returns its code. op holds only pointers into f and t, so
// both must live until the call is done. An empty target becomes a null pTo, as the deletions use
// it; aborted is filled only if given.
int run(UINT function, const std::wstring& from, const std::wstring& to, FILEOP_FLAGS flags,
        BOOL* aborted = nullptr) {
  const std::wstring f = list(from);
  const std::wstring t = list(to);
  SHFILEOPSTRUCTW op{};
  op.wFunc = function;
  op.pFrom = f.c_str();
  op.pTo = to.empty() ? nullptr : t.c_str();
  op.fFlags = flags;
  const int rc = SHFileOperationW(&op);
  if (aborted) *aborted = op.fAnyOperationsAborted;
  return rc;
}

// No progress, no questions and no error messages, so calls with these flags need no queued
// answer.
constexpr FILEOP_FLAGS kQuiet = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;

}  // namespace

TEST(ShellFileOperation, CopiesFilesAndFoldersCreatingTargets) {
  qentest::writeFile("src/a.txt", "A");
  qentest::writeFile("src/sub/b.txt", "B");
  const std::wstring dir = wintest::testDirW();
  // Neither new nor deep exists yet: both are created, and the last part of the target becomes the
  // file's new name.
  EXPECT_EQ(run(FO_COPY, dir + L"\\src\\a.txt", dir + L"\\new\\deep\\a2.txt", FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR), 0);
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "new/deep/a2.txt"), "A");
  // The target does not exist, so it becomes the copy of src itself: b.txt lands in copy/sub and
  // not in copy/src/sub.
  EXPECT_EQ(run(FO_COPY, dir + L"\\src", dir + L"\\copy", kQuiet), 0);
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "copy/sub/b.txt"), "B");
  qentest::writeFile("dest/a.txt", "old");
  // Here the target is an existing folder, so the file goes into it and replaces the old one
  // there.
  EXPECT_EQ(run(FO_COPY, dir + L"\\src\\a.txt", dir + L"\\dest", kQuiet), 0);
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "dest/a.txt"), "A");
}

TEST(ShellFileOperation, WildcardsMatchIgnoringCase) {
  qentest::writeFile("w/one.TXT", "1");
  qentest::writeFile("w/two.txt", "2");
  qentest::writeFile("w/three.dat", "3");
  // A folder whose name fits the pattern as well, to tell files from folders.
  qentest::writeFile("w/dir.txt/inner", "4");
  const std::wstring dir = wintest::testDirW();
  EXPECT_EQ(run(FO_COPY, dir + L"\\w\\*.txt", dir + L"\\out", kQuiet | FOF_FILESONLY), 0);
  EXPECT_TRUE(fs::exists(qentest::testDir() / "out/one.TXT"));
  EXPECT_TRUE(fs::exists(qentest::testDir() / "out/two.txt"));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "out/three.dat"));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "out/dir.txt"));
  // Without FOF_FILESONLY the same pattern also takes the folder dir.txt with its content.
  EXPECT_EQ(run(FO_DELETE, dir + L"\\w\\*.txt", L"", kQuiet), 0);
  EXPECT_TRUE(fs::exists(qentest::testDir() / "w/three.dat"));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "w/dir.txt"));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "w/one.TXT"));
}

TEST(ShellFileOperation, MovesRenamesAndDeletes) {
  qentest::writeFile("m/a.txt", "A");
  qentest::writeFile("m/tree/x.txt", "X");
  const std::wstring dir = wintest::testDirW();
  EXPECT_EQ(run(FO_MOVE, dir + L"\\m\\a.txt", dir + L"\\moved\\b.txt", kQuiet), 0);
  EXPECT_FALSE(fs::exists(qentest::testDir() / "m/a.txt"));
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "moved/b.txt"), "A");
  // A new name without a folder stays in the folder of the source.
  EXPECT_EQ(run(FO_RENAME, dir + L"\\moved\\b.txt", L"c.txt", kQuiet), 0);
  EXPECT_TRUE(fs::exists(qentest::testDir() / "moved/c.txt"));
  qentest::writeFile("moved/d.txt", "D");
  // A rename does not replace an existing file, even with confirmations turned off.
  EXPECT_EQ(run(FO_RENAME, dir + L"\\moved\\c.txt", dir + L"\\moved\\d.txt", kQuiet), ERROR_ALREADY_EXISTS);
  fs::create_symlink(qentest::testDir() / "m/tree", qentest::testDir() / "link");
  EXPECT_EQ(run(FO_DELETE, dir + L"\\link", L"", kQuiet), 0);
  EXPECT_TRUE(fs::exists(qentest::testDir() / "m/tree/x.txt"));  // links are removed, not followed
  EXPECT_EQ(run(FO_DELETE, dir + L"\\m", L"", kQuiet), 0);
  EXPECT_FALSE(fs::exists(qentest::testDir() / "m"));
  EXPECT_EQ(run(FO_DELETE, dir + L"\\m", L"", kQuiet), ERROR_FILE_NOT_FOUND);
}

TEST(ShellFileOperation, AsksBeforeReplacingUnlessTold) {
  qentest::writeFile("s/a.txt", "new");
  qentest::writeFile("t/a.txt", "old");
  const std::wstring dir = wintest::testDirW();
  auto& ui = qenwin::UiService::instance();
  ui.clear();
  ui.pushAnswer(IDNO);
  // IDNO leaves the file alone and still returns 0, while IDCANCEL below ends the operation with
  // an error and sets the aborted flag.
  EXPECT_EQ(run(FO_COPY, dir + L"\\s\\a.txt", dir + L"\\t", FOF_NOERRORUI), 0);
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "t/a.txt"), "old");
  ui.pushAnswer(IDCANCEL);
  BOOL aborted = FALSE;
  EXPECT_EQ(run(FO_COPY, dir + L"\\s\\a.txt", dir + L"\\t", FOF_NOERRORUI, &aborted), ERROR_CANCELLED);
  EXPECT_TRUE(aborted);
  // One message for each of the two questions.
  EXPECT_EQ(ui.messages().size(), 2u);
  // Without FOF_NOERRORUI a failure is shown.
  EXPECT_NE(run(FO_COPY, dir + L"\\s\\missing.txt", dir + L"\\t", FOF_NOCONFIRMATION), 0);
  EXPECT_EQ(ui.messages().size(), 3u);
  EXPECT_EQ(ui.messages().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}
