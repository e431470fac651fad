#pragma once
// Numbers of lines that are written once and referred to again: key "%f %f %f" of a vertex
// gives its IFCCARTESIANPOINT, key "%i" of a block definition's handle its
// IFCREPRESENTATIONMAP. 0 stands for no entry. The point forms key a point by the same text
// without making it wide, and remember the answers for the point's exact coordinates, so that
// a vertex met again is not formatted again.
#include "corvex/framework/CorvexExport.h"
#include "corvex/ifcexport/ifcOutputFile.h"

#include <acad/AcGePoint3d.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class CORVEX_API ifcSharedItemTable {
public:
    ifcSharedItemTable() { m_items.reserve(ifcOutputFile::kGuidTableBuckets); }

    static CString pointKey(const AcGePoint3d& point);

    int find(const CString& key) const { return find(std::string_view(narrow(key))); }
    void set(const CString& key, int number) { enter(narrow(key), number); }
    int findPoint(const AcGePoint3d& point) const;
    void setPoint(const AcGePoint3d& point, int number);
    void clear()
    {
        m_items.clear();
        m_known.clear();
    }
    std::size_t size() const noexcept { return m_items.size(); }

private:
    struct Bits {
        std::uint64_t x, y, z;
        bool operator==(const Bits&) const = default;
    };
    struct BitsHash {
        std::size_t operator()(const Bits& b) const noexcept
        {
            std::uint64_t h = b.x * 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 29) ^ b.y) * 0xBF58476D1CE4E5B9ull;
            h = (h ^ (h >> 32) ^ b.z) * 0x94D049BB133111EBull;
            return static_cast<std::size_t>(h ^ (h >> 31));
        }
    };
    static Bits bitsOf(const AcGePoint3d& point);
    void enter(std::string_view key, int number);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>()(key); }
    };
    // The key's bytes (UTF-8).
    static std::string narrow(const CString& key);
    int find(std::string_view key) const
    {
        const auto it = m_items.find(key);
        return it == m_items.end() ? 0 : it->second;
    }

    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_items;
    // Answers found by point, by its exact coordinates; forgotten when an entry changes.
    mutable std::unordered_map<Bits, int, BitsHash> m_known;
};
