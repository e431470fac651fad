#pragma once
// The class library's exceptions. They are thrown as pointers (throw new ...); a handler
// that catches one calls Delete() on it when done.
#include <mfc/CObject.h>
#include <mfc/CString.h>

class MFC_API CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
    // Frees a heap-allocated exception; a static one stays.
    void Delete();
    // Copies the description (cut to maxLength - 1 characters); FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR error, UINT maxLength, UINT* helpContext = nullptr) const;
    // Shows the description in a message box and answers the button pressed.
    virtual int ReportError(UINT type = 0x10 /* MB_ICONERROR */, UINT messageId = 0) const;

protected:
    virtual CString description() const { return CString(); }
    BOOL m_bAutoDelete;
};

// Raised by a failing data exchange; its handler has already told the user.
class MFC_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    using CException::CException;
};

class MFC_API CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    using CException::CException;

protected:
    CString description() const override { return L"Out of memory."; }
};

class MFC_API CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    using CException::CException;

protected:
    CString description() const override { return L"Invalid argument."; }
};

class MFC_API CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    using CException::CException;

protected:
    CString description() const override { return L"Not supported."; }
};

class MFC_API CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    explicit CFileException(int cause = none, LONG osError = -1, LPCTSTR fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName)
    {
    }
    // The cause for an errno value.
    static int OsErrorToException(LONG osError);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    CString description() const override;
};

[[noreturn]] MFC_API void AfxThrowUserException();
[[noreturn]] MFC_API void AfxThrowMemoryException();
[[noreturn]] MFC_API void AfxThrowInvalidArgException();
[[noreturn]] MFC_API void AfxThrowNotSupportedException();
[[noreturn]] MFC_API void AfxThrowFileException(int cause, LONG osError = -1, LPCTSTR fileName = nullptr);
