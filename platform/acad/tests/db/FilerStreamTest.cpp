// The DWG filer's stream as a whole: its length through clear, setData and writes after data(),
// and seeking over it.
#include <acad/AcDbDwgMemoryFiler.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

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

// A long stream of every item kind, fixed-size items side by side and between texts and chunks:
// whole only where an item ends, broken by an unknown type or a count past the end anywhere.
TEST(DwgFilerStreamTest, LongStreamsAreWholeExactlyAtItemEnds) {
  Filer f;
  static const char bytes[] = {1, 2, 3, 4, 5};
  // Each writes one item of a round's size; true for texts and chunks (a count after the type).
  const std::vector<std::function<bool(int)>> items = {
      [&](int) { return f.writeInt8(1), false; },
      [&](int) { return f.writeInt16(2), false; },
      [&](int) { return f.writePoint3d(AcGePoint3d(1, 2, 3)), false; },
      [&](int) { return f.writeInt32(3), false; },
      [&](int n) { return f.writeString(std::wstring(static_cast<std::size_t>(n), L'x')), true; },
      [&](int) { return f.writeVector2d(AcGeVector2d(1, 0)), false; },
      [&](int) { return f.writeDouble(0.5), false; },
      [&](int) { return f.writeUInt64(7), false; },
      [&](int n) { return f.writeBytes(bytes, static_cast<std::size_t>(n)), true; },
      [&](int) { return f.writeScale3d(AcGeScale3d(2, 2, 2)), false; },
      [&](int) { return f.writeBool(false), false; },
      [&](int n) {
        const ads_binary chunk{static_cast<short>(n + 1), const_cast<char*>(bytes)};
        return f.writeBChunk(chunk), true;
      },
      [&](int) { return f.writeHardOwnershipId(AcDbObjectId()), false; },
  };
  std::vector<std::size_t> ends{0}, counts;  // item ends; where the texts' and chunks' counts lie
  for (int round = 0; round < 4; ++round)
    for (const auto& item : items) {
      const std::size_t at = ends.back();
      if (item(round)) counts.push_back(at + 1);
      ends.push_back(f.data().size());
    }
  const std::vector<std::uint8_t> good = f.data();
  ASSERT_GT(good.size(), 200u);
  for (std::size_t n = 0; n <= good.size(); ++n) {
    const bool atEnd = std::find(ends.begin(), ends.end(), n) != ends.end();
    EXPECT_EQ(Filer::isWellFormed(good.data(), n), atEnd) << "first " << n << " bytes";
  }
  for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    for (const std::uint8_t type : {std::uint8_t(Filer::kEnd), std::uint8_t(0xEE)}) {
      std::vector<std::uint8_t> unknown = good;
      unknown[ends[i]] = type;
      EXPECT_FALSE(Filer::isWellFormed(unknown.data(), unknown.size())) << "item at " << ends[i];
    }
  for (const std::size_t at : counts) {
    std::vector<std::uint8_t> longer = good;
    const std::uint32_t past = static_cast<std::uint32_t>(good.size());
    std::memcpy(longer.data() + at, &past, 4);
    EXPECT_FALSE(Filer::isWellFormed(longer.data(), longer.size())) << "count at " << at;
  }
}

}  // namespace
