#pragma once
// A drawing context of a window, for measuring text. Fixed metrics of the stand-in: every font
// (the default GUI font, and a window without one) sets a character 6 pixels wide and a line 13
// pixels high; a tab counts as one character, a line feed is not measured.
#include <mfc/CString.h>
#include <mfc/Gdi.h>
#include <mfc/MfcExport.h>

class CWnd;

class MFC_API CClientDC {
public:
    explicit CClientDC(CWnd* window);
    // Answers the font selected before (the window's).
    CFont* SelectObject(CFont* font);
    CSize GetTextExtent(const CString& text) const;
    CSize GetTextExtent(LPCTSTR text, int count) const;

    static constexpr int kCharWidth = 6;
    static constexpr int kLineHeight = 13;

private:
    HFONT m_font = nullptr;
};
