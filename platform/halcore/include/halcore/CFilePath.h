#pragma once
// A file path in Windows form ("C:\A\b.dwg") or native form ("/a/b.dwg"); both separators are
// understood and the path is kept in the form it was given.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class CDirPath;

class HALCORE_API CFilePath {
public:
    CFilePath() = default;
    CFilePath(const CString& path) : m_path(path) {}
    CFilePath(const wchar_t* path) : m_path(path) {}

    const CString& GetPath() const noexcept { return m_path; }
    operator const wchar_t*() const noexcept { return m_path.GetString(); }
    bool IsEmpty() const noexcept { return m_path.IsEmpty(); }

    // "C:\A\b.dwg": file name "b.dwg", short file name "b", extension "dwg", folder "C:\A\".
    CString GetFileName() const;
    CString GetShortFileName() const;
    CString GetFileExt() const;
    CDirPath GetDirPath() const;
    // Compares ignoring case; ext may begin with '.'.
    bool IsFileExt(const CString& ext) const;
    // Replaces or adds the extension; the empty text removes it.
    void SetFileExt(const CString& ext);
    // A drive ("C:\"), a share ("\\server\") or a leading separator.
    bool IsAbsolute() const;

    // The path with '\' separators, repeated separators as one (the leading "\\" of a share
    // stays), "." components dropped and ".." taking away the component before it (never the
    // root; a relative path keeps the ".." it cannot take away); a trailing separator stays,
    // case is kept. "C:/A//b/./c/../d.txt" gives "C:\A\b\d.txt".
    static CString NormalizePath(const CString& path);
    // Whether both name the same path: normalised, compared ignoring case, a trailing
    // separator not counted.
    static bool IsEqualPath(const CString& a, const CString& b);

private:
    int nameStart() const;
    int extDot() const;

    CString m_path;
};
