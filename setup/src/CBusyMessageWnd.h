#pragma once
// The busy window: a small borderless box centred on the current wizard page with one or a few
// lines of text, shown while the worker runs a helper program without a window of its own.
// One per process: GetBusyMessageWnd makes it, CloseBusyMessageWnd destroys and deletes it
// (an object that never got a window stays). Used by the installation worker's thread only.
#include <mfc/AfxControls.h>
#include <mfc/CString.h>
#include <mfc/CWnd.h>

class CBusyMessageWnd : public CWnd {
public:
    CBusyMessageWnd() = default;
    ~CBusyMessageWnd() override;

    void SetBusyMessageText(const CString& text) { m_message = text; }
    const CString& GetMessageText() const noexcept { return m_message; }
    // Creates and shows the window on parent (else the thread's main window; none: nothing).
    void Show(CWnd* parent);
    const RECT& TextRect() const noexcept { return m_textRect; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    CStatic& TextControl() noexcept { return m_text; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CStatic m_text;
    CString m_message;
    RECT m_textRect{0, 0, 0, 0};
    int m_width = 0;
    int m_height = 0;
};

// The process's busy window object, made on first use.
CBusyMessageWnd* GetBusyMessageWnd();
// The current object without making one (null when there is none).
CBusyMessageWnd* PeekBusyMessageWnd();
void SetBusyMessageText(const CString& text);
// Nothing when the window is visible already.
void ShowBusyMessageWnd(CBusyMessageWnd* window, CWnd* parent);
void CloseBusyMessageWnd(CBusyMessageWnd* window);
