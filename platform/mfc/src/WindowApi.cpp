/*
 * Offers window functions that take a handle by finding its CWnd with CWnd::FromHandle and calling
 * the matching method. A handle without an object gives FALSE, 0 or null. Where the method's
 * result is not used, as in SetDlgItemTextW, TRUE means only that the window was found, not that
 * the control exists.
 */
#include <mfc/WindowApi.h>

#include <mfc/CWnd.h>

BOOL IsWindow(HWND window)
{
    return CWnd::FromHandle(window) ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w) {
        // Leaves an empty string for callers that ignore the result; with maxCount 0 there is no
        // room even for the terminator.
        if (buffer && maxCount > 0)
            buffer[0] = L'\0';
        return 0;
    }
    return w->GetWindowText(buffer, maxCount);
}

int GetWindowTextLengthW(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->GetWindowTextLength() : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    CWnd* w = CWnd::FromHandle(window);
    if (!w)
        return FALSE;
    w->SetWindowText(text);
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->EnableWindow(enable) : FALSE;
}

// FALSE covers both a disabled window and an unknown handle; IsWindow tells them apart.
BOOL IsWindowEnabled(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL ShowWindow(HWND window, int showCommand)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->ShowWindow(showCommand) : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    CWnd* w = CWnd::FromHandle(window);
    return w ? w->IsWindowVisible() : FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    CWnd* w = CWnd::FromHandle(dialog);
    // An unknown dialog and an unknown id both end as a null control, so one check before reading
    // m_hWnd covers both.
    CWnd* c = w ? w->GetDlgItem(id) : nullptr;
    return c ? c->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND control)
{
    CWnd* w = CWnd::FromHandle(control);
    return w ? w->GetDlgCtrlID() : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    CWnd* w = CWnd::FromHandle(dialog);
    if (!w)
        return FALSE;
    w->SetDlgItemText(id, text);
    return TRUE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int maxCount)
{
    CWnd* w = CWnd::FromHandle(dialog);
    if (!w) {
        // Same rule as GetWindowTextW: the buffer is terminated even when the dialog is unknown.
        if (buffer && maxCount > 0)
            buffer[0] = L'\0';
        return 0;
    }
    return static_cast<UINT>(w->GetDlgItemText(id, buffer, maxCount));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    CWnd* w = CWnd::FromHandle(dialog);
    if (!w)
        return FALSE;
    w->CheckDlgButton(id, check);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    CWnd* w = CWnd::FromHandle(dialog);
    return w ? w->IsDlgButtonChecked(id) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId)
{
    CWnd* w = CWnd::FromHandle(dialog);
    if (!w)
        return FALSE;
    w->CheckRadioButton(firstId, lastId, checkId);
    return TRUE;
}
