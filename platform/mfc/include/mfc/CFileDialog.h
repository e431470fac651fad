#pragma once
// CFileDialog in the headless model. DoModal shows nothing: it records what the dialog would
// show (title, filter, folder, default extension, flags) in the file-dialog log and answers the
// next scripted path (IDOK, the path then in GetPathName) or, with no script left or an empty
// scripted path, IDCANCEL.
#include <mfc/CDialog.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000

struct OPENFILENAMEW {
    DWORD Flags = 0;
    LPCWSTR lpstrTitle = nullptr;
    LPCWSTR lpstrInitialDir = nullptr;
    LPCWSTR lpstrDefExt = nullptr;
};

namespace qenmfc {

struct FileDialogRecord {
    bool open = true;
    CString title;
    // The filter as given, '|' separated.
    CString filter;
    CString initialDir;
    CString defaultExt;
    CString fileName;
    DWORD flags = 0;
    INT_PTR answer = IDCANCEL;
};

// Paths for the next file dialogs, used in order; an empty path cancels.
MFC_API void pushFileDialogPath(const CString& path);
// Every file dialog shown since the last clearFileDialogs, and the scripted paths left.
MFC_API std::vector<FileDialogRecord> fileDialogLog();
MFC_API std::size_t pendingFileDialogPaths();
MFC_API void clearFileDialogs();

}  // namespace qenmfc

class MFC_API CFileDialog : public CDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

    INT_PTR DoModal() override;
    // The chosen file's full path, its name and extension (empty before an OK).
    CString GetPathName() const { return m_pathName; }
    CString GetFileName() const;
    CString GetFileExt() const;

    // Title, initial folder and flags as the caller sets them before DoModal; the pointers must
    // stay valid until then.
    OPENFILENAMEW m_ofn;

private:
    BOOL m_open;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CString m_pathName;
};
