/*
 * Text is measured with a fixed character cell, so the selected font is remembered but does not
 * change the result.
 */
#include <mfc/CClientDC.h>

#include <mfc/CWnd.h>

CClientDC::CClientDC(CWnd* window)
{
    if (window)
        if (CFont* font = window->GetFont())
            m_font = font->m_hObject;
}

CFont* CClientDC::SelectObject(CFont* font)
{
    CFont* previous = CFont::FromHandle(m_font);
    m_font = font ? font->m_hObject : nullptr;
    return previous;
}

CSize CClientDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

// Line breaks take no width and add no height: "ab\ncd" with count 5 measures four cells by one
// line. Null text has width 0.
CSize CClientDC::GetTextExtent(LPCTSTR text, int count) const
{
    int chars = 0;
    for (int i = 0; text && i < count; ++i)
        if (text[i] != L'\n' && text[i] != L'\r')
            ++chars;
    return CSize(chars * kCharWidth, kLineHeight);
}
