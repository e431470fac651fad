/*
 * Shows a small text box over a parent window and manages the single object behind it. The text
 * has to be set before the window is shown, because Show measures m_message once and sizes the
 * window and its static control from it. Closing destroys the window, clears g_busy and deletes
 * the object, so the next GetBusyMessageWnd starts with a fresh one and old pointers must not be
 * used again.
 */
#include "CBusyMessageWnd.h"

#include <mfc/CClientDC.h>
#include <mfc/CWinApp.h>
#include <mfc/Gdi.h>

#include <algorithm>

namespace {

CBusyMessageWnd* g_busy = nullptr;  // the worker thread's only

constexpr DWORD kWindowStyle = 0x80040000;   // WS_POPUP | WS_THICKFRAME
constexpr DWORD kTextStyle = 0x50000201;     // WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE | SS_CENTER
constexpr UINT kTextId = 0xFFFF;

}  // namespace

CBusyMessageWnd::~CBusyMessageWnd() = default;

void CBusyMessageWnd::Show(CWnd* parent)
{
    // A second call while the window is visible changes neither its text nor its place.
    if (GetSafeHwnd() && IsWindowVisible())
        return;
    if (!parent) {
        CWinThread* thread = AfxGetThread();
        parent = thread ? thread->m_pMainWnd : nullptr;
    }
    if (!parent || !parent->GetSafeHwnd())
        return;
    CreateEx(0, L"BusyMessageWndClass", L"BusyMessageWnd", kWindowStyle, RECT{0, 0, 1, 1}, parent, 0);
    if (!m_message.IsEmpty()) {
        m_text.CreateControl(m_message, kTextStyle, RECT{0, 0, 1, 1}, this, kTextId);
        m_text.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    }
    CClientDC dc(&m_text);
    int width = 0, height = 0;
    if (m_message.Find(L'\n') < 0) {
        const CSize extent = dc.GetTextExtent(m_message);
        width = extent.cx;
        height = extent.cy;
    } else {
        int lineFeeds = 0, lineHeight = 0;
        int start = 0;
        // Each line is measured on its own: the widest sets the width, the tallest the line
        // height.
        for (;;) {
            const int end = m_message.Find(L'\n', start);
            const CString line = end < 0 ? m_message.Mid(start) : m_message.Mid(start, end - start);
            const CSize extent = dc.GetTextExtent(line);
            width = std::max(width, static_cast<int>(extent.cx));
            lineHeight = std::max(lineHeight, static_cast<int>(extent.cy));
            if (end < 0)
                break;
            ++lineFeeds;
            start = end + 1;
        }
        // Two pixels separate the lines: three lines of height 13 have two line feeds, giving 13 +
        // 15 * 2 = 43.
        height = lineHeight + (lineHeight + 2) * lineFeeds;
    }
    m_textRect = {10, 10, 10 + width, 10 + height};
    m_width = width + 30;
    m_height = height + 32;
    if (m_text.GetSafeHwnd())
        m_text.MoveWindow(&m_textRect);

    RECT client{};
    parent->GetClientRect(&client);
    const int cx = (client.left + client.right) / 2;
    const int cy = (client.top + client.bottom) / 2;
    // Centred in the parent's client area: a 130 by 75 box in a 400 by 300 client starts at 135,
    // 113, before the one-pixel margin on each side.
    RECT place{cx - m_width / 2, cy - m_height / 2, cx - m_width / 2 + m_width, cy - m_height / 2 + m_height};
    place = {place.left - 1, place.top - 1, place.right + 1, place.bottom + 1};
    parent->ClientToScreen(&place);
    MoveWindow(&place);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    parent->UpdateWindow();
    SetFocus();
    SetWindowText(m_message);
}

LRESULT CBusyMessageWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && GetParent())
        GetParent()->UpdateWindow();  // the page underneath is repainted
    return CWnd::WindowProc(message, wParam, lParam);
}

CBusyMessageWnd* GetBusyMessageWnd()
{
    if (!g_busy)
        g_busy = new CBusyMessageWnd;
    return g_busy;
}

CBusyMessageWnd* PeekBusyMessageWnd()
{
    return g_busy;
}

void SetBusyMessageText(const CString& text)
{
    GetBusyMessageWnd()->SetBusyMessageText(text);
}

void ShowBusyMessageWnd(CBusyMessageWnd* window, CWnd* parent)
{
    if (window)
        window->Show(parent);
}

void CloseBusyMessageWnd(CBusyMessageWnd* window)
{
    // Without a window the object is kept, together with its text.
    if (!window || !window->GetSafeHwnd())
        return;
    window->DestroyWindow();
    // The global is cleared before the delete so that PeekBusyMessageWnd cannot return a dead
    // object.
    if (window == g_busy)
        g_busy = nullptr;
    delete window;
}
