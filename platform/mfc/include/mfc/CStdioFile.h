#pragma once
// CStdioFile: a buffered file with text lines. Text is UTF-8 unless SetCodePage names another
// code page (1252, ...); a UTF-8 byte-order mark at the start is skipped. In text mode (the
// default) WriteString writes "\n" as "\r\n", and ReadString accepts both line ends.
#include <mfc/CFile.h>

#include <cstdio>

class MFC_API CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile() = default;
    CStdioFile(LPCTSTR fileName, UINT openFlags);
    ~CStdioFile() override;

    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
    void Close() override;
    void Abort() noexcept override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void Flush() override;

    void SetCodePage(UINT codePage) noexcept { m_codePage = codePage; }
    UINT GetCodePage() const noexcept { return m_codePage; }

    // The next line without its line end; FALSE at the end of the file.
    virtual BOOL ReadString(CString& line);
    // The next line with its "\n", at most maxChars - 1 characters; null at the end.
    virtual LPTSTR ReadString(LPTSTR buffer, UINT maxChars);
    virtual void WriteString(LPCTSTR text);

    FILE* m_pStream = nullptr;

protected:
    bool isStreamOpen() const noexcept override { return m_pStream != nullptr; }

private:
    bool readLine(std::string& bytes, bool& hadNewline);

    UINT m_codePage = 65001;
    bool m_text = true;
    bool m_atStart = true;
    std::wstring m_pending;  // rest of a line that did not fit the caller's buffer
};
