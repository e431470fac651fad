/*
 * Reads arguments from a command line, starts programs, looks for running ones, and answers
 * questions about the system and its drives. Parameters for a new process are split by the same
 * helper that serves the argument queries, so quoting works alike in both. Running programs are
 * found through /proc, and two environment variables influence the reboot and drive functions.
 */
#include <halcore/ProcessUtils.h>

#include <halcore/CFilePath.h>
#include <halcore/CDirPath.h>

#include "detail/Text.h"

#include <win/Path.h>
#include <win/Process.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <system_error>
#include <vector>

using halcore::detail::view;

namespace {

std::vector<std::wstring> argumentsOf(const CString& cmdLine)
{
    // A leading dummy program name lets every real piece follow the argument rules.
    std::vector<std::wstring> args = qenwin::splitCommandLine(L"x " + std::wstring(view(cmdLine)));
    // Drops the dummy again, so only the caller's pieces remain.
    args.erase(args.begin());
    return args;
}

bool startsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && halcore::detail::equalsNoCase(std::wstring_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace

bool GetArgumentFromCmdLine(const CString& cmdLine, const CString& name, CString& value)
{
    if (name.IsEmpty())
        return false;
    const std::wstring wanted(view(name));
    // The first match wins, and value stays untouched without one. With the name "file",
    // "/file=a.txt" and "file:a.txt" both give "a.txt", while "/filename=x" is passed over because
    // no mark follows the name.
    for (const std::wstring& arg : argumentsOf(cmdLine)) {
        std::wstring rest = arg;
        if (!rest.empty() && (rest[0] == L'/' || rest[0] == L'-'))
            rest.erase(0, 1);
        if (!startsWithNoCase(rest, wanted) || rest.size() == wanted.size())
            continue;
        const wchar_t mark = rest[wanted.size()];
        if (mark != L'=' && mark != L':')
            continue;
        value = CString(rest.substr(wanted.size() + 1));
        return true;
    }
    return false;
}

bool CheckSwitchInCmdLine(const CString& cmdLine, const CString& name)
{
    if (name.IsEmpty())
        return false;
    for (const std::wstring& arg : argumentsOf(cmdLine))
        if (arg.size() == static_cast<std::size_t>(name.GetLength()) + 1 && (arg[0] == L'/' || arg[0] == L'-') &&
            halcore::detail::equalsNoCase(std::wstring_view(arg).substr(1), view(name)))
            return true;
    return false;
}

BOOL LaunchAppAndWait(HWND owner, const CString& program, const CString& parameters, const CString& workDir,
                      BOOL bWait, DWORD timeoutMs, int showMode)
{
    return LaunchAppAndWaitEx(owner, program, parameters, workDir, bWait, timeoutMs, showMode, nullptr);
}

BOOL LaunchAppAndWaitEx(HWND, const CString& program, const CString& parameters, const CString& workDir, BOOL bWait,
                        DWORD timeoutMs, int, DWORD* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    if (program.IsEmpty())
        return FALSE;
    std::vector<std::wstring> args = argumentsOf(parameters);
    // By convention the first argument is the program itself.
    args.insert(args.begin(), std::wstring(view(program)));
    CString folder = workDir;
    // Without a work folder, a program given with a path starts in its own folder. A bare name
    // leaves the folder empty.
    if (folder.IsEmpty() && program.FindOneOf(L"\\/") >= 0)
        folder = CFilePath(program).GetDirPath().GetPath();
    HANDLE process = qenwin::spawnProcess(std::wstring(view(program)), args, std::wstring(view(folder)));
    if (!process)
        return FALSE;
    BOOL ok = TRUE;
    // A timeout gives FALSE but does not end the process, which keeps running.
    if (bWait)
        ok = WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0 ? TRUE : FALSE;
    if (exitCode) {
        // STILL_ACTIVE is what the caller sees if the process has not ended, as is likely without
        // waiting.
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        *exitCode = code;
    }
    // This releases only our handle; the process itself is not affected.
    CloseHandle(process);
    return ok;
}

BOOL Is64BitWindows()
{
    if (sizeof(void*) == 8)
        return TRUE;
    // A 32-bit process runs under WOW64 only on a 64-bit system.
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

BOOL IsModuleRunning(const CString& module)
{
    if (module.IsEmpty())
        return FALSE;
    // A name with a separator is compared as a full path, a bare one by file name without regard
    // to case.
    const bool byPath = module.FindOneOf(L"\\/") >= 0;
    std::error_code ec;
    std::filesystem::path wanted;
    if (byPath) {
        // The exe links in /proc hold resolved paths, so links and dot parts must be resolved here
        // too before comparing.
        wanted = std::filesystem::weakly_canonical(qenwin::toNativePath(module.GetString()), ec);
        if (ec)
            return FALSE;
    }
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        // Only the entries made up of digits are processes.
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code linkError;
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", linkError);
        // The link cannot be read for kernel threads or, without the rights, for other users'
        // processes; those are skipped.
        if (linkError)
            continue;
        if (byPath) {
            if (exe == wanted)
                return TRUE;
        } else if (CString(exe.filename().wstring().c_str()).CompareNoCase(module) == 0) {
            return TRUE;
        }
    }
    return FALSE;
}

namespace {

std::atomic<int> g_rebootRequests{0};

}  // namespace

// Restarts nothing: it counts the request and, if QEN_REBOOT_RECORD names a file, appends a line
// to it. The result is TRUE even if that file cannot be written.
BOOL RebootWindows()
{
    ++g_rebootRequests;
    if (const char* record = std::getenv("QEN_REBOOT_RECORD"); record && *record) {
        std::ofstream out(record, std::ios::app);
        out << "RebootWindows\n";
    }
    return TRUE;
}

int RebootRequestCount() noexcept
{
    return g_rebootRequests.load();
}

BOOL IsDriveWritable(const CString& path)
{
    const std::wstring text(view(path));
    const bool lettered = text.size() >= 2 && text[1] == L':' && std::iswalpha(text[0]);
    if (lettered) {
        const wchar_t letter = static_cast<wchar_t>(std::towupper(text[0]));
        if (const char* listed = std::getenv("QEN_READONLY_DRIVES")) {
            for (const char* p = listed; *p; ++p) {
                // A letter counts only when it stands alone: "C,d;E:" lists three drives, whereas
                // the letters of a word are ignored. Reading p[1] is within bounds, since at worst
                // it is the terminating zero.
                if (std::isalpha(static_cast<unsigned char>(*p)) &&
                    static_cast<wchar_t>(std::toupper(static_cast<unsigned char>(*p))) == letter &&
                    (p == listed || !std::isalpha(static_cast<unsigned char>(p[-1]))) &&
                    !std::isalpha(static_cast<unsigned char>(p[1])))
                    return FALSE;
            }
        }
    }
    // For a path with a drive letter only the root is tested, so D:\x\y asks about D:\. Other
    // paths must themselves be existing folders.
    const std::wstring root = lettered ? text.substr(0, 2) + L"\\" : text;
    const std::string native = qenwin::toNativePath(root);
    std::error_code ec;
    return std::filesystem::is_directory(native, ec) && ::access(native.c_str(), W_OK) == 0 ? TRUE : FALSE;
}
