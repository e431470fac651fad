#pragma once
// INI files ("[Section]" lines and "key=value" lines). Sections and keys compare ignoring case;
// keys and values are trimmed, one pair of quotes around a value is removed; lines beginning
// with ';' are comments. The file is UTF-16 LE or UTF-8 with their marks, else UTF-8 when it is
// valid UTF-8, else code page 1252.
#include <win/Export.h>
#include <win/WinTypes.h>

// The value of the first such key of the first such section, else defaultValue (null: ""),
// copied into the buffer of size characters, cut to size - 1 when longer. Answers the number of
// characters copied. A null key lists the section's keys, a null section the file's sections,
// each ended by '\0' and the list by a second '\0'.
WIN_API DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                       LPCWSTR fileName);
