#pragma once
// What the pipe benchmarks share: the modules loaded once, one document made once, and catalogues
// entered into the drawing's parts set "Piping_BENCH".
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcRxDynamicLinker.h>
#include <halcore/TreeItems.h>

#include <memory>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace pipebench {

inline bool loadModules()
{
    static const bool loaded = acrxDynamicLinker->loadModule(QEN_CORVEX_MODULE_W, false) &&
                               acrxDynamicLinker->loadModule(QEN_PELMOR_MODULE_W, false);
    return loaded;
}

// The database of one document made once with the modules loaded; null when either failed.
inline AcDbDatabase* benchDrawing()
{
    static AcDbDatabase* const db = []() -> AcDbDatabase* {
        if (!loadModules() || acDocManager->appContextNewDocument(nullptr) != Acad::eOk)
            return nullptr;
        return acDocManager->curDocument()->database();
    }();
    return db;
}

// The first record of a catalogue of the type entered into the drawing's parts set "Piping_BENCH".
inline AcDbObjectId enterCatalogue(AcDbDatabase& db, const wchar_t* type, const std::wstring& text)
{
    AcDbObjectId setId = qenPartsSetsManager::findPartsSet(L"Piping_BENCH", &db);
    if (setId.isNull()) {
        AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(&db, AcDb::kForWrite);
        if (root == nullptr)
            return AcDbObjectId::kNull;
        auto* set = new qenPartsSet();
        root->setAt(L"Piping_BENCH", set, setId);
        root->close();
        set->close();
    }
    qenPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId::kNull;
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(type);
    set->appendDict(dict, dict->getSetGroupName());
    set->close();
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(text.c_str())));
    dict->setFromNodes(nullptr, nullptr, node.get(), type, L"");
    std::vector<AcDbObjectId> ids;
    dict->getL1RecordIds(ids);
    dict->close();
    return ids.empty() ? AcDbObjectId::kNull : ids.front();
}

}  // namespace pipebench
