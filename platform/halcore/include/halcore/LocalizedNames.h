#pragma once
// Languages the maker's products know, by their two-letter code ("DE", "EN", ...; compared
// ignoring case): the language's own name, its Windows locale id and its ANSI code page.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <win/WinTypes.h>

class HALCORE_API LocalizedNames {
public:
    // Whether the code is one of the known languages.
    static bool IsKnownLanguage(const CString& language);
    // "Deutsch", "English", ...; empty for an unknown code.
    static CString GetLanguageName(const CString& language);
    // 1031 for DE, 1033 for EN, ...; 0 for an unknown code.
    static DWORD GetLcid(const CString& language);
    // 1252 for the Western languages, 1250 Central European, 1251 Cyrillic, 1253 Greek, 1254
    // Turkish; 1252 for an unknown code.
    static UINT GetCodePage(const CString& language);
    // The name of one of the maker's regions by its code ("DEU" Deutschland, "OES" Österreich,
    // "INT" International, ...; ignoring case), in German; the code itself when unknown.
    static CString GetRegionName(const CString& region);
};
