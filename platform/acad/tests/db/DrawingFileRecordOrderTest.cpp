// Drawing files whose object records are not in handle order (written so by another program or
// by hand): they read as in handle order, and a handle given twice is refused.
#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DbTestSupport.h"

namespace {

// A small drawing is saved, cut into its object records, rearranged and put together again with a
// fresh CRC, so that the reader meets an order the writer does not produce. saveDrawing makes the
// source file, Records splits and rebuilds it, and putFile writes the result. QenDbOpeningObject
// opens its target from within its own dwgInFields, which forces a record to be read while another
// is still being read. The tests then check either that everything arrives and saves back to the
// first bytes, or that a repeated handle is refused.
std::vector<std::uint8_t> fileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream closes on return, so the bytes are in the file before the caller reads it. Old
// content is dropped, as bad.dwg is written once per round under the same name.
void putFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The reflected CRC-32, starting from all ones and inverted at the end, taken bit by bit so that
// it does not depend on the writer's own routine. The nine characters 123456789 give 0xCBF43926.
std::uint32_t bitwiseCrc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// Copies the four bytes because fields in the file need not be aligned. There is no range check:
// at + 4 must lie within b.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The object records of a drawing file: where they begin, and each record's bytes.
struct Records {
  std::size_t begin = 0;
  std::vector<std::vector<std::uint8_t>> items;

  // Finds the records by hopping from one length field to the next, so it expects a complete file
  // as saveAs writes it. Any change to the layout in front of the records has to be followed here.
  explicit Records(const std::vector<std::uint8_t>& file) {
    std::size_t at = 8 + 16;
    // The length does not count its own four bytes: a length of 100 at offset 24 moves on to 128.
    at += 4 + u32At(file, at);  // header stream
    const std::uint32_t classes = u32At(file, at);
    at += 4;
    for (std::uint32_t i = 0; i < classes; ++i) {
      // The text length counts units of four bytes, so a text of 5 units takes 4 + 20 = 24 bytes.
      // Three such texts and five more bytes make up a class.
      for (int text = 0; text < 3; ++text) at += 4 + 4 * std::size_t(u32At(file, at));
      at += 4 + 1;
    }
    std::uint64_t count;
    std::memcpy(&count, file.data() + at, 8);
    // begin lies after the record count, so file() copies that count unchanged. Items may be
    // reordered or altered, but their number must stay the same.
    begin = at + 8;
    at = begin;
    for (std::uint64_t i = 0; i < count; ++i) {
      // 24 fixed bytes, the last four of them the length of what follows: a length of 40 makes a
      // record of 64 bytes.
      const std::size_t size = 4 + 8 + 8 + 4 + u32At(file, at + 20);
      items.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + size));
      at += size;
    }
  }
  std::uint64_t handleOf(std::size_t i) const {
    std::uint64_t h;
    std::memcpy(&h, items[i].data() + 4, 8);
    return h;
  }
  void setHandle(std::size_t i, std::uint64_t h) { std::memcpy(items[i].data() + 4, &h, 8); }
  // The file with these records, its CRC made again.
  std::vector<std::uint8_t> file(const std::vector<std::uint8_t>& original) const {
    // Everything up to the first record is kept as it was. The old CRC lies behind the records and
    // is not copied; the new one is taken over the rearranged bytes.
    std::vector<std::uint8_t> out(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(begin));
    for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
    const std::uint32_t crc = bitwiseCrc32(out.data(), out.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(&crc);
    out.insert(out.end(), p, p + 4);
    return out;
  }
};

// Opens the object it refers to while it is read from a file, and keeps the answer.
class QenDbOpeningObject : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(QenDbOpeningObject);

  AcDbObjectId target;
  // Starts as a value other than eOk, so a later eOk proves that the open in dwgInFields took
  // place. Neither this nor targetValue is written by dwgOutFields.
  Acad::ErrorStatus targetOpen = Acad::eNotApplicable;
  int targetValue = 0;

  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override {
    if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
    filer->writeHardPointerId(target);
    return filer->filerStatus();
  }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override {
    if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    target = id;
    // Other filers pass through dwgInFields too; the target is opened just for reading from a
    // file, where its record may still be waiting to be read.
    if (filer->filerType() == AcDb::kFileFiler) {
      QenDbTestObject* obj = nullptr;
      targetOpen = acdbOpenObject(obj, target, AcDb::kForRead);
      if (targetOpen == Acad::eOk) {
        targetValue = obj->value();
        obj->close();
      }
    }
    return filer->filerStatus();
  }
};

ACRX_DXF_DEFINE_MEMBERS(QenDbOpeningObject, AcDbObject, 0, 0, 0, QENDBOPENINGOBJECT, QenDbTests)

const bool registered = (QenDbOpeningObject::rxInit(), acrxBuildClassHierarchy(), true);

struct Drawing {
  std::vector<std::uint8_t> bytes;
  AcDbHandle opener, target;
};

// An opening object that refers to a test object of value 23 with a later handle.
Drawing saveDrawing(const std::wstring& path) {
  Drawing d;
  AcDbDatabase db;
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
  auto* opener = new QenDbOpeningObject();
  const AcDbObjectId openerId = addTo(nod.object(), L"opener", opener);
  auto* target = new QenDbTestObject();
  target->setValue(23);
  const AcDbObjectId targetId = addTo(nod.object(), L"target", target);
  nod.close();
  {
    // The target's id exists only after it has been added, so the opener is opened a second time
    // to receive it.
    AcDbObjectPointer<QenDbOpeningObject> obj(openerId, AcDb::kForWrite);
    obj->target = targetId;
  }
  EXPECT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  d.bytes = fileBytes(path);
  d.opener = openerId.handle();
  d.target = targetId.handle();
  EXPECT_LT(static_cast<std::uint64_t>(d.opener), static_cast<std::uint64_t>(d.target));
  return d;
}

TEST(DrawingFileRecordOrderTest, RecordsOutOfHandleOrderReadAsInHandleOrder) {
  const std::wstring path = testFile("order.dwg");
  const Drawing saved = saveDrawing(path);
  Records records(saved.bytes);
  ASSERT_GT(records.items.size(), 3u);
  // Handles falling, but the opener first: it opens its target, which is read at once.
  std::reverse(records.items.begin(), records.items.end());
  std::size_t first = 0;
  while (first < records.items.size() && records.handleOf(first) != static_cast<std::uint64_t>(saved.opener)) ++first;
  ASSERT_LT(first, records.items.size());
  // Moves the opener to the front and shifts those before it back by one: with handles 5 4 3 2 1
  // and opener 2, the order becomes 2 5 4 3 1.
  std::rotate(records.items.begin(), records.items.begin() + static_cast<std::ptrdiff_t>(first),
              records.items.begin() + static_cast<std::ptrdiff_t>(first) + 1);
  const std::wstring reversed = testFile("reversed.dwg");
  putFile(reversed, records.file(saved.bytes));

  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(reversed.c_str()), Acad::eOk);
  AcDbObjectId openerId, targetId;
  ASSERT_EQ(db.getAcDbObjectId(openerId, false, saved.opener), Acad::eOk);
  ASSERT_EQ(db.getAcDbObjectId(targetId, false, saved.target), Acad::eOk);
  EXPECT_EQ(valueOf(targetId), 23);
  AcDbObjectPointer<QenDbOpeningObject> opener(openerId, AcDb::kForRead);
  ASSERT_EQ(opener.openStatus(), Acad::eOk);
  EXPECT_EQ(opener->target, targetId);
  EXPECT_EQ(opener->targetOpen, Acad::eOk);
  EXPECT_EQ(opener->targetValue, 23);
  opener.close();
  // Saved again, the records go in handle order: the file as first written.
  const std::wstring again = testFile("again.dwg");
  ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
  EXPECT_EQ(fileBytes(again), saved.bytes);
}

TEST(DrawingFileRecordOrderTest, HandleGivenTwiceIsRefusedAndTheDatabaseStays) {
  const std::wstring path = testFile("twice.dwg");
  const Drawing saved = saveDrawing(path);
  const Records original(saved.bytes);
  const std::size_t n = original.items.size();
  ASSERT_GT(n, 3u);
  // In handle order, and out of it: the last record takes the handle of the first.
  for (bool reversed : {false, true}) {
    Records records = original;
    // Handles 1 2 3 4 5 become 1 2 3 4 1, and reversed 1 4 3 2 1. The equal pair is far apart in
    // both, so comparing neighbours for equality would not find it.
    records.setHandle(n - 1, records.handleOf(0));
    if (reversed) std::reverse(records.items.begin(), records.items.end());
    const std::wstring bad = testFile("bad.dwg");
    // The CRC is made to match the altered records. A wrong CRC gives the same eBadDwgHeader, and
    // would hide whether the repeated handle was noticed.
    putFile(bad, records.file(saved.bytes));
    AcDbDatabase db;
    const AcDbObjectId keep = addTestObject(db, L"keep", 5);
    EXPECT_EQ(db.readDwgFile(bad.c_str()), Acad::eBadDwgHeader) << "reversed " << reversed;
    EXPECT_EQ(valueOf(keep), 5) << "reversed " << reversed;
  }
}

}  // namespace
