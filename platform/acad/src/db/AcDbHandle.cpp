/*
 * Converts 64-bit handles to and from hexadecimal text and an eight-byte array. Both character
 * widths share the same two templates.
 */
#include <acad/AcDbHandle.h>

namespace {

template <class Char>
std::uint64_t parseHex(const Char* text) {
  if (!text) return 0;
  std::uint64_t value = 0;
  int digits = 0;
  for (; *text; ++text) {
    const Char c = *text;
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return 0;
    // Text with a non-hex character or more than 16 digits yields 0, the same as null or empty
    // text. "1F" gives 1 * 16 + 15 = 31.
    if (++digits > 16) return 0;
    value = (value << 4) | d;
  }
  return value;
}

template <class Char>
void toHex(std::uint64_t value, Char* buffer, std::size_t bufLen) {
  if (!buffer || bufLen == 0) return;
  Char digits[17];
  int n = 0;
  // Digits come out lowest first and are reversed below; do-while makes zero print as "0". A short
  // buffer keeps the leading digits: 0x1F with bufLen 2 gives "1".
  do {
    const unsigned d = static_cast<unsigned>(value & 0xF);
    digits[n++] = static_cast<Char>(d < 10 ? '0' + d : 'A' + d - 10);
    value >>= 4;
  } while (value != 0);
  std::size_t out = 0;
  while (n > 0 && out + 1 < bufLen) buffer[out++] = digits[--n];
  buffer[out] = 0;
}

}  // namespace

AcDbHandle::AcDbHandle(const wchar_t* hex) : m_value(parseHex(hex)) {}
AcDbHandle::AcDbHandle(const char* hex) : m_value(parseHex(hex)) {}

AcDbHandle& AcDbHandle::operator=(const wchar_t* hex) {
  m_value = parseHex(hex);
  return *this;
}

void AcDbHandle::getIntoAsciiBuffer(wchar_t* buffer, std::size_t bufLen) const { toHex(m_value, buffer, bufLen); }
void AcDbHandle::getIntoAsciiBuffer(char* buffer, std::size_t bufLen) const { toHex(m_value, buffer, bufLen); }

// The lowest byte goes first: 0x1F2 is stored as F2, 01, then zeros.
void AcDbHandle::copyToOldType(unsigned char buf[8]) const {
  for (int i = 0; i < 8; ++i) buf[i] = static_cast<unsigned char>(m_value >> (8 * i));
}

void AcDbHandle::copyFromOldType(const unsigned char buf[8]) {
  m_value = 0;
  for (int i = 0; i < 8; ++i) m_value |= static_cast<std::uint64_t>(buf[i]) << (8 * i);
}
