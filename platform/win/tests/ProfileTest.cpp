// INI files and the system language.
#include <win/Locale.h>
#include <win/Profile.h>

#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The size counts characters including the terminating null, so a small one forces truncation. The
// buffer is cut to the returned length, which leaves the null out.
std::wstring read(const std::filesystem::path& file, const wchar_t* section, const wchar_t* key,
                  const wchar_t* fallback = L"", DWORD size = 64)
{
    std::wstring buffer(size, L'\0');
    const DWORD n = GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file.wstring().c_str());
    buffer.resize(n);
    return buffer;
}

}  // namespace

TEST(Profile, ValuesBySectionAndKey)
{
    const auto file = qentest::writeFile("a.ini",
                                         "; comment\r\n[Startup]\r\n  Product = A && B \r\nEXE_PATH=\"Bin\\Setup.exe\"\r\n"
                                         "[qenSetup]\r\nproduct=other\r\nEmpty=\r\n[Startup]\r\nProduct=second\r\n");
    // Section and key ignore case, blanks around the value are dropped, and the first of the two
    // Startup sections wins over "second".
    EXPECT_EQ(read(file, L"startup", L"PRODUCT"), L"A && B");
    EXPECT_EQ(read(file, L"Startup", L"EXE_PATH"), L"Bin\\Setup.exe");
    EXPECT_EQ(read(file, L"qenSetup", L"Product"), L"other");
    // A key that is present but empty gives an empty value, not the fallback.
    EXPECT_EQ(read(file, L"qenSetup", L"Empty", L"def"), L"");
    EXPECT_EQ(read(file, L"qenSetup", L"Missing", L"def"), L"def");
    // Four characters hold three of the value and the null: "A && B" becomes "A &".
    EXPECT_EQ(read(file, L"Startup", L"Product", L"", 4), L"A &");
    EXPECT_EQ(read(qentest::testPath("none.ini"), L"S", L"K", L"x"), L"x");
    std::wstring keys(64, L'\0');
    const DWORD n = GetPrivateProfileStringW(L"qenSetup", nullptr, L"", keys.data(), 64, file.wstring().c_str());
    // A null key lists the key names, each ended by a null. The returned count of 13 omits the
    // last null, hence n + 1 for the 14 characters.
    EXPECT_EQ(keys.substr(0, n + 1), std::wstring(L"product\0Empty\0", 14));
}

TEST(Profile, CodePages)
{
    const auto utf8 = qentest::writeFile("u.ini", "[S]\nK=Gerät\n");
    EXPECT_EQ(read(utf8, L"S", L"K"), L"Gerät");
    // The byte E4 followed by t is not valid UTF-8, so the text has to be read in the ANSI code
    // page.
    const auto ansi = qentest::writeFile("c.ini", "[S]\nK=Ger\xE4t\n");
    EXPECT_EQ(read(ansi, L"S", L"K"), L"Gerät");
    // The length is given because the text contains nulls: two bytes of byte order mark and seven
    // characters of two bytes make 16.
    const auto utf16 = qentest::writeFile("w.ini", std::string("\xFF\xFE[\0S\0]\0\n\0K\0=\0\xE4\0", 16));
    EXPECT_EQ(read(utf16, L"S", L"K"), L"ä");
}

TEST(Locale, SystemLanguageFromTheEnvironment)
{
    struct Case {
        const char* lcAll;
        const char* lang;
        LANGID id;
    };
    // LC_ALL goes before LANG, and an empty variable counts as not set. Encoding and modifier
    // suffixes are ignored; "C" and unknown names give 0x0409, US English.
    const Case cases[] = {
        {"de_DE.UTF-8", "en_US", 0x0407}, {"", "ru_RU.UTF-8", 0x0419}, {"", "en_GB", 0x0809},
        {"", "C", 0x0409}, {"", "xx_YY", 0x0409}, {"fr_CH.UTF-8@euro", "", 0x100C},
    };
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LC_MESSAGES", "", 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(GetSystemDefaultLangID(), c.id) << c.lcAll << " " << c.lang;
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
}
