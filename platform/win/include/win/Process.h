#pragma once
// Processes over posix_spawn. A command line is split into an argument vector by the Windows
// rules (CommandLineToArgvW) and the program is started directly, never through a shell.
//
// The program is lpApplicationName, else the first argument of the command line. A name with a
// separator is a path (Windows or native form, see <win/Path.h>); a bare name is looked for in
// the folders of $PATH only, never in the current folder. The working folder is the one given,
// else the caller's. Standard handles are inherited.
#include <win/Export.h>
#include <win/WinError.h>
#include <win/WinTypes.h>

#include <string>
#include <vector>

#define INFINITE 0xFFFFFFFF
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED 0xFFFFFFFF
#define STILL_ACTIVE 259

#define STARTF_USESHOWWINDOW 0x00000001
#define CREATE_NO_WINDOW 0x08000000
#define CREATE_NEW_CONSOLE 0x00000010
#define NORMAL_PRIORITY_CLASS 0x00000020

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX, dwY, dwXSize, dwYSize, dwXCountChars, dwYCountChars, dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput, hStdOutput, hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

struct SECURITY_ATTRIBUTES;

// Creation flags and the environment block are not used (the child gets the caller's
// environment); the start-up information may be null. The command line is not changed.
// FALSE with ERROR_FILE_NOT_FOUND (no program), ERROR_DIRECTORY_INVALID (bad working folder),
// ERROR_BAD_EXE_FORMAT (not executable),
// ERROR_INVALID_PARAMETER (neither program nor command line).
WIN_API BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, SECURITY_ATTRIBUTES* processAttributes,
                            SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                            LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                            LPPROCESS_INFORMATION processInformation);

// WAIT_OBJECT_0 when the process (or the thread handle of one) ended, WAIT_TIMEOUT after the time
// limit in milliseconds (INFINITE waits without one), WAIT_FAILED for a handle that is neither.
WIN_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// STILL_ACTIVE while it runs; the exit status once it ended; a process ended by a signal gives
// 128 plus the signal number, one ended by TerminateProcess the code given there.
WIN_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
WIN_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
// Process and thread handles; a process still running when its last handle closes is reaped
// in the background.
WIN_API BOOL CloseHandle(HANDLE handle);
WIN_API DWORD GetProcessId(HANDLE process);

// A pseudo handle of the calling process; a 64-bit process is never a WOW64 process.
WIN_API HANDLE GetCurrentProcess();
WIN_API BOOL IsWow64Process(HANDLE process, PBOOL wow64);

// The arguments of a command line by the Windows rules: the first (the program) ends at the
// next blank or, when it begins with '"', at the next '"'; for the others blanks separate
// outside quotes, '"' opens and closes quotes, "" inside quotes is one '"', 2n backslashes
// before '"' give n backslashes, 2n+1 give n and a literal '"', other backslashes are kept.
// An empty command line gives the program's own path. The array is one block freed with
// LocalFree; null with ERROR_INVALID_PARAMETER when argCount is null.
WIN_API LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argCount);
WIN_API HANDLE LocalFree(HANDLE memory);
// The process's arguments joined into one command line by the Windows rules, so that
// CommandLineToArgvW gives them back: an argument that is empty or holds a blank, a tab or '"'
// is quoted, backslashes before a '"' (and before the closing quote) doubled, '"' escaped.
WIN_API LPWSTR GetCommandLineW();

namespace qenwin {

// One command line for the argument vector (the rules of GetCommandLineW).
WIN_API std::wstring joinCommandLine(const std::vector<std::wstring>& arguments);

// The same splitting as a vector.
WIN_API std::vector<std::wstring> splitCommandLine(std::wstring_view commandLine);

// Starts the program with the argument vector (arguments[0] is what the program sees as its
// name) in the working folder (empty: the caller's); the native path of the program is found
// as CreateProcessW finds it. Answers the process handle or null (GetLastError tells why).
// With an output file, the program's standard output is written into it (created or emptied).
WIN_API HANDLE spawnProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                            const std::wstring& workingFolder, const std::wstring& outputFile = std::wstring());

}  // namespace qenwin
