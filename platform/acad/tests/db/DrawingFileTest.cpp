/*
 * Tests of the drawing file as a whole: a database is filled, written with saveAs, read into a
 * fresh database with readDwgFile and compared. Objects are matched across the two databases by
 * handle. Most tests build and save in an inner scope, so the first database is gone before the
 * file is read. Others work on the raw bytes: they cut, flip or rewrite a saved file, and when the
 * result is to pass the checksum they put a new CRC in its last four bytes. The failure tests also
 * check what an error must leave alone, be it the file on disk or the objects already in the
 * database.
 */
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcDbViewport.h>
#include <acad/AcHostRelease.h>

#include <qentest/TestEnv.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

#include "DbTestSupport.h"

namespace {

// Stream buffer iterators take each byte as it is, without skipping whitespace. A file that cannot
// be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates first, so a short file written over a longer one keeps no tail of it. The stream
// closes on return, so the file is complete for the next reader.
void writeBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Bitwise CRC-32 with the reflected polynomial, the variant zip uses. No bytes at all give 0, and
// the nine ASCII digits 123456789 give 0xCBF43926. It must match the checksum in the drawing file,
// because tests that edit a file sign it again with this function.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

// A drawing with test objects in a dictionary, one with extended data and an extension
// dictionary holding an XRecord.
struct Fixture {
  // Ids are good only in the database that build filled. The handles are stored in the file, so
  // they are what a test uses to find the same objects after reading.
  AcDbObjectId first, second, xrecord;
  AcDbHandle firstHandle, secondHandle, xrecordHandle, dictHandle;

  void build(AcDbDatabase& db) {
    AcDbDictionary* nod = nullptr;
    db.getNamedObjectsDictionary(nod, AcDb::kForWrite);
    auto* dict = new AcDbDictionary();
    AcDbObjectId dictId;
    nod->setAt(L"QEN_TESTS", dict, dictId);
    nod->close();
    dict->setTreatElementsAsHard(true);
    auto* a = new QenDbTestObject();
    a->setValue(17);
    a->setText(L"Rohr DN 100 – ä");
    a->setReal(0.125);
    a->setPoint(AcGePoint3d(1, 2, 3));
    first = addTo(dict, L"first", a);
    auto* b = new QenDbTestObject();
    // A negative value and a reference to the first object, so that sign and pointer translation
    // are both tested by the round trip.
    b->setValue(-4);
    b->setReference(first);
    second = addTo(dict, L"second", b);
    dict->close();

    AcDbObjectPointer<QenDbTestObject> obj(first, AcDb::kForWrite);
    // The list starts with the 1001 application name, which is why readers of this data step over
    // one node before the first value. The final 0 ends the argument list.
    resbuf* xd = acutBuildList(1001, L"ACAD", 1000, L"note", 1040, 4.5, 1071, 99, 0);
    obj->setXData(xd);
    // The test releases its own chain after handing it over; the same is done with the XRecord's
    // chain below.
    acutRelRb(xd);
    obj->createExtensionDictionary();
    AcDbDictionaryPointer xdict(obj->extensionDictionary(), AcDb::kForWrite);
    auto* rec = new AcDbXrecord();
    // The 330 item is built with a null name as a placeholder, and the copy below fills it in with
    // the name of the second object.
    resbuf* chain = acutBuildList(90, 42, 300, L"piece", 140, 1.5, 330, nullptr, 0);
    ads_name name;
    acdbGetAdsName(name, second);
    // Three steps from the 90 item lead to 300, 140 and then 330. Adding or moving an item in the
    // list means changing this walk and the one in EverythingComesBack.
    std::memcpy(chain->rbnext->rbnext->rbnext->resval.rlname, name, sizeof name);
    rec->setFromRbChain(chain);
    acutRelRb(chain);
    xrecord = addTo(xdict.object(), L"vars", rec);
    firstHandle = first.handle();
    secondHandle = second.handle();
    xrecordHandle = xrecord.handle();
    dictHandle = dictId.handle();
  }
};

// The false argument asks for an existing object only, so an unknown handle fails the expectation
// instead of creating an id. The test goes on after such a failure, with whatever id the lookup
// left.
AcDbObjectId byHandle(AcDbDatabase& db, AcDbHandle h) {
  AcDbObjectId id;
  EXPECT_EQ(db.getAcDbObjectId(id, false, h), Acad::eOk);
  return id;
}

TEST(DrawingFileTest, EverythingComesBack) {
  const std::wstring path = testFile("round.dwg");
  Fixture f;
  {
    AcDbDatabase db;
    f.build(db);
    db.setInsunits(AcDb::kUnitsMeters);
    // Header values that differ from object data: they are checked right after the read, before
    // any object is opened.
    AcCmColor red;
    red.setColorIndex(1);
    db.setCecolor(red);
    db.setCelweight(AcDb::kLnWt050);
    EXPECT_NE(acdbGetDbmod(&db), 0);
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
    // A successful save clears the modified state that the fixture and the header changes had set.
    EXPECT_EQ(acdbGetDbmod(&db), 0);
  }
  // Built without the default contents and without a document, as a database that is to be filled
  // by readDwgFile must be.
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  EXPECT_EQ(db.insunits(), AcDb::kUnitsMeters);
  EXPECT_EQ(db.cecolor().colorIndex(), 1);
  EXPECT_EQ(db.celweight(), AcDb::kLnWt050);
  // Reading a file does not count as changing the database.
  EXPECT_EQ(acdbGetDbmod(&db), 0);

  const AcDbObjectId first = byHandle(db, f.firstHandle);
  const AcDbObjectId second = byHandle(db, f.secondHandle);
  AcDbObjectPointer<QenDbTestObject> a(first);
  ASSERT_EQ(a.openStatus(), Acad::eOk);
  EXPECT_EQ(a->value(), 17);
  EXPECT_EQ(a->text(), L"Rohr DN 100 – ä");
  EXPECT_EQ(a->real(), 0.125);
  EXPECT_EQ(a->point(), AcGePoint3d(1, 2, 3));
  // Ownership is compared through the dictionary's handle, since the id kept by the fixture
  // belonged to the other database.
  EXPECT_EQ(a->ownerId(), byHandle(db, f.dictHandle));
  resbuf* xd = a->xData(L"ACAD");
  ASSERT_NE(xd, nullptr);
  // The first node is the application name, so the values begin one step on: text, real, then
  // long.
  EXPECT_STREQ(xd->rbnext->resval.rstring, L"note");
  EXPECT_EQ(xd->rbnext->rbnext->resval.rreal, 4.5);
  EXPECT_EQ(xd->rbnext->rbnext->rbnext->resval.rlong, 99);
  acutRelRb(xd);

  AcDbObjectPointer<QenDbTestObject> b(second);
  EXPECT_EQ(b->value(), -4);
  // The stored pointer has to resolve to an id of this database, not to the one it had when it was
  // written.
  EXPECT_EQ(b->reference(), first);

  AcDbDictionaryPointer xdict(a->extensionDictionary());
  ASSERT_EQ(xdict.openStatus(), Acad::eOk);
  EXPECT_EQ(xdict->ownerId(), first);
  AcDbObjectId recId;
  // The entry was filed as "vars"; asking for "VARS" also shows that keys are found whatever their
  // case.
  ASSERT_EQ(xdict->getAt(L"VARS", recId), Acad::eOk);
  EXPECT_EQ(recId.handle(), f.xrecordHandle);
  AcDbObjectPointer<AcDbXrecord> rec(recId);
  resbuf* chain = nullptr;
  rec->rbChain(&chain);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->resval.rlong, 42);
  EXPECT_STREQ(chain->rbnext->resval.rstring, L"piece");
  EXPECT_EQ(chain->rbnext->rbnext->resval.rreal, 1.5);
  AcDbObjectId ref;
  acdbGetObjectId(ref, chain->rbnext->rbnext->rbnext->resval.rlname);
  // The 330 item inside the XRecord is translated to this database just like the object's own
  // reference.
  EXPECT_EQ(ref, second);
  acutRelRb(chain);

  // The standard records came back with the tables.
  AcDbLayerTablePointer layers(&db);
  EXPECT_TRUE(layers->has(L"0"));
  EXPECT_EQ(db.clayer(), db.layerZero());
  // New objects get handles after the ones read.
  const AcDbObjectId fresh = addTestObject(db, L"fresh", 1);
  // The XRecord is the last object the fixture adds, so a new handle has to lie beyond it. A lower
  // one could collide with an object from the file.
  EXPECT_GT(fresh.handle().value(), f.xrecordHandle.value());
}

TEST(DrawingFileTest, FingerprintGuidIsMadeWithTheDatabaseAndKeptInItsFile) {
  const std::wstring path = testFile("fingerprint.dwg");
  std::wstring saved;
  {
    AcDbDatabase db;
    // A second database exists only to show that two of them do not share a GUID.
    AcDbDatabase other;
    saved = db.fingerprintGuid();
    EXPECT_TRUE(AcDbDatabase::isFingerprintGuid(saved.c_str())) << std::string(saved.begin(), saved.end());
    EXPECT_EQ(saved.size(), 38u);
    // With the opening brace at index 0, eight digits, a dash, four digits and another dash fill
    // indexes 1 to 14, so the version digit is at 15.
    EXPECT_EQ(saved[15], L'4');  // a random (version 4) GUID
    EXPECT_NE(saved, std::wstring(other.fingerprintGuid()));
    // Among the refused forms are one without braces, one with G as a digit and one with a
    // character after the closing brace.
    for (const wchar_t* bad : {L"", L"4A5B0C2D-0000-4000-8000-0123456789AB", L"{4A5B0C2D-0000-4000-8000-0123456789AG}",
                               L"{4A5B0C2D-0000-4000-8000-0123456789AB}x"})
      EXPECT_EQ(db.setFingerprintGuid(bad), Acad::eInvalidInput);
    EXPECT_EQ(db.setFingerprintGuid(nullptr), Acad::eInvalidInput);
    // Refused input must leave the GUID as it was.
    EXPECT_EQ(std::wstring(db.fingerprintGuid()), saved);
    // Lower-case digits are accepted and, as the read below shows, kept as given and not changed
    // to upper case.
    ASSERT_EQ(db.setFingerprintGuid(L"{4a5b0c2d-0000-4000-8000-0123456789ab}"), Acad::eOk);
    saved = db.fingerprintGuid();
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  EXPECT_EQ(std::wstring(db.fingerprintGuid()), L"{4a5b0c2d-0000-4000-8000-0123456789ab}");
}

TEST(DrawingFileTest, InsertionBasePointIsKeptInTheFile) {
  const std::wstring path = testFile("insbase.dwg");
  {
    AcDbDatabase db;
    EXPECT_TRUE(db.insbase().isEqualTo(AcGePoint3d::kOrigin));
    // Three different coordinates, one of them negative, so that a swapped or dropped one would
    // show.
    ASSERT_EQ(db.setInsbase({1.5, -2, 3}), Acad::eOk);
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  EXPECT_TRUE(db.insbase().isEqualTo({1.5, -2, 3}));
}

TEST(DrawingFileTest, UnregisteredClassBecomesProxyAndIsWrittenBackUnchanged) {
  const std::wstring path = testFile("proxy.dwg");
  const std::wstring again = testFile("proxy-again.dwg");
  Fixture f;
  {
    AcDbDatabase db;
    f.build(db);
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  // From here until registerTestClass the reader does not know the class and has to keep its
  // objects as proxies. The registration is shared by the whole process, so it must be put back
  // before anything uses QenDbTestObject again.
  ASSERT_EQ(deleteAcRxClass(QenDbTestObject::desc()), Acad::eOk);
  {
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    AcDbObjectPointer<AcDbProxyObject> proxy(byHandle(db, f.firstHandle));
    ASSERT_EQ(proxy.openStatus(), Acad::eOk);
    EXPECT_STREQ(proxy->originalClassName(), L"QenDbTestObject");
    EXPECT_STREQ(proxy->originalDxfName(), L"QENDBTESTOBJECT");
    EXPECT_TRUE(proxy->isAProxy());
    // The base fields stay usable.
    EXPECT_FALSE(proxy->extensionDictionary().isNull());
    resbuf* xd = proxy->xData(L"ACAD");
    EXPECT_NE(xd, nullptr);
    acutRelRb(xd);
    proxy.close();
    ASSERT_EQ(db.saveAs(again.c_str()), Acad::eOk);
  }
  registerTestClass();
  // Equality of the whole file is stricter than comparing fields: the proxy's data, the handles,
  // the class list and the order of the objects all have to come out the same.
  EXPECT_EQ(readBytes(path), readBytes(again));
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(again.c_str()), Acad::eOk);
  // With the class registered again, the data that passed through the proxy is read as a real
  // object.
  EXPECT_EQ(valueOf(byHandle(db, f.firstHandle)), 17);
}

}  // namespace

// A class whose module never registered it.
class QenUnregisteredObject : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(QenUnregisteredObject);
};
// The macro supplies desc() and rxInit(). As long as rxInit() has not run, desc() returns null,
// and the test below asserts that before relying on it.
ACRX_DXF_DEFINE_MEMBERS(QenUnregisteredObject, AcDbObject, 0, 0, 0, QENUNREGISTEREDOBJECT, QenDbTests)

namespace {

TEST(DrawingFileTest, ObjectOfAnUnregisteredClassIsRefusedAndNothingIsWritten) {
  const std::wstring path = testFile("kept.dwg");
  AcDbDatabase db;
  Fixture f;
  f.build(db);
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  const std::vector<std::uint8_t> saved = readBytes(path);
  ASSERT_EQ(QenUnregisteredObject::desc(), nullptr);
  AcDbObjectId stray;
  {
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    stray = addTo(nod.object(), L"STRAY", new QenUnregisteredObject());
  }
  // The error has to come before the old file is replaced, since its bytes are compared next.
  EXPECT_EQ(db.saveAs(path.c_str()), Acad::eNotThatKindOfClass);
  EXPECT_EQ(readBytes(path), saved) << "the file on disk stays as it was";
  const std::wstring fresh = testFile("fresh.dwg");
  EXPECT_EQ(db.saveAs(fresh.c_str()), Acad::eNotThatKindOfClass);
  // A refused save to a new name must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(fresh)));
  // Without the object the drawing saves again.
  {
    AcDbObjectPointer<AcDbObject> obj(stray, AcDb::kForWrite);
    ASSERT_EQ(obj.openStatus(), Acad::eOk);
    // Erasing the object is enough to make the drawing savable; its dictionary entry is not
    // removed separately.
    ASSERT_EQ(obj->erase(), Acad::eOk);
  }
  EXPECT_EQ(db.saveAs(fresh.c_str()), Acad::eOk);
  AcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(fresh.c_str()), Acad::eOk);
  EXPECT_EQ(valueOf(byHandle(back, f.firstHandle)), 17);
}

// Erased objects stay out of the file however they were erased: erased after a read, a new one
// undone with its command, a new one cancelled; their dictionary entries too.
TEST(DrawingFileTest, ErasedObjectsAndTheirEntriesStayOutOfTheFile) {
  const std::wstring path = testFile("erased.dwg");
  {
    AcDbDatabase db;
    addTestObject(db, L"kept", 1);
    addTestObject(db, L"erased", 2);
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
  AcDbObjectId erased, undone, cancelled;
  {
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId());
    ASSERT_EQ(nod->getAt(L"erased", erased), Acad::eOk);
  }
  {
    AcDbObjectPointer<AcDbObject> obj(erased, AcDb::kForWrite);
    ASSERT_EQ(obj->erase(), Acad::eOk);
  }
  // The object is created inside a group of its own, so undoing the last group takes back just
  // this addition.
  db.beginUndoGroup();
  undone = addTestObject(db, L"undone", 3);
  db.endUndoGroup();
  ASSERT_TRUE(db.undoLastGroup());
  {
    AcDbDictionaryPointer nod(db.namedObjectsDictionaryId(), AcDb::kForWrite);
    auto* obj = new QenDbTestObject();
    ASSERT_EQ(nod->setAt(L"cancelled", obj, cancelled), Acad::eOk);
    // setAt leaves the new object open, and cancel ends that open without keeping it, so the
    // object never becomes part of the drawing.
    ASSERT_EQ(obj->cancel(), Acad::eOk);
  }
  ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  // Keys are filed as 32-bit units.
  const std::vector<std::uint8_t> bytes = readBytes(path);
  // Looks for a key in the raw bytes, so an entry that is still in the file is found even if the
  // reader would hide it. Each character becomes four bytes: "kept" is searched as 16 bytes, not
  // as 4.
  const auto filed = [&bytes](const std::wstring& key) {
    std::vector<std::uint8_t> units(key.size() * 4);
    for (std::size_t i = 0; i < key.size(); ++i) {
      const auto u = static_cast<std::uint32_t>(key[i]);
      std::memcpy(units.data() + 4 * i, &u, 4);
    }
    return std::search(bytes.begin(), bytes.end(), units.begin(), units.end()) != bytes.end();
  };
  // Proves that the search can find a key at all; without it the negative checks below could pass
  // with a wrong encoding.
  EXPECT_TRUE(filed(L"kept"));
  AcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(path.c_str()), Acad::eOk);
  AcDbDictionaryPointer nod(back.namedObjectsDictionaryId());
  AcDbObjectId id;
  EXPECT_EQ(nod->getAt(L"kept", id), Acad::eOk);
  EXPECT_EQ(valueOf(id), 1);
  for (const auto& [key, gone] : {std::pair{L"erased", erased}, {L"undone", undone}, {L"cancelled", cancelled}}) {
    SCOPED_TRACE(std::wstring(key));
    EXPECT_FALSE(filed(key));
    EXPECT_EQ(nod->getAt(key, id), Acad::eKeyNotFound);
  }
}

TEST(DrawingFileTest, DamagedFilesGiveAnErrorAndLeaveTheDatabase) {
  const std::wstring path = testFile("good.dwg");
  Fixture f;
  {
    AcDbDatabase db;
    f.build(db);
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  const std::vector<std::uint8_t> good = readBytes(path);
  std::vector<std::vector<std::uint8_t>> damaged;
  // Cases 0 to 4 are files cut short, from empty to one byte missing. Cases 5 to 8 have one
  // changed byte and case 9 is plain text; the failure messages print this number.
  for (std::size_t n : {std::size_t(0), std::size_t(5), std::size_t(30), good.size() / 2, good.size() - 1})
    damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
  // The last position lies inside the four checksum bytes at the end, so a damaged checksum over
  // good data is covered as well.
  for (std::size_t at : {std::size_t(3), std::size_t(40), good.size() / 2, good.size() - 2}) {
    damaged.push_back(good);
    // XOR with a value other than zero changes the byte whatever it held.
    damaged.back()[at] ^= 0x5A;
  }
  std::vector<std::uint8_t> text(good.size(), 'x');
  damaged.push_back(text);
  const std::wstring bad = testFile("bad.dwg");
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    writeBytes(bad, damaged[i]);
    AcDbDatabase db;
    // The database is not empty, so the test can see that a failed read leaves its objects in
    // place.
    const AcDbObjectId keep = addTestObject(db, L"keep", 5);
    EXPECT_EQ(db.readDwgFile(bad.c_str()), Acad::eBadDwgHeader) << "case " << i;
    EXPECT_EQ(valueOf(keep), 5) << "case " << i;
  }
  AcDbDatabase db(false, true);
  // A missing file has an error of its own and is not reported as a damaged one.
  EXPECT_EQ(db.readDwgFile(testFile("missing.dwg").c_str()), Acad::eFileNotFound);
}

TEST(DrawingFileTest, NewerReleaseIsRefused) {
  const std::wstring path = testFile("newer.dwg");
  {
    AcDbDatabase db;
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  std::vector<std::uint8_t> bytes = readBytes(path);
  const std::int32_t newer = acHostRelease().dwgVersion + 1;
  // The release number is a 32-bit value at offset 12. One more than the host's own is the
  // smallest value that must be refused.
  std::memcpy(bytes.data() + 12, &newer, 4);
  // The checksum covers everything but its own four bytes. Without a new one the file would be
  // refused as damaged before its release mattered.
  const std::uint32_t crc = crc32(bytes.data(), bytes.size() - 4);
  std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
  writeBytes(path, bytes);
  AcDbDatabase db(false, true);
  EXPECT_EQ(db.readDwgFile(path.c_str()), Acad::eNotImplementedYet);
}

TEST(DrawingFileTest, UnsharedFileIsRefusedToOthers) {
  const std::wstring path = testFile("shared.dwg");
  {
    AcDbDatabase db;
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  {
    // Held by pointer so that it can be destroyed in the middle of the scope, while the other
    // databases live on.
    auto holder = std::make_unique<AcDbDatabase>(false, true);
    ASSERT_EQ(holder->readDwgFile(path.c_str(), AcDbDatabase::kForReadAndWriteNoShare), Acad::eOk);
    AcDbDatabase other(false, true);
    EXPECT_EQ(other.readDwgFile(path.c_str()), Acad::eFileSharingViolation);
    AcDbDatabase writer;
    EXPECT_EQ(writer.saveAs(path.c_str()), Acad::eFileSharingViolation);
    // The hold on the file lasts as long as the database that read it. Once that is gone, the same
    // database that was refused can read the file.
    holder.reset();
    EXPECT_EQ(other.readDwgFile(path.c_str()), Acad::eOk);
  }
}

}  // namespace

namespace {

// Rewrites a drawing file of the current format as the first format wrote it: no fingerprint
// GUID and no insertion base point at the end of the header, no lock and no clipping at the end
// of a viewport's stream.
std::vector<std::uint8_t> asFirstFormat(const std::vector<std::uint8_t>& file) {
  // Read position in the input. The output is built separately and becomes shorter, so the two
  // positions drift apart and must not be mixed.
  std::size_t at = 0;
  std::vector<std::uint8_t> out;
  // Reads at a given position without moving on; only copy and the explicit additions to the
  // position advance.
  auto u32 = [&](std::size_t pos) {
    std::uint32_t v;
    std::memcpy(&v, &file[pos], 4);
    return v;
  };
  // Writes a value to the output only. After replacing a field the caller has to step over the old
  // one in the input.
  auto put32 = [&](std::uint32_t v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + 4);
  };
  auto copy = [&](std::size_t n) {
    out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  };
  auto text = [&]() {  // u32 count + 32-bit units
    const std::uint32_t n = u32(at);
    std::wstring s;
    for (std::uint32_t i = 0; i < n; ++i) s += static_cast<wchar_t>(u32(at + 4 + 4 * i));
    copy(4 + 4 * std::size_t(n));
    return s;
  };
  // Bytes 0 to 7 stay, the format number at 8 becomes 1, and the 12 bytes after it, which begin
  // with the release number, stay.
  copy(8);
  put32(1);
  at += 4;
  copy(12);
  // The last items: a string of 38 units and a point.
  const std::size_t guidItem = 1 + 4 + 38 * 4 + 1 + 3 * 8;
  const std::uint32_t header = u32(at);
  // The stored length must shrink with the contents, or a reader would take the start of the class
  // list for header data.
  put32(header - static_cast<std::uint32_t>(guidItem));
  at += 4;
  copy(header - guidItem);
  at += guidItem;
  // Indexed by position in the class list, which is how the object records name their class.
  std::vector<bool> viewport;
  const std::uint32_t classes = u32(at);
  copy(4);
  for (std::uint32_t c = 0; c < classes; ++c) {
    // The first of a class's three strings is its name. All three must be read in turn, because
    // reading is also what copies them.
    viewport.push_back(text() == L"AcDbViewport");
    text();
    text();
    copy(5);
  }
  std::uint64_t objects;
  std::memcpy(&objects, &file[at], 8);
  copy(8);
  for (std::uint64_t i = 0; i < objects; ++i) {
    const bool isViewport = viewport[u32(at)];
    // The class index and 16 more bytes precede the size of the object's stream.
    copy(20);
    const std::uint32_t size = u32(at);
    // The lock (kBool + one byte) and the clipping (two of those, two kDouble + eight bytes).
    const std::size_t lock = isViewport ? 2 + 2 * 2 + 2 * 9 : 0;
    put32(size - static_cast<std::uint32_t>(lock));
    at += 4;
    copy(size - lock);
    at += lock;
  }
  // Computed last, over all of the new output, as the reader will check it.
  put32(crc32(out.data(), out.size()));
  return out;
}

}  // namespace

TEST(DrawingFileTest, FirstFormatFilesAreReadWithTheirViewports) {
  const std::wstring path = testFile("second-format.dwg");
  AcDbHandle handle;
  std::wstring guid;
  {
    AcDbDatabase db;
    guid = db.fingerprintGuid();
    auto* viewport = new AcDbViewport();
    viewport->setCenterPoint({10, 20, 0});
    viewport->setWidth(200.0);
    viewport->setHeight(100.0);
    ASSERT_EQ(viewport->setCustomScale(0.02), Acad::eOk);
    // Locked on purpose: the first format cannot store this, so an unlocked viewport after the
    // read shows that the default was used.
    ASSERT_EQ(viewport->setLocked(), Acad::eOk);
    AcDbBlockTableRecordPointer space(ACDB_MODEL_SPACE, &db, AcDb::kForWrite);
    AcDbObjectId id;
    ASSERT_EQ(space->appendAcDbEntity(id, viewport), Acad::eOk);
    viewport->close();
    handle = id.handle();
    ASSERT_EQ(db.saveAs(path.c_str()), Acad::eOk);
  }
  const std::wstring first = testFile("first-format.dwg");
  writeBytes(first, asFirstFormat(readBytes(path)));
  {
    AcDbDatabase check(false, true);  // the rewritten file is sound in the current format's terms
    ASSERT_EQ(check.readDwgFile(path.c_str()), Acad::eOk);
  }
  AcDbDatabase db(false, true);
  ASSERT_EQ(db.readDwgFile(first.c_str()), Acad::eOk);
  EXPECT_TRUE(AcDbDatabase::isFingerprintGuid(db.fingerprintGuid()));
  // With no GUID in the file, the database has a valid one of its own, different from that of the
  // drawing it was made from.
  EXPECT_NE(std::wstring(db.fingerprintGuid()), guid);
  AcDbObjectPointer<AcDbViewport> viewport(byHandle(db, handle), AcDb::kForRead);
  ASSERT_EQ(viewport.openStatus(), Acad::eOk) << "read as a proxy";
  EXPECT_FALSE(viewport->isLocked());
  // The scale is stored before the trimmed items, so it has to survive unchanged.
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.02);
  EXPECT_DOUBLE_EQ(viewport->centerPoint().y, 20.0);
}
