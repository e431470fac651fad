// Inserting a drawing brings a part's insulation kind along: the destination's record of the same
// short designation, else a clone of the source's record.
#include "ConnectedTestFixture.h"

#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"

// Each test prepares insulation kinds in the source, and in two cases in the destination, then
// inserts the whole source drawing and looks at the record the arriving part refers to. The
// destination is the fixture's own database; the source is a second one that lives as long as the
// test.
class ConnectedCloneTest : public ConnectedTest {
protected:
    void SetUp() override
    {
        ConnectedTest::SetUp();
        if (HasFatalFailure())
            return;
        // The record class must be registered and the class tree rebuilt before a kind can be
        // created.
        qenIsoDictRec::rxInit();
        acrxBuildClassHierarchy();
    }

    // The insulation record id of the one part inserted from the source.
    AcDbObjectId insertedIsoRecord()
    {
        AcDbObjectId blockId;
        EXPECT_EQ(db->insert(blockId, L"INSERTED", &source), Acad::eOk);
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        if (block.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        // Entities of another class fail the typed open and are skipped, so the first test part
        // found supplies the answer. A null id means that the block did not open, held no such
        // part, or held a part without a kind.
        for (const AcDbObjectId& id : block->entityIds())
            if (AcDbObjectPointer<ConnTestPart> part(id, AcDb::kForRead); part.openStatus() == Acad::eOk)
                return part->getIsoRecordId();
        return AcDbObjectId::kNull;
    }

    // Puts the kind ISO-20 and a straight part that refers to it into the source. It has to run
    // before the insert, which carries over only what the source holds at that moment.
    void addInsulatedPart()
    {
        const AcDbObjectId record = qenIsoManager::instance()->createNewIsoDictRec(&source, L"ISO-20");
        ASSERT_FALSE(record.isNull());
        auto* part = straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        part->setIsoRecordId(record);
        addEntity(part, &source);
    }

    // Separate from the fixture's database, so comparing an id's database shows on which side a
    // record lies.
    AcDbDatabase source;
};

// Both drawings have their own ISO-20. The part left the source with the source's id and must
// arrive with an id of the destination.
TEST_F(ConnectedCloneTest, InsertedPartTakesTheDestinationsKindOfTheSameDesignation)
{
    ASSERT_FALSE(qenIsoManager::instance()->createNewIsoDictRec(db, L"ISO-20").isNull());
    addInsulatedPart();
    const AcDbObjectId inserted = insertedIsoRecord();
    ASSERT_FALSE(inserted.isNull());
    EXPECT_EQ(inserted.database(), db);
    // The record the destination's kinds hold under the designation after the insert.
    EXPECT_EQ(inserted, qenIsoManager::instance()->findIsoDictRec(L"ISO-20", db));
}

// Only the source knows ISO-20 here, so the record found after the insert must have been created
// by it, with the designation kept.
TEST_F(ConnectedCloneTest, MissingKindIsClonedIntoTheDestination)
{
    addInsulatedPart();
    const AcDbObjectId inserted = insertedIsoRecord();
    ASSERT_FALSE(inserted.isNull());
    EXPECT_EQ(inserted.database(), db);
    EXPECT_EQ(inserted, qenIsoManager::instance()->findIsoDictRec(L"ISO-20", db));
    AcDbObjectPointer<qenIsoDictRec> record(inserted, AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->kurzBezeichnung(), L"ISO-20");
}

// Compares with the id noted before the insert: the part must refer to that record, and a search
// for the designation must still lead to it.
TEST_F(ConnectedCloneTest, ExistingKindOfTheDestinationIsKeptNotCloned)
{
    const AcDbObjectId existing = qenIsoManager::instance()->createNewIsoDictRec(db, L"ISO-20");
    ASSERT_FALSE(existing.isNull());
    addInsulatedPart();
    EXPECT_EQ(insertedIsoRecord(), existing);
    EXPECT_EQ(qenIsoManager::instance()->findIsoDictRec(L"ISO-20", db), existing);
}
