#include "SetupRun.h"

#include "ModelPrinter.h"
#include "SetupProcess.h"
#include "tSetupInfo.h"

#include <win/Process.h>

#include <cstdio>

namespace {

bool hasListArgument(const CString& commandLine)
{
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(commandLine.GetString());
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == L"--list")
            return true;
    }
    return false;
}

}  // namespace

void RunSetup(const CString& setupFolder, const CString& mediumFolder, const CString& commandLine)
{
    tSetupInfo& info = GetSetupInfo();
    SetupProcess::setFolders(setupFolder, mediumFolder);
    info.ReadSetupFile();
    if (hasListArgument(commandLine)) {
        const std::string text = PrintModel(info, setupFolder, mediumFolder);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}
