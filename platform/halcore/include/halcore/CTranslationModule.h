#pragma once
// The translations of one module. A source text may begin with a context between two at-signs
// ("@Disp-Rep@Bauteil"); the display text never shows it. Without a translation the display
// text is the source text without its context.
//
// Translation table file (tree file, see <halcore/TreeItems.h>), read by LoadTableFile; the
// manager loads "<module file without extension>.trn" beside the module when it exists:
//   Translation {
//       Text=@Disp-Rep@Bauteil:Component      source text (with or without context), translation
//       String=61713:Bitte eine Zahl eingeben.   string-table id, text
//   }
// A source text is looked up with its context first, then without it.
//
// A table may name its language with a leaf "Language=EN" before its texts: its translations
// then serve only while that is the manager's current language (CTranslationManager); a table
// without one serves every language. The current language's tables are asked first.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>
#include <mfc/CStringArray.h>
#include <win/WinTypes.h>

#include <map>
#include <set>
#include <string>

class HALCORE_API CTranslationModule {
public:
    explicit CTranslationModule(HMODULE instance = nullptr);

    HMODULE GetInstance() const noexcept { return m_instance; }

    // 8-bit source texts are UTF-8.
    CString TranslateText(const char* text) const;
    CString TranslateText(const wchar_t* text) const;
    CString TranslateText(const CString& text) const { return TranslateText(text.GetString()); }

    // The module's string-table text of id; empty when it has none.
    CString GetStringTableText(UINT id) const;

    // Adds the translations of a table file; false when it cannot be read (nothing is added).
    bool LoadTableFile(const CString& path);

    // Word books: the table files ("*.trn") of a folder. ScanDirectory loads those of folder
    // that were not loaded before (each folder is scanned once, compared ignoring case) and
    // answers how many it loaded; a missing folder gives 0. ScanWordbookFiles scans the folder
    // of a data file, or path itself when it names a folder.
    int ScanDirectory(const CString& folder);
    // The files of folder whose names match the pattern ('*' and '?', ignoring case), e.g.
    // "Product.*"; each folder and pattern is scanned once. Files that are no translation table
    // are passed over.
    int ScanDirectory(const CString& folder, const CString& pattern);
    int ScanWordbookFiles(const CString& path);

    // The languages its tables name (upper case, in alphabetical order); answers their number.
    int GetLanguages(CStringArray& languages) const;
    // The offered language that equals the wish (ignoring case), else the user's language
    // (CLocalizer), else "EN", else the first offered; empty when no table names a language.
    CString GetBestLanguage(const CString& wish) const;
    // The source text without its leading "@context@".
    static CString StripContext(const CString& text);

private:
    HMODULE m_instance;
    const std::wstring* find(const std::wstring& language, const std::wstring& text) const;

    // Language ("" for tables that name none) -> source text -> translation.
    std::map<std::wstring, std::map<std::wstring, std::wstring>> m_texts;
    std::map<UINT, std::wstring> m_strings;
    std::set<std::wstring> m_scannedFolders;  // native paths, with the pattern after a '|' 
};
