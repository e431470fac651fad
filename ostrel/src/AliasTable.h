#pragma once
// The placeholders of install descriptions ("<EditionVersionNumber>") and their values, kept in
// the order in which each was first defined; defining one again replaces its value in place.
// Replacement runs in that order, so a value that holds another alias is resolved further only
// when that alias was defined later.
#include <mfc/CString.h>

#include <utility>
#include <vector>

class CAliasTable {
public:
    void Set(const CString& alias, const CString& value);
    void Clear() { m_entries.clear(); }
    const std::vector<std::pair<CString, CString>>& Entries() const noexcept { return m_entries; }

    // Attribute values, conditions and executes: a text without '<' stays as it is; after each
    // alias replaced, a text with '\' that names an existing file or folder is normalised.
    CString Resolve(const CString& text) const;
    // Every occurrence of every alias, nothing else; replaced counts the replacements.
    CString ReplaceAll(const CString& text, int* replaced = nullptr) const;

private:
    std::vector<std::pair<CString, CString>> m_entries;
};
