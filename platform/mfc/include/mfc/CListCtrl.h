#pragma once
// The list view of the headless model in report form: columns, rows with their sub-item texts,
// picture and state bits. A change of a row's state sends LVN_ITEMCHANGED to the dialog; the
// user actions select a row (a single-selection list clears the others first) and double-click it.
#include <mfc/CImageList.h>
#include <mfc/CWnd.h>

class MFC_API CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::ListView; }

    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int GetColumnCount() const;
    BOOL SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // Answers the index of the new row, or -1.
    int InsertItem(int index, LPCTSTR text, int image = 0);
    BOOL SetItemText(int row, int subItem, LPCTSTR text);
    CString GetItemText(int row, int subItem) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();
    BOOL SetItemState(int row, UINT newState, UINT mask);
    UINT GetItemState(int row, UINT mask) const;
    // The next row after start (from the top for -1) with all the LVNI_ flags, or -1.
    int GetNextItem(int start, int flags) const;
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const;

    void UserSelect(int row);
    void UserDoubleClick(int row);

    // One line per row: its texts separated by " | ", "<" for a selected row.
    std::vector<CString> textLines() const override;
};
