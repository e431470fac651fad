// The attribute manager: the values an attribute may take.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/attributes/qenCadAttManDetail.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenDisciplineRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbHostApplicationServices.h>
#include <halcore/LKWM.h>
#include <mfc/CStringArray.h>

#include <algorithm>
#include <set>

namespace {

// itemsOf relies on this form: a '<', two parts split by "||", and a closing '>'.
CString item(const CString& first, const CString& second)
{
    CString text;
    text.Format(L"<%s||%s>", first.GetString(), second.GetString());
    return text;
}

// No separator is needed, because each item brings its own brackets; itemsOf splits the text
// again.
CString joined(const std::vector<CString>& items)
{
    CString text;
    for (const CString& one : items)
        text += one;
    return text;
}

// Items with both parts the same, sorted, without duplicates.
CString sortedItems(const std::set<CString>& names)
{
    // The set does both the sorting and the removal of duplicates.
    std::set<CString> items;
    for (const CString& name : names)
        items.insert(item(name, name));
    return joined(std::vector<CString>(items.begin(), items.end()));
}

// The names come from the working database and not from a selected object, so each object yields
// the same list for such a key.
CString recordOptions(qenBaseLayerPartManager* manager)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    std::set<CString> names;
    const AcDbObjectIdArray ids = manager->getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i)
        names.insert(manager->getBezeichnung(ids[i]));
    return sortedItems(names);
}

CString layerOptions()
{
    CStringArray layers;
    // "*" matches every layer name.
    qenLayerUtil::getAllMatchingLayers(layers, L"*");
    std::set<CString> names;
    for (int i = 0; i < layers.GetSize(); ++i)
        names.insert(layers[i]);
    return sortedItems(names);
}

// The media of the disciplines of the layer's trade.
CString mediumOptions(const CString& layerName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    CString tradeKey;
    // The layer name gives the trade key, the trade key selects disciplines, and their medium keys
    // lead to the records whose names are offered.
    FrameworkHelpers::DecomposeLayerPartDKey(layerName, FrameworkHelpers::eGewerk, tradeKey, db);
    qenDisciplinesManager* disciplines = qenDisciplinesManager::instance();
    qenMedienManager* media = qenMedienManager::instance();
    CString options;
    const AcDbObjectIdArray ids = disciplines->getRecordIds(db);
    for (int i = 0; i < ids.length(); ++i) {
        qenDisciplineRecord* discipline = nullptr;
        if (acdbOpenObject(discipline, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        const bool matches = discipline->getGewerkDictKey() == tradeKey;
        // The key and the set are taken out before the record is closed, as the pointer must not
        // be used afterwards.
        const qenDisciplineRecord::MediumSet keys = discipline->getMediums();
        discipline->close();
        if (!matches)
            continue;
        for (const CString& key : keys) {
            const AcDbObjectId medium = media->getAtDictkuerzel(key, db);
            // A medium key without a record is left out.
            if (medium.isNull())
                continue;
            const CString name = media->getBezeichnung(medium);
            CString shown = name;
            // A name such as "<Gas>" is shown as "Gas"; a '>' left in the second part would end
            // the item too early in itemsOf. The first part carries the encoded full name.
            if (shown.Remove(L'<') > 0)
                shown.Remove(L'>');
            const CString one = item(LKWM::EncodeKeyWord(name), shown);
            // Several disciplines may share a medium, so an item already in the text is not added
            // again. The order found is kept, unlike in sortedItems.
            if (options.Find(one) < 0)
                options += one;
        }
    }
    return options;
}

// The items of an option text: from '<' past "||" to the next '>'.
std::vector<CString> itemsOf(const CString& text)
{
    std::vector<CString> items;
    int pos = 0;
    while (true) {
        const int open = text.Find(L'<', pos);
        if (open < 0)
            break;
        const int bars = text.Find(L"||", open + 1);
        // The search starts behind the bars, so a '>' in the first part does not end the item:
        // "<a>b||c>" has its bars at 4 and closes at 7, and is taken whole.
        const int close = text.Find(L'>', bars < 0 ? open + 1 : bars + 2);
        // An item without its closing bracket ends the scan; those found before it are kept.
        if (close < 0)
            break;
        items.push_back(text.Mid(open, close - open + 1));
        pos = close + 1;
    }
    return items;
}

}  // namespace

// View scale and drawing unit have fixed lists and ignore the objects. For other keys the options
// are worked out object by object and compared as whole items.
CString qenCadAttMan::getSetOfOptions(const CString& key, const AcArray<AcDbObjectId>& objects)
{
    if (key == L"QEN_VIEW_SCALE") {
        static const wchar_t* const kScales[] = {L"1:1",   L"1:2",   L"1:5",   L"1:10",  L"1:20",  L"1:25",  L"1:33.3",
                                                 L"1:50",  L"1:75",  L"1:100", L"1:200", L"1:250", L"1:500", L"1:1000"};
        CString options;
        for (const wchar_t* scale : kScales)
            options += item(scale, scale);
        return options;
    }
    if (key == L"QEN_DRAWING_UNIT") {
        CString options;
        // The unit's name serves as both parts of the item.
        for (const enUnit unit : {eUnitMm, eUnitCm, eUnitDm, eUnitM, eUnitIn, eUnitFt}) {
            const CString name = qenUnits::getUnitName(unit, true);
            options += item(name, name);
        }
        return options;
    }

    std::vector<CString> result;
    std::set<CString> handledLayers;
    for (int i = 0; i < objects.length(); ++i) {
        AcDbObject* obj = nullptr;
        // An object that does not open is passed over and does not narrow the choice.
        if (acdbOpenAcDbObject(obj, objects[i], AcDb::kForRead) != Acad::eOk)
            continue;
        CString own;
        if (key == L"QEN_MEDIUM") {
            const AcDbEntity* entity = AcDbEntity::cast(obj);
            const CString layer = entity != nullptr ? CString(entity->layer()) : CString();
            obj->close();
            // The media depend on the layer alone, so objects on a layer already handled add
            // nothing and are skipped. An object that is no entity counts as having an empty layer
            // name.
            if (!handledLayers.insert(layer).second)
                continue;
            own = mediumOptions(layer);
        } else if (qenBaseLayerPartManager* manager = qenCadAttDetail::layerPartManagerOf(key)) {
            // The record names do not depend on the object, so it can be closed before the records
            // are read.
            obj->close();
            own = recordOptions(manager);
        } else if (key == L"LAYER") {
            obj->close();
            own = layerOptions();
        } else if (qenDbBaseObject* base = qenDbBaseObject::cast(obj)) {
            // Only here is the object itself asked, so it has to stay open until the call has
            // returned.
            own = base->getPossibleAttributeValues(key, objects[i]);
            obj->close();
        } else {
            obj->close();
        }
        if (result.empty()) {
            result = itemsOf(own);
            continue;
        }
        // Items the present object does not offer are dropped. The brackets make the plain text
        // search exact: "<10||10>" is not found in "<110||110>". The order of the remaining items
        // does not change.
        result.erase(std::remove_if(result.begin(), result.end(), [&own](const CString& one) { return own.Find(one) < 0; }),
                     result.end());
    }
    return joined(result);
}
