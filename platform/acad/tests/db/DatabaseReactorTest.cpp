// A database tells its reactors when it goes.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcDbObjectReactor.h>
#include <acad/AcDbXrecord.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what it is told while the database is going. If other is set, it also removes that
// reactor from inside the callback, to test a change to the list during notification.
class Farewell : public AcDbDatabaseReactor {
public:
  void goodbye(const AcDbDatabase* dwg) override {
    ++calls;
    seen = dwg;
    // The objects are still there.
    blockTableValid = dwg->blockTableId().isValid();
    // The callback gets a const database, while removing a reactor changes it.
    if (other != nullptr) const_cast<AcDbDatabase*>(dwg)->removeReactor(other);
  }
  int calls = 0;
  const AcDbDatabase* seen = nullptr;
  bool blockTableValid = false;
  AcDbDatabaseReactor* other = nullptr;
};

TEST(DatabaseReactor, GoodbyeOnceBeforeTheObjectsGoAndNotToReactorsRemovedMeanwhile) {
  Farewell first, second, removed;
  auto db = std::make_unique<AcDbDatabase>();
  // Kept just to compare addresses after the database is gone; it must not be dereferenced then.
  const AcDbDatabase* address = db.get();
  db->addReactor(&first);
  db->addReactor(&first);  // kept once
  db->addReactor(&second);
  db->addReactor(&removed);
  // first was added before second and removes it during its own call, so second must not be called
  // although it was attached when the notification began.
  first.other = &second;
  db->removeReactor(&removed);
  db.reset();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(first.seen, address);
  EXPECT_TRUE(first.blockTableValid);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(removed.calls, 0);

  // An empty database says goodbye too.
  Farewell bare;
  // Without the default drawing there is no block table, hence the invalid id expected below.
  auto empty = std::make_unique<AcDbDatabase>(false, true);
  empty->addReactor(&bare);
  empty.reset();
  EXPECT_EQ(bare.calls, 1);
  EXPECT_FALSE(bare.blockTableValid);
}

// What an object reactor learns of an object that goes with its database.
class ObjectFarewell : public AcDbObjectReactor {
public:
  // The id and database are copied during the call, since the object does not outlive it.
  void goodbye(const AcDbObject* obj) override {
    id = obj->objectId();
    database = obj->database();
  }
  AcDbObjectId id;
  AcDbDatabase* database = nullptr;
};

TEST(DatabaseReactor, ObjectsGoingWithTheDatabaseKeepTheirIdsForGoodbye) {
  auto db = std::make_unique<AcDbDatabase>();
  AcDbObjectId id;
  auto* record = new AcDbXrecord();
  ASSERT_EQ(db->addAcDbObject(id, record), Acad::eOk);
  ObjectFarewell reactor;
  record->addReactor(&reactor);
  // Closing leaves the reactor attached; it is called when the database takes the object down.
  record->close();
  AcDbDatabase* address = db.get();
  db.reset();
  EXPECT_EQ(reactor.id, id);
  EXPECT_EQ(reactor.database, address);
}

}  // namespace
