/*
 * Runs the Windows file functions on real files in the test folder and checks the outcome twice:
 * by result and last error, and through std::filesystem or the file's contents. Paths are built
 * with backslashes and often in another case than the files on disk, because names have to match
 * ignoring case. Steps within a test build on each other, such as a folder that must be emptied
 * before it can be removed.
 */
#include "WinTestUtil.h"

#include <win/FileApi.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(FileApi, AttributesAndExistence) {
  qentest::writeFile("Folder/file.txt", "12345");
  const std::wstring dir = wintest::testDirW();
  // The folder was created as "Folder"; the lower-case spelling must still find it.
  EXPECT_EQ(GetFileAttributesW((dir + L"\\folder").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesW((dir + L"\\Folder\\FILE.TXT").c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(PathFileExistsW((dir + L"\\Folder\\file.txt").c_str()));
  EXPECT_TRUE(PathIsDirectoryW((dir + L"\\Folder").c_str()));
  EXPECT_FALSE(PathIsDirectoryW((dir + L"\\Folder\\file.txt").c_str()));

  // The error tells which part is missing: FILE_NOT_FOUND if only the last name is, PATH_NOT_FOUND
  // if a folder before it is.
  EXPECT_EQ(GetFileAttributesW((dir + L"\\Folder\\missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW((dir + L"\\Missing\\missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(PathFileExistsW(nullptr));
  EXPECT_FALSE(PathFileExistsW(L""));
}

TEST(FileApi, DirectoriesAreCreatedAndRemovedOneLevelAtATime) {
  const std::wstring dir = wintest::testDirW();
  // Only the last level is created, so "b" fails as long as "a" does not exist.
  EXPECT_FALSE(CreateDirectoryW((dir + L"\\a\\b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(CreateDirectoryW((dir + L"\\a").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW((dir + L"\\A").c_str(), nullptr)) << "the name exists ignoring case";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(CreateDirectoryW((dir + L"\\A\\b").c_str(), nullptr));
  // The new folder must have landed in the existing "a", not in a second folder "A" beside it.
  EXPECT_TRUE(fs::is_directory(qentest::testDir() / "a" / "b"));

  qentest::writeFile("a/b/f.txt", "x");
  EXPECT_FALSE(RemoveDirectoryW((dir + L"\\a\\b").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_FALSE(DeleteFileW((dir + L"\\a\\b").c_str())) << "DeleteFile removes no folder";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Neither "B" nor "F.txt" is spelled as on disk, so folder and file names are both matched
  // ignoring case.
  EXPECT_TRUE(DeleteFileW((dir + L"\\a\\B\\F.txt").c_str()));
  EXPECT_FALSE(DeleteFileW((dir + L"\\a\\b\\f.txt").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(RemoveDirectoryW((dir + L"\\a\\b").c_str()));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "a" / "b"));
}

TEST(FileApi, CopyAndMove) {
  qentest::writeFile("src.txt", "source");
  qentest::writeFile("other.txt", "other");
  const std::wstring dir = wintest::testDirW();
  const std::wstring src = dir + L"\\src.txt";
  const std::wstring other = dir + L"\\other.txt";

  // TRUE means fail if the target exists, and the target must then keep its content.
  EXPECT_FALSE(CopyFileW(src.c_str(), other.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "other.txt"), "other");
  EXPECT_TRUE(CopyFileW(src.c_str(), other.c_str(), FALSE));
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "other.txt"), "source");
  // A copy takes over the modification time of its source.
  EXPECT_EQ(fs::last_write_time(qentest::testDir() / "src.txt"), fs::last_write_time(qentest::testDir() / "other.txt"));
  EXPECT_FALSE(CopyFileW((dir + L"\\missing.txt").c_str(), other.c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // MoveFileW does not overwrite; replacing has to be asked for with MOVEFILE_REPLACE_EXISTING.
  EXPECT_FALSE(MoveFileW(src.c_str(), other.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileExW(src.c_str(), other.c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "src.txt"));
  EXPECT_TRUE(MoveFileW(other.c_str(), (dir + L"\\Moved.txt").c_str()));
  EXPECT_EQ(qentest::readFile(qentest::testDir() / "Moved.txt"), "source");
  // Renaming to another case of the same name changes the name.
  EXPECT_TRUE(MoveFileW((dir + L"\\Moved.txt").c_str(), (dir + L"\\MOVED.TXT").c_str()));
  // Checked with std::filesystem, which on a case-sensitive file system tells the two spellings
  // apart, unlike the functions under test.
  EXPECT_TRUE(fs::exists(qentest::testDir() / "MOVED.TXT"));
  EXPECT_FALSE(fs::exists(qentest::testDir() / "Moved.txt"));
  // A null target asks for deletion at the next restart, which is refused here.
  EXPECT_FALSE(MoveFileExW((dir + L"\\MOVED.TXT").c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(FileApi, BufferConventionOfPathQueries) {
  wchar_t buffer[MAX_PATH];
  // On success the count leaves out the zero, so buffer[n - 1] is the last character. If the
  // buffer is too small, the result is the size including the zero, one more.
  const DWORD n = GetTempPathW(MAX_PATH, buffer);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(buffer[n - 1], L'\\');
  EXPECT_EQ(GetTempPathW(0, nullptr), n + 1) << "too small: the size needed with the zero";

  qentest::writeFile("Long Name Folder/file.txt", "x");
  const std::wstring path = wintest::testDirW() + L"\\Long Name Folder\\file.txt";
  // In place, as the module-folder code does it.
  wcscpy_s(buffer, path.c_str());
  // Source and destination are the same buffer, so the function must not write before it has
  // finished reading. The long name comes back unchanged, as no short names are made up.
  EXPECT_EQ(GetShortPathNameW(buffer, buffer, MAX_PATH), path.size());
  EXPECT_EQ(GetLongPathNameW(buffer, buffer, MAX_PATH), path.size());
  EXPECT_EQ(std::wstring(buffer), path);
  // Unlike a plain text conversion this needs an existing path.
  EXPECT_EQ(GetLongPathNameW((wintest::testDirW() + L"\\missing").c_str(), buffer, MAX_PATH), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileApi, FullPathNames) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
    const wchar_t* filePart;
  };
  // In the first case ".." removes B and "." vanishes, leaving C:\A\C\d.txt. Going up from the
  // root stays at the root, and a path ending in a separator has no file part.
  const Case cases[] = {
      {L"C:\\A\\B\\..\\C\\.\\d.txt", L"C:\\A\\C\\d.txt", L"d.txt"},
      {L"C:/A//B/", L"C:\\A\\B\\", nullptr},
      {L"c:\\..\\..\\x", L"c:\\x", L"x"},
      {L"\\a\\b\\..", L"\\a", L"a"},
      {L"/", L"\\", nullptr},
  };
  for (const Case& c : cases) {
    wchar_t buffer[MAX_PATH];
    LPWSTR filePart = nullptr;
    const DWORD n = GetFullPathNameW(c.in, MAX_PATH, buffer, &filePart);
    // The string is built from the returned length, so a wrong count fails the check as well as
    // wrong text.
    EXPECT_EQ(std::wstring(buffer, n), c.out) << c.in;
    // A null file part is compared as "(none)", since a std::wstring cannot be made from null.
    EXPECT_EQ(filePart ? std::wstring(filePart) : L"(none)", c.filePart ? c.filePart : L"(none)") << c.in;
  }
  // Relative names are taken from the current folder.
  wchar_t cwd[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, cwd);
  wchar_t buffer[MAX_PATH];
  const DWORD n = GetFullPathNameW(L"x\\y.txt", MAX_PATH, buffer, nullptr);
  EXPECT_EQ(std::wstring(buffer, n), std::wstring(cwd) + L"\\x\\y.txt");
}
