/*
 * Imitates file handles and the setting of junctions on a POSIX file system. CreateFileW checks,
 * creates or truncates the file, then records its native path under a new number, which is the
 * handle; no descriptor stays open. DeviceIoControl finds the path by that number, decodes a
 * mount-point buffer and replaces the folder with a symbolic link to the target. closeFileHandle
 * removes the entry, and one mutex guards the table.
 */
#include <win/IoControl.h>
#include <win/Path.h>

#include "ErrnoMap.h"
#include "FileHandles.h"
#include "PathDetail.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

using qenwin::detail::fail;
using qenwin::detail::failFromErrno;

namespace {

// Only the path is kept, so DeviceIoControl acts on whatever lies there at the time of the call.
struct OpenFile {
  std::string native;
};

struct Handles {
  std::mutex mutex;
  std::map<uintptr_t, OpenFile> open;
  uintptr_t next = 0x50000000;  // never reused
};

Handles& handles() {
  static auto* h = new Handles;  // lives until the very end of the process
  return *h;
}

bool folderIsEmpty(const std::string& native) {
  DIR* dir = ::opendir(native.c_str());
  // A folder that cannot be read counts as not empty, so DeviceIoControl leaves it alone.
  if (!dir) return false;
  bool empty = true;
  while (const dirent* e = ::readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  ::closedir(dir);
  return empty;
}

// The substitute name of a mount-point buffer, or an error.
DWORD mountPointTarget(const BYTE* in, DWORD inSize, std::wstring& target) {
  // The fixed part is 16 bytes: tag, data length and a reserved field in the first 8, then offset
  // and length of the two names. Fields are copied out with memcpy because the buffer need not be
  // aligned.
  if (!in || inSize < 16) return ERROR_INVALID_REPARSE_DATA;
  DWORD tag;
  WORD dataLength, subOffset, subLength, printOffset, printLength;
  std::memcpy(&tag, in, 4);
  std::memcpy(&dataLength, in + 4, 2);
  std::memcpy(&subOffset, in + 8, 2);
  std::memcpy(&subLength, in + 10, 2);
  std::memcpy(&printOffset, in + 12, 2);
  std::memcpy(&printLength, in + 14, 2);
  if (tag != IO_REPARSE_TAG_MOUNT_POINT) return ERROR_REPARSE_TAG_INVALID;
  // dataLength counts what follows the first 8 bytes. A 60-byte buffer must therefore say 52, of
  // which 8 hold offsets and lengths and 44 are left for the names.
  if (inSize > MAXIMUM_REPARSE_DATA_BUFFER_SIZE || static_cast<DWORD>(dataLength) + 8 != inSize || dataLength < 8)
    return ERROR_INVALID_REPARSE_DATA;
  const DWORD names = dataLength - 8u;
  // Offsets and lengths are in bytes and must be even, as names consist of 16-bit units; one odd
  // value sets the low bit of the combined value. The sums are computed as int, so two WORDs
  // cannot wrap around.
  if ((subOffset | subLength | printOffset | printLength) & 1 || subOffset + subLength > names ||
      printOffset + printLength > names || subLength == 0)
    return ERROR_INVALID_REPARSE_DATA;
  std::wstring name(subLength / 2, L'\0');
  for (size_t i = 0; i < name.size(); ++i) {
    WORD unit;
    std::memcpy(&unit, in + 16 + subOffset + 2 * i, 2);
    name[i] = static_cast<wchar_t>(unit);
  }
  if (name.rfind(L"\\??\\", 0) != 0 || name.size() < 5) return ERROR_INVALID_REPARSE_DATA;
  name.erase(0, 4);
  if (name.rfind(L"UNC\\", 0) == 0) name = L"\\\\" + name.substr(4);
  target = name;
  return ERROR_SUCCESS;
}

// Kept per thread and filled before the buffer is checked, so lastReparseBuffer also returns one
// that was refused.
thread_local std::vector<BYTE> lastSent;

}  // namespace

namespace qenwin {

std::vector<BYTE> lastReparseBuffer() { return lastSent; }

}  // namespace qenwin

namespace qenwin::detail {

BOOL closeFileHandle(HANDLE handle) {
  Handles& h = handles();
  std::lock_guard lock(h.mutex);
  if (!h.open.erase(reinterpret_cast<uintptr_t>(handle))) return fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

}  // namespace qenwin::detail

// Access, share mode, security attributes and template are ignored; disposition and flags alone
// decide the outcome.
HANDLE CreateFileW(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD flags, HANDLE) {
  if (!path || !*path || disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string native = qenwin::toNativePath(path);
  struct stat st;
  const bool ownLink = flags & FILE_FLAG_OPEN_REPARSE_POINT;
  // With FILE_FLAG_OPEN_REPARSE_POINT the link itself is examined, so a junction whose target is
  // missing can still be opened.
  const bool exists = (ownLink ? ::lstat(native.c_str(), &st) : ::stat(native.c_str(), &st)) == 0;
  if (exists) {
    if (disposition == CREATE_NEW) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    // A link to a folder counts as a folder, so it needs FILE_FLAG_BACKUP_SEMANTICS too and is
    // never truncated.
    const bool folder = S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    if (folder && !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    if (!folder && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && ::truncate(native.c_str(), 0) != 0) {
      failFromErrno();
      return INVALID_HANDLE_VALUE;
    }
  } else {
    if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    // O_EXCL makes the call fail if someone else created the file after the check above.
    const int fd = ::open(native.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
    if (fd < 0) {
      failFromErrno();
      return INVALID_HANDLE_VALUE;
    }
    ::close(fd);
  }
  Handles& h = handles();
  std::lock_guard lock(h.mutex);
  h.next += 8;
  h.open[h.next] = OpenFile{native};
  // The last error is set on success too: ERROR_ALREADY_EXISTS tells the caller that OPEN_ALWAYS
  // or CREATE_ALWAYS found an existing file.
  SetLastError(exists && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS : 0);
  return reinterpret_cast<HANDLE>(h.next);
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID, DWORD, LPDWORD returned,
                     LPOVERLAPPED) {
  std::string native;
  {
    // The path is copied out so that the lock is not held during the file system work below.
    Handles& h = handles();
    std::lock_guard lock(h.mutex);
    const auto it = h.open.find(reinterpret_cast<uintptr_t>(device));
    if (it == h.open.end()) return fail(ERROR_INVALID_HANDLE);
    native = it->second.native;
  }
  if (code != FSCTL_SET_REPARSE_POINT) return fail(ERROR_INVALID_FUNCTION);
  if (in) lastSent.assign(static_cast<const BYTE*>(in), static_cast<const BYTE*>(in) + inSize);
  std::wstring target;
  if (const DWORD error = mountPointTarget(static_cast<const BYTE*>(in), inSize, target)) return fail(error);
  const std::string nativeTarget = qenwin::toNativePath(target);
  struct stat st;
  if (::lstat(native.c_str(), &st) != 0) return failFromErrno();
  if (S_ISLNK(st.st_mode)) {  // a junction already: set it again
    // The new link is made beside the old one and renamed over it, so the path is never without a
    // junction. A leftover with the same name is removed first, since symlink fails on an existing
    // name.
    const std::string temporary = native + ".junction" + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::symlink(nativeTarget.c_str(), temporary.c_str()) != 0) return failFromErrno();
    if (::rename(temporary.c_str(), native.c_str()) != 0) {
      const BOOL r = failFromErrno();
      ::unlink(temporary.c_str());
      return r;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    return fail(ERROR_DIRECTORY_INVALID);
  } else {
    // symlink cannot replace a folder, so the folder has to go first, and only an empty one may.
    if (!folderIsEmpty(native)) return fail(ERROR_DIR_NOT_EMPTY);
    if (::rmdir(native.c_str()) != 0) return failFromErrno();
    if (::symlink(nativeTarget.c_str(), native.c_str()) != 0) {
      // The error is taken before mkdir, which could change errno. mkdir then puts the folder back
      // with its earlier permission bits, less those the umask removes.
      const BOOL r = failFromErrno();
      ::mkdir(native.c_str(), st.st_mode & 07777);
      return r;
    }
  }
  if (returned) *returned = 0;
  return TRUE;
}
