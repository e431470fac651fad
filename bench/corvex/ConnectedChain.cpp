/*
 * Builds a row of parts in model space and joins each to the next. All parts are appended first
 * and connected in a second pass, because a connection names its partner by object id and ids
 * exist only after the append.
 */
#include "ConnectedChain.h"

#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/tests/ConnectedTestPart.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

CONNECTED_TEST_PART_DEFINE_MEMBERS

void registerConnectedTestClasses()
{
    // The static's initializer runs once per process, however many chains are built; the hierarchy
    // is built after all four classes are registered.
    static const bool done = [] {
        qenDbBaseObject::rxInit();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        ConnTestPart::rxInit();
        acrxBuildClassHierarchy();
        return true;
    }();
    (void)done;
}

std::vector<AcDbObjectId> buildConnectedChain(AcDbDatabase& db, int count)
{
    registerConnectedTestClasses();
    std::vector<AcDbObjectId> ids;
    ids.reserve(static_cast<std::size_t>(count));
    AcDbBlockTable* table = nullptr;
    db.getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForWrite);
    table->close();
    for (int i = 0; i < count; ++i) {
        auto* part = new ConnTestPart();
        // End 0 faces back and end 1 forward, so part 2 spans x = 2000 to 3000 and meets part 3
        // there.
        part->addEnd(AcGePoint3d(1000.0 * i, 0, 0), AcGeVector3d(-1, 0, 0));
        part->addEnd(AcGePoint3d(1000.0 * (i + 1), 0, 0), AcGeVector3d(1, 0, 0));
        AcDbObjectId id;
        space->appendAcDbEntity(id, part);
        part->close();
        ids.push_back(id);
    }
    space->close();
    for (int i = 0; i + 1 < count; ++i) {
        AcDbObjectPointer<ConnTestPart> a(ids[i], AcDb::kForWrite);
        AcDbObjectPointer<ConnTestPart> b(ids[i + 1], AcDb::kForWrite);
        // Both sides are set, each with the partner's id and end index.
        a->getAnschluss(1)->setConnection(ids[i + 1], 0);
        b->getAnschluss(0)->setConnection(ids[i], 1);
    }
    return ids;
}
