/*
 * Formats doubles as fixed-point text by writing each into a stack buffer, then appending that
 * range to the caller's string. The wide and narrow overloads share one formatter, and the triples
 * are built from them.
 */
#include "corvex/framework/qenFixedText.h"

#include <charconv>
#include <cmath>

namespace {

// The text into buffer (352 characters hold the largest double); its end.
char* fixedText(char* buffer, double value, int decimals)
{
    if (!std::isfinite(value)) {
        // "inf", "-nan" ...: the decimals do not show.
        CString text;
        text.Format(L"%f", value);
        char* out = buffer;
        for (wchar_t c : text.str())
            *out++ = static_cast<char>(c);
        return out;
    }
    decimals = decimals < 0 ? 0 : decimals > 17 ? 17 : decimals;
    // A sign, 309 integer digits, the point and 17 decimals make at most 328 characters, so the
    // clamp above keeps to_chars within the buffer; no terminator is written.
    return std::to_chars(buffer, buffer + 352, value, std::chars_format::fixed, decimals).ptr;
}

}  // namespace

void qenAppendFixed(std::wstring& out, double value, int decimals)
{
    char buffer[352];
    // The characters are plain ASCII, so appending by iterator widens each one unchanged.
    out.append(buffer, fixedText(buffer, value, decimals));
}

void qenAppendFixed(std::string& out, double value, int decimals)
{
    char buffer[352];
    out.append(buffer, fixedText(buffer, value, decimals));
}

void qenAppendFixedTriple(std::string& out, double x, double y, double z, int decimals, char separator)
{
    qenAppendFixed(out, x, decimals);
    out += separator;
    qenAppendFixed(out, y, decimals);
    out += separator;
    qenAppendFixed(out, z, decimals);
}

CString qenFixedTriple(double x, double y, double z, int decimals, wchar_t separator)
{
    std::wstring text;
    text.reserve(48);
    qenAppendFixed(text, x, decimals);
    text += separator;
    qenAppendFixed(text, y, decimals);
    text += separator;
    qenAppendFixed(text, z, decimals);
    return CString(std::move(text));
}
