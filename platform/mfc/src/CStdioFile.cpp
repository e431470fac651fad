/*
 * Puts a buffered C stream on top of the descriptor that CFile opens, and adds reading and writing
 * of text lines. Open hands the descriptor to the stream, which from then on serves reads, writes
 * and seeks. Lines are bytes in m_codePage on disk and wide characters for the caller. What does
 * not fit a caller's buffer waits in m_pending for the next ReadString, and m_atStart tells
 * whether a byte order mark may still be met.
 */
#include <mfc/CStdioFile.h>

#include <win/CodePage.h>
#include <win/Path.h>

#include <cerrno>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Abort cannot throw and drops the result of fclose, so call Close first where a failed final
// write must be noticed.
CStdioFile::~CStdioFile()
{
    Abort();
}

BOOL CStdioFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    if (!CFile::Open(fileName, openFlags, error))
        return FALSE;
    const char* mode = "rb";
    switch (openFlags & 3) {
    case modeWrite: mode = "wb"; break;  // the descriptor keeps its own truncation rules
    case modeReadWrite: mode = "r+b"; break;
    default: break;
    }
    m_pStream = ::fdopen(m_fd, mode);
    if (!m_pStream) {
        // Saved first, because the clean-up below may overwrite errno.
        const int e = errno;
        CFile::Abort();
        if (error) {
            error->m_lOsError = e;
            error->m_cause = CFileException::OsErrorToException(e);
            error->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    // fclose will close the descriptor, and a number left here could be closed a second time by
    // CFile.
    m_fd = -1;  // owned by the stream now
    m_text = (openFlags & typeBinary) == 0;
    m_atStart = true;
    m_pending.clear();
    return TRUE;
}

void CStdioFile::Close()
{
    if (m_pStream) {
        FILE* f = m_pStream;
        // Cleared before fclose, which ends the stream even when it fails, so the destructor
        // cannot close it again after the throw.
        m_pStream = nullptr;
        if (std::fclose(f) != 0)
            throwErrno(errno);
    }
    CFile::Close();
}

void CStdioFile::Abort() noexcept
{
    if (m_pStream) {
        std::fclose(m_pStream);
        m_pStream = nullptr;
    }
    CFile::Abort();
}

UINT CStdioFile::Read(void* buffer, UINT count)
{
    if (!m_pStream)
        throwErrno(EBADF);
    const std::size_t n = std::fread(buffer, 1, count, m_pStream);
    // A short count without the error flag is just the end of the file.
    if (n < count && std::ferror(m_pStream))
        throwErrno(errno ? errno : EIO);
    m_atStart = false;
    return static_cast<UINT>(n);
}

void CStdioFile::Write(const void* buffer, UINT count)
{
    if (!m_pStream)
        throwErrno(EBADF);
    if (std::fwrite(buffer, 1, count, m_pStream) != count)
        throwErrno(errno ? errno : EIO);
    m_atStart = false;
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from)
{
    if (!m_pStream)
        throwErrno(EBADF);
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    if (::fseeko(m_pStream, static_cast<off_t>(offset), whence) != 0)
        AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    // The waiting rest belongs to the old position. Back at offset 0, the byte order mark is
    // looked for again.
    m_pending.clear();
    const ULONGLONG pos = GetPosition();
    m_atStart = pos == 0;
    return pos;
}

ULONGLONG CStdioFile::GetPosition() const
{
    if (!m_pStream)
        throwErrno(EBADF);
    const off_t pos = ::ftello(m_pStream);
    if (pos < 0)
        throwErrno(errno);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::GetLength() const
{
    if (!m_pStream)
        throwErrno(EBADF);
    // Bytes still in the stream's buffer are not yet part of the size that fstat reports.
    std::fflush(m_pStream);
    struct stat st {};
    if (::fstat(::fileno(m_pStream), &st) != 0)
        throwErrno(errno);
    return static_cast<ULONGLONG>(st.st_size);
}

void CStdioFile::Flush()
{
    if (m_pStream && std::fflush(m_pStream) != 0)
        throwErrno(errno);
}

bool CStdioFile::readLine(std::string& bytes, bool& hadNewline)
{
    if (!m_pStream)
        throwErrno(EBADF);
    bytes.clear();
    hadNewline = false;
    int c;
    while ((c = std::getc(m_pStream)) != EOF) {
        if (c == '\n') {
            hadNewline = true;
            break;
        }
        bytes.push_back(static_cast<char>(c));
    }
    if (std::ferror(m_pStream))
        throwErrno(errno ? errno : EIO);
    if (m_text && !bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    if (m_atStart) {
        m_atStart = false;
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 && (m_codePage == CP_UTF8 || m_codePage == CP_ACP))
            bytes.erase(0, 3);
    }
    // An empty line that had its newline still counts as a line; false means that nothing was left
    // to return.
    return hadNewline || !bytes.empty();
}

BOOL CStdioFile::ReadString(CString& line)
{
    if (!m_pending.empty()) {
        std::wstring rest = std::move(m_pending);
        m_pending.clear();
        if (!rest.empty() && rest.back() == L'\n')
            rest.pop_back();
        line = rest;
        return TRUE;
    }
    std::string bytes;
    bool newline = false;
    if (!readLine(bytes, newline)) {
        line.Empty();
        return FALSE;
    }
    line = qenwin::codePageToWide(bytes, m_codePage);
    return TRUE;
}

// Hands out a line in pieces and keeps the newline as the sign that the line is complete. For
// "abcdef\n" and maxChars 4, the calls give "abc", "def" and "\n".
LPTSTR CStdioFile::ReadString(LPTSTR buffer, UINT maxChars)
{
    if (!buffer || maxChars == 0)
        return nullptr;
    if (m_pending.empty()) {
        std::string bytes;
        bool newline = false;
        if (!readLine(bytes, newline))
            return nullptr;
        m_pending = qenwin::codePageToWide(bytes, m_codePage);
        if (newline)
            m_pending.push_back(L'\n');
    }
    const std::size_t n = std::min<std::size_t>(maxChars - 1, m_pending.size());
    std::wmemcpy(buffer, m_pending.data(), n);
    buffer[n] = L'\0';
    m_pending.erase(0, n);
    return buffer;
}

void CStdioFile::WriteString(LPCTSTR text)
{
    if (!text)
        AfxThrowInvalidArgException();
    std::string bytes = qenwin::wideToCodePage(text, m_codePage);
    if (m_text) {
        std::string out;
        out.reserve(bytes.size() + 16);
        // Works on the converted bytes: "a\nb" goes out as the four bytes a, \r, \n, b. In text
        // mode readLine drops the \r again.
        for (char c : bytes) {
            if (c == '\n')
                out.push_back('\r');
            out.push_back(c);
        }
        bytes.swap(out);
    }
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
