/*
 * Checks the change stamp of a database: a number that grows with each change tried here, stays
 * put when objects are merely opened, and is not shared between databases. The fixture gives every
 * test a fresh database holding one object of value 1. The changes of the first test run in list
 * order on that same object and build on one another.
 */
#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbObjectPointer.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DbTestSupport.h"

namespace {

class ChangeStampTest : public ::testing::Test {
protected:
  AcDbDatabase db;
  AcDbObjectId object = addTestObject(db, L"object", 1);
};

// Every way of changing an object moves the stamp; what only looks leaves it.
TEST_F(ChangeStampTest, MovesWithEveryChangeAndOnlyThen) {
  // The order matters: unerase needs the erase before it, and undo and cancel need a live object.
  // The value goes 1, 5, then 6 and back to 5 by undo, then 7 and back to 5 by cancel, which the
  // last check confirms.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"setter", [&] { AcDbObjectPointer<QenDbTestObject>(object, AcDb::kForWrite)->setValue(5); }},
      {"new object", [&] { addTestObject(db, L"other", 2); }},
      {"erase", [&] { AcDbObjectPointer<QenDbTestObject>(object, AcDb::kForWrite)->erase(); }},
      {"unerase", [&] {
         // The third argument lets an erased object be opened.
         AcDbObjectPointer<QenDbTestObject> obj(object, AcDb::kForWrite, true);
         obj->erase(false);
       }},
      {"undo", [&] {
         db.beginUndoGroup();
         AcDbObjectPointer<QenDbTestObject>(object, AcDb::kForWrite)->setValue(6);
         db.endUndoGroup();
         // Taken after the group has ended, so the undo must move the stamp by itself; going back
         // in data does not bring the old stamp back.
         const std::uint64_t before = acdbChangeStamp(&db);
         ASSERT_TRUE(db.undoLastGroup());
         EXPECT_NE(acdbChangeStamp(&db), before);
       }},
      {"cancel", [&] {
         // A raw pointer is used because cancel() also closes the object, which a smart pointer
         // would try to close again.
         QenDbTestObject* obj = nullptr;
         ASSERT_EQ(acdbOpenObject(obj, object, AcDb::kForWrite), Acad::eOk);
         obj->setValue(7);
         const std::uint64_t before = acdbChangeStamp(&db);
         obj->cancel();
         EXPECT_NE(acdbChangeStamp(&db), before);
       }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t before = acdbChangeStamp(&db);
    change();
    EXPECT_GT(acdbChangeStamp(&db), before) << name;
  }
  const std::uint64_t before = acdbChangeStamp(&db);
  { AcDbObjectPointer<QenDbTestObject> obj(object, AcDb::kForRead); }
  { AcDbObjectPointer<QenDbTestObject> obj(object, AcDb::kForWrite); }
  EXPECT_EQ(acdbChangeStamp(&db), before);
  EXPECT_EQ(valueOf(object), 5);
}

// A database made later, also at the address of one that went, never shows an earlier stamp.
TEST_F(ChangeStampTest, NoTwoDatabasesShareAStamp) {
  const std::uint64_t mine = acdbChangeStamp(&db);
  std::uint64_t last = mine;
  // Each database is destroyed at the end of its pass, so the next may get the same address.
  // Comparing with last shows that the stamps still rise.
  for (int i = 0; i < 3; ++i) {
    auto other = std::make_unique<AcDbDatabase>();
    EXPECT_GT(acdbChangeStamp(other.get()), last);
    last = acdbChangeStamp(other.get());
  }
  EXPECT_EQ(acdbChangeStamp(&db), mine);
  EXPECT_EQ(acdbChangeStamp(nullptr), 0u);
}

TEST_F(ChangeStampTest, ReadingADrawingMovesIt) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qen_change_stamp_" + std::to_string(::getpid()) + ".dwg");
  ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
  AcDbDatabase read(false, true);
  const std::uint64_t before = acdbChangeStamp(&read);
  ASSERT_EQ(read.readDwgFile(path.wstring().c_str()), Acad::eOk);
  EXPECT_GT(acdbChangeStamp(&read), before);
  std::filesystem::remove(path);
}

}  // namespace
