#pragma once
// The maker's grid control: rows and columns of text cells, the first rows fixed (headers).
// Cells may be read-only (GVIS_READONLY) and have a background colour. An edit by the user
// (EditCell, or the text command "edit <row> <column> <text>") is refused for a fixed or
// read-only cell and for a disabled grid; otherwise the cell takes the text and the parent gets
// GVN_ENDLABELEDIT (WM_NOTIFY with an NM_GRIDVIEW) whose result is ignored.
#include <halcore/HalcoreExport.h>
#include <mfc/CommCtrl.h>
#include <mfc/CWnd.h>

#include <vector>

#define GVIS_READONLY 0x0040
#define GVN_ENDLABELEDIT (LVN_FIRST - 6)
#define CLR_DEFAULT 0xFF000000

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow;
    int iColumn;
};

class HALCORE_API CGridCtrl : public CWnd {
public:
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_TABSTOP | WS_VISIBLE);

    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    BOOL SetFixedRowCount(int rows);
    int GetRowCount() const noexcept { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const noexcept { return static_cast<int>(m_widths.size()); }
    int GetFixedRowCount() const noexcept { return m_fixedRows; }
    BOOL SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    BOOL SetItemText(int row, int column, LPCTSTR text);
    CString GetItemText(int row, int column) const;
    BOOL SetItemState(int row, int column, UINT state);
    UINT GetItemState(int row, int column) const;
    BOOL SetItemBkColour(int row, int column, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int column) const;
    void SetBkColor(COLORREF colour) noexcept { m_background = colour; }
    COLORREF GetBkColor() const noexcept { return m_background; }
    // Widens the columns evenly until they fill the client width (never narrows them).
    void ExpandColumnsToFit(BOOL expandFixed = TRUE);
    BOOL RedrawCell(int row, int column);
    // How often each cell was redrawn (for tests of what a change repaints).
    int redrawCount(int row, int column) const;

    bool EditCell(int row, int column, const CString& text, CString& error);

    std::vector<CString> textLines() const override;
    bool textCommand(const std::vector<CString>& words, CString& error) override;

private:
    struct Cell {
        CString text;
        UINT state = 0;
        COLORREF background = CLR_DEFAULT;
        int redraws = 0;
    };
    bool valid(int row, int column) const noexcept;

    std::vector<std::vector<Cell>> m_cells;
    std::vector<int> m_widths;
    std::vector<int> m_heights;
    int m_fixedRows = 0;
    COLORREF m_background = CLR_DEFAULT;
};
