#pragma once
// The system's language from the locale environment (LC_ALL, else LC_MESSAGES, else LANG):
// "de_DE.UTF-8" is 0x0407, "en_US" 0x0409, "ru_RU" 0x0419, ...; unset, "C" or "POSIX" give
// 0x0409, an unknown language too.
#include <win/Export.h>
#include <win/WinTypes.h>

typedef WORD LANGID;

WIN_API LANGID GetSystemDefaultLangID();
