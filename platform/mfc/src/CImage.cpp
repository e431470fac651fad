/*
 * Loads BMP and PNG files into a bitmap object as top-down rows of 32-bit ARGB pixels. Load()
 * reads the whole file into memory, tries the BMP reader and then the PNG reader, and hands the
 * decoded pixels to createBitmap(). CImage owns the resulting handle and frees it in Destroy(),
 * which the destructor also calls.
 */
#include <mfc/CImage.h>

#include <win/Path.h>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Bytes are combined one by one, so alignment and host byte order do not matter. The cast on the
// top byte avoids shifting into the sign bit of an int.
uint32_t le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool readBmp(const std::string& bytes, qenmfc::BitmapData& out)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // 54 bytes cover the 14-byte file header and the 40-byte info header, so the fixed-offset
    // reads below stay in range.
    if (bytes.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return false;
    const uint32_t offset = le32(b + 10), headerSize = le32(b + 14);
    const int32_t width = static_cast<int32_t>(le32(b + 18)), rawHeight = static_cast<int32_t>(le32(b + 22));
    const uint16_t bits = le16(b + 28);
    const uint32_t compression = le32(b + 30);
    // INT32_MIN is excluded before std::abs(), which cannot represent its positive value. The
    // 16384 limits bound the size computations and the pixel allocation.
    if (headerSize < 40 || width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || width > 16384 ||
        std::abs(rawHeight) > 16384 || (compression != 0 && !(compression == 3 && bits == 32)))
        return false;
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    const int height = std::abs(rawHeight);
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3, and the
    // stride is 12.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is checked first because the unsigned subtraction would otherwise wrap around.
    if (offset > bytes.size() || bytes.size() - offset < stride * static_cast<std::size_t>(height))
        return false;
    uint32_t colours = bits == 8 ? le32(b + 46) : 0;
    // A zero colour count in an 8-bit file means the full 256 entries.
    if (bits == 8 && colours == 0)
        colours = 256;
    const std::size_t palette = 14 + headerSize;
    // The palette has to end before the pixels start: 16 colours after a 40-byte header end at 14
    // + 40 + 64 = 118.
    if (bits == 8 && (colours > 256 || palette + colours * 4 > offset))
        return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // A positive height means the file stores the bottom row first, so output row 0 comes from
        // file row height - 1. A negative height is already top-down.
        const unsigned char* row = b + offset + stride * static_cast<std::size_t>(rawHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            uint32_t argb;
            if (bits == 8) {
                const unsigned index = row[x];
                if (index >= colours)
                    return false;
                const unsigned char* c = b + palette + index * 4;
                argb = 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
            } else {
                const unsigned char* c = row + static_cast<std::size_t>(x) * (bits / 8);
                argb = 0xFF000000u | c[2] << 16 | c[1] << 8 | c[0];
            }
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = argb;
        }
    }
    return true;
}

bool readPng(const std::string& bytes, qenmfc::BitmapData& out)
{
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in memory order on little-endian machines
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        // A successful begin call leaves libpng state attached to the image, so leaving before the
        // finish call has to free it.
        png_image_free(&image);
        return false;
    }
    std::vector<uint32_t> pixels(static_cast<std::size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(pixels);
    return true;
}

}  // namespace

CImage::~CImage()
{
    Destroy();
}

HRESULT CImage::Load(LPCTSTR file)
{
    if (!file || !*file)
        return E_FAIL;
    std::ifstream in(qenwin::toNativePath(file), std::ios::binary);
    if (!in)
        return E_FAIL;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qenmfc::BitmapData data;
    // A BMP rejected halfway may have filled part of data; readPng() replaces all three fields
    // when it succeeds.
    if (!readBmp(bytes, data) && !readPng(bytes, data))
        return E_FAIL;
    // The old bitmap is released only after decoding succeeded, so a failed load keeps the current
    // picture.
    Destroy();
    m_bitmap = qenmfc::createBitmap(std::move(data));
    return S_OK;
}

void CImage::Destroy()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = nullptr;
}

int CImage::GetWidth() const
{
    const qenmfc::BitmapData* d = qenmfc::bitmapData(m_bitmap);
    return d ? d->width : 0;
}

int CImage::GetHeight() const
{
    const qenmfc::BitmapData* d = qenmfc::bitmapData(m_bitmap);
    return d ? d->height : 0;
}
