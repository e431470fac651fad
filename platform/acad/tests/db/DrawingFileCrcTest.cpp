// The CRC-32 at the end of a drawing file, for files of every length modulo 64 and a few
// hundred bytes more: it is the CRC of everything before it, and such files read back.
#include <acad/AcDbObjectPointer.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "DbTestSupport.h"

namespace {

// Each test saves a drawing built in memory, loads the resulting bytes and compares their last
// four with a CRC computed here one bit at a time, without a table. One test grows a single binary
// chunk from 0 to 199 bytes and reads each file into a second database. The other writes 150 large
// chunks, then flips one bit at three places and expects readDwgFile to refuse the file and leave
// the receiving database as it was. The stored value is copied out in host byte order, so the
// comparison relies on the file using the same order.
std::uint32_t bitwiseCrc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

TEST(DrawingFileCrcTest, TrailerIsTheCrcOfTheFileForEveryLength) {
  const std::wstring path = testFile("crc.dwg");
  std::size_t previous = 0;
  for (int n = 0; n < 200; ++n) {
    std::vector<char> bytes(static_cast<std::size_t>(n));
    // The cast keeps the low eight bits, and adding n makes the content differ between lengths as
    // well: for n = 3 the bytes are 3, 40 and 77.
    for (int i = 0; i < n; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(i * 37 + n);
    AcDbDatabase db;
    {
      AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
      auto* rec = new AcDbXrecord();
      resbuf* chain = acutNewRb(310);
      chain->resval.rbinary.clen = static_cast<short>(n);
      // The buffer comes from malloc and is given up to the chain; acutRelRb is the one release
      // made here. An empty chunk has a null buffer, so the copy below is skipped for it.
      chain->resval.rbinary.buf = n ? static_cast<char*>(std::malloc(static_cast<std::size_t>(n))) : nullptr;
      if (n) std::memcpy(chain->resval.rbinary.buf, bytes.data(), static_cast<std::size_t>(n));
      ASSERT_EQ(rec->setFromRbChain(chain), Acad::eOk);
      acutRelRb(chain);
      addTo(nod.object(), L"chunk", rec);
    }
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(file.size(), 64u);
    if (n > 0) {
      // Growth by exactly one byte is what makes 200 chunk lengths reach every remainder modulo
      // 64, at least three times each. Padding in the writer would break that coverage, and this
      // check would show it.
      ASSERT_EQ(file.size(), previous + 1) << "one more byte of chunk, one more byte of file";
    }
    previous = file.size();
    std::uint32_t stored;
    // The trailer can start at any offset, aligned or not, so it is copied out and not read
    // through a cast pointer. The size check above keeps the subtraction from wrapping.
    std::memcpy(&stored, file.data() + file.size() - 4, 4);
    ASSERT_EQ(stored, bitwiseCrc32(file.data(), file.size() - 4)) << "chunk of " << n;

    AcDbDatabase back(false, true);
    ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk) << "chunk of " << n;
    AcDbDictionaryPointer nod(back.namedObjectsDictionaryId(), AcDb::kForRead);
    AcDbObjectId id;
    ASSERT_EQ(nod->getAt(L"chunk", id), Acad::eOk);
    AcDbObjectPointer<AcDbXrecord> rec(id, AcDb::kForRead);
    resbuf* chain = nullptr;
    ASSERT_EQ(rec->rbChain(&chain), Acad::eOk);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->resval.rbinary.clen, n);
    if (n) {
      EXPECT_EQ(std::memcmp(chain->resval.rbinary.buf, bytes.data(), static_cast<std::size_t>(n)), 0);
    }
    acutRelRb(chain);
  }
}

// A drawing of several megabytes: its CRC is taken in steps as the file is built, over more than
// one block of the writer.
TEST(DrawingFileCrcTest, TrailerOfAFileOfSeveralBlocksIsTheCrcOfTheFile) {
  const std::wstring path = testFile("crc-large.dwg");
  AcDbDatabase db;
  {
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    std::vector<char> bytes(30000);
    for (int i = 0; i < 150; ++i) {
      for (std::size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 131 + static_cast<std::size_t>(i));
      resbuf* chain = acutNewRb(310);
      // The count is a short, so a chunk must stay below 32768 bytes. Lengths run from 30000 down
      // to 29851, 4488825 bytes in all, which is enough to pass the 4194304 required of the file
      // below.
      chain->resval.rbinary.clen = static_cast<short>(bytes.size() - static_cast<std::size_t>(i));
      chain->resval.rbinary.buf = static_cast<char*>(std::malloc(bytes.size()));
      std::memcpy(chain->resval.rbinary.buf, bytes.data(), bytes.size());
      auto* rec = new AcDbXrecord();
      ASSERT_EQ(rec->setFromRbChain(chain), Acad::eOk);
      acutRelRb(chain);
      addTo(nod.object(), (L"chunk" + std::to_wstring(i)).c_str(), rec);
    }
  }
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(file.size(), std::size_t{4} << 20);
  std::uint32_t stored;
  std::memcpy(&stored, file.data() + file.size() - 4, 4);
  EXPECT_EQ(stored, bitwiseCrc32(file.data(), file.size() - 4));
  AcDbDatabase back(false, true);
  EXPECT_EQ(back.readDwgFile(path.c_str()), Acad::eOk);

  // A changed byte inside a chunk leaves the layout sound: only the CRC, checked across every
  // block of the file, refuses it, before the database changes.
  const std::wstring bad = testFile("crc-large-bad.dwg");
  for (std::size_t at : {file.size() / 8, file.size() / 2, file.size() - 1000}) {
    // A new copy for each position, so that a file holds one flipped bit and not those of earlier
    // rounds.
    std::vector<std::uint8_t> damaged = file;
    damaged[at] ^= 0x01;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before readDwgFile opens it.
    std::ofstream(std::filesystem::path(bad), std::ios::binary)
        .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
    AcDbDatabase other;
    const AcDbObjectId keep = addTestObject(other, L"keep", 5);
    EXPECT_EQ(other.readDwgFile(bad.c_str()), Acad::eBadDwgHeader) << "byte " << at;
    EXPECT_EQ(valueOf(keep), 5) << "byte " << at;
  }
}

}  // namespace
