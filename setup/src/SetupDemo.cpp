/*
 * Runs the whole wizard against a throwaway drive root and prints what it did. PrepareDemoRoot
 * must come first: it creates the root, points the environment at it and copies the sample medium.
 * RunDemo then drives the pages twice through a text driver, lists registry and files between the
 * two runs, and removes the root. The root's path is shared between the two through demoRoot.
 */
#include "SetupDemo.h"

#include "SetupProcess.h"
#include "SetupWizard.h"
#include "WizardRunner.h"
#include "tSetupInfo.h"

#include <halcore/RegistryUtils.h>
#include <mfc/DialogTextDriver.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Registry.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <qentest/RunPath.h>

namespace fs = std::filesystem;

namespace {

// Products, region, licence, folders, installation.
constexpr const char* kScript =
    "# products\n"
    "press 1203\n"
    "# region\n"
    "select 1209 \"Österreich\"\n"
    "press 1204\n"
    "# licence\n"
    "press 1204\n"
    "# target folders\n"
    "press 1204\n"
    "# installation\n"
    "wait 1\n"
    "press 1\n";

// Set by PrepareDemoRoot and read by RunDemo; empty until then.
std::string& demoRoot()
{
    static std::string root;
    return root;
}

// The ".reg" text (UTF-16LE with its mark) as UTF-8.
std::string regText(const std::string& bytes)
{
    std::wstring wide;
    // Starts at 2 to pass over the byte order mark and joins two bytes, low byte first: 41 00
    // gives 'A'. An odd last byte is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    wide.erase(std::remove(wide.begin(), wide.end(), L'\r'), wide.end());
    return std::string(CW2A(wide.c_str()).str());
}

void printRegistry()
{
    for (const wchar_t* key : {L"Software\\Autodesk\\AutoCAD", L"Software\\Wow6432Node\\qeNtar GmbH\\Installations",
                               L"Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                               L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", L"Software\\Microsoft\\DirectX",
                               L"Software\\qeNtar GmbH"}) {
        std::string bytes;
        // A key that cannot be exported, for instance because no setup wrote it, is passed over
        // silently.
        if (qenwin::exportRegistryKey(HKEY_LOCAL_MACHINE, key, bytes) == ERROR_SUCCESS)
            std::cout << regText(bytes);
    }
}

void printFiles(const fs::path& drive)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* top : {"Programme", "ProgramData"}) {
        // A missing top folder sets ec, which ends the loop at once, so it simply adds no files.
        for (auto it = fs::recursive_directory_iterator(drive / top, ec); !ec && it != fs::recursive_directory_iterator();
             ++it) {
            if (it->is_regular_file()) {
                std::string relative = fs::relative(it->path(), drive).string();
                std::replace(relative.begin(), relative.end(), '/', '\\');
                files.push_back("C:\\" + relative);
            }
        }
    }
    // Directory iteration has no fixed order; sorting makes the output repeatable.
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
        std::cout << f << "\n";
}

// The driver is installed only around the wizard's run and reads its commands from the given
// stream, so each run needs a driver of its own.
void runPages(std::istream& in, bool interactive)
{
    qenmfc::DialogTextDriver driver(in, std::cout, interactive);
    driver.install();
    int cell = 1204;
    RunSetupWizard(cell);
    driver.uninstall();
    if (driver.stopped())
        std::cout << driver.error() << "\n";
}

void runScripted(const std::string& script)
{
    std::istringstream in(script);
    runPages(in, false);
}

}  // namespace

bool IsDemoRun(const CString& commandLine)
{
    const std::vector<std::wstring> arguments = qenwin::splitCommandLine(commandLine.GetString());
    // The first argument is the program's name and is passed over; the offset of 0 covers an empty
    // list, where stepping past the beginning would be invalid.
    return std::find(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end(), L"--demo") != arguments.end();
}

CString PrepareDemoRoot()
{
    // mkdtemp replaces the six X in place with a unique ending, so pattern holds the real path
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "qenSetup-demo-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return CString();
    const fs::path root = pattern;
    demoRoot() = pattern;
    std::error_code ec;
    fs::create_directories(root / "drive", ec);
    fs::create_directories(root / "tmp", ec);
    ::setenv("QEN_DRIVE_ROOT", (root / "drive").c_str(), 1);
    ::setenv("QEN_REGISTRY_FILE", (root / "registry.dat").c_str(), 1);
    ::setenv("QEN_SECURITY_FILE", (root / "security.dat").c_str(), 1);
    ::setenv("QEN_CONFIG_FILE", (root / "config.cfg").c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    ::unsetenv("QEN_DIALOG_SCRIPT");
    // The Windows installer that removes an old host edition: the medium's stand-in.
    ::setenv("QEN_MSIEXEC", "C:\\Medium\\Setup\\Tools\\MsiExec.exe", 0);
    // The target lies under the drive root, so the copy appears to the wizard as C:\Medium. If
    // copying fails, the caller gets an empty text.
    fs::copy(QEN_SAMPLE_MEDIUM, root / "drive" / "Medium", fs::copy_options::recursive, ec);
    if (ec)
        return CString();
    // One CAD host release on the machine.
    RegistryUtils::WriteString(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD\\R25.0\\ACAD-8101:407", L"ProductName",
                               L"AutoCAD 2025");
    RegistryUtils::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD\\R25.0\\ACAD-8101:407\\Applications");
    return L"C:\\Medium\\";
}

int RunDemo(const CString& setupFolder, const CString& mediumFolder, bool terminal)
{
    // Folders and runner are set before any page runs, since the wizard takes its medium from
    // them.
    SetupProcess::setFolders(setupFolder, mediumFolder);
    SetWizardRunner(&RunSetupWizard);
    std::cout << "== installation from " << demoRoot() << "/drive/Medium ==\n";
    // Prompting as for a person happens only when standard input is a terminal; piped commands are
    // read without it.
    if (terminal)
        runPages(std::cin, ::isatty(STDIN_FILENO) == 1);
    else
        runScripted(kScript);
    std::cout << "\n== registry written by the setups ==\n";
    printRegistry();
    std::cout << "\n== installed files ==\n";
    printFiles(fs::path(demoRoot()) / "drive");
    std::cout << "\n== second run ==\n";
    // The second run closes the wizard at once; its purpose is the products page with the new
    // install states.
    runScripted("close\n");
    int installed = 1;
    // Taken after the second run; a single product that is not installed turns the answer to 0.
    const tSetupInfo& info = GetSetupInfo();
    for (INT_PTR i = 0; i < info.products.GetSize(); ++i)
        installed = installed && info.products[i].installed;
    std::cout << (installed ? "every product is installed\n" : "not every product is installed\n") << std::flush;
    std::error_code ec;
    // Errors are ignored here, so a root that cannot be removed does not change the answer.
    fs::remove_all(demoRoot(), ec);
    return installed;
}
