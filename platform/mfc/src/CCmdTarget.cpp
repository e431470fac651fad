/*
 * Commands and notifications are dispatched through message maps, from the most derived class up
 * to the empty map of CCmdTarget.
 */
#include <mfc/CCmdTarget.h>
#include <mfc/MessageMap.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with message 0 ends the table; the loop in OnCmdMsg stops on it.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Queries for handler information are not answered; no handler is run for them.
    if (handlerInfo)
        return FALSE;
    // For a notification, code carries WM_NOTIFY in its high word and the notification code in its
    // low word.
    const bool notify = HIWORD(static_cast<DWORD>(code)) == WM_NOTIFY;
    const UINT message = notify ? WM_NOTIFY : WM_COMMAND;
    const UINT entryCode = notify ? LOWORD(static_cast<DWORD>(code)) : static_cast<UINT>(code);
    // The first match wins, so a derived class hides its base's entry. An entry covers the ids nID
    // to nLastID, and notifications need a non-null extra while commands need a null one.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->nMessage; ++e)
            if (e->nMessage == message && e->nCode == entryCode && id >= e->nID && id <= e->nLastID &&
                (notify == (extra != nullptr))) {
                e->pfn(this, id, extra);
                return TRUE;
            }
    return FALSE;
}
