/*
 * Creates named parts sets in a drawing and fills them with catalogues parsed from text. A set
 * must exist before a catalogue can be loaded, since loading opens it by its id. The ids of the
 * loaded records come back to the caller, who can then pick one by a level value.
 */
#include "DemoPartsSet.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsDataDictRecord.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <memory>
#include <vector>

namespace demo {

Acad::ErrorStatus addPartsSet(AcDbDatabase* db, const wchar_t* name, AcDbObjectId& setId)
{
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
    if (root == nullptr)
        return Acad::eNullObjectPointer;
    auto* set = new qenPartsSet();
    const Acad::ErrorStatus es = root->setAt(name, set, setId);
    // Closed before the status is looked at, so the root is released on both paths.
    root->close();
    if (es != Acad::eOk) {
        // A set the dictionary did not take still belongs to this function and is deleted. Once
        // taken, it belongs to the drawing and is only closed.
        delete set;
        return es;
    }
    set->close();
    return Acad::eOk;
}

Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              std::vector<AcDbObjectId>& recordIds)
{
    // Cleared first, so a failure to open the set leaves no ids from an earlier call.
    recordIds.clear();
    AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForWrite);
    if (set.openStatus() != Acad::eOk)
        return set.openStatus();
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
    if (dict == nullptr)
        return Acad::eNullObjectPointer;
    const AcDbObjectId dictId = set->appendDict(dict, dict->getSetGroupName());
    if (dictId.isNull()) {
        delete dict;
        return Acad::eInvalidInput;
    }
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text)));
    const int read = node ? dict->setFromNodes(nullptr, nullptr, node.get(), type, L"") : 0;
    dict->getL1RecordIds(recordIds);
    dict->close();
    // By now the parts set holds the dictionary, so a text that yields nothing is reported as an
    // error but the dictionary stays in the set.
    if (read == 0 || recordIds.empty())
        return Acad::eInvalidInput;
    return Acad::eOk;
}

Acad::ErrorStatus loadCatalog(const AcDbObjectId& setId, const wchar_t* type, const wchar_t* text,
                              AcDbObjectId& recordId)
{
    std::vector<AcDbObjectId> ids;
    const Acad::ErrorStatus es = loadCatalog(setId, type, text, ids);
    // The list is not empty here, because the overload above reports an error when no records were
    // found.
    if (es == Acad::eOk)
        recordId = ids.front();
    return es;
}

AcDbObjectId recordWithLevel(const std::vector<AcDbObjectId>& recordIds, int level, double value)
{
    for (const AcDbObjectId& id : recordIds) {
        AcDbObjectPointer<qenPartsDataDictRecord> record(id, AcDb::kForRead);
        // The values are compared exactly, so a value that differs only by rounding is not found.
        if (record.openStatus() == Acad::eOk && record->getLevelValue(level) == value)
            return id;
    }
    return AcDbObjectId::kNull;
}

}  // namespace demo
