#pragma once
// Command lines and programs.
//
// Command lines are split into arguments by the Windows rules (CommandLineToArgvW, see
// <win/Process.h>); every piece counts as an argument, the first too.
//   Named argument: "name=value", "/name=value", "-name=value" or the same with ':' in place of
//   '=' (the name compared ignoring case); the value is the rest of the argument, so blanks in it
//   need quotes around the argument or the value: From="C:\A B\x.txt".
//   Switch: "/name" or "-name" alone (ignoring case).
// Programs are started with an argument vector, never through a shell.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

// The value of the first argument of that name; false (value untouched) when there is none.
HALCORE_API bool GetArgumentFromCmdLine(const CString& cmdLine, const CString& name, CString& value);
HALCORE_API bool CheckSwitchInCmdLine(const CString& cmdLine, const CString& name);

// Starts program (a path, or a bare name found on the search path) with the parameters split as
// a command line into the argument vector after the program; workDir empty: the program's
// folder. showMode (SW_...) and the owner window have no effect without a screen. With bWait
// it waits for the end, at most timeoutMs milliseconds (INFINITE: no limit); on time-out the
// program keeps running. TRUE when it started and, with bWait, ended within the limit.
HALCORE_API BOOL LaunchAppAndWait(HWND owner, const CString& program, const CString& parameters, const CString& workDir,
                                  BOOL bWait, DWORD timeoutMs, int showMode);
// The same; exitCode (may be null) receives the exit code once it ended, else STILL_ACTIVE
// (and 0 when it did not start).
HALCORE_API BOOL LaunchAppAndWaitEx(HWND owner, const CString& program, const CString& parameters,
                                    const CString& workDir, BOOL bWait, DWORD timeoutMs, int showMode,
                                    DWORD* exitCode);

// Whether a process runs the program: a path (with a separator) is compared with the program
// file of each process (/proc), a bare file name with the file name of the program, ignoring case.
HALCORE_API BOOL IsModuleRunning(const CString& module);
// Whether Windows is a 64-bit system (a 64-bit process, or a 32-bit one under WOW64).
HALCORE_API BOOL Is64BitWindows();

// Restarts Windows: here the request is only recorded (counted, and a line appended to the file
// the setting QEN_REBOOT_RECORD names); the machine never restarts. TRUE.
HALCORE_API BOOL RebootWindows();
// Restart requests recorded in this process.
HALCORE_API int RebootRequestCount() noexcept;

// Whether files may be written on the drive of path ("D:", "D:\..."): FALSE for a drive letter
// named in the setting QEN_READONLY_DRIVES (letters, separated by ';', ',' or blanks, each with
// or without ':'), else whether its root folder exists and is writable. A path without a drive
// letter is its folder's answer.
HALCORE_API BOOL IsDriveWritable(const CString& path);
