// Drawing files and streams made to mislead the reader: tables listing what they must not, owners
// of the wrong kind, enumerated fields out of range.
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcDbSymbolTable.h>

#include <qentest/TestEnv.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <tuple>

#include "DbTestSupport.h"

namespace {

// Computes the reflected CRC-32 with polynomial 0xEDB88320, starting from all ones and inverting
// the result, as zlib does; the ASCII digits 123456789 give 0xCBF43926. bytes() ends each rebuilt
// file with this value.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    c ^= data[i];
    // One turn per bit, lowest first: the register moves right, and the polynomial is mixed in
    // just when the bit pushed out was 1.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A drawing file taken apart along its documented layout, to change one part and put it
// together again (with a fresh checksum).
struct DrawingFileParts {
  std::vector<std::uint8_t> lead;    // magic and the four version numbers
  std::vector<std::uint8_t> header;  // the header's DWG stream
  std::vector<std::uint8_t> classes; // class count and table, as stored
  struct Object {
    // The file stores these fields back to back, 4 + 8 + 8 = 20 bytes, followed by the stream's
    // 32-bit length. They are therefore read and written one by one; copying the struct whole
    // would bring in its padding.
    std::uint32_t classIndex;
    std::uint64_t handle, owner;
    std::vector<std::uint8_t> stream;
  };
  std::vector<Object> objects;

  // Walks the file once with a single cursor, pos, so the order of the steps is the order of the
  // layout. Lengths and counts are taken at their word: path must name a complete file as saveAs
  // writes it. What follows the last object is not kept, since bytes() works out a new checksum.
  static DrawingFileParts read(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DrawingFileParts p;
    std::size_t pos = 0;
    // The type of the variable passed in decides how many bytes are consumed, so changing a
    // declaration below shifts everything after it. memcpy is used because pos may fall on any
    // address, aligned or not.
    auto take = [&](auto& value) {
      std::memcpy(&value, b.data() + pos, sizeof value);
      pos += sizeof value;
    };
    // Reads a 32-bit length and then that many bytes. A length of 3 followed by AA BB CC returns
    // those three bytes and moves pos on by 7.
    auto block = [&] {
      std::uint32_t n = 0;
      take(n);
      std::vector<std::uint8_t> out(b.begin() + static_cast<std::ptrdiff_t>(pos),
                                    b.begin() + static_cast<std::ptrdiff_t>(pos + n));
      pos += n;
      return out;
    };
    // 24 bytes are 8 of magic and four version numbers of 4 bytes each. They are kept raw, because
    // no test here changes them.
    p.lead.assign(b.begin(), b.begin() + 24);
    pos = 24;
    p.header = block();
    // Remembered ahead of the class count, so that the count stays part of the raw copy and
    // bytes() can write the section back without knowing how many classes it has.
    const std::size_t classStart = pos;
    std::uint32_t classCount = 0;
    take(classCount);
    for (std::uint32_t i = 0; i < classCount; ++i) {
      // A class entry starts with three counted runs of 4-byte units. A run with n = 10 takes 4 +
      // 40 bytes. Widening n to size_t first keeps the product from wrapping at 32 bits.
      for (int t = 0; t < 3; ++t) {
        std::uint32_t n = 0;
        take(n);
        pos += 4 * std::size_t(n);
      }
      // Five more bytes of fixed size close each entry; they have to be stepped over for the next
      // entry's first count to be read from the right place.
      pos += 5;
    }
    p.classes.assign(b.begin() + static_cast<std::ptrdiff_t>(classStart), b.begin() + static_cast<std::ptrdiff_t>(pos));
    // This count is 64 bits wide, unlike the class count; bytes() has to write it with the same
    // width.
    std::uint64_t count = 0;
    take(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      Object o{};
      take(o.classIndex);
      take(o.handle);
      take(o.owner);
      o.stream = block();
      p.objects.push_back(std::move(o));
    }
    return p;
  }

  // Returns a reference into objects, so tests change the file by assigning to its members. An
  // unknown handle records a failure and yields the first object, which lets the test run on to
  // its end; objects must therefore not be empty.
  Object& object(AcDbHandle handle) {
    for (Object& o : objects)
      if (o.handle == static_cast<std::uint64_t>(handle)) return o;
    ADD_FAILURE() << "no object of that handle";
    return objects.front();
  }

  // The inverse of read(). Lengths and the object count come from the present sizes of the
  // vectors, so a stream replaced by a longer or shorter one still gives a file whose framing is
  // consistent.
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> b = lead;
    // Writes as many bytes as the argument's type has. The casts in the calls below matter for
    // that reason: a plain size() would put 8 bytes on a 64-bit platform where the layout has 4.
    auto put = [&](const auto& value) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
      b.insert(b.end(), p, p + sizeof value);
    };
    put(static_cast<std::uint32_t>(header.size()));
    b.insert(b.end(), header.begin(), header.end());
    b.insert(b.end(), classes.begin(), classes.end());
    put(static_cast<std::uint64_t>(objects.size()));
    for (const Object& o : objects) {
      put(o.classIndex);
      put(o.handle);
      put(o.owner);
      put(static_cast<std::uint32_t>(o.stream.size()));
      b.insert(b.end(), o.stream.begin(), o.stream.end());
    }
    // The sum is worked out before put() appends it, so it covers everything ahead of it and not
    // itself. Anything added to the file has to go in above this step.
    put(crc32(b.data(), b.size()));
    return b;
  }

  // Writes the file; with QEN_REGRESSION_DIR set also a copy there (how the fuzzing regression
  // inputs of the drawing-file reader were made).
  void write(const std::wstring& path, const char* regressionName) const {
    const std::vector<std::uint8_t> b = bytes();
    // The stream is a temporary that ends with the statement, so the file is flushed and closed by
    // the time the caller has it read.
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // The directory has to exist already, since opening a stream does not create one. Without the
    // variable regressionName is not used.
    if (const char* dir = std::getenv("QEN_REGRESSION_DIR"))
      std::ofstream(std::filesystem::path(dir) / regressionName, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

// The base fields of an object as a file filer writes them, followed by what more() writes.
template <class More>
std::vector<std::uint8_t> streamOf(AcDbDatabase& db, AcDbObjectId id, More more) {
  AcDbObject* obj = nullptr;
  EXPECT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
  AcDbDwgMemoryFiler filer(AcDb::kFileFiler, &db);
  // The qualified call bypasses virtual dispatch: just the fields of AcDbObject are written, and
  // the derived class's own data is left for more() to make up.
  obj->AcDbObject::dwgOutFields(&filer);
  obj->close();
  // Runs after the object is closed and goes on in the same filer, so its bytes follow the base
  // fields without a gap.
  more(filer);
  return filer.data();
}

// A table whose stream lists ids: the layer table's stream with these entries.
std::vector<std::uint8_t> tableListing(AcDbDatabase& db, AcDbObjectId table, std::vector<AcDbObjectId> entries) {
  // Writes the number of entries and then each id as a hard owner reference, without looking at
  // what the ids name. {continuous, zero} becomes the count 2 and two references.
  return streamOf(db, table, [&](AcDbDwgFiler& f) {
    f.writeUInt32(static_cast<std::uint32_t>(entries.size()));
    for (const AcDbObjectId& id : entries) f.writeHardOwnershipId(id);
  });
}

// Each test gets a new fixture from GoogleTest, hence a freshly saved drawing and its undamaged
// parts. db stays alive beside them, so its ids can be used to find the same objects in the file
// by handle.
class HostileFile : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    parts = DrawingFileParts::read(path);
  }

  AcDbObjectId recordOf(AcDbObjectId tableId, const wchar_t* name) {
    AcDbSymbolTable* table = nullptr;
    AcDbObjectId id;
    EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    table->getAt(name, id);
    table->close();
    return id;
  }

  AcDbDatabase db;
  const std::wstring path = testFile("drawing.dwg");
  DrawingFileParts parts;
};

}  // namespace

// A table listing what is not one of its records is refused (kept as a proxy); the look-ups of
// the drawing answer an error instead of reading another kind of object as a record.
TEST_F(HostileFile, TableListingObjectsOfAnotherKindIsRefused) {
  struct Case {
    const char* name;
    bool layerTable;  // else the linetype table is damaged
    // A function instead of a list, so the ids are fetched from db when the case runs.
    std::function<std::vector<AcDbObjectId>()> entries;
  };
  const AcDbObjectId zero = db.layerZero();
  const AcDbObjectId continuous = db.continuousLinetype();
  const std::vector<Case> cases = {
      {"layer-table-lists-block-table", true, [&] { return std::vector{db.blockTableId()}; }},
      {"layer-table-lists-linetype", true, [&] { return std::vector{continuous, zero}; }},
      {"layer-table-lists-itself", true, [&] { return std::vector{db.layerTableId()}; }},
      {"layer-table-lists-zero-twice", true, [&] { return std::vector{zero, zero}; }},
      {"linetype-table-lists-layer", false, [&] { return std::vector{zero}; }},
  };
  for (const Case& c : cases) {
    // Work on a copy, or the damage of one case would still be there in the next.
    DrawingFileParts damaged = parts;
    const AcDbObjectId table = c.layerTable ? db.layerTableId() : db.linetypeTableId();
    damaged.object(table.handle()).stream = tableListing(db, table, c.entries());
    damaged.write(testFile("damaged.dwg"), (std::string("dwg-") + c.name).c_str());

    AcDbDatabase read(false, true);
    // Reading as a whole succeeds: the refusal concerns the one table, not the file.
    ASSERT_EQ(read.readDwgFile(testFile("damaged.dwg").c_str()), Acad::eOk) << c.name;
    AcDbLayerTable* layers = nullptr;
    AcDbLinetypeTable* linetypes = nullptr;
    if (c.layerTable) {
      // The file's object is there but is no AcDbLayerTable, so the typed open fails. In the case
      // listing continuous and then zero, the valid second entry does not rescue the table: layer
      // 0 is not found either.
      EXPECT_EQ(read.getLayerTable(layers, AcDb::kForRead), Acad::eNotThatKindOfClass) << c.name;
      EXPECT_TRUE(read.layerZero().isNull()) << c.name;
      // The linetype table was left alone and must still answer, which shows that the damage stays
      // within the table that has it.
      EXPECT_FALSE(read.continuousLinetype().isNull()) << c.name;
    } else {
      EXPECT_EQ(read.getLinetypeTable(linetypes, AcDb::kForRead), Acad::eNotThatKindOfClass) << c.name;
      EXPECT_TRUE(read.continuousLinetype().isNull()) << c.name;
      EXPECT_TRUE(read.byLayerLinetype().isNull()) << c.name;
      EXPECT_FALSE(read.layerZero().isNull()) << c.name;
    }
    // The refused table is written back as it came.
    const std::wstring again = testFile("again.dwg");
    ASSERT_EQ(read.saveAs(again.c_str()), Acad::eOk) << c.name;
    // The handle is the same in both files, so the streams can be compared byte by byte.
    EXPECT_EQ(DrawingFileParts::read(again).object(table.handle()).stream, damaged.object(table.handle()).stream)
        << c.name;
  }
}

// A record whose owner in the file is no symbol table is not renamed through that owner.
TEST_F(HostileFile, RecordOwnedByAnotherKindRefusesRename) {
  const AcDbObjectId layer = db.layerZero();
  // Changes just the owner stored beside the stream. The layer table still lists the record, so
  // the two disagree about where it belongs.
  parts.object(layer.handle()).owner = static_cast<std::uint64_t>(db.namedObjectsDictionaryId().handle());
  parts.write(testFile("owner.dwg"), "dwg-record-owned-by-dictionary");
  AcDbDatabase read(false, true);
  ASSERT_EQ(read.readDwgFile(testFile("owner.dwg").c_str()), Acad::eOk);
  AcDbObjectId id;
  // Ids belong to one database; the handle is what carries over from db to the one read from the
  // file.
  ASSERT_EQ(read.getAcDbObjectId(id, false, layer.handle()), Acad::eOk);
  AcDbLayerTableRecord* record = nullptr;
  ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
  // The record opens for write without complaint; it is the rename that has to look at its owner
  // and stop there. The name checked next shows that nothing was changed before the refusal.
  EXPECT_EQ(record->setName(L"Other"), Acad::eWrongObjectType);
  EXPECT_EQ(record->name(), L"0");
  record->close();
}

// Header values out of their range make the file's error status; the database keeps its contents.
TEST_F(HostileFile, InsertionUnitsOutOfRangeAreRefused) {
  // One negative value, one of 21 and one far larger, so that the check has to hold at both ends.
  for (const std::int16_t units : {std::int16_t(-1), std::int16_t(21), std::int16_t(999)}) {
    // The header is written by hand in the order the reader expects, with units as the one value
    // out of range. A field added to the header format has to be added here too, or the refusal
    // might come from a misread field and no longer from the units.
    AcDbDwgMemoryFiler header(AcDb::kFileFiler, &db);
    for (const AcDbObjectId& id : {db.blockTableId(), db.layerTableId(), db.linetypeTableId(), db.textStyleTableId(),
                                   db.viewTableId(), db.UCSTableId(), db.viewportTableId(), db.regAppTableId(),
                                   db.dimStyleTableId(), db.namedObjectsDictionaryId()})
      header.writeHardOwnershipId(id);
    header.writeInt16(units);
    for (const AcDbObjectId& id : {db.clayer(), db.celtype(), db.textstyle(), db.dimstyle(), db.cmaterial()})
      header.writeHardPointerId(id);
    header.writeDouble(1.0);
    header.writeDouble(1.0);
    header.writeDouble(2.5);
    header.writeBool(true);
    header.writePoint3d(AcGePoint3d::kOrigin);
    header.writeVector3d(AcGeVector3d::kXAxis);
    header.writeVector3d(AcGeVector3d::kYAxis);
    DrawingFileParts damaged = parts;
    damaged.header = header.data();
    damaged.write(testFile("units.dwg"), ("dwg-insunits-" + std::to_string(units)).c_str());

    // This database starts with contents of its own, an object with value 5 and metres as units,
    // so that the checks after the failed read can tell whether anything was replaced.
    AcDbDatabase read;
    const AcDbObjectId keep = addTestObject(read, L"keep", 5);
    ASSERT_EQ(read.setInsunits(AcDb::kUnitsMeters), Acad::eOk);
    EXPECT_EQ(read.readDwgFile(testFile("units.dwg").c_str()), Acad::eBadDwgHeader) << units;
    EXPECT_EQ(read.insunits(), AcDb::kUnitsMeters) << units;
    EXPECT_EQ(valueOf(keep), 5) << units;
  }
}

// Merge styles read from DWG streams and DXF items are checked against their range.
TEST(HostileStream, MergeStylesOutOfRangeAreRefused) {
  AcDbDatabase db;
  auto* dict = new AcDbDictionary();
  AcDbObjectId dictId;
  {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    // The dictionary belongs to db from here on but stays open, which the xrecord added below
    // relies on; it is closed after that.
    ASSERT_EQ(nod->setAt(L"D", dict, dictId), Acad::eOk);
    nod->close();
  }
  auto* xrec = new AcDbXrecord();
  const AcDbObjectId xrecId = addTo(dict, L"X", xrec);
  dict->close();
  // The merge styles run from 0 to 5, so -1 and 6 are the nearest values outside on either side.
  for (const std::int16_t style : {std::int16_t(-1), std::int16_t(6), std::int16_t(42)}) {
    // style comes second in both streams, after a bool. The dictionary's stream then has one more
    // 32-bit field than the xrecord's, so the two cannot share one writer.
    const std::vector<std::uint8_t> dictStream = streamOf(db, dictId, [&](AcDbDwgFiler& f) {
      f.writeBool(false);
      f.writeInt16(style);
      f.writeInt32(0);
      f.writeUInt32(0);
    });
    const std::vector<std::uint8_t> xrecStream = streamOf(db, xrecId, [&](AcDbDwgFiler& f) {
      f.writeBool(true);
      f.writeInt16(style);
      f.writeUInt32(0);
    });
    // New objects for each style, outside the database. Their merge style is still the initial
    // one, so a refused value that got stored would show in the checks below.
    AcDbDictionary freshDict;
    AcDbXrecord freshXrec;
    for (const auto& [object, stream] : {std::pair<AcDbObject*, const std::vector<std::uint8_t>*>{&freshDict, &dictStream},
                                         {&freshXrec, &xrecStream}}) {
      AcDbDwgMemoryFiler filer(AcDb::kFileFiler, &db);
      filer.setData(*stream);
      EXPECT_EQ(object->dwgInFields(&filer), Acad::eFilerError) << style;
    }
    // A refusal must come before the assignment: the status alone would not show a bad value left
    // behind in the object.
    EXPECT_EQ(freshDict.mergeStyle(), AcDb::kDrcIgnore) << style;
    EXPECT_EQ(freshXrec.mergeStyle(), AcDb::kDrcIgnore) << style;

    for (const auto& [object, subclass, code] :
         {std::tuple<AcDbObject*, const wchar_t*, int>{&freshDict, L"AcDbDictionary", 281},
          {&freshXrec, L"AcDbXrecord", 280}}) {
      AcDbDxfMemoryFiler out(AcDb::kBagFiler, &db);
      // Again only the base class part is written; the subclass marker and the style item below
      // stand in for what the derived class would write.
      object->AcDbObject::dxfOutFields(&out);
      out.writeString(AcDb::kDxfSubclass, subclass);
      // The group code differs by class: 281 carries the style of a dictionary, 280 that of an
      // xrecord.
      out.writeInt16(static_cast<AcDb::DxfCode>(code), style);
      // The same filer is used for writing and reading, so it has to go back to its first item.
      out.rewind();
      EXPECT_EQ(object->dxfInFields(&out), Acad::eInvalidInput) << style;
    }
    EXPECT_EQ(freshDict.mergeStyle(), AcDb::kDrcIgnore) << style;
    EXPECT_EQ(freshXrec.mergeStyle(), AcDb::kDrcIgnore) << style;
  }
}

// Each file has a short head and is then stretched to its huge size. The reader has to decide from
// the head alone, and the expected status tells which reason it gave.
TEST(HostileFileSize, AHugeFileWithoutADrawingHeaderIsRefusedBeforeItIsRead) {
  // Sparse files of 64 GiB: read whole they would not even fit in memory.
  struct Case {
    const char* name;
    std::string head;
    Acad::ErrorStatus status;
  };
  // The explicit lengths are needed because of the zero bytes in the literals: without them the
  // text would end at the first zero. After the 8 bytes of magic come two little-endian version
  // numbers, here 99 and 33, and in newer 4 and 127.
  std::string future("QENDWG\r\n", 8);
  future.append("\x63\0\0\0\x21\0\0\0", 8);
  std::string newer("QENDWG\r\n", 8);
  newer.append("\x04\0\0\0\x7f\0\0\0", 8);
  for (const Case& c : {Case{"foreign.dwg", "PK\x03\x04 no drawing", Acad::eBadDwgHeader},
                        Case{"future.dwg", future, Acad::eBadDwgHeader},
                        Case{"newer.dwg", newer, Acad::eNotImplementedYet}}) {
    const std::wstring path = testFile(c.name);
    {
      // The inner block closes the stream, so the head is on disk before the file is resized.
      std::ofstream out(std::filesystem::path(path), std::ios::binary);
      out.write(c.head.data(), static_cast<std::streamsize>(c.head.size()));
    }
    // 64 shifted left by 30 is 68,719,476,736 bytes. The added part reads as zeros and takes no
    // disk space where the file system supports sparse files.
    std::filesystem::resize_file(std::filesystem::path(path), std::uintmax_t(64) << 30);
    AcDbDatabase db(false, true);
    EXPECT_EQ(db.readDwgFile(path.c_str()), c.status) << c.name;
    // Removed in each turn so the files do not pile up. The check above is an EXPECT, which lets a
    // wrong status still reach this point.
    std::filesystem::remove(std::filesystem::path(path));
  }
}
