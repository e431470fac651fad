#pragma once
// UTF-8 <-> wide (UTF-32) conversion shared by the code pages and the paths.
#include <string>
#include <string_view>

namespace qenwin::detail {

enum class InvalidBytes {
  Replace,  // an invalid byte becomes U+FFFD, a character that cannot be encoded becomes EF BF BD
  Escape,   // an invalid byte b becomes U+DC00+b and back (file names survive the round trip)
};

// `valid` (optional) turns false when the input held an invalid sequence.
std::wstring utf8ToWide(std::string_view text, InvalidBytes mode, bool* valid = nullptr);
std::string wideToUtf8(std::wstring_view text, InvalidBytes mode, bool* valid = nullptr);

}  // namespace qenwin::detail
