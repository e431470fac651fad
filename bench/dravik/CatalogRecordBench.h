#pragma once
// The first record of a one-dictionary catalogue of the variant (manufacturer "Blechbau", key
// "BB", material "verzinkt") in a new parts set of the drawing, filled from the items text.
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbDatabase.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <memory>
#include <string>
#include <vector>

namespace ductbench {

inline AcDbObjectId firstRecord(AcDbDatabase* db, const wchar_t* variant, const std::wstring& items)
{
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    db->addAcDbObject(setId, set);
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(variant);
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    const std::wstring text = L"D {\n HstName=Blechbau\n HstKzl=BB\n Werkstoff=verzinkt\n Items {\n  " + items + L"\n }\n}\n";
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
    dict->setFromNodes(nullptr, nullptr, node.get(), variant, L"C:\\Daten\\Sets\\set.partsData");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

}  // namespace ductbench
