#include "corvex/project/qenPartsSetRecovery.h"

#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <vector>

qenPartsSet* findPartsSetForRecovery(const CString& setName, const CString& dictKey, const wchar_t* tradeKey,
                                     AcDbDatabase* db)
{
    auto descriptions = [&]() {
        std::vector<partsSetInfo> list;
        if (tradeKey != nullptr)
            qenPartsSetsManager::getPartsSetsInfo(list, tradeKey, nullptr, L"*", db, nullptr);
        return list;
    };
    if (setName.IsEmpty()) {
        for (const partsSetInfo& info : descriptions()) {
            const AcDbObjectId setId = info.setId.isNull() ? qenPartsSetsManager::loadPartsSet(info, db) : info.setId;
            qenPartsSet* candidate = nullptr;
            if (acdbOpenObject(candidate, setId, AcDb::kForRead) != Acad::eOk)
                continue;
            if (!candidate->getDataDictId(dictKey).isNull())
                return candidate;
            candidate->close();
        }
        return nullptr;
    }
    if (qenPartsSet* set = qenPartsSetsManager::findPartsSet(setName, db, AcDb::kForRead))
        return set;
    for (const partsSetInfo& info : descriptions()) {
        if (info.setName.CompareNoCase(setName) != 0)
            continue;
        if (info.setId.isNull())
            qenPartsSetsManager::loadPartsSet(info, db);
        return qenPartsSetsManager::findPartsSet(setName, db, AcDb::kForRead);
    }
    return nullptr;
}
