// Inserting a drawing brings the catalogue data of its building-services entities along: the
// parts set, dictionary and record are found in the destination or cloned there, and the
// inserted entity points to them.
#include "BaseObjectTestFixture.h"

#include <acad/AcDbObjectPointer.h>

namespace {

class BaseObjectCloneTest : public BaseObjectTest {
protected:
    // A drawing with a catalogue and one entity made from its record.
    void fillSource()
    {
        sourceCatalogue = addCatalogue(L"HST_SET1", nullptr, &source);
        auto* entity = new BaseObjTestEntity();
        entity->setPartRecId(sourceCatalogue.record);
        entity->setArtikelNummer(L"4711");
        addEntity(entity, &source);
    }

    // The source inserted as a block; the entities of the class in it.
    std::vector<AcDbObjectId> insertSource()
    {
        std::vector<AcDbObjectId> ids;
        AcDbObjectId blockId;
        EXPECT_EQ(db->insert(blockId, L"INSERTED", &source), Acad::eOk);
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        EXPECT_EQ(block.openStatus(), Acad::eOk);
        if (block.openStatus() != Acad::eOk)
            return ids;
        for (const AcDbObjectId& id : block->entityIds())
            if (AcDbObjectPointer<BaseObjTestEntity> entity(id, AcDb::kForRead); entity.openStatus() == Acad::eOk)
                ids.push_back(id);
        return ids;
    }

    // Inserts the source; the catalogue ids the inserted entity refers to.
    BaseObjCatalogue insertedCatalogue()
    {
        const std::vector<AcDbObjectId> inserted = insertSource();
        EXPECT_EQ(inserted.size(), 1u);
        BaseObjCatalogue ids;
        if (inserted.empty())
            return ids;
        AcDbObjectPointer<BaseObjTestEntity> entity(inserted.front(), AcDb::kForRead);
        EXPECT_EQ(entity.openStatus(), Acad::eOk);
        if (entity.openStatus() != Acad::eOk)
            return ids;
        EXPECT_EQ(entity->getArtikelNummer(), L"4711");
        ids.record = entity->getPartRecId();
        ids.dict = entity->getPartDictId();
        ids.set = entity->getPartsSetId();
        return ids;
    }

    AcDbDatabase source;
    BaseObjCatalogue sourceCatalogue;
};

}  // namespace

TEST_F(BaseObjectCloneTest, AMissingCatalogueIsClonedIntoTheDestination)
{
    fillSource();
    const BaseObjCatalogue ids = insertedCatalogue();
    for (const AcDbObjectId& id : {ids.record, ids.dict, ids.set}) {
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(id.database(), db);
    }
    EXPECT_EQ(qenPartsSetsManager::findPartsSet(L"HST_SET1", db), ids.set);

    // The clones are linked among themselves as in the source.
    AcDbObjectPointer<qenPartsDataDictRecord> record(ids.record, AcDb::kForRead);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->getRecordText(), L"ART-100");
    EXPECT_EQ(record->ownerId(), ids.dict);
    AcDbObjectPointer<qenPartsDataDict> dict(ids.dict, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    EXPECT_EQ(dict->ownerId(), ids.set);
    EXPECT_EQ(dict->getRecordIds(), std::vector<AcDbObjectId>{ids.record});
    EXPECT_EQ(dict->getAt(100.0, 2.0), ids.record);
    AcDbObjectPointer<qenPartsSet> set(ids.set, AcDb::kForRead);
    ASSERT_EQ(set.openStatus(), Acad::eOk);
    EXPECT_EQ(set->containsADictLikeThis(ids.dict), ids.dict);
    ASSERT_EQ(set->groups().size(), 1u);
    EXPECT_EQ(set->groups()[0].dictIds, std::vector<AcDbObjectId>{ids.dict});
}

TEST_F(BaseObjectCloneTest, TheDestinationsOwnCatalogueIsUsedWhenItHasTheRecord)
{
    const BaseObjCatalogue existing = addCatalogue(L"HST_SET1");
    fillSource();
    const BaseObjCatalogue ids = insertedCatalogue();
    EXPECT_EQ(ids.record, existing.record);
    EXPECT_EQ(ids.dict, existing.dict);
    EXPECT_EQ(ids.set, existing.set);
    AcDbObjectPointer<qenPartsDataDict> dict(existing.dict, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    EXPECT_EQ(dict->getCount(), 1);
}

TEST_F(BaseObjectCloneTest, AMissingRecordIsAddedToTheDestinationsDictionary)
{
    auto* other = new TestPartsDataRecord();
    const BaseObjCatalogue existing = addCatalogue(L"HST_SET1", other);
    {
        // Move the destination's only record to other levels.
        AcDbObjectPointer<qenPartsDataDictRecord> record(existing.record, AcDb::kForWrite);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        record->setLevelValue(1, 200.0);
    }
    fillSource();
    const BaseObjCatalogue ids = insertedCatalogue();
    EXPECT_EQ(ids.set, existing.set);
    EXPECT_EQ(ids.dict, existing.dict);
    ASSERT_FALSE(ids.record.isNull());
    EXPECT_NE(ids.record, existing.record);
    EXPECT_EQ(ids.record.database(), db);
    AcDbObjectPointer<qenPartsDataDict> dict(existing.dict, AcDb::kForRead);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    EXPECT_EQ(dict->getAt(100.0, 2.0), ids.record);
    EXPECT_EQ(dict->getCount(), 2);
}
