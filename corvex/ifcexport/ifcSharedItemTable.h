#pragma once
// Numbers of lines that are written once and referred to again: key "%f %f %f" of a vertex
// gives its IFCCARTESIANPOINT, key "%i" of a block definition's handle its
// IFCREPRESENTATIONMAP. 0 stands for no entry.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcOutputFile.h"

#include <acad/AcGePoint3d.h>

#include <unordered_map>

class CORVEX_API ifcSharedItemTable {
public:
    ifcSharedItemTable() { m_items.reserve(ifcOutputFile::kGuidTableBuckets); }

    static CString pointKey(const AcGePoint3d& point);

    int find(const CString& key) const
    {
        const auto it = m_items.find(key);
        return it == m_items.end() ? 0 : it->second;
    }
    void set(const CString& key, int number) { m_items[key] = number; }
    void clear() { m_items.clear(); }
    std::size_t size() const noexcept { return m_items.size(); }

private:
    std::unordered_map<CString, int, ifcTextHash> m_items;
};
