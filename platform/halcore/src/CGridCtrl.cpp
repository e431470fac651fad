/*
 * Holds a grid's cells, row heights and column widths in memory and lets it be edited by text
 * commands. Every row has as many cells as there are widths, and the two functions that set the
 * counts keep it so; cell access relies on this after one range check. EditCell acts as a user's
 * edit, with its restrictions and the notice to the parent, whereas the setters write directly.
 * textLines gives the contents back as text.
 */
#include <halcore/CGridCtrl.h>

#include <cwchar>

BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CreateControl(L"", style, rect, parent, id);
}

// Fixed rows count as valid cells, too; only EditCell treats them differently.
bool CGridCtrl::valid(int row, int column) const noexcept
{
    return row >= 0 && column >= 0 && row < GetRowCount() && column < GetColumnCount();
}

BOOL CGridCtrl::SetRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    // New rows come at the end with empty cells and a height of 20; shrinking discards the last
    // rows with their contents. Both vectors must change together, as they share the row index.
    m_cells.resize(static_cast<std::size_t>(rows), std::vector<Cell>(m_widths.size()));
    m_heights.resize(static_cast<std::size_t>(rows), 20);
    if (m_fixedRows > rows)
        m_fixedRows = rows;
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int columns)
{
    if (columns < 0)
        return FALSE;
    m_widths.resize(static_cast<std::size_t>(columns), 60);
    // Existing rows have to follow the new count, or a column that passes the range check would
    // lie outside its row.
    for (auto& row : m_cells)
        row.resize(static_cast<std::size_t>(columns));
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int rows)
{
    if (rows < 0)
        return FALSE;
    // Grows the grid when needed but does not shrink it: 5 fixed rows on a grid of 2 make it 5
    // rows long.
    if (rows > GetRowCount())
        SetRowCount(rows);
    m_fixedRows = rows;
    return TRUE;
}

BOOL CGridCtrl::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= GetRowCount())
        return FALSE;
    m_heights[static_cast<std::size_t>(row)] = height;
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_heights[static_cast<std::size_t>(row)] : 0;
}

BOOL CGridCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return FALSE;
    m_widths[static_cast<std::size_t>(column)] = width;
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_widths[static_cast<std::size_t>(column)] : 0;
}

// Ignores the read-only state, so a program can fill cells that EditCell refuses. A null text is
// stored as empty.
BOOL CGridCtrl::SetItemText(int row, int column, LPCTSTR text)
{
    if (!valid(row, column))
        return FALSE;
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text = text ? text : L"";
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int column) const
{
    return valid(row, column) ? m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text
                              : CString();
}

BOOL CGridCtrl::SetItemState(int row, int column, UINT state)
{
    if (!valid(row, column))
        return FALSE;
    // Replaces the whole state. To add one flag, the caller has to combine it with GetItemState
    // first.
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].state = state;
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int column) const
{
    return valid(row, column) ? m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].state : 0;
}

BOOL CGridCtrl::SetItemBkColour(int row, int column, COLORREF colour)
{
    if (!valid(row, column))
        return FALSE;
    m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].background = colour;
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int column) const
{
    // CLR_DEFAULT is also the answer for a cell outside the grid.
    return valid(row, column) ? m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].background
                              : CLR_DEFAULT;
}

void CGridCtrl::ExpandColumnsToFit(BOOL)
{
    if (m_widths.empty())
        return;
    RECT client;
    GetClientRect(&client);
    int total = 0;
    for (int w : m_widths)
        total += w;
    const int spare = client.right - total;
    // Columns are only widened, so a grid that already fills the window keeps its widths.
    if (spare <= 0)
        return;
    const int n = static_cast<int>(m_widths.size());
    // The remainder goes to the first columns one pixel each, so the sum fits exactly: three
    // columns of 60 in 200 leave 20, giving 67, 67 and 66.
    for (int i = 0; i < n; ++i)
        m_widths[static_cast<std::size_t>(i)] += spare / n + (i < spare % n ? 1 : 0);
}

BOOL CGridCtrl::RedrawCell(int row, int column)
{
    if (!valid(row, column))
        return FALSE;
    // Nothing is painted here; the request is only counted, for redrawCount to report.
    ++m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].redraws;
    return TRUE;
}

int CGridCtrl::redrawCount(int row, int column) const
{
    return valid(row, column) ? m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].redraws : 0;
}

// Refuses in this order: disabled grid, missing cell, fixed row or read-only cell. error is set
// only when the result is false.
bool CGridCtrl::EditCell(int row, int column, const CString& text, CString& error)
{
    if (!IsWindowEnabled()) {
        error = L"the grid is disabled";
        return false;
    }
    if (!valid(row, column)) {
        error.Format(L"the grid has no cell %d %d", row, column);
        return false;
    }
    if (row < m_fixedRows || (GetItemState(row, column) & GVIS_READONLY)) {
        error.Format(L"cell %d %d is read-only", row, column);
        return false;
    }
    // Stored before the parent is told, so its handler already finds the new text in the cell.
    SetItemText(row, column, text);
    if (CWnd* parent = GetParent()) {
        NM_GRIDVIEW nm{};
        nm.hdr = {m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), GVN_ENDLABELEDIT};
        nm.iRow = row;
        nm.iColumn = column;
        // SendMessage returns only after the handler has run, which lets nm live on the stack. The
        // handler's result is not used, so it cannot reject the edit through it.
        parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
    }
    return true;
}

// Writes one line per row, such as "1: a | b (read-only)". Fixed rows carry no mark, although they
// cannot be edited either.
std::vector<CString> CGridCtrl::textLines() const
{
    std::vector<CString> lines;
    for (int r = 0; r < GetRowCount(); ++r) {
        CString line;
        line.Format(L"%d:", r);
        for (int c = 0; c < GetColumnCount(); ++c) {
            line += c ? L" | " : L" ";
            line += GetItemText(r, c);
            if (r >= m_fixedRows && (GetItemState(r, c) & GVIS_READONLY))
                line += L" (read-only)";
        }
        lines.push_back(line);
    }
    return lines;
}

bool CGridCtrl::textCommand(const std::vector<CString>& words, CString& error)
{
    // The words are edit, row, column and text; the id from the usage line is not among them.
    if (words.size() != 4 || words[0] != L"edit") {
        error = L"usage: edit <id> <row> <column> <text>";
        return false;
    }
    wchar_t* end = nullptr;
    const long row = std::wcstol(words[1].GetString(), &end, 10);
    // Has to be worked out before the next wcstol overwrites end.
    const bool rowOk = !words[1].IsEmpty() && end && !*end;
    const long column = std::wcstol(words[2].GetString(), &end, 10);
    if (!rowOk || words[2].IsEmpty() || (end && *end)) {
        error = L"row and column are numbers";
        return false;
    }
    // Negative or too large numbers pass the parsing and are turned down by EditCell's range
    // check.
    return EditCell(static_cast<int>(row), static_cast<int>(column), words[3], error);
}
