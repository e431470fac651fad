#pragma once
// Attribute texts of the space-boundary export that hold lists: cut at each separator, empty
// pieces (a separator at the end, doubled separators) left out; numbers read with _wtof.
#include <mfc/CString.h>

#include <cstdint>
#include <vector>

namespace spaceboundary {

std::vector<CString> listOf(const CString& text, const wchar_t* separators);
std::vector<double> numbersOf(const CString& text, const wchar_t* separators);
// The engine's 8-bit text (length given, null allowed) as a wide text, by the default conversion.
CString wideOf(const char* chars, std::int64_t length);

}  // namespace spaceboundary
