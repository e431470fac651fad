/*
 * Hashes raw bytes and wide text with MD5 and 32-bit MurmurHash3, and packs an MD5 digest into a
 * 22-character GUID string. Text is first turned into bytes: UTF-8 for MD5 and the GUID, UTF-16LE
 * for the Murmur hashes, so equal text gives different input to the two families. Both algorithms
 * assemble their words byte by byte in little endian order, which keeps results independent of the
 * host's byte order and of data alignment. No state is kept between calls.
 */
#include <halcore/CHashing.h>

#include "detail/Text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::array<std::uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr std::array<int, 64> kShifts = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                         5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                         4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                         6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// c must lie between 1 and 31, because a shift by 32 is undefined; the callers here pass 4 to 23.
std::uint32_t rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// Folds one chunk into the running state h. It reads exactly 64 bytes, so the caller must supply
// full chunks; md5Digest pads the last one for that reason.
void block(std::array<std::uint32_t, 4>& h, const unsigned char* chunk)
{
    std::uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = std::uint32_t(chunk[i * 4]) | std::uint32_t(chunk[i * 4 + 1]) << 8 |
               std::uint32_t(chunk[i * 4 + 2]) << 16 | std::uint32_t(chunk[i * 4 + 3]) << 24;
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (d & b) | (~d & c);
            // The second group of 16 steps reads the words in steps of five: i = 16 gives 81 % 16
            // = 1, i = 17 gives 86 % 16 = 6.
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            // Steps of three here: i = 32 gives 101 % 16 = 5, i = 33 gives 104 % 16 = 8.
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            // Steps of seven here: i = 48 gives 336 % 16 = 0, i = 49 gives 343 % 16 = 7.
            g = (7 * i) % 16;
        }
        // The old d is saved before the values move along, and a is overwritten last because the
        // new b still needs the old a.
        const std::uint32_t next = d;
        d = c;
        c = b;
        b = b + rotl(a + f + kSines[static_cast<std::size_t>(i)] + m[g], kShifts[static_cast<std::size_t>(i)]);
        a = next;
    }
    // Adding to the earlier state, not replacing it, chains the chunks together, so their order
    // matters.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
}

std::array<unsigned char, 16> md5Digest(const void* data, std::size_t size)
{
    std::array<std::uint32_t, 4> h = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    // Whole chunks are hashed in place without copying. A size of 130 runs this twice and leaves
    // done at 128 and a rest of 2.
    for (; done + 64 <= size; done += 64)
        block(h, bytes + done);
    // The tail, the 0x80 mark, zeros and the bit length (little endian).
    unsigned char tail[128] = {};
    const std::size_t rest = size - done;
    // For empty input data may be null, and memcpy must not get a null pointer even for zero
    // bytes.
    if (rest > 0)
        std::memcpy(tail, bytes + done, rest);
    tail[rest] = 0x80;
    // The mark and the length take 9 bytes. A rest of 55 just fits, 55 + 1 + 8 = 64; a rest of 56
    // needs a second chunk.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(size) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t off = 0; off < tailSize; off += 64)
        block(h, tail + off);
    std::array<unsigned char, 16> digest{};
    // The state words go out lowest byte first, so a word 0x67452301 becomes the bytes 01 23 45
    // 67.
    for (std::size_t w = 0; w < 4; ++w)
        for (std::size_t i = 0; i < 4; ++i)
            digest[w * 4 + i] = static_cast<unsigned char>(h[w] >> (8 * i));
    return digest;
}

// MurmurHash3, x86 32-bit variant.
std::uint32_t murmur3(const unsigned char* data, std::size_t size, std::uint32_t seed)
{
    constexpr std::uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    auto mix = [](std::uint32_t k) {
        k *= c1;
        k = rotl(k, 15);
        return k * c2;
    };
    std::uint32_t h = seed;
    const std::size_t blocks = size / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        const unsigned char* p = data + i * 4;
        const std::uint32_t k = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                std::uint32_t(p[3]) << 24;
        h ^= mix(k);
        h = rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const unsigned char* tail = data + blocks * 4;
    std::uint32_t k = 0;
    // Takes the one to three bytes after the last full word. A size of 7 has one block and enters
    // at case 3; a multiple of 4 matches no case and leaves h as it is.
    switch (size & 3) {
    case 3: k ^= std::uint32_t(tail[2]) << 16; [[fallthrough]];
    case 2: k ^= std::uint32_t(tail[1]) << 8; [[fallthrough]];
    case 1:
        k ^= tail[0];
        h ^= mix(k);
    }
    // Zero tail bytes mix to 0 and do not change h, so only the length separates a single zero
    // byte from empty input.
    h ^= static_cast<std::uint32_t>(size);
    // The final steps spread each input bit over the whole word. They map 0 to 0, so empty input
    // with seed 0 hashes to 0.
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

// The wide text as UTF-16LE bytes; characters beyond the BMP as surrogate pairs.
std::string utf16Le(const CString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.GetLength()) * 2);
    auto unit = [&](std::uint32_t u) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>((u >> 8) & 0xFF);
    };
    for (wchar_t ch : text.str()) {
        const auto c = static_cast<std::uint32_t>(ch);
        // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00. Where
        // wchar_t has 16 bits, surrogates are already separate units and take the other branch.
        if (c >= 0x10000 && c <= 0x10FFFF) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return bytes;
}

}  // namespace

CString CHashing::md5(const void* data, std::size_t size)
{
    static const wchar_t* const kHex = L"0123456789abcdef";
    std::wstring text;
    for (unsigned char byte : md5Digest(data, size)) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return CString(text);
}

CString CHashing::md5(const CString& text)
{
    const std::string utf8 = halcore::detail::toUtf8(text.str());
    return md5(utf8.data(), utf8.size());
}

int CHashing::MurmurHash31Bit(const void* data, std::size_t size)
{
    // Clearing the top bit before the cast keeps the result between 0 and 2147483647.
    return static_cast<int>(murmur3(static_cast<const unsigned char*>(data), size, 0) & 0x7FFFFFFFu);
}

int CHashing::MurmurHash31Bit(const CString& text)
{
    const std::string bytes = utf16Le(text);
    return MurmurHash31Bit(bytes.data(), bytes.size());
}

int CHashing::MurmurHash(const CString& text)
{
    const std::string bytes = utf16Le(text);
    // Keeps all 32 bits, so the result can be negative; the lower 31 bits equal those of
    // MurmurHash31Bit for the same text.
    return static_cast<int>(murmur3(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0));
}

// The string depends on the text alone, so equal texts give equal GUIDs.
CString CreateIFCGuidStringFromString(const CString& text)
{
    const std::string utf8 = halcore::detail::toUtf8(text.str());
    std::array<unsigned char, 16> uuid = md5Digest(utf8.data(), utf8.size());
    uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x30);  // version 3
    uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    // 128 bits as 22 base-64 digits, most significant first: 2 bits, then 21 times 6.
    std::wstring out(22, L'0');
    // Fills the digits from the last to the first. The pass for position 0 starts at bit 126 and
    // finds only two bits, so the first digit is between 0 and 3.
    for (int pos = 21, bit = 0; pos >= 0; --pos, bit += 6) {
        unsigned value = 0;
        for (int b = 0; b < 6 && bit + b < 128; ++b) {
            const int index = bit + b;  // from the least significant bit
            // The last byte holds the lowest bits: index 13 is bit 5 of byte 14.
            const unsigned char byte = uuid[15 - static_cast<std::size_t>(index / 8)];
            value |= ((byte >> (index % 8)) & 1u) << b;
        }
        out[static_cast<std::size_t>(pos)] = static_cast<wchar_t>(kDigits[value]);
    }
    return CString(out);
}
