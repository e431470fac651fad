/*
 * Keeps GDI-style objects in a process-wide table: bitmaps as pixel data, icons as the name of
 * their file, the cursor as a stored point. A handle is a number from a counter, cast to a pointer
 * type, so it is looked up and never dereferenced. Functions that touch the table lock its mutex,
 * which is not recursive; callers built on them, such as LoadBitmap or GetMessagePos, therefore
 * take no lock themselves. CBitmap adds ownership: an attached bitmap dies with the object unless
 * it is detached first.
 */
#include <mfc/Gdi.h>

#include <mfc/WindowMessages.h>
#include <win/Path.h>

#include <fstream>
#include <map>
#include <mutex>

namespace {

// Handles are numbers never given out twice, so that a freed handle never names a new object.
struct GdiTable {
    std::mutex mutex;
    // Shared by bitmaps and icons, so one number cannot name both: a bitmap gets 0x1000, an icon
    // made next 0x1001.
    uintptr_t next = 0x1000;
    std::map<uintptr_t, qenmfc::BitmapData> bitmaps;
    std::map<uintptr_t, CString> icons;
    std::map<UINT, std::pair<int, int>> bitmapResources;
    POINT cursor{0, 0};
};

GdiTable& gdi()
{
    static auto* t = new GdiTable;  // outlives the statics of every module
    return *t;
}

uintptr_t key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

}  // namespace

namespace qenmfc {

HBITMAP createBitmap(BitmapData data)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    const uintptr_t h = t.next++;
    t.bitmaps.emplace(h, std::move(data));
    return reinterpret_cast<HBITMAP>(h);
}

// Null for an unknown handle. Map nodes do not move, so the pointer survives other insertions but
// not DeleteObject on this handle.
const BitmapData* bitmapData(HBITMAP bitmap)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    const auto it = t.bitmaps.find(key(bitmap));
    return it == t.bitmaps.end() ? nullptr : &it->second;
}

void registerBitmapResource(UINT id, int width, int height)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    t.bitmapResources[id] = {width, height};
}

// On false, width and height keep the caller's values.
bool findBitmapResource(UINT id, int& width, int& height)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    const auto it = t.bitmapResources.find(id);
    if (it == t.bitmapResources.end())
        return false;
    width = it->second.first;
    height = it->second.second;
    return true;
}

HICON loadIconFile(const CString& file, int)
{
    if (file.IsEmpty())
        return nullptr;
    // The file is checked before the lock is taken, so disk access does not hold up other users of
    // the table.
    std::ifstream in(qenwin::toNativePath(file.GetString()), std::ios::binary);
    unsigned char header[6] = {};
    // An icon file: reserved 0, type 1, at least one image.
    if (!in.read(reinterpret_cast<char*>(header), 6) || header[0] || header[1] || header[2] != 1 || header[3] ||
        (header[4] == 0 && header[5] == 0))
        return nullptr;
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    const uintptr_t h = t.next++;
    t.icons.emplace(h, file);
    return reinterpret_cast<HICON>(h);
}

CString iconFile(HICON icon)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    const auto it = t.icons.find(key(icon));
    return it == t.icons.end() ? CString() : it->second;
}

void setCursorPos(int x, int y)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    t.cursor = {x, y};
}

}  // namespace qenmfc

// Searches bitmaps only: an icon handle gives FALSE and stays valid until DestroyIcon.
BOOL DeleteObject(HGDIOBJ object)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    return t.bitmaps.erase(key(object)) ? TRUE : FALSE;
}

BOOL DestroyIcon(HICON icon)
{
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    return t.icons.erase(key(icon)) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int object)
{
    // The number lies below 0x1000, where the counter starts, so it cannot match a table entry.
    return object == DEFAULT_GUI_FONT ? reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x10 + object)) : nullptr;
}

COLORREF GetSysColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    default: return RGB(0, 0, 0);
    }
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    GdiTable& t = gdi();
    std::lock_guard lock(t.mutex);
    *point = t.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    qenmfc::setCursorPos(x, y);
    return TRUE;
}

DWORD GetMessagePos()
{
    POINT p;
    GetCursorPos(&p);
    // Each coordinate is cut to 16 bits: x = -1 is packed as 0xFFFF, and readers must cast the
    // half to short to get -1 back.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

void* LoadImageW(HINSTANCE, LPCWSTR name, UINT type, int cx, int, UINT flags)
{
    if (type != IMAGE_ICON || !(flags & LR_LOADFROMFILE) || !name)
        return nullptr;
    return qenmfc::loadIconFile(name, cx);
}

CBitmap::~CBitmap()
{
    if (m_bitmap)
        DeleteObject(m_bitmap);
}

BOOL CBitmap::LoadBitmap(UINT id)
{
    int w = 0, h = 0;
    if (!qenmfc::findBitmapResource(id, w, h))
        return FALSE;
    qenmfc::BitmapData data;
    data.width = w;
    data.height = h;
    // Widened before multiplying, so that the product is not computed in int.
    data.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xFFFFFFFFu);
    return Attach(qenmfc::createBitmap(std::move(data)));
}

BOOL CBitmap::Attach(HBITMAP bitmap)
{
    // A second bitmap is refused rather than replacing the first, which would lose its handle.
    if (m_bitmap || !bitmap)
        return FALSE;
    m_bitmap = bitmap;
    return TRUE;
}

HBITMAP CBitmap::Detach()
{
    HBITMAP b = m_bitmap;
    m_bitmap = nullptr;
    return b;
}

CSize CBitmap::GetSize() const
{
    const qenmfc::BitmapData* d = qenmfc::bitmapData(m_bitmap);
    return d ? CSize(d->width, d->height) : CSize();
}

CFont* CFont::FromHandle(HFONT font)
{
    // One object per thread: the next call on the same thread changes the font behind every
    // pointer returned earlier.
    static thread_local CFont temporary;
    temporary.m_hObject = font;
    return &temporary;
}
