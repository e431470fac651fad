// Translation table files: any file loads or is refused; texts translate through what loaded.
#include "fuzz/FuzzTarget.h"

#include <halcore/CTranslationModule.h>

QEN_FUZZ_TARGET(translation_file)
{
    const std::filesystem::path path = qenfuzz::writeInput("input.trn", data, size);
    CTranslationModule module;
    if (module.LoadTableFile(CString(path.wstring().c_str()))) {
        module.TranslateText(L"@Disp-Rep@Bauteil");
        module.TranslateText("Bauteil");
        module.GetStringTableText(61713);
    }
    return 0;
}
