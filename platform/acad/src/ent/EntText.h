#pragma once
// Helpers for texts (not exported).
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace qenacad::ent {

// A std::malloc copy the caller releases with std::free; null when memory is missing.
inline wchar_t* mallocCopy(const std::wstring& text) {
  auto* copy = static_cast<wchar_t*>(std::malloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy != nullptr) std::wmemcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace qenacad::ent

namespace qenacad::ent {

// The advance of a single-line text in the host's stand-in font: every character as wide as
// high, times the width factor.
inline double textWidth(const std::wstring& text, double height, double widthFactor) {
  return static_cast<double>(text.size()) * height * widthFactor;
}

}  // namespace qenacad::ent
