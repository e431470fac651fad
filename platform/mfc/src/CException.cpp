/*
 * Implements the exception classes and the helpers that throw them as pointers. A file error
 * begins as an errno value, OsErrorToException() turns it into a cause code, and description()
 * turns the cause and file name into a sentence. GetErrorMessage() and ReportError() both work
 * from description(), so a derived class changes its text there. Whoever finishes handling a
 * caught exception calls Delete().
 */
#include <mfc/CException.h>

#include <win/UiService.h>

#include <algorithm>
#include <cerrno>
#include <cwchar>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

void CException::Delete()
{
    // The flag tells heap objects from ones that must survive, such as the static thrown by
    // AfxThrowMemoryException(). Nothing may touch the exception after this call.
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR error, UINT maxLength, UINT* helpContext) const
{
    if (helpContext)
        *helpContext = 0;
    const CString text = description();
    if (error && maxLength > 0) {
        // One slot is reserved for the terminator, so a maxLength of 5 copies at most 4
        // characters. The maxLength > 0 test also keeps maxLength - 1 from wrapping around.
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), maxLength - 1);
        std::wmemcpy(error, text.GetString(), n);
        error[n] = L'\0';
    }
    // The result tells whether a description exists, even when no buffer was passed or the text
    // was cut short.
    return text.IsEmpty() ? FALSE : TRUE;
}

int CException::ReportError(UINT type, UINT) const
{
    CString text = description();
    if (text.IsEmpty())
        text = L"An unsupported operation was attempted.";
    return MessageBoxW(nullptr, text, nullptr, type);
}

int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: return accessDenied;
    case EISDIR: case EBADF: return invalidFile;
    case ENOSPC: case EDQUOT: return diskFull;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EBUSY: case ETXTBSY: return sharingViolation;
    // An errno value without a case of its own still counts as an error, so it must not map to
    // none.
    default: return genericException;
    }
}

CString CFileException::description() const
{
    const wchar_t* what = L"An unknown error occurred while accessing";
    switch (m_cause) {
    // An empty text marks "no error": GetErrorMessage() then returns FALSE and ReportError() uses
    // its fallback sentence.
    case none: return CString();
    case fileNotFound: what = L"The file could not be found:"; break;
    case badPath: what = L"The path is invalid:"; break;
    case tooManyOpenFiles: what = L"Too many files are open:"; break;
    case accessDenied: what = L"Access was denied to"; break;
    case invalidFile: what = L"An invalid file handle was used for"; break;
    case removeCurrentDir: what = L"The current folder cannot be removed:"; break;
    case directoryFull: what = L"The folder is full:"; break;
    case badSeek: what = L"A seek failed on"; break;
    case hardIO: what = L"A hardware I/O error was reported on"; break;
    case sharingViolation: what = L"A sharing violation occurred on"; break;
    case lockViolation: what = L"A locking violation occurred on"; break;
    case diskFull: what = L"The disk is full while writing"; break;
    case endOfFile: what = L"An attempt was made to access beyond the end of"; break;
    default: break;
    }
    // Each phrase is worded to be followed by the name, so diskFull with a.txt gives "The disk is
    // full while writing a.txt."
    CString text(what);
    text += L" ";
    text += m_strFileName.IsEmpty() ? CString(L"an unnamed file") : m_strFileName;
    text += L".";
    return text;
}

void AfxThrowUserException() { throw new CUserException; }

void AfxThrowMemoryException()
{
    static CMemoryException outOfMemory(FALSE);  // no allocation when memory is short
    throw &outOfMemory;
}

void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowFileException(int cause, LONG osError, LPCTSTR fileName) { throw new CFileException(cause, osError, fileName); }
