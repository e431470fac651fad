#pragma once
// Numbers with a fixed count of decimals, character for character as printf's "%.<n>f" writes
// them (rounding, "-0.000000", no exponent), without going through a format string: the text
// exports write millions of coordinates this way. Infinities and NaN take the formatter's path.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <charconv>
#include <string>

// Appends the value with that many decimals (0 to 17; others are brought into that range).
CORVEX_API void qenAppendFixed(std::wstring& out, double value, int decimals);
// The values with that many decimals, joined by the separator.
CORVEX_API CString qenFixedTriple(double x, double y, double z, int decimals, wchar_t separator);
// The same text as bytes, for writers that build their lines narrow.
CORVEX_API void qenAppendFixed(std::string& out, double value, int decimals);
// The three values, joined by the separator.
CORVEX_API void qenAppendFixedTriple(std::string& out, double x, double y, double z, int decimals, char separator);

// The decimal digits of n, as "%i" writes them.
inline void qenAppendInt(std::string& out, long long n)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}
inline void qenAppendInt(std::wstring& out, long long n)
{
    char buffer[24];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, n).ptr);
}
