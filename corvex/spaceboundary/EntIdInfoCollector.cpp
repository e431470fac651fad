/*
 * Gathers drawing objects from model space as id, origin flag and transform, and sifts the room
 * labels out of such a list. collectEntIdInfos runs one walker, collectFromModelSpace, twice over
 * the working drawing with a different callback each time; the second callback runs the same
 * walker again inside an attached drawing. No state is kept between calls, so a caller hands the
 * entries on to collectRoomLabels itself.
 */
#include "corvex/spaceboundary/EntIdInfoCollector.h"

#include "corvex/spaceboundary/SpaceBoundaryText.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>

using Entries = EntIdInfoCollector::entIdInfos;

EntIdInfoCollector::entIdInfos EntIdInfoCollector::collectEntIdInfos()
{
    Entries entries;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (working == nullptr)
        return entries;
    collectFromModelSpace(working, &EntIdInfoCollector::plainEntries, entries);
    collectFromModelSpace(working, &EntIdInfoCollector::externalReferenceEntries, entries);
    return entries;
}

void EntIdInfoCollector::collectFromModelSpace(AcDbDatabase* database, const Callback& callback, entIdInfos& entries)
{
    AcDbBlockTableRecord* space = GetSpaceRecord(database, L"*Model_Space", AcDb::kForRead);
    if (space == nullptr)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it, true, true) == Acad::eOk) {
        for (; !it->done(); it->step(true, true)) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || entity == nullptr)
                continue;
            Entries found = callback(entity);
            // The entity is closed only after the callback has returned, so a callback must
            // neither close it nor keep its pointer; entries hold the object id instead.
            entity->close();
            entries.insert(entries.end(), found.begin(), found.end());
        }
        delete it;
    }
    space->close();
}

EntIdInfoCollector::entIdInfos EntIdInfoCollector::plainEntries(const AcDbEntity* entity)
{
    if (entity == nullptr)
        return {};
    if (const AcDbBlockReference* ref = AcDbBlockReference::cast(entity)) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
        // References to external drawings are left to the other pass. As that pass also uses this
        // callback inside the attached drawing, a reference nested in it yields no entry.
        if (block.openStatus() != Acad::eOk || block->isFromExternalReference())
            return {};
        return {{entity->objectId(), 1, ref->blockTransform()}};
    }
    return {{entity->objectId(), 1, AcGeMatrix3d::kIdentity}};
}

EntIdInfoCollector::entIdInfos EntIdInfoCollector::externalReferenceEntries(const AcDbEntity* entity)
{
    const AcDbBlockReference* ref = AcDbBlockReference::cast(entity);
    if (ref == nullptr)
        return {};
    AcDbDatabase* database = nullptr;
    {
        // The block record stays open for this scope only and is closed before the attached
        // drawing is walked.
        AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() != Acad::eOk || !block->isFromExternalReference() ||
            block->xrefStatus() != AcDb::kXrfResolved)
            return {};
        database = block->xrefDatabase();
    }
    if (database == nullptr)
        return {};
    Entries entries;
    collectFromModelSpace(database, &EntIdInfoCollector::plainEntries, entries);
    // The reference places the external drawing: its transform applies after the entry's own.
    const AcGeMatrix3d placement = ref->blockTransform();
    for (entIdInfo& entry : entries) {
        entry.origin = 0;
        entry.transform.preMultBy(placement);
    }
    return entries;
}

// Multiplying on the right by the inverse block transform cancels the part that applies first. For
// a block B in the working drawing, B x inverse(B) gives the identity; under a reference R, (R x
// B) x inverse(B) gives R. An entry that does not open as a block reference has no such part and
// keeps its transform.
AcGeMatrix3d EntIdInfoCollector::drawingTransform(const entIdInfo& entry)
{
    AcGeMatrix3d placement = entry.transform;
    AcDbObjectPointer<AcDbBlockReference> ref(entry.objectId, AcDb::kForRead);
    if (ref.openStatus() == Acad::eOk)
        placement.postMultBy(ref->blockTransform().inverse());
    return placement;
}

std::vector<CString> EntIdInfoCollector::roomNamesToSkip()
{
    std::vector<CString> names;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return names;
    for (CString name : spaceboundary::listOf(vars->getString(L"GM_SKIP_ROOMS", eVarSaveDwg, L""), L",")) {
        name.Trim();
        if (!name.IsEmpty())
            names.push_back(name);
    }
    return names;
}

EntIdInfoCollector::entIdInfos EntIdInfoCollector::collectRoomLabels(const entIdInfos& entries)
{
    const std::vector<CString> skip = roomNamesToSkip();
    Entries labels;
    for (const entIdInfo& entry : entries) {
        CRoomData room;
        room.ReadFromBlockRef(entry.objectId);
        if (room.m_ifcGuid.IsEmpty() || std::find(skip.begin(), skip.end(), room.m_roomName) != skip.end())
            continue;
        labels.push_back(entry);
    }
    return labels;
}

// The transform is left out, so entries that compare equal still hash alike. Origin 1 is shifted
// to 2 and flips that bit of the id's hash, origin 0 changes nothing, which separates the same id
// under the two origins.
std::size_t hashEntIdInfo(const EntIdInfoCollector::entIdInfo& entry)
{
    return std::hash<std::intptr_t>()(entry.objectId.asOldId()) ^ (static_cast<std::size_t>(entry.origin) << 1);
}

bool cmpEntIdInfo(const EntIdInfoCollector::entIdInfo& a, const EntIdInfoCollector::entIdInfo& b)
{
    return a.objectId == b.objectId && a.origin == b.origin && a.transform == b.transform;
}
