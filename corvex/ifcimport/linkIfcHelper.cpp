/*
 * Links an imported drawing to the working drawing and takes over its storeys. Attaching creates
 * the external-reference block and then places a scaled reference to it; detaching collects such
 * blocks from the model space and removes them. The storey import copies the table first and
 * touches the ground height, the import flag and the storey display only when that copy succeeded.
 * Objects are opened and closed by hand throughout, so each early return has to close what is open
 * by then.
 */
#include "corvex/ifcimport/linkIfcHelper.h"

#include "corvex/ifcimport/IfcImportTexts.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/qenDrawingVars.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbXrefDetach.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcGeScale3d.h>

#include <cfloat>
#include <memory>

namespace {

constexpr const wchar_t* kGroundVar = L"ERDGESCHOSSHOEHE";
constexpr const wchar_t* kImportedVar = L"StoreyTableIsImported";
constexpr const wchar_t* kUnitVar = L"ZEICHNUNGSEINHEIT";

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// The storey table of a drawing, found without creating one; null when there is none.
AcDbObjectId storeyTableOf(AcDbDatabase* db, const CString& name)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return {};
    AcDbObjectId id;
    if (nod->getAt(name, id) != Acad::eOk)
        id.setNull();
    nod->close();
    return id;
}

AcDbObjectId modelSpaceId(AcDbDatabase* db)
{
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk)
        return id;
    if (table->getAt(ACDB_MODEL_SPACE, id) != Acad::eOk)
        id.setNull();
    table->close();
    return id;
}

// Ignores a null id and an object that cannot be opened, so callers need not test whether there
// was an old table.
void eraseObject(AcDbObjectId id)
{
    AcDbObject* object = nullptr;
    if (!id.isNull() && acdbOpenObject(object, id, AcDb::kForWrite) == Acad::eOk) {
        object->erase();
        object->close();
    }
}

}  // namespace

bool linkIfcHelper::detachAllXRefs(AcDbDatabase* database)
{
    AcDbBlockTableRecord* modelSpace = nullptr;
    if (database == nullptr ||
        acdbOpenObject(modelSpace, modelSpaceId(database), AcDb::kForRead) != Acad::eOk)
        return false;
    // The external-reference blocks first: detaching erases references while the walk goes on.
    AcDbObjectIdArray blocks;
    for (const AcDbObjectId& id : modelSpace->entityIds()) {
        AcDbBlockReference* reference = nullptr;
        // Opening as a block reference fails for other entities, which skips lines, texts and the
        // like.
        if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const AcDbObjectId blockId = reference->blockTableRecord();
        reference->close();
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
            continue;
        // Several references may share one block; it is listed once so that it is detached once.
        if (block->isFromExternalReference() && !blocks.contains(blockId))
            blocks.append(blockId);
        block->close();
    }
    // Closed before the detach, which has to change the references in this model space.
    modelSpace->close();
    bool detached = false;
    for (const AcDbObjectId& blockId : blocks)
        if (acdbDetachXref(database, blockId) == Acad::eOk)
            detached = true;
    return detached;
}

std::pair<AcDbObjectId, CString> linkIfcHelper::linkDWGFromImportedIfcFile(AcDbDatabase* database,
                                                                          const CFilePath& drawing)
{
    AcDbDatabase* working = workingDatabase();
    AcDbObjectId xrefBlockId;
    if (acdbAttachXref(working, drawing, drawing.GetShortFileName(), xrefBlockId) != Acad::eOk)
        return {AcDbObjectId(), CString(L"Could not attach XRef.")};

    double unit = qenDrawingVars(working).getDouble(kUnitVar, eVarSaveDwg, 0.0);
    // A zero or negative unit counts as missing, since it would collapse or mirror the reference.
    // A unit of 1000 gives a scale of 1000 on all three axes.
    if (unit <= 0.0)
        unit = 1.0;
    auto reference = std::make_unique<AcDbBlockReference>(AcGePoint3d::kOrigin, xrefBlockId);
    reference->setScaleFactors(AcGeScale3d(unit, unit, unit));

    AcDbBlockTableRecord* modelSpace = nullptr;
    if (database == nullptr ||
        acdbOpenObject(modelSpace, modelSpaceId(database), AcDb::kForWrite) != Acad::eOk)
        return {AcDbObjectId(), CString()};

    // The layer name is composed from these three records, looked up by their short keys in the
    // working drawing. If the result is empty, the reference keeps its default layer.
    const AcDbObjectId trade = qenGewerkeManager::instance()->getAtDictkuerzel(L"A", working);
    const AcDbObjectId medium = qenMedienManager::instance()->getAtDictkuerzel(L"$OHNE$", working);
    const AcDbObjectId component = qenKomponentenManager::instance()->getAtDictkuerzel(L"@IFC", working);
    const CString layer =
        qenFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &component, &medium, true, false, working);
    if (!layer.IsEmpty())
        reference->setLayer(layer);
    AcDbObjectId referenceId;
    // Once appended, the reference belongs to the database and must be closed, not deleted, hence
    // the release. If the append fails, the unique_ptr still owns it and deletes it.
    if (modelSpace->appendAcDbEntity(referenceId, reference.get()) == Acad::eOk)
        reference.release()->close();
    modelSpace->close();
    return {xrefBlockId, ifcTranslated(L"Die IFC-Datei wurde erfolgreich verknüpft.")};
}

bool linkIfcHelper::copyStoreyDictionary(const AcDbDatabase* sourceDatabase, AcDbDatabase* targetDatabase,
                                         qenGeschossManager* storeyManager)
{
    if (sourceDatabase == nullptr || targetDatabase == nullptr || storeyManager == nullptr)
        return false;
    const CString name = storeyManager->dictName();
    AcDbDictionary* source = nullptr;
    // A drawing without a storey table gives a null id, and the open then fails. The const_cast is
    // needed only for the lookup, which reads.
    if (acdbOpenObject(source, storeyTableOf(const_cast<AcDbDatabase*>(sourceDatabase), name), AcDb::kForRead) !=
        Acad::eOk)
        return false;
    AcDbObjectIdArray entries;
    std::unique_ptr<AcDbDictionaryIterator> it(source->newIterator());
    for (; it && !it->done(); it->next())
        entries.append(it->objectId());
    // Only the ids are kept, so the source table is closed again before its entries are cloned.
    source->close();
    // Checked before the target is touched, so an empty source cannot replace a filled table.
    if (entries.isEmpty())
        return false;

    // The copy goes into a new table beside the old one, under an anonymous key.
    AcDbDictionary* nod = nullptr;
    if (targetDatabase->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk)
        return false;
    auto* fresh = new AcDbDictionary();
    AcDbObjectId freshId;
    // The asterisk makes the dictionary generate a unique key from this name, so it cannot clash
    // with an existing entry.
    if (nod->setAt(L"*A", fresh, freshId) != Acad::eOk) {
        // The table did not reach the database, so it is deleted here; from the next step on it is
        // database-owned and has to be erased instead.
        delete fresh;
        nod->close();
        return false;
    }
    // Both are closed before the cloning, which gets the new table by id.
    fresh->close();
    nod->close();
    for (const AcDbObjectId& entry : entries) {
        if (cloneDictEntry(entry, freshId, AcDb::kDrcReplace, false).isNull()) {
            eraseObject(freshId);
            return false;
        }
    }

    // Every storey copied: the new table takes the old one's key.
    if (targetDatabase->getNamedObjectsDictionary(nod, AcDb::kForWrite) != Acad::eOk) {
        eraseObject(freshId);
        return false;
    }
    std::wstring freshKey;
    // The generated key is not known in advance, and the renaming below needs it.
    nod->nameAt(freshId, freshKey);
    // The old table steps aside under a key of its own and comes back when the new one cannot
    // take its key; it is erased only once the new one has it.
    AcDbObjectId oldId;
    const CString aside = name + L"_REPLACED";
    if (nod->getAt(name, oldId) != Acad::eOk)
        oldId.setNull();
    // Without an old table there is nothing to move aside, and the step counts as done. With a
    // table named X, X becomes X_REPLACED and the generated key then becomes X.
    bool renamed = oldId.isNull() || nod->setName(name, aside);
    if (renamed && !nod->setName(freshKey.c_str(), name)) {
        if (!oldId.isNull())
            nod->setName(aside, name);
        renamed = false;
    }
    // This takes only the entry out of the dictionary; the old table itself is erased further
    // down, after the dictionary is closed.
    if (renamed && !oldId.isNull())
        nod->remove(aside);
    nod->close();
    if (!renamed) {
        eraseObject(freshId);
        return false;
    }
    eraseObject(oldId);
    return true;
}

void linkIfcHelper::importStoreysFromLink(const AcDbDatabase* linkedDatabase, int reloaded)
{
    AcDbDatabase* working = workingDatabase();
    QenReportDict* reports = QenReportDict::getInstance(working, AcDb::kForWrite);
    if (reports == nullptr)
        return;
    const CString group = ifcTranslated(L"IFC-Import");
    const AcGePoint3d nowhere(DBL_MAX, DBL_MAX, DBL_MAX);
    const auto type = static_cast<QenReports::enReportType>(1);
    qenGeschossManager* storeys = qenGeschossManager::instance();
    if (copyStoreyDictionary(linkedDatabase, working, storeys)) {
        // The height comes from the linked drawing because the copied storeys belong to it; 0.0
        // stands in when it has none.
        const double ground =
            qenDrawingVars(const_cast<AcDbDatabase*>(linkedDatabase)).getDouble(kGroundVar, eVarSaveDwg, 0.0);
        const qenDrawingVars vars(working);
        vars.set(kGroundVar, ground, eVarSaveDwgOrCfg);
        if (vars.get() != nullptr)
            vars.get()->makeBool(kImportedVar, true, eVarSaveDwg);
        // Both updates come after the table and the ground height are in place, so that they work
        // on the new values.
        storeys->updateUI();
        storeys->updateGeschossHoehen(working);
        if (reloaded != 0)
            reports->addReport(group, ifcTranslated(L"Die Geschossdaten wurden aus der IFC-Datei übernommen."),
                               ifcTranslated(L"Die IFC-Datei wurde neu geladen. Dabei wurde die vorhandene "
                                             L"Geschosstabelle ersetzt. Manuelle Änderungen sind so ggf. verloren "
                                             L"gegangen und müssen nachgepflegt werden."),
                               type, nowhere, AcDbObjectId(), 0);
    } else {
        // Reached for a null or empty source as well as for a failed copy; the ground height and
        // the import flag keep their values.
        reports->addReport(group,
                           ifcTranslated(L"Die Geschosstabelle konnte nicht aus der verlinkten Datei übernommen werden."),
                           CString(), type, nowhere, AcDbObjectId(), 0);
    }
    // The container has been open for writing since the start, so both branches must end here.
    reports->close();
}
