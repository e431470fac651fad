#pragma once
// Persistent name of an object in its database: a 64-bit number written as hexadecimal text.
#include <cstddef>
#include <cstdint>

#include <acad/AcDb.h>

class ACAD_API AcDbHandle {
public:
  constexpr AcDbHandle() = default;
  constexpr AcDbHandle(std::uint64_t value) : m_value(value) {}
  constexpr AcDbHandle(std::uint32_t low, std::uint32_t high)
      : m_value((static_cast<std::uint64_t>(high) << 32) | low) {}
  // Hexadecimal text, upper or lower case, at most 16 digits; anything else gives the null handle.
  explicit AcDbHandle(const wchar_t* hex);
  explicit AcDbHandle(const char* hex);

  AcDbHandle& operator=(std::uint64_t value) {
    m_value = value;
    return *this;
  }
  // Parses hexadecimal text as the constructor does.
  AcDbHandle& operator=(const wchar_t* hex);

  constexpr operator std::uint64_t() const { return m_value; }
  constexpr std::uint64_t value() const { return m_value; }
  constexpr bool isNull() const { return m_value == 0; }
  constexpr void setNull() { m_value = 0; }
  constexpr std::uint32_t low() const { return static_cast<std::uint32_t>(m_value); }
  constexpr std::uint32_t high() const { return static_cast<std::uint32_t>(m_value >> 32); }
  constexpr void setLow(std::uint32_t low) { m_value = (m_value & 0xFFFFFFFF00000000ULL) | low; }
  constexpr void setHigh(std::uint32_t high) {
    m_value = (m_value & 0xFFFFFFFFULL) | (static_cast<std::uint64_t>(high) << 32);
  }

  constexpr AcDbHandle& operator++() {
    ++m_value;
    return *this;
  }
  constexpr AcDbHandle operator++(int) {
    AcDbHandle old = *this;
    ++m_value;
    return old;
  }
  constexpr void increment() { ++m_value; }
  constexpr void decrement() { --m_value; }
  constexpr AcDbHandle operator+(const AcDbHandle& other) const { return m_value + other.m_value; }
  constexpr AcDbHandle& operator+=(const AcDbHandle& other) {
    m_value += other.m_value;
    return *this;
  }
  constexpr AcDbHandle operator-(const AcDbHandle& other) const { return m_value - other.m_value; }

  // Comparisons go through the conversion to std::uint64_t.

  // Writes the handle as upper-case hexadecimal without leading zeros ("0" for null) and a
  // terminating zero; at most bufLen characters including the zero, the text cut when it does
  // not fit. Nothing is written when bufLen is 0.
  void getIntoAsciiBuffer(wchar_t* buffer, std::size_t bufLen) const;
  template <std::size_t N>
  void getIntoAsciiBuffer(wchar_t (&buffer)[N]) const {
    getIntoAsciiBuffer(buffer, N);
  }
  void getIntoAsciiBuffer(char* buffer, std::size_t bufLen) const;

  // Copies the eight bytes, least significant first.
  void copyToOldType(unsigned char buf[8]) const;
  void copyFromOldType(const unsigned char buf[8]);

private:
  std::uint64_t m_value = 0;
};
