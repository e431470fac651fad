// Configuration-variable files: any file loads or is refused, and what loaded is saved again.
#include "fuzz/FuzzTarget.h"

#include <halcore/CQeNtarVarsMgr.h>

QEN_FUZZ_TARGET(config_file)
{
    const std::filesystem::path path = qenfuzz::writeInput("input.cfg", data, size);
    CQeNtarVarsMgr* vars = CQeNtarVarsMgr::GetInstance();
    vars->resetVars();
    if (vars->LoadCfgFile(CString(path.wstring().c_str()))) {
        int number = 0;
        CString text;
        vars->get(L"A", number);
        vars->get(L"A", text);
        vars->SaveCfgFile();
    }
    vars->resetVars();
    return 0;
}
