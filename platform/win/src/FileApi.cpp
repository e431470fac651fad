/*
 * Implements Windows file and path functions over POSIX calls. A path argument is checked and
 * turned into a native path, the system call runs, and its errno is translated into a Windows last
 * error. Functions that return text go through copyOut, so a buffer that is too small yields the
 * size needed, including the zero. Missing entries are told apart by whether their parent folder
 * exists.
 */
#include <win/FileApi.h>
#include <win/Path.h>

#include "BufferOut.h"
#include "ErrnoMap.h"
#include "PathDetail.h"
#include "Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using qenwin::detail::copyOut;
using qenwin::detail::fail;
using qenwin::detail::failFromErrno;

namespace qenwin::detail {

// Derives the attributes from the mode and the name: "/home/.cfg" with mode 0400 is hidden and
// read-only. Read-only reflects the owner's write bit, not what the current user may do.
DWORD attributesOf(const std::string& nativePath, const struct stat& st) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  const size_t slash = nativePath.find_last_of('/');
  const std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  // A leading dot hides an entry, except for the folder names "." and "..".
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL stands alone, so it is returned just when no other attribute applies.
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace qenwin::detail

namespace {

// Follows symbolic links, so a link whose target is gone counts as missing.
bool statPath(const std::string& nativePath, struct stat& st) { return ::stat(nativePath.c_str(), &st) == 0; }

// The native path of an argument, or nothing (ERROR_INVALID_PARAMETER) for a null or empty one.
bool nativeArgument(LPCWSTR path, std::string& native) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  native = qenwin::toNativePath(path);
  return true;
}

// Works on the text alone: "/a/b/" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string parentOf(const std::string& nativePath) {
  std::string p = nativePath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

// ERROR_PATH_NOT_FOUND when the folder of a missing entry is missing too.
DWORD missingError(const std::string& nativePath) {
  struct stat st;
  return statPath(parentOf(nativePath), st) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Checks run before any data is written, so a refused copy leaves the target as it was. An
// existing file is overwritten unless failIfExists is set.
BOOL copyRegularFile(const std::string& from, const std::string& to, bool failIfExists) {
  struct stat st;
  if (!statPath(from, st)) return fail(missingError(from));
  if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  struct stat target;
  if (statPath(to, target)) {
    if (failIfExists) return fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(target.st_mode)) return fail(ERROR_ACCESS_DENIED);
    // Same device and inode means both names lead to one file, which cannot be copied onto itself.
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return fail(ERROR_SHARING_VIOLATION);
  }
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail(qenwin::detail::winErrorFromErrno(ec.value()));
  // Like the original, the copy keeps the time of the last write.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, to.c_str(), times, 0);
  return TRUE;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string native;
  if (!nativeArgument(path, native)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (!statPath(native, st)) {
    SetLastError(missingError(native));
    return INVALID_FILE_ATTRIBUTES;
  }
  return qenwin::detail::attributesOf(native, st);
}

BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

BOOL PathIsDirectoryW(LPCWSTR path) {
  // The error value has all bits set, directory bit included, so it must be ruled out before the
  // bit is tested.
  const DWORD attributes = GetFileAttributesW(path);
  // Success returns FILE_ATTRIBUTE_DIRECTORY rather than 1, so callers should test against FALSE
  // and not compare with TRUE.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_ATTRIBUTE_DIRECTORY
                                                                                           : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!nativeArgument(path, native)) return FALSE;
  // The process umask takes its bits away from 0777. The security attributes are ignored.
  if (::mkdir(native.c_str(), 0777) == 0) return TRUE;
  // mkdir reports ENOENT when the parent is missing, which Windows calls a path error.
  return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : qenwin::detail::winErrorFromErrno(errno));
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string native;
  if (!nativeArgument(path, native)) return FALSE;
  if (::rmdir(native.c_str()) == 0) return TRUE;
  if (errno == ENOENT) return fail(missingError(native));
  if (errno == ENOTDIR) return fail(ERROR_DIRECTORY_INVALID);
  // POSIX lets rmdir report a non-empty folder as EEXIST, which the general mapping would turn
  // into ERROR_ALREADY_EXISTS.
  if (errno == EEXIST) return fail(ERROR_DIR_NOT_EMPTY);
  return failFromErrno();
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string native;
  if (!nativeArgument(path, native)) return FALSE;
  struct stat st;
  // lstat looks at the link itself, so a symbolic link to a folder is removed like a file and its
  // target stays.
  if (::lstat(native.c_str(), &st) != 0) return fail(missingError(native));
  if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
  return ::unlink(native.c_str()) == 0 ? TRUE : failFromErrno();
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
  std::string from, to;
  if (!nativeArgument(existing, from) || !nativeArgument(target, to)) return FALSE;
  return copyRegularFile(from, to, failIfExists != FALSE);
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) { return MoveFileExW(existing, target, 0); }

// Tries a plain rename first. An existing target is replaced only with MOVEFILE_REPLACE_EXISTING
// and when neither side is a folder. A move to another file system needs MOVEFILE_COPY_ALLOWED and
// works for files, not folders.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return fail(ERROR_INVALID_PARAMETER);
  std::string from, to;
  if (!nativeArgument(existing, from) || !nativeArgument(target, to)) return FALSE;
  struct stat source;
  if (::lstat(from.c_str(), &source) != 0) return fail(missingError(from));
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    if (st.st_dev == source.st_dev && st.st_ino == source.st_ino) {
      // The same entry under another case of its name: rename it to the name given.
      const std::wstring given(target);
      const size_t cut = given.find_last_of(L"\\/");
      const std::wstring leaf = cut == std::wstring::npos ? given : given.substr(cut + 1);
      // Takes the last name as the caller spelled it: for a target ending in "\FOO.TXT" that names
      // the existing "foo.txt", the rename goes to "FOO.TXT" in the same folder.
      to = parentOf(to) + "/" + qenwin::detail::wideToUtf8(leaf, qenwin::detail::InvalidBytes::Escape);
    } else if (!(flags & MOVEFILE_REPLACE_EXISTING) || S_ISDIR(st.st_mode) || S_ISDIR(source.st_mode)) {
      return fail(ERROR_ALREADY_EXISTS);
    }
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
  // rename cannot cross file systems, so the file is copied and the source removed afterwards. If
  // that removal fails, the call returns FALSE and both files exist.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(source.st_mode)) {
    if (!copyRegularFile(from, to, false)) return FALSE;
    return ::unlink(from.c_str()) == 0 ? TRUE : failFromErrno();
  }
  // The source was found above, so ENOENT now points to the target's folder.
  if (errno == ENOENT) return fail(ERROR_PATH_NOT_FOUND);
  return failFromErrno();
}

// Uses TMPDIR, or "/tmp" when it is unset or empty, and ends the result with a backslash so a file
// name can be appended. The folder is not checked for existence.
DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  const char* tmp = std::getenv("TMPDIR");
  std::wstring path = qenwin::toWindowsPath(tmp && *tmp ? tmp : "/tmp");
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return copyOut(path, buffer, size);
}

namespace {

// Serves both the short and the long name function: the path is returned as given, provided it
// exists.
DWORD identityForExisting(LPCWSTR in, LPWSTR out, DWORD size) {
  if (!in) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::wstring path(in);  // `out` may be `in`
  struct stat st;
  // The empty check comes first, so an empty path is neither converted nor looked up and gets its
  // own error code.
  if (path.empty() || !statPath(qenwin::toNativePath(path), st)) {
    SetLastError(path.empty() ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return copyOut(path, out, size);
}

}  // namespace

DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size) {
  return identityForExisting(longPath, shortPath, size);
}

DWORD GetLongPathNameW(LPCWSTR shortPath, LPWSTR longPath, DWORD size) {
  return identityForExisting(shortPath, longPath, size);
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) {
    SetLastError(qenwin::detail::winErrorFromErrno(ec.value()));
    return 0;
  }
  return copyOut(qenwin::toWindowsPath(cwd.native()), buffer, size);
}

// The current directory belongs to the whole process, so this changes how relative paths resolve
// in every thread.
BOOL SetCurrentDirectoryW(LPCWSTR path) {
  std::string native;
  if (!nativeArgument(path, native)) return FALSE;
  return ::chdir(native.c_str()) == 0 ? TRUE : failFromErrno();
}

// Resolves the path as text, without checking that it exists. "C:/a/./b/../c.txt" becomes
// "C:\a\c.txt", and filePart then points at "c.txt", 10 - 5 = 5 characters into the buffer.
DWORD GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart) {
  if (filePart) *filePart = nullptr;
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::wstring text(fileName);
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  std::wstring prefix;
  std::wstring rest;
  if (text.size() >= 2 && text[1] == L':') {
    prefix = text.substr(0, 2) + L"\\";
    rest = text.substr(2);
  } else if (text.rfind(L"\\\\", 0) == 0) {
    prefix = L"\\\\";
    rest = text.substr(2);
  } else if (text.front() == L'\\') {
    prefix = L"\\";
    rest = text;
  } else {
    wchar_t cwd[4096];
    const DWORD n = GetCurrentDirectoryW(4096, cwd);
    // A value of 4096 or more is the size needed, not a length, so cwd holds no usable text.
    if (n == 0 || n >= 4096) return 0;
    prefix = L"\\";
    rest = std::wstring(cwd, n) + L"\\" + text;
  }
  std::vector<std::wstring> parts;
  // Splits at backslashes and drops empty parts, which also absorbs doubled separators. The last
  // pass sets pos to one past the end, which ends the loop.
  for (size_t pos = 0; pos <= rest.size();) {
    size_t end = rest.find(L'\\', pos);
    if (end == std::wstring::npos) end = rest.size();
    const std::wstring part = rest.substr(pos, end - pos);
    if (part == L"..") {
      // A ".." with nothing left to remove is dropped, so the path cannot climb above its prefix.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    pos = end + 1;
  }
  std::wstring full = prefix;
  for (size_t i = 0; i < parts.size(); ++i) full += (i ? L"\\" : L"") + parts[i];
  // Without parts the prefix already ends in a backslash, so no second one is added.
  const bool endsInSeparator = text.back() == L'\\' && !parts.empty();
  if (endsInSeparator) full += L'\\';
  const DWORD copied = copyOut(full, buffer, size);
  // copied is below size just when the text was written; otherwise it is the larger size needed. A
  // path ending in a separator has no file part, and the pointer stays null.
  if (filePart && buffer && copied < size && !endsInSeparator && !parts.empty())
    *filePart = buffer + (full.size() - parts.back().size());
  return copied;
}
