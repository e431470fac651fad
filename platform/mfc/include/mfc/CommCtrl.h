/*
 * Supplies the numbers and record layouts that handlers of tree and list view notifications work
 * with. A notification reaches its handler as an NMHDR pointer through an ON_NOTIFY entry, and the
 * handler casts it to the record that belongs to the code. Many of the styles, states and hit-test
 * values are bits to combine, but a few are whole values that must be compared.
 */
#pragma once
// Notification codes, styles and records of the common controls (tree and list views).
#include <mfc/Gdi.h>
#include <mfc/MessageMap.h>

#define NM_FIRST 0U
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)

// Codes count down from zero in unsigned arithmetic: TVN_SELCHANGED is 0 - 451, or 0xFFFFFE3D, of
// which ON_NOTIFY keeps the low 16 bits, 0xFE3D.
#define TVN_FIRST (0U - 400U)
#define TVN_SELCHANGED (TVN_FIRST - 51)
#define TVN_ITEMEXPANDED (TVN_FIRST - 55)
#define TVN_KEYDOWN (TVN_FIRST - 12)

#define LVN_FIRST (0U - 100U)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)

// Tree styles
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_DISABLEDRAGDROP 0x0010
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_CHECKBOXES 0x0100
#define TVS_NOHSCROLL 0x8000

// Item states
#define TVIS_SELECTED 0x0002
#define TVIS_DROPHILITED 0x0008
#define TVIS_EXPANDED 0x0020
#define TVIS_STATEIMAGEMASK 0xF000
// Index 2 gives 0x2000. Only 0 to 15 fit TVIS_STATEIMAGEMASK; 16 would give 0x10000, outside it.
#define INDEXTOSTATEIMAGEMASK(i) (static_cast<UINT>(i) << 12)

// Hit test flags
#define TVHT_NOWHERE 0x0001
#define TVHT_ONITEMICON 0x0002
#define TVHT_ONITEMLABEL 0x0004
#define TVHT_ONITEMINDENT 0x0008
#define TVHT_ONITEMBUTTON 0x0010
#define TVHT_ONITEMRIGHT 0x0020
#define TVHT_ONITEMSTATEICON 0x0040
#define TVHT_ONITEM (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)

#define TVE_COLLAPSE 0x0001
#define TVE_EXPAND 0x0002
// Equals TVE_COLLAPSE | TVE_EXPAND, so compare the action as a whole; a bit test for either one
// also matches a toggle.
#define TVE_TOGGLE 0x0003

#define TVSIL_NORMAL 0
#define TVSIL_STATE 2

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
// Marker values, not addresses of items: they may be compared but never dereferenced.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE)))

struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct NMTREEVIEWW {
    // Must stay first, so that the NMHDR pointer a handler gets can be cast to the whole record.
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};
using LPNMTREEVIEW = NMTREEVIEWW*;

struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
using LPNMTVKEYDOWN = NMTVKEYDOWN*;

// List view
#define LVS_REPORT 0x0001
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_SELECTED 0x0002
#define LVCFMT_LEFT 0x0000
#define LVIF_STATE 0x0008
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

// Image lists
#define ILC_MASK 0x0001
#define ILC_COLOR8 0x0008
// Colour depths are numbers, not single bits: 0x0018 contains ILC_COLOR8's 0x0008.
#define ILC_COLOR24 0x0018
#define ILC_COLOR32 0x0020
