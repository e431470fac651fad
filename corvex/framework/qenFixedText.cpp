#include "corvex/framework/qenFixedText.h"

#include <charconv>
#include <cmath>

void qenAppendFixed(std::wstring& out, double value, int decimals)
{
    if (!std::isfinite(value)) {
        // "inf", "-nan" ...: the decimals do not show.
        CString text;
        text.Format(L"%f", value);
        out += text.str();
        return;
    }
    decimals = decimals < 0 ? 0 : decimals > 17 ? 17 : decimals;
    // The largest double has 309 digits before the point.
    char buffer[352];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    out.append(buffer, result.ptr);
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
