/*
 * Picks fields out of separated text and formats text from typed parameters in printf style. The
 * format is scanned once: each conversion found is cut out and formatted alone, with its parameter
 * first converted to the kind its letter asks for. A mismatch between letter and parameter type
 * therefore never reaches the underlying formatter.
 */
#include <halcore/StringFormat.h>

#include "detail/Text.h"

#include <cmath>

using halcore::detail::view;

// Fields count from zero: index 1 of "a;b;c" is "b". Too high an index gives an empty string, just
// like an empty field.
CString substr(const CString& text, int index, wchar_t sep)
{
    if (index < 0)
        return CString();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int next = text.Find(sep, start);
        if (next < 0)
            return CString();
        start = next + 1;
    }
    const int end = text.Find(sep, start);
    return end < 0 ? text.Mid(start) : text.Mid(start, end - start);
}

namespace {

// Length of the printf conversion at text[i] == '%', 0 when there is none.
std::size_t conversionLength(std::wstring_view text, std::size_t i)
{
    // The parts are taken in printf order: flags, width, precision, length, letter. A star for the
    // width is not accepted, so such text is no conversion.
    std::size_t j = i + 1;
    while (j < text.size() && std::wstring_view(L"-+ #0").find(text[j]) != std::wstring_view::npos)
        ++j;
    while (j < text.size() && text[j] >= L'0' && text[j] <= L'9')
        ++j;
    if (j < text.size() && text[j] == L'.') {
        ++j;
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9')
            ++j;
    }
    // Longer modifiers must precede their own beginnings: if "l" came before "ll", "%lld" would
    // stop at the second l and be rejected.
    for (std::wstring_view len : {L"I64", L"I32", L"ll", L"hh", L"h", L"l", L"L", L"I", L"z", L"j", L"t"})
        if (text.substr(j, len.size()) == len) {
            j += len.size();
            break;
        }
    if (j < text.size() && std::wstring_view(L"diouxXcCsSfFeEgGaA").find(text[j]) != std::wstring_view::npos)
        return j + 1 - i;
    return 0;
}

std::wstring formatOne(std::wstring_view convSpec, const CFormatParam& p)
{
    const wchar_t conv = convSpec.back();
    qenmfc::FormatArg arg;
    std::wstring textHolder;
    if (conv == L's' || conv == L'S') {
        // Always a wide string: the format is wide, so %S is rewritten to %ls.
        switch (p.GetType()) {
        case CFormatParam::eText: textHolder = view(p.GetText()); break;
        case CFormatParam::eInt: textHolder = std::to_wstring(p.GetInt()); break;
        case CFormatParam::eDouble: textHolder = halcore::detail::doubleToText(p.GetDouble()); break;
        default: break;
        }
        arg.kind = qenmfc::FormatArg::Kind::Wide;
        // Only a pointer is stored, so textHolder has to live until formatArgs returns.
        arg.w = textHolder.c_str();
        // Flags, width and precision are kept: "%-10S" becomes "%-10s".
        std::wstring wide(convSpec.substr(0, convSpec.size() - 1));
        wide += L's';
        return qenmfc::formatArgs(wide, &arg, 1);
    }
    const bool floating = std::wstring_view(L"fFeEgGaA").find(conv) != std::wstring_view::npos;
    double d = 0;
    long long i = 0;
    switch (p.GetType()) {
    case CFormatParam::eInt: d = static_cast<double>(p.GetInt()); i = p.GetInt(); break;
    case CFormatParam::eDouble:
        d = p.GetDouble();
        // Casting a value outside the range of long long is undefined, so those, infinities and
        // NaN become 0. The limit lies just below 2^63, about 9.22e18.
        i = std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<long long>(d) : 0;
        break;
    case CFormatParam::eText:
        d = halcore::detail::leadingDouble(view(p.GetText()));
        i = halcore::detail::leadingInt(view(p.GetText()));
        break;
    default: break;
    }
    if (floating) {
        arg.kind = qenmfc::FormatArg::Kind::Double;
        arg.d = d;
    } else {
        arg.kind = qenmfc::FormatArg::Kind::Signed;
        arg.i = i;
    }
    return qenmfc::formatArgs(convSpec, &arg, 1);
}

}  // namespace

CString FormatText(const CString& format, const CFormatParam& p1, const CFormatParam& p2, const CFormatParam& p3,
                   const CFormatParam& p4, const CFormatParam& p5, const CFormatParam& p6, const CFormatParam& p7,
                   const CFormatParam& p8)
{
    const CFormatParam* params[8] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8};
    const CFormatParam unused;
    const std::wstring_view f = view(format);
    std::wstring out;
    std::size_t nextParam = 0;
    for (std::size_t i = 0; i < f.size();) {
        const wchar_t c = f[i];
        // A form such as "2!%s" names its parameter and does not advance the running count:
        // "2!%s-%d" uses p2, then p1.
        if (c >= L'1' && c <= L'8' && i + 2 < f.size() && f[i + 1] == L'!' && f[i + 2] == L'%') {
            if (const std::size_t len = conversionLength(f, i + 2)) {
                out += formatOne(f.substr(i + 2, len), *params[c - L'1']);
                i += 2 + len;
                continue;
            }
        }
        if (c == L'%') {
            if (i + 1 < f.size() && f[i + 1] == L'%') {
                out += L'%';
                i += 2;
                continue;
            }
            if (const std::size_t len = conversionLength(f, i)) {
                // From the ninth unnumbered conversion on, the default parameter stands in.
                out += formatOne(f.substr(i, len), nextParam < 8 ? *params[nextParam] : unused);
                ++nextParam;
                i += len;
                continue;
            }
        }
        // Plain text lands here, and so does a percent sign that begins no conversion.
        out += c;
        ++i;
    }
    return CString(std::move(out));
}

CString StringUtils::DoubleToString(double value, int decimals)
{
    if (value == 0)
        value = 0;  // no "-0"
    if (decimals < 0)
        return CString(halcore::detail::doubleToText(value));
    const std::wstring convSpec = L"%." + std::to_wstring(decimals > 30 ? 30 : decimals) + L"f";
    std::wstring text = qenmfc::format(convSpec.c_str(), value);
    // Zeros are cut only behind a decimal point, or "100" would shrink to "1". "1.500" becomes
    // "1.5" and "2.000" becomes "2".
    if (text.find(L'.') != std::wstring::npos) {
        while (!text.empty() && text.back() == L'0')
            text.pop_back();
        if (!text.empty() && text.back() == L'.')
            text.pop_back();
    }
    // Small negative values can round to this: -0.001 with two decimals gives "-0.00", trimmed to
    // "-0".
    if (text == L"-0")
        text = L"0";
    return CString(std::move(text));
}
