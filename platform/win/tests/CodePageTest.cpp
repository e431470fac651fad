/*
 * Converts text between wide strings and code pages in two layers: the qenwin string helpers
 * first, then the Windows functions with their buffer and error rules. The helpers report an
 * unavailable code page by an exception, the Windows functions by returning 0 and setting the last
 * error. Replacement of unconvertible text is the default in both directions, and a flag or an
 * argument changes it.
 */
#include <win/CodePage.h>
#include <win/WinError.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using qenwin::codePageToWide;
using qenwin::wideToCodePage;

TEST(CodePage, Cp1252RoundTrip) {
  const std::string bytes = wideToCodePage(L"Größe", 1252);
  EXPECT_EQ(bytes, std::string("\x47\x72\xF6\xDF\x65"));
  EXPECT_EQ(codePageToWide(bytes, 1252), L"Größe");
  // The 0x80-0x9F block is not Latin-1.
  EXPECT_EQ(wideToCodePage(L"€‚ž", 1252), std::string("\x80\x82\x9E"));
  EXPECT_EQ(codePageToWide("\x80\x9F", 1252), L"€Ÿ");
  // A byte without a character stands for itself, so nothing is lost.
  EXPECT_EQ(codePageToWide("\x81", 1252), std::wstring(1, L'\x81'));
  EXPECT_EQ(wideToCodePage(std::wstring(1, L'\x81'), 1252), "\x81");
  // A character outside the code page becomes '?'.
  EXPECT_EQ(wideToCodePage(L"Ω=1", 1252), "?=1");
  // Embedded zeros are text too.
  EXPECT_EQ(codePageToWide(std::string("a\0b", 3), 1252), std::wstring(L"a\0b", 3));
}

TEST(CodePage, AnsiAndUtf8AreUtf8) {
  for (unsigned cp : {static_cast<unsigned>(CP_ACP), static_cast<unsigned>(CP_UTF8)}) {
    // The literal is split before "e" because a hex escape takes as many hex digits as follow, and
    // e is one.
    EXPECT_EQ(wideToCodePage(L"Größe €", cp), "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC");
    EXPECT_EQ(codePageToWide("Gr\xC3\xB6\xC3\x9F" "e", cp), L"Größe");
  }
  // The invalid byte becomes a single U+FFFD and decoding goes on with the b after it.
  EXPECT_EQ(codePageToWide("a\xFF" "b", CP_UTF8), L"a\xFFFD" L"b");
  EXPECT_EQ(wideToCodePage(L"\U0001F600", CP_UTF8), "\xF0\x9F\x98\x80");
}

TEST(CodePage, UnavailableCodePageIsAnError) {
  EXPECT_FALSE(qenwin::isCodePageAvailable(12345));
  EXPECT_THROW(wideToCodePage(L"x", 12345), std::invalid_argument);
  EXPECT_THROW(codePageToWide("x", 12345), std::invalid_argument);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "x", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(qenwin::isCodePageAvailable(850));
  // The same byte 0x81 has no character in 1252, so this shows that the tables are really
  // separate.
  EXPECT_EQ(codePageToWide("\x81", 850), L"ü");
}

TEST(CodePage, WindowsConversionFunctions) {
  // Length -1: up to and with the zero; size 0: the size needed.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "Gr\xF6\xDF" "e", -1, nullptr, 0), 6);
  wchar_t wide[8];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "Gr\xF6\xDF" "e", -1, wide, 8), 6);
  EXPECT_STREQ(wide, L"Größe");
  // Three elements cannot take the six needed, so the result is 0 and not a partial count.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "Gr\xF6\xDF" "e", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // With this flag an invalid byte fails the call, where the helper above replaces it.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xFF", 2, wide, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));

  char narrow[8];
  BOOL usedDefault = FALSE;
  // An explicit length of 3 converts exactly three characters and adds no zero, which is why the
  // result is read back by length.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"aΩb", 3, narrow, 8, "#", &usedDefault), 3);
  EXPECT_EQ(std::string(narrow, 3), "a#b");
  EXPECT_TRUE(usedDefault);
  // Two bytes for ä and one for the zero make 3.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"ä", -1, nullptr, 0, nullptr, nullptr), 3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 8, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}
