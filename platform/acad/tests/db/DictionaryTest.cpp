/*
 * Checks the database layer by driving it through its public calls and comparing statuses, names,
 * ids and values. The fixture tests share one dictionary, held open for write from set-up to
 * tear-down; the others build their own database. Objects are created, filed in a container that
 * gives them an id, closed, and later reopened by that id, so each pointer has to be closed before
 * a conflicting open. Two tests also save a drawing and read it into a second database. The
 * randomised tests compare the containers with a simple reference, an ordered map or a linear
 * scan.
 */
#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbGroup.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <random>

#include "DbTestSupport.h"

namespace {

// Gives each test a fresh database and an empty dictionary filed under TESTS in the named objects
// dictionary. The dictionary stays open for write through the test, so the test bodies can edit it
// without opening it.
class DictionaryTest : public ::testing::Test {
protected:
  AcDbDatabase db;
  // Non-null means still open and to be closed by TearDown. A test that closes the dictionary
  // itself must set this to null, or it would be closed twice.
  AcDbDictionary* dict = nullptr;
  AcDbObjectId dictId;

  void SetUp() override {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    dict = new AcDbDictionary();
    // Filing gives the dictionary its id but leaves it open, so only the parent is closed
    // afterwards.
    ASSERT_EQ(nod->setAt(L"TESTS", dict, dictId), Acad::eOk);
    nod->close();
  }
  void TearDown() override {
    if (dict) dict->close();
  }
  // Files a new test object holding the value under the key and returns its id. The pointer is not
  // handed out, so a test that needs the object opens the id again.
  AcDbObjectId add(const wchar_t* key, int value) {
    auto* obj = new QenDbTestObject();
    obj->setValue(value);
    return addTo(dict, key, obj);
  }
};

// The three keys are added out of order and in mixed case. Ignoring case the walk gives Alpha,
// beta, GAMMA; a plain comparison of character codes would put GAMMA before beta, as capital G
// (71) is less than small b (98).
TEST_F(DictionaryTest, LookupIgnoresCaseAndIteratesInKeyOrder) {
  const AcDbObjectId b = add(L"beta", 2);
  add(L"Alpha", 1);
  add(L"GAMMA", 3);
  AcDbObjectId found;
  EXPECT_EQ(dict->getAt(L"BETA", found), Acad::eOk);
  EXPECT_EQ(found, b);
  EXPECT_TRUE(dict->has(L"alpha"));
  EXPECT_FALSE(dict->has(L"delta"));
  EXPECT_EQ(dict->getAt(L"delta", found), Acad::eKeyNotFound);
  std::wstring name;
  // The reverse look-up returns the key as it was spelled when added, not as the last search
  // spelled it.
  EXPECT_EQ(dict->nameAt(b, name), Acad::eOk);
  EXPECT_EQ(name, L"beta");

  std::vector<std::wstring> keys;
  std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
  for (; !it->done(); it->next()) keys.emplace_back(it->name());
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"Alpha", L"beta", L"GAMMA"}));
  EXPECT_EQ(dict->numEntries(), 3);
}

// Thousands of keys added in shuffled order, some removed, renamed and replaced: lookups and the
// walk agree with an ordered map ignoring case, in the dictionary and in the drawing read back.
TEST_F(DictionaryTest, ManyShuffledEntriesStayInKeyOrderThroughChangesAndAFile) {
  // Orders keys by their upper-case form, so two spellings of one key are the same key to the map.
  // Folding to upper case matters for the underscore: its code 95 lies after the capitals and
  // before the small letters, so folding to lower case would sort it differently.
  struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](wchar_t x, wchar_t y) { return std::towupper(x) < std::towupper(y); });
    }
  };
  std::map<std::wstring, int, NoCase> model;
  std::vector<std::wstring> keys;
  // 3001 is prime and does not divide 7919, so the 3000 remainders are all different and no key
  // repeats. For example i = 1 gives Key1917, i = 2 gives Key833, and i = 0 gives the long prefix
  // followed by 0.
  for (int i = 0; i < 3000; ++i)
    keys.push_back((i % 3 ? L"Key" : L"kEY_LONGER_THAN_A_FEW_UNITS_") + std::to_wstring(i * 7919 % 3001));
  // The fixed seed makes the order repeatable from run to run with the same standard library.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
  // The value filed is the key's position after the shuffle, so a look-up that lands on the wrong
  // entry shows up as a wrong value.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    add(keys[i].c_str(), static_cast<int>(i));
    model[keys[i]] = static_cast<int>(i);
  }
  // Every third removed, every fifth renamed to another spelling or a new key, some replaced.
  for (std::size_t i = 0; i < keys.size(); i += 3) {
    ASSERT_EQ(dict->remove(keys[i].c_str()), Acad::eOk) << i;
    model.erase(keys[i]);
  }
  // Visits 1, 6, 11, 16 and so on. Odd positions get the prefix "re", even ones the key spelled
  // backwards, so the renamed entries move to quite different places in the order.
  for (std::size_t i = 1; i < keys.size(); i += 5) {
    const std::wstring renamed = i % 2 ? L"re" + keys[i] : std::wstring(keys[i].rbegin(), keys[i].rend());
    // Skips keys that the removal loop took, such as position 6, and new names already in use, so
    // that every setName reached here is expected to succeed.
    if (!model.count(keys[i]) || model.count(renamed)) continue;
    ASSERT_TRUE(dict->setName(keys[i].c_str(), renamed.c_str())) << i;
    // The value is copied to the new key before the old one is erased, since it is read from the
    // old entry.
    model[renamed] = model[keys[i]];
    model.erase(keys[i]);
  }
  // Visits 2, 9, 16 and so on. Position 2 is still present and is replaced; position 9 was removed
  // and position 16 renamed, so for them the same call adds a new entry.
  for (std::size_t i = 2; i < keys.size(); i += 7) {
    std::wstring upper = keys[i];
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    add(upper.c_str(), -static_cast<int>(i));
    // Assigning through an equivalent key would keep the map's old spelling. Erasing first makes
    // the model take the upper-case spelling, as the dictionary does on replacement.
    model.erase(keys[i]);
    model[upper] = -static_cast<int>(i);
  }

  // Compares a dictionary with the model by walking both in step and then by looking up every key
  // in lower case. The model is captured by reference, so a call sees its present content. A
  // failed ASSERT leaves only this lambda, and the test goes on after it.
  const auto check = [&model](AcDbDictionary* d) {
    EXPECT_EQ(d->numEntries(), static_cast<int>(model.size()));
    std::unique_ptr<AcDbDictionaryIterator> it(d->newIterator());
    auto m = model.begin();
    for (; !it->done() && m != model.end(); it->next(), ++m) {
      ASSERT_EQ(std::wstring(it->name()), m->first);
      ASSERT_EQ(valueOf(it->objectId()), m->second) << m->first;
    }
    // The walk stops at the shorter side, so both ends are checked to catch a missing or an extra
    // entry at the tail.
    EXPECT_TRUE(it->done());
    EXPECT_EQ(m, model.end());
    for (const auto& [key, value] : model) {
      std::wstring lower = key;
      for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
      AcDbObjectId id;
      ASSERT_EQ(d->getAt(lower.c_str(), id), Acad::eOk) << key;
      EXPECT_EQ(valueOf(id), value);
    }
    // Remainders modulo 3001 go no higher than 3000, so this key was never added.
    EXPECT_FALSE(d->has(L"Key3001"));
  };
  check(dict);

  // The dictionary must not be open for write while the drawing is saved. The null keeps TearDown
  // from closing it again.
  dict->close();
  dict = nullptr;
  const std::wstring path = testFile("many-keys.dwg");
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  // The first argument leaves out the default drawing, because readDwgFile fills an empty
  // database.
  AcDbDatabase read(false, true);
  ASSERT_EQ(read.readDwgFile(path.c_str()), Acad::eOk);
  AcDbDictionaryPointer nod(read.namedObjectsDictionaryId(), AcDb::kForRead);
  AcDbObjectId readId;
  // Ids belong to one database, so the dictionary is found again by its key rather than by dictId.
  ASSERT_EQ(nod->getAt(L"TESTS", readId), Acad::eOk);
  AcDbDictionaryPointer back(readId, AcDb::kForRead);
  ASSERT_EQ(back.openStatus(), Acad::eOk);
  check(back.object());
}

// Replacing an entry always gives the key to the new object. The old object is erased only when
// the dictionary owns its elements hard; otherwise it stays alive without an entry.
TEST_F(DictionaryTest, SetAtReplacesAndErasesUnderHardOwnership) {
  for (bool hard : {true, false}) {
    dict->setTreatElementsAsHard(hard);
    const AcDbObjectId first = add(L"key", 1);
    const AcDbObjectId second = add(L"KEY", 2);
    AcDbObjectId found;
    ASSERT_EQ(dict->getAt(L"key", found), Acad::eOk);
    EXPECT_EQ(found, second);
    EXPECT_EQ(first.isErased(), hard);
    EXPECT_EQ(dict->numEntries(), 1);
    // Empties the key again, so the second pass starts with no entry and its count of 1 holds.
    dict->remove(L"key");
  }
}

// The replaced entry may still be open for write by the caller (it looked the key up and found
// an object of another kind): it is let go, or erased under hard ownership, all the same; remove
// lets go of it too.
TEST_F(DictionaryTest, SetAtAndRemoveLetGoOfAnEntryTheCallerHasOpenForWrite) {
  for (bool hard : {true, false}) {
    dict->setTreatElementsAsHard(hard);
    const AcDbObjectId first = add(L"key", 1);
    AcDbObject* old = nullptr;
    ASSERT_EQ(dict->getAt(L"key", old, AcDb::kForWrite), Acad::eOk);
    const AcDbObjectId second = add(L"KEY", 2);
    // Read through the pointer that is still open: the replacement takes effect at once and does
    // not wait for the caller to close the object.
    EXPECT_EQ(old->isErased(), hard);
    // A soft owner cuts the owner link of the object it lets go. Under hard ownership the erased
    // object keeps its owner.
    EXPECT_EQ(old->ownerId().isNull(), !hard);
    old->close();
    // The id gives the same answer after the close, so closing the old pointer does not bring the
    // earlier state back.
    EXPECT_EQ(first.isErased(), hard);
    AcDbObjectId found;
    ASSERT_EQ(dict->getAt(L"key", found), Acad::eOk);
    EXPECT_EQ(found, second);
    ASSERT_EQ(acdbOpenAcDbObject(old, second, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(dict->remove(L"key"), Acad::eOk);
    // Null in both passes: remove cuts the owner link even under hard ownership, unlike the
    // replacement above.
    EXPECT_TRUE(old->ownerId().isNull());
    old->close();
  }
}

// An object has one key in the dictionary. Filing an element again under another key keeps its id
// and drops the old key, so the count stays at 2 instead of growing to 3.
TEST_F(DictionaryTest, SetAtOfAnElementMovesItToTheNewKey) {
  const AcDbObjectId id = add(L"old", 1);
  add(L"other", 2);
  AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
  AcDbObjectId moved;
  ASSERT_EQ(dict->setAt(L"new", obj.object(), moved), Acad::eOk);
  EXPECT_EQ(moved, id);
  EXPECT_FALSE(dict->has(L"old"));
  std::wstring name;
  EXPECT_EQ(dict->nameAt(id, name), Acad::eOk);
  EXPECT_EQ(name, L"new");
  EXPECT_EQ(dict->numEntries(), 2);
  // The same key in another spelling takes the new spelling.
  ASSERT_EQ(dict->setAt(L"NEW", obj.object(), moved), Acad::eOk);
  EXPECT_EQ(dict->nameAt(id, name), Acad::eOk);
  EXPECT_EQ(name, L"NEW");
  EXPECT_EQ(dict->numEntries(), 2);
}

// Erasing an element hides its entry from look-up, count and walk without removing it, so
// unerasing the object is enough to bring the key back with no further setAt.
TEST_F(DictionaryTest, ErasedElementDisappearsAndComesBack) {
  const AcDbObjectId id = add(L"gone", 1);
  add(L"stays", 2);
  {
    AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite);
    obj->erase();
  }
  EXPECT_FALSE(dict->has(L"gone"));
  EXPECT_FALSE(dict->has(id));
  EXPECT_EQ(dict->numEntries(), 1);
  std::unique_ptr<AcDbDictionaryIterator> it(dict->newIterator());
  // "gone" sorts before "stays", so a new iterator has to skip the erased element before its first
  // answer.
  EXPECT_STREQ(it->name(), L"stays");
  {
    // The last argument allows an erased object to be opened, which is otherwise refused.
    AcDbObjectPointer<AcDbObject> obj(id, AcDb::kForWrite, true);
    obj->erase(false);
  }
  EXPECT_TRUE(dict->has(L"GONE"));
}

TEST_F(DictionaryTest, SetAtStatusesAndAnonymousKeys) {
  // The refused calls below leave this object with the caller, so the same pointer can be tried
  // repeatedly and is filed at last under the anonymous key.
  auto* obj = new QenDbTestObject();
  AcDbObjectId id;
  EXPECT_EQ(dict->setAt(L"", obj, id), Acad::eInvalidKey);
  EXPECT_EQ(dict->setAt(L"a|b", obj, id), Acad::eInvalidKey);
  EXPECT_EQ(dict->setAt(L"x", nullptr, id), Acad::eNullObjectPointer);
  AcDbDatabase other;
  const AcDbObjectId foreign = addTestObject(other, L"foreign", 7);
  {
    AcDbObjectPointer<AcDbObject> f(foreign, AcDb::kForWrite);
    // An object already filed in one database cannot become an element of a dictionary in another.
    EXPECT_EQ(dict->setAt(L"f", f.object(), id), Acad::eWrongDatabase);
  }
  // A lone asterisk asks for a generated key. The numbers run on from 1, so the first object gets
  // *A1 and the next *A2.
  ASSERT_EQ(dict->setAt(L"*", obj, id), Acad::eOk);
  obj->close();
  const AcDbObjectId second = add(L"*", 2);
  std::wstring a, b;
  dict->nameAt(id, a);
  dict->nameAt(second, b);
  EXPECT_EQ(a, L"*A1");
  EXPECT_EQ(b, L"*A2");
  // Not open for write.
  dict->downgradeOpen();
  auto* late = new QenDbTestObject();
  EXPECT_EQ(dict->setAt(L"late", late, id), Acad::eNotOpenForWrite);
  // The refused object was never filed and still belongs to the caller, who deletes it.
  delete late;
}

// The planted status is used up by one setAt. The object is still not persistent after it, so a
// retry with the same pointer and key succeeds.
TEST_F(DictionaryTest, PlantedHandleInUseStrikesOnceAndAddsNothing) {
  AcDbFaultInjection::failSetAt(Acad::eHandleInUse);
  auto* obj = new QenDbTestObject();
  AcDbObjectId id;
  EXPECT_EQ(dict->setAt(L"retry", obj, id), Acad::eHandleInUse);
  EXPECT_FALSE(obj->isPersistent());
  EXPECT_EQ(dict->setAt(L"retry", obj, id), Acad::eOk);
  obj->close();
  EXPECT_TRUE(dict->has(L"retry"));
  // The injection is set through static calls, not on this fixture, so it is cleared here to keep
  // it out of later tests. The checks above do not stop the test on failure, so this line is
  // reached.
  AcDbFaultInjection::reset();
}

// An object starts without an extension dictionary, can be given just one, and takes it along when
// erased. Each block closes its pointer before the next opens another object.
TEST_F(DictionaryTest, ExtensionDictionaryIsCreatedOwnedAndErasedWithItsObject) {
  const AcDbObjectId id = add(L"owner", 1);
  AcDbObjectId xdictId;
  {
    AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
    EXPECT_TRUE(obj->extensionDictionary().isNull());
    ASSERT_EQ(obj->createExtensionDictionary(), Acad::eOk);
    EXPECT_EQ(obj->createExtensionDictionary(), Acad::eAlreadyInDb);
    // Kept so that the dictionary can still be asked for its state once its owner is erased.
    xdictId = obj->extensionDictionary();
  }
  {
    AcDbDictionaryPointer xdict(xdictId, AcDb::kForWrite);
    ASSERT_EQ(xdict.openStatus(), Acad::eOk);
    EXPECT_EQ(xdict->ownerId(), id);
    // An extension dictionary starts out not owning its elements hard.
    EXPECT_FALSE(xdict->isTreatElementsAsHard());
    addTo(xdict.object(), L"rec", new AcDbXrecord());
  }
  {
    AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
    obj->erase();
  }
  EXPECT_TRUE(xdictId.isErased());
  EXPECT_TRUE(id.isErased());
}

// Sends one chain with a value of every kind into a record and compares it link by link with the
// chain read back.
TEST_F(DictionaryTest, XrecordKeepsEveryGroupCodeKind) {
  const AcDbObjectId target = add(L"target", 9);
  ads_point pt = {1.5, -2.0, 3.25};
  ads_name name;
  acdbGetAdsName(name, target);
  // The zero in the middle shows that the chunk is copied by its length; a copy that stopped at a
  // zero would lose the last byte.
  char bytes[] = {5, 0, static_cast<char>(0xAB)};
  ads_binary chunk{3, bytes};
  // Each value must have the C type its group code calls for, as the argument list is untyped.
  // 70000 does not fit in 16 bits and 1 shifted by 40 does not fit in 32, so a narrowed integer
  // would be noticed. The closing 0 ends the list.
  resbuf* chain = acutBuildList(1, L"text", 10, pt, 40, 2.5, 70, 12, 90, 70000, 160, 1LL << 40, 290, 1, 300, L"x",
                                310, &chunk, 330, name, 340, name, 360, name, 1071, 7, 0);
  ASSERT_NE(chain, nullptr);
  auto* xrec = new AcDbXrecord();
  ASSERT_EQ(xrec->setFromRbChain(chain), Acad::eOk);
  const AcDbObjectId xid = addTo(dict, L"xrec", xrec);
  AcDbObjectPointer<AcDbXrecord> back(xid, AcDb::kForRead);
  resbuf* out = nullptr;
  ASSERT_EQ(back->rbChain(&out), Acad::eOk);
  const resbuf* a = chain;
  const resbuf* b = out;
  for (; a && b; a = a->rbnext, b = b->rbnext) {
    ASSERT_EQ(a->restype, b->restype);
    // The group code decides which member of the value union is valid, so the comparison must read
    // just that one.
    switch (acutResbufKind(a->restype)) {
      case AcResbufKind::kString: EXPECT_STREQ(a->resval.rstring, b->resval.rstring); break;
      case AcResbufKind::kBinary:
        // Checked first and fatally, so that the byte comparison below does not run on chunks of
        // different length.
        ASSERT_EQ(a->resval.rbinary.clen, b->resval.rbinary.clen);
        EXPECT_EQ(std::memcmp(a->resval.rbinary.buf, b->resval.rbinary.buf, 3), 0);
        break;
      case AcResbufKind::kPoint: EXPECT_EQ(std::memcmp(a->resval.rpoint, b->resval.rpoint, sizeof(ads_point)), 0); break;
      case AcResbufKind::kReal: EXPECT_EQ(a->resval.rreal, b->resval.rreal); break;
      case AcResbufKind::kInt16: EXPECT_EQ(a->resval.rint, b->resval.rint); break;
      case AcResbufKind::kInt32: EXPECT_EQ(a->resval.rlong, b->resval.rlong); break;
      case AcResbufKind::kInt64: EXPECT_EQ(a->resval.mnInt64, b->resval.mnInt64); break;
      case AcResbufKind::kName: EXPECT_EQ(a->resval.rlname[0], b->resval.rlname[0]); break;
      default: break;
    }
  }
  // The loop ends with the shorter chain; both pointers being null proves equal length.
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  // The chain from rbChain is the caller's own and is released separately from the one that was
  // built.
  acutRelRb(out);
  acutRelRb(chain);
  // Closed here because the record is opened for write below.
  back.close();
  // A chain with a code that carries no known value is refused, the record unchanged.
  resbuf* bad = acutNewRb(80);
  AcDbObjectPointer<AcDbXrecord> writable(xid, AcDb::kForWrite);
  EXPECT_EQ(writable->setFromRbChain(bad), Acad::eInvalidInput);
  acutRelRb(bad);
  ASSERT_EQ(writable->rbChain(&out), Acad::eOk);
  EXPECT_STREQ(out->resval.rstring, L"text");
  acutRelRb(out);
}

// Extended data is kept in groups, each headed by code 1001 and an application name. Setting a
// chain touches just the applications it names, and each name must be registered first.
TEST_F(DictionaryTest, XDataByRegisteredApplication) {
  const AcDbObjectId id = add(L"xd", 1);
  AcDbObjectPointer<QenDbTestObject> obj(id, AcDb::kForWrite);
  resbuf* unknown = acutBuildList(1001, L"NOAPP", 1000, L"v", 0);
  EXPECT_EQ(obj->setXData(unknown), Acad::eKeyNotFound);
  acutRelRb(unknown);
  {
    // The block closes the table before the data that relies on the new name is set.
    AcDbRegAppTablePointer apps(&db, AcDb::kForWrite);
    auto* rec = new AcDbRegAppTableRecord();
    rec->setName(L"QENAPP");
    ASSERT_EQ(apps->add(rec), Acad::eOk);
    rec->close();
  }
  resbuf* data = acutBuildList(1001, L"QENAPP", 1000, L"hello", 1070, 3, 1001, L"ACAD", 1040, 2.5, 0);
  ASSERT_EQ(obj->setXData(data), Acad::eOk);
  acutRelRb(data);
  // Asking by name ignores case and returns one group with its 1001 heading. The chain ends after
  // the integer 3 and does not run on into the ACAD group.
  resbuf* mine = obj->xData(L"qenapp");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->restype, 1001);
  EXPECT_STREQ(mine->rbnext->resval.rstring, L"hello");
  EXPECT_EQ(mine->rbnext->rbnext->resval.rint, 3);
  EXPECT_EQ(mine->rbnext->rbnext->rbnext, nullptr);
  acutRelRb(mine);
  // An application without data loses its group.
  resbuf* clear = acutBuildList(1001, L"QENAPP", 0);
  ASSERT_EQ(obj->setXData(clear), Acad::eOk);
  acutRelRb(clear);
  EXPECT_EQ(obj->xData(L"QENAPP"), nullptr);
  // Without a name all groups are returned. The chain now starts with ACAD, which the clearing
  // chain did not mention and so left alone.
  resbuf* all = obj->xData();
  ASSERT_NE(all, nullptr);
  EXPECT_STREQ(all->resval.rstring, L"ACAD");
  acutRelRb(all);
}

// A default-constructed database already holds the standard drawing. Names are asked for in mixed
// spelling, since table look-ups ignore case too.
TEST(NewDrawingTest, HoldsTheStandardTablesAndDictionaries) {
  AcDbDatabase db;
  // Building the standard content does not count as a change to the drawing.
  EXPECT_EQ(acdbGetDbmod(&db), 0);
  AcDbBlockTablePointer blocks(&db);
  EXPECT_TRUE(blocks->has(L"*MODEL_SPACE"));
  EXPECT_TRUE(blocks->has(L"*Paper_Space"));
  AcDbLayerTablePointer layers(&db);
  EXPECT_TRUE(layers->has(L"0"));
  AcDbLinetypeTablePointer linetypes(&db);
  for (const wchar_t* n : {L"ByBlock", L"BYLAYER", L"continuous"}) EXPECT_TRUE(linetypes->has(n)) << n;
  AcDbRegAppTablePointer apps(&db);
  EXPECT_TRUE(apps->has(L"ACAD"));
  AcDbTextStyleTablePointer styles(&db);
  EXPECT_TRUE(styles->has(L"Standard"));
  AcDbDimStyleTablePointer dims(&db);
  EXPECT_TRUE(dims->has(L"Standard"));
  AcDbViewTablePointer views(&db);
  AcDbUCSTablePointer ucs(&db);
  AcDbViewportTablePointer vports(&db);
  // For these three tables the test asks only that they exist and can be opened.
  EXPECT_EQ(views.openStatus(), Acad::eOk);
  EXPECT_EQ(ucs.openStatus(), Acad::eOk);
  EXPECT_EQ(vports.openStatus(), Acad::eOk);
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId());
  EXPECT_TRUE(nod->has(L"ACAD_GROUP"));
  EXPECT_TRUE(nod->has(L"ACAD_MATERIAL"));
  AcDbDictionaryPointer materials(db.materialDictionaryId());
  for (const wchar_t* n : {L"ByBlock", L"ByLayer", L"Global"}) EXPECT_TRUE(materials->has(n)) << n;
  AcDbObjectPointer<AcDbMaterial> byLayer(db.byLayerMaterial());
  EXPECT_STREQ(byLayer->name(), L"ByLayer");
  EXPECT_EQ(db.insunits(), AcDb::kUnitsMillimeters);
  EXPECT_EQ(db.clayer(), db.layerZero());
  EXPECT_EQ(db.celtype(), db.byLayerLinetype());
}

// Unlike a dictionary, a symbol table walks its records in the order they were added. Erased
// records are passed over unless a look-up asks for them.
TEST(SymbolTableTest, AddFindIterateSkippingErased) {
  AcDbDatabase db;
  AcDbLayerTablePointer layers(&db, AcDb::kForWrite);
  std::vector<AcDbObjectId> ids;
  for (const wchar_t* n : {L"Walls", L"Doors", L"Pipes"}) {
    auto* rec = new AcDbLayerTableRecord();
    ASSERT_EQ(rec->setName(n), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(layers->add(id, rec), Acad::eOk);
    rec->close();
    ids.push_back(id);
  }
  // "WALLS" clashes with "Walls" because case is ignored. The refused record stays with the caller
  // and is deleted below.
  auto* dup = new AcDbLayerTableRecord();
  dup->setName(L"WALLS");
  EXPECT_EQ(layers->add(dup), Acad::eDuplicateKey);
  EXPECT_EQ(dup->setName(L"a<b"), Acad::eInvalidSymbolTableName);
  delete dup;
  EXPECT_EQ(layers->add(static_cast<AcDbLayerTableRecord*>(nullptr)), Acad::eNullObjectPointer);
  {
    AcDbLayerTableRecordPointer doors(ids[1], AcDb::kForWrite);
    doors->erase();
  }
  AcDbObjectId id;
  EXPECT_EQ(layers->getAt(L"doors", id), Acad::eKeyNotFound);
  EXPECT_EQ(layers->getAt(L"doors", id, true), Acad::eOk);
  // getIdAt answers as getAt.
  EXPECT_EQ(layers->getIdAt(L"doors", id), Acad::eKeyNotFound);
  // The id still held the erased record from the look-up before, so a null here shows that a
  // failed search resets it.
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(layers->getIdAt(L"PIPES", id), Acad::eOk);
  EXPECT_EQ(id, ids[2]);
  EXPECT_EQ(layers->getIdAt(L"doors", id, true), Acad::eOk);
  EXPECT_EQ(id, ids[1]);
  // The iterator is handed to the caller, who deletes it after the walk.
  AcDbLayerTableIterator* it = nullptr;
  layers->newIterator(it);
  std::vector<std::wstring> names;
  for (; !it->done(); it->step()) {
    AcDbLayerTableRecord* rec = nullptr;
    ASSERT_EQ(it->getRecord(rec), Acad::eOk);
    names.push_back(rec->name());
    rec->close();
  }
  delete it;
  // Layer 0 comes with the new drawing and so stands first; Doors is erased and missing.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"0", L"Walls", L"Pipes"}));

  AcDbBlockTablePointer blocks(&db, AcDb::kForWrite);
  auto* anon = new AcDbBlockTableRecord();
  anon->setName(L"*U");
  ASSERT_EQ(blocks->add(anon), Acad::eOk);
  EXPECT_TRUE(anon->isAnonymous());
  EXPECT_EQ(anon->name(), L"*U0");
  anon->close();
}

TEST(SymbolTableTest, AnonymousBlocksTakeTheSmallestFreeNumber) {
  AcDbDatabase db;
  AcDbBlockTablePointer blocks(&db, AcDb::kForWrite);
  // Adds a block and returns its id with the name it ended up with. The name is read after the
  // add, because that is when "*U" gets its number.
  const auto add = [&](const wchar_t* name) {
    auto* block = new AcDbBlockTableRecord();
    block->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(blocks->add(id, block), Acad::eOk);
    const std::wstring made = block->name();
    block->close();
    return std::make_pair(id, made);
  };
  // "*U01" and "*UX" hold no number; "*u2" holds 2 whatever the case.
  add(L"*U01");
  add(L"*UX");
  add(L"*u2");
  // 0 and 1 are free and taken in turn; 2 is held by "*u2", so the third anonymous block gets 3.
  const auto first = add(L"*U");
  EXPECT_EQ(first.second, L"*U0");
  EXPECT_EQ(add(L"*U").second, L"*U1");
  EXPECT_EQ(add(L"*U").second, L"*U3");
  // Erasing the holder of 0 frees the number, and the next block takes it rather than going on to
  // 4.
  AcDbObject* erased = nullptr;
  ASSERT_EQ(acdbOpenObject(erased, first.first, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(erased->erase(), Acad::eOk);
  erased->close();
  EXPECT_EQ(add(L"*U").second, L"*U0");
}

// A layer starts with the default weight, refuses values outside the standard set and keeps an
// accepted one through a save and a read.
TEST(SymbolTableTest, LayerLineWeightTakesStandardWeightsAndIsFiled) {
  const std::wstring path = testFile("layers.dwg");
  AcDbHandle handle;
  {
    AcDbDatabase db;
    AcDbLayerTablePointer layers(&db, AcDb::kForWrite);
    auto* rec = new AcDbLayerTableRecord();
    rec->setName(L"Pipes");
    EXPECT_EQ(rec->lineWeight(), AcDb::kLnWtByLwDefault);
    // A layer cannot take its weight from a layer or a block. 17 is no standard weight, and 212 is
    // one more than the largest.
    for (int refused : {int(AcDb::kLnWtByLayer), int(AcDb::kLnWtByBlock), 17, 212})
      EXPECT_EQ(rec->setLineWeight(static_cast<AcDb::LineWeight>(refused)), Acad::eInvalidInput) << refused;
    EXPECT_EQ(rec->lineWeight(), AcDb::kLnWtByLwDefault);
    AcDbObjectId id;
    ASSERT_EQ(layers->add(id, rec), Acad::eOk);
    EXPECT_EQ(rec->setLineWeight(AcDb::kLnWt211), Acad::eOk);
    rec->close();
    layers.close();
    // The handle is stored in the drawing and stays the same in the database read back, while the
    // id is of use only in this one.
    handle = id.handle();
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(db.getAcDbObjectId(id, false, handle), Acad::eOk);
  AcDbLayerTableRecordPointer pipes(id);
  ASSERT_EQ(pipes.openStatus(), Acad::eOk);
  EXPECT_EQ(pipes->lineWeight(), AcDb::kLnWt211);
}

// A group keeps its members in the order appended, refuses one it already has, and registers
// itself as a persistent reactor on each object appended.
TEST(GroupTest, MembersInOrderAndGroupAsReactor) {
  AcDbDatabase db;
  const AcDbObjectId a = addTestObject(db, L"a", 1);
  const AcDbObjectId b = addTestObject(db, L"b", 2);
  AcDbDictionary* groups = nullptr;
  ASSERT_EQ(db.getGroupDictionary(groups, AcDb::kForWrite), Acad::eOk);
  auto* group = new AcDbGroup(L"pipes");
  AcDbObjectId gid;
  ASSERT_EQ(groups->setAt(L"*", group, gid), Acad::eOk);
  groups->close();
  EXPECT_EQ(group->append(a), Acad::eOk);
  EXPECT_EQ(group->append(b), Acad::eOk);
  EXPECT_EQ(group->append(a), Acad::eDuplicateKey);
  EXPECT_TRUE(group->isAnonymous());
  AcDbObjectIdArray members;
  EXPECT_EQ(group->allEntityIds(members), 2u);
  EXPECT_EQ(members[0], a);
  group->close();
  AcDbObjectPointer<QenDbTestObject> obj(a);
  EXPECT_TRUE(obj->hasPersistentReactor(gid));
}

}  // namespace

namespace {

// The record a scan of the table in order finds for the name (the first live one, else with
// getErased the first erased one), as the table answered before it kept a name index.
AcDbObjectId scannedRecord(const AcDbSymbolTable* table, const std::wstring& name, bool getErased) {
  AcDbObjectId erased;
  for (const AcDbObjectId& id : table->recordIds()) {
    AcDbSymbolTableRecord* rec = nullptr;
    // Erased records are opened as well, since they may be the answer when getErased is set.
    if (acdbOpenObject(rec, id, AcDb::kForRead, true) != Acad::eOk) continue;
    std::wstring own = rec->name();
    const bool dead = rec->isErased();
    rec->close();
    // The sizes are compared first because the three-iterator comparison reads as many characters
    // from name as own has.
    if (own.size() != name.size() ||
        !std::equal(own.begin(), own.end(), name.begin(), [](wchar_t a, wchar_t b) { return std::towupper(a) == std::towupper(b); }))
      continue;
    // A live record wins at once, even if an erased one of the same name came earlier in the
    // table. The first erased one is only remembered, in case no live one follows.
    if (!dead) return id;
    if (erased.isNull()) erased = id;
  }
  return getErased ? erased : AcDbObjectId();
}

// The smallest number no live "*U<n>" record holds, by a scan.
std::wstring scannedAnonymousName(const AcDbSymbolTable* table) {
  // Ends at the first number without a live holder. Erased records do not count, so with 0 and 1
  // live and 2 erased the answer is *U2.
  for (unsigned n = 0;; ++n)
    if (scannedRecord(table, L"*U" + std::to_wstring(n), false).isNull()) return L"*U" + std::to_wstring(n);
}

}  // namespace

// Adding, erasing, unerasing and renaming records in any order, each look-up by name and each
// anonymous name answers what a scan of the table answers.
TEST(SymbolTableTest, NameLookupsAnswerWhatAScanFinds) {
  AcDbDatabase db;
  // The generator's sequence is fixed by the standard, so a failing step number points to the same
  // operation on every run.
  std::mt19937 random(11);
  // "*U1", "*u3" and "*U7" hold numbers that generated names must avoid, while "*U05" with its
  // leading zero holds none.
  const std::vector<std::wstring> pool = {L"Pipe", L"PIPE2", L"duct", L"*U1", L"*u3", L"*U05", L"Tray", L"*U7"};
  std::vector<AcDbObjectId> added;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  for (int step = 0; step < 400; ++step) {
    // 0 adds an anonymous block, 1 adds a name from the pool, 2 erases, 3 unerases, 4 renames to a
    // pool name, and 5 renames to a pool name with an x added. While nothing has been added, every
    // draw becomes an add.
    const int what = static_cast<int>(random() % 6);
    if (what <= 1 || added.empty()) {
      const std::wstring name = what == 0 ? L"*U" : pool[random() % pool.size()];
      // The expected name is worked out before the add, since the scan has to see the table as add
      // will see it.
      const std::wstring expected = what == 0 ? scannedAnonymousName(blocks) : name;
      const bool free = scannedRecord(blocks, expected, false).isNull();
      auto* block = new AcDbBlockTableRecord();
      block->setName(name.c_str());
      AcDbObjectId id;
      const Acad::ErrorStatus es = blocks->add(id, block);
      ASSERT_EQ(es, free ? Acad::eOk : Acad::eDuplicateKey) << step;
      if (es != Acad::eOk) {
        // A refused block was never filed, so it is deleted here. The table has not changed, and
        // the look-ups below are skipped for this step.
        delete block;
        continue;
      }
      EXPECT_EQ(std::wstring(block->name()), expected) << step;
      block->close();
      added.push_back(id);
    } else {
      AcDbBlockTableRecord* rec = nullptr;
      ASSERT_EQ(acdbOpenObject(rec, added[random() % added.size()], AcDb::kForWrite, true), Acad::eOk);
      // When the record is not in the state the operation needs, nothing is changed, but the
      // look-ups below still run.
      if (what == 2 && !rec->isErased()) {
        EXPECT_EQ(rec->erase(), Acad::eOk);
      } else if (what == 3 && rec->isErased()) {
        // Unerasing a record whose name a live one took since is refused or allowed alike
        // by both: only the look-ups are compared.
        rec->erase(false);
      } else if (what >= 4 && !rec->isErased()) {
        const std::wstring name = pool[random() % pool.size()] + (what == 5 ? L"x" : L"");
        const AcDbObjectId holder = scannedRecord(blocks, name, false);
        // A rename succeeds when no live record has the name or when the holder is the record
        // itself, as in a mere change of case.
        EXPECT_EQ(rec->setName(name.c_str()) == Acad::eOk, holder.isNull() || holder == rec->objectId()) << step;
      }
      rec->close();
    }
    for (std::wstring name : pool) {
      // Each pool name is tried as it is and with the x that renames add, together with three
      // numbered names that the generator may or may not have reached.
      for (const std::wstring& probe : {name, name + L"x", std::wstring(L"*U0"), std::wstring(L"*U2"), std::wstring(L"*U9")}) {
        for (bool getErased : {false, true}) {
          AcDbObjectId id;
          const AcDbObjectId expected = scannedRecord(blocks, probe, getErased);
          EXPECT_EQ(blocks->getAt(probe.c_str(), id, getErased), expected.isNull() ? Acad::eKeyNotFound : Acad::eOk);
          // Also compared when nothing is found: the expected id is then null, so a stale id left
          // by a failed look-up would fail.
          EXPECT_EQ(id, expected) << step << " " << std::string(probe.begin(), probe.end());
        }
      }
    }
    for (const AcDbObjectId& id : added) EXPECT_EQ(blocks->has(id), !id.isErased());
  }
  blocks->close();
}
