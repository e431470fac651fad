// Saving in a DWG version, with back-up and rename, and releasing the input file.
#include <acad/AcDbDictionary.h>
#include <acad/AcDbFaultInjection.h>
#include <acad/AcHostRelease.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "DbTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Drawings are saved under different conditions, and the tests then look at what is left on disk
// and in the database: file bytes, back-ups, temporary files, the database's file name and its
// modified flag. bytesOf shows that a file was not touched, while valueIn reads it into a database
// of its own and shows that it is a usable drawing. Failures come from an old version, a file held
// by another database, a folder in the way, injected write errors and a killed child process. The
// write limit is global to the process, so it has to be reset before other tests save.
std::string bytesOf(const std::wstring& path) {
  std::ifstream in{fs::path(path), std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of the test object "v" of the drawing file; -1 when the file or object is missing.
int valueIn(const std::wstring& path) {
  // A separate empty database for each call, so the value comes from the file and not from objects
  // the test still has in memory.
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
  // A failed ASSERT leaves this helper alone; the calling test carries on and fails at its own
  // checks.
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
  // The version is read from the four bytes at offset 12, so at least 16 are needed.
  ASSERT_GE(bytes.size(), 16u);
  std::int32_t written = 0;
  std::memcpy(&written, bytes.data() + 12, 4);
  EXPECT_EQ(written, 33) << "the header's DWG version";
  EXPECT_EQ(valueIn(path), 7);

  // An older version is refused whole, with or without back-up: nothing written, nothing moved.
  for (const bool bak : {false, true}) {
    AcDbDatabase db;
    addTestObject(db, L"v", 8);
    // The first target exists and must keep its bytes; the second does not exist and must not
    // appear.
    EXPECT_EQ(db.saveAs(path.c_str(), bak, AcDb::kDHL_1027), Acad::eInvalidDwgVersion);
    EXPECT_EQ(db.saveAs(testFile("older.dwg").c_str(), bak, AcDb::kDHL_1027), Acad::eInvalidDwgVersion);
    // A refused save must not count as one: the database stays modified and takes no file name.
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
    // The back-up replaces the extension, plan.bak and not plan.dwg.bak, and holds the value 1
    // from before this save.
    EXPECT_EQ(valueIn(testFile("plan.bak")), 1);
    // Saving again backs up the file of the first save.
    addTestObject(db, L"w", 3);
    ASSERT_EQ(db.saveAs(path.c_str(), true), Acad::eOk);
  }
  EXPECT_EQ(valueIn(path), 2);
  // The second save added "w" and left "v" at 2, so the back-up now shows 2. A 1 here would mean
  // that the earlier back-up had not been replaced.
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

TEST(DrawingFileSaveTest, SavingOverALinkReplacesTheFileItLeadsToAndKeepsTheLink) {
  const std::wstring real = testFile("real.dwg");
  const std::wstring link = testFile("link.dwg");
  saveWithValue(real, 1);
  fs::create_symlink(fs::path(real), fs::path(link));
  for (const bool bak : {false, true}) {
    AcDbDatabase db;
    addTestObject(db, L"v", bak ? 3 : 2);
    // The first round takes the call with default arguments and the second the one with back-up,
    // so both ways of saving meet the link.
    ASSERT_EQ(bak ? db.saveAs(link.c_str(), true, AcDb::kDHL_CURRENT) : db.saveAs(link.c_str()), Acad::eOk);
    // Renaming a new file onto the link's own path would put a plain file in its place and leave
    // the real drawing old.
    EXPECT_TRUE(fs::is_symlink(fs::path(link)));
    EXPECT_EQ(valueIn(real), bak ? 3 : 2);
  }
  // The back-up is named after the link, not after the file it leads to, and holds the 2 written
  // in the first round.
  EXPECT_EQ(valueIn(testFile("link.bak")), 2);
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
  // Gives the database a name, and the object added next makes it modified again. Both are states
  // that the failing saves below could disturb.
  ASSERT_EQ(db.saveAs(kept.c_str()), Acad::eOk);
  addTestObject(db, L"w", 3);
  const long dbmod = acdbGetDbmod(&db);
  ASSERT_NE(dbmod, 0);
  // The two targets fail at different stages, which the error codes tell apart: the held file
  // before writing starts, the folder at the final rename.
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
  // With false the call reports success but does not let go of the file, as the refused read after
  // it shows.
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
  // The file now holds 6, so a 5 here shows that the object lives in memory and is not fetched
  // from the file again.
  EXPECT_EQ(valueOf(id), 5);
  const ACHAR* name = nullptr;
  ASSERT_EQ(db.getFilename(name), Acad::eOk);
  EXPECT_EQ(std::wstring(name), path);
}

namespace {

// The names in the test folder that begin with prefix.
std::vector<std::string> filesStartingWith(const std::string& prefix) {
  std::vector<std::string> names;
  // testFile with an empty name leads to the test folder itself. A directory is listed in no fixed
  // order, hence the sort before callers compare the names with a list.
  for (const auto& entry : fs::directory_iterator(fs::path(testFile("")).parent_path()))
    if (const std::string n = entry.path().filename().string(); n.rfind(prefix, 0) == 0) names.push_back(n);
  std::sort(names.begin(), names.end());
  return names;
}

// Lifts the write limit when the test ends in any way. A failed ASSERT returns early, and without
// this the limit would stay on for the tests that follow.
struct ResetFaults {
  ~ResetFaults() { AcDbFaultInjection::reset(); }
};

}  // namespace

TEST(DrawingFileSaveTest, AFullDiskFailsTheSaveAndLeavesTheOldFilesWhole) {
  ResetFaults resetFaults;
  const std::wstring path = testFile("full.dwg");
  saveWithValue(path, 1);
  {
    AcDbDatabase db;
    addTestObject(db, L"v", 2);
    // Leaves full.dwg with the value 2 and full.bak with 1, two files that the failing saves must
    // both preserve.
    ASSERT_EQ(db.saveAs(path.c_str(), true), Acad::eOk);
  }
  const std::string drawing = bytesOf(path);
  const std::string backup = bytesOf(testFile("full.bak"));
  ASSERT_FALSE(backup.empty());

  AcDbDatabase db;
  addTestObject(db, L"v", 3);
  addTestObject(db, L"w", 4);
  // The same drawing saved elsewhere first gives the new file's size, and the name to keep.
  ASSERT_EQ(db.saveAs(testFile("probe.dwg").c_str()), Acad::eOk);
  const std::uint64_t newSize = fs::file_size(fs::path(testFile("probe.dwg")));
  {
    // Modified again without a change of size.
    QenDbTestObject* obj = nullptr;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod), Acad::eOk);
    AcDbObjectId id;
    nod->getAt(L"w", id);
    nod->close();
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    // Going from 4 to 5 keeps newSize valid for the limits below and sets the modified flag again,
    // which the save to probe.dwg had cleared.
    obj->setValue(5);
    obj->close();
  }

  // The disk fills up at the start, in the middle and at the end of the new file, and (with
  // back-up) in the middle of the back-up copy.
  struct Case {
    bool bak;
    std::uint64_t limit;
  };
  // The limit counts bytes over all files of one save, the new drawing first and the back-up copy
  // after it. With a new file of 3000 bytes and an old one of 2000, the last case stops at 4000,
  // halfway through the copy. newSize - 1 fails on the very last byte.
  for (const Case c : {Case{false, 0}, Case{false, newSize / 2}, Case{false, newSize - 1}, Case{true, 10},
                       Case{true, newSize + drawing.size() / 2}}) {
    SCOPED_TRACE(testing::Message() << "back-up " << c.bak << ", disk full after " << c.limit);
    AcDbFaultInjection::failFileWritesAfter(c.limit);
    EXPECT_EQ(c.bak ? db.saveAs(path.c_str(), true) : db.saveAs(path.c_str()), Acad::eFileAccessErr);
    AcDbFaultInjection::reset();
    EXPECT_EQ(bytesOf(path), drawing);
    EXPECT_EQ(valueIn(path), 2);
    EXPECT_EQ(bytesOf(testFile("full.bak")), backup) << "the earlier back-up";
    // A temporary file would carry the target's name with something added, so the prefix finds it
    // while leaving out probe.dwg.
    EXPECT_EQ(filesStartingWith("full."), (std::vector<std::string>{"full.bak", "full.dwg"})) << "no temporary file";
    const ACHAR* name = nullptr;
    ASSERT_EQ(db.getFilename(name), Acad::eOk);
    EXPECT_EQ(std::wstring(name), testFile("probe.dwg"));
    EXPECT_NE(acdbGetDbmod(&db), 0);
  }
  // With room again the save goes through.
  EXPECT_EQ(db.saveAs(path.c_str(), true), Acad::eOk);
  EXPECT_EQ(valueIn(path), 3);
  // The back-up moves on only with a save that succeeds: it now holds the drawing with 2 in place
  // of the one with 1.
  EXPECT_EQ(bytesOf(testFile("full.bak")), drawing);
  EXPECT_EQ(filesStartingWith("full."), (std::vector<std::string>{"full.bak", "full.dwg"}));
}

TEST(DrawingFileSaveTest, AProcessKilledWhileSavingLeavesTheOldDrawingOrTheNewWhole) {
  const std::wstring path = testFile("killed.dwg");
  saveWithValue(path, 1);
  const std::string old = bytesOf(path);
  // A drawing of some 30 MB takes a while to write.
  const std::wstring text(8 << 20, L'x');
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      AcDbDatabase db;
      QenDbTestObject* obj = nullptr;
      // The child leaves through _exit, so it does not run the rest of the test or the parent's
      // exit handlers. The codes 2 and 3 tell which step failed.
      if (acdbOpenObject(obj, addTestObject(db, L"v", 2), AcDb::kForWrite) != Acad::eOk) ::_exit(2);
      obj->setText(text);
      obj->close();
      // Saving without end keeps the child busy until it is killed, however fast one save is. It
      // stops by itself only when a save fails.
      for (;;)
        if (db.saveAs(path.c_str()) != Acad::eOk) ::_exit(3);
    }
    // Killed once the new file is being written, at a different point each round.
    const auto writing = [&] { return filesStartingWith("killed.dwg.").size() > 0; };
    // Waits in steps of half a millisecond, at least 10 seconds in all, for a temporary file to
    // appear. The pause after it is 0, 3, 6 and 9 ms in the four rounds.
    for (int i = 0; i < 20000 && !writing(); ++i) ::usleep(500);
    EXPECT_TRUE(writing());
    ::usleep(static_cast<useconds_t>(round * 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child has been waited for, nothing writes to the folder any more and the bytes read
    // next are final.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed on its own: " << status;
    const std::string now = bytesOf(path);
    // old stays the first drawing through all rounds. When a save of some round got through, later
    // rounds start from the new drawing and must still find it whole.
    if (now != old) {
      EXPECT_EQ(valueIn(path), 2) << "the new drawing whole, " << now.size() << " bytes";
    }
    // A killed save can leave its temporary file behind. If it stayed, the next round would take
    // it for a save in progress and kill the child too early. The dot at the end of the prefix
    // spares killed.dwg itself.
    for (const std::string& stray : filesStartingWith("killed.dwg.")) fs::remove(fs::path(testFile(stray)));
  }
}
