// Cancel and undo of dictionary changes: every field and entry comes back exactly, also for a
// dictionary of many entries changed over several open sessions.
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcTransactionManager.h>

#include <functional>
#include <string>
#include <vector>

#include "DbTestSupport.h"

namespace {

// The dictionary starts with keys K0000 to K0999, each element's value being its number.
constexpr int kEntries = 1000;

// Adding 10000 and dropping the first digit pads the number to four places: 7 becomes 10007 and
// then K0007. The equal width makes key order the same as number order. The range is 0 to 9999;
// 10000 would give K0000 again.
std::wstring keyOf(int i) { return L"K" + std::to_wstring(10000 + i).substr(1); }  // K0000 .. K9999

AcDbObjectId add(AcDbDictionary* dict, const std::wstring& key, int value) {
  auto* obj = new QenDbTestObject();
  obj->setValue(value);
  return addTo(dict, key.c_str(), obj);
}

// Holds the dictionary by id and leaves it closed between steps, so each test decides what makes
// up one open session. SetUp fills it outside any undo group.
class DictionaryUndoTest : public ::testing::Test {
protected:
  AcDbDatabase db;
  AcDbObjectId dictId;

  void SetUp() override {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dict = new AcDbDictionary();
    ASSERT_EQ(nod->setAt(L"MANY", dict, dictId), Acad::eOk);
    nod->close();
    for (int i = 0; i < kEntries; ++i) add(dict, keyOf(i), i);
    dict->close();
  }

  // The dictionary's whole state as undo files it: flags, anonymous counter, owner, extension
  // dictionary, reactors, extended data and every entry (erased elements included) in key order.
  static std::vector<std::uint8_t> stateOf(const AcDbDictionary* dict) {
    AcDbDwgMemoryFiler filer(AcDb::kUndoFiler, dict->database());
    EXPECT_EQ(dict->dwgOutFields(&filer), Acad::eOk);
    return filer.data();
  }
  // Opens the closed dictionary just for the snapshot. If that fails the failure is recorded and
  // an empty state is returned, instead of going through a null pointer.
  std::vector<std::uint8_t> state() const {
    AcDbDictionaryPointer dict(dictId, AcDb::kForRead);
    EXPECT_EQ(dict.openStatus(), Acad::eOk);
    return dict.openStatus() == Acad::eOk ? stateOf(dict.object()) : std::vector<std::uint8_t>();
  }

  // The look-up status is dropped, so this is meant for keys known to be present.
  AcDbObjectId idOf(const std::wstring& key) const {
    AcDbDictionaryPointer dict(dictId, AcDb::kForRead);
    AcDbObjectId id;
    dict->getAt(key.c_str(), id);
    return id;
  }

  // Runs one change as one open session: the pointer opens the dictionary for write and closes it
  // on return, which commits the change.
  void edit(const std::function<void(AcDbDictionary*)>& change) {
    AcDbDictionaryPointer dict(dictId, AcDb::kForWrite);
    ASSERT_EQ(dict.openStatus(), Acad::eOk);
    change(dict.object());
  }
};

using Edit = std::function<void(AcDbDatabase&, AcDbDictionary*)>;

// Each edit changes the dictionary in one open session.
const std::vector<std::pair<const char*, Edit>>& edits() {
  static const std::vector<std::pair<const char*, Edit>> table = {
      {"add many", [](AcDbDatabase&, AcDbDictionary* d) {
         for (int i = kEntries; i < 3 * kEntries; ++i) add(d, keyOf(i), i);
       }},
      {"replace, the key changing case", [](AcDbDatabase&, AcDbDictionary* d) {
         // K0007 gets a new object and a new spelling, K0008 a new object under the same spelling.
         add(d, L"k0007", -7);
         add(d, L"K0008", -8);
       }},
      {"replace under hard ownership", [](AcDbDatabase&, AcDbDictionary* d) {
         // The flag has to be set before the replacement, so that the old element of K0003 is
         // erased and not merely let go.
         d->setTreatElementsAsHard(true);
         add(d, keyOf(3), -3);
       }},
      {"remove many", [](AcDbDatabase&, AcDbDictionary* d) {
         // Takes out the 500 even keys. K0001 and K0011, used below, are odd and still there.
         for (int i = 0; i < kEntries; i += 2) ASSERT_EQ(d->remove(keyOf(i).c_str()), Acad::eOk);
         AcDbObjectId removed;
         ASSERT_EQ(d->remove(keyOf(1).c_str(), removed), Acad::eOk);
         // The id of an element that has just been removed no longer matches an entry.
         ASSERT_EQ(d->remove(removed), Acad::eKeyNotFound);
         AcDbObjectId other;
         ASSERT_EQ(d->getAt(keyOf(11).c_str(), other), Acad::eOk);
         ASSERT_EQ(d->remove(other), Acad::eOk);
       }},
      {"rename, also over an erased element's key", [](AcDbDatabase&, AcDbDictionary* d) {
         AcDbObjectId id;
         ASSERT_EQ(d->getAt(keyOf(5).c_str(), id), Acad::eOk);
         {
           // The inner block closes the erased element before the renames. Its entry stays in the
           // dictionary, hidden, under K0005.
           AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
           ASSERT_EQ(obj->erase(), Acad::eOk);
         }
         ASSERT_TRUE(d->setName(keyOf(1).c_str(), L"renamed"));
         // K0005 counts as free because its element is erased, so the rename has to displace the
         // hidden entry, which must come back too.
         ASSERT_TRUE(d->setName(keyOf(2).c_str(), keyOf(5).c_str()));
         ASSERT_TRUE(d->setName(keyOf(4).c_str(), L"k0004"));
       }},
      {"add over an erased element's key", [](AcDbDatabase&, AcDbDictionary* d) {
         AcDbObjectId id;
         ASSERT_EQ(d->getAt(keyOf(6).c_str(), id), Acad::eOk);
         {
           AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
           ASSERT_EQ(obj->erase(), Acad::eOk);
         }
         // The new element takes the key of the erased one and also changes its spelling.
         add(d, L"k0006", -6);
       }},
      {"move an element to another key", [](AcDbDatabase&, AcDbDictionary* d) {
         AcDbObjectId id;
         ASSERT_EQ(d->getAt(keyOf(9).c_str(), id), Acad::eOk);
         AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
         AcDbObjectId moved;
         // The element of K0009 first pushes out the one at K0010 and then moves on, so both keys
         // are gone in the end and 999 entries remain.
         ASSERT_EQ(d->setAt(keyOf(10).c_str(), obj.object(), moved), Acad::eOk);
         ASSERT_EQ(d->setAt(L"moved", obj.object(), moved), Acad::eOk);
       }},
      {"anonymous keys and flags", [](AcDbDatabase&, AcDbDictionary* d) {
         add(d, L"*", 100);
         add(d, L"*A", 101);
         d->setMergeStyle(AcDb::kDrcReplace);
         d->setTreatElementsAsHard(true);
       }},
      {"owner and extension dictionary", [](AcDbDatabase&, AcDbDictionary* d) {
         // These are fields of the dictionary object rather than entries. The extension dictionary
         // is created first because its id then serves as the reactor.
         ASSERT_EQ(d->createExtensionDictionary(), Acad::eOk);
         d->addPersistentReactor(d->extensionDictionary());
         ASSERT_EQ(d->setOwnerId(AcDbObjectId()), Acad::eOk);
       }},
      {"copy of another dictionary", [](AcDbDatabase& db, AcDbDictionary* d) {
         AcDbDictionary* nod = nullptr;
         ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
         auto* other = new AcDbDictionary();
         AcDbObjectId otherId;
         ASSERT_EQ(nod->setAt(L"OTHER", other, otherId), Acad::eOk);
         nod->close();
         add(other, L"only", 1);
         add(other, keyOf(0), 2);
         other->setTreatElementsAsHard(true);
         // Replaces the thousand entries with those of a small dictionary that shares the key
         // K0000 with the old content. The add below then changes the copied content in the same
         // session.
         ASSERT_EQ(d->copyFrom(other), Acad::eOk);
         other->close();
         add(d, keyOf(1), -1);
       }},
  };
  return table;
}

TEST_F(DictionaryUndoTest, CancelTakesBackEveryKindOfChange) {
  for (const auto& [name, change] : edits()) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> before = state();
    {
      // Opened through a plain pointer because cancel itself closes the object.
      AcDbDictionary* dict = nullptr;
      ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
      change(db, dict);
      // Without this check an edit that did nothing would pass the comparison after cancel.
      EXPECT_NE(stateOf(dict), before) << "the edit changes the dictionary";
      ASSERT_EQ(dict->cancel(), Acad::eOk);
    }
    EXPECT_EQ(state(), before);
  }
}

TEST_F(DictionaryUndoTest, UndoTakesBackEveryKindOfChangeOverSeveralSessions) {
  for (const auto& [name, change] : edits()) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> before = state();
    // The element's id is kept because one of the edits erases this object, and its return is
    // checked on the object as well as on the dictionary.
    const AcDbObjectId third = idOf(keyOf(3));
    // Both sessions fall into one group, so a single undo has to go back past the second and the
    // first.
    db.beginUndoGroup();
    // A C++17 lambda cannot capture a structured binding by name, hence the reference made in the
    // capture list.
    edit([this, &change = change](AcDbDictionary* d) { change(db, d); });
    // A later session of the same command changes keys the first one changed, and others.
    edit([](AcDbDictionary* d) {
      add(d, keyOf(0), -100);
      add(d, keyOf(kEntries - 1), -101);
      add(d, L"LATER", -102);
      // The status is not checked, since some edits, such as the removal of the even keys, have
      // already taken K0002 away.
      d->remove(keyOf(2).c_str());
    });
    db.endUndoGroup();
    EXPECT_NE(state(), before);
    ASSERT_TRUE(db.undoLastGroup());
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(third.isErased()) << "an element erased by a replacement comes back";
    EXPECT_EQ(valueOf(third), 3);
  }
}

// Cancel goes back to the start of the open session, undo to the start of the group; the test
// nests one in the other and then undoes two groups in reverse order.
TEST_F(DictionaryUndoTest, CancelWithinACommandAndGroupsUndoneOneByOne) {
  const std::vector<std::uint8_t> initial = state();
  const AcDbObjectId first = idOf(keyOf(0));

  db.beginUndoGroup();
  edit([](AcDbDictionary* d) {
    for (int i = 0; i < kEntries; ++i) add(d, L"A" + keyOf(i), i);
  });
  db.endUndoGroup();
  const std::vector<std::uint8_t> afterFirst = state();

  db.beginUndoGroup();
  edit([](AcDbDictionary* d) {
    // Removes K0000, K0003 and so on up to K0999, 334 keys in all.
    for (int i = 0; i < kEntries; i += 3) d->remove(keyOf(i).c_str());
  });
  const std::vector<std::uint8_t> beforeCancelled = state();
  {
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    add(dict, keyOf(0), -1);  // removed in this command's first session
    add(dict, keyOf(1), -2);  // not yet changed in this command
    dict->remove((L"A" + keyOf(5)).c_str());
    ASSERT_EQ(dict->cancel(), Acad::eOk);
  }
  // Only the cancelled session is lost. The removals made earlier in the same group stay, so K0000
  // is still absent here.
  EXPECT_EQ(state(), beforeCancelled);
  // Changes made after the dictionary is recorded go back with the command even while
  // recording is off: the command's undo restores the dictionary as it found it.
  db.disableUndoRecording(true);
  edit([](AcDbDictionary* d) {
    add(d, keyOf(1), -3);
    add(d, L"UNRECORDED", -4);
  });
  db.disableUndoRecording(false);
  // Recording is on again, and this rename belongs to the same group as the changes made while it
  // was off.
  edit([](AcDbDictionary* d) { d->setName(keyOf(4).c_str(), L"four"); });
  db.endUndoGroup();

  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(state(), afterFirst);
  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(state(), initial);
  // The entry leads to the original object again, not to one newly made for the same key.
  EXPECT_EQ(idOf(keyOf(0)), first);
  // SetUp opened no undo group, so after two undos there is nothing left to take back.
  EXPECT_FALSE(db.undoLastGroup());
}

TEST_F(DictionaryUndoTest, TransactionAbortWithinACommandIsUndoneWithIt) {
  const std::vector<std::uint8_t> initial = state();
  AcTransactionManager* tm = actrTransactionManager;
  db.beginUndoGroup();
  edit([](AcDbDictionary* d) { d->remove(keyOf(0).c_str()); });
  const std::vector<std::uint8_t> beforeTransaction = state();
  tm->startTransaction();
  AcDbObject* obj = nullptr;
  // Opened through the transaction, so the test does not close it; aborting the transaction ends
  // its use.
  ASSERT_EQ(tm->getObject(obj, dictId, AcDb::kForWrite), Acad::eOk);
  auto* dict = AcDbDictionary::cast(obj);
  add(dict, keyOf(1), -1);
  add(dict, L"IN TRANSACTION", -2);
  ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
  // The abort goes back to the start of the transaction only: K0000, removed before it in the same
  // group, stays removed.
  EXPECT_EQ(state(), beforeTransaction);
  edit([](AcDbDictionary* d) { add(d, keyOf(2), -3); });
  db.endUndoGroup();
  // One undo takes back the sessions before and after the aborted transaction together.
  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(state(), initial);
}

}  // namespace
