/*
 * Tests reparse points set through DeviceIoControl and the fixed shell folders. Both work on drive
 * C:, which is the folder "drive" below the test folder, so results can be checked with
 * std::filesystem. For a mount point, mountPoint builds the raw buffer and setMountPoint opens the
 * folder, sends the buffer and closes the handle; success shows up as a symbolic link in place of
 * the folder.
 */
#include <win/IoControl.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/ShellApi.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A mount-point buffer for the substitute name (print name: the same without "\??\").
std::vector<BYTE> mountPoint(const std::wstring& substitute) {
  // Drops the four characters of the prefix, so the argument must have at least four.
  const std::wstring print = substitute.substr(4);
  std::vector<BYTE> b(16 + 2 * (substitute.size() + print.size() + 2), 0);
  auto put16 = [&](size_t at, size_t v) { b[at] = static_cast<BYTE>(v); b[at + 1] = static_cast<BYTE>(v >> 8); };
  // The mount-point tag 0xA0000003, low byte first; the bytes between are already zero.
  b[0] = 0x03; b[3] = 0xA0;
  // The data length leaves out the first 8 bytes: 56 for a buffer of 64.
  put16(4, b.size() - 8);
  put16(10, 2 * substitute.size());
  // The print name starts behind the substitute name and its zero: 2 * 13 + 2 = 28. The lengths
  // themselves do not count the zeros.
  put16(12, 2 * substitute.size() + 2);
  put16(14, 2 * print.size());
  size_t at = 16;
  for (const std::wstring* s : {&substitute, &print}) {
    for (wchar_t c : *s) { put16(at, c); at += 2; }
    // Skips two bytes that are already zero, which ends the name.
    at += 2;
  }
  return b;
}

// Sends the buffer to the folder; a size of 0 means the whole buffer, another value lets a test
// announce fewer bytes.
BOOL setMountPoint(const std::wstring& folder, std::vector<BYTE> buffer, DWORD size = 0) {
  // Backup semantics are needed to open a folder at all. The reparse flag opens the link itself
  // and not its target, which setting a mount point again depends on.
  HANDLE h = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  EXPECT_NE(INVALID_HANDLE_VALUE, h);
  DWORD returned = 0;
  const BOOL r = DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), size ? size : static_cast<DWORD>(buffer.size()),
                                 nullptr, 0, &returned, nullptr);
  const DWORD error = GetLastError();
  EXPECT_TRUE(CloseHandle(h));
  // Closing the handle may change the last error, so the one from DeviceIoControl is put back for
  // the caller.
  SetLastError(error);
  return r;
}

}  // namespace

TEST(IoControl, MountPointsTurnEmptyFoldersIntoLinks) {
  fs::create_directories(qentest::testPath("drive/Target"));
  fs::create_directories(qentest::testPath("drive/J"));
  ASSERT_TRUE(setMountPoint(L"C:\\J", mountPoint(L"\\??\\C:\\Target")));
  EXPECT_EQ(qentest::testPath("drive/Target"), fs::read_symlink(qentest::testPath("drive/J")));
  ASSERT_TRUE(setMountPoint(L"C:\\J", mountPoint(L"\\??\\C:\\Other")));  // set again
  EXPECT_EQ(qentest::testPath("drive/Other"), fs::read_symlink(qentest::testPath("drive/J")));

  qentest::writeFile("drive/Full/f.txt", "x");
  EXPECT_FALSE(setMountPoint(L"C:\\Full", mountPoint(L"\\??\\C:\\Target")));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
  EXPECT_TRUE(fs::is_directory(qentest::testPath("drive/Full")) && !fs::is_symlink(qentest::testPath("drive/Full")));

  // Buffers that do not hold.
  fs::create_directories(qentest::testPath("drive/E"));
  std::vector<BYTE> b = mountPoint(L"\\??\\C:\\Target");
  // Two bytes fewer than the length in the header promises.
  EXPECT_FALSE(setMountPoint(L"C:\\E", b, static_cast<DWORD>(b.size() - 2)));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_REPARSE_DATA), GetLastError());
  EXPECT_FALSE(setMountPoint(L"C:\\E", mountPoint(L"C:\\\\Target")));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_REPARSE_DATA), GetLastError());
  b[0] = 0x0C;
  EXPECT_FALSE(setMountPoint(L"C:\\E", b));
  EXPECT_EQ(static_cast<DWORD>(ERROR_REPARSE_TAG_INVALID), GetLastError());
  EXPECT_FALSE(fs::is_symlink(qentest::testPath("drive/E")));

  // Without the backup flag a folder cannot be opened.
  EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileW(L"C:\\E", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x1234)));
}

TEST(ShellFolder, FixedFoldersBelowTheDriveRoot) {
  wchar_t path[MAX_PATH];
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path));
  EXPECT_EQ(std::wstring(), path);
  // SHGFP_TYPE_DEFAULT asks for the name alone, so a missing folder is no error and is not
  // created.
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_DEFAULT, path));  // missing, but named
  EXPECT_EQ(std::wstring(L"C:\\Windows"), path);
  EXPECT_FALSE(fs::exists(qentest::testPath("drive/Windows")));
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path));
  EXPECT_EQ(std::wstring(L"C:\\ProgramData"), path);
  EXPECT_TRUE(fs::is_directory(qentest::testPath("drive/ProgramData")));
  ASSERT_EQ(S_OK, SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, path));
  const std::wstring docs = path;
  // The user name in the middle varies, so only the 9 characters before it and the 10 at the end
  // are compared.
  EXPECT_EQ(L"C:\\Users\\", docs.substr(0, 9));
  EXPECT_EQ(L"\\Documents", docs.substr(docs.size() - 10));
  EXPECT_EQ(E_INVALIDARG, SHGetFolderPathW(nullptr, 0x7F, nullptr, 0, path));
}
