/*
 * Holds the translations of one module and finds them by source text or by string id.
 * LoadTableFile fills m_texts, keyed by upper-case language and then source text, and m_strings,
 * keyed by id alone; the scan methods feed it the table files of a folder. TranslateText asks
 * CTranslationManager for the language in force, so lookups follow a language change without
 * reloading.
 */
#include <halcore/CTranslationModule.h>

#include <halcore/CDirPath.h>
#include <halcore/CFilePath.h>
#include <halcore/CLocalizer.h>
#include <halcore/CTranslationManager.h>
#include <halcore/qenStrUtil.h>
#include <halcore/TreeItems.h>

#include "detail/Text.h"

#include <algorithm>
#include <cctype>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

using halcore::detail::view;

CTranslationModule::CTranslationModule(HMODULE instance) : m_instance(instance) {}

CString CTranslationModule::StripContext(const CString& text)
{
    if (text.GetLength() < 2 || text[0] != L'@')
        return text;
    // "@menu@Open" has its closing @ at index 5 and yields "Open"; "@home" has none and is
    // returned whole.
    const int close = text.Find(L'@', 1);
    return close < 0 ? text : text.Mid(close + 1);
}

const std::wstring* CTranslationModule::find(const std::wstring& language, const std::wstring& text) const
{
    const auto table = m_texts.find(language);
    if (table == m_texts.end())
        return nullptr;
    // The result points into the table, so it is good only until that entry changes; null means no
    // such language or text.
    const auto it = table->second.find(text);
    return it == table->second.end() ? nullptr : &it->second;
}

CString CTranslationModule::TranslateText(const wchar_t* text) const
{
    if (!text)
        return CString();
    const CString source(text);
    const CString stripped = StripContext(source);
    if (m_texts.empty())
        return stripped;
    CString language = CTranslationManager::GetInstance()->GetActualLanguage();
    language.MakeUpper();
    // Upper case matches the keys LoadTableFile writes. The empty name is the table of texts that
    // stand under no language, which serves as fallback for the others.
    const std::wstring languages[] = {std::wstring(view(language)), std::wstring()};
    for (const std::wstring& l : languages) {
        // The full text goes first, so "@menu@Open" can have its own translation and otherwise
        // shares the one for "Open". Both are tried in the current language before the
        // language-free table.
        if (const std::wstring* t = find(l, std::wstring(view(source))))
            return CString(*t);
        if (const std::wstring* t = find(l, std::wstring(view(stripped))))
            return CString(*t);
    }
    return stripped;
}

CString CTranslationModule::TranslateText(const char* text) const
{
    if (!text)
        return CString();
    const std::wstring wide = halcore::detail::fromUtf8(text);
    return TranslateText(wide.c_str());
}

CString CTranslationModule::GetStringTableText(UINT id) const
{
    const auto it = m_strings.find(id);
    return it == m_strings.end() ? CString() : CString(it->second);
}

bool CTranslationModule::LoadTableFile(const CString& path)
{
    std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(path), true));
    if (!root)
        return false;
    std::wstring language;
    POSITION pos = root->GetFirstLeafPos();
    while (pos) {
        CLeaf* leaf = root->GetNextLeaf(pos);
        // Order in the file matters: a Language leaf applies to the Text leaves after it, up to
        // the next one, and each file starts without a language. String leaves ignore it.
        if (halcore::detail::equalsNoCase(view(leaf->GetName()), L"Language")) {
            CString code = leaf->GetOnlyValue();
            code.Trim();
            code.MakeUpper();
            language = std::wstring(view(code));
            if (!language.empty())
                m_texts[language];  // offered even before its first text
            continue;
        }
        CString key;
        CString value;
        if (!leaf->GetValue(1, key) || !leaf->GetValue(2, value))
            continue;
        if (halcore::detail::equalsNoCase(view(leaf->GetName()), L"Text")) {
            // A key loaded twice keeps the later value.
            m_texts[language][std::wstring(view(key))] = std::wstring(view(value));
        } else if (halcore::detail::equalsNoCase(view(leaf->GetName()), L"String")) {
            int id = 0;
            if (halcore::detail::parseInt(view(key), id) && id >= 0)
                m_strings[static_cast<UINT>(id)] = std::wstring(view(value));
        }
    }
    return true;
}

int CTranslationModule::ScanDirectory(const CString& folder)
{
    return ScanDirectory(folder, CString(L"*.trn"));
}

int CTranslationModule::ScanDirectory(const CString& folder, const CString& pattern)
{
    if (folder.IsEmpty() || pattern.IsEmpty())
        return 0;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path native = fs::path(halcore::detail::nativePath(view(folder))).lexically_normal();
    if (!fs::is_directory(native, ec))
        return 0;
    std::wstring key = halcore::detail::fromUtf8(native.string());
    // The key is the folder in lower case without its end slash, then the pattern: a native
    // "/app/Lang/" with "*.TRN" becomes "/app/lang|*.trn".
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return std::towlower(c); });
    if (!key.empty() && key.back() == L'/')
        key.pop_back();
    CString lowerPattern = pattern;
    lowerPattern.MakeLower();
    key += L'|';
    key += view(lowerPattern);
    // The folder is marked only after it proved to exist, so one that is missing now can still be
    // scanned later. A marked one yields 0.
    if (!m_scannedFolders.insert(key).second)
        return 0;
    std::vector<fs::path> tables;
    for (fs::directory_iterator it(native, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const CString name(halcore::detail::fromUtf8(p.filename().string()));
        if (qenStrUtil::MatchesWildcardPattern(name, pattern) && it->is_regular_file(ec))
            tables.push_back(p);
    }
    // Later tables overwrite earlier ones, so sorting makes the winner independent of the order in
    // which the file system lists them.
    std::sort(tables.begin(), tables.end());
    int loaded = 0;
    for (const fs::path& p : tables)
        if (LoadTableFile(CString(halcore::detail::fromUtf8(p.string()))))
            ++loaded;
    return loaded;
}

int CTranslationModule::ScanWordbookFiles(const CString& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(halcore::detail::nativePath(view(path)), ec))
        return ScanDirectory(path);
    // For a file path its whole folder is scanned, not just that file.
    return ScanDirectory(CFilePath(path).GetDirPath().GetPath());
}

int CTranslationModule::GetLanguages(CStringArray& languages) const
{
    languages.RemoveAll();
    for (const auto& table : m_texts) {
        if (!table.first.empty())
            languages.Add(CString(table.first.c_str()));
    }
    return static_cast<int>(languages.GetSize());
}

CString CTranslationModule::GetBestLanguage(const CString& wish) const
{
    CStringArray languages;
    if (GetLanguages(languages) == 0)
        return CString();
    // The first hit wins: with tables DE and EN, a wish of "fr" and a localizer set to "it", the
    // result is "EN". If nothing matches, the first listed language is taken.
    const CString wishes[] = {wish, CLocalizer::instance()->GetLanguage(), CString(L"EN")};
    for (const CString& wanted : wishes) {
        for (INT_PTR i = 0; i < languages.GetSize(); ++i) {
            if (!wanted.IsEmpty() && languages[i].CompareNoCase(wanted) == 0)
                return languages[i];
        }
    }
    return languages[0];
}
