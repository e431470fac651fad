/*
 * Keeps the state of a wait message: visibility, text and a position within a range. Nothing is
 * drawn here, and Show has no effect before Create has succeeded.
 */
#include <halcore/CWaitMessage.h>

#include <algorithm>

bool CWaitMessage::Create(HWND parent)
{
    if (m_created)
        return false;
    m_created = true;
    m_parent = parent;
    return true;
}

void CWaitMessage::Show()
{
    if (m_created)
        m_visible = true;
}

void CWaitMessage::Hide()
{
    m_visible = false;
}

void CWaitMessage::SetText(const CString& text)
{
    m_text = text;
}

void CWaitMessage::SetRange(int lower, int upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    // Pulls the old position into the new range: 80 becomes 50 after SetRange(0, 50).
    m_position = std::clamp(m_position, m_lower, m_upper);
}

void CWaitMessage::SetProzent(int position)
{
    m_position = std::clamp(position, m_lower, m_upper);
}
