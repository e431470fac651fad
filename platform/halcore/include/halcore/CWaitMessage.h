#pragma once
// A modeless progress window: a text and a bar. Without a screen there is no window; the object
// keeps what it would show, so that callers and tests can read it. The position is kept within
// the range; SetProzent before Create is kept too.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

class HALCORE_API CWaitMessage {
public:
    CWaitMessage() = default;
    ~CWaitMessage() = default;
    CWaitMessage(const CWaitMessage&) = delete;
    CWaitMessage& operator=(const CWaitMessage&) = delete;

    // Creates the (hidden) window over parent; false when it exists already.
    bool Create(HWND parent = nullptr);
    void Show();
    void Hide();
    void SetText(const CString& text);
    // A range whose upper end is below the lower end is turned round.
    void SetRange(int lower, int upper);
    void SetProzent(int position);

    bool IsCreated() const noexcept { return m_created; }
    bool IsVisible() const noexcept { return m_visible; }
    const CString& GetText() const noexcept { return m_text; }
    int GetLower() const noexcept { return m_lower; }
    int GetUpper() const noexcept { return m_upper; }
    int GetProzent() const noexcept { return m_position; }

private:
    bool m_created = false;
    bool m_visible = false;
    HWND m_parent = nullptr;
    CString m_text;
    int m_lower = 0;
    int m_upper = 100;
    int m_position = 0;
};
