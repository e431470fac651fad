#pragma once
// An image list: pictures of one size, counted, not drawn. Pictures come from bitmaps cut into
// pieces of the list's width.
#include <mfc/CommCtrl.h>

class MFC_API CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // The bitmap resource cut into pictures cx wide (its height is the pictures' height).
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    // Appends the bitmap's pictures; answers the index of the first, or -1.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const noexcept { return m_count; }
    CSize GetImageSize() const noexcept { return {m_cx, m_cy}; }
    COLORREF GetMaskColor() const noexcept { return m_mask; }
    UINT GetFlags() const noexcept { return m_flags; }
    BOOL DeleteImageList();
    bool IsCreated() const noexcept { return m_created; }

private:
    bool m_created = false;
    int m_cx = 0, m_cy = 0, m_count = 0;
    UINT m_flags = 0;
    COLORREF m_mask = 0;
};
