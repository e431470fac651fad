/*
 * Tracks the cell size, mask colour and image count of an image list, without keeping pixels.
 * Create() must succeed before Add() accepts a bitmap.
 */
#include <mfc/CImageList.h>

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_created = true;
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    m_count = 0;
    return TRUE;
}

BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask)
{
    int w = 0, h = 0;
    if (!qenmfc::findBitmapResource(bitmapId, w, h) || !Create(cx, h, ILC_MASK, 0, grow))
        return FALSE;
    m_mask = mask;
    // Set after the inner Create(), which resets the count and rejects cx <= 0; a 64-pixel strip
    // with cx 16 holds 4 images.
    m_count = w / cx;
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    if (!m_created || !bitmap)
        return -1;
    const CSize size = bitmap->GetSize();
    if (size.cx < m_cx)
        return -1;
    const int first = m_count;
    m_count += size.cx / m_cx;
    m_mask = mask;
    return first;
}

BOOL CImageList::DeleteImageList()
{
    const BOOL was = m_created ? TRUE : FALSE;
    m_created = false;
    m_count = m_cx = m_cy = 0;
    return was;
}
