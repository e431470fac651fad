#pragma once
// The tree view of the headless model. Items keep text, data, state bits (selection, drop
// highlight, expansion, state image: 1 unchecked, 2 checked), picture and selected picture.
// Item handles are never given out twice in a process, so a handle of a deleted item names
// nothing. Layout (for hit tests and item rectangles): rows of 16 pixels from the top of the
// client area in visible order; each level indents 19 pixels (one more level with
// TVS_LINESATROOT and lines or buttons); the picture (the normal image list's width) comes
// first, the label (6 pixels a character plus 4) after it.
// The user actions (click, key, expand, focus) send the notifications the tree view sends to
// its dialog.
#include <mfc/CImageList.h>
#include <mfc/CWnd.h>

class MFC_API CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    qenmfc::ControlKind controlKind() const noexcept override { return qenmfc::ControlKind::TreeView; }

    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;

    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // The check flag: state image 2.
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL check = TRUE);

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    BOOL ItemHasChildren(HTREEITEM item) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;
    // Moves the caret (TVN_SELCHANGED when it changes); null clears it.
    BOOL SelectItem(HTREEITEM item);
    BOOL SelectDropTarget(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);

    CImageList* SetImageList(CImageList* list, int type);
    CImageList* GetImageList(int type) const;

    // The item at a point of the client area with TVHT_ flags, or null.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    // The row (or with textOnly the label) in client coordinates; FALSE for an item not shown.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    BOOL GetItemPictureRect(HTREEITEM item, LPRECT rect) const;

    // User actions. A click (left, right or double) at a point of the client area: the cursor
    // goes there; a left click on an item's picture or label moves the caret first, a right
    // click drop-highlights the item while NM_RCLICK is handled, a click on a button expands or
    // collapses.
    void UserClick(CPoint point, bool right = false, bool doubleClick = false);
    void UserKey(WORD virtualKey);
    void UserExpand(HTREEITEM item);
    void UserFocus();

    // The items as indented lines: "[ ]", "[x]" or "[#]" (unchecked, checked, checked with
    // picture 2), the text, "<" for the caret.
    std::vector<CString> textLines() const override;
    // The item reached by a path of labels separated by '/' (a label may be its beginning), or null.
    HTREEITEM FindItemByPath(const CString& path) const;

private:
    void notify(UINT code, void* header);
    int depthOf(HTREEITEM item) const;
    int rowOf(HTREEITEM item) const;
    int levelIndent(HTREEITEM item) const;
    int pictureWidth() const;
};
