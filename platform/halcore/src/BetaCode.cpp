/*
 * Looks up an integer setting by name; an empty name or failed lookup gives 0, like a stored 0.
 */
#include <halcore/BetaCode.h>

#include <halcore/CQeNtarVarsMgr.h>

int BetaCode::Check(const CString& name)
{
    int value = 0;
    if (name.IsEmpty() || !CQeNtarVarsMgr::GetInstance()->get(name, value, CQeNtarVarsMgr::eCfgStore))
        return 0;
    return value;
}
