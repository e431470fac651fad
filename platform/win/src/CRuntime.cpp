/*
 * Implements the Microsoft-style C runtime functions for caseless comparison, number parsing,
 * in-place case change and bounded copying. The public functions at the end are thin wrappers over
 * shared helpers, mostly templates that serve both char and wchar_t. Wide case mapping uses fixed
 * ranges for Latin, Greek and Cyrillic and does not consult the locale, while the narrow functions
 * change ASCII letters alone. Null text is accepted by the comparisons, parsers and case
 * converters, and the bounded copies report it as an error.
 */
#include <win/CRuntime.h>

#include <clocale>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>
#include <string>

namespace qenwin {

// Maps by fixed ranges, and characters outside them come back unchanged. The order matters in
// places: the final sigma 0x3C2 has to be caught before the Greek range, which would turn it into
// 0x3A2.
wchar_t upperChar(wchar_t c) noexcept {
  const auto u = static_cast<uint32_t>(c);
  if (u >= 'a' && u <= 'z') return static_cast<wchar_t>(u - 32);
  if (u < 0x80) return c;
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<wchar_t>(u - 32);
  if (u == 0xFF) return static_cast<wchar_t>(0x178);
  // Latin Extended-A: pairs of upper and lower case, the dotted and dotless i aside.
  if (u >= 0x100 && u <= 0x137 && u != 0x131) return static_cast<wchar_t>(u & ~1u);
  // Here the upper case is the odd number, unlike the neighbouring ranges: 0x13A becomes 0x139,
  // and 0x139 stays.
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return static_cast<wchar_t>(u % 2 == 0 ? u - 1 : u);
  if (u >= 0x14A && u <= 0x177) return static_cast<wchar_t>(u & ~1u);
  // Greek and Cyrillic
  if (u == 0x3C2) return static_cast<wchar_t>(0x3A3);
  if (u >= 0x3B1 && u <= 0x3C9) return static_cast<wchar_t>(u - 32);
  if (u >= 0x430 && u <= 0x44F) return static_cast<wchar_t>(u - 32);
  if (u >= 0x450 && u <= 0x45F) return static_cast<wchar_t>(u - 80);
  return c;
}

// Mirrors upperChar, but a round trip can change a character: the final sigma 0x3C2 goes up to
// 0x3A3 and comes down as 0x3C3.
wchar_t lowerChar(wchar_t c) noexcept {
  const auto u = static_cast<uint32_t>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<wchar_t>(u + 32);
  if (u < 0x80) return c;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<wchar_t>(u + 32);
  if (u == 0x178) return static_cast<wchar_t>(0xFF);
  // Setting the low bit leaves characters that are already lower case alone: 0x100 and 0x101 both
  // give 0x101. The dotted capital I, 0x130, is left out because 0x131 is not its lower case.
  if (u >= 0x100 && u <= 0x137 && u != 0x130) return static_cast<wchar_t>(u | 1u);
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return static_cast<wchar_t>(u % 2 == 1 ? u + 1 : u);
  if (u >= 0x14A && u <= 0x177) return static_cast<wchar_t>(u | 1u);
  if (u >= 0x391 && u <= 0x3A9 && u != 0x3A2) return static_cast<wchar_t>(u + 32);
  if (u >= 0x410 && u <= 0x42F) return static_cast<wchar_t>(u + 32);
  if (u >= 0x400 && u <= 0x40F) return static_cast<wchar_t>(u + 80);
  return c;
}

}  // namespace qenwin

namespace {

// Going through unsigned char keeps bytes from 0x80 up positive, so they sort after ASCII whatever
// the signedness of char.
int foldNarrow(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

int foldWide(wchar_t c) noexcept { return static_cast<int>(qenwin::lowerChar(c)); }

// Returns -1, 0 or 1. A null string sorts before a non-null one, two nulls are equal, and this
// holds even when count is 0.
template <class Char, class Fold>
int compareIgnoringCase(const Char* a, const Char* b, size_t count, Fold fold) noexcept {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  for (size_t i = 0; i < count; ++i) {
    const int ca = fold(a[i]);
    const int cb = fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    // Both characters are equal here, so one zero means both strings end. Without this stop the
    // unbounded callers, which pass SIZE_MAX, would read past the terminator.
    if (ca == 0) return 0;
  }
  return 0;
}

bool isBlank(wchar_t c) noexcept { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Leading blanks, sign, digits; saturates at [low, high].
long long parseInteger(const wchar_t* text, long long low, long long high) noexcept {
  if (!text) return 0;
  while (isBlank(*text)) ++text;
  bool negative = false;
  if (*text == L'+' || *text == L'-') negative = *text++ == L'-';
  // Accumulate as a negative number: its range holds the lowest value.
  long long value = 0;
  // For 32-bit bounds a positive number stops at -2147483647 and a negative one at -2147483648.
  const long long limit = negative ? low : -high;
  for (; *text >= L'0' && *text <= L'9'; ++text) {
    const int digit = *text - L'0';
    long long next;
    // Checks 64-bit overflow first, then the requested bounds. With 32-bit limits, "2147483648"
    // reaches -2147483648, which is below -2147483647, so the result saturates at 2147483647.
    if (__builtin_mul_overflow(value, 10, &next) || __builtin_sub_overflow(next, digit, &next) || next < limit) {
      value = limit;
      break;
    }
    value = next;
  }
  return negative ? value : -value;
}

template <class Char, class Convert>
Char* convertInPlace(Char* text, Convert convert) noexcept {
  if (text)
    for (Char* p = text; *p; ++p) *p = convert(*p);
  return text;
}

// Looks at no more than max characters, so s needs no terminator within that range.
template <class Char>
size_t boundedLength(const Char* s, size_t max) noexcept {
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

// Copies at most count characters and always terminates a usable dest. With destSize 4 and source
// "abcdef", count 2 gives "ab"; count 6 empties dest and returns ERANGE; _TRUNCATE gives "abc" and
// STRUNCATE.
template <class Char>
errno_t copyBounded(Char* dest, size_t destSize, const Char* src, size_t count) noexcept {
  if (!dest || destSize == 0) return EINVAL;
  if (!src) {
    dest[0] = 0;
    return EINVAL;
  }
  const bool truncate = count == _TRUNCATE;
  // When truncating, destSize characters are enough to learn that the text does not fit, so a long
  // source is not scanned to its end.
  size_t n = boundedLength(src, truncate ? destSize : count);
  errno_t result = 0;
  if (n >= destSize) {
    if (!truncate) {
      dest[0] = 0;
      return ERANGE;
    }
    n = destSize - 1;
    result = STRUNCATE;
  }
  // memmove allows src and dest to overlap.
  std::memmove(dest, src, n * sizeof(Char));
  dest[n] = 0;
  return result;
}

// Appends all of src or nothing. On a null src or lack of room dest is emptied, so the text it
// held is lost too. With destSize 6 and "abc" in place, "de" fits, but "def" would leave no room
// for the zero and returns ERANGE.
template <class Char>
errno_t appendBounded(Char* dest, size_t destSize, const Char* src) noexcept {
  if (!dest || destSize == 0) return EINVAL;
  const size_t used = boundedLength(dest, destSize);
  // No terminator within destSize means dest holds no valid string to append to.
  if (used == destSize || !src) {
    dest[0] = 0;
    return EINVAL;
  }
  const size_t n = boundedLength(src, destSize - used);
  if (used + n >= destSize) {
    dest[0] = 0;
    return ERANGE;
  }
  std::memmove(dest + used, src, n * sizeof(Char));
  dest[used + n] = 0;
  return 0;
}

}  // namespace

int _wcsicmp(const wchar_t* a, const wchar_t* b) noexcept { return compareIgnoringCase(a, b, SIZE_MAX, foldWide); }
int _wcsnicmp(const wchar_t* a, const wchar_t* b, size_t count) noexcept {
  return compareIgnoringCase(a, b, count, foldWide);
}
int _stricmp(const char* a, const char* b) noexcept { return compareIgnoringCase(a, b, SIZE_MAX, foldNarrow); }
int _strnicmp(const char* a, const char* b, size_t count) noexcept {
  return compareIgnoringCase(a, b, count, foldNarrow);
}

// int and long are 32 bits on the original platform.
int _wtoi(const wchar_t* text) noexcept { return static_cast<int>(parseInteger(text, INT32_MIN, INT32_MAX)); }
// Saturates at the 32-bit limits even where long is wider, so callers see the same values as
// _wtoi.
long _wtol(const wchar_t* text) noexcept { return static_cast<long>(parseInteger(text, INT32_MIN, INT32_MAX)); }
long long _wtoi64(const wchar_t* text) noexcept { return parseInteger(text, LLONG_MIN, LLONG_MAX); }

double _wtof(const wchar_t* text) noexcept {
  if (!text) return 0.0;
  // The number is plain ASCII: take the ASCII prefix and read it in the "C" locale.
  std::string ascii;
  // Stops at the first character outside ASCII; strtod_l then ignores whatever follows the number.
  for (const wchar_t* p = text; *p > 0 && *p < 0x80; ++p) ascii += static_cast<char>(*p);
  // Created once and kept. A fixed "C" locale keeps the decimal point a dot whatever setlocale has
  // chosen.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtod_l(ascii.c_str(), nullptr, cLocale);
}

// Works one character at a time within the given buffer, so the length stays the same; a null text
// is returned as null.
wchar_t* _wcsupr(wchar_t* text) noexcept { return convertInPlace(text, qenwin::upperChar); }
wchar_t* _wcslwr(wchar_t* text) noexcept { return convertInPlace(text, qenwin::lowerChar); }
char* _strupr(char* text) noexcept {
  return convertInPlace(text, [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
}
char* _strlwr(char* text) noexcept {
  return convertInPlace(text, [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
}

errno_t wcscpy_s(wchar_t* dest, size_t destSize, const wchar_t* src) noexcept {
  // One less than SIZE_MAX, so the count is not taken for _TRUNCATE and an overlong source fails
  // instead of being cut.
  return copyBounded(dest, destSize, src, SIZE_MAX - 1);
}
errno_t wcsncpy_s(wchar_t* dest, size_t destSize, const wchar_t* src, size_t count) noexcept {
  return copyBounded(dest, destSize, src, count);
}
errno_t wcscat_s(wchar_t* dest, size_t destSize, const wchar_t* src) noexcept { return appendBounded(dest, destSize, src); }
errno_t strcpy_s(char* dest, size_t destSize, const char* src) noexcept {
  return copyBounded(dest, destSize, src, SIZE_MAX - 1);
}
errno_t strncpy_s(char* dest, size_t destSize, const char* src, size_t count) noexcept {
  return copyBounded(dest, destSize, src, count);
}
errno_t strcat_s(char* dest, size_t destSize, const char* src) noexcept { return appendBounded(dest, destSize, src); }
