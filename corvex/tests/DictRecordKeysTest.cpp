// Keys of dictionary records when they are cloned into another drawing.
#include "corvex/framework/qenDictRecordKeys.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbXrecord.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/AcDbXrefLoad.h>
#include <qentest/TestEnv.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks how dictionary keys get a numbered prefix, lose it again, are read back from object ids
// and take on an external reference's name. The fixture gives its tests a fresh in-memory drawing
// that is also the working database. dictWith fills one named dictionary in it and hands that back
// still open, so a test must close it before the drawing goes away. The last test stands apart and
// checks a per-drawing setting across two lifetimes.
class DictKeysTest : public ::testing::Test {
protected:
  void SetUp() override {
    db = std::make_unique<AcDbDatabase>(true, true);
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
  }
  void TearDown() override {
    // The host keeps a plain pointer, so it is cleared before the drawing it points to is deleted.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    db.reset();
  }
  // An open dictionary holding records under the keys.
  AcDbDictionary* dictWith(std::initializer_list<const wchar_t*> keys) {
    AcDbDictionary* dict = getNamedObjectsSubDict(L"QEN_ISO_DICT", true, db.get());
    EXPECT_NE(dict, nullptr);
    for (const wchar_t* key : keys) {
      AcDbObjectId id;
      // setAt hands the record to the drawing, so it is closed here and not deleted.
      auto* rec = new AcDbXrecord();
      EXPECT_EQ(dict->setAt(key, rec, id), Acad::eOk);
      rec->close();
    }
    return dict;
  }
  std::unique_ptr<AcDbDatabase> db;
};

}  // namespace

TEST_F(DictKeysTest, UniqueKeysAndStrippingThem) {
  AcDbDictionary* dict = dictWith({L"$0$ISO"});
  CString key(L"ISO");
  // The plain key ISO is free, yet it still gets a prefix; 0 is taken by $0$ISO, so the number
  // becomes 1.
  EXPECT_TRUE(makeUniqueDictKey(key, dict));
  EXPECT_EQ(key, CString(L"$1$ISO"));
  dict->close();

  // A prefix is a dollar sign, digits and a dollar sign with some key left after it. One prefix
  // goes per call, so $0$$1$A becomes $1$A, and a refused key stays as it was.
  struct Case {
    const wchar_t* in;
    bool stripped;
    const wchar_t* out;
  } cases[] = {{L"$12$ISO", true, L"ISO"}, {L"$12$", false, L"$12$"},   {L"$$ISO", false, L"$$ISO"},
               {L"12$ISO", false, L"12$ISO"}, {L"$1a$ISO", false, L"$1a$ISO"}, {L"$0$$1$A", true, L"$1$A"}};
  for (const Case& c : cases) {
    CString k(c.in);
    EXPECT_EQ(stripUniqueDictKeyPrefix(k), c.stripped) << CStringA(c.in).GetString();
    EXPECT_EQ(k, CString(c.out));
  }
}

TEST_F(DictKeysTest, RecordKeysAndSubDictionaries) {
  AcDbDictionary* dict = dictWith({L"MW"});
  AcDbObjectId recordId;
  dict->getAt(L"MW", recordId);
  const AcDbObjectId dictId = dict->objectId();
  // An entry that is a record, not a dictionary, answers null and is closed again.
  EXPECT_EQ(getSubDict(L"MW", true, dict), nullptr);
  dict->close();
  AcDbXrecord* rec = nullptr;
  // Opening for write fails while a reader is still open, so this shows that getSubDict closed the
  // record it turned down.
  EXPECT_EQ(acdbOpenObject(rec, recordId, AcDb::kForWrite), Acad::eOk);
  rec->close();

  CString dictKey, recordKey;
  EXPECT_TRUE(getDictRecordKeys(dictId, recordId, db.get(), dictKey, recordKey));
  EXPECT_EQ(dictKey, CString(L"QEN_ISO_DICT"));
  EXPECT_EQ(recordKey, CString(L"MW"));
  // The dictionary is not an entry of itself, so no record key can be found.
  EXPECT_FALSE(getDictRecordKeys(dictId, dictId, db.get(), dictKey, recordKey));

  EXPECT_EQ(getNamedObjectsSubDict(L"MISSING", false, db.get()), nullptr);
  AcDbDictionary* made = getNamedObjectsSubDict(L"MADE", true, db.get());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isWriteEnabled());
  const AcDbObjectId madeId = made->objectId();
  made->close();
  AcDbDictionary* again = getNamedObjectsSubDict(L"MADE", false, db.get());
  ASSERT_NE(again, nullptr);
  // The same id shows that the second call found the dictionary made by the first.
  EXPECT_EQ(again->objectId(), madeId);
  again->close();
}

TEST_F(DictKeysTest, XrefKeysCarryTheXrefsName) {
  const std::string file = qentest::testPath("Grundriss.dwg").string();
  {
    AcDbDatabase xref(true, true);
    // Attaching needs a drawing file on disk, so an empty one is written first.
    ASSERT_EQ(xref.saveAs(CString(file.c_str()).GetString()), Acad::eOk);
  }
  AcDbObjectId block;
  ASSERT_EQ(acdbAttachXref(db.get(), CString(file.c_str()).GetString(), L"GRUNDRISS", block), Acad::eOk);
  AcDbDictionary* dict = dictWith({L"GRUNDRISS$0$ISO"});
  CString key(L"ISO");
  EXPECT_FALSE(makeXrefDictKey(key, db.get(), dict));  // the host drawing is no external reference
  AcDbDatabase stranger(true, true);
  EXPECT_FALSE(makeXrefDictKey(key, &stranger, dict));
  // Attaching alone loads nothing; the database appears after acdbLoadXrefs.
  EXPECT_EQ(acdbLoadedXrefDatabase(block), nullptr);

  ASSERT_EQ(acdbLoadXrefs(db.get()), Acad::eOk);
  AcDbDatabase* bound = acdbLoadedXrefDatabase(block);
  ASSERT_NE(bound, nullptr);
  AcDbXrefGraph graph;
  ASSERT_EQ(acedGetCurDwgXrefGraph(graph), Acad::eOk);
  EXPECT_EQ(graph.xrefNode(block)->database(), bound);

  EXPECT_TRUE(makeXrefDictKey(key, bound, dict));
  EXPECT_EQ(key, CString(L"GRUNDRISS$1$ISO"));

  // Without extended names a long form keeps within 31 characters and differs per number.
  acdbSetExtnames(bound, false);
  EXPECT_FALSE(acdbGetExtnames(bound));
  CString longKey(L"EINE_SEHR_LANGE_DAEMMUNGSBEZEICHNUNG");
  // The key of 36 characters is cut to 29 so that $0 still fits: 29 + 2 = 31. The reference's name
  // is left out of this form.
  EXPECT_TRUE(makeXrefDictKey(longKey, bound, dict));
  EXPECT_EQ(longKey, CString(L"EINE_SEHR_LANGE_DAEMMUNGSBEZE$0"));
  EXPECT_EQ(longKey.GetLength(), 31);
  dict->close();
  acdbUnloadXrefs(db.get());
  EXPECT_EQ(acdbLoadedXrefDatabase(block), nullptr);
}

// Settings kept by a drawing's address must go with the drawing, or a later one at the same
// address would inherit them.
TEST(XrefLoad, ANewDrawingAtAnOldAddressStartsAfresh) {
  auto* first = new AcDbDatabase(true, true);
  acdbSetExtnames(first, false);
  delete first;
  // Whatever address the next drawing gets, it has the default.
  AcDbDatabase second(true, true);
  EXPECT_TRUE(acdbGetExtnames(&second));
  EXPECT_FALSE(acdbGetExtnames(nullptr));
}
