/*
 * Tests undo groups, the modified flags and transactions of a drawing database by changing test
 * objects and reading their values back. The fixture starts each of its tests with one object of
 * value 1 and one of value 2. In the undo tests the changes go through object pointers in inner
 * braces, so an object is closed again before its group ends.
 */
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcTransactionManager.h>

#include "DbTestSupport.h"

namespace {

class UndoTest : public ::testing::Test {
protected:
  AcDbDatabase db;
  AcDbObjectId changed = addTestObject(db, L"changed", 1);
  AcDbObjectId erased = addTestObject(db, L"erased", 2);
  // The member initializers have already added both objects by now, so clearing the flags here
  // gives the tests that compare them a start at 0.
  void SetUp() override { acdbSetDbmod(&db, 0); }
};

TEST_F(UndoTest, CommandChangingAndErasingIsUndone) {
  db.beginUndoGroup();
  {
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForWrite);
    obj->setValue(10);
    // Two changes in one open: the undo below must return to 1, the value before the group, not to
    // 10.
    obj->setValue(11);
  }
  {
    AcDbObjectPointer<QenDbTestObject> obj(erased, AcDb::kForWrite);
    obj->erase();
  }
  const AcDbObjectId created = addTestObject(db, L"created", 3);
  db.setInsunits(AcDb::kUnitsInches);
  db.endUndoGroup();
  EXPECT_EQ(valueOf(changed), 11);
  EXPECT_TRUE(erased.isErased());

  // The change, the erase, the new object and the units variable share one group, so a single undo
  // takes back all four.
  EXPECT_EQ(db.undoGroupCount(), 1);
  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(valueOf(changed), 1);
  EXPECT_FALSE(erased.isErased());
  EXPECT_EQ(valueOf(erased), 2);
  EXPECT_TRUE(created.isErased());
  EXPECT_EQ(db.insunits(), AcDb::kUnitsMillimeters);
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId());
  EXPECT_TRUE(nod->has(L"erased"));
  EXPECT_FALSE(nod->has(L"created"));
  // The fixture added its objects outside a group, so nothing is left to undo.
  EXPECT_FALSE(db.undoLastGroup());
}

TEST_F(UndoTest, ReadOnlyOpenRecordsNothing) {
  db.beginUndoGroup();
  EXPECT_TRUE(db.isUndoGroupOpen());
  EXPECT_FALSE(db.undoLastGroup());
  {
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForRead);
    EXPECT_EQ(obj->value(), 1);
  }
  {
    // Opened for write but never changed: the flags stay 0 and the group, left empty, is not
    // counted.
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForWrite);
  }
  db.endUndoGroup();
  EXPECT_EQ(acdbGetDbmod(&db), 0);
  EXPECT_EQ(db.undoGroupCount(), 0);
}

TEST_F(UndoTest, NestedGroupsJoinTheOuterAndRecordingCanBeOff) {
  db.beginUndoGroup();
  db.beginUndoGroup();
  {
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForWrite);
    obj->setValue(5);
  }
  db.endUndoGroup();
  // The inner end only steps back one level; the group closes with the outer end.
  EXPECT_TRUE(db.isUndoGroupOpen());
  db.endUndoGroup();
  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(valueOf(changed), 1);

  // With recording off the group stays empty, so the undo answers false and the value stays 6.
  db.disableUndoRecording(true);
  db.beginUndoGroup();
  {
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForWrite);
    obj->setValue(6);
  }
  db.endUndoGroup();
  EXPECT_FALSE(db.undoLastGroup());
  EXPECT_EQ(valueOf(changed), 6);
}

TEST_F(UndoTest, DbmodFollowsChangesAndSetDbmodAnswersTheOldValue) {
  EXPECT_EQ(acdbGetDbmod(&db), 0);
  {
    AcDbObjectPointer<QenDbTestObject> obj(changed, AcDb::kForWrite);
    obj->setValue(3);
  }
  EXPECT_EQ(acdbGetDbmod(&db), 1);
  db.setLtscale(2.0);
  // Setting the variable adds 4 to the 1 left by the object change: 1 + 4 = 5.
  EXPECT_EQ(acdbGetDbmod(&db), 5);
  EXPECT_EQ(acdbSetDbmod(&db, 0), 5);
  EXPECT_EQ(acdbGetDbmod(&db), 0);
  EXPECT_EQ(db.setLtscale(-1.0), Acad::eInvalidInput);
  EXPECT_EQ(db.setClayer(AcDbObjectId()), Acad::eNullObjectId);
  EXPECT_EQ(db.setClayer(changed), Acad::eWrongObjectType);
}

TEST_F(UndoTest, TransactionEndKeepsAndAbortTakesBack) {
  AcTransactionManager* tm = actrTransactionManager;
  tm->startTransaction();
  AcDbObject* obj = nullptr;
  ASSERT_EQ(tm->getObject(obj, changed, AcDb::kForRead), Acad::eOk);
  AcDbObject* again = nullptr;
  ASSERT_EQ(tm->getObject(again, changed, AcDb::kForWrite), Acad::eOk);
  // Both opens give the same object, and the second raises it from read to write.
  EXPECT_EQ(obj, again);
  QenDbTestObject::cast(obj)->setValue(20);
  EXPECT_EQ(obj->close(), Acad::eOk);  // closing a transaction's object leaves it to the transaction
  EXPECT_TRUE(obj->isWriteEnabled());

  tm->startTransaction();
  AcDbObject* other = nullptr;
  ASSERT_EQ(tm->getObject(other, erased, AcDb::kForWrite), Acad::eOk);
  other->erase();
  auto* fresh = new QenDbTestObject();
  AcDbObjectId freshId;
  db.addAcDbObject(freshId, fresh);
  tm->addNewlyCreatedDBRObject(fresh);
  EXPECT_EQ(tm->numActiveTransactions(), 2);
  // Aborting ends the inner transaction only; the 20 set in the outer one survives.
  ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
  EXPECT_FALSE(erased.isErased());
  EXPECT_TRUE(freshId.isErased());
  EXPECT_EQ(valueOf(erased), 2);

  ASSERT_EQ(tm->endTransaction(), Acad::eOk);
  EXPECT_EQ(tm->numActiveTransactions(), 0);
  EXPECT_EQ(valueOf(changed), 20);
  EXPECT_EQ(tm->endTransaction(), Acad::eNotApplicable);

  tm->startTransaction();
  ASSERT_EQ(tm->getObject(obj, changed, AcDb::kForWrite), Acad::eOk);
  QenDbTestObject::cast(obj)->setValue(30);
  tm->abortTransaction();
  // Back to the 20 that the ended transaction kept, not to the fixture's 1.
  EXPECT_EQ(valueOf(changed), 20);
}

TEST(WorkingDatabaseTest, SetAndForgottenWhenTheDatabaseGoes) {
  auto db = std::make_unique<AcDbDatabase>();
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db.get());
  // The services were given a plain pointer, so they must drop it when the database is destroyed.
  db.reset();
  EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
}

}  // namespace
