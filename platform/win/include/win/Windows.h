#pragma once
// Everything of the Windows stand-in.
#include <win/CodePage.h>
#include <win/CRuntime.h>
#include <win/DelayImport.h>
#include <win/FileApi.h>
#include <win/Heap.h>
#include <win/IoControl.h>
#include <win/Module.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Registry.h>
#include <win/Security.h>
#include <win/ShellApi.h>
#include <win/UiService.h>
#include <win/Version.h>
#include <win/WinError.h>
#include <win/WinTypes.h>
