/*
 * Models a tree control in memory: items with text, images, state and links, kept in a TreeData
 * that hangs off the window's Control state. Handles are keys into one map rather than pointers,
 * and find answers null for an unknown one. Row geometry comes from the list of visible items,
 * gathered by walking the expanded ones in order, and HitTest inverts it to turn a point into an
 * item. The User methods play mouse, key and focus input: they change the model where needed and
 * tell the parent window by WM_NOTIFY.
 */
#include <mfc/CTreeCtrl.h>

#include "WindowState.h"

#include <algorithm>
#include <atomic>
#include <map>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace qenmfc::detail {

// Parent and child links are keys into TreeData::items, and parent 0 marks a top-level item. The
// order of children is the display order.
struct TreeItem {
    CString text;
    DWORD_PTR data = 0;
    UINT state = 0;
    int image = 0;
    int selectedImage = 0;
    uintptr_t parent = 0;
    std::vector<uintptr_t> children;
};

// Each key in items also stands in one level, either roots or its parent's children, so inserting
// and deleting must change both places. caret and drop are 0 when no item is selected or
// drop-highlighted.
struct TreeData {
    std::map<uintptr_t, TreeItem> items;
    std::vector<uintptr_t> roots;
    uintptr_t caret = 0;
    uintptr_t drop = 0;
    CImageList* normal = nullptr;
    CImageList* stateList = nullptr;
    // Copied from the normal image list by SetImageList; 0 means that rows have no picture.
    int pictureWidth = 0;
};

}  // namespace qenmfc::detail

using qenmfc::detail::TreeData;
using qenmfc::detail::TreeItem;

namespace {

constexpr int kRowHeight = 16;
constexpr int kIndent = 19;

// Starts above 0, which stands for no item. All trees share the counter and it only counts up, so
// the handle of a deleted item or of another tree is not found, instead of hitting a wrong item.
uintptr_t nextHandle()
{
    static std::atomic<uintptr_t> next{0x100};
    return next++;
}

uintptr_t id(HTREEITEM item) { return reinterpret_cast<uintptr_t>(item); }
HTREEITEM handle(uintptr_t id) { return reinterpret_cast<HTREEITEM>(id); }

// Creates the data on first use, even when called from a const getter. Null comes back only when
// there is no Control.
TreeData* treeOf(qenmfc::detail::Control* c)
{
    if (!c)
        return nullptr;
    if (!c->tree)
        c->tree = std::make_shared<TreeData>();
    return c->tree.get();
}

TreeItem* find(TreeData* t, HTREEITEM item)
{
    if (!t)
        return nullptr;
    const auto it = t->items.find(id(item));
    return it == t->items.end() ? nullptr : &it->second;
}

// The item must exist, since operator[] would otherwise add an empty one to the map. Callers check
// with find first.
const std::vector<uintptr_t>& siblingsOf(TreeData& t, uintptr_t item)
{
    const uintptr_t parent = t.items[item].parent;
    return parent ? t.items[parent].children : t.roots;
}

// Visible items in order.
void visible(const TreeData& t, const std::vector<uintptr_t>& level, std::vector<uintptr_t>& out)
{
    for (uintptr_t i : level) {
        out.push_back(i);
        const TreeItem& item = t.items.at(i);
        // A collapsed item hides everything below it, even descendants that are themselves marked
        // expanded.
        if (item.state & TVIS_EXPANDED)
            visible(t, item.children, out);
    }
}

// Removes an item and all its descendants from the map, children first because their list dies
// with the item. The key in the item's own level is left for DeleteItem to remove.
void eraseTree(TreeData& t, uintptr_t item)
{
    for (uintptr_t child : t.items[item].children)
        eraseTree(t, child);
    if (t.caret == item)
        t.caret = 0;
    if (t.drop == item)
        t.drop = 0;
    t.items.erase(item);
}

}  // namespace

// header must point to a structure that begins with an NMHDR, as NMTREEVIEWW and NMTVKEYDOWN do.
// SendMessage returns only after the parent has handled the message, so callers can pass a local
// variable.
void CTreeCtrl::notify(UINT code, void* header)
{
    CWnd* parent = GetParent();
    if (!parent)
        return;
    NMHDR* h = static_cast<NMHDR*>(header);
    h->hwndFrom = m_hWnd;
    h->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    h->code = code;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(h));
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after)
{
    return InsertItem(text, 0, 0, parent, after);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TreeData* t = treeOf(state());
    if (!t)
        return nullptr;
    std::vector<uintptr_t>* level = &t->roots;
    uintptr_t parentId = 0;
    if (parent && parent != TVI_ROOT) {
        TreeItem* p = find(t, parent);
        if (!p)
            return nullptr;
        level = &p->children;
        parentId = id(parent);
    }
    const uintptr_t h = nextHandle();
    TreeItem item;
    item.text = text ? text : L"";
    item.image = image;
    item.selectedImage = selectedImage;
    item.parent = parentId;
    // State image 1 is the unchecked box and 2 the checked one, as in SetCheck.
    item.state = INDEXTOSTATEIMAGEMASK(1);
    // level may point into the parent's item here. It stays valid because std::map does not move
    // existing entries on insertion.
    t->items.emplace(h, std::move(item));
    // An after that is null or not in this level leaves the new item at the end.
    auto where = level->end();
    if (after == TVI_FIRST)
        where = level->begin();
    else if (after != TVI_LAST && after)
        if (auto it = std::find(level->begin(), level->end(), id(after)); it != level->end())
            where = it + 1;
    level->insert(where, h);
    return handle(h);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    TreeData* t = treeOf(state());
    if (item == TVI_ROOT)
        return DeleteAllItems();
    if (!find(t, item))
        return FALSE;
    const uintptr_t i = id(item);
    const uintptr_t parent = t->items[i].parent;
    std::vector<uintptr_t>& level = parent ? t->items[parent].children : t->roots;
    level.erase(std::remove(level.begin(), level.end(), i), level.end());
    eraseTree(*t, i);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    TreeData* t = treeOf(state());
    if (!t)
        return FALSE;
    t->items.clear();
    t->roots.clear();
    t->caret = t->drop = 0;
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    TreeData* t = treeOf(state());
    return t ? static_cast<UINT>(t->items.size()) : 0;
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const TreeItem* i = find(treeOf(state()), item);
    return i ? i->data : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TreeItem* i = find(treeOf(state()), item);
    if (!i)
        return FALSE;
    i->data = data;
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const TreeItem* i = find(treeOf(state()), item);
    return i ? i->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text)
{
    TreeItem* i = find(treeOf(state()), item);
    if (!i)
        return FALSE;
    i->text = text ? text : L"";
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    const TreeItem* i = find(treeOf(state()), item);
    if (!i)
        return FALSE;
    image = i->image;
    selectedImage = i->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TreeItem* i = find(treeOf(state()), item);
    if (!i)
        return FALSE;
    i->image = image;
    i->selectedImage = selectedImage;
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    TreeData* t = treeOf(state());
    const TreeItem* i = find(t, item);
    if (!i)
        return 0;
    // Selection and drop highlight are kept once for the whole tree, so at most one item can have
    // each. Their bits are built here from caret and drop.
    UINT s = i->state & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    if (t->caret == id(item))
        s |= TVIS_SELECTED;
    if (t->drop == id(item))
        s |= TVIS_DROPHILITED;
    return s & mask;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT newState, UINT mask)
{
    TreeData* t = treeOf(state());
    TreeItem* i = find(t, item);
    if (!i)
        return FALSE;
    // Clearing the bit on an item that is not the caret leaves the selection alone. Unlike
    // SelectItem, this sends no notification.
    if (mask & TVIS_SELECTED)
        t->caret = (newState & TVIS_SELECTED) ? id(item) : (t->caret == id(item) ? 0 : t->caret);
    if (mask & TVIS_DROPHILITED)
        t->drop = (newState & TVIS_DROPHILITED) ? id(item) : (t->drop == id(item) ? 0 : t->drop);
    // Only bits in the mask change. With state 0x1020, SetCheck(TRUE) passes 0x2000 under mask
    // 0xF000 and leaves 0x2020, so the expanded bit survives and GetCheck reads 2.
    const UINT kept = mask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
    i->state = (i->state & ~kept) | (newState & kept);
    return TRUE;
}

BOOL CTreeCtrl::GetCheck(HTREEITEM item) const
{
    return (GetItemState(item, TVIS_STATEIMAGEMASK) >> 12) == 2 ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check)
{
    return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), TVIS_STATEIMAGEMASK);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    TreeData* t = treeOf(state());
    return t && !t->roots.empty() ? handle(t->roots.front()) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    TreeData* t = treeOf(state());
    if (item == TVI_ROOT || !item)
        return GetRootItem();
    const TreeItem* i = find(t, item);
    return i && !i->children.empty() ? handle(i->children.front()) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    TreeData* t = treeOf(state());
    if (!find(t, item))
        return nullptr;
    const auto& level = siblingsOf(*t, id(item));
    auto it = std::find(level.begin(), level.end(), id(item));
    return it != level.end() && it + 1 != level.end() ? handle(*(it + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const
{
    TreeData* t = treeOf(state());
    if (!find(t, item))
        return nullptr;
    const auto& level = siblingsOf(*t, id(item));
    auto it = std::find(level.begin(), level.end(), id(item));
    return it != level.end() && it != level.begin() ? handle(*(it - 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const TreeItem* i = find(treeOf(state()), item);
    return i && i->parent ? handle(i->parent) : nullptr;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    const TreeItem* i = find(treeOf(state()), item);
    return i && !i->children.empty() ? TRUE : FALSE;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const
{
    return GetRootItem();
}

HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM item) const
{
    TreeData* t = treeOf(state());
    if (!find(t, item))
        return nullptr;
    // An item hidden under a collapsed ancestor is not in these rows and gives null, like the last
    // row.
    std::vector<uintptr_t> rows;
    visible(*t, t->roots, rows);
    auto it = std::find(rows.begin(), rows.end(), id(item));
    return it != rows.end() && it + 1 != rows.end() ? handle(*(it + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    TreeData* t = treeOf(state());
    return t && t->caret ? handle(t->caret) : nullptr;
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const
{
    TreeData* t = treeOf(state());
    return t && t->drop ? handle(t->drop) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    TreeData* t = treeOf(state());
    if (!t || (item && !find(t, item)))
        return FALSE;
    const uintptr_t before = t->caret;
    t->caret = item ? id(item) : 0;
    // Selecting the current item again sends nothing. The caret is already changed when the parent
    // is told, so its handler reads the new selection.
    if (before != t->caret) {
        NMTREEVIEWW nm{};
        nm.itemOld.hItem = handle(before);
        nm.itemNew.hItem = item;
        nm.itemNew.lParam = static_cast<LPARAM>(GetItemData(item));
        notify(TVN_SELCHANGED, &nm);
    }
    return TRUE;
}

BOOL CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    TreeData* t = treeOf(state());
    if (!t || (item && !find(t, item)))
        return FALSE;
    t->drop = item ? id(item) : 0;
    return TRUE;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    TreeItem* i = find(treeOf(state()), item);
    if (!i)
        return FALSE;
    // A code that meets neither case collapses the item. Nothing is sent from here;
    // TVN_ITEMEXPANDED comes from UserExpand.
    const bool open = code == TVE_EXPAND || (code == TVE_TOGGLE && !(i->state & TVIS_EXPANDED));
    if (open)
        i->state |= TVIS_EXPANDED;
    else
        i->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int type)
{
    TreeData* t = treeOf(state());
    if (!t)
        return nullptr;
    // Only the pointer is stored, so the list must live as long as the tree refers to it. The
    // previous list is handed back, not freed.
    CImageList*& slot = type == TVSIL_STATE ? t->stateList : t->normal;
    CImageList* previous = slot;
    slot = list;
    if (type != TVSIL_STATE)
        t->pictureWidth = list ? list->GetImageSize().cx : 0;
    return previous;
}

CImageList* CTreeCtrl::GetImageList(int type) const
{
    TreeData* t = treeOf(state());
    return t ? (type == TVSIL_STATE ? t->stateList : t->normal) : nullptr;
}

// Counts the steps up the parent links, so a top-level item has depth 0.
int CTreeCtrl::depthOf(HTREEITEM item) const
{
    int depth = 0;
    for (HTREEITEM p = GetParentItem(item); p; p = GetParentItem(p))
        ++depth;
    return depth;
}

// -1 covers both an unknown handle and an item hidden under a collapsed ancestor; the two
// rectangle methods then return FALSE.
int CTreeCtrl::rowOf(HTREEITEM item) const
{
    TreeData* t = treeOf(state());
    if (!t)
        return -1;
    std::vector<uintptr_t> rows;
    visible(*t, t->roots, rows);
    auto it = std::find(rows.begin(), rows.end(), id(item));
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Top-level items get a column in front only if the style puts lines or buttons there. An item at
// depth 1 then starts at 19 * 2 = 38, otherwise at 19.
int CTreeCtrl::levelIndent(HTREEITEM item) const
{
    const DWORD style = GetStyle();
    const bool rootLevel = (style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS));
    return kIndent * (depthOf(item) + (rootLevel ? 1 : 0));
}

int CTreeCtrl::pictureWidth() const
{
    TreeData* t = treeOf(state());
    return t ? t->pictureWidth : 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    const int row = rowOf(item);
    if (row < 0 || !rect)
        return FALSE;
    RECT client;
    GetClientRect(&client);
    const int top = row * kRowHeight;
    if (!textOnly) {
        *rect = {0, top, client.right, top + kRowHeight};
        return TRUE;
    }
    // The label width is reckoned as 6 per character plus 4, not measured from a font. With an
    // indent of 19, pictures 16 wide and the text "Disk", left is 19 + 16 + 2 = 37 and right is 37
    // + 4 * 6 + 4 = 65.
    const int left = levelIndent(item) + pictureWidth() + (pictureWidth() ? 2 : 0);
    *rect = {left, top, left + GetItemText(item).GetLength() * 6 + 4, top + kRowHeight};
    return TRUE;
}

BOOL CTreeCtrl::GetItemPictureRect(HTREEITEM item, LPRECT rect) const
{
    const int row = rowOf(item);
    if (row < 0 || !rect || !pictureWidth())
        return FALSE;
    const int left = levelIndent(item), top = row * kRowHeight;
    *rect = {left, top, left + pictureWidth(), top + kRowHeight};
    return TRUE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    UINT f = TVHT_NOWHERE;
    HTREEITEM hit = nullptr;
    TreeData* t = treeOf(state());
    if (t && point.y >= 0 && point.x >= 0) {
        std::vector<uintptr_t> rows;
        visible(*t, t->roots, rows);
        // Rows count from the first root item with no scroll offset, so y 50 falls in row 50 / 16
        // = 3. Any x from 0 up returns that row's item, and the flags tell which part was met.
        const std::size_t row = static_cast<std::size_t>(point.y / kRowHeight);
        if (row < rows.size()) {
            hit = handle(rows[row]);
            RECT label, picture;
            GetItemRect(hit, &label, TRUE);
            const bool hasPicture = GetItemPictureRect(hit, &picture) != FALSE;
            // The button is the last 19 units of the indent. With an indent of 38, x from 19 to 37
            // is the button if the style has buttons and the item has children; a smaller x is
            // plain indent.
            if (hasPicture && point.x >= picture.left && point.x < picture.right)
                f = TVHT_ONITEMICON;
            else if (point.x >= label.left && point.x < label.right)
                f = TVHT_ONITEMLABEL;
            else if (point.x < levelIndent(hit))
                f = (point.x >= levelIndent(hit) - kIndent && (GetStyle() & TVS_HASBUTTONS) && ItemHasChildren(hit))
                        ? TVHT_ONITEMBUTTON
                        : TVHT_ONITEMINDENT;
            else
                f = TVHT_ONITEMRIGHT;
        }
    }
    if (flags)
        *flags = f;
    return hit;
}

void CTreeCtrl::UserClick(CPoint point, bool right, bool doubleClick)
{
    CPoint screen = point;
    ClientToScreen(&screen);
    // Moved before any notification, so that a handler asking for the cursor position finds the
    // click point.
    qenmfc::setCursorPos(screen.x, screen.y);
    UINT flags = 0;
    HTREEITEM hit = HitTest(point, &flags);
    NMHDR header{};
    if (right) {
        // The item is drop-highlighted just while the parent handles NM_RCLICK, so the handler can
        // get it from GetDropHilightItem. The selection does not change.
        SelectDropTarget(hit);
        notify(NM_RCLICK, &header);
        SelectDropTarget(nullptr);
        return;
    }
    // A click on the button toggles the item without selecting it, and one on the icon or label
    // selects it. NM_CLICK follows in either case, and also when no item was hit.
    if (hit && (flags & TVHT_ONITEMBUTTON)) {
        UserExpand(hit);
    } else if (hit && (flags & TVHT_ONITEM)) {
        SelectItem(hit);
    }
    notify(NM_CLICK, &header);
    if (doubleClick) {
        NMHDR second{};
        notify(NM_DBLCLK, &second);
    }
}

// Only reports the key to the parent; the selection does not move here.
void CTreeCtrl::UserKey(WORD virtualKey)
{
    NMTVKEYDOWN nm{};
    nm.wVKey = virtualKey;
    notify(TVN_KEYDOWN, &nm);
}

void CTreeCtrl::UserExpand(HTREEITEM item)
{
    if (!ItemHasChildren(item))
        return;
    Expand(item, TVE_TOGGLE);
    // A row wider than the client area brings the horizontal scroll bar, unless the style forbids it.
    if (!(GetStyle() & TVS_NOHSCROLL)) {
        RECT client;
        GetClientRect(&client);
        for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) {
            RECT label;
            if (GetItemRect(i, &label, TRUE) && label.right > client.right)
                ShowScrollBar(SB_HORZ, TRUE);
        }
    }
    NMTREEVIEWW nm{};
    // Read after the toggle, so action names what has just happened.
    nm.action = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew.hItem = item;
    notify(TVN_ITEMEXPANDED, &nm);
}

void CTreeCtrl::UserFocus()
{
    if (CWnd* parent = GetParent(); parent)
        SetFocus();
    NMHDR header{};
    notify(NM_SETFOCUS, &header);
}

// Gives one line per visible row, indented two spaces per level. A checked, selected item "Disk"
// at depth 1 with image 0 becomes "  [x] Disk <".
std::vector<CString> CTreeCtrl::textLines() const
{
    std::vector<CString> lines;
    for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) {
        int image = 0, selected = 0;
        GetItemImage(i, image, selected);
        // The check state comes first: image 2 changes the mark only on a checked item.
        const wchar_t* mark = !GetCheck(i) ? L"[ ]" : image == 2 ? L"[#]" : L"[x]";
        CString line;
        for (int d = depthOf(i); d > 0; --d)
            line += L"  ";
        line += mark;
        line += L" ";
        line += GetItemText(i);
        if (GetSelectedItem() == i)
            line += L" <";
        lines.push_back(line);
    }
    return lines;
}

// Looks for each part among the children of the item found before it. For "a/b", of length 3, the
// first part ends at 1 and start becomes 2; the second ends at 3, and start 4 ends the loop.
HTREEITEM CTreeCtrl::FindItemByPath(const CString& path) const
{
    HTREEITEM level = GetRootItem();
    HTREEITEM found = nullptr;
    int start = 0;
    while (start <= path.GetLength()) {
        int end = path.Find(L'/', start);
        if (end < 0)
            end = path.GetLength();
        const CString part = path.Mid(start, end - start);
        found = nullptr;
        // An exact label wins over one that only begins with the part.
        for (HTREEITEM i = level; i && !found; i = GetNextSiblingItem(i))
            if (GetItemText(i) == part)
                found = i;
        for (HTREEITEM i = level; i && !found; i = GetNextSiblingItem(i))
            if (GetItemText(i).Left(part.GetLength()) == part)
                found = i;
        if (!found)
            return nullptr;
        start = end + 1;
        // Null if the item has no children, so that a further part finds nothing and the whole
        // search returns null.
        level = GetChildItem(found);
    }
    return found;
}
