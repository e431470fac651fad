// Records read from a drawing file: they live in memory their database keeps for them, and their
// values stay as they were filed until they change. Changing, undoing, copying, cloning, erasing,
// reading another drawing into the database and dropping it must all keep them sound.
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrecord.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DbTestSupport.h"

namespace {

// Enough records for the reader's memory to take several blocks.
constexpr int kRecords = 20'000;

std::wstring keyOf(int i) { return L"R" + std::to_wstring(i); }

// The values of record i: plain ones, a chunk; every 1000th also refers to record 0.
resbuf* valuesOf(int i, AcDbObjectId first) {
  static const char bytes[] = {7, 0, 9};
  ads_binary chunk{static_cast<short>(sizeof bytes), const_cast<char*>(bytes)};
  ads_point p = {1.0 * i, -2, 3};
  const std::wstring text = L"record " + std::to_wstring(i);
  resbuf* head = acutBuildList(90, i, 40, 0.5 * i, 1, text.c_str(), 10, p, 70, i % 300, 310, &chunk, 0);
  if (i % 1000 == 999 && !first.isNull()) {
    const std::int64_t name[2] = {first.asOldId(), 0};
    resbuf* tail = head;
    while (tail->rbnext) tail = tail->rbnext;
    tail->rbnext = acutBuildList(340, name, 0);
  }
  return head;
}

// The first values of the record's chain: its number (code 90) and its text (code 1), and the
// id its code 340 refers to (null without one).
struct Seen {
  int number = -1;
  std::wstring text;
  AcDbObjectId reference;
};

Seen seen(AcDbObjectId id) {
  Seen s;
  AcDbObjectPointer<AcDbXrecord> x(id, AcDb::kForRead, true);
  EXPECT_EQ(x.openStatus(), Acad::eOk);
  if (x.openStatus() != Acad::eOk) return s;
  resbuf* chain = nullptr;
  EXPECT_EQ(x->rbChain(&chain), Acad::eOk);
  for (const resbuf* rb = chain; rb; rb = rb->rbnext) {
    if (rb->restype == 90) s.number = static_cast<int>(rb->resval.rlong);
    if (rb->restype == 1) s.text = rb->resval.rstring;
    if (rb->restype == 340) s.reference.setFromOldId(static_cast<std::intptr_t>(rb->resval.rlname[0]));
  }
  acutRelRb(chain);
  return s;
}

void setValues(AcDbObjectId id, int i) {
  AcDbObjectPointer<AcDbXrecord> x(id, AcDb::kForWrite);
  ASSERT_EQ(x.openStatus(), Acad::eOk);
  resbuf* chain = valuesOf(i, AcDbObjectId());
  EXPECT_EQ(x->setFromRbChain(chain), Acad::eOk);
  acutRelRb(chain);
}

std::vector<char> bytesOf(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

AcDbObjectId recordIn(AcDbDatabase& db, int i) {
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId());
  AcDbObjectId dictId, id;
  EXPECT_EQ(nod->getAt(L"RECORDS", dictId), Acad::eOk);
  AcDbDictionaryPointer dict(dictId);
  EXPECT_EQ(dict->getAt(keyOf(i).c_str(), id), Acad::eOk);
  return id;
}

// A drawing of kRecords records under "RECORDS", the first offset by base in its numbers.
void saveDrawing(const std::wstring& path, int base) {
  AcDbDatabase db;
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  auto* dict = new AcDbDictionary();
  AcDbObjectId dictId;
  ASSERT_EQ(nod->setAt(L"RECORDS", dict, dictId), Acad::eOk);
  nod.close();
  AcDbObjectId first;
  for (int i = 0; i < kRecords; ++i) {
    auto* x = new AcDbXrecord();
    resbuf* chain = valuesOf(base + i, first);
    EXPECT_EQ(x->setFromRbChain(chain), Acad::eOk);
    acutRelRb(chain);
    AcDbObjectId id;
    ASSERT_EQ(dict->setAt(keyOf(i).c_str(), x, id), Acad::eOk);
    x->close();
    if (i == 0) first = id;
  }
  dict->close();
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
}

// Files what a record files before its chain's elements: the object's fields, its flags and a
// chain count of elements.
void fileRecordHead(AcDbDwgMemoryFiler& filer, std::uint32_t elements) {
  AcDbXrecord empty;
  EXPECT_EQ(empty.AcDbObject::dwgOutFields(&filer), Acad::eOk);
  filer.writeBool(true);
  filer.writeInt16(0);
  filer.writeUInt32(elements);
}

}  // namespace

TEST(XrecordReadTest, ReadRecordsStaySoundThroughChangesUndoCopiesClonesAndTheNextRead) {
  const std::wstring path = testFile("records.dwg");
  const std::wstring other = testFile("other.dwg");
  saveDrawing(path, 0);
  saveDrawing(other, 100'000);

  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  for (int i : {0, 1, 999, 4096, kRecords - 1}) {
    const Seen s = seen(recordIn(db, i));
    EXPECT_EQ(s.number, i);
    EXPECT_EQ(s.text, L"record " + std::to_wstring(i));
    EXPECT_EQ(s.reference, i % 1000 == 999 ? recordIn(db, 0) : AcDbObjectId()) << i;
  }
  // Saved again unchanged: the file as it was.
  const std::wstring again = testFile("again.dwg");
  ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
  EXPECT_EQ(bytesOf(again), bytesOf(path));

  // Changed within a command, then undone.
  db.beginUndoGroup();
  setValues(recordIn(db, 5), 55);
  setValues(recordIn(db, 999), 1999);
  db.endUndoGroup();
  EXPECT_EQ(seen(recordIn(db, 5)).number, 55);
  EXPECT_TRUE(seen(recordIn(db, 999)).reference.isNull());
  ASSERT_TRUE(db.undoLastGroup());
  EXPECT_EQ(seen(recordIn(db, 5)).number, 5);
  EXPECT_EQ(seen(recordIn(db, 999)).reference, recordIn(db, 0));

  // A copy takes the other's values; the other keeps them.
  {
    AcDbObjectPointer<AcDbXrecord> from(recordIn(db, 7));
    AcDbObjectPointer<AcDbXrecord> to(recordIn(db, 8), AcDb::kForWrite);
    ASSERT_EQ(to->copyFrom(from.object()), Acad::eOk);
  }
  EXPECT_EQ(seen(recordIn(db, 8)).number, 7);
  EXPECT_EQ(seen(recordIn(db, 7)).number, 7);

  // Erased and unerased, a record keeps its values; a clone has them as its own.
  {
    AcDbObjectPointer<AcDbXrecord> x(recordIn(db, 9), AcDb::kForWrite);
    ASSERT_EQ(x->erase(), Acad::eOk);
    ASSERT_EQ(x->erase(false), Acad::eOk);
  }
  EXPECT_EQ(seen(recordIn(db, 9)).number, 9);
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(recordIn(db, 10));
  ids.append(recordIn(db, 1999));
  ASSERT_EQ(db.deepCloneObjects(ids, db.namedObjectsDictionaryId(), map), Acad::eOk);
  AcDbIdPair pair(recordIn(db, 10), AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  setValues(recordIn(db, 10), 1010);
  EXPECT_EQ(seen(pair.value()).number, 10);

  // Another drawing read into the same database replaces every record.
  ASSERT_EQ(db.readDwgFile(other.c_str()), Acad::eOk);
  for (int i : {0, 5, 8, 999, kRecords - 1}) {
    const Seen s = seen(recordIn(db, i));
    EXPECT_EQ(s.number, 100'000 + i);
    EXPECT_EQ(s.reference, i % 1000 == 999 ? recordIn(db, 0) : AcDbObjectId()) << i;
  }
}

// A filed text holding a null unit: the record keeps what comes before it, as a chain always has.
TEST(XrecordReadTest, AFiledTextHoldingANullUnitKeepsWhatComesBeforeIt) {
  AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
  fileRecordHead(filer, 2);
  filer.writeInt16(1);
  filer.writeString(std::wstring(L"ab\0cd", 5));
  filer.writeInt16(90);
  filer.writeInt32(42);
  filer.rewind();
  AcDbXrecord record;
  ASSERT_EQ(record.dwgInFields(&filer), Acad::eOk);
  EXPECT_TRUE(filer.atEnd());
  resbuf* chain = nullptr;
  ASSERT_EQ(record.rbChain(&chain), Acad::eOk);
  ASSERT_NE(chain, nullptr);
  EXPECT_STREQ(chain->resval.rstring, L"ab");
  ASSERT_NE(chain->rbnext, nullptr);
  EXPECT_EQ(chain->rbnext->resval.rlong, 42);
  acutRelRb(chain);
  AcDbDwgMemoryFiler out(AcDb::kCopyFiler);
  ASSERT_EQ(record.dwgOutFields(&out), Acad::eOk);
  out.rewind();
  AcDbXrecord back;
  ASSERT_EQ(back.dwgInFields(&out), Acad::eOk);
  ASSERT_EQ(back.rbChain(&chain), Acad::eOk);
  EXPECT_STREQ(chain->resval.rstring, L"ab");
  acutRelRb(chain);
}

// A null unit anywhere in filed texts of every length up to a few units is found.
TEST(XrecordReadTest, ANullUnitAnywhereInAFiledTextIsFound) {
  for (std::size_t length = 1; length <= 5; ++length)
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", null at " << at);
      std::wstring text(length, static_cast<wchar_t>(0x80000000u));
      text[at] = L'\0';
      AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
      fileRecordHead(filer, 1);
      filer.writeInt16(1);
      filer.writeString(text);
      filer.rewind();
      AcDbXrecord record;
      ASSERT_EQ(record.dwgInFields(&filer), Acad::eOk);
      resbuf* chain = nullptr;
      ASSERT_EQ(record.rbChain(&chain), Acad::eOk);
      ASSERT_NE(chain, nullptr);
      EXPECT_EQ(std::wstring(chain->resval.rstring), text.substr(0, at));
      acutRelRb(chain);
    }
}
