/*
 * Answers file dialogs from a queue of prepared paths instead of showing a window. Paths are
 * pushed beforehand, each DoModal() takes the front one, and a record of the dialog's settings and
 * answer goes into a log that can be read back. Queue and log are shared by the whole process and
 * guarded by one mutex.
 */
#include <mfc/CFileDialog.h>

#include <deque>
#include <mutex>

namespace {

struct FileDialogState {
    std::mutex mutex;
    std::deque<CString> paths;
    std::vector<qenmfc::FileDialogRecord> log;
};

FileDialogState& dialogState()
{
    // Allocated once and never deleted, so dialogs used during static destruction still find it.
    static FileDialogState* s = new FileDialogState;
    return *s;
}

CString nameOf(const CString& path)
{
    int cut = -1;
    for (int i = 0; i < path.GetLength(); ++i)
        if (path[i] == L'\\' || path[i] == L'/')
            cut = i;
    return path.Mid(cut + 1);
}

}  // namespace

namespace qenmfc {

void pushFileDialogPath(const CString& path)
{
    std::lock_guard<std::mutex> lock(dialogState().mutex);
    dialogState().paths.push_back(path);
}

std::vector<FileDialogRecord> fileDialogLog()
{
    // The log is copied while the lock is held, so the caller can walk it freely.
    std::lock_guard<std::mutex> lock(dialogState().mutex);
    return dialogState().log;
}

std::size_t pendingFileDialogPaths()
{
    std::lock_guard<std::mutex> lock(dialogState().mutex);
    return dialogState().paths.size();
}

void clearFileDialogs()
{
    std::lock_guard<std::mutex> lock(dialogState().mutex);
    dialogState().paths.clear();
    dialogState().log.clear();
}

}  // namespace qenmfc

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd*, DWORD, BOOL)
    : m_open(bOpenFileDialog), m_defExt(lpszDefExt), m_fileName(lpszFileName), m_filter(lpszFilter)
{
    m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal()
{
    qenmfc::FileDialogRecord record;
    record.open = m_open != FALSE;
    record.title = m_ofn.lpstrTitle;
    record.filter = m_filter;
    record.initialDir = m_ofn.lpstrInitialDir;
    // An extension set in m_ofn before DoModal() takes precedence over the constructor's.
    record.defaultExt = m_ofn.lpstrDefExt ? CString(m_ofn.lpstrDefExt) : m_defExt;
    record.fileName = m_fileName;
    record.flags = m_ofn.Flags;
    CString chosen;
    {
        // Taking the path and logging the answer under one lock keeps the log in the order in
        // which paths were consumed.
        std::lock_guard<std::mutex> lock(dialogState().mutex);
        // An empty queue and a queued empty path both mean cancel, but the latter is used up.
        // After pushing a.txt and an empty path, the calls return IDOK, IDCANCEL and then IDCANCEL
        // again.
        if (!dialogState().paths.empty()) {
            chosen = dialogState().paths.front();
            dialogState().paths.pop_front();
        }
        record.answer = chosen.IsEmpty() ? IDCANCEL : IDOK;
        dialogState().log.push_back(record);
    }
    if (chosen.IsEmpty())
        return IDCANCEL;
    m_pathName = chosen;
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    return nameOf(m_pathName);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    // Searching the bare name keeps a dot in a folder from being taken for the extension; a.tar.gz
    // gives gz.
    const int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}
