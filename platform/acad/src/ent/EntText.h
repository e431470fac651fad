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
