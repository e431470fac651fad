/*
 * Tests of the memory filers that objects write themselves to and read themselves from, and of the
 * resbuf chains used beside them. The DWG filer keeps a stream of typed items, so reads must
 * follow the order and the types of the writes, after a rewind. A failed read sets a status that
 * stays until the next rewind, which lets a test make many calls and check once. The DXF filer
 * holds items with group codes and adds subclass markers and a push back of one item.
 */
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbObjectPointer.h>

#include <cstring>

#include "DbTestSupport.h"

namespace {

TEST(DwgFilerTest, EveryItemKindRoundTrips) {
  AcDbDatabase db;
  const AcDbObjectId id = addTestObject(db, L"x", 1);
  // The filer type may change how an object files itself, but each item must come back the same
  // for all three.
  for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
    AcDbDwgMemoryFiler f(type, &db);
    char bytes[] = {1, 2, 3};
    f.writeInt8(-8);
    f.writeInt16(-16);
    f.writeInt32(-32);
    // Magnitudes beyond 32 bits, and below an unsigned value above the signed 32-bit limit of
    // 2147483647, so that a narrowed or sign-confused item would show.
    f.writeInt64(-(1LL << 40));
    f.writeUInt8(8);
    f.writeUInt16(65535);
    f.writeUInt32(4000000000u);
    f.writeUInt64(1ULL << 63);
    f.writeBool(true);
    f.writeDouble(3.5);
    f.writeString(L"Zeichnung äöü");
    // A null string is filed as an item of its own and read back as an empty string; leaving it
    // out would shift all the reads after it.
    f.writeString(static_cast<const ACHAR*>(nullptr));
    f.writePoint2d(AcGePoint2d(1, 2));
    f.writePoint3d(AcGePoint3d(1, 2, 3));
    f.writeVector2d(AcGeVector2d(0, 1));
    f.writeVector3d(AcGeVector3d(0, 0, 1));
    f.writeScale3d(AcGeScale3d(2, 3, 4));
    f.writeBytes(bytes, 3);
    f.writeBChunk(ads_binary{3, bytes});
    f.writeAcDbHandle(AcDbHandle(0xABCull));
    f.writeHardOwnershipId(id);
    f.writeSoftOwnershipId(id);
    f.writeHardPointerId(id);
    // A null id must stay null and not turn into an error.
    f.writeSoftPointerId(AcDbObjectId());
    // One check covers all the writes, because the first failure would stay in the status.
    ASSERT_EQ(f.filerStatus(), Acad::eOk);
    f.rewind();

    std::int8_t i8;
    std::int16_t i16;
    std::int32_t i32;
    std::int64_t i64;
    std::uint8_t u8;
    std::uint16_t u16;
    std::uint32_t u32;
    std::uint64_t u64;
    bool b;
    double d;
    std::wstring s, empty;
    AcGePoint2d p2;
    AcGePoint3d p3;
    AcGeVector2d v2;
    AcGeVector3d v3;
    AcGeScale3d sc;
    char back[3];
    ads_binary chunk;
    AcDbHandle h;
    AcDbHardOwnershipId ho;
    AcDbSoftOwnershipId so;
    AcDbHardPointerId hp;
    AcDbSoftPointerId sp;
    // The reads repeat the writes in the same order. A new item kind has to be added at the same
    // place in both lists.
    f.readInt8(&i8);
    f.readInt16(&i16);
    f.readInt32(&i32);
    f.readInt64(&i64);
    f.readUInt8(&u8);
    f.readUInt16(&u16);
    f.readUInt32(&u32);
    f.readUInt64(&u64);
    f.readBool(&b);
    f.readDouble(&d);
    f.readString(s);
    f.readString(empty);
    f.readPoint2d(&p2);
    f.readPoint3d(&p3);
    f.readVector2d(&v2);
    f.readVector3d(&v3);
    f.readScale3d(&sc);
    f.readBytes(back, 3);
    f.readBChunk(&chunk);
    f.readAcDbHandle(&h);
    f.readHardOwnershipId(&ho);
    f.readSoftOwnershipId(&so);
    f.readHardPointerId(&hp);
    f.readSoftPointerId(&sp);
    ASSERT_EQ(f.filerStatus(), Acad::eOk) << type;
    EXPECT_TRUE(f.atEnd());
    EXPECT_EQ(i8, -8);
    EXPECT_EQ(i16, -16);
    EXPECT_EQ(i32, -32);
    EXPECT_EQ(i64, -(1LL << 40));
    EXPECT_EQ(u8, 8);
    EXPECT_EQ(u16, 65535);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(u64, 1ULL << 63);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 3.5);
    EXPECT_EQ(s, L"Zeichnung äöü");
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(p2, AcGePoint2d(1, 2));
    EXPECT_EQ(p3, AcGePoint3d(1, 2, 3));
    EXPECT_EQ(v2, AcGeVector2d(0, 1));
    EXPECT_EQ(v3, AcGeVector3d(0, 0, 1));
    EXPECT_EQ(sc.sz, 4.0);
    EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
    ASSERT_EQ(chunk.clen, 3);
    EXPECT_EQ(std::memcmp(chunk.buf, bytes, 3), 0);
    // The filer allocates the chunk's buffer with malloc and the caller owns it, unlike readBytes,
    // which fills the caller's own array.
    std::free(chunk.buf);
    EXPECT_EQ(h.value(), 0xABCu);
    EXPECT_EQ(ho, id);
    EXPECT_EQ(so, id);
    EXPECT_EQ(hp, id);
    EXPECT_TRUE(sp.isNull());
  }
}

TEST(DwgFilerTest, WrongTypeOrEndIsAnErrorNotGarbage) {
  AcDbDwgMemoryFiler f;
  f.writeInt32(7);
  f.writeDouble(1.0);
  f.rewind();
  EXPECT_EQ(f.nextItemType(), AcDbDwgMemoryFiler::kInt32);
  std::int16_t wrong = 99;
  EXPECT_EQ(f.readInt16(&wrong), Acad::eFilerError);
  // A failed read sets the output to zero, so the 99 from before cannot be taken for data.
  EXPECT_EQ(wrong, 0);
  // The failure sticks.
  std::int32_t right = 5;
  // Even the right type is refused now, though an Int32 does come first in the stream.
  EXPECT_EQ(f.readInt32(&right), Acad::eFilerError);
  EXPECT_EQ(f.filerStatus(), Acad::eFilerError);

  // Rewinding clears the status as well as the position, so the same stream can be read again.
  f.rewind();
  std::int32_t v;
  double dv;
  EXPECT_EQ(f.readInt32(&v), Acad::eOk);
  EXPECT_EQ(f.readDouble(&dv), Acad::eOk);
  EXPECT_EQ(f.readDouble(&dv), Acad::eEndOfObject);

  // The count is 65535, low byte first, with no code units behind it. A reader that trusted it
  // would run far past the end.
  const std::uint8_t broken[] = {AcDbDwgMemoryFiler::kString, 0xFF, 0xFF, 0, 0};
  EXPECT_FALSE(AcDbDwgMemoryFiler::isWellFormed(broken, sizeof broken));
  EXPECT_TRUE(AcDbDwgMemoryFiler::isWellFormed(f.data().data(), f.data().size()));
}

// Pins the order and types in which the object files its fields. A field added, dropped or moved
// in dwgOut changes this list, and files written before then would no longer match it.
TEST(DwgFilerTest, ObjectFieldOrderIsTheStream) {
  AcDbDatabase db;
  const AcDbObjectId id = addTestObject(db, L"x", 12);
  AcDbObjectPointer<QenDbTestObject> obj(id);
  AcDbDwgMemoryFiler f(AcDb::kFileFiler, &db);
  ASSERT_EQ(obj->dwgOut(&f), Acad::eOk);
  using T = AcDbDwgMemoryFiler;
  const std::vector<T::ItemType> expected{T::kHardOwnershipId, T::kUInt32, T::kUInt32, T::kInt32, T::kInt32,
                                          T::kString,          T::kDouble, T::kPoint3d, T::kSoftPointerId};
  f.rewind();
  std::vector<T::ItemType> got;
  while (!f.atEnd()) {
    got.push_back(f.nextItemType());
    // Step over the item by reading it back as raw remainder of one item.
    const std::int64_t at = f.tell();
    // One byte for the item's type; the cases add the size of the value.
    std::size_t next = static_cast<std::size_t>(at) + 1;
    switch (got.back()) {
      case T::kUInt32:
      case T::kInt32: next += 4; break;
      case T::kDouble:
      case T::kHardOwnershipId:
      case T::kSoftPointerId: next += 8; break;
      case T::kPoint3d: next += 24; break;
      case T::kString: {
        std::uint32_t n;
        // The string's length is in its count: three characters give 4 + 12 bytes, so the next
        // item starts 17 bytes after this one.
        std::memcpy(&n, f.data().data() + at + 1, 4);
        next += 4 + 4 * n;
        break;
      }
      default: FAIL();
    }
    // seek refuses a position inside an item, so a wrong size above fails here instead of giving
    // false types later.
    ASSERT_EQ(f.seek(static_cast<std::int64_t>(next), SEEK_SET), Acad::eOk);
  }
  EXPECT_EQ(got, expected);
}

TEST(DxfFilerTest, ItemsPushBackAndSubclassMarkers) {
  AcDbDxfMemoryFiler f(AcDb::kBagFiler);
  EXPECT_EQ(f.filerType(), AcDb::kBagFiler);
  f.writeString(AcDb::kDxfSubclass, L"AcDbThing");
  f.writeInt32(AcDb::kDxfInt32, 5);
  f.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(1, 2, 3));
  f.rewind();
  // A name that does not match must leave the marker unread, or the next call could not find it.
  EXPECT_FALSE(f.atSubclassData(L"Other"));
  // A match consumes the marker, and so the next item read is the number.
  EXPECT_TRUE(f.atSubclassData(L"AcDbThing"));
  resbuf rb{};
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 90);
  EXPECT_EQ(rb.resval.rlong, 5);
  EXPECT_EQ(f.pushBackItem(), Acad::eOk);
  // Only one item can be pushed back between reads.
  EXPECT_EQ(f.pushBackItem(), Acad::eInvalidInput);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 90);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.resval.rpoint[2], 3.0);
  EXPECT_EQ(f.readItem(&rb), Acad::eEndOfFile);
  EXPECT_TRUE(f.atEOF());
  // The message is built from a format and its arguments, as with printf.
  f.setError(Acad::eBadDxfSequence, L"%s", L"dxfNotSupported");
  EXPECT_EQ(f.filerStatus(), Acad::eBadDxfSequence);
  EXPECT_STREQ(f.errorMessage(), L"dxfNotSupported");
}

TEST(DxfFilerTest, XrecordThroughDxf) {
  AcDbDatabase db;
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  auto* rec = new AcDbXrecord();
  resbuf* chain = acutBuildList(1, L"a", 70, 3, 0);
  rec->setFromRbChain(chain);
  acutRelRb(chain);
  const AcDbObjectId id = addTo(nod.object(), L"rec", rec);
  AcDbObjectPointer<AcDbXrecord> src(id);
  AcDbDxfMemoryFiler f(AcDb::kCopyFiler, &db);
  ASSERT_EQ(src->dxfOut(&f), Acad::eOk);
  f.rewind();
  // The copy is not in any database, so dxfIn has to work on an object without an id.
  AcDbXrecord copy;
  ASSERT_EQ(copy.dxfIn(&f), Acad::eOk);
  resbuf* out = nullptr;
  copy.rbChain(&out);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out->resval.rstring, L"a");
  EXPECT_EQ(out->rbnext->resval.rint, 3);
  acutRelRb(out);
}

TEST(ResbufTest, BuildListNewAndRelease) {
  ads_point p = {1, 2, 3};
  // RTLB and RTLE take no value, so the 0 that ends the list follows them directly.
  resbuf* rb = acutBuildList(RTSHORT, 5, RTSTR, L"s", RTPOINT, p, RTREAL, 0.5, RTLONG, 123456, RTLB, RTLE, 0);
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->resval.rint, 5);
  EXPECT_STREQ(rb->rbnext->resval.rstring, L"s");
  EXPECT_EQ(rb->rbnext->rbnext->resval.rpoint[1], 2.0);
  EXPECT_EQ(rb->rbnext->rbnext->rbnext->resval.rreal, 0.5);
  EXPECT_EQ(rb->rbnext->rbnext->rbnext->rbnext->resval.rlong, 123456);
  EXPECT_EQ(rb->rbnext->rbnext->rbnext->rbnext->rbnext->restype, RTLB);
  resbuf* copy = acutDuplicateRbChain(rb);
  // Different pointers show that the string itself was copied. Both chains can then be released,
  // in any order, without freeing it twice.
  EXPECT_NE(copy->rbnext->resval.rstring, rb->rbnext->resval.rstring);
  EXPECT_EQ(acutRelRb(rb), RTNORM);
  EXPECT_EQ(acutRelRb(copy), RTNORM);
  // A group code the builder does not accept gives null for the whole list, so there is nothing to
  // release.
  EXPECT_EQ(acutBuildList(80, 1, 0), nullptr);
  resbuf* one = acutNewRb(RTSTR);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->resval.rstring, nullptr);
  acutRelRb(one);
  EXPECT_EQ(RTNORM, 5100);
  EXPECT_EQ(RTERROR, -5001);
}

}  // namespace
