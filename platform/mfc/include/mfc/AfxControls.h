#pragma once
// The controls of the headless dialogs: CStatic, CEdit, CButton (push button, check box,
// radio button), CComboBox and CListBox. Item lists keep their order of insertion.
#include <mfc/CWnd.h>

class MFC_API CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::Static; }
    // A bitmap static (SS_BITMAP, or a Bitmap control) takes the size of its picture. Answers
    // the previous bitmap. STM_SETIMAGE with IMAGE_BITMAP does the same.
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const;
    std::vector<CString> textLines() const override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class MFC_API CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::Edit; }
    // 0: no limit. Text set later is not cut; input through a script is.
    void SetLimitText(UINT maxChars);
    void LimitText(int maxChars = 0) { SetLimitText(static_cast<UINT>(maxChars)); }
    UINT GetLimitText() const;
    // Types text as a user would: cut to the limit.
    void ReplaceAllText(LPCTSTR text);
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
};

class MFC_API CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::PushButton; }
    void SetCheck(int check);
    int GetCheck() const;
};

// Shared by combo and list boxes: CB_ERR / LB_ERR (-1) for a bad index.
class MFC_API CListControlBase : public CWnd {
    DECLARE_DYNAMIC(CListControlBase)
public:
    int GetCount() const;
    int GetCurSel() const;
    // A sorted box (CBS_SORT) inserts at the place of the text in case-insensitive order, after
    // equal texts.
    // -1 clears the selection; a bad index clears it and answers -1.
    int SetCurSel(int index);
    int AddString(LPCTSTR text);
    // -1 appends; answers the index, or -1 for an index past the end.
    int InsertString(int index, LPCTSTR text);
    // Answers the remaining count, or -1.
    int DeleteString(UINT index);
    void ResetContent();
    DWORD_PTR GetItemData(int index) const;  // -1 for a bad index
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    // Searches after start (from the beginning for -1), wrapping around, ignoring case.
    int FindStringExact(int startAfter, LPCTSTR text) const;
    // Same, for the first item that begins with text.
    int FindString(int startAfter, LPCTSTR text) const;
    // Selects the first item that begins with text; answers its index or -1.
    int SelectString(int startAfter, LPCTSTR text);

protected:
    int itemText(int index, CString& text) const;
    int itemTextLength(int index) const;
};

class MFC_API CComboBox : public CListControlBase {
    DECLARE_DYNAMIC(CComboBox)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::ComboBox; }
    void GetLBText(int index, CString& text) const { itemText(index, text); }
    int GetLBText(int index, LPTSTR buffer) const;
    int GetLBTextLen(int index) const { return itemTextLength(index); }
    // A drop-down list shows only its items; a drop-down accepts free text in its edit part.
    BOOL IsDropDownList() const;
};

class MFC_API CListBox : public CListControlBase {
    DECLARE_DYNAMIC(CListBox)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::ListBox; }
    void GetText(int index, CString& text) const { itemText(index, text); }
    int GetTextLen(int index) const { return itemTextLength(index); }
};
