#pragma once
// A link button: a push button with an address that a click opens through the shell.
#include <mfc/AfxControls.h>

class MFC_API CMFCLinkCtrl : public CButton {
    DECLARE_DYNAMIC(CMFCLinkCtrl)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::LinkButton; }
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetURL(LPCTSTR url);
    CString GetURL() const;
    void SetTooltip(LPCTSTR text) { setToolTipText(text ? text : L""); }
    // Opens the address with the shell's "open" verb.
    void UserClick();
    std::vector<CString> textLines() const override;

private:
    CString m_url;
};

// Tooltips of a dialog's controls; the text is kept with each control.
class MFC_API CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    BOOL AddTool(CWnd* tool, LPCTSTR text);
    void Activate(BOOL active) { m_active = active != FALSE; }

private:
    CWnd* m_owner = nullptr;
    bool m_active = true;
};
