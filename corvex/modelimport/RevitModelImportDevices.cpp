// Placing a package's devices as net components.
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/modelimport/RevitModelImport.h"
#include "corvex/modelimport/RvtDeviceIndex.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenGeschossManager.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"

#include <halcore/CTranslationManager.h>

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbHostApplicationServices.h>

#include <algorithm>
#include <map>
#include <set>

using namespace RvtImportData;

namespace {

// A device record belongs to a block reference within this distance.
constexpr double kDeviceReach = 25.0;
// Connection entities are made for connectors nearer than this to the reference.
constexpr double kConnectorReach = 2500.0;

// Null when the host services are missing or no drawing is current; importDevices then returns an
// empty map before changing anything.
AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
}

CString toCString(const std::wstring& text) { return CString(text.c_str()); }

// The clone of the block definition in db; null when it could not be cloned.
AcDbObjectId cloneBlock(AcDbDatabase* db, AcDbObjectId definition)
{
    AcDbIdMapping map;
    AcDbObjectIdArray ids;
    ids.append(definition);
    // With kDrcIgnore a block of the same name that the drawing already has is kept instead of
    // being replaced or renamed.
    if (db->wblockCloneObjects(ids, db->namedObjectsDictionaryId(), map, AcDb::kDrcIgnore) != Acad::eOk)
        return AcDbObjectId::kNull;
    // The pair goes in with only its key, the source id. compute fills in the id the mapping holds
    // for that key, and false means the definition was not mapped.
    AcDbIdPair pair(definition, AcDbObjectId::kNull, false);
    return map.compute(pair) ? pair.value() : AcDbObjectId::kNull;
}

// Every entity of the block goes on layer "0", except nested references of exactly
// AcDbBlockReference, whose definitions are treated the same way instead.
void putOnLayerZero(AcDbObjectId blockId, std::set<AcDbObjectId>& done)
{
    // The set ends the recursion and keeps a definition shared by several nested references from
    // being walked twice.
    if (!done.insert(blockId).second)
        return;
    std::vector<AcDbObjectId> entities;
    {
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
            return;
        // The ids are copied and the block is closed before its entities are opened, so no
        // definition stays open while the recursion descends.
        entities = block->entityIds();
        block->close();
    }
    for (const AcDbObjectId& id : entities) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // isA compares the exact class, so an entity of a class derived from AcDbBlockReference
        // falls through to setLayer like ordinary geometry. The nested reference itself keeps its
        // layer.
        if (entity->isA() == AcDbBlockReference::desc()) {
            const AcDbObjectId nested = static_cast<AcDbBlockReference*>(entity)->blockTableRecord();
            entity->close();
            putOnLayerZero(nested, done);
            continue;
        }
        // AutoCAD shows block content on layer "0" with the layer of the reference it is drawn
        // through.
        entity->setLayer(L"0");
        entity->close();
    }
}

// The connection entity of one connector in the block's coordinates.
AcDbAnschluss* connectionEntity(const RvtImportConnectorData& connector, const AcGeMatrix3d& toBlock)
{
    // The caller owns the entity until a block has accepted it and must delete it when appending
    // fails.
    auto* entity = new AcDbAnschluss();
    const bool hvac = connector.domain == eDomainHvac;
    switch (connector.shape) {
    case eShapeRound:
        // Outside eDomainHvac all three known shapes become Universalanschluss; only the sizes
        // still differ by shape. The one diameter serves as both DN and diameter.
        entity->setVerbindungsTyp(hvac ? KanalflanschRund : Universalanschluss);
        entity->setDn(connector.diameter);
        entity->setDurchmesser(connector.diameter);
        break;
    case eShapeOval:
    case eShapeRectangular:
        entity->setVerbindungsTyp(hvac ? (connector.shape == eShapeOval ? KanalflanschOval : KanalflanschRechteckig)
                                       : Universalanschluss);
        entity->setBreite(connector.width);
        entity->setHoehe(connector.height);
        break;
    default:
        break;
    }
    if (connector.shape == eShapeRound || connector.shape == eShapeOval || connector.shape == eShapeRectangular)
        entity->setCoords(connector.position, connector.xAxis, connector.yAxis);
    entity->setLayer(L"0");
    // The coordinates above are those of the drawing, so the transform has to follow setCoords;
    // done earlier, it would not affect the position and axes set afterwards.
    entity->transformBy(toBlock);
    return entity;
}

// Adds a connection entity per connector near the reference; false at the first that cannot be
// appended (those appended before stay).
bool addConnections(AcDbObjectId blockId, const std::vector<RvtImportConnectorData>& connectors,
                    const AcGePoint3d& referencePosition, const AcGeMatrix3d& blockTransform)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForWrite) != Acad::eOk)
        return false;
    // Undoes the placement of the reference. With a block inserted unrotated and unscaled at
    // (1000, 0, 0), a connector at (1200, 0, 0) lands at (200, 0, 0) in the block, and the
    // component's own transform later brings it back to 1200.
    const AcGeMatrix3d toBlock = blockTransform.inverse();
    bool ok = true;
    for (const RvtImportConnectorData& connector : connectors) {
        // Both points are in drawing coordinates here. A connector exactly kConnectorReach away is
        // already left out.
        if (connector.position.distanceTo(referencePosition) >= kConnectorReach)
            continue;
        AcDbAnschluss* entity = connectionEntity(connector, toBlock);
        // Once appended, the entity belongs to the database and is only closed; a refused one is
        // still ours and is deleted. The break still passes through block->close().
        if (block->appendAcDbEntity(entity) != Acad::eOk) {
            delete entity;
            ok = false;
            break;
        }
        entity->close();
    }
    block->close();
    return ok;
}

// The component of the device on the clone; null (reported) when it cannot be inserted.
AcDbObjectId placeComponent(AcDbDatabase* db, AcDbObjectId cloneId, const AcGeMatrix3d& blockTransform,
                            const RvtImportDeviceData& device)
{
    auto* component = new qenDbNetComponent();
    // Reads the drawing unit that startProcess sets before it calls importDevices.
    component->setObjZeinh(CorvexDbData::instance(db)->zeinh());
    component->setMainData(cloneId, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull, AcDbObjectId::kNull);
    // Places the component as the package's reference was placed. The clone's connection entities
    // were moved by the inverse of such a transform, so the two have to match.
    component->transformBy(blockTransform);
    component->setHerstellerName(toCString(device.manufacturer));
    component->setArtikelNummer(toCString(device.articleNumber));
    component->setKurztext(toCString(device.shortText));
    const AcDbObjectId id = InsertEntity(component, 0);
    if (id.isNull()) {
        RevitModelImport::makeReport(translate(L"Fehler beim platzieren des neuen Bauteils").GetString(), L"",
                                     static_cast<QenReports::enReportType>(0), device.position);
        return id;
    }
    // The component is in the drawing from here on. If it cannot be reopened, it keeps the layer
    // it was inserted with and its id is still returned.
    AcDbEntity* placed = nullptr;
    if (acdbOpenObject(placed, id, AcDb::kForWrite) == Acad::eOk) {
        qenGeschossManager* storeys = qenGeschossManager::instance();
        // The storey is found from the device's absolute height, so the storeys must have been
        // imported before the devices. Its key then selects the layer.
        const CString storeyKey = storeys->getDictkuerzel(storeys->getGeschossDatenFromAbsolut(device.position.z, db));
        const AcDbObjectId layer =
            FrameworkHelpers::GetLayerId(storeyKey, nullptr, nullptr, nullptr, L"GERAET", nullptr, true, db);
        if (!layer.isNull())
            placed->setLayer(layer);
        placed->close();
    }
    return id;
}

// Appends the run's entries to "IFCGUIDS" of the drawing, creating it when missing.
void storeIfcGuids(const CString& entries)
{
    // A run that placed nothing neither creates nor rewrites the variable.
    if (entries.IsEmpty())
        return;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return;
    CString guids;
    // Each entry starts with its own colon, so old and new text can be joined without a separator.
    if (vars->get(L"IFCGUIDS", guids, eVarSaveDwg))
        vars->set(L"IFCGUIDS", guids + entries, eVarSaveDwg);
    else
        vars->make(L"IFCGUIDS", entries, eVarSaveDwg);
}

}  // namespace

RvtMappedConnectorMap RevitModelImport::importDevices(AcDbDatabase* side, const std::vector<RvtImportDeviceData>& devices)
{
    RvtMappedConnectorMap mapped;
    AcDbDatabase* db = workingDatabase();
    if (side == nullptr || db == nullptr)
        return mapped;
    std::vector<AcDbObjectId> references;
    {
        AcDbBlockTableRecord* space = GetSpaceRecord(side, ACDB_MODEL_SPACE, AcDb::kForRead);
        if (space == nullptr)
            return mapped;
        // The ids are copied so that model space is closed again before the references are opened
        // one by one.
        references = space->entityIds();
        space->close();
    }

    const RvtDeviceIndex index(devices, kDeviceReach);
    std::map<CString, AcDbObjectId> clones;
    std::set<CString> namesMet;
    CString ifcGuids;
    for (const AcDbObjectId& referenceId : references) {
        AcDbBlockReference* reference = nullptr;
        if (acdbOpenObject(reference, referenceId, AcDb::kForRead) != Acad::eOk)
            continue;
        // Everything needed later is copied here, because the reference is closed before its
        // definition is opened.
        const AcGePoint3d position = reference->position();
        const AcGeMatrix3d blockTransform = reference->blockTransform();
        const AcDbObjectId definitionId = reference->blockTableRecord();
        reference->close();
        CString name;
        {
            AcDbBlockTableRecord* definition = nullptr;
            if (acdbOpenObject(definition, definitionId, AcDb::kForRead) != Acad::eOk)
                continue;
            name = definition->name().c_str();
            definition->close();
        }
        // This precedes the noting of the name, so a reference without a device does not use up
        // the one cloning attempt of its block.
        const int found = index.find(position);
        if (found < 0)
            continue;
        const RvtImportDeviceData& device = devices[static_cast<std::size_t>(found)];
        std::vector<RvtImportConnectorData> connectors = device.connectors;
        // mapConnectors takes the first connector that fits and addConnections appends in this
        // order, so the sorting settles both. Connectors equally far from the origin keep their
        // order in the package.
        std::stable_sort(connectors.begin(), connectors.end(), [](const auto& a, const auto& b) {
            return a.position.distanceTo(AcGePoint3d::kOrigin) < b.position.distanceTo(AcGePoint3d::kOrigin);
        });

        // Each block name is cloned and given connections once, from the first reference that has
        // a device; later references of that name reuse the block with their own transform and
        // device data.
        if (namesMet.insert(name).second) {
            const AcDbObjectId clone = cloneBlock(db, definitionId);
            if (clone.isNull())
                continue;
            clones[name] = clone;
            std::set<AcDbObjectId> done;
            putOnLayerZero(clone, done);
            if (!connectors.empty() && !addConnections(clone, connectors, position, blockTransform))
                continue;
        }
        // A name whose cloning failed stays in namesMet without an entry in clones, so its later
        // references end here instead of trying again.
        const auto clone = clones.find(name);
        if (clone == clones.end())
            continue;
        const AcDbObjectId componentId = placeComponent(db, clone->second, blockTransform, device);
        if (componentId.isNull())
            continue;
        CString entry;
        // One entry is a colon, the component's handle, a colon and the device's guid, for example
        // ":2A7:" followed by the guid.
        entry.Format(L":%s:%s", handleStringFromObjId(componentId, false).GetString(), device.guid.c_str());
        ifcGuids += entry;
        // Positions are checked because a device can have several connectors facing the same way.
        mapConnectors(mapped, componentId, connectors, true);
    }
    storeIfcGuids(ifcGuids);
    return mapped;
}
