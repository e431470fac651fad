// The audit info's log and the host's audit of a whole drawing.
#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbObjectPointer.h>

#include "DbTestSupport.h"

#include <string>

namespace {

// A negative value is an error; fixing sets 0. Remembers the info and the open mode it saw.
class AuditProbe : public QenDbTestObject {
public:
  // The error is counted and printed before the fix is considered, so the message shows the old
  // value. With -1 and fixing on: one error, the line "probe -1", value set to 0, one fix. Without
  // fixing it stops before setValue, which needs the object open for write.
  Acad::ErrorStatus audit(AcDbAuditInfo* info) override {
    seen = info;
    wasWritable = isWriteEnabled();
    ++audits;
    if (value() >= 0) return Acad::eOk;
    info->errorsFound(1);
    info->printError(nullptr, (L"probe " + std::to_wstring(value())).c_str(), nullptr, nullptr);
    if (!info->fixErrors()) return Acad::eLeftErrorsUnfixed;
    setValue(0);
    info->errorsFixed(1);
    return Acad::eFixedAllErrors;
  }
  AcDbAuditInfo* seen = nullptr;
  bool wasWritable = false;
  int audits = 0;
};

// Hands back the object's address as well as its id. The database owns the probe and keeps it in
// memory after the close, so tests may read its public fields without opening it, but must not
// delete it.
AcDbObjectId addProbe(AcDbDatabase& db, const wchar_t* key, int value, AuditProbe*& probe) {
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  probe = new AuditProbe();
  probe->setValue(value);
  const AcDbObjectId id = addTo(nod, key, probe);
  nod->close();
  return id;
}

}  // namespace

// Four probes go through two audits: the first only reports, the second fixes. The same objects
// serve both, so counts and values carry over from one to the next.
TEST(DatabaseAudit, EveryLiveObjectIsAuditedWithTheOneInfo) {
  AcDbDatabase db;
  AuditProbe* good = nullptr;
  AuditProbe* bad = nullptr;
  AuditProbe* worse = nullptr;
  AuditProbe* gone = nullptr;
  addProbe(db, L"good", 1, good);
  const AcDbObjectId badId = addProbe(db, L"bad", -1, bad);
  const AcDbObjectId worseId = addProbe(db, L"worse", -2, worse);
  const AcDbObjectId goneId = addProbe(db, L"gone", -3, gone);
  {
    AcDbObjectPointer<AcDbObject> erased(goneId, AcDb::kForWrite);
    ASSERT_EQ(erased->erase(), Acad::eOk);
  }

  AcDbAuditInfo check(false, &db);
  ASSERT_EQ(acdbAuditDatabase(&db, &check), Acad::eOk);
  // The values -1 and -2 give one error each; 1 is fine and the erased -3 is not visited.
  EXPECT_EQ(check.numErrors(), 2);
  EXPECT_EQ(check.numFixes(), 0);
  ASSERT_EQ(check.numMessages(), 2);
  EXPECT_STREQ(check.message(0), L"probe -1") << "in handle order";
  EXPECT_STREQ(check.message(1), L"probe -2");
  // The two messages have the indexes 0 and 1; an index past the end gives an empty string.
  EXPECT_STREQ(check.message(2), L"");
  EXPECT_EQ(good->seen, &check);
  EXPECT_EQ(bad->seen, &check);
  EXPECT_FALSE(bad->wasWritable) << "read only while nothing is fixed";
  EXPECT_EQ(gone->audits, 0) << "erased objects are passed over";
  EXPECT_EQ(valueOf(badId), -1);

  // An object that is open elsewhere does not open for the audit and is passed over.
  AcDbObject* held = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(held, worseId, AcDb::kForWrite), Acad::eOk);
  AcDbAuditInfo fix(true, &db);
  ASSERT_EQ(acdbAuditDatabase(&db, &fix), Acad::eOk);
  held->close();
  // Only the probe with -1 could be opened; -2 is held for write, so it is neither counted nor
  // changed.
  EXPECT_EQ(fix.numErrors(), 1);
  EXPECT_EQ(fix.numFixes(), 1);
  EXPECT_TRUE(bad->wasWritable);
  EXPECT_EQ(valueOf(badId), 0);
  EXPECT_EQ(valueOf(worseId), -2);
  // One visit per audit makes two. The calls with a null argument come later and return an error.
  EXPECT_EQ(bad->audits, 2);
  EXPECT_EQ(good->audits, 2);

  EXPECT_EQ(acdbAuditDatabase(nullptr, &fix), Acad::eNullObjectPointer);
  EXPECT_EQ(acdbAuditDatabase(&db, nullptr), Acad::eNullObjectPointer);
}

// A full line reads name, space, value, then ": " and the validation, then ", " and the default.
// An empty string counts as missing, just like null.
TEST(DatabaseAudit, PrintedLinesLeaveOutMissingPieces) {
  AcDbAuditInfo info;
  struct Case {
    const wchar_t* name;
    const wchar_t* value;
    const wchar_t* validation;
    const wchar_t* defaultValue;
    const wchar_t* line;
  };
  // A separator belongs to the piece after it: without a validation the colon goes too, but a
  // default keeps its comma even with nothing before it, as in ", 0".
  for (const Case& c : {Case{L"Label", L"X", L"zero length", L"unit X", L"Label X: zero length, unit X"},
                        Case{nullptr, L"Duct at position 1,2,3: material is missing ", nullptr, nullptr,
                             L"Duct at position 1,2,3: material is missing "},
                        Case{L"Label", nullptr, L"no block", L"", L"Label: no block"},
                        Case{L"", L"", nullptr, L"0", L", 0"}}) {
    info.printError(c.name, c.value, c.validation, c.defaultValue);
    EXPECT_STREQ(info.lastMessage(), c.line);
  }
  // One info collects all four lines: lastMessage moves on with each call, while message(0) stays
  // the first.
  EXPECT_EQ(info.numMessages(), 4);
  EXPECT_STREQ(info.message(0), L"Label X: zero length, unit X");
}
