#pragma once
// The hand-over from the program qenSetup to its library: the program binds only the Windows and
// class-library stand-ins, loads Halcore and then this library by full path, and calls its start
// function with the fields of its application object that start-up fills.
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <win/WinTypes.h>

// The application object's fields, in its order.
struct tStartUp {
    CStringArray* languages = nullptr;
    CString* registryRoot = nullptr;
    CString* setupFolder = nullptr;
    CString* mediumFolder = nullptr;
};

// Folders, context, language and switches from the process's command line, then the run; answers
// 1 when the run took place, 2 when the demonstration ("--demo") installed every product (the
// program's exit code is then 0). Exported by the library under this name.
using PFN_qenSetupStart = int (*)(HINSTANCE program, tStartUp* app);
inline constexpr const char* kSetupStartExport = "qenSetupStart";
inline constexpr const wchar_t* kSetupLibrary = L"qenSetupCore_140x64.dll";
