// MD5 against the test suite of RFC 1321, and of a text's UTF-8 form.
#include <halcore/CHashing.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HashingTest, Md5MeetsTheRfc1321Suite)
{
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"", L"d41d8cd98f00b204e9800998ecf8427e"},
        {"a", L"0cc175b9c0f1b6a831c399e269772661"},
        {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", L"d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         L"57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : cases) {
        const std::string bytes = input;
        EXPECT_EQ(CHashing::md5(bytes.data(), bytes.size()), CString(digest)) << input;
        EXPECT_EQ(CHashing::md5(CString(std::wstring(bytes.begin(), bytes.end()))), CString(digest)) << input;
    }
}

TEST(HashingTest, TextsHashTheirUtf8FormAcrossBlockBoundaries)
{
    // "ü" is two bytes in UTF-8 (C3 BC).
    const char utf8[] = "\xC3\xBC";
    EXPECT_EQ(CHashing::md5(CString(L"\u00FC")), CHashing::md5(utf8, 2));
    // 55, 56 and 64 bytes: the padding takes one or two blocks.
    for (std::size_t size : {55u, 56u, 63u, 64u, 65u}) {
        const std::string text(size, 'x');
        EXPECT_EQ(CHashing::md5(text.data(), text.size()).GetLength(), 32) << size;
    }
    EXPECT_EQ(CHashing::md5(std::string(56, 'a').data(), 56), CString(L"3b0c8ac703f828b04c6c197006d17218"));
}

}  // namespace

// MurmurHash3 (x86, 32 bits, seed 0) of the text's UTF-16LE bytes: the reference vectors of
// the algorithm given as texts whose units are those bytes.
TEST(HashingTest, MurmurHashOfUtf16Units)
{
    const std::pair<std::wstring, unsigned> cases[] = {
        {L"", 0u},
        {std::wstring(1, L'\0'), 0x30F4C306u},
        {std::wstring(2, L'\0'), 0x2362F9DEu},
        {L"\x4321", 0xA0F7B07Au},
        {L"\x4321\x8765", 0xF55B516Bu},
    };
    for (const auto& [text, hash] : cases)
        EXPECT_EQ(static_cast<unsigned>(CHashing::MurmurHash(CString(text))), hash) << text.size();
    EXPECT_NE(CHashing::MurmurHash(L"Beton"), CHashing::MurmurHash(L"Beton1"));
}
