/*
 * Replaces placeholders by walking the list from front to back. Resolve is for single values and
 * may normalise them as paths, while ReplaceAll only substitutes and counts.
 */
#include "AliasTable.h"

#include <halcore/CFilePath.h>
#include <win/FileApi.h>

void CAliasTable::Set(const CString& alias, const CString& value)
{
    for (auto& entry : m_entries)
        if (entry.first == alias) {
            entry.second = value;
            return;
        }
    m_entries.emplace_back(alias, value);
}

CString CAliasTable::Resolve(const CString& text) const
{
    if (text.Find(L'<') < 0)
        return text;
    CString result = text;
    for (const auto& [alias, value] : m_entries) {
        if (alias.IsEmpty() || result.Find(alias.GetString()) < 0)
            continue;
        result.Replace(alias.GetString(), value.GetString());
        // The backslash is required first, so that a plain word is not taken for a path because a
        // file of that name lies in the current folder.
        if (result.Find(L'\\') >= 0 && PathFileExistsW(result))
            result = CFilePath::NormalizePath(result);
    }
    return result;
}

CString CAliasTable::ReplaceAll(const CString& text, int* replaced) const
{
    CString result = text;
    int count = 0;
    for (const auto& [alias, value] : m_entries)
        if (!alias.IsEmpty())
            count += result.Replace(alias.GetString(), value.GetString());
    if (replaced)
        *replaced = count;
    return result;
}
