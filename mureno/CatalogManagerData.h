#pragma once
// The members of qenCatalogManager, shared by its two source files (not exported).
#include "mureno/qenCatalogManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <vector>

namespace mureno::detail {

// Lookups by text view, without building a key. Not noexcept on purpose: the table then keeps
// each key's hash and compares texts only on equal hashes.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
};
template <class T>
using TextMap = std::unordered_map<std::wstring, T, TextHash, std::equal_to<>>;

inline std::wstring_view view(const CString& text) noexcept
{
    return {text.GetString(), static_cast<std::size_t>(text.GetLength())};
}

// Article numbers of one loaded tree: the first product in pre-order for each number. Valid
// while no tree changed since it was built.
struct ArticleIndex {
    std::uint64_t treeEdits = 0;
    TextMap<qenCatalogProduct*> products;
};

}  // namespace mureno::detail

struct qenCatalogManager::Data {
    // Catalogues in discovery order, and by internal name (exact).
    std::vector<std::unique_ptr<qenCatalogInfo>> catalogues;
    mureno::detail::TextMap<qenCatalogInfo*> byId;
    // Handler key ("kind" or "moduleKey_kind") -> item class.
    mureno::detail::TextMap<const CRuntimeClass*> handlers;
    std::unordered_map<const qenCatalogInfo*, mureno::detail::ArticleIndex> articleIndexes;
};
