// Saving in a DWG version, with back-up and rename, and releasing the input file.
#include <acad/AcDbDictionary.h>
#include <acad/AcHostRelease.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "DbTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const std::wstring& path) {
  std::ifstream in{fs::path(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of the test object "v" of the drawing file; -1 when the file or object is missing.
int valueIn(const std::wstring& path) {
  AcDbDatabase db(false, true);
  if (db.readDwgFile(path.c_str()) != Acad::eOk) return -1;
  AcDbDictionary* nod = nullptr;
  if (db.getNamedObjectsDictionary(nod) != Acad::eOk) return -1;
  AcDbObjectId id;
  nod->getAt(L"v", id);
  nod->close();
  return valueOf(id);
}

void saveWithValue(const std::wstring& path, int value) {
  AcDbDatabase db;
  addTestObject(db, L"v", value);
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
}

}  // namespace

TEST(DrawingFileSaveTest, OnlyTheHostsOwnVersionIsWrittenAndReadsBack) {
  ASSERT_EQ(static_cast<int>(AcDb::kDHL_CURRENT), acHostRelease().dwgVersion);
  const std::wstring path = testFile("current.dwg");
  {
    AcDbDatabase db;
    addTestObject(db, L"v", 7);
    ASSERT_EQ(db.saveAs(path.c_str(), false, AcDb::kDHL_1032), Acad::eOk);
  }
  const std::string bytes = bytesOf(path);
  ASSERT_GE(bytes.size(), 16u);
  std::int32_t written = 0;
  std::memcpy(&written, bytes.data() + 12, 4);
  EXPECT_EQ(written, 33) << "the header's DWG version";
  EXPECT_EQ(valueIn(path), 7);

  // An older version is refused whole, with or without back-up: nothing written, nothing moved.
  for (const bool bak : {false, true}) {
    AcDbDatabase db;
    addTestObject(db, L"v", 8);
    EXPECT_EQ(db.saveAs(path.c_str(), bak, AcDb::kDHL_1027), Acad::eInvalidDwgVersion);
    EXPECT_EQ(db.saveAs(testFile("older.dwg").c_str(), bak, AcDb::kDHL_1027), Acad::eInvalidDwgVersion);
    EXPECT_NE(acdbGetDbmod(&db), 0) << "not saved";
    const ACHAR* name = nullptr;
    EXPECT_EQ(db.getFilename(name), Acad::eNotApplicable);
  }
  EXPECT_EQ(bytesOf(path), bytes);
  EXPECT_FALSE(fs::exists(testFile("older.dwg")));
  EXPECT_FALSE(fs::exists(testFile("current.bak")));
}

TEST(DrawingFileSaveTest, BackUpAndRenameKeepsTheOldFileAndReplacesItWhole) {
  const std::wstring path = testFile("plan.dwg");
  saveWithValue(path, 1);
  {
    AcDbDatabase db;
    addTestObject(db, L"v", 2);
    ASSERT_EQ(db.saveAs(path.c_str(), true, AcDb::kDHL_CURRENT), Acad::eOk);
    const ACHAR* name = nullptr;
    ASSERT_EQ(db.getFilename(name), Acad::eOk);
    EXPECT_EQ(std::wstring(name), path);
    EXPECT_EQ(acdbGetDbmod(&db), 0);
    EXPECT_EQ(valueIn(path), 2);
    EXPECT_EQ(valueIn(testFile("plan.bak")), 1);
    // Saving again backs up the file of the first save.
    addTestObject(db, L"w", 3);
    ASSERT_EQ(db.saveAs(path.c_str(), true), Acad::eOk);
  }
  EXPECT_EQ(valueIn(path), 2);
  EXPECT_EQ(valueIn(testFile("plan.bak")), 2);
  EXPECT_FALSE(fs::exists(testFile("plan.dwg.saving")));

  // Without a file there nothing is backed up.
  const std::wstring fresh = testFile("fresh.dwg");
  {
    AcDbDatabase db;
    addTestObject(db, L"v", 4);
    ASSERT_EQ(db.saveAs(fresh.c_str(), true), Acad::eOk);
  }
  EXPECT_EQ(valueIn(fresh), 4);
  EXPECT_FALSE(fs::exists(testFile("fresh.bak")));
}

TEST(DrawingFileSaveTest, AFailedBackUpAndRenameLeavesTargetAndDatabaseAsTheyWere) {
  // Held unshared by another database: refused before anything is written.
  const std::wstring held = testFile("held.dwg");
  saveWithValue(held, 1);
  const std::string before = bytesOf(held);
  AcDbDatabase holder(false, true);
  ASSERT_EQ(holder.readDwgFile(held.c_str(), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
  // A folder of the target's name: written beside it, then the rename fails.
  const std::wstring folder = testFile("folder.dwg");
  fs::create_directories(fs::path(folder));
  const std::wstring kept = testFile("kept.dwg");

  AcDbDatabase db;
  addTestObject(db, L"v", 2);
  ASSERT_EQ(db.saveAs(kept.c_str()), Acad::eOk);
  addTestObject(db, L"w", 3);
  const long dbmod = acdbGetDbmod(&db);
  ASSERT_NE(dbmod, 0);
  EXPECT_EQ(db.saveAs(held.c_str(), true), Acad::eFileSharingViolation);
  EXPECT_EQ(db.saveAs(folder.c_str(), true), Acad::eFileAccessErr);
  EXPECT_EQ(bytesOf(held), before);
  EXPECT_TRUE(fs::is_directory(fs::path(folder)));
  for (const char* stray : {"held.dwg.saving", "folder.dwg.saving", "held.bak", "folder.bak"})
    EXPECT_FALSE(fs::exists(testFile(stray))) << stray;
  const ACHAR* name = nullptr;
  ASSERT_EQ(db.getFilename(name), Acad::eOk);
  EXPECT_EQ(std::wstring(name), kept) << "the name of the last save it made";
  EXPECT_EQ(acdbGetDbmod(&db), dbmod);
}

TEST(DrawingFileSaveTest, ClosingTheInputReleasesTheFileAndKeepsEveryObject) {
  const std::wstring path = testFile("input.dwg");
  saveWithValue(path, 5);
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str(), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod), Acad::eOk);
  AcDbObjectId id;
  nod->getAt(L"v", id);
  nod->close();

  AcDbDatabase other(false, true);
  EXPECT_EQ(db.closeInput(false), Acad::eOk);
  EXPECT_EQ(other.readDwgFile(path.c_str()), Acad::eFileSharingViolation) << "the file is still held";
  EXPECT_EQ(db.closeInput(true), Acad::eOk);
  EXPECT_EQ(valueOf(id), 5) << "every object stays";
  // Released: another database reads it unshared and writes over it, and it may go.
  ASSERT_EQ(other.readDwgFile(path.c_str(), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
  AcDbDatabase writer;
  addTestObject(writer, L"v", 6);
  EXPECT_EQ(writer.saveAs(path.c_str()), Acad::eFileSharingViolation) << "now held by the other";
  EXPECT_EQ(other.closeInput(true), Acad::eOk);
  EXPECT_EQ(writer.saveAs(path.c_str()), Acad::eOk);
  EXPECT_EQ(valueIn(path), 6);
  EXPECT_EQ(valueOf(id), 5);
  const ACHAR* name = nullptr;
  ASSERT_EQ(db.getFilename(name), Acad::eOk);
  EXPECT_EQ(std::wstring(name), path);
}
