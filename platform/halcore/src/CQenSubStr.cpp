/*
 * Joins values into one separated string and splits such a string again. AddInit, then Add calls,
 * then AddEnd build the text; GetInit, then Get or Next until false, read it. Both directions
 * share m_text and m_sep, so one object does one job at a time.
 */
#include <halcore/CQenSubStr.h>

#include "detail/Text.h"

#include <mfc/Format.h>

using halcore::detail::view;

void CQenSubStr::AddInit(wchar_t sep)
{
    m_text.Empty();
    m_sep = sep;
    m_first = true;
    m_pos = -1;
}

void CQenSubStr::Add(const CString& token)
{
    // m_first, not an empty text, decides on the separator: adding "" and then "x" gives ";x" with
    // ';'.
    if (!m_first)
        m_text += m_sep;
    m_text += token;
    m_first = false;
}

void CQenSubStr::Add(int value)
{
    Add(CString(qenmfc::format(L"%d", value)));
}

void CQenSubStr::Add(double value)
{
    Add(CString(halcore::detail::doubleToText(value)));
}

const CString& CQenSubStr::AddEnd()
{
    return m_text;
}

void CQenSubStr::GetInit(const CString& text, wchar_t sep)
{
    m_text = text;
    m_sep = sep;
    m_first = true;
    // A position of -1 means no more tokens, so empty text yields none at all.
    m_pos = text.IsEmpty() ? -1 : 0;
}

// The token is a view into m_text and is valid only until that text changes.
bool CQenSubStr::Next(std::wstring_view& token)
{
    token = {};
    if (m_pos < 0)
        return false;
    const std::wstring_view text = view(m_text);
    const int end = m_text.Find(m_sep, m_pos);
    if (end < 0) {
        token = text.substr(static_cast<std::size_t>(m_pos));
        m_pos = -1;
    } else {
        token = text.substr(static_cast<std::size_t>(m_pos), static_cast<std::size_t>(end - m_pos));
        // After a trailing separator this equals the text length, so "a;" still yields a final
        // empty token.
        m_pos = end + 1;
    }
    return true;
}

bool CQenSubStr::Get(CString& token)
{
    std::wstring_view next;
    const bool found = Next(next);
    token.SetString(next.data(), static_cast<int>(next.size()));
    return found;
}

bool CQenSubStr::Get(int& value)
{
    std::wstring_view token;
    value = 0;
    if (!Next(token))
        return false;
    value = halcore::detail::leadingInt(token);
    return true;
}

bool CQenSubStr::Get(double& value)
{
    std::wstring_view token;
    value = 0;
    if (!Next(token))
        return false;
    value = halcore::detail::leadingDouble(token);
    return true;
}
