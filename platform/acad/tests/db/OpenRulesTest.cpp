/*
 * Exercises the rules for opening, changing, cancelling and closing database objects through raw
 * opens, typed opens and smart pointers. Each test starts from a new database holding one closed
 * test object with value 1, and follows the status codes as the object moves between the closed,
 * read and write states. Others look at what such a session leaves behind: the modified flags, the
 * notifications sent to reactors, and the way ids, handles and old ids lead back to an object. An
 * object left open would make later opens fail, so most tests close theirs before going on.
 */
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbObjectReactor.h>
#include <acad/AcDbOldIdLookup.h>

#include "DbTestSupport.h"

namespace {

class OpenRulesTest : public ::testing::Test {
protected:
  AcDbDatabase db;
  // Initialised by adding an object to db, so db has to be declared first. Several tests rely on
  // the value 1 to see that a change was taken back.
  AcDbObjectId id = addTestObject(db, L"obj", 1);
};

TEST_F(OpenRulesTest, ManyReadersOrOneWriter) {
  AcDbObject* r1 = nullptr;
  AcDbObject* r2 = nullptr;
  AcDbObject* w = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(r1, id, AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(acdbOpenAcDbObject(r2, id, AcDb::kForRead), Acad::eOk);
  // Both opens yield the same object in memory; what differs is its count of readers.
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(acdbOpenAcDbObject(w, id, AcDb::kForWrite), Acad::eWasOpenForRead);
  EXPECT_EQ(w, nullptr);
  // upgradeOpen needs a single reader.
  EXPECT_EQ(r1->upgradeOpen(), Acad::eHadMultipleReaders);
  // Takes away one of the two readers. r1 still points to an open object and, being the only
  // reader left, may now be upgraded.
  EXPECT_EQ(r2->close(), Acad::eOk);
  EXPECT_EQ(r1->upgradeOpen(), Acad::eOk);
  EXPECT_TRUE(r1->isWriteEnabled());
  // A second open while open for write.
  EXPECT_EQ(acdbOpenAcDbObject(w, id, AcDb::kForWrite), Acad::eWasOpenForWrite);
  EXPECT_EQ(acdbOpenAcDbObject(w, id, AcDb::kForRead), Acad::eWasOpenForWrite);
  // A writer cannot be upgraded again; the status names the state it is already in.
  EXPECT_EQ(r1->upgradeOpen(), Acad::eWasOpenForWrite);
  EXPECT_EQ(r1->downgradeOpen(), Acad::eOk);
  // After the downgrade r1 counts as an ordinary reader, so another one may join.
  EXPECT_EQ(acdbOpenAcDbObject(r2, id, AcDb::kForRead), Acad::eOk);
  r2->close();
  r1->close();
  // The object belongs to the database and outlives its last close, so the pointer still works
  // here and reports that nothing is open.
  EXPECT_EQ(r1->close(), Acad::eNotOpenForRead);
}

TEST_F(OpenRulesTest, ErasedObjectsOpenOnlyWhenAsked) {
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(obj->erase(), Acad::eOk);
  // Erasing is not repeatable: the second call reports the state and changes nothing.
  EXPECT_EQ(obj->erase(), Acad::eWasErased);
  obj->close();
  EXPECT_TRUE(id.isErased());
  EXPECT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eWasErased);
  // The last argument asks for erased objects too. Without it there would be no way to reach the
  // object and bring it back.
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite, true), Acad::eOk);
  EXPECT_TRUE(obj->isErased());
  EXPECT_EQ(obj->erase(false), Acad::eOk);
  obj->close();
  // Erasing only marks the object, so its value is still there after it is unerased.
  EXPECT_EQ(valueOf(id), 1);
}

TEST_F(OpenRulesTest, ReadOpenChangesNothing) {
  // Clears the flags first, so that whatever setting up the drawing left in them does not count.
  acdbSetDbmod(&db, 0);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(obj->isModified());
  obj->close();
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite), Acad::eOk);
  // Opening for write is not yet a change; the object is marked by the first setter that runs, as
  // setValue does below.
  EXPECT_FALSE(obj->isModified());
  obj->close();
  EXPECT_EQ(acdbGetDbmod(&db), 0);
  QenDbTestObject* typed = nullptr;
  ASSERT_EQ(acdbOpenObject(typed, id, AcDb::kForWrite), Acad::eOk);
  typed->setValue(5);
  EXPECT_TRUE(typed->isModified());
  typed->close();
  // Only the lowest bit is tested, the one for changes to the object database; other bits may be
  // set or not.
  EXPECT_EQ(acdbGetDbmod(&db) & 1, 1);
}

TEST_F(OpenRulesTest, TypedOpenAndStatuses) {
  AcDbXrecord* xrec = nullptr;
  // The id is valid but names an object of another class. The pointer comes back null, so a caller
  // that overlooks the status does not get a wrongly typed object.
  EXPECT_EQ(acdbOpenObject(xrec, id, AcDb::kForRead), Acad::eNotThatKindOfClass);
  EXPECT_EQ(xrec, nullptr);
  AcDbObject* obj = nullptr;
  EXPECT_EQ(acdbOpenAcDbObject(obj, AcDbObjectId(), AcDb::kForRead), Acad::eNullObjectId);
  // The object is closed again after the failed typed open.
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite), Acad::eOk);
  obj->close();
}

TEST_F(OpenRulesTest, CancelTakesBackChanges) {
  QenDbTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  obj->setValue(42);
  obj->setText(L"changed");
  // Cancelling ends the write session as well as undoing it, so there is no close() before the
  // value is read.
  EXPECT_EQ(obj->cancel(), Acad::eOk);
  EXPECT_EQ(valueOf(id), 1);
  // A new object that is cancelled is erased.
  auto* fresh = new QenDbTestObject();
  AcDbObjectId freshId;
  ASSERT_EQ(db.addAcDbObject(freshId, fresh), Acad::eOk);
  EXPECT_TRUE(fresh->isNewObject());
  // There is no earlier state to go back to, so the object ends up erased. Its id can still be
  // asked about it.
  fresh->cancel();
  EXPECT_TRUE(freshId.isErased());
}

// A test object whose subCancel is counted and may refuse.
class CancelProbe : public QenDbTestObject {
public:
  int calls = 0;
  Acad::ErrorStatus answer = Acad::eOk;

protected:
  // Counts each call, refused or not. A refusal returns before the base class is reached, so
  // nothing is undone in that case.
  Acad::ErrorStatus subCancel() override {
    ++calls;
    return answer != Acad::eOk ? answer : QenDbTestObject::subCancel();
  }
};

TEST_F(OpenRulesTest, SubCancelIsAskedFirstAndMayRefuse) {
  auto* probe = new CancelProbe();
  AcDbObjectId probeId;
  ASSERT_EQ(db.addAcDbObject(probeId, probe), Acad::eOk);
  probe->setValue(1);
  // Closing makes the value 1 the state that a later cancel returns to.
  probe->close();
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, probeId, AcDb::kForWrite), Acad::eOk);
  // probe and obj point to the same object, so it can be changed through probe while obj holds it
  // open.
  probe->setValue(2);
  probe->answer = Acad::eNotApplicable;
  EXPECT_EQ(obj->cancel(), Acad::eNotApplicable);
  EXPECT_TRUE(obj->isWriteEnabled()) << "a refused cancel leaves the object open";
  EXPECT_EQ(probe->value(), 2);
  probe->answer = Acad::eOk;
  EXPECT_EQ(obj->cancel(), Acad::eOk);
  // One call that refused and one that agreed.
  EXPECT_EQ(probe->calls, 2);
  EXPECT_EQ(valueOf(probeId), 1);
  // Closed or read-only objects are only closed: nothing to take back.
  ASSERT_EQ(acdbOpenAcDbObject(obj, probeId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(obj->audit(nullptr), Acad::eOk) << "the host's objects find nothing to mend";
  EXPECT_EQ(obj->cancel(), Acad::eOk);
  // The count is still 2: cancelling a read session does not ask subCancel at all.
  EXPECT_EQ(probe->calls, 2);
}

TEST_F(OpenRulesTest, PlantedOpenFailureStrikesOnce) {
  AcDbFaultInjection::failOpen(id, Acad::eWasOpenForWrite);
  AcDbObject* obj = nullptr;
  // Nobody has the object open, so this status can come only from the planted failure. The next
  // open succeeds because the first one used it up.
  EXPECT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eWasOpenForWrite);
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
  obj->close();
  // Faults are planted through static calls and not in db; the reset keeps a leftover from
  // reaching later tests.
  AcDbFaultInjection::reset();
}

// Logs the notifications as text in the order they arrive, so that one comparison checks both
// which were sent and their sequence.
struct RecordingReactor : AcDbObjectReactor {
  std::vector<std::string> events;
  void openedForModify(const AcDbObject*) override { events.push_back("openedForModify"); }
  void modified(const AcDbObject*) override { events.push_back("modified"); }
  void erased(const AcDbObject*, bool erasing) override { events.push_back(erasing ? "erased" : "unerased"); }
  void objectClosed(const AcDbObjectId) override { events.push_back("closed"); }
  void writeClosed(const AcDbObjectId) override { events.push_back("writeClosed"); }
};

TEST_F(OpenRulesTest, TransientReactorsHearModifyEraseClose) {
  // Stands outside the blocks because the object holds only a pointer to it: it has to live until
  // it is removed again at the end.
  RecordingReactor reactor;
  {
    AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForRead);
    ASSERT_EQ(obj.openStatus(), Acad::eOk);
    // A read open is enough to add a reactor. Closing that open sends the first event in the list,
    // a lone closed.
    obj->addReactor(&reactor);
  }
  {
    AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
    obj->setValue(2);
    // The second change adds no event: openedForModify comes once, before the first change, and
    // modified once, when the session closes. The erase is reported at once, which is why it
    // stands ahead of modified.
    obj->setValue(3);
    obj->erase();
  }
  // The last notification of a write session follows its close; a read session has none.
  const std::vector<std::string> expected{"closed", "openedForModify", "erased", "modified", "closed", "writeClosed"};
  EXPECT_EQ(reactor.events, expected);
  // The object was erased above, so it has to be asked for with the erased flag. Without this step
  // the object would keep a pointer to a reactor that ends with the test.
  AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForRead, true);
  obj->removeReactor(&reactor);
}

TEST_F(OpenRulesTest, PersistentReactorIsToldAndListed) {
  const AcDbObjectId watcher = addTestObject(db, L"watcher", 0);
  {
    AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
    obj->addPersistentReactor(watcher);
    EXPECT_TRUE(obj->hasPersistentReactor(watcher));
    const AcDbVoidPtrArray* reactors = obj->reactors();
    ASSERT_NE(reactors, nullptr);
    ASSERT_EQ(reactors->length(), 1);
    // The list holds untyped pointers, and a persistent entry stands for an object id, not for a
    // reactor in memory. It has to be tested first and then turned back into the id, not cast.
    EXPECT_TRUE(acdbIsPersistentReactor(reactors->at(0)));
    EXPECT_EQ(acdbPersistentReactorObjectId(reactors->at(0)), watcher);
  }
}

TEST_F(OpenRulesTest, SmartPointersOpenByNameAndClose) {
  {
    AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
    ASSERT_EQ(space.openStatus(), Acad::eOk);
    // A failed open leaves the smart pointer without an object, so its status has to be checked
    // before it is used.
    AcDbLayerTableRecordPointer missing(L"nope", &db);
    EXPECT_EQ(missing.openStatus(), Acad::eKeyNotFound);
    AcDbLayerTablePointer layers(&db, AcDb::kForRead);
    EXPECT_TRUE(layers->has(L"0"));
  }
  AcDbObject* obj = nullptr;
  // The current space of a new drawing is the model space opened above. Opening it for write
  // succeeds only because the smart pointer closed it at the end of its block.
  ASSERT_EQ(acdbOpenAcDbObject(obj, db.currentSpaceId(), AcDb::kForWrite), Acad::eOk);
  obj->close();
}

TEST_F(OpenRulesTest, HandlesAndIdsBothWays) {
  const AcDbHandle h = id.handle();
  // Room for the 16 hexadecimal digits of a 64-bit handle and the terminating zero.
  wchar_t buffer[17];
  h.getIntoAsciiBuffer(buffer);
  EXPECT_EQ(AcDbHandle(buffer), h);
  AcDbObjectId back;
  ASSERT_EQ(db.getAcDbObjectId(back, false, AcDbHandle(buffer)), Acad::eOk);
  EXPECT_EQ(back, id);
  // The drawing has no object with so high a handle. An unknown handle and a null one are told
  // apart by their status.
  EXPECT_EQ(db.getAcDbObjectId(back, false, AcDbHandle(0xFFFFFFull)), Acad::eUnknownHandle);
  EXPECT_EQ(db.getAcDbObjectId(back, false, AcDbHandle()), Acad::eNullHandle);

  const struct {
    std::uint64_t value;
    const wchar_t* text;
  } cases[] = {{0, L"0"}, {0x1A2F, L"1A2F"}, {0xFFFFFFFFFFFFFFFFull, L"FFFFFFFFFFFFFFFF"}};
  for (const auto& c : cases) {
    // Digits come out in upper case without leading zeros, and zero itself as a single 0.
    AcDbHandle(c.value).getIntoAsciiBuffer(buffer);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(AcDbHandle(c.text).value(), c.value);
  }
  EXPECT_EQ(AcDbHandle(L"1a2f").value(), 0x1A2Fu);
  EXPECT_TRUE(AcDbHandle(L"XYZ").isNull());
  // Seventeen digits do not fit into 64 bits; the text gives a null handle and is not cut down to
  // sixteen.
  EXPECT_TRUE(AcDbHandle(L"11112222333344445").isNull());
  wchar_t small[3];
  // A buffer of three takes two digits and the terminator, and the leading digits are the ones
  // kept: 1A2F becomes 1A.
  AcDbHandle(0x1A2F).getIntoAsciiBuffer(small, 3);
  EXPECT_STREQ(small, L"1A");

  ads_name name;
  ASSERT_EQ(acdbGetAdsName(name, id), Acad::eOk);
  AcDbObjectId fromName;
  ASSERT_EQ(acdbGetObjectId(fromName, name), Acad::eOk);
  EXPECT_EQ(fromName, id);
}

TEST_F(OpenRulesTest, OldIdNamesOnlyLiveObjectsOfItsDatabase) {
  AcDbObjectId found;
  ASSERT_EQ(acdbGetObjectIdFromOldId(&db, id.asOldId(), found), Acad::eOk);
  EXPECT_EQ(found, id);

  // Values that are no id of this database: nothing is read at those addresses.
  AcDbDatabase other;
  // A live object of another database: its old id is genuine, but db must not accept it.
  const AcDbObjectId foreign = addTestObject(other, L"obj", 2);
  const std::int64_t inside = id.asOldId() + 1;  // within a stub
  const std::int64_t notIds[] = {0, 1, -1, 5, inside, foreign.asOldId(), std::int64_t(0x7fffffffffffffff),
                                 std::int64_t(0x8000000000000000ull)};
  for (std::int64_t value : notIds) {
    // Starts each turn with a valid id, so that a null one afterwards proves the failed call
    // cleared it.
    found = id;
    EXPECT_EQ(acdbGetObjectIdFromOldId(&db, value, found), Acad::eInvalidInput) << value;
    EXPECT_TRUE(found.isNull());
  }

  // An erased object is no longer live; unerased it is again.
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(obj->erase(), Acad::eOk);
  obj->close();
  // The number is the same one that was accepted at the start, so the answer depends on the
  // object's present state and not on the value alone.
  EXPECT_EQ(acdbGetObjectIdFromOldId(&db, id.asOldId(), found), Acad::eInvalidInput);
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForWrite, true), Acad::eOk);
  ASSERT_EQ(obj->erase(false), Acad::eOk);
  obj->close();
  EXPECT_EQ(acdbGetObjectIdFromOldId(&db, id.asOldId(), found), Acad::eOk);
}

}  // namespace
