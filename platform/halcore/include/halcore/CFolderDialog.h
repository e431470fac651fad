#pragma once
// The maker's folder browser. Nothing is shown: DoModal takes the next queued folder answer
// (qenmfc::pushFolderAnswer; an empty answer cancels), else asks the prompt of the dialog text
// driver, else it is cancelled. IDOK (1) when a folder was chosen, IDCANCEL otherwise. Each
// browser shown is recorded (title, start folder, flags) for tests.
#include <halcore/HalcoreExport.h>
#include <mfc/CWnd.h>

#include <vector>

#define BIF_RETURNONLYFSDIRS 0x0001
#define BIF_EDITBOX 0x0010
#define BIF_NEWDIALOGSTYLE 0x0040

class HALCORE_API CFolderDialog {
public:
    CFolderDialog(LPCTSTR title = nullptr, LPCTSTR startFolder = nullptr, CWnd* parent = nullptr,
                  UINT flags = BIF_RETURNONLYFSDIRS);
    INT_PTR DoModal();
    CString GetFolderPath() const { return m_folder; }

    struct Shown {
        CString title;
        CString startFolder;
        UINT flags = 0;
    };
    static std::vector<Shown> shown();
    static void clearShown();

private:
    CString m_title;
    CString m_start;
    UINT m_flags;
    CString m_folder;
};
