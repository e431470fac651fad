/*
 * Keeps a list control's columns, rows, styles and image lists in memory and simulates user
 * selection. The methods reach the shared ListData through listOf(state()), which creates it on
 * first use. State changes go through SetItemState(), which notifies the parent, and the User
 * methods build on it to imitate clicks. Methods return a neutral value when there is no control
 * state or an index is out of range.
 */
#include <mfc/CListCtrl.h>

#include "WindowState.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace qenmfc::detail {

struct ListColumn {
    CString heading;
    int format = LVCFMT_LEFT;
    int width = 0;
};

struct ListRow {
    // Index 0 is the item's own text and higher indexes are subitems. The vector grows only as
    // cells are set, so it can be shorter than the column list.
    std::vector<CString> texts;
    int image = 0;
    UINT state = 0;
};

struct ListData {
    std::vector<ListColumn> columns;
    std::vector<ListRow> rows;
    DWORD extendedStyle = 0;
    // Borrowed pointers indexed by image list type. They are never deleted here, so each list must
    // outlive its use by the control.
    CImageList* lists[3] = {nullptr, nullptr, nullptr};
};

}  // namespace qenmfc::detail

using qenmfc::detail::ListData;

namespace {

ListData* listOf(qenmfc::detail::Control* c)
{
    if (!c)
        return nullptr;
    // Created lazily, which lets const getters work on a control that was never filled.
    if (!c->list)
        c->list = std::make_shared<ListData>();
    return c->list.get();
}

// Includes the null test, so callers can pass the result of listOf() directly.
bool validRow(const ListData* l, int row) { return l && row >= 0 && row < static_cast<int>(l->rows.size()); }

}  // namespace

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int)
{
    ListData* l = listOf(state());
    if (!l || column < 0)
        return -1;
    // A position past the end appends: with 3 columns, asking for 10 inserts at 3, and the
    // returned index is the one to use.
    const int at = std::min(column, static_cast<int>(l->columns.size()));
    l->columns.insert(l->columns.begin() + at, {heading ? heading : L"", format, width < 0 ? 0 : width});
    return at;
}

int CListCtrl::GetColumnCount() const
{
    const ListData* l = listOf(state());
    return l ? static_cast<int>(l->columns.size()) : 0;
}

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    ListData* l = listOf(state());
    if (!l || column < 0 || column >= static_cast<int>(l->columns.size()))
        return FALSE;
    l->columns[static_cast<std::size_t>(column)].width = width;
    return TRUE;
}

int CListCtrl::GetColumnWidth(int column) const
{
    const ListData* l = listOf(state());
    if (!l || column < 0 || column >= static_cast<int>(l->columns.size()))
        return 0;
    return l->columns[static_cast<std::size_t>(column)].width;
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    ListData* l = listOf(state());
    if (!l || index < 0)
        return -1;
    // Clamped in the same way, so later calls need the returned row rather than the requested one.
    const int at = std::min(index, static_cast<int>(l->rows.size()));
    qenmfc::detail::ListRow row;
    row.texts.push_back(text ? text : L"");
    row.image = image;
    l->rows.insert(l->rows.begin() + at, std::move(row));
    return at;
}

BOOL CListCtrl::SetItemText(int row, int subItem, LPCTSTR text)
{
    ListData* l = listOf(state());
    if (!validRow(l, row) || subItem < 0)
        return FALSE;
    auto& texts = l->rows[static_cast<std::size_t>(row)].texts;
    // Cells in between become empty strings: setting subitem 3 on a row with only its label grows
    // the vector from 1 to 4. The column count is not consulted.
    if (static_cast<int>(texts.size()) <= subItem)
        texts.resize(static_cast<std::size_t>(subItem) + 1);
    texts[static_cast<std::size_t>(subItem)] = text ? text : L"";
    return TRUE;
}

CString CListCtrl::GetItemText(int row, int subItem) const
{
    const ListData* l = listOf(state());
    if (!validRow(l, row) || subItem < 0)
        return CString();
    const auto& texts = l->rows[static_cast<std::size_t>(row)].texts;
    // A subitem that was never set reads as empty, just like an invalid row.
    return subItem < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(subItem)] : CString();
}

int CListCtrl::GetItemCount() const
{
    const ListData* l = listOf(state());
    return l ? static_cast<int>(l->rows.size()) : 0;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListData* l = listOf(state());
    if (!l)
        return FALSE;
    l->rows.clear();
    return TRUE;
}

BOOL CListCtrl::SetItemState(int row, UINT newState, UINT mask)
{
    ListData* l = listOf(state());
    if (!validRow(l, row))
        return FALSE;
    UINT& s = l->rows[static_cast<std::size_t>(row)].state;
    const UINT before = s;
    // Only bits in mask change: state 3 with mask 2 and newState 0 becomes 1.
    s = (s & ~mask) | (newState & mask);
    // Setting the same state again sends nothing, so a handler that repeats the current state does
    // not trigger itself endlessly.
    if (s != before)
        if (CWnd* parent = GetParent()) {
            NMLISTVIEW nm{};
            nm.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), LVN_ITEMCHANGED};
            nm.iItem = row;
            // Both states are copied into the message before it is sent, because a handler may
            // change the rows and leave the reference s dangling.
            nm.uNewState = s;
            nm.uOldState = before;
            nm.uChanged = LVIF_STATE;
            // SendMessage() returns after the parent has handled the message, so passing the
            // address of a local is fine.
            parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
        }
    return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const
{
    const ListData* l = listOf(state());
    return validRow(l, row) ? l->rows[static_cast<std::size_t>(row)].state & mask : 0;
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    const ListData* l = listOf(state());
    if (!l)
        return -1;
    // The search begins after start, so -1 includes row 0. A row matches only if it has every bit
    // in flags, and flags of 0 accepts the next row.
    for (int row = start + 1; row < static_cast<int>(l->rows.size()); ++row)
        if ((l->rows[static_cast<std::size_t>(row)].state & static_cast<UINT>(flags)) == static_cast<UINT>(flags))
            return row;
    return -1;
}

DWORD CListCtrl::SetExtendedStyle(DWORD style)
{
    ListData* l = listOf(state());
    if (!l)
        return 0;
    const DWORD before = l->extendedStyle;
    l->extendedStyle = style;
    return before;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    const ListData* l = listOf(state());
    return l ? l->extendedStyle : 0;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type)
{
    ListData* l = listOf(state());
    if (!l || type < 0 || type > 2)
        return nullptr;
    // The previous list goes back to the caller; null means either that none was set or that the
    // call was refused.
    CImageList* before = l->lists[type];
    l->lists[type] = list;
    return before;
}

CImageList* CListCtrl::GetImageList(int type) const
{
    const ListData* l = listOf(state());
    return l && type >= 0 && type <= 2 ? l->lists[type] : nullptr;
}

void CListCtrl::UserSelect(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    // In single-selection lists the others are cleared first, so the parent hears of the
    // deselection before the new selection. The row count is read again on each pass because a
    // handler may remove rows.
    if (GetStyle() & LVS_SINGLESEL)
        for (int other = 0; other < GetItemCount(); ++other)
            if (other != row)
                SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CListCtrl::UserDoubleClick(int row)
{
    // Selecting first means that any LVN_ITEMCHANGED reaches the parent before NM_DBLCLK.
    UserSelect(row);
    if (CWnd* parent = GetParent()) {
        NMITEMACTIVATE nm{};
        nm.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), NM_DBLCLK};
        nm.iItem = row;
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
    }
}

std::vector<CString> CListCtrl::textLines() const
{
    std::vector<CString> lines;
    const ListData* l = listOf(state());
    if (!l)
        return lines;
    for (std::size_t r = 0; r < l->rows.size(); ++r) {
        CString line;
        // Cells are joined in order and a selected row gets a marker, so a selected row with cells
        // a and b reads "a | b <".
        for (std::size_t t = 0; t < l->rows[r].texts.size(); ++t) {
            if (t)
                line += L" | ";
            line += l->rows[r].texts[t];
        }
        if (l->rows[r].state & LVIS_SELECTED)
            line += L" <";
        lines.push_back(line);
    }
    return lines;
}
