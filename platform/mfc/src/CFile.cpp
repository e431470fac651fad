/*
 * Wraps a POSIX file descriptor in a class that reports failures by throwing CFileException.
 * Open() converts the path and flags and stores the descriptor in m_fd, where a negative value
 * means closed. Reading, writing, seeking and length calls need an open file and throw EBADF
 * otherwise. Close() reports a failed close, while Abort() and the destructor ignore it.
 */
#include <mfc/CFile.h>

#include <win/CodePage.h>
#include <win/Path.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    // Open() starts with Abort(), so m_fd must already be negative when this body runs. A throwing
    // constructor skips the destructor, but a failed Open() leaves no descriptor behind.
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    Abort();
}

int CFile::nativeFlags(UINT openFlags) noexcept
{
    int flags = O_CLOEXEC;
    // The low two bits select the access mode, and a value matching neither case opens read-only.
    // For example, modeCreate with modeWrite yields O_CLOEXEC, O_WRONLY, O_CREAT and O_TRUNC;
    // adding modeNoTruncate drops O_TRUNC, so existing contents stay.
    switch (openFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    return flags;
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    // Reopening drops the earlier descriptor first, so it is gone even if this open fails.
    Abort();
    m_strFileName = fileName;
    if (!fileName || !*fileName) {
        if (error) {
            error->m_cause = CFileException::badPath;
            error->m_lOsError = ENOENT;
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    const std::string path = qenwin::toNativePath(fileName);
    m_fd = ::open(path.c_str(), nativeFlags(openFlags), 0666);
    if (m_fd < 0) {
        if (error) {
            error->m_lOsError = errno;
            error->m_cause = CFileException::OsErrorToException(errno);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    return TRUE;
}

void CFile::throwErrno(int error) const
{
    AfxThrowFileException(CFileException::OsErrorToException(error), error, m_strFileName);
}

void CFile::Close()
{
    if (m_fd >= 0) {
        const int fd = m_fd;
        // Cleared before the call so that a throw leaves the object closed and the destructor
        // cannot close the same number again.
        m_fd = -1;
        if (::close(fd) != 0)
            throwErrno(errno);
    }
}

void CFile::Abort() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0)
        throwErrno(EBADF);
    auto* p = static_cast<char*>(buffer);
    UINT done = 0;
    // A single read may deliver less than asked: for 100 bytes it may give 60, and the next pass
    // asks for 40 at p + 60. Only end of file makes the result shorter than count.
    while (done < count) {
        const ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (m_fd < 0)
        throwErrno(EBADF);
    const auto* p = static_cast<const char*>(buffer);
    UINT done = 0;
    // Continues after partial writes, so a normal return means that all count bytes were accepted.
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0)
        throwErrno(EBADF);
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    // Seek failures carry the badSeek cause whatever errno says, with errno kept as the system
    // error.
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        throwErrno(EBADF);
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        throwErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_fd < 0)
        throwErrno(EBADF);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength)
{
    if (m_fd < 0)
        throwErrno(EBADF);
    if (::ftruncate(m_fd, static_cast<off_t>(newLength)) != 0)
        throwErrno(errno);
}

void CFile::Flush()
{
    // fsync() gives EINVAL for descriptors that cannot be synchronised, such as pipes, and that is
    // not treated as a failure. A closed file is a no-op here.
    if (m_fd >= 0 && ::fsync(m_fd) != 0 && errno != EINVAL)
        throwErrno(errno);
}

CString CFile::GetFileName() const
{
    // The last separator of either kind wins: in C:\dir/a.txt they sit at 2 and 6, so Mid(7) gives
    // a.txt. With none, -1 + 1 keeps the whole name.
    const int slash = std::max(m_strFileName.ReverseFind(L'\\'), m_strFileName.ReverseFind(L'/'));
    return m_strFileName.Mid(slash + 1);
}

void CFile::Remove(LPCTSTR fileName)
{
    if (!fileName || std::remove(qenwin::toNativePath(fileName).c_str()) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(fileName ? errno : ENOENT), fileName ? errno : ENOENT,
                              fileName);
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    if (!oldName || !newName ||
        std::rename(qenwin::toNativePath(oldName).c_str(), qenwin::toNativePath(newName).c_str()) != 0)
        AfxThrowFileException(CFileException::OsErrorToException(errno), errno, oldName);
}
