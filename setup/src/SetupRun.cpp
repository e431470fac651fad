/*
 * Runs either the wizard or, with "--list", a printout of the model without any page. Both ways
 * start from the folders stored in SetupProcess and work on the one tSetupInfo.
 */
#include "SetupRun.h"

#include "CommandLines.h"
#include "ModelPrinter.h"
#include "SetupProcess.h"
#include "SetupWizard.h"
#include "WizardRunner.h"
#include "tSetupInfo.h"

#include <win/Process.h>

#include <cstdio>

namespace {

bool hasListArgument(const CString& commandLine)
{
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(commandLine.GetString());
    // Argument 0 is the program itself. The comparison is exact, so "--LIST" doesn't count.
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
    SetWizardRunner(&RunSetupWizard);
    if (!hasListArgument(commandLine)) {
        // The wizard's number for Next: skipped steps hand this cell back, so it has to start as a
        // forward result.
        int resultCell = 1204;
        RunSetupWizard(resultCell);
        return;
    }
    // The wizard reads the setup file itself; this branch has to do it here.
    info.ReadSetupFile();
    {
        // The products to be installed, in display order, with their command lines.
        info.selection.RemoveAll();
        // The selection holds indexes into products, and only state 1 counts as chosen.
        for (INT_PTR i = 0; i < info.products.GetSize(); ++i) {
            if (info.products[i].selectionState == 1)
                info.selection.Add(static_cast<int>(i));
        }
        PrepareCommandLines();
        const std::string text = PrintModel(info, setupFolder, mediumFolder);
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}
