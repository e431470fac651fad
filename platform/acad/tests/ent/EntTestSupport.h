#pragma once
// Shared helpers of the entity tests: a database with model space, appending, saving and
// reading back, and comparing the filed state of two entities.
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>

#include <gtest/gtest.h>
#include <qentest/TestEnv.h>

#include <memory>
#include <string>
#include <vector>

namespace enttest {

class EntityTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    reread.reset();
    db.reset();
  }

  // Appends to model space (or the given block) and closes; answers the id.
  AcDbObjectId append(AcDbEntity* entity, AcDbObjectId blockId = AcDbObjectId::kNull, AcDbDatabase* into = nullptr) {
    AcDbDatabase* target = into != nullptr ? into : db.get();
    if (blockId.isNull()) blockId = target->currentSpaceId();
    AcDbBlockTableRecord* block = nullptr;
    EXPECT_EQ(acdbOpenObject(block, blockId, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    EXPECT_EQ(block->appendAcDbEntity(id, entity), Acad::eOk);
    block->close();
    entity->close();
    return id;
  }

  // A new block of that name with the entities, origin as given; answers its id.
  AcDbObjectId makeBlock(const wchar_t* name, const std::vector<AcDbEntity*>& entities,
                         const AcGePoint3d& origin = AcGePoint3d::kOrigin, AcDbDatabase* into = nullptr) {
    AcDbDatabase* target = into != nullptr ? into : db.get();
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(target->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbBlockTableRecord();
    record->setName(name);
    record->setOrigin(origin);
    AcDbObjectId blockId;
    EXPECT_EQ(table->add(blockId, record), Acad::eOk);
    table->close();
    for (AcDbEntity* entity : entities) {
      EXPECT_EQ(record->appendAcDbEntity(entity), Acad::eOk);
      entity->close();
    }
    record->close();
    return blockId;
  }

  // Saves the database and reads it into `reread`; answers the id there of the same handle.
  AcDbObjectId saveAndRead(AcDbObjectId id) {
    const std::wstring path = qentest::testPath("drawing.dwg").wstring();
    EXPECT_EQ(db->saveAs(path.c_str()), Acad::eOk);
    reread = std::make_unique<AcDbDatabase>(false, true);
    EXPECT_EQ(reread->readDwgFile(path.c_str()), Acad::eOk);
    AcDbObjectId other;
    EXPECT_EQ(reread->getAcDbObjectId(other, false, id.handle()), Acad::eOk);
    return other;
  }

  std::unique_ptr<AcDbDatabase> db;
  std::unique_ptr<AcDbDatabase> reread;
};

// The entity's state as a file filer writes it (ids as handles).
inline std::vector<std::uint8_t> filedState(AcDbObjectId id) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return {};
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, id.database());
  entity->dwgOutFields(&filer);
  entity->close();
  return filer.data();
}

inline AcDbExtents extentsOf(AcDbObjectId id) {
  AcDbEntity* entity = nullptr;
  AcDbExtents extents;
  if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return extents;
  entity->getGeomExtents(extents);
  entity->close();
  return extents;
}

inline void expectNear(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectExtents(const AcDbExtents& extents, const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint,
                          double tol = 1e-9) {
  expectNear(extents.minPoint(), minPoint, tol);
  expectNear(extents.maxPoint(), maxPoint, tol);
}

}  // namespace enttest
