/*
 * Turns layer parts (storey, plant, trade, plan type, component, medium) into layers and into the
 * display properties of new objects. Composing and splitting names is passed on to qenLayerKey;
 * the code here resolves keys to records, matches existing layers against patterns and picks
 * properties. The getEntityPropsFor overloads branch on IsLayerMgrActive: when active, the object
 * gets a managed layer and takes its look from it; otherwise it stays on the current layer and
 * gets explicit properties from component and medium. Several paths depend on the selected medium
 * of the drawing, which one overload switches for the length of a call.
 */
#include "corvex/project/qenFrameworkManager.h"

#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/acutWcMatch.h>

#include <memory>
#include <string>

namespace {

using namespace FrameworkHelpers;

constexpr const wchar_t* kNoMedium = L"$OHNE$";
constexpr const wchar_t* kLightingTrade = L"L";
constexpr const wchar_t* kDevice = L"GERAET";
constexpr const wchar_t* kGroupDevice = L"GGERAET";

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// The id of the layer of that name when the database has it.
AcDbObjectId findLayer(const CString& name, AcDbDatabase* db)
{
    return qenLayerUtil::getLayerId(name, db, AcCmEntityColor::kACInone);
}

// The current layer of the database (layer "0" when none is set).
AcDbObjectId currentLayer(AcDbDatabase* db)
{
    if (db == nullptr)
        return AcDbObjectId::kNull;
    return db->clayer().isNull() ? db->layerZero() : db->clayer();
}

// The properties of an object on a layer of layer management.
void byLayer(AcCmColor& color, AcDbObjectId& linetypeId, AcDb::LineWeight& lineWeight)
{
    // The linetype id is left null here, so a caller must expect a null id next to the by-layer
    // colour and line weight.
    color.setByLayer();
    linetypeId.setNull();
    lineWeight = AcDb::kLnWtByLayer;
}

// The matching rule; padded is scratch space kept across calls.
bool matches(std::wstring_view name, const CString& pattern, std::wstring& padded)
{
    // Layers of external references are named "drawing|layer"; only the part behind the bar is
    // compared.
    if (const std::size_t bar = name.find(L'|'); bar != std::wstring_view::npos)
        name.remove_prefix(bar + 1);
    // Tested after the prefix is gone, so layer "0" of a reference is refused as well, even by a
    // pattern that would fit it.
    if (name == L"0")
        return false;
    const std::size_t width = static_cast<std::size_t>(pattern.GetLength());
    // The pattern's length is the full width of a name. Shorter names are filled up with
    // underscores, longer ones are refused: for pattern "A?_" the name "AB" becomes "AB_" and
    // matches, while "ABCD" fails. A "*" also counts as one character, so it does not admit names
    // longer than the pattern.
    if (name.size() > width)
        return false;
    padded.assign(name);
    padded.resize(width, L'_');
    return acutWcMatch(padded.c_str(), pattern.GetString()) == RTNORM;
}

}  // namespace

qenFrameworkManager* qenFrameworkManager::instance()
{
    static qenFrameworkManager manager;
    return &manager;
}

void qenFrameworkManager::initialize(const CString& linetypeFile)
{
    qenLayerKey::setLinetypeFile(linetypeFile);
    // Creates the manager now instead of at its first use.
    instance();
}

bool qenFrameworkManager::getLayermask(CString& mask, VarSaveType saveType, AcDbDatabase* db, bool applyStoreyRule)
{
    return qenLayerKey::getLayermask(mask, saveType, db, applyStoreyRule);
}

CString qenFrameworkManager::composeLayername(const CString& storey, const CString& plant, const CString& trade,
                                              const CString& planType, const CString& component,
                                              const CString& medium, bool wildcard, AcDbDatabase* db)
{
    return qenLayerKey::composeLayername(storey, plant, trade, planType, component, medium, wildcard, db);
}

bool qenFrameworkManager::deComposeLayername(const CString& layerName, CString& storey, CString& plant,
                                             CString& trade, CString& planType, CString& component, CString& medium,
                                             AcDbDatabase* db)
{
    return qenLayerKey::deComposeLayername(layerName, storey, plant, trade, planType, component, medium, db);
}

void qenFrameworkManager::setIgnoreStoreyInLayerName(bool ignore) { qenLayerKey::setIgnoreStoreyInLayerName(ignore); }
bool qenFrameworkManager::ignoreStoreyInLayerName() { return qenLayerKey::ignoreStoreyInLayerName(); }

bool qenFrameworkManager::layerNameMatches(const wchar_t* layerName, const CString& pattern)
{
    std::wstring padded;
    // The null test must stand first, because a string view may not be built from a null pointer.
    return layerName != nullptr && matches(layerName, pattern, padded);
}

void qenFrameworkManager::getAllMatchingLayers(AcDbObjectIdArray& ids, const CString& pattern,
                                               AcDbDatabase* db)
{
    // Emptied before anything can fail, so each early return leaves an empty result and not the
    // ids of an earlier call.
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
    // Closed before the status is checked, so that the table does not stay open on either path.
    table->close();
    if (es != Acad::eOk)
        return;
    // The iterator belongs to the caller of newIterator; the smart pointer deletes it at the end.
    const std::unique_ptr<AcDbLayerTableIterator> it(raw);
    std::wstring padded;
    for (; !it->done(); it->step()) {
        AcDbLayerTableRecord* layer = nullptr;
        if (it->getRecord(layer, AcDb::kForRead) != Acad::eOk)
            continue;
        // Name and id are taken while the record is open, and the match is decided before it is
        // closed.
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

bool qenFrameworkManager::getMediumColor(const CString& layerName, AcCmColor& color, AcDbDatabase* db)
{
    AcDbObjectId storey, plant, trade, planType, component, medium;
    // The color is written only on success; on false the caller's value is untouched. A layer name
    // that splits properly but names no medium also counts as failure.
    if (!getObjectIds(layerName, storey, plant, trade, planType, component, medium, db) || medium.isNull())
        return false;
    AcDbObjectPointer<qenMediumRecord> record(medium, AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return false;
    color = record->color();
    return true;
}

CString qenFrameworkManager::getLayername(const AcDbObjectId* storey, const AcDbObjectId* plant,
                                          const AcDbObjectId* trade, const AcDbObjectId* planType,
                                          const AcDbObjectId* component, const AcDbObjectId* medium, bool create,
                                          bool wildcard, AcDbDatabase* db)
{
    return qenLayerKey::getLayername(storey, plant, trade, planType, component, medium, create, wildcard, db);
}

CString qenFrameworkManager::getLayername(const CString& storey, const CString& plant, const CString& trade,
                                          const CString& planType, const CString& component, const CString& medium,
                                          bool create, AcDbDatabase* db)
{
    // The order has to follow the part numbers, since the index also selects the manager that
    // looks the key up and the slot read back below.
    const CString* keys[] = {&storey, &plant, &trade, &planType, &component, &medium};
    qenLayerPartIds ids;
    const AcDbObjectId* records[kLayerPartCount] = {};
    for (int part = 0; part < kLayerPartCount; ++part) {
        // A reference into the array, not a copy: the pointers kept in records must stay valid
        // until the name is composed.
        AcDbObjectId& id = ids[static_cast<std::size_t>(part)];
        id = GetLayerPartMgr(part)->getAtLayerkuerzel(*keys[part], db);
        // A key without record: the active record with create, else the part is absent.
        records[part] = id.isNull() && create ? nullptr : &id;
    }
    return getLayername(records[eGeschoss], records[eAnlage], records[eGewerk], records[ePlanart],
                        records[eKomponente], records[eMedium], create, false, db);
}

AcDbObjectId qenFrameworkManager::getLayerIdFor(const CString& component, AcDbDatabase* db)
{
    // An unknown component ends here with a null id, before any name is composed.
    const AcDbObjectId componentId = qenKomponentenManager::instance()->getAtDictkuerzel(component, db);
    if (componentId.isNull())
        return AcDbObjectId::kNull;
    // Only the component is fixed. The other parts are null pointers, which together with create
    // stand for the active records, so the result changes with the current selections.
    const CString name = getLayername(nullptr, nullptr, nullptr, nullptr, &componentId, nullptr, true, false, db);
    return findLayer(name, db);
}

AcDbObjectId qenFrameworkManager::getLayerIdFor(AcDbObjectId entityId, const CString& component)
{
    AcDbDatabase* db = workingDatabase();
    CString layerName;
    // The last argument admits erased objects too, so the layer of an entity that has just been
    // erased can still serve as the model.
    if (AcDbEntity* entity = nullptr; acdbOpenObject(entity, entityId, AcDb::kForRead, true) == Acad::eOk) {
        layerName = entity->layer();
        entity->close();
    }
    qenLayerPartIds ids;
    // Without a usable model layer, because the entity could not be opened or its layer name does
    // not fit the mask, the active selections decide instead.
    if (layerName.IsEmpty() ||
        !qenLayerKey::getObjectIdsByMask(GetLayerMask(db), layerName, ids, db))
        return getLayerIdFor(component, db);

    qenKomponentenManager* components = qenKomponentenManager::instance();
    qenMedienManager* media = qenMedienManager::instance();
    AcDbObjectId& medium = ids[eMedium];
    const AcDbObjectId& trade = ids[eGewerk];
    // Read before the component is replaced further down: the rule for the medium looks at the
    // component of the entity's own layer, not at the requested one.
    const CString componentKey = components->getDictkuerzel(ids[eKomponente]);
    // A device or group device of trade "L" whose layer has no medium, or the medium "$OHNE$",
    // takes the selected medium. In other cases the medium of the entity's layer is kept, even if
    // it is absent.
    if ((medium.isNull() || media->getDictkuerzel(medium) == kNoMedium) && !trade.isNull() &&
        qenGewerkeManager::instance()->getDictkuerzel(trade) == kLightingTrade &&
        (componentKey == kDevice || componentKey == kGroupDevice))
        medium = media->getActSelection(db);

    // An empty component keeps the one of the entity's layer. A key that is not found makes the id
    // null, and the test below then gives up.
    if (!component.IsEmpty())
        ids[eKomponente] = components->getAtDictkuerzel(component, db);
    if (ids[eKomponente].isNull())
        return AcDbObjectId::kNull;
    // Each part is passed as a pointer, even where its id is null. A null id means that the part
    // is absent, so no active record slips in for parts the model layer lacks.
    const CString name = getLayername(&ids[eGeschoss], &ids[eAnlage], &ids[eGewerk], &ids[ePlanart],
                                      &ids[eKomponente], &ids[eMedium], true, false, db);
    return findLayer(name, db);
}

void qenFrameworkManager::determineProps(AcDbObjectId componentId, AcDbObjectId mediumId, AcCmColor& color,
                                         AcDb::LineWeight& lineWeight, AcDbObjectId& linetypeId)
{
    qenLayerKey::determineProps(componentId, mediumId, color, lineWeight, linetypeId);
}

bool qenFrameworkManager::getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                            AcDb::LineWeight& lineWeight, AcDbObjectId entityId,
                                            const CString& component)
{
    // The entity matters only in this branch. The answer is true in both, even when no layer was
    // found, so a caller has to check layerId itself.
    if (IsLayerMgrActive()) {
        byLayer(color, linetypeId, lineWeight);
        layerId = getLayerIdFor(entityId, component);
        return true;
    }
    AcDbDatabase* db = workingDatabase();
    layerId = currentLayer(db);
    determineProps(qenKomponentenManager::instance()->getAtDictkuerzel(component, db),
                   qenMedienManager::instance()->getActSelection(db), color, lineWeight, linetypeId);
    return true;
}

bool qenFrameworkManager::getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                            AcDb::LineWeight& lineWeight, const CString& component,
                                            const CString& medium, AcDbDatabase* db)
{
    qenMedienManager* media = qenMedienManager::instance();
    const AcDbObjectId mediumId = media->getAtDictkuerzel(medium, db);
    if (IsLayerMgrActive()) {
        byLayer(color, linetypeId, lineWeight);
        // getLayerIdFor has no parameter for the medium and works with the selected one, so the
        // wanted medium is selected for that call and the previous one put back afterwards. If the
        // medium is unknown, is already selected or cannot be selected, nothing was switched and
        // nothing is restored; the layer then follows the current selection.
        const AcDbObjectId previous = media->getActSelection(db);
        const bool switched = !mediumId.isNull() && mediumId != previous && media->setActSelection(mediumId, db);
        layerId = getLayerIdFor(component, db);
        if (switched)
            media->setActSelection(previous, db);
        return true;
    }
    layerId = currentLayer(db);
    // No switching is needed here, as the medium is handed over directly. For an unknown key that
    // is a null id, not the selected medium.
    determineProps(qenKomponentenManager::instance()->getAtDictkuerzel(component, db), mediumId, color, lineWeight,
                   linetypeId);
    return true;
}

bool qenFrameworkManager::getEntityPropsFor(AcCmColor& color, AcDbObjectId& layerId, AcDbObjectId& linetypeId,
                                            AcDb::LineWeight& lineWeight, const CString& component, AcDbDatabase* db)
{
    // Differs from the form with an entity in that no model layer is consulted and the database is
    // the caller's, not the working one.
    if (IsLayerMgrActive()) {
        byLayer(color, linetypeId, lineWeight);
        layerId = getLayerIdFor(component, db);
        return true;
    }
    layerId = currentLayer(db);
    determineProps(qenKomponentenManager::instance()->getAtDictkuerzel(component, db),
                   qenMedienManager::instance()->getActSelection(db), color, lineWeight, linetypeId);
    return true;
}

bool qenFrameworkManager::getEntityPropsFor(qenEntPropsContainer& props, AcDbObjectId entityId,
                                            const CString& component)
{
    // The container's fields are passed by reference, so the called overload fills them directly;
    // the two forms below work alike.
    return getEntityPropsFor(props.color, props.layerId, props.linetypeId, props.lineWeight, entityId, component);
}

bool qenFrameworkManager::getEntityPropsFor(qenEntPropsContainer& props, const CString& component,
                                            const CString& medium, AcDbDatabase* db)
{
    return getEntityPropsFor(props.color, props.layerId, props.linetypeId, props.lineWeight, component, medium, db);
}

bool qenFrameworkManager::getEntityPropsFor(qenEntPropsContainer& props, const CString& component, AcDbDatabase* db)
{
    return getEntityPropsFor(props.color, props.layerId, props.linetypeId, props.lineWeight, component, db);
}
