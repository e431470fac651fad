// The installer's start-up after Halcore is loaded: folders, setup context, language, switches,
// then the run.
#include "SetupDemo.h"
#include "SetupProcess.h"
#include "SetupRun.h"
#include "tSetupInfo.h"

#include <setup/SetupStart.h>

#include <halcore/CDirPath.h>
#include <halcore/CDllModule.h>
#include <halcore/CTranslationManager.h>
#include <halcore/ProcessUtils.h>
#include <halcore/RegistryUtils.h>
#include <mfc/DialogTextDriver.h>
#include <win/Export.h>
#include <mfc/CDialog.h>
#include <mfc/StringConversion.h>
#include <win/Process.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Makes the program a translation module and sets the language. With several languages the user's
// stored choice goes through GetBestLanguage, a single one is taken directly, and with none the
// manager's language stays as it is.
void chooseLanguage(HINSTANCE program, const CString& registryRoot, CStringArray& languages)
{
    CTranslationModule* module = CTranslationManager::GetInstance()->AddModule(program);
    // Stored even when null; Translate then returns the source text.
    SetupProcess::setTranslationModule(module);
    if (!module)
        return;
    module->GetLanguages(languages);
    if (languages.GetSize() > 1) {
        CString selected;
        RegistryUtils::ReadString(HKEY_CURRENT_USER, registryRoot, L"SelectedLanguage", selected);
        CTranslationManager::GetInstance()->SetLanguage(module->GetBestLanguage(selected));
    } else if (languages.GetSize() == 1) {
        CTranslationManager::GetInstance()->SetLanguage(languages[0]);
    }
}

// Looks for a whole argument, spelled exactly like this, behind the program name.
bool hasArgument(const CString& commandLine, const wchar_t* argument)
{
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(commandLine.GetString());
    for (size_t i = 1; i < arguments.size(); ++i)
        if (arguments[i] == argument)
            return true;
    return false;
}

// "--script FILE" ("-": standard input) or "--terminal": the pages are worked by the dialog
// text driver; the setting QEN_DIALOG_SCRIPT is the same without an argument.
void chooseTextDriver(const CString& commandLine)
{
    // Later arguments overwrite earlier ones: "--script a.txt --terminal" ends with "-", the
    // terminal. A "--script" at the very end, with no file behind it, is ignored.
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(commandLine.GetString());
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == L"--terminal") {
            ::setenv("QEN_DIALOG_SCRIPT", "-", 1);
        } else if (arguments[i] == L"--script" && i + 1 < arguments.size()) {
            const std::string file(CW2A(arguments[i + 1].c_str()).str());
            ::setenv("QEN_DIALOG_SCRIPT", file.c_str(), 1);
            // Steps over the file name, so that it isn't examined as an option itself.
            ++i;
        }
    }
    // Called without regard to the arguments, so a setting already in the environment takes effect
    // too.
    qenmfc::DialogTextDriver::installFromSetting();
}

void onTerminate(int)
{
    qenmfc::requestEndSession();  // the page on screen is told at its next wait
}

}  // namespace

// Returns 0 when a pointer is missing, and 2 when RunDemo reports success. Anything else gives 1:
// a demo whose folder couldn't be prepared or whose run failed, and an ordinary run, even one the
// user cancelled.
extern "C" QEN_EXPORT int qenSetupStart(HINSTANCE program, tStartUp* app)
{
    if (!app || !app->languages || !app->registryRoot || !app->setupFolder || !app->mediumFolder)
        return 0;
    // The module's own folders are the defaults; the demo or a "Source" argument replaces setup
    // and medium folder below.
    CDllModule module;
    module.Init(program);
    *app->setupFolder = module.Get(DllModule::eFolder);
    *app->mediumFolder = module.Get(DllModule::eInstallFolder);
    *app->registryRoot = SetupProcess::registryRoot();

    const CString commandLine = GetCommandLineW();
    const bool demo = IsDemoRun(commandLine);
    CString source;
    // The demo goes before "Source". In both cases the source itself becomes the medium and its
    // subfolder Setup the setup folder, so the source D:\Medium gives D:\Medium\Setup.
    if (demo) {
        source = PrepareDemoRoot();
        if (source.IsEmpty())
            return 1;
        *app->setupFolder = CDirPath(CDirPath(source).GetPath() + L"Setup").GetPath();
        *app->mediumFolder = source;
    } else if (GetArgumentFromCmdLine(commandLine, L"Source", source)) {
        *app->setupFolder = CDirPath(CDirPath(source).GetPath() + L"Setup").GetPath();
        *app->mediumFolder = source;
    }

    tSetupInfo& info = GetSetupInfo();
    SetupProcess::setResourceModule(program);
    chooseLanguage(program, *app->registryRoot, *app->languages);
    // A copy for the process-wide list; the caller's array stays the caller's.
    SetupProcess::languages().Copy(*app->languages);

    // Has to be done before the run: the steps look at these flags to decide which pages to leave
    // out. A switch only sets its flag and never clears one.
    if (CheckSwitchInCmdLine(commandLine, L"D") || CheckSwitchInCmdLine(commandLine, L"debug"))
        info.debug = 1;
    if (CheckSwitchInCmdLine(commandLine, L"S") || CheckSwitchInCmdLine(commandLine, L"silent"))
        info.silent = 1;

    // The end of the Windows session: SIGTERM.
    std::signal(SIGTERM, onTerminate);
    // The demo gets the terminal choice as a parameter and returns before the text driver is
    // chosen.
    if (demo)
        return RunDemo(*app->setupFolder, *app->mediumFolder, hasArgument(commandLine, L"--terminal")) ? 2 : 1;
    // Pages are worked by text: a script file or a person at the terminal.
    chooseTextDriver(commandLine);
    RunSetup(*app->setupFolder, *app->mediumFolder, commandLine);
    return 1;
}
