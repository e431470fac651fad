#pragma once
// A parts set of cable-tray catalogues entered into a drawing for the benchmarks.
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace tressabench {

// The set of that name with one dictionary per (data type, catalogue text), each under its own
// group; the first-level records of all of them in order (none when the drawing has no root).
inline std::vector<AcDbObjectId> enterPartsSet(AcDbDatabase& db, const wchar_t* name,
                                               std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> dicts)
{
    std::vector<AcDbObjectId> records;
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
    if (root == nullptr)
        return records;
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    root->setAt(name, set, setId);
    root->close();
    for (auto [type, text] : dicts) {
        qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
        set->appendDict(dict, dict->getSetGroupName());
        std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text)));
        dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
        std::vector<AcDbObjectId> ids;
        dict->getL1RecordIds(ids);
        records.insert(records.end(), ids.begin(), ids.end());
        dict->close();
    }
    set->close();
    return records;
}

}  // namespace tressabench
