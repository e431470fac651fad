#include "corvex/project/qenFrameworkManager.h"

#include "corvex/project/qenLayerKey.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acutWcMatch.h>

#include <memory>
#include <string>

namespace {

// The matching rule; padded is scratch space kept across calls.
bool matches(std::wstring_view name, const CString& pattern, std::wstring& padded)
{
    if (const std::size_t bar = name.find(L'|'); bar != std::wstring_view::npos)
        name.remove_prefix(bar + 1);
    if (name == L"0")
        return false;
    const std::size_t width = static_cast<std::size_t>(pattern.GetLength());
    if (name.size() > width)
        return false;
    padded.assign(name);
    padded.resize(width, L'_');
    return acutWcMatch(padded.c_str(), pattern.GetString()) == RTNORM;
}

}  // namespace

bool qenFrameworkManager::layerNameMatches(const wchar_t* layerName, const CString& pattern)
{
    std::wstring padded;
    return layerName != nullptr && matches(layerName, pattern, padded);
}

void qenFrameworkManager::getAllMatchingLayers(AcDbObjectIdArray& ids, const CString& pattern,
                                               AcDbDatabase* db)
{
    ids.setLogicalLength(0);
    if (db == nullptr)
        db = acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return;
    AcDbLayerTable* table = nullptr;
    if (db->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    AcDbLayerTableIterator* raw = nullptr;
    const Acad::ErrorStatus es = table->newIterator(raw);
    table->close();
    if (es != Acad::eOk)
        return;
    const std::unique_ptr<AcDbLayerTableIterator> it(raw);
    std::wstring padded;
    for (; !it->done(); it->step()) {
        AcDbLayerTableRecord* layer = nullptr;
        if (it->getRecord(layer, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool match = matches(layer->name(), pattern, padded);
        const AcDbObjectId id = layer->objectId();
        layer->close();
        if (match)
            ids.append(id);
    }
}

AcDbObjectIdArray qenFrameworkManager::getMatchingLayers(const CString& pattern, AcDbDatabase* db)
{
    AcDbObjectIdArray ids;
    getAllMatchingLayers(ids, pattern, db);
    return ids;
}

bool qenFrameworkManager::getObjectIds(const CString& layerName, AcDbObjectId& storey, AcDbObjectId& plant,
                                       AcDbObjectId& trade, AcDbObjectId& planType, AcDbObjectId& component,
                                       AcDbObjectId& medium, AcDbDatabase* db)
{
    return qenLayerKey::getObjectIds(layerName, storey, plant, trade, planType, component, medium, db);
}

CString qenFrameworkManager::getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant,
                                          const AcDbObjectId* trade, const AcDbObjectId* planType,
                                          const AcDbObjectId* component, const AcDbObjectId* medium, bool create,
                                          bool wildcard, AcDbDatabase* db)
{
    return qenLayerKey::getLayername(storey, plant, trade, planType, component, medium, create, wildcard, db);
}
