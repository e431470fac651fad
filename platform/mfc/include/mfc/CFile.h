#pragma once
// CFile: a binary file over a file descriptor. Paths may be Windows-form ("C:\A\B.txt"); they
// reach the file system through qenwin::toNativePath. Open answers FALSE (and fills the
// exception, when given) on failure; the constructor, Read, Write and Seek throw CFileException.
#include <mfc/CException.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

class MFC_API CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(LPCTSTR fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    // Closes without throwing.
    virtual void Abort() noexcept;
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG newLength);
    virtual void Flush();

    BOOL IsOpen() const noexcept { return m_fd >= 0 || isStreamOpen(); }
    // The path as given, and its last component.
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    static void Remove(LPCTSTR fileName);
    static void Rename(LPCTSTR oldName, LPCTSTR newName);

protected:
    virtual bool isStreamOpen() const noexcept { return false; }
    [[noreturn]] void throwErrno(int error) const;
    // open(2) flags for the class library's mode bits.
    static int nativeFlags(UINT openFlags) noexcept;

    int m_fd = -1;
    CString m_strFileName;
};
