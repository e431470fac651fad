#pragma once
// The members of qenCatalogManager, shared by its two source files (not exported).
#include "mureno/qenCatalogManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mureno::detail {

// Article numbers of one loaded tree: the first product in pre-order for each number. Valid
// while no tree changed since it was built.
struct ArticleIndex {
    std::uint64_t treeEdits = 0;
    std::unordered_map<std::wstring, qenCatalogProduct*> products;
};

}  // namespace mureno::detail

struct qenCatalogManager::Data {
    // Catalogues in discovery order, and by internal name (exact).
    std::vector<std::unique_ptr<qenCatalogInfo>> catalogues;
    std::unordered_map<std::wstring, qenCatalogInfo*> byId;
    // Handler key ("kind" or "moduleKey_kind") -> item class.
    std::unordered_map<std::wstring, const CRuntimeClass*> handlers;
    std::unordered_map<const qenCatalogInfo*, mureno::detail::ArticleIndex> articleIndexes;
};
