#pragma once
// The entries of one folder that match a mask ('*' and '?', ignoring case), sorted by their
// upper-cased names; "." and ".." are never listed. The list is read when the finder is built.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <vector>

class HALCORE_API CFindFiles {
public:
    CFindFiles(const CString& folder, const CString& mask = L"*");

    int GetCount() const noexcept { return static_cast<int>(m_entries.size()); }
    const CString& GetFileName(int index) const { return m_entries.at(static_cast<std::size_t>(index)).name; }
    // The folder joined with the name.
    CString GetFilePath(int index) const;
    bool IsDirectory(int index) const { return m_entries.at(static_cast<std::size_t>(index)).folder; }
    // A link (or junction) rather than the entry itself; walks of a tree do not follow it.
    bool IsLink(int index) const { return m_entries.at(static_cast<std::size_t>(index)).link; }

private:
    struct Entry {
        CString name;
        bool folder = false;
        bool link = false;
    };
    CString m_folder;
    std::vector<Entry> m_entries;
};
