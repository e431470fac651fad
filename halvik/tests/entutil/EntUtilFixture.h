#pragma once
// A drawing that is the working database, with helpers to add entities, blocks and references.
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbSymbolTable.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace entutiltest {

class EntUtilTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  void TearDown() override {
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    other.reset();
    db.reset();
  }

  // The ids of the space's entities in order (erased ones included).
  std::vector<AcDbObjectId> spaceEntities(AcDbDatabase* in, const wchar_t* name) {
    AcDbBlockTableRecord* space = GetSpaceRecord(in, name, AcDb::kForRead);
    if (space == nullptr) return {};
    std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    return ids;
  }

  AcDbObjectId addLine(const AcGePoint3d& from, const AcGePoint3d& to) {
    return InsertEntity(new AcDbLine(from, to), 0);
  }

  // A block "name" of two lines and a reference to it at position in model space.
  AcDbObjectId addBlockReference(const wchar_t* name, const AcGePoint3d& position) {
    auto* record = new AcDbBlockTableRecord();
    record->setName(name);
    const AcDbObjectId block = InsertBlockDef(record);
    EXPECT_FALSE(block.isNull());
    AcDbBlockTableRecord* open = nullptr;
    EXPECT_EQ(acdbOpenObject(open, block, AcDb::kForWrite), Acad::eOk);
    for (auto* line : {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0)),
                       new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 2, 0))}) {
      EXPECT_EQ(open->appendAcDbEntity(line), Acad::eOk);
      line->close();
    }
    open->close();
    return InsertEntity(new AcDbBlockReference(position, block), 0);
  }

  std::unique_ptr<AcDbDatabase> db;
  std::unique_ptr<AcDbDatabase> other;
};

// A point that notes its deletion.
class WatchedPoint : public AcDbPoint {
public:
  explicit WatchedPoint(bool& deleted) : mDeleted(deleted) { mDeleted = false; }
  ~WatchedPoint() override { mDeleted = true; }

private:
  bool& mDeleted;
};

}  // namespace entutiltest
