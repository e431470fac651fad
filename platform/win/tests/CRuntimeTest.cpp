/*
 * Pins down the Windows-style C runtime functions with fixed inputs: comparison ignoring case,
 * number parsing, case conversion and bounded copies. The tests share nothing with each other.
 * Inside the copy test the steps do depend on their order, because they reuse one buffer and some
 * start from the text an earlier step left there.
 */
#include <win/CRuntime.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

TEST(CRuntime, ComparisonsIgnoringCase) {
  struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
  };
  const Case cases[] = {
      {L"Halcore_140x64", L"HALCORE_140X64", 0}, {L"größe", L"GRÖßE", 0}, {L"abc", L"ABD", -1},
      {L"b", L"A", 1},  {L"ab", L"a", 1}, {L"_", L"a", -1} /* compared as lower case */, {L"", L"", 0},
  };
  for (const Case& c : cases) {
    const int r = _wcsicmp(c.a, c.b);
    // Only the sign of a comparison is promised, so the result is reduced to -1, 0 or 1: for r =
    // 32 this is 1 - 0 = 1.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << std::wstring(c.a) << L" / " << c.b;
  }
  EXPECT_EQ(_wcsnicmp(L"HALCORE_x", L"halcore_y", 8), 0);
  // Eight characters end at the underscore; the ninth, x against y, is the first that differs.
  EXPECT_NE(_wcsnicmp(L"HALCORE_x", L"halcore_y", 9), 0);
  EXPECT_EQ(_stricmp("Error", "ERROR"), 0);
  EXPECT_LT(_strnicmp("abc", "ABD", 3), 0);
}

TEST(CRuntime, NumbersFromText) {
  EXPECT_EQ(_wtoi(L"  -42abc"), -42);
  EXPECT_EQ(_wtoi(L"+7"), 7);
  EXPECT_EQ(_wtoi(L"x1"), 0);
  EXPECT_EQ(_wtoi(L"99999999999"), INT_MAX);
  EXPECT_EQ(_wtoi(L"-99999999999"), INT_MIN);
  EXPECT_EQ(_wtol(L"3000000000"), 2147483647L) << "long has 32 bits on the original platform";
  EXPECT_EQ(_wtoi64(L"-9223372036854775808"), LLONG_MIN);
  EXPECT_EQ(_wtoi64(L"99999999999999999999"), LLONG_MAX);
  // Parsing stops at the first character that cannot continue the number: 12.5e1 gives 125 and
  // "mm" is ignored.
  EXPECT_DOUBLE_EQ(_wtof(L" 12.5e1mm"), 125.0);
  EXPECT_DOUBLE_EQ(_wtof(L"-0.25"), -0.25);
  EXPECT_EQ(_wtof(L"1,5"), 1.0) << "the decimal point is always '.'";
  EXPECT_EQ(_wtof(L"abc"), 0.0);
  EXPECT_TRUE(std::isinf(_wtof(L"1e999")));
  EXPECT_EQ(_wtoi(nullptr), 0);
}

TEST(CRuntime, CaseConversionInPlace) {
  wchar_t text[] = L"straße äöü Ÿÿ";
  EXPECT_EQ(_wcsupr(text), text);
  // The ß stays, since an in-place conversion has no room to grow it into two letters.
  EXPECT_STREQ(text, L"STRAßE ÄÖÜ ŸŸ");
  EXPECT_STREQ(_wcslwr(text), L"straße äöü ÿÿ");
  char narrow[] = "Mixed 1";
  EXPECT_STREQ(_strupr(narrow), "MIXED 1");
}

TEST(CRuntime, BoundedCopies) {
  // Five characters and the zero fill this buffer. Text that does not fit gives ERANGE and leaves
  // an empty string, unless _TRUNCATE asks for a cut.
  wchar_t buffer[6];
  EXPECT_EQ(wcscpy_s(buffer, L"abcde"), 0);
  EXPECT_STREQ(buffer, L"abcde");
  EXPECT_EQ(wcscpy_s(buffer, L"abcdef"), ERANGE);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(wcsncpy_s(buffer, L"abcdefgh", 3), 0);
  EXPECT_STREQ(buffer, L"abc");
  EXPECT_EQ(wcsncpy_s(buffer, L"abcdefgh", _TRUNCATE), STRUNCATE);
  EXPECT_STREQ(buffer, L"abcde");
  // An explicit count of 6 needs seven elements with the zero, so it fails where _TRUNCATE would
  // shorten.
  EXPECT_EQ(wcsncpy_s(buffer, L"abcdefgh", 6), ERANGE);
  wcscpy_s(buffer, L"ab");
  EXPECT_EQ(wcscat_s(buffer, L"cde"), 0);
  EXPECT_STREQ(buffer, L"abcde");
  EXPECT_EQ(wcscat_s(buffer, L"f"), ERANGE);
  EXPECT_STREQ(buffer, L"");
  EXPECT_EQ(wcscpy_s(buffer, nullptr), EINVAL);
  EXPECT_EQ(wcscpy_s(nullptr, 4, L"x"), EINVAL);
  EXPECT_EQ(_countof(buffer), 6u);
  char narrow[4];
  EXPECT_EQ(strcpy_s(narrow, "abc"), 0);
  EXPECT_EQ(strcat_s(narrow, "d"), ERANGE);
}
