/*
 * Formats a double with a decimal point, either with fixed decimals or through DoubleToString.
 */
#include <halcore/NumberFormat.h>

#include <halcore/StringFormat.h>

CString FormatNumber(double value, int decimals, bool bFixed)
{
    if (!bFixed)
        return StringUtils::DoubleToString(value, decimals > 0 ? decimals : -1);
    if (decimals < 0)
        decimals = 0;
    CString text;
    text.Format(L"%.*f", decimals, value == 0.0 ? 0.0 : value);
    const int comma = text.Find(L',');
    if (comma >= 0)
        text.SetAt(comma, L'.');
    // Rounding can leave a bare minus sign: -0.001 with two decimals gives "-0.00", which becomes
    // "0.00".
    bool allZero = true;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != L'-' && text[i] != L'0' && text[i] != L'.')
            allZero = false;
    if (allZero && text.GetLength() > 0 && text[0] == L'-')
        text = text.Mid(1);
    return text;
}
