#pragma once
// The frame of every wizard page: banner picture (control 1226, the setup context's logo file,
// loaded once per process), window icons ("<program>.ico", then "Setup.ico" of the setup folder,
// the latter winning), the window position kept under "WndPos" of the installer's registry root
// and restored when a page opens, the installer's resource module while the page runs, the
// number of the last command that reached the page, and the page on screen (the owner of the
// worker's message boxes). Page results: 1204 next, 1200 back, 2 cancel, 1 finished.
#include <halcore/CDialogExt.h>

class CSetupCommonDialog : public CDialogExt {
public:
    explicit CSetupCommonDialog(UINT templateId);
    ~CSetupCommonDialog() override;

    INT_PTR DoModal() override;
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Shows the banner picture in control 1226; nonzero.
    virtual BOOL LoadBanner();

    int GetLastCommand() const noexcept { return m_lastCommand; }
    // The page whose window exists, or null.
    static CSetupCommonDialog* CurrentPage() noexcept;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int m_lastCommand = 0;
};

// A message box owned by the current page (none without one), titled with the application's name.
int SetupMessageBox(const CString& text, UINT style);
