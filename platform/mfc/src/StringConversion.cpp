/*
 * Converts text between wide characters and a code page, skipping null input.
 */
#include <mfc/StringConversion.h>

CW2A::CW2A(const wchar_t* text, UINT codePage)
{
    if (text)
        m_text = qenwin::wideToCodePage(text, codePage);
}

CA2W::CA2W(const char* text, UINT codePage)
{
    if (text)
        m_text = qenwin::codePageToWide(text, codePage);
}
