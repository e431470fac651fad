#pragma once
// A set of articles of the material databases: quantity, article handle, a flag and the handle
// of the article whose texts describe the entry (the article itself unless an article-set table
// says otherwise), in the order added.
#include <vorimo/VorimoExport.h>

#include <vector>

class VORIMO_API CArtikelSet {
public:
    struct Entry {
        double quantity = 0.0;
        long handle = 0;
        int flag = 0;
        long textHandle = 0;
    };

    CArtikelSet() = default;

    void Add(double quantity, long handle, int flag);
    int GetCount() const noexcept { return static_cast<int>(m_entries.size()); }
    // 0 <= index < GetCount().
    const Entry& GetAt(int index) const { return m_entries.at(static_cast<std::size_t>(index)); }
    void RemoveAll() noexcept { m_entries.clear(); }

    const std::vector<Entry>& entries() const noexcept { return m_entries; }
    void replaceEntries(std::vector<Entry> entries) { m_entries = std::move(entries); }

private:
    std::vector<Entry> m_entries;
};
