/*
 * Implements a link button that opens its URL through the shell when clicked, and a tooltip
 * control that passes its text to other windows.
 */
#include <mfc/CMFCLinkCtrl.h>

#include <win/ShellApi.h>

IMPLEMENT_DYNAMIC(CMFCLinkCtrl, CButton)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CMFCLinkCtrl::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(text, style, rect, parent, id);
}

void CMFCLinkCtrl::SetURL(LPCTSTR url)
{
    m_url = url ? url : L"";
}

CString CMFCLinkCtrl::GetURL() const
{
    return m_url;
}

void CMFCLinkCtrl::UserClick()
{
    // A disabled link or one without a URL ignores the click.
    if (IsWindowEnabled() && !m_url.IsEmpty())
        ShellExecuteW(GetParent() ? GetParent()->GetSafeHwnd() : nullptr, L"open", m_url, nullptr, nullptr,
                      SW_SHOWNORMAL);
}

std::vector<CString> CMFCLinkCtrl::textLines() const
{
    if (m_url.IsEmpty())
        return {};
    return {L"-> " + m_url};
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD)
{
    m_owner = parent;
    return parent ? TRUE : FALSE;
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCTSTR text)
{
    // Create() with a parent has to come first. The text is stored on the tool window, not in this
    // control.
    if (!m_owner || !tool)
        return FALSE;
    tool->setToolTipText(text ? text : L"");
    return TRUE;
}
