/*
 * Cuts a text at each character found in a separator set, one token per Next call, keeping empty
 * tokens.
 */
#include <halcore/CTokenizer.h>

#include <cwchar>

CTokenizer::CTokenizer(const CString& text, const CString& separators)
    : m_text(text), m_separators(separators), m_pos(text.IsEmpty() ? -1 : 0)
{
}

bool CTokenizer::Next(CString& token)
{
    token.Empty();
    if (m_pos < 0)
        return false;
    int end = m_pos;
    while (end < m_text.GetLength() && (m_separators.IsEmpty() || !std::wcschr(m_separators.GetString(), m_text[end])))
        ++end;
    token = m_text.Mid(m_pos, end - m_pos);
    // -1 marks the end, while a position at the text's length still yields one empty token: "a,"
    // gives "a" and "".
    m_pos = end < m_text.GetLength() ? end + 1 : -1;
    return true;
}

bool GetNotEmptyToken(const CString& text, const CString& separators, int index, CString& token)
{
    if (index < 0)
        return false;
    CTokenizer tokens(text, separators);
    CString piece;
    int n = 0;
    while (tokens.Next(piece)) {
        if (piece.IsEmpty())
            continue;
        // Empty pieces take no index: in "a,,b", index 1 is "b".
        if (n++ == index) {
            token = piece;
            return true;
        }
    }
    return false;
}
