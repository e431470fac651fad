#pragma once
// CDialog in the headless model. DoModal creates the window with the controls of the template
// registered for the dialog's number, sends WM_INITDIALOG (OnInitDialog, which loads the data
// with UpdateData(FALSE)), then runs the next script registered for the dialog (or for any
// dialog), else the fallback script (the dialog text driver). A script sets control values and
// presses buttons: a command goes to the message map first; IDOK without a handler runs OnOK
// (UpdateData(TRUE); a failed exchange keeps the dialog open), IDCANCEL OnCancel. Without any
// script OK is pressed. A dialog still open when its script ends is cancelled.
#include <mfc/AfxControls.h>
#include <mfc/CWnd.h>
#include <win/UiService.h>

#include <cstddef>
#include <functional>

class CDialog;

namespace qenmfc {

using DialogScript = std::function<void(CDialog&)>;
// templateId 0: for whichever dialog runs next. Scripts are used once, in order.
MFC_API void pushDialogScript(UINT templateId, DialogScript script);
MFC_API void clearDialogScripts() noexcept;
MFC_API std::size_t pendingDialogScripts() noexcept;
// The script for a dialog that finds none queued (the dialog text driver); empty: press OK.
MFC_API void setFallbackDialogScript(DialogScript script);

// The end of the Windows session (a SIGTERM handler may call it): the next wait of a dialog
// (CDialog::WaitModal) sends it WM_QUERYENDSESSION and, when that answers TRUE, WM_ENDSESSION
// and WM_CLOSE.
MFC_API void requestEndSession() noexcept;

}  // namespace qenmfc

class MFC_API CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // The result passed to EndDialog, or -1.
    virtual INT_PTR DoModal();
    // Modeless: creates the window and sends WM_INITDIALOG; DestroyWindow ends it.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // A click on a button (ignored for a disabled or missing-window button): check boxes toggle,
    // radio buttons check themselves in their group, then WM_COMMAND reaches the dialog.
    BOOL PressButton(int id);
    // The default push button: DM_GETDEFID's answer, MAKELONG(id, DC_HASDEFID), or 0.
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void GotoDlgCtrl(CWnd* control);
    // The modal loop while the user does nothing: fires the window's timers and delivers the end
    // of the session until done answers true (checked every 10 ms at most; may be empty), the
    // dialog ends or limitMs passes (0xFFFFFFFF: no limit). TRUE when done answered true.
    BOOL WaitModal(const std::function<bool()>& done, DWORD limitMs = 0xFFFFFFFF);
    // Whether the modal loop still runs.
    BOOL IsModalOpen() const noexcept { return m_modalOpen && !m_ended; }
    UINT GetTemplateId() const noexcept { return m_nIDHelp; }

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    void OnClose() override { OnCancel(); }

private:
    CString m_templateName;
    int m_nModalResult = -1;
    bool m_modalOpen = false;
    bool m_ended = false;
};
