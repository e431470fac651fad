#pragma once
// CCmdTarget: the base of objects that receive commands.
#include <mfc/CObject.h>

struct AFX_CMDHANDLERINFO;

class MFC_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    // Routes a command or notification; TRUE when handled.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo);
};
