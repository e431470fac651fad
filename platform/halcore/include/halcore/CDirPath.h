#pragma once
// A folder path; its text ends with a separator ('\', or '/' for a path given with '/' only),
// so that a file name can be appended directly. The empty path stays empty.
#include <halcore/CFilePath.h>
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

class HALCORE_API CDirPath {
public:
    CDirPath() = default;
    CDirPath(const CString& path);
    CDirPath(const wchar_t* path) : CDirPath(CString(path)) {}

    const CString& GetPath() const noexcept { return m_path; }
    operator const wchar_t*() const noexcept { return m_path.GetString(); }
    bool IsEmpty() const noexcept { return m_path.IsEmpty(); }

    // The folder followed by a relative file path (leading separators of file are dropped).
    CFilePath AppendFile(const CString& file) const;
    // The folder followed by a relative folder path ("Basis\Support"), closed by a separator;
    // separators around subDir are dropped, the empty subDir gives the folder itself.
    CDirPath AppendSubDir(const CString& subDir) const;
    // The folder above; a root ("C:\", "\", "\\server\share\") is its own parent, and a
    // relative path of one component has the empty parent.
    CDirPath GetParentDirPath() const;

private:
    wchar_t separator() const;

    CString m_path;
};
