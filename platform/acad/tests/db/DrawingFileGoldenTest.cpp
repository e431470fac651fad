// A drawing saved by an earlier build of the writer (fixtures/xrecords.dwg: a dictionary of
// XRecords with values of every kind, one with an extension dictionary): it reads back, and
// saving it again gives the same bytes. The same drawing in format 3 (fixtures/
// xrecords-format3.dwg, before viewports and viewport records kept their clipping) reads and is
// written as the current fixture.
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DbTestSupport.h"
#include <qentest/RunPath.h>

namespace {

// Stored drawings are read into empty databases, checked, saved again and compared with
// xrecords.dwg as raw bytes. The first test also walks the dictionary and one record's value
// chain, so a reader and writer that share a mistake do not pass on equal bytes alone. The second
// starts from the older fixture but compares with the same current one, so a change in the written
// bytes fails both tests until that fixture matches.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DrawingFileGoldenTest, EarlierFileReadsBackAndIsWrittenByteForByte) {
  const std::filesystem::path fixture = std::filesystem::path(QEN_ACAD_DB_FIXTURES) / "xrecords.dwg";
  const std::vector<std::uint8_t> golden = bytesOf(fixture);
  // bytesOf gives an empty vector for a file it cannot open, so a missing fixture stops the test
  // here.
  ASSERT_GT(golden.size(), 1000u);
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(fixture.wstring().c_str()), Acad::eOk);
  // A fixed value is expected, so the fingerprint must be restored from the file and not made anew
  // on reading.
  EXPECT_STREQ(db.fingerprintGuid(), L"{0F2A6C1E-3B4D-4E5F-8A9B-1C2D3E4F5A6B}");

  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForRead);
  AcDbObjectId dictId;
  ASSERT_EQ(nod->getAt(L"BENCH", dictId), Acad::eOk);
  AcDbDictionaryPointer dict(dictId, AcDb::kForRead);
  ASSERT_EQ(dict->numEntries(), 4);
  AcDbObjectId kindsId, xdictHolderId;
  ASSERT_EQ(dict->getAt(L"1", kindsId), Acad::eOk);
  ASSERT_EQ(dict->getAt(L"2", xdictHolderId), Acad::eOk);
  {
    AcDbObjectPointer<AcDbXrecord> kinds(kindsId, AcDb::kForRead);
    resbuf* chain = nullptr;
    ASSERT_EQ(kinds->rbChain(&chain), Acad::eOk);
    // rb walks the chain while chain keeps its head for acutRelRb. The assignments inside
    // ASSERT_TRUE both step to the next value and end the test on a chain that is too short,
    // before anything is read through null.
    const resbuf* rb = chain;
    ASSERT_TRUE(rb);
    EXPECT_EQ(rb->restype, 1);
    EXPECT_STREQ(rb->resval.rstring, L"Rohr \u00e4");
    ASSERT_TRUE(rb = rb->rbnext);
    EXPECT_EQ(rb->restype, 10);
    EXPECT_DOUBLE_EQ(rb->resval.rpoint[1], -2.0);
    ASSERT_TRUE(rb = rb->rbnext);
    EXPECT_DOUBLE_EQ(rb->resval.rreal, 0.125);
    ASSERT_TRUE(rb = rb->rbnext);
    EXPECT_EQ(rb->resval.rint, 12);
    ASSERT_TRUE(rb = rb->rbnext);
    EXPECT_EQ(rb->resval.rlong, -70000);
    ASSERT_TRUE(rb = rb->rbnext);
    EXPECT_EQ(rb->resval.mnInt64, 1234567890123LL);
    ASSERT_TRUE(rb = rb->rbnext);
    // This has to stop the test on a wrong length, because the next check reads the fifth byte.
    ASSERT_EQ(rb->resval.rbinary.clen, 5);
    EXPECT_EQ(rb->resval.rbinary.buf[4], 5);
    EXPECT_FALSE(rb->rbnext);
    acutRelRb(chain);
  }
  {
    AcDbObjectPointer<AcDbXrecord> holder(xdictHolderId, AcDb::kForRead);
    EXPECT_FALSE(holder->extensionDictionary().isNull());
    EXPECT_FALSE(holder->isXlateReferences());
  }
  // Without these two calls the dictionaries would stay open for read during the save, until the
  // test ends.
  dict.close();
  nod.close();

  const std::wstring again = testFile("again.dwg");
  ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
  EXPECT_TRUE(bytesOf(again) == golden);
}

TEST(DrawingFileGoldenTest, FormatThreeFileIsReadAndWrittenInTheCurrentFormat) {
  const std::filesystem::path fixtures(QEN_ACAD_DB_FIXTURES);
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile((fixtures / "xrecords-format3.dwg").wstring().c_str()), Acad::eOk);
  AcDbViewportTable* table = nullptr;
  ASSERT_EQ(db.getViewportTable(table, AcDb::kForRead), Acad::eOk);
  AcDbObjectId active;
  ASSERT_EQ(table->getAt(L"*Active", active), Acad::eOk);
  table->close();
  {
    AcDbObjectPointer<AcDbViewportTableRecord> record(active, AcDb::kForRead);
    // The older format holds no clipping for this record, so the reader has to leave the defaults:
    // off, and a distance of 0.0.
    EXPECT_FALSE(record->frontClipEnabled());
    EXPECT_DOUBLE_EQ(record->backClipDistance(), 0.0);
  }
  const std::wstring again = testFile("format3-again.dwg");
  ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
  EXPECT_TRUE(bytesOf(again) == bytesOf(fixtures / "xrecords.dwg"));
}

}  // namespace
