/*
 * Builds both picture formats byte by byte in a string and hands it to writeFile, which puts it
 * below the current test's folder. Integers go big-endian into the PNG and little-endian into the
 * BMP. For the PNG, chunk frames each part, and zlib supplies compression and checksum.
 */
#include <qentest/Pictures.h>
#include <qentest/TestEnv.h>

#include <zlib.h>

#include <vector>

namespace qentest {

namespace {

void be32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void le32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

void le16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// The length counts the data alone, while the CRC covers type and data. type must have four
// characters.
void chunk(std::string& out, const char* type, const std::string& data)
{
    be32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

std::filesystem::path writePng(const std::string& relative, int width, int height, uint32_t rgb)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type; 0 leaves the pixels as they are.
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            raw += static_cast<char>((rgb >> 16) & 0xFF);
            raw += static_cast<char>((rgb >> 8) & 0xFF);
            raw += static_cast<char>(rgb & 0xFF);
        }
    }
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(raw.size())));
    // Goes in as the buffer's capacity and comes back as the packed length, which limits the IDAT
    // data.
    uLongf size = static_cast<uLongf>(packed.size());
    compress(packed.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()));
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    be32(header, static_cast<uint32_t>(width));
    be32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), size));
    chunk(png, "IEND", "");
    return writeFile(relative, png);
}

std::filesystem::path writeBmp(const std::string& relative, int width, int height, uint32_t rgb)
{
    // BMP rows are padded to a multiple of four bytes: width 5 has 15 bytes of pixels and a stride
    // of 16.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    std::string bmp = "BM";
    le32(bmp, 54 + stride * static_cast<uint32_t>(height));
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, static_cast<uint32_t>(width));
    le32(bmp, static_cast<uint32_t>(height));
    le16(bmp, 1);
    le16(bmp, 24);
    for (int i = 0; i < 6; ++i)
        le32(bmp, 0);
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            // BMP stores blue, green, red, the reverse of the PNG order.
            row += static_cast<char>(rgb & 0xFF);
            row += static_cast<char>((rgb >> 8) & 0xFF);
            row += static_cast<char>((rgb >> 16) & 0xFF);
        }
        row.resize(stride, '\0');
        bmp += row;
    }
    return writeFile(relative, bmp);
}

}  // namespace qentest
