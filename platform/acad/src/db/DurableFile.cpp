/*
 * Writes new contents beside the target and swaps them in with a rename. A writer calls open once,
 * then write or append as often as needed, then commit; bytes go straight to the descriptor, so
 * nothing is buffered between calls. The first error stays in m_error and makes later writes and
 * the commit refuse, so a caller may check the outcome at the end only. If commit does not
 * succeed, the target is untouched and the destructor removes the temporary file.
 */
#include "DurableFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<std::uint64_t> gWriteLimit{std::numeric_limits<std::uint64_t>::max()};
std::atomic<std::uint64_t> gWritten{0};
std::atomic<unsigned> gSerial{0};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The bytes of size that may still be written, from the planted limit.
std::size_t allowed(std::size_t size) {
  // gWritten grows by the size asked for, not the size granted. With a limit of 100, a write of
  // 150 is granted 100; the next round for the remaining 50 finds 150 already counted and gets 0,
  // which write reports as ENOSPC.
  const std::uint64_t limit = gWriteLimit.load();
  if (limit == std::numeric_limits<std::uint64_t>::max()) return size;
  const std::uint64_t done = gWritten.fetch_add(size);
  if (done >= limit) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>(size, limit - done));
}

}  // namespace

void plantFileWriteLimit(std::uint64_t bytes) {
  gWritten = 0;
  gWriteLimit = bytes;
}

DurableFile::DurableFile(std::string target) : m_target(std::move(target)) {
  // A link stays a link: the file it leads to is the one replaced, in that file's folder.
  std::error_code ec;
  if (std::filesystem::is_symlink(m_target, ec)) {
    const std::filesystem::path real = std::filesystem::weakly_canonical(m_target, ec);
    if (!ec) m_target = real.string();
  }
}

DurableFile::~DurableFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_temp.empty()) ::unlink(m_temp.c_str());
}

bool DurableFile::fail(int error) {
  if (!m_error) m_error = error ? error : EIO;
  return false;
}

bool DurableFile::open() {
  // The new file takes the old one's permissions; a new one those the process gives.
  mode_t mode = 0666;
  struct stat old{};
  if (::stat(m_target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
  // The serial separates writers in one process, the process id those of different processes. A
  // leftover file of the same name gives EEXIST, and the next serial is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp =
        m_target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(gSerial.fetch_add(1)) + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      m_fd = fd;
      m_temp = temp;
      // The umask may have taken bits off the mode copied from the old file; fchmod puts them
      // back.
      if (mode != 0666) ::fchmod(fd, mode);
      return true;
    }
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

bool DurableFile::write(const void* data, std::size_t size) {
  if (m_fd < 0 || m_error) return fail(EBADF);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const std::size_t may = allowed(size);
    if (may == 0) return fail(ENOSPC);
    const ssize_t n = ::write(m_fd, p, may);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(ENOSPC);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool DurableFile::append(const std::string& path) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(errno);
  char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = fail(errno);
    if (n <= 0 || !ok || !write(buffer, static_cast<std::size_t>(n))) break;
  }
  ::close(in);
  // A failed write leaves the loop with ok still true, so m_error has to be looked at as well.
  return ok && !m_error;
}

bool DurableFile::commit() {
  if (m_fd < 0 || m_error) return fail(EBADF);
  if (::fsync(m_fd) != 0 && errno != EINVAL) return fail(errno);
  const int fd = m_fd;
  // Forgotten before the close, whatever its result, so that the destructor cannot close a number
  // that may by then belong to another file.
  m_fd = -1;
  if (::close(fd) != 0) return fail(errno);
  if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) return fail(errno);
  m_temp.clear();
  // The rename itself is on disk once the folder is.
  if (const int dir = ::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}
