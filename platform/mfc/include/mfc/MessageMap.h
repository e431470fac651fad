/*
 * Builds, for each class, a static table that ties a message, a code and an id range to a member
 * function. DECLARE_MESSAGE_MAP goes into the class, and BEGIN_MESSAGE_MAP, the ON_ entries and
 * END_MESSAGE_MAP follow in that order in one source file. A lookup starts at the virtual
 * GetMessageMap, which yields the table of the object's own class, and can go on to the base
 * classes through pfnGetBaseMap.
 */
#pragma once
// Message maps: a table per class of the commands and notifications it handles, chained to its
// base class's table.
//
//   class CMyDlg : public CDialog { ... DECLARE_MESSAGE_MAP() };
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_BN_CLICKED(IDC_GO, &CMyDlg::OnGo)                  // void OnGo()
//       ON_NOTIFY(NM_CLICK, IDC_TREE, &CMyDlg::OnClickTree)   // void (NMHDR*, LRESULT*)
//   END_MESSAGE_MAP()
#include <mfc/CCmdTarget.h>
#include <mfc/WindowMessages.h>

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// What OnCmdMsg's extra holds for WM_NOTIFY.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND or WM_NOTIFY; 0 ends the table
    UINT nCode;     // notification code (16 bits for WM_NOTIFY)
    // The range includes both ends; entries for a single control repeat the same id in both
    // fields.
    UINT nID;
    UINT nLastID;
    // A plain function pointer, so member functions of different classes fit one table; each macro
    // supplies a lambda without captures that casts the target back.
    void (*pfn)(CCmdTarget* target, UINT id, void* extra);
};

struct AFX_MSGMAP {
    // A function rather than a table address, so linking to a base class in another source file
    // does not depend on initialisation order.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the access level at protected, so members declared after it need their own access label.
#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* GetThisMessageMap();        \
    const AFX_MSGMAP* GetMessageMap() const override;

// The two aliases let the entry macros and END_MESSAGE_MAP name the classes without being given
// them again.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const AFX_MSGMAP_ENTRY entries[] = {
// The zero entry is the only end mark, as the table stores no length.
#define END_MESSAGE_MAP()                                                      \
        {0, 0, 0, 0, nullptr}};                                                \
        static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                           \
    }

#define ON_CONTROL(code, id, memberFn)                                                                     \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                   \
     [](CCmdTarget* t, UINT, void*) { (static_cast<ThisClass*>(t)->*(memberFn))(); }},
// Code 0 equals BN_CLICKED, so ON_COMMAND and ON_BN_CLICKED make identical entries for the same
// id.
#define ON_COMMAND(id, memberFn) ON_CONTROL(0, id, memberFn)
#define ON_BN_CLICKED(id, memberFn) ON_CONTROL(BN_CLICKED, id, memberFn)
#define ON_CBN_SELCHANGE(id, memberFn) ON_CONTROL(CBN_SELCHANGE, id, memberFn)
#define ON_CBN_SELENDOK(id, memberFn) ON_CONTROL(CBN_SELENDOK, id, memberFn)
#define ON_EN_CHANGE(id, memberFn) ON_CONTROL(EN_CHANGE, id, memberFn)
// void memberFn(UINT id) for every id of first..last.
#define ON_COMMAND_RANGE(firstId, lastId, memberFn)                                                        \
    {WM_COMMAND, 0, static_cast<UINT>(firstId), static_cast<UINT>(lastId),                                \
     [](CCmdTarget* t, UINT id, void*) { (static_cast<ThisClass*>(t)->*(memberFn))(id); }},
// The code is cut to 16 bits, NM_CLICK becoming 0xFFFE, so NMHDR::code must be cut the same way
// before comparing. The extra pointer must be an AFX_NOTIFY, since it is used without a null test.
#define ON_NOTIFY(code, id, memberFn)                                                                      \
    {WM_NOTIFY, static_cast<WORD>(code), static_cast<UINT>(id), static_cast<UINT>(id),                    \
     [](CCmdTarget* t, UINT, void* x) {                                                                    \
         AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(x);                                                      \
         (static_cast<ThisClass*>(t)->*(memberFn))(n->pNMHDR, n->pResult);                                 \
     }},
