#pragma once
// The image class of the class library: loads a picture file into a bitmap that it owns.
// Reads Windows bitmaps (BMP: 24 and 32 bits, uncompressed, 8 bits with a palette) and PNG.
#include <mfc/Gdi.h>

class MFC_API CImage {
public:
    CImage() = default;
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    // S_OK, or E_FAIL for a missing, unreadable or damaged file (the image stays as it was).
    HRESULT Load(LPCTSTR file);
    void Destroy();
    bool IsNull() const noexcept { return m_bitmap == nullptr; }
    int GetWidth() const;
    int GetHeight() const;
    operator HBITMAP() const noexcept { return m_bitmap; }

private:
    HBITMAP m_bitmap = nullptr;
};
