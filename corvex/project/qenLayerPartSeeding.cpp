/*
 * Adds single rows to the trade, component, medium and plan type tables of a database. Each
 * function first asks the kind's manager for the dictionary key and leaves the table alone when a
 * row is found; otherwise it fills a new record and passes it to append(), which sets the two
 * common texts and hands the record over. Nothing is reported back, so a caller cannot tell an
 * added row from one that was there. The appendMedium with a trade list builds on the plain one
 * and then opens the trades one by one.
 */
#include "corvex/project/qenLayerPartSeeding.h"

#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/project/qenPlanartRecord.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

#include <memory>

namespace FrameworkHelpers {

namespace {

AcCmColor indexColor(int index)
{
    AcCmColor color;
    color.setColorIndex(static_cast<std::int16_t>(index));
    return color;
}

// Hands the new record to the manager under the key, keeping an existing record of that key.
void append(qenBaseLayerPartManager* manager, const CString& dictKey, std::unique_ptr<qenLayerPartsBaseRecord> record,
            const CString& designation, const CString& layerKey, AcDbDatabase* db)
{
    // Both texts are set while the record is still owned here; release() gives that ownership up,
    // and the pointer is null afterwards.
    record->setBezeichnung(designation);
    record->setLayerkuerzel(layerKey);
    manager->appendRec(dictKey, record.release(), db, false);
}

}  // namespace

void appendGewerk(const CString& designation, const CString& dictKey, const CString& layerKey,
                  const CString& commandGroup, AcDbDatabase* db)
{
    qenGewerkeManager* trades = qenGewerkeManager::instance();
    if (!trades->getAtDictkuerzel(dictKey, db).isNull())
        return;
    auto trade = std::make_unique<qenGewerkRecord>();
    // An empty group name activates nothing; the trade is added all the same.
    if (!commandGroup.IsEmpty())
        trade->setCmdGrpActive(commandGroup, true);
    trade->setLockFlag(1);
    append(trades, dictKey, std::move(trade), designation, layerKey, db);
}

void appendKomponente(const CString& designation, const CString& dictKey, const CString& layerKey, int colorIndex,
                      AcDb::LineWeight lineWeight, AcDbDatabase* db)
{
    // The lock lives until the function returns and so covers both the lookup and the append. If
    // it is not granted, the table is not even looked at and no component is added.
    const AcAxDocLock lock(db);
    qenKomponentenManager* components = qenKomponentenManager::instance();
    if (lock.lockStatus() != Acad::eOk || !components->getAtDictkuerzel(dictKey, db).isNull())
        return;
    auto component = std::make_unique<qenKomponenteRecord>();
    component->setColor(indexColor(colorIndex));
    component->setLineWeight(lineWeight);
    append(components, dictKey, std::move(component), designation, layerKey, db);
}

void appendMedium(const CString& designation, const CString& dictKey, const CString& layerKey, int colorIndex,
                  AcDb::LineWeight lineWeight, const CString& linetype, AcDbDatabase* db)
{
    qenMedienManager* media = qenMedienManager::instance();
    if (!media->getAtDictkuerzel(dictKey, db).isNull())
        return;
    auto medium = std::make_unique<qenMediumRecord>();
    medium->setColor(indexColor(colorIndex));
    medium->setLineWeight(lineWeight);
    medium->setLinetypeName(linetype);
    append(media, dictKey, std::move(medium), designation, layerKey, db);
}

void appendMedium(const CString& designation, const CString& dictKey, const CString& layerKey, int colorIndex,
                  AcDb::LineWeight lineWeight, const CString& linetype, const wchar_t* trades, AcDbDatabase* db)
{
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    // Asked before the append: when db is the working drawing, the key would be found afterwards
    // in either case.
    const bool existed = !qenMedienManager::instance()->getAtDictkuerzel(dictKey, working).isNull();
    appendMedium(designation, dictKey, layerKey, colorIndex, lineWeight, linetype, db);
    qenMedienManager* media = qenMedienManager::instance();
    // Only a medium that is now in the table is named in the trades.
    if (trades == nullptr || existed || media->getAtDictkuerzel(dictKey, db).isNull())
        return;
    const CString list(trades);
    qenGewerkeManager* manager = qenGewerkeManager::instance();
    for (const AcDbObjectId& id : manager->getRecordIds(db)) {
        const CString tradeKey = manager->getDictkuerzel(id);
        qenGewerkRecord* trade = nullptr;
        // A trade without an entry name, or one that cannot be opened for writing, is skipped and
        // the others are still handled.
        if (tradeKey.IsEmpty() || acdbOpenObject(trade, id, AcDb::kForWrite) != Acad::eOk)
            continue;
        // Find answers a position or -1, and 0 is a hit: in the list "S,H" the key "S" is found at
        // 0 and "H" at 2, while "L" gives -1 and switches the medium off.
        trade->setMediumActive(dictKey, list.Find(tradeKey) >= 0);
        // Closed within the loop, because a record left open for writing refuses later opens.
        trade->close();
    }
}

void appendPlanart(const CString& designation, const CString& dictKey, const CString& layerKey, double factor,
                   AcDb::LineWeight lineWeight1, AcDb::LineWeight lineWeight2, AcDb::LineWeight lineWeight3,
                   AcDbDatabase* db)
{
    qenPlanartenManager* planTypes = qenPlanartenManager::instance();
    if (!planTypes->getAtDictkuerzel(dictKey, db).isNull())
        return;
    auto planType = std::make_unique<qenPlanartRecord>();
    planType->setLockFlag(1);
    planType->setFactor(factor);
    planType->setLineWeight(0, lineWeight1);
    planType->setLineWeight(1, lineWeight2);
    planType->setLineWeight(2, lineWeight3);
    append(planTypes, dictKey, std::move(planType), designation, layerKey, db);
}

}  // namespace FrameworkHelpers
