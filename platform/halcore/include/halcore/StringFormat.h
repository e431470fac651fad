#pragma once
// printf-style formatting through the one formatter (<mfc/Format.h>): sformat and
// CStringFormat; FormatText with numbered parameters; substr.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/Format.h>

#include <concepts>

template <class... A>
CString sformat(const wchar_t* format, const A&... args)
{
    return CString(qenmfc::format(format, args...));
}

template <class... A>
CString sformat(const char* format, const A&... args)
{
    return CString(CStringA(qenmfc::format(format, args...)));
}

// A CString made by formatting: CString s = CStringFormat(L"%d mm", 5);
class CStringFormat : public CString {
public:
    template <class... A>
    explicit CStringFormat(const wchar_t* format, const A&... args) : CString(qenmfc::format(format, args...))
    {
    }
};

// Field number index (from 0) of text split at sep; empty when missing.
HALCORE_API CString substr(const CString& text, int index, wchar_t sep);

// One typed parameter of FormatText; its type tag: 1 unused, 3 integer, 5 double, 31 text.
class HALCORE_API CFormatParam {
public:
    enum EType { eUnused = 1, eInt = 3, eDouble = 5, eText = 31 };

    CFormatParam() = default;
    template <std::integral T>
    CFormatParam(T value) : m_type(eInt), m_int(static_cast<long long>(value))
    {
    }
    template <std::floating_point T>
    CFormatParam(T value) : m_type(eDouble), m_double(static_cast<double>(value))
    {
    }
    CFormatParam(const wchar_t* text) : m_type(eText), m_text(text) {}
    CFormatParam(const CString& text) : m_type(eText), m_text(text) {}

    EType GetType() const noexcept { return m_type; }
    long long GetInt() const noexcept { return m_int; }
    double GetDouble() const noexcept { return m_double; }
    const CString& GetText() const noexcept { return m_text; }

private:
    EType m_type = eUnused;
    long long m_int = 0;
    double m_double = 0;
    CString m_text;
};

// Fills format with up to eight parameters. "n!%conv" (n from 1 to 8) formats parameter n
// with the printf conversion conv ("<1!%s|2!%.2f>"); a plain conversion takes the next
// parameter in order. A parameter of another kind than its conversion asks for is converted
// (a number for %s as its text, a text for %d or %f as its leading number); an unused one is
// the empty text or 0.
HALCORE_API CString FormatText(const CString& format, const CFormatParam& p1 = {}, const CFormatParam& p2 = {},
                               const CFormatParam& p3 = {}, const CFormatParam& p4 = {},
                               const CFormatParam& p5 = {}, const CFormatParam& p6 = {},
                               const CFormatParam& p7 = {}, const CFormatParam& p8 = {});

class HALCORE_API StringUtils {
public:
    // decimals < 0: the shortest text that reads back as the same number ("2.5", "0.1", "100");
    // otherwise rounded to that many decimals with trailing zeros dropped ("2.50" -> "2.5").
    // '.' always; never "-0".
    static CString DoubleToString(double value, int decimals = -1);
};
