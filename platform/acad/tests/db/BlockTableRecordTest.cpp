/*
 * Exercises entities inside a block: appending and iterating them, reading them back without their
 * class, and deep cloning them, plus clone and copyFrom on a plain database object. A small entity
 * class that files one integer acts as the marker: entities get the sizes 1, 2, 3 in append order,
 * so a survivor or a copy is recognised by its number. The fixture registers that class before
 * each of its tests, because one of them takes it out of the class registry.
 */
#include <acad/AcDbEntity.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbProxyObject.h>

#include <fstream>

#include "DbTestSupport.h"

namespace {

class QenDbTestEntity : public AcDbEntity {
public:
  ACRX_DECLARE_MEMBERS(QenDbTestEntity);
  int size = 0;
  // The base fields go first and dwgInFields reads in the same order; changing one side alone
  // would make the reader take the wrong data for size.
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
    return filer->writeInt32(size);
  }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
    if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
    return filer->readInt32(&size);
  }
};

ACRX_DXF_DEFINE_MEMBERS(QenDbTestEntity, AcDbEntity, 0, 0, 0, QENDBTESTENTITY, QenDbTests)

class BlockTableRecordTest : public ::testing::Test {
protected:
  // Registration has to come back for every test, since the proxy test deletes the class. The
  // hierarchy is rebuilt after rxInit so that the new class is linked to its parent.
  void SetUp() override {
    QenDbTestEntity::rxInit();
    acrxBuildClassHierarchy();
  }
};

// Model space stays open for write until the return, when the smart pointer closes it; callers can
// then open it themselves. Each entity is closed once appended, so it can be opened again by id.
std::vector<AcDbObjectId> appendEntities(AcDbDatabase& db, int count) {
  AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
  std::vector<AcDbObjectId> ids;
  for (int i = 0; i < count; ++i) {
    auto* e = new QenDbTestEntity();
    e->size = i + 1;
    AcDbObjectId id;
    EXPECT_EQ(space->appendAcDbEntity(id, e), Acad::eOk);
    EXPECT_EQ(e->blockId(), space->objectId());
    e->close();
    ids.push_back(id);
  }
  return ids;
}

TEST_F(BlockTableRecordTest, AppendIterateSkippingErased) {
  AcDbDatabase db;
  const std::vector<AcDbObjectId> ids = appendEntities(db, 3);
  {
    // The inner scope closes the erased entity (size 2) before the block is walked.
    AcDbObjectPointer<QenDbTestEntity> e(ids[1], AcDb::kForWrite);
    e->erase();
  }
  AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
  AcDbBlockTableRecordIterator* it = nullptr;
  space->newIterator(it);
  std::vector<int> sizes;
  for (; !it->done(); it->step()) {
    // getEntity hands the entity over open, so each pass closes it; the iterator itself belongs to
    // the caller and is deleted after the loop.
    AcDbEntity* e = nullptr;
    ASSERT_EQ(it->getEntity(e), Acad::eOk);
    sizes.push_back(static_cast<QenDbTestEntity*>(e)->size);
    e->close();
  }
  delete it;
  EXPECT_EQ(sizes, (std::vector<int>{1, 3}));

  auto* twice = new QenDbTestEntity();
  AcDbObjectId id;
  ASSERT_EQ(space->appendAcDbEntity(id, twice), Acad::eOk);
  // The first append already made the entity database resident, so a second one is refused rather
  // than listing it twice.
  EXPECT_EQ(space->appendAcDbEntity(id, twice), Acad::eAlreadyInDb);
  twice->close();
  EXPECT_EQ(space->appendAcDbEntity(id, nullptr), Acad::eNullEntityPointer);

  AcDbEntity* entity = nullptr;
  EXPECT_EQ(acdbOpenAcDbEntity(entity, ids[0], AcDb::kForRead), Acad::eOk);
  entity->close();
  EXPECT_EQ(acdbOpenAcDbEntity(entity, db.namedObjectsDictionaryId(), AcDb::kForRead), Acad::eNotAnEntity);
}

TEST_F(BlockTableRecordTest, UnknownEntityClassStaysInItsBlockAsProxyEntity) {
  const std::wstring path = testFile("entities.dwg");
  AcDbHandle first;
  {
    // The scope destroys this database, and its live entities, before their class is deleted. Only
    // the handle is carried out: it is stored in the drawing, while an object id belongs to one
    // database.
    AcDbDatabase db;
    first = appendEntities(db, 2)[0].handle();
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  ASSERT_EQ(deleteAcRxClass(QenDbTestEntity::desc()), Acad::eOk);
  // Built without the default drawing, as readDwgFile needs.
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(db.getAcDbObjectId(id, false, first), Acad::eOk);
  AcDbObjectPointer<AcDbProxyEntity> proxy(id);
  ASSERT_EQ(proxy.openStatus(), Acad::eOk);
  EXPECT_STREQ(proxy->originalClassName(), L"QenDbTestEntity");
  EXPECT_EQ(proxy->blockId(), db.currentSpaceId());
  AcDbBlockTableRecordPointer space(db.currentSpaceId());
  EXPECT_EQ(space->entityIds().size(), 2u);
}

TEST_F(BlockTableRecordTest, DeepCloneIntoTheSameSpaceAppendsTheCopyOnce) {
  AcDbDatabase db;
  const std::vector<AcDbObjectId> ids = appendEntities(db, 2);
  AcDbIdMapping map;
  AcDbObjectIdArray sources;
  sources.append(ids[1]);
  ASSERT_EQ(db.deepCloneObjects(sources, db.currentSpaceId(), map), Acad::eOk);
  AcDbIdPair pair(ids[1], AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  AcDbBlockTableRecordPointer space(db.currentSpaceId());
  // Two originals and one copy make 3; a copy appended twice would make 4. The copy stands last,
  // at index 2.
  ASSERT_EQ(space->entityIds().size(), 3u);
  EXPECT_EQ(space->entityIds()[2], pair.value());
  AcDbObjectPointer<QenDbTestEntity> copy(pair.value());
  EXPECT_EQ(copy->size, 2);
  EXPECT_EQ(copy->blockId(), db.currentSpaceId());
}

TEST(RxCloneTest, CloneAndCopyFromCopyDataNotIdentity) {
  AcDbDatabase db;
  const AcDbObjectId id = addTestObject(db, L"src", 8);
  AcDbObjectPointer<QenDbTestObject> src(id);
  // The clone is in no database, so the test owns it and frees it through the unique_ptr.
  std::unique_ptr<AcRxObject> copy(src->clone());
  auto* obj = QenDbTestObject::cast(copy.get());
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->value(), 8);
  EXPECT_FALSE(obj->isPersistent());
  EXPECT_TRUE(obj->ownerId().isNull());
  AcDbXrecord other;
  EXPECT_EQ(other.copyFrom(src.object()), Acad::eNotThatKindOfClass);
}

}  // namespace
