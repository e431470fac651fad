// The installer's setup file and a product folder's "Setup.ini": the first byte chooses which
// one the input is (the other is a fixed sound file). Reading the medium gives products or
// none; each product answers its label and its setup's command line, and the settings read.
#include "fuzz/FuzzTarget.h"

#include "CommandLines.h"
#include "OstrelBinding.h"
#include "SetupProcess.h"
#include "tSetupInfo.h"

#include <win/Module.h>
#include <win/Path.h>
#include <win/UiService.h>

#include <cstring>
#include <string>

namespace {

const char kSetupFile[] = "[qenSetup]\r\nManufacturer=qeNtar GmbH\r\nCaption=Medium\r\nDirNames=P1\r\n";
const char kProductIni[] = "[Startup]\r\nProduct=Alpha\r\n";
const char kDescription[] = "INSTALLATION {\n    Version=2.0\n    TARGETDIR=C\\:\\\\Programme\\\\Alpha\n"
                            "    FEATURE_PACKAGE {\n        Name=default\n        Text=Standard\n"
                            "        Feature=F1:1:0\n    }\n    FEATURE {\n        Name=F1\n        Text=Eins\n    }\n}\n";

const std::uint8_t* bytesOf(const char* text) { return reinterpret_cast<const std::uint8_t*>(text); }

}  // namespace

QEN_FUZZ_TARGET(setup_file)
{
    if (size == 0)
        return 0;
    const bool iniFromInput = data[0] & 1;
    const std::filesystem::path medium = qenfuzz::workDir() / "medium";
    std::filesystem::remove_all(medium);
    qenfuzz::writeInput("medium/Setup/qenSetup.inf", iniFromInput ? bytesOf(kSetupFile) : data + 1,
                        iniFromInput ? sizeof kSetupFile - 1 : size - 1);
    qenfuzz::writeInput("medium/P1/Setup.ini", iniFromInput ? data + 1 : bytesOf(kProductIni),
                        iniFromInput ? size - 1 : sizeof kProductIni - 1);
    qenfuzz::writeInput("medium/P1/Alpha.infx", bytesOf(kDescription), sizeof kDescription - 1);
    qenfuzz::writeInput("medium/P1/CD.1", bytesOf("VERSION=2.0\r\n"), 13);
    const std::wstring root = qenwin::toWindowsPath(medium.string());
    SetupProcess::setFolders(CString((root + L"\\Setup\\").c_str()), CString(root.c_str()));
    SetupProcess::setResourceModule(GetModuleHandleW(nullptr));

    tSetupInfo& info = GetSetupInfo();
    info.ReadSetupFile();
    CString text;
    CStringArray list;
    for (const wchar_t* key : {L"Params", L"DirNames", L"ProductOrder", L"Caption"}) {
        info.GetSetting(key, text);
        info.GetSettingList(key, list);
    }
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
        const tProductInfo& product = info.products[i];
        product.GetLabel();
        if (product.hasDescription)
            BuildSelectionCommandLine(info, product, L"/extra");
    }
    info.ClearProducts();
    // The library stays mapped for the process (one reference kept): libFuzzer's coverage
    // counters of an instrumented library must not go away with it.
    static HMODULE kept = nullptr;
    if (kept == nullptr && OstrelBinding().module != nullptr) {
        wchar_t name[MAX_PATH] = L"";
        if (GetModuleFileNameW(OstrelBinding().module, name, MAX_PATH) > 0)
            kept = LoadLibraryW(name);
    }
    FreeOstrelLibrary();
    qenwin::UiService::instance().clear();
    return 0;
}
