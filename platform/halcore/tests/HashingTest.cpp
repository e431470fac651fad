// MD5 against the test suite of RFC 1321, MurmurHash3 against its reference values, IFC GlobalIds.
#include <halcore/CHashing.h>

#include <gtest/gtest.h>

#include <set>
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

TEST(HashingTest, Murmur31BitMatchesTheReferenceWithTheTopBitCleared)
{
    // Bytes: the reference values of MurmurHash3_x86_32 with seed 0.
    EXPECT_EQ(CHashing::MurmurHash31Bit("", 0), 0);
    EXPECT_EQ(CHashing::MurmurHash31Bit("hello", 5), 0x248bfa47);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(CHashing::MurmurHash31Bit(fox.data(), fox.size()), 0x2e4ff723);
    // Texts hash their UTF-16LE units; tails of 1 to 3 bytes and a cleared top bit.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"", 0},
        {L"a", 0x6f49d11a},
        {L"ab", 0x165860ca},
        {L"abc", 0x42b016c3},
        {L"abcd", 0x44fa9d34},
        {L"abcde", 0x788b1679},                // full hash 0xf88b1679
        {L"qenDbDuct_QEN_TRADE", 0x6a19162e},  // full hash 0xea19162e
        {L"Größe", 0x094a98cf},                // full hash 0x894a98cf
    };
    for (const auto& [text, hash] : cases) {
        EXPECT_EQ(CHashing::MurmurHash31Bit(CString(text)), hash) << CStringA(text).GetString();
        EXPECT_GE(CHashing::MurmurHash31Bit(CString(text)), 0);
    }
}

TEST(HashingTest, IfcGuidsAreNameBasedUuidsIn22Characters)
{
    // Reference: MD5 of the UTF-8 text, version 3 and variant bits set, 128 bits in base 64.
    EXPECT_EQ(CreateIFCGuidStringFromString(L""), CString(L"3K7OpPZm0o1Ac02PZi_49_"));
    EXPECT_EQ(CreateIFCGuidStringFromString(L"1F{4A5B0C2D-0000-4000-8000-0123456789AB}"),
              CString(L"3FsTYD0xiqe998nvRag429"));
    EXPECT_EQ(CreateIFCGuidStringFromString(L"Größe"), CString(L"3II4KpQSyofgP65$4rS8d5"));

    const CString allowed = L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::set<CString> seen;
    for (int i = 0; i < 2000; ++i) {
        CString key;
        key.Format(L"%X{guid}", i);
        const CString guid = CreateIFCGuidStringFromString(key);
        ASSERT_EQ(guid.GetLength(), 22);
        EXPECT_LE(guid[0], L'3');  // only two bits in the first digit
        for (int c = 0; c < guid.GetLength(); ++c)
            ASSERT_GE(allowed.Find(guid[c]), 0) << CStringA(guid).GetString();
        EXPECT_EQ(CreateIFCGuidStringFromString(key), guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 2000u);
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
