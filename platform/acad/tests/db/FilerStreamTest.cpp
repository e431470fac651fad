// The DWG filer's stream as a whole: its length through clear, setData and writes after data(),
// and seeking over it.
#include <acad/AcDbDwgMemoryFiler.h>

#include <cstdio>

#include "DbTestSupport.h"

namespace {

using Filer = AcDbDwgMemoryFiler;

TEST(DwgFilerStreamTest, StreamIsExactlyWhatWasWrittenSinceTheLastClear) {
  Filer f;
  for (int i = 0; i < 40; ++i) f.writeDouble(i);
  ASSERT_EQ(f.data().size(), 40u * 9);
  f.clear();
  EXPECT_TRUE(f.data().empty());
  EXPECT_TRUE(f.atEnd());
  EXPECT_EQ(f.nextItemType(), Filer::kEnd);
  f.writeInt8(7);
  ASSERT_EQ(f.data().size(), 2u);
  // Writing on after data() looked at the stream.
  f.writeInt16(-3);
  f.writeString(L"ab");
  ASSERT_EQ(f.data().size(), 2u + 3 + 5 + 8);
  EXPECT_EQ(f.data()[0], Filer::kInt8);
  EXPECT_EQ(f.data()[2], Filer::kInt16);
  f.rewind();
  std::int8_t i8 = 0;
  std::int16_t i16 = 0;
  std::wstring s;
  EXPECT_EQ(f.readInt8(&i8), Acad::eOk);
  EXPECT_EQ(f.readInt16(&i16), Acad::eOk);
  EXPECT_EQ(f.readString(s), Acad::eOk);
  EXPECT_EQ(i8, 7);
  EXPECT_EQ(i16, -3);
  EXPECT_EQ(s, L"ab");
  // What the 40 doubles left behind is not read as items.
  double d = 1;
  EXPECT_EQ(f.readDouble(&d), Acad::eEndOfObject);
  EXPECT_EQ(d, 0.0);
}

TEST(DwgFilerStreamTest, SetDataReplacesTheStreamAndWritesAppendToIt) {
  Filer source;
  source.writeUInt32(11);
  source.writeBool(true);
  Filer f;
  for (int i = 0; i < 30; ++i) f.writeInt64(i);
  f.setData(source.data());
  EXPECT_EQ(f.data(), source.data());
  f.writeUInt8(9);
  EXPECT_EQ(f.data().size(), source.data().size() + 2);
  std::uint32_t u32 = 0;
  EXPECT_EQ(f.readUInt32(&u32), Acad::eOk);
  EXPECT_EQ(u32, 11u);
  EXPECT_EQ(f.nextItemType(), Filer::kBool);
  const std::vector<std::uint8_t> rest = f.takeRemainingItems();
  EXPECT_EQ(rest.size(), 2u + 2);
  EXPECT_TRUE(f.atEnd());
  EXPECT_TRUE(Filer::isWellFormed(rest.data(), rest.size()));
}

TEST(DwgFilerStreamTest, SeekEndsAtTheStreamNotAtWhatItOnceHeld) {
  Filer f;
  for (int i = 0; i < 20; ++i) f.writePoint3d(AcGePoint3d(i, i, i));
  f.clear();
  f.writeInt32(1);
  f.writeInt32(2);
  ASSERT_EQ(f.seek(0, SEEK_END), Acad::eOk);
  EXPECT_EQ(f.tell(), 10);
  EXPECT_EQ(f.seek(1, SEEK_END), Acad::eInvalidInput);
  ASSERT_EQ(f.seek(5, SEEK_SET), Acad::eOk);
  std::int32_t v = 0;
  EXPECT_EQ(f.readInt32(&v), Acad::eOk);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(f.seek(3, SEEK_SET), Acad::eInvalidInput) << "inside an item";
}

TEST(DwgFilerStreamTest, WellFormedIsWholeItemsOfKnownTypes) {
  Filer f;
  f.writeDouble(1.5);
  f.writeString(L"abc");
  f.writeBool(true);
  const std::vector<std::uint8_t> good = f.data();
  ASSERT_EQ(good.size(), 9u + 5 + 12 + 2);
  EXPECT_TRUE(Filer::isWellFormed(good.data(), good.size()));
  EXPECT_TRUE(Filer::isWellFormed(good.data(), 0));
  // Cut inside each item, and at each item's end.
  for (std::size_t n = 1; n < good.size(); ++n)
    EXPECT_EQ(Filer::isWellFormed(good.data(), n), n == 9 || n == 26) << "first " << n << " bytes";
  std::vector<std::uint8_t> unknown = good;
  unknown[9] = 0xEE;
  EXPECT_FALSE(Filer::isWellFormed(unknown.data(), unknown.size()));
  std::vector<std::uint8_t> longer = good;
  longer[10] = 4;  // four code units, three there
  EXPECT_FALSE(Filer::isWellFormed(longer.data(), longer.size()));
  const std::uint8_t end[] = {Filer::kEnd};
  EXPECT_FALSE(Filer::isWellFormed(end, 1));
}

}  // namespace
