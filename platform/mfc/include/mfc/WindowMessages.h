/*
 * Gives the window model its message numbers, notification codes, styles and packing macros under
 * their Win32 names. Each group is guarded by one name, its first, so a header that defines that
 * name earlier must supply the whole group.
 */
#pragma once
// Window messages, notification codes and constants of the headless window model.
#include <win/WinTypes.h>

#ifndef WM_DESTROY
#define WM_DESTROY 0x0002
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_GETDLGCODE 0x0087
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_TIMER 0x0113
#define WM_USER 0x0400
#endif
#ifndef WM_ENDSESSION
#define WM_ENDSESSION 0x0016
#endif

#ifndef BN_CLICKED
#define BN_CLICKED 0
#endif

#ifndef BST_UNCHECKED
#define BST_UNCHECKED 0
#define BST_CHECKED 1
// Nonzero like BST_CHECKED, so compare with BST_CHECKED instead of testing for truth.
#define BST_INDETERMINATE 2
#endif

#ifndef CB_ERR
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#endif
#ifndef LB_ERR
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#endif

#ifndef SW_HIDE
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOW 5
#define SW_SHOWNA 8
#endif

#ifndef MAKEWPARAM
// Both halves are cut to 16 bits before joining, so a negative low half cannot spill into the high
// one: MAKELONG(-1, 1) is 0x0001FFFF.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(a))) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The step through DWORD stops sign extension where WPARAM has 64 bits: a high half of 0x8000
// gives 0x80000000, not 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#endif

#ifndef WM_NOTIFY
#define WM_NOTIFY 0x004E
#define WM_SETFOCUS 0x0007
#define WM_SETICON 0x0080
#define WM_KEYDOWN 0x0100
#define EM_SCROLLCARET 0x00B7
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// In Win32, the high word of a DM_GETDEFID reply when a default button exists; the low word is its
// id.
#define DC_HASDEFID 0x534B
#endif

#ifndef ICON_SMALL
#define ICON_SMALL 0
#define ICON_BIG 1
#endif

#ifndef CBN_SELCHANGE
#define CBN_SELCHANGE 1
#define CBN_SELENDOK 9
#define EN_CHANGE 0x0300
#endif

// Window and control styles
#ifndef WS_CHILD
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_TABSTOP 0x00010000L
#define WS_BORDER 0x00800000L
#define BS_DEFPUSHBUTTON 0x00000001L
// Button kinds are numbers in the low bits: 3 also contains BS_DEFPUSHBUTTON's 1, so compare the
// kind whole.
#define BS_AUTOCHECKBOX 0x00000003L
#define SS_BITMAP 0x0000000EL
#define SS_ETCHEDHORZ 0x00000010L
#define ES_MULTILINE 0x0004L
#define ES_READONLY 0x0800L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_SORT 0x0100L
#endif
#ifndef WS_POPUP
#define WS_POPUP 0x80000000L
#define WS_THICKFRAME 0x00040000L
#define SS_CENTER 0x00000001L
#define SS_CENTERIMAGE 0x00000200L
#endif

#ifndef SB_HORZ
#define SB_HORZ 0
#define SB_VERT 1
// Not SB_HORZ | SB_VERT, which would be 1, the same as SB_VERT alone.
#define SB_BOTH 3
#endif

#ifndef SWP_NOSIZE
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#endif
