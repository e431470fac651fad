/*
 * Checks that a chain of typed values set on an AcDbXrecord comes back the same through memory
 * filers, a DXF filer, a saved drawing and undo. A test builds the expected chain, sends the
 * record along a path, takes a chain from it with rbChain and compares the two element by element.
 * Chains built here or handed out by a record belong to the test, which releases them with
 * acutRelRb. A read that fails must leave the record's former values in place.
 */
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrecord.h>

#include <cstring>
#include <string>

#include "DbTestSupport.h"

namespace {

// Appends n elements "text 0", "text 1" ... of code 301 to the chain.
void appendTexts(resbuf* head, int n) {
  // The walk starts at the head, so the chain must have at least one element already.
  resbuf* tail = head;
  while (tail->rbnext) tail = tail->rbnext;
  for (int i = 0; i < n; ++i) {
    // The temporary string dies at the end of this statement, so the code relies on acutBuildList
    // copying the text.
    tail->rbnext = acutBuildList(301, (L"text " + std::to_wstring(i)).c_str(), 0);
    tail = tail->rbnext;
  }
}

// A chain of every value kind, long enough and with texts long enough to outgrow any small
// buffer a reader keeps on the side.
resbuf* everyKind(AcDbObjectId target) {
  static const char bytes[] = {1, 0, 2, 0, 3};
  ads_binary chunk{static_cast<short>(sizeof bytes), const_cast<char*>(bytes)};
  // A chunk of length 0 with no buffer, to cover the empty binary value.
  ads_binary none{0, nullptr};
  ads_point p = {1.5, -2, 3};
  const std::int64_t name[2] = {target.asOldId(), 0};
  const std::wstring longText(700, L'ß');
  // The value 1LL << 40 does not fit in 32 bits, so a path that cut it short would give 0 and be
  // noticed. The final 0 ends the argument list. These 14 elements and the 20 texts added below
  // make a chain of 34.
  resbuf* head = acutBuildList(1, L"first", 300, L"", 10, p, 40, 0.25, 70, -3, 90, 123456, 160, 1LL << 40, 310,
                               &chunk, 311, &none, 330, name, 340, name, 350, name, 360, name, 1000, longText.c_str(),
                               0);
  appendTexts(head, 20);
  return head;
}

// Walks both chains in step and compares only the union member that the element's code selects.
// The ASSERT macros return from this helper alone, so after a fatal mismatch the calling test
// still goes on to release its chains.
void expectSameChain(const resbuf* a, const resbuf* b) {
  int i = 0;
  for (; a && b; a = a->rbnext, b = b->rbnext, ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(a->restype, b->restype);
    // The codes were just found equal, so the kind taken from one chain holds for both.
    switch (acutResbufKind(a->restype)) {
      case AcResbufKind::kString: EXPECT_STREQ(a->resval.rstring, b->resval.rstring); break;
      case AcResbufKind::kBinary:
        ASSERT_EQ(a->resval.rbinary.clen, b->resval.rbinary.clen);
        // An empty chunk may have a null buffer, which must not reach memcmp.
        if (a->resval.rbinary.clen > 0) {
          EXPECT_EQ(std::memcmp(a->resval.rbinary.buf, b->resval.rbinary.buf, a->resval.rbinary.clen), 0);
        }
        break;
      case AcResbufKind::kPoint:
        for (int k = 0; k < 3; ++k) EXPECT_EQ(a->resval.rpoint[k], b->resval.rpoint[k]);
        break;
      case AcResbufKind::kInt16: EXPECT_EQ(a->resval.rint, b->resval.rint); break;
      case AcResbufKind::kInt32: EXPECT_EQ(a->resval.rlong, b->resval.rlong); break;
      case AcResbufKind::kInt64: EXPECT_EQ(a->resval.mnInt64, b->resval.mnInt64); break;
      case AcResbufKind::kReal: EXPECT_EQ(a->resval.rreal, b->resval.rreal); break;
      // The remaining kinds here are object ids, which the chains above store in the first of the
      // two numbers, with 0 in the second.
      default: EXPECT_EQ(a->resval.rlname[0], b->resval.rlname[0]); break;
    }
  }
  // The loop stops at the end of the shorter chain, so both pointers must be null by now. With 34
  // elements against 33 it stops at i = 33 with the longer chain's pointer still set.
  EXPECT_EQ(a, nullptr) << "first chain is longer, at " << i;
  EXPECT_EQ(b, nullptr) << "second chain is longer, at " << i;
}

struct XrecordTest : ::testing::Test {
  AcDbDatabase db;
  AcDbObjectId target, rec;

  void SetUp() override {
    // The target must exist before the chain is built, because the chain's codes 330 to 360 carry
    // its id.
    target = addTestObject(db, L"target", 5);
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    auto* x = new AcDbXrecord();
    resbuf* chain = everyKind(target);
    EXPECT_EQ(x->setFromRbChain(chain), Acad::eOk);
    // The record holds its own values after setFromRbChain, so the chain can be released before
    // the record goes into the dictionary.
    acutRelRb(chain);
    rec = addTo(nod.object(), L"rec", x);
  }
  // Returns a chain that outlives the open record and that the caller must release. If the record
  // cannot be opened, the failure is reported and the result is null.
  resbuf* chainOf(AcDbObjectId id) {
    AcDbObjectPointer<AcDbXrecord> x(id);
    resbuf* out = nullptr;
    EXPECT_EQ(x.openStatus(), Acad::eOk);
    if (x.openStatus() == Acad::eOk) {
      EXPECT_EQ(x->rbChain(&out), Acad::eOk);
    }
    return out;
  }
};

TEST_F(XrecordTest, EveryKindComesBackThroughFilersAndFiles) {
  resbuf* expected = everyKind(target);
  resbuf* kept = chainOf(rec);
  expectSameChain(kept, expected);
  acutRelRb(kept);

  // Copy filer and a second record read from it, then read again over the same record.
  AcDbDwgMemoryFiler f(AcDb::kCopyFiler, &db);
  {
    AcDbObjectPointer<AcDbXrecord> x(rec);
    ASSERT_EQ(x->dwgOut(&f), Acad::eOk);
  }
  // Both rounds read the same bytes into a new record, so the second shows that reading does not
  // use up the filer's data. The rewind is needed each time because writing and reading leave the
  // position at the end.
  for (int round = 0; round < 2; ++round) {
    AcDbXrecord copy;
    f.rewind();
    ASSERT_EQ(copy.dwgIn(&f), Acad::eOk);
    // The reader must take exactly as many bytes as the writer filed.
    EXPECT_TRUE(f.atEnd());
    resbuf* out = nullptr;
    ASSERT_EQ(copy.rbChain(&out), Acad::eOk);
    expectSameChain(out, expected);
    acutRelRb(out);
  }

  // Drawing file: ids come back as the ids of the read database.
  const std::wstring path = testFile("xrecord.dwg");
  // Ids belong to one database while handles are kept in the file, so the handles are what finds
  // the two objects again after the read.
  const AcDbHandle targetHandle = target.handle(), recHandle = rec.handle();
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  AcDbDatabase read(false, true);
  ASSERT_EQ(read.readDwgFile(path.c_str()), Acad::eOk);
  AcDbObjectId readTarget, readRec;
  ASSERT_EQ(read.getAcDbObjectId(readTarget, false, targetHandle), Acad::eOk);
  ASSERT_EQ(read.getAcDbObjectId(readRec, false, recHandle), Acad::eOk);
  resbuf* back = chainOf(readRec);
  // The expected chain is built anew around the id in the read database; the one made for the
  // source database holds a different target id.
  resbuf* expectedRead = everyKind(readTarget);
  expectSameChain(back, expectedRead);
  acutRelRb(back);
  acutRelRb(expectedRead);
  acutRelRb(expected);
}

// A chain of plain values and texts only is filed in one piece by the memory filer: the items
// are the ones the typed writes give, in order, texts past the first few included.
TEST_F(XrecordTest, PlainValuesAndTextsFileTheTypedItemsInOrder) {
  ads_point p = {1.5, -2, 3};
  // Six elements, one for each plain kind, with an empty text as the last of them.
  resbuf* chain = acutBuildList(70, -3, 90, 123456, 160, 1LL << 40, 40, 0.25, 10, p, 1, L"", 0);
  appendTexts(chain, 12);
  AcDbXrecord x;
  ASSERT_EQ(x.setFromRbChain(chain), Acad::eOk);
  AcDbDwgMemoryFiler f(AcDb::kFileFiler, &db);
  ASSERT_EQ(x.dwgOut(&f), Acad::eOk);

  f.rewind();
  AcDbHardOwnershipId xdict;
  std::uint32_t reactors = 1, apps = 1, count = 0;
  bool xlate = false;
  std::int16_t merge = -1, code = 0, i16 = 0;
  std::int32_t i32 = 0;
  std::int64_t i64 = 0;
  double real = 0;
  AcGePoint3d point;
  std::wstring text;
  // The fields of the object itself come first and are only stepped over here. The record's own
  // fields follow: a flag, a 16-bit number, the element count and then a code and a value for each
  // element.
  ASSERT_EQ(f.readHardOwnershipId(&xdict), Acad::eOk);
  ASSERT_EQ(f.readUInt32(&reactors), Acad::eOk);
  ASSERT_EQ(f.readUInt32(&apps), Acad::eOk);
  ASSERT_EQ(f.readBool(&xlate), Acad::eOk);
  ASSERT_EQ(f.readInt16(&merge), Acad::eOk);
  ASSERT_EQ(f.readUInt32(&count), Acad::eOk);
  // 6 elements from the list and 12 appended texts.
  EXPECT_EQ(count, 18u);
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  EXPECT_EQ(code, 70);
  ASSERT_EQ(f.readInt16(&i16), Acad::eOk);
  EXPECT_EQ(i16, -3);
  // The code must be read even where it is not compared, or the next typed read would start two
  // bytes early.
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  ASSERT_EQ(f.readInt32(&i32), Acad::eOk);
  EXPECT_EQ(i32, 123456);
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  ASSERT_EQ(f.readInt64(&i64), Acad::eOk);
  EXPECT_EQ(i64, 1LL << 40);
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  ASSERT_EQ(f.readDouble(&real), Acad::eOk);
  EXPECT_EQ(real, 0.25);
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  ASSERT_EQ(f.readPoint3d(&point), Acad::eOk);
  EXPECT_EQ(point, AcGePoint3d(1.5, -2, 3));
  ASSERT_EQ(f.readInt16(&code), Acad::eOk);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(f.readString(text), Acad::eOk);
  EXPECT_EQ(text, L"");
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(f.readInt16(&code), Acad::eOk);
    EXPECT_EQ(code, 301);
    ASSERT_EQ(f.readString(text), Acad::eOk);
    EXPECT_EQ(text, L"text " + std::to_wstring(i));
  }
  // Nothing may follow the last text, so the count and the items agree.
  EXPECT_TRUE(f.atEnd());

  AcDbXrecord back;
  // The same bytes must also be readable by the record itself, not only by the typed reads above.
  f.rewind();
  ASSERT_EQ(back.dwgIn(&f), Acad::eOk);
  resbuf* out = nullptr;
  ASSERT_EQ(back.rbChain(&out), Acad::eOk);
  expectSameChain(out, chain);
  acutRelRb(out);
  acutRelRb(chain);
}

TEST_F(XrecordTest, ChainHandedOutIsTheCallersOwnAndEmptyChainIsNull) {
  resbuf* a = chainOf(rec);
  resbuf* b = chainOf(rec);
  ASSERT_NE(a, nullptr);
  // Different text pointers show that each call hands out its own copy.
  EXPECT_NE(a->resval.rstring, b->resval.rstring);
  acutRelRb(a);  // released element by element: must not touch the record's own
  // Taken after the first chain was released: the record must still have its values.
  resbuf* c = chainOf(rec);
  expectSameChain(b, c);
  acutRelRb(b);
  acutRelRb(c);

  AcDbObjectPointer<AcDbXrecord> x(rec, AcDb::kForWrite);
  // A string element without text is kept as an element without text.
  resbuf* odd = acutNewRb(1);
  ASSERT_EQ(x->setFromRbChain(odd), Acad::eOk);
  resbuf* out = nullptr;
  ASSERT_EQ(x->rbChain(&out), Acad::eOk);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->restype, 1);
  EXPECT_EQ(out->rbnext, nullptr);
  acutRelRb(out);
  acutRelRb(odd);
  // A null chain empties the record. The variable out still holds the released pointer here, so
  // finding null afterwards shows that rbChain sets it even when there is nothing to hand out.
  ASSERT_EQ(x->setFromRbChain(nullptr), Acad::eOk);
  ASSERT_EQ(x->rbChain(&out), Acad::eOk);
  EXPECT_EQ(out, nullptr);
}

TEST_F(XrecordTest, DamagedStreamLeavesTheRecord) {
  AcDbDwgMemoryFiler f(AcDb::kCopyFiler, &db);
  {
    AcDbObjectPointer<AcDbXrecord> x(rec);
    ASSERT_EQ(x->dwgOut(&f), Acad::eOk);
  }
  std::vector<std::uint8_t> bytes = f.data();
  // Cut inside the long text: the read fails and the record keeps what it had.
  for (std::size_t cut : {bytes.size() / 2, bytes.size() - 3}) {
    SCOPED_TRACE(cut);
    AcDbDwgMemoryFiler damaged(AcDb::kCopyFiler, &db);
    // Only the first cut bytes are kept, so the stream ends before the record is complete.
    damaged.setData(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    AcDbObjectPointer<AcDbXrecord> x(rec, AcDb::kForWrite);
    EXPECT_NE(x->dwgIn(&damaged), Acad::eOk);
    resbuf* out = nullptr;
    ASSERT_EQ(x->rbChain(&out), Acad::eOk);
    // Compared with a fresh chain after each failed read. The same record is used for both cuts,
    // so the second pass also starts from what the first one left.
    resbuf* expected = everyKind(target);
    expectSameChain(out, expected);
    acutRelRb(out);
    acutRelRb(expected);
  }
}

// Records of plain values (fixed-size values and texts) keep them as filed: every way a chain
// goes in and out gives the values set, a change undone gives the former ones back, a damaged
// stream leaves the record as it was.
TEST_F(XrecordTest, PlainValuesComeBackThroughEveryPathAndUndo) {
  ads_point p = {1.5, -2, 3};
  const std::wstring longText(300, L'x');
  resbuf* first = acutBuildList(70, -3, 90, 123456, 160, 1LL << 40, 40, 0.25, 10, p, 1, L"", 300, longText.c_str(), 0);
  appendTexts(first, 10);
  // Two elements against the 17 of the first chain, so values left over from the longer one would
  // show up in the comparison.
  resbuf* second = acutBuildList(90, 7, 1, L"second", 0);
  AcDbObjectId id;
  {
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    auto* x = new AcDbXrecord();
    ASSERT_EQ(x->setFromRbChain(first), Acad::eOk);
    id = addTo(nod.object(), L"plain", x);
  }
  // Releases the chain it takes and leaves the expected one alone, so first and second can be
  // compared again and again.
  const auto expectChain = [&](AcDbXrecord& x, const resbuf* expected) {
    resbuf* out = nullptr;
    ASSERT_EQ(x.rbChain(&out), Acad::eOk);
    expectSameChain(out, expected);
    acutRelRb(out);
  };
  {
    AcDbObjectPointer<AcDbXrecord> x(id);
    expectChain(*x, first);
    // Copy filer, and DXF filer, into fresh records.
    AcDbDwgMemoryFiler dwg(AcDb::kCopyFiler, &db);
    ASSERT_EQ(x->dwgOut(&dwg), Acad::eOk);
    AcDbXrecord copy;
    dwg.rewind();
    ASSERT_EQ(copy.dwgIn(&dwg), Acad::eOk);
    EXPECT_TRUE(dwg.atEnd());
    expectChain(copy, first);
    AcDbDxfMemoryFiler dxf(AcDb::kBagFiler, &db);
    ASSERT_EQ(x->dxfOutFields(&dxf), Acad::eOk);
    AcDbXrecord fromDxf;
    dxf.rewind();
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    expectChain(fromDxf, first);
    // Cut streams fail and leave the record.
    const std::vector<std::uint8_t> bytes = dwg.data();
    // Streams short by one byte, by 40 bytes and by half.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 40, bytes.size() / 2}) {
      SCOPED_TRACE(cut);
      AcDbDwgMemoryFiler damaged(AcDb::kCopyFiler, &db);
      damaged.setData(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
      // The target is the copy that already holds the first chain, so a read that stored values
      // before failing would be seen in the next comparison.
      EXPECT_NE(copy.dwgIn(&damaged), Acad::eOk);
      expectChain(copy, first);
    }
  }
  // Changed in a command, undone: the values before; redone by hand and saved to a file.
  db.beginUndoGroup();
  {
    AcDbObjectPointer<AcDbXrecord> x(id, AcDb::kForWrite);
    ASSERT_EQ(x->setFromRbChain(second), Acad::eOk);
  }
  db.endUndoGroup();
  {
    AcDbObjectPointer<AcDbXrecord> x(id);
    expectChain(*x, second);
  }
  // The record was closed and its group ended before this point, so the undo replaces the second
  // chain with the first.
  ASSERT_TRUE(db.undoLastGroup());
  {
    AcDbObjectPointer<AcDbXrecord> x(id);
    expectChain(*x, first);
  }
  const std::wstring path = testFile("plain.dwg");
  const AcDbHandle handle = id.handle();
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  AcDbDatabase read(false, true);
  ASSERT_EQ(read.readDwgFile(path.c_str()), Acad::eOk);
  AcDbObjectId readId;
  ASSERT_EQ(read.getAcDbObjectId(readId, false, handle), Acad::eOk);
  {
    AcDbObjectPointer<AcDbXrecord> x(readId);
    expectChain(*x, first);
  }
  // Both chains serve as expected values up to the last comparison, so they are released only
  // here.
  acutRelRb(first);
  acutRelRb(second);
}

}  // namespace
