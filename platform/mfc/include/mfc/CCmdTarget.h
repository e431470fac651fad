#pragma once
// CCmdTarget: the base of objects that receive commands. Commands (WM_COMMAND: control id and
// notification code) and notifications (WM_NOTIFY: code MAKELONG(code, WM_NOTIFY), extra an
// AFX_NOTIFY) are routed through OnCmdMsg to the handlers of the class's message map, searched
// from the most derived class to its bases (<mfc/MessageMap.h>).
#include <mfc/CObject.h>

struct AFX_CMDHANDLERINFO;
struct AFX_MSGMAP;

class MFC_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    // Routes a command or notification; TRUE when a handler of the message map took it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
