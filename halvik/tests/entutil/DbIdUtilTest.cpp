// Dictionary entries copied between drawings, owners and handle texts.
#include "halvik/qenDbIdUtil.h"

#include "EntUtilFixture.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>

#include <cwchar>
#include <string>

using entutiltest::EntUtilTest;

namespace {

// The helpers hand back ids and close whatever they opened. A test can therefore open the same
// objects again for writing, and so can the functions under test.
class DbIdUtilTest : public EntUtilTest {
protected:
  // A dictionary under key in the named-object dictionary of in.
  AcDbObjectId addDictionary(AcDbDatabase* in, const wchar_t* key) {
    AcDbDictionary* nod = nullptr;
    EXPECT_EQ(in->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dictionary = new AcDbDictionary();
    AcDbObjectId id;
    EXPECT_EQ(nod->setAt(key, dictionary, id), Acad::eOk);
    // After setAt the database owns the new dictionary, so it is closed here and not deleted. Left
    // open, it could not be opened for writing by addRecord.
    dictionary->close();
    nod->close();
    return id;
  }

  // An XRecord holding the text under key in the dictionary.
  AcDbObjectId addRecord(const AcDbObjectId& dictionaryId, const wchar_t* key, const wchar_t* text) {
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, dictionaryId, AcDb::kForWrite), Acad::eOk);
    auto* record = new AcDbXrecord();
    // The list is one text item of type 1, ended by 0. The record takes its own copy of the chain,
    // so the chain is released right after.
    resbuf* chain = acutBuildList(1, text, 0);
    record->setFromRbChain(chain);
    acutRelRb(chain);
    AcDbObjectId id;
    // Setting a key that is already in use puts the new record in its place, so the id of the
    // earlier record no longer answers to that key.
    EXPECT_EQ(dictionary->setAt(key, record, id), Acad::eOk);
    record->close();
    dictionary->close();
    return id;
  }

  static std::wstring recordText(const AcDbObjectId& id) {
    AcDbXrecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return L"<none>";
    resbuf* chain = nullptr;
    record->rbChain(&chain);
    record->close();
    std::wstring text = chain != nullptr && chain->restype == 1 ? chain->resval.rstring : L"<empty>";
    acutRelRb(chain);
    return text;
  }

  // The id starts as null and the status of getAt is ignored, so a missing dictionary and a
  // missing key both come back as a null id.
  static AcDbObjectId entryOf(const AcDbObjectId& dictionaryId, const wchar_t* key) {
    AcDbDictionary* dictionary = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(dictionary, dictionaryId, AcDb::kForRead) != Acad::eOk) return id;
    dictionary->getAt(key, id);
    dictionary->close();
    return id;
  }
};

}  // namespace

TEST_F(DbIdUtilTest, ReplaceCopiesUnderTheKeyWithAnUnderscoreForAnAsterisk) {
  const AcDbObjectId source = addDictionary(db.get(), L"SOURCE");
  const AcDbObjectId starred = addRecord(source, L"*Special", L"star");
  // The target lies in a second database, so the copy has to cross from one drawing to the other.
  // The id's database is checked below for that reason.
  other = std::make_unique<AcDbDatabase>(true, true);
  const AcDbObjectId target = addDictionary(other.get(), L"TARGET");

  const AcDbObjectId copy = cloneDictEntry(starred, target, AcDb::kDrcReplace, true);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.database(), other.get());
  EXPECT_EQ(entryOf(target, L"_Special"), copy);
  // The starred key must not appear as well: the copy is stored once, under the changed name.
  EXPECT_TRUE(entryOf(target, L"*Special").isNull());
  EXPECT_EQ(recordText(copy), L"star");
}

TEST_F(DbIdUtilTest, ReplaceWithOverwriteKeepsTheLiveEntryAndCopiesIntoIt) {
  const AcDbObjectId source = addDictionary(db.get(), L"SOURCE");
  const AcDbObjectId entry = addRecord(source, L"Data", L"new");
  const AcDbObjectId target = addDictionary(db.get(), L"TARGET");
  const AcDbObjectId existing = addRecord(target, L"DATA", L"old");

  // Keys are compared without regard to case, so "Data" finds "DATA". The content is copied into
  // the record found there, which keeps its id, so whatever refers to that id stays valid.
  EXPECT_EQ(cloneDictEntry(entry, target, AcDb::kDrcReplace, true), existing);
  EXPECT_EQ(recordText(existing), L"new");

  // Without overwrite a new copy takes the key.
  addRecord(source, L"Data", L"newer");
  // The record just added replaced the first one under "Data" in the source, so the id has to be
  // looked up again.
  const AcDbObjectId newer = entryOf(source, L"Data");
  const AcDbObjectId copy = cloneDictEntry(newer, target, AcDb::kDrcReplace, false);
  ASSERT_FALSE(copy.isNull());
  EXPECT_NE(copy, existing);
  EXPECT_EQ(entryOf(target, L"Data"), copy);
  EXPECT_EQ(recordText(copy), L"newer");

  // An erased entry of the key counts as none.
  EraseObject(copy);
  // Overwrite is asked for, but the record under the key is erased and there is nothing live to
  // copy into. A fresh record takes the key, with an id different from the erased one.
  const AcDbObjectId again = cloneDictEntry(newer, target, AcDb::kDrcReplace, true);
  ASSERT_FALSE(again.isNull());
  EXPECT_NE(again, copy);
  EXPECT_EQ(entryOf(target, L"Data"), again);
}

TEST_F(DbIdUtilTest, OtherRulesCloneThroughTheTargetDatabase) {
  const AcDbObjectId source = addDictionary(db.get(), L"SOURCE");
  addRecord(source, L"One", L"1");
  addRecord(source, L"Two", L"2");
  other = std::make_unique<AcDbDatabase>(true, true);
  const AcDbObjectId target = addDictionary(other.get(), L"TARGET");

  // The target dictionary alone tells where the clone goes: the source entry is in one database
  // and the result must be in the other.
  const AcDbObjectId one = cloneDictEntry(entryOf(source, L"One"), target, AcDb::kDrcIgnore, false);
  ASSERT_FALSE(one.isNull());
  EXPECT_EQ(one.database(), other.get());
  EXPECT_EQ(recordText(one), L"1");

  AcDbDictionary* dictionary = nullptr;
  ASSERT_EQ(acdbOpenObject(dictionary, source, AcDb::kForRead), Acad::eOk);
  // Runs over both entries of the source. "One" already has a live copy in the target, so with
  // overwrite that copy keeps its id; "Two" has none and gets a new record.
  cloneDict(dictionary, target, AcDb::kDrcReplace, true);
  dictionary->close();
  EXPECT_EQ(entryOf(target, L"One"), one);
  EXPECT_EQ(recordText(entryOf(target, L"Two")), L"2");

  // A null source or a null target yields a null id, whichever rule is asked for.
  EXPECT_TRUE(cloneDictEntry(AcDbObjectId::kNull, target, AcDb::kDrcIgnore, false).isNull());
  EXPECT_TRUE(cloneDictEntry(entryOf(source, L"One"), AcDbObjectId::kNull, AcDb::kDrcReplace, false).isNull());
}

TEST_F(DbIdUtilTest, OwnerOfAnObject) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  AcDbBlockTableRecord* model = GetSpaceRecord(db.get(), ACDB_MODEL_SPACE, AcDb::kForRead);
  ASSERT_NE(model, nullptr);
  const AcDbObjectId modelId = model->objectId();
  model->close();
  // addLine puts the line into model space, so its owner is the model space record. Once the line
  // is erased no owner is reported.
  EXPECT_EQ(ownerIdFrom(line), modelId);
  EraseObject(line);
  EXPECT_TRUE(ownerIdFrom(line).isNull());
}

TEST_F(DbIdUtilTest, HandleTextsOfTheWorkingDatabaseAndBack) {
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  // A handle has at most 16 hexadecimal digits, and the last place holds the terminator.
  wchar_t digits[17] = {};
  line.handle().getIntoAsciiBuffer(digits);
  const CString handle(digits);
  // The flag makes no difference here because the line belongs to the working database. It matters
  // only for an object of another database, as the next test shows.
  EXPECT_EQ(handleStringFromObjId(line, true), handle);
  EXPECT_EQ(handleStringFromObjId(line, false), handle);
  EXPECT_EQ(handleStringFromObjId(AcDbObjectId::kNull, true), CString());

  // Text before a bar is skipped. The class filter also accepts a base class, so a line passes as
  // an entity but not as a block reference. A bare handle needs a database to be looked up in, and
  // an empty text, an unused handle or a text that is no handle gives a null id.
  const struct {
    CString text;
    AcDbDatabase* db;
    const AcRxClass* cls;
    bool found;
  } cases[] = {
      {handle, db.get(), nullptr, true},
      {CString(L"XREF|") + handle, db.get(), nullptr, true},
      {handle, db.get(), AcDbLine::desc(), true},
      {handle, db.get(), AcDbEntity::desc(), true},
      {handle, db.get(), AcDbBlockReference::desc(), false},
      {handle, nullptr, nullptr, false},
      {CString(L""), db.get(), nullptr, false},
      {CString(L"FFFFF0"), db.get(), nullptr, false},
      {CString(L"no handle"), db.get(), nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(objIdFromHandleString(c.text, c.db, c.cls, false), c.found ? line : AcDbObjectId::kNull)
        << static_cast<const wchar_t*>(c.text);

  EraseObject(line);
  EXPECT_TRUE(objIdFromHandleString(handle, db.get(), nullptr, false).isNull());
  // The last argument decides whether an erased object still counts. With it set the id comes
  // back, and the class filter works on the erased line too.
  EXPECT_EQ(objIdFromHandleString(handle, db.get(), nullptr, true), line);
  EXPECT_EQ(objIdFromHandleString(handle, db.get(), AcDbLine::desc(), true), line);
}

TEST_F(DbIdUtilTest, HandleTextOfAnotherDatabaseNamesItByAddress) {
  ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
  AcApDocument* document = acDocManager->curDocument();
  ASSERT_NE(document, nullptr);
  AcDbDatabase* docDb = document->database();
  // addLine writes to the working database, so the new document's database takes that role for one
  // call. Afterwards db is the working one again and the line belongs to a foreign database.
  acdbHostApplicationServices()->setWorkingDatabase(docDb);
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  acdbHostApplicationServices()->setWorkingDatabase(db.get());

  const CString text = handleStringFromObjId(line, true);
  wchar_t digits[17] = {};
  line.handle().getIntoAsciiBuffer(digits);
  // The text is the handle, then "#", then the address. The mark therefore stands at the index
  // equal to the number of digits: for a handle of two digits, at 2.
  ASSERT_EQ(text.Find(L'#'), static_cast<int>(std::wcslen(digits)));
  EXPECT_EQ(handleStringFromObjId(line, false), CString(digits));
  // The address overrides the database given.
  EXPECT_EQ(objIdFromHandleString(text, db.get(), nullptr, false), line);
  EXPECT_EQ(objIdFromHandleString(text, nullptr, nullptr, false), line);

  // A database of no document is taken by its address only when it is the one given.
  other = std::make_unique<AcDbDatabase>(true, true);
  // The same switch as above, now with a database that no document holds.
  acdbHostApplicationServices()->setWorkingDatabase(other.get());
  const AcDbObjectId side = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 2, 0));
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  const CString sideText = handleStringFromObjId(side, true);
  EXPECT_TRUE(objIdFromHandleString(sideText, nullptr, nullptr, false).isNull());
  EXPECT_EQ(objIdFromHandleString(sideText, other.get(), nullptr, false), side);

  // Addresses that name no known database are never followed.
  for (const wchar_t* bad : {L"#0000000000001234", L"#", L"#xyz", L"#00000000000000000001"})
    EXPECT_TRUE(objIdFromHandleString(CString(digits) + bad, db.get(), nullptr, false).isNull()) << bad;

  // The document owns its database, so closing it comes last: the line's id and the address in its
  // text are of no use afterwards.
  EXPECT_EQ(acDocManager->closeDocument(document), Acad::eOk);
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
}
