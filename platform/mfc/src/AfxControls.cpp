/*
 * Static, edit, button, list box and combo box classes here read and write a Control record that
 * state() hands out. When state() gives null, setters do nothing and getters return a neutral
 * value such as 0, -1 or null. List boxes and combo boxes share the CListControlBase code, where
 * the items and curSel have to change together, so that curSel still names the same item after an
 * insert or a delete. Text lookups go through one wrapping search(), and SelectString is
 * FindString followed by SetCurSel.
 */
#include <mfc/AfxControls.h>

#include <win/CRuntime.h>

#include "WindowState.h"

#include <cwchar>

using qenmfc::ControlKind;
using qenmfc::detail::Control;
using qenmfc::detail::ListItem;

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CListControlBase, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CListControlBase)
IMPLEMENT_DYNAMIC(CListBox, CListControlBase)

void CEdit::SetLimitText(UINT maxChars)
{
    // Only the limit is stored. Text already in the control keeps its length, because the cut
    // happens in ReplaceAllText.
    if (Control* c = state())
        c->limitText = static_cast<int>(maxChars);
}

UINT CEdit::GetLimitText() const
{
    const Control* c = state();
    return c ? static_cast<UINT>(c->limitText) : 0;
}

void CEdit::ReplaceAllText(LPCTSTR text)
{
    if (Control* c = state()) {
        CString t(text);
        // A limit of 0 or less means no limit. With a limit of 3, "abcde" is stored as "abc".
        if (c->limitText > 0 && t.GetLength() > c->limitText)
            t = t.Left(c->limitText);
        c->text = t;
    }
}

void CButton::SetCheck(int check)
{
    if (Control* c = state())
        c->check = check;
}

int CButton::GetCheck() const
{
    const Control* c = state();
    return c ? c->check : BST_UNCHECKED;
}

namespace {

// A null prefix counts as an empty one, and an empty prefix matches every text. The length test
// comes first, so a text shorter than the prefix fails without a comparison.
bool beginsWithNoCase(const CString& text, LPCTSTR prefix)
{
    const std::size_t n = prefix ? std::wcslen(prefix) : 0;
    return static_cast<std::size_t>(text.GetLength()) >= n && _wcsnicmp(text.GetString(), prefix ? prefix : L"", n) == 0;
}

// Looks at every item once, starting after startAfter and wrapping round, and returns the index of
// the first match or -1. The item at startAfter itself is tried last, so repeated calls step
// through all matches.
template <class Match>
int search(const std::vector<ListItem>& items, int startAfter, Match match)
{
    const int count = static_cast<int>(items.size());
    // An empty list has to leave here, since count is the divisor in the wrap below.
    if (count == 0)
        return -1;
    // With 5 items and startAfter 2 the order is 3, 4, 0, 1, 2. With startAfter 4, first becomes 5
    // and the modulo brings it back to 0. A negative or too large startAfter starts at item 0.
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        const int i = (first + k) % count;
        if (match(items[static_cast<std::size_t>(i)].text))
            return i;
    }
    return -1;
}

}  // namespace

int CListControlBase::GetCount() const
{
    const Control* c = state();
    return c ? static_cast<int>(c->items.size()) : -1;
}

int CListControlBase::GetCurSel() const
{
    const Control* c = state();
    return c ? c->curSel : -1;
}

// Returns the selection as selectItem left it, read back from the record and not taken from the
// argument.
int CListControlBase::SetCurSel(int index)
{
    Control* c = state();
    if (!c)
        return -1;
    qenmfc::detail::selectItem(*c, index);
    return c->curSel;
}

int CListControlBase::AddString(LPCTSTR text)
{
    Control* c = state();
    if (!c)
        return -1;
    const CString item(text);
    std::size_t at = c->items.size();
    // A sorted list takes the new item after the ones that compare equal, ignoring case. Adding
    // "b" to "a", "B", "c" gives index 2. This scan relies on the list being in order already,
    // which InsertString does not ensure.
    if (c->style & CBS_SORT) {
        at = 0;
        while (at < c->items.size() && c->items[at].text.CompareNoCase(item) <= 0)
            ++at;
    }
    c->items.insert(c->items.begin() + static_cast<std::ptrdiff_t>(at), {item, 0});
    // An item put at or before the selected one pushes it down by one, so the index follows. With
    // no selection curSel is -1, which is below any position, and it stays -1.
    if (c->curSel >= static_cast<int>(at))
        ++c->curSel;
    return static_cast<int>(at);
}

// Puts the item exactly at index and ignores CBS_SORT. A negative index appends, index equal to
// the count also appends, and a larger one returns -1 with the list unchanged.
int CListControlBase::InsertString(int index, LPCTSTR text)
{
    Control* c = state();
    if (!c)
        return -1;
    const int count = static_cast<int>(c->items.size());
    if (index < 0)
        index = count;
    if (index > count)
        return -1;
    c->items.insert(c->items.begin() + index, {CString(text), 0});
    if (c->curSel >= index)
        ++c->curSel;
    return index;
}

// Returns the number of items left, not the index. Deleting the selected item clears the
// selection; deleting one above it lowers curSel, so with curSel 3 and index 1 it becomes 2.
int CListControlBase::DeleteString(UINT index)
{
    Control* c = state();
    if (!c || index >= c->items.size())
        return -1;
    c->items.erase(c->items.begin() + index);
    const int i = static_cast<int>(index);
    if (c->curSel == i)
        c->curSel = -1;
    else if (c->curSel > i)
        --c->curSel;
    return static_cast<int>(c->items.size());
}

void CListControlBase::ResetContent()
{
    if (Control* c = state()) {
        c->items.clear();
        c->curSel = -1;
        // A drop-down list has no free text, so its text goes with the items. For the other kinds
        // the text is left as it is.
        if (c->kind == ControlKind::DropDownList)
            c->text.Empty();
    }
}

DWORD_PTR CListControlBase::GetItemData(int index) const
{
    const Control* c = state();
    // The error value is -1 cast to DWORD_PTR, so an item whose data is that same value can't be
    // told from a bad index.
    if (!c || index < 0 || index >= static_cast<int>(c->items.size()))
        return static_cast<DWORD_PTR>(-1);
    return c->items[static_cast<std::size_t>(index)].data;
}

int CListControlBase::SetItemData(int index, DWORD_PTR data)
{
    Control* c = state();
    if (!c || index < 0 || index >= static_cast<int>(c->items.size()))
        return -1;
    c->items[static_cast<std::size_t>(index)].data = data;
    return 0;
}

void* CListControlBase::GetItemDataPtr(int index) const
{
    // A bad index therefore gives a pointer with all bits set, not null. Callers have to compare
    // with -1 before they use it.
    return reinterpret_cast<void*>(GetItemData(index));
}

int CListControlBase::SetItemDataPtr(int index, void* data)
{
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CListControlBase::FindStringExact(int startAfter, LPCTSTR text) const
{
    const Control* c = state();
    if (!c)
        return -1;
    return search(c->items, startAfter, [text](const CString& t) { return t.CompareNoCase(text ? text : L"") == 0; });
}

int CListControlBase::FindString(int startAfter, LPCTSTR text) const
{
    const Control* c = state();
    if (!c)
        return -1;
    return search(c->items, startAfter, [text](const CString& t) { return beginsWithNoCase(t, text); });
}

int CListControlBase::SelectString(int startAfter, LPCTSTR text)
{
    const int i = FindString(startAfter, text);
    if (i >= 0)
        SetCurSel(i);
    return i;
}

// Every failure empties text and returns -1, so a result of 0 means a valid item with empty text.
int CListControlBase::itemText(int index, CString& text) const
{
    const Control* c = state();
    if (!c || index < 0 || index >= static_cast<int>(c->items.size())) {
        text.Empty();
        return -1;
    }
    text = c->items[static_cast<std::size_t>(index)].text;
    return text.GetLength();
}

int CListControlBase::itemTextLength(int index) const
{
    CString t;
    return itemText(index, t);
}

// The caller has to supply room for the length plus one character, as GetLBText has no size to
// check against. The terminator is copied along but not counted in the result.
int CComboBox::GetLBText(int index, LPTSTR buffer) const
{
    CString t;
    const int n = itemText(index, t);
    if (n < 0 || !buffer)
        return -1;
    std::wmemcpy(buffer, t.GetString(), static_cast<std::size_t>(n) + 1);
    return n;
}

BOOL CComboBox::IsDropDownList() const
{
    const Control* c = state();
    return c && c->kind == ControlKind::DropDownList ? TRUE : FALSE;
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    Control* c = state();
    if (!c)
        return nullptr;
    HBITMAP previous = c->bitmap;
    c->bitmap = bitmap;
    // A picture control takes the size of its bitmap while its top left corner stays. At left 10 a
    // bitmap 32 wide gives right 42. The low five bits of the style hold the static control type,
    // hence the mask.
    if (const qenmfc::BitmapData* d = qenmfc::bitmapData(bitmap);
        d && (c->kind == ControlKind::Bitmap || (c->style & 0x1F) == SS_BITMAP))
        c->rect = {c->rect.left, c->rect.top, c->rect.left + d->width, c->rect.top + d->height};
    // The old handle goes back to the caller and is not deleted here.
    return previous;
}

HBITMAP CStatic::GetBitmap() const
{
    const Control* c = state();
    return c ? c->bitmap : nullptr;
}

// Describes the picture as text, for example "picture 32x16", and gives no lines at all if there
// is no bitmap data.
std::vector<CString> CStatic::textLines() const
{
    const qenmfc::BitmapData* d = qenmfc::bitmapData(GetBitmap());
    if (!d)
        return {};
    return {qenmfc::format(L"picture %dx%d", d->width, d->height).c_str()};
}

LRESULT CStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Image messages for other image types fall through to CWnd.
    if (message == STM_SETIMAGE && wParam == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(SetBitmap(reinterpret_cast<HBITMAP>(lParam)));
    if (message == STM_GETIMAGE && wParam == IMAGE_BITMAP)
        return reinterpret_cast<LRESULT>(GetBitmap());
    return CWnd::WindowProc(message, wParam, lParam);
}

// Both ends are kept as given, with no clamping to the text and no swapping. The third argument is
// ignored.
void CEdit::SetSel(int start, int end, BOOL)
{
    if (Control* c = state()) {
        c->selStart = start;
        c->selEnd = end;
    }
}

void CEdit::GetSel(int& start, int& end) const
{
    const Control* c = state();
    start = c ? c->selStart : 0;
    end = c ? c->selEnd : 0;
}
