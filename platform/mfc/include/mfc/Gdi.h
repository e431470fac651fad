#pragma once
// Rectangles, points and the drawing objects of the headless window model: bitmaps (pixels kept
// in memory), icons (the file they came from), fonts (a name), bitmap resources registered by
// number, the system colours and the cursor position (set by tests and the dialog text driver).
#include <mfc/CString.h>
#include <mfc/MfcExport.h>
#include <win/WinTypes.h>

#include <cstdint>
#include <vector>

struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HICON__;
using HICON = HICON__*;
struct HFONT__;
using HFONT = HFONT__*;
using HGDIOBJ = void*;

struct RECT {
    LONG left, top, right, bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;
struct POINT {
    LONG x, y;
};
using LPPOINT = POINT*;
struct SIZE {
    LONG cx, cy;
};

class CPoint : public POINT {
public:
    CPoint() noexcept : POINT{0, 0} {}
    CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
    CPoint(POINT p) noexcept : POINT(p) {}
};

class CSize : public SIZE {
public:
    CSize() noexcept : SIZE{0, 0} {}
    CSize(int cx0, int cy0) noexcept : SIZE{cx0, cy0} {}
};

class CRect : public RECT {
public:
    CRect() noexcept : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    CRect(const RECT& r) noexcept : RECT(r) {}
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CPoint TopLeft() const noexcept { return {left, top}; }
    bool PtInRect(POINT p) const noexcept { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void OffsetRect(int dx, int dy) noexcept { left += dx; right += dx; top += dy; bottom += dy; }
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }
    bool operator==(const CRect& o) const noexcept
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

namespace qenmfc {

// A bitmap: width x height pixels, 0xAARRGGBB row by row from the top.
struct BitmapData {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// A new bitmap handle owning the pixels; DeleteObject frees it.
MFC_API HBITMAP createBitmap(BitmapData data);
// The pixels of a live bitmap handle, or null.
MFC_API const BitmapData* bitmapData(HBITMAP bitmap);

// Bitmap resources of a module by number: their size (pixels are not kept; pictures cut from
// them are counted, not drawn).
MFC_API void registerBitmapResource(UINT id, int width, int height);
MFC_API bool findBitmapResource(UINT id, int& width, int& height);

// The icon of an ".ico" file (null when the file is missing or no icon file), and its file.
MFC_API HICON loadIconFile(const CString& file, int size);
MFC_API CString iconFile(HICON icon);

// Where the mouse is, in screen coordinates.
MFC_API void setCursorPos(int x, int y);

// Dialog units to pixels for "MS Shell Dlg" 8: 4 horizontal units are 6 pixels, 8 vertical 13.
inline int dialogUnitsX(int units) noexcept { return units * 6 / 4; }
inline int dialogUnitsY(int units) noexcept { return units * 13 / 8; }

}  // namespace qenmfc

MFC_API BOOL DeleteObject(HGDIOBJ object);
MFC_API BOOL DestroyIcon(HICON icon);

#define DEFAULT_GUI_FONT 17
MFC_API HGDIOBJ GetStockObject(int object);

#define COLOR_WINDOW 5
#define COLOR_BTNFACE 15
MFC_API COLORREF GetSysColor(int index);

MFC_API BOOL GetCursorPos(LPPOINT point);
MFC_API BOOL SetCursorPos(int x, int y);
// The cursor position of the last message: x in the low, y in the high 16 bits.
MFC_API DWORD GetMessagePos();

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTSIZE 0x0040
#define LR_LOADFROMFILE 0x0010
// Icons from files (LR_LOADFROMFILE with IMAGE_ICON); null otherwise.
MFC_API void* LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);

// A bitmap object of the class library.
class MFC_API CBitmap {
public:
    CBitmap() = default;
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    // A registered bitmap resource: a blank bitmap of its size.
    BOOL LoadBitmap(UINT id);
    BOOL Attach(HBITMAP bitmap);
    HBITMAP Detach();
    HBITMAP GetSafeHandle() const noexcept { return m_bitmap; }
    operator HBITMAP() const noexcept { return m_bitmap; }
    CSize GetSize() const;

private:
    HBITMAP m_bitmap = nullptr;
};

// A font object; the stand-in keeps only the stock font it was attached to.
class MFC_API CFont {
public:
    static CFont* FromHandle(HFONT font);
    HFONT m_hObject = nullptr;
    operator HFONT() const noexcept { return m_hObject; }
};
