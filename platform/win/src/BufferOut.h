#pragma once
// The buffer convention of the path functions: the length copied without the zero, or, when the
// buffer is too small, the size needed including the zero.
#include <win/WinTypes.h>

#include <cwchar>
#include <string_view>

namespace qenwin::detail {

inline DWORD copyOut(std::wstring_view text, LPWSTR buffer, DWORD size) noexcept {
  if (!buffer || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  std::wmemcpy(buffer, text.data(), text.size());
  buffer[text.size()] = L'\0';
  return static_cast<DWORD>(text.size());
}

}  // namespace qenwin::detail
