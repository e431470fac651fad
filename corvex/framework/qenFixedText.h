#pragma once
// Numbers with a fixed count of decimals, character for character as printf's "%.<n>f" writes
// them (rounding, "-0.000000", no exponent), without going through a format string: the text
// exports write millions of coordinates this way. Infinities and NaN take the formatter's path.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <string>

// Appends the value with that many decimals (0 to 17; others are brought into that range).
CORVEX_API void qenAppendFixed(std::wstring& out, double value, int decimals);
// The values with that many decimals, joined by the separator.
CORVEX_API CString qenFixedTriple(double x, double y, double z, int decimals, wchar_t separator);
