/*
 * Converts between UTF-8 and wide text holding one code point per wchar_t. The public functions
 * loop over the input and leave single characters to decodeOne() and encodeOne(). Bad input does
 * not stop a conversion: it is replaced or escaped according to the mode.
 */
#include "Utf8.h"

#include <cstdint>

namespace qenwin::detail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one sequence at text[i]; answers its length, 0 when it is invalid.
size_t decodeOne(std::string_view text, size_t i, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  size_t length;
  char32_t value;
  // Smallest value that needs this length; anything below is an overlong form. C0 80 decodes to 0,
  // under 0x80, and is refused.
  char32_t minimum;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, value = b0 & 0x1F, minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, value = b0 & 0x0F, minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, value = b0 & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if (!isContinuation(b)) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  out = value;
  return length;
}

void encodeOne(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// `valid` is only ever set to false, so the caller must start it as true.
std::wstring utf8ToWide(std::string_view text, InvalidBytes mode, bool* valid) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    if (const size_t n = decodeOne(text, i, c)) {
      out += static_cast<wchar_t>(c);
      i += n;
      continue;
    }
    if (valid) *valid = false;
    const auto b = static_cast<unsigned char>(text[i]);
    // ASCII bytes always decode, so escaped bytes are 0x80 or more: FF becomes U+DCFF.
    out += static_cast<wchar_t>(mode == InvalidBytes::Escape ? 0xDC00 + b : kReplacement);
    // Only one byte is skipped, so decoding resumes at the very next one.
    ++i;
  }
  return out;
}

std::string wideToUtf8(std::wstring_view text, InvalidBytes mode, bool* valid) {
  std::string out;
  out.reserve(text.size());
  for (const wchar_t w : text) {
    const auto c = static_cast<char32_t>(w);
    // Reverses the escape, U+DCFF giving FF again, without clearing `valid`.
    if (mode == InvalidBytes::Escape && c >= 0xDC80 && c <= 0xDCFF) {
      out += static_cast<char>(c - 0xDC00);
    } else if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      if (valid) *valid = false;
      encodeOne(kReplacement, out);
    } else {
      encodeOne(c, out);
    }
  }
  return out;
}

}  // namespace qenwin::detail
