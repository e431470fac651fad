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

// Attribute tags: not empty, no spaces.
inline bool isValidTag(const wchar_t* tag) {
  return tag != nullptr && *tag != 0 && std::wcschr(tag, L' ') == nullptr;
}

// Attribute flag bits as filed.
enum AttributeFlags : int { kAttInvisible = 1, kAttConstant = 2, kAttVerifiable = 4, kAttPreset = 8 };

}  // namespace qenacad::ent
