// Problem reports: the drawing's report container, equal reports, and the DWG records of
// container and report with their older versions.
#include "ProjectDataFixture.h"

#include <cstdint>
#include <vector>

namespace {

using ReportDictTest = ProjectDataTest;

// Differs from 2, the type a fresh record starts with, so reading it back proves that the type was
// really stored.
const auto kType = static_cast<QenReports::enReportType>(5);

// Asking for the id is what creates the container: the entry is missing before the first call with
// a database and present after it. A null database gives a null id, and a second call finds the
// same object.
TEST_F(ReportDictTest, TheContainerIsMadeOnceUnderItsName)
{
    EXPECT_TRUE(QenReportDict::getInstanceId(nullptr).isNull());
    EXPECT_TRUE(namedEntry(L"QENTAR_REPORTS_DICT").isNull());
    const AcDbObjectId id = QenReportDict::getInstanceId(db);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(namedEntry(L"QENTAR_REPORTS_DICT"), id);
    EXPECT_EQ(QenReportDict::getInstanceId(db), id);
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForRead);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->objectId(), id);
    // getInstance hands the container over opened, so the caller has to close it.
    dict->close();
}

// Group, text, type, point and object decide whether two reports are equal; detail and tag do not.
// The second call differs only in these two and is refused.
TEST_F(ReportDictTest, TheSameReportTwiceAnswersTheNullIdTheSecondTime)
{
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    const AcGePoint3d at(1, 2, 3);
    const AcDbObjectId line = addLine();
    const AcDbObjectId first = dict->addReport(L"Import", L"Geschosse ersetzt", L"Detail", kType, at, line, 4);
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(dict->addReport(L"Import", L"Geschosse ersetzt", L"other detail", kType, at, line, 9).isNull());
    // Another point, type, group or object is another report.
    EXPECT_FALSE(dict->addReport(L"Import", L"Geschosse ersetzt", L"", kType, AcGePoint3d(1, 2, 4), line, 0).isNull());
    EXPECT_FALSE(dict->addReport(L"Export", L"Geschosse ersetzt", L"", kType, at, line, 0).isNull());
    EXPECT_FALSE(dict->addReport(L"Import", L"Geschosse ersetzt", L"", kType, at, addLine(), 0).isNull());
    // The first report and the three variants; the refused one left no entry.
    EXPECT_EQ(dict->reportIds().length(), 4);

    QenReportRecord* report = nullptr;
    ASSERT_EQ(acdbOpenObject(report, first, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(report->ownerId(), dict->objectId());
    // Detail and tag are still those of the first call, so the refused report did not overwrite
    // them with its own.
    EXPECT_EQ(report->detail(), L"Detail");
    EXPECT_EQ(report->tag(), 4);
    ASSERT_EQ(report->objectIds().length(), 1);
    EXPECT_EQ(report->objectIds()[0], line);
    // Accepted on the record itself, to bring out the separate answer for an equal report that is
    // already accepted.
    report->setAccepted(true);
    report->close();

    AcDbObjectIdArray none;
    // This form takes an id array and answers a status instead of an id. An empty array also
    // matches a report that has an object: the accepted one found here refers to line.
    EXPECT_EQ(dict->addReport(L"Import", L"Geschosse ersetzt", L"", kType, none, at, 0),
              QenReports::eReportExistsAccepted);
    EXPECT_EQ(dict->addReport(L"Import", L"Punkt", L"", kType, none, at, 0), QenReports::eReportAdded);
    EXPECT_EQ(dict->addReport(L"Import", L"Punkt", L"", kType, none, at, 0), QenReports::eReportExists);
    dict->close();
}

// When object ids are given, they take the place of the point: the same ids at (9, 9, 9) are the
// same report, while the reversed ids at the old point are a new one.
TEST_F(ReportDictTest, SeveralObjectsAreEqualOnlyInTheSameOrder)
{
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    AcDbObjectIdArray ids;
    for (int i = 0; i < 3; ++i)
        ids.append(addLine());
    AcDbObjectIdArray reversed = ids;
    reversed.reverse();
    EXPECT_EQ(dict->addReport(L"G", L"T", L"", kType, ids, AcGePoint3d(), 0), QenReports::eReportAdded);
    EXPECT_EQ(dict->addReport(L"G", L"T", L"", kType, ids, AcGePoint3d(9, 9, 9), 0), QenReports::eReportExists);
    EXPECT_EQ(dict->addReport(L"G", L"T", L"", kType, reversed, AcGePoint3d(), 0), QenReports::eReportAdded);
    dict->close();
}

// Reports of groups B, A, B at distinct points; the first B is accepted.
class ReportWalkTest : public ReportDictTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it provides db.
        ReportDictTest::SetUp();
        dict = QenReportDict::getInstance(db, AcDb::kForWrite);
        ASSERT_NE(dict, nullptr);
        b1 = dict->addReport(L"B", L"T", L"", kType, AcGePoint3d(1, 0, 0), AcDbObjectId::kNull, 7);
        a = dict->addReport(L"A", L"T", L"", static_cast<QenReports::enReportType>(2), AcGePoint3d(2, 0, 0),
                            AcDbObjectId::kNull, 7);
        b2 = dict->addReport(L"B", L"T", L"", kType, AcGePoint3d(3, 0, 0), AcDbObjectId::kNull, 7);
        // Accepting moves b1 behind the open reports, so the tests start from the order a, b2, b1.
        ASSERT_TRUE(dict->setReportAccepted(b1, true));
    }
    void TearDown() override
    {
        // The container stays open for write during the whole test and is closed before the base
        // class tears down. The null check covers a SetUp that ended early.
        if (dict != nullptr)
            dict->close();
        ReportDictTest::TearDown();
    }
    std::vector<AcDbObjectId> order() const
    {
        return std::vector<AcDbObjectId>(dict->reportIds().begin(), dict->reportIds().end());
    }

    QenReportDict* dict = nullptr;
    AcDbObjectId b1, a, b2;
};

// Open reports stand in front of accepted ones. A change of state moves an id just to the border
// between the two groups, and the others keep their relative order.
TEST_F(ReportWalkTest, AcceptingMovesTheReportBetweenOpenAndAcceptedOnes)
{
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{a, b2, b1}));
    // Accepting a second one puts it first among the accepted ones.
    ASSERT_TRUE(dict->setReportAccepted(a, true));
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{b2, a, b1}));
    // Taking acceptance back makes it the last open report.
    ASSERT_TRUE(dict->setReportAccepted(b1, false));
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{b2, b1, a}));
    // An id the container does not own is neither changed nor taken in.
    const AcDbObjectId line = addLine();
    EXPECT_FALSE(dict->setReportAccepted(line, true));
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{b2, b1, a}));
}

// The flag of getReports leaves accepted reports out when true. The answer is the length of the
// array after appending: 2 for b2 and b1, then 3 once b2 has been added again.
TEST_F(ReportWalkTest, QueriesFilterByGroupAcceptanceAndType)
{
    AcDbObjectIdArray ids;
    EXPECT_EQ(dict->getReports(L"B", false, ids), 2);
    EXPECT_EQ(dict->getReports(L"B", true, ids), 3);  // appends
    EXPECT_EQ(ids[2], b2);
    // Report a is open, so it is found even with accepted reports left out.
    EXPECT_TRUE(dict->hasReports(L"A", true));
    EXPECT_FALSE(dict->hasReports(L"b", false));  // group names are case-sensitive
    EXPECT_TRUE(dict->containsAcceptedReports(L"B"));
    EXPECT_FALSE(dict->containsAcceptedReports(L"A"));
    EXPECT_TRUE(dict->containsAcceptedReports());
    EXPECT_TRUE(dict->containsReportsOfType(static_cast<QenReports::enReportType>(2)));
    EXPECT_FALSE(dict->containsReportsOfType(static_cast<QenReports::enReportType>(3)));

    CStringArray names;
    // The answer is 1 although two names are found: it matches the last index, not the count.
    EXPECT_EQ(dict->getGroupNames(names), 1);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], L"A");  // a was moved before the accepted b1
    EXPECT_EQ(names[1], L"B");
}

TEST_F(ReportWalkTest, GroupNamesKeepTheOrderOfFirstAppearance)
{
    // Order b2, b1, a: groups B, A, B.
    ASSERT_TRUE(dict->setReportAccepted(b1, false));
    // b1 was the last entry already and stays there as the last open report; accepting a then
    // moves it behind both, which gives b2, b1, a.
    ASSERT_TRUE(dict->setReportAccepted(a, true));
    ASSERT_EQ(order(), (std::vector<AcDbObjectId>{b2, b1, a}));
    CStringArray names;
    dict->getGroupNames(names);
    // B has two reports but is listed once, at the place of its first one.
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[0], L"B");
    EXPECT_EQ(names[1], L"A");
}

TEST_F(ReportWalkTest, ErasingByGroupKeepsAcceptedOnesWhenAsked)
{
    // Another tag is left alone.
    EXPECT_EQ(dict->eraseReports(L"B", true, 8), 1);
    EXPECT_EQ(dict->reportIds().length(), 3);
    // With the flag set the accepted b1 survives and only b2 goes; the call with false further
    // down takes b1 as well.
    EXPECT_EQ(dict->eraseReports(L"B", true, 7), 1);
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{a, b1}));
    AcDbObject* gone = nullptr;
    EXPECT_NE(acdbOpenObject(gone, b2, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(dict->eraseReports(L"B", false, 7), 1);
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{a}));
    // A report that cannot be opened for write stays in the array.
    AcDbObject* held = nullptr;
    // An object open for write cannot be opened a second time. The id has to stay in the array
    // then, or the report would live on without being listed.
    ASSERT_EQ(acdbOpenObject(held, a, AcDb::kForWrite), Acad::eOk);
    EXPECT_FALSE(dict->eraseReport(a));
    EXPECT_EQ(order(), (std::vector<AcDbObjectId>{a}));
    // Closed again so that erasing a can succeed at the end of the test.
    held->close();
    // An object the container does not own is left alone.
    const AcDbObjectId line = addLine();
    EXPECT_FALSE(dict->eraseReport(line));
    EXPECT_FALSE(line.isErased());
    EXPECT_TRUE(dict->eraseReport(a));
    EXPECT_EQ(dict->reportIds().length(), 0);
}

TEST_F(ReportDictTest, ContainerAndReportsSurviveSavingAndReading)
{
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    const AcDbObjectId line = addLine();
    const AcDbObjectId reportId =
        dict->addReport(L"Spiegeln", L"Nicht spiegelbar", L"Bauteil", kType, AcGePoint3d(4, 5, 6), line, 3);
    const AcDbObjectId dictId = dict->objectId();
    // Closed before saving, so that no object is still open for write when the database is
    // written.
    dict->close();

    // The drawing read back is a second database with ids of its own, so ids are compared through
    // sameObjectIn and never directly.
    auto read = saveAndRead();
    dict = QenReportDict::getInstance(read.get(), AcDb::kForRead);
    ASSERT_NE(dict, nullptr);
    EXPECT_EQ(dict->objectId(), sameObjectIn(read.get(), dictId));
    // Container and report are versioned separately: 1 for the container, 3 for the report.
    EXPECT_EQ(dict->fileVersion(), 1);
    ASSERT_EQ(dict->reportIds().length(), 1);
    const AcDbObjectId readId = dict->reportIds()[0];
    dict->close();
    EXPECT_EQ(readId, sameObjectIn(read.get(), reportId));
    QenReportRecord* report = nullptr;
    ASSERT_EQ(acdbOpenObject(report, readId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(report->fileVersion(), 3);
    EXPECT_EQ(report->group(), L"Spiegeln");
    EXPECT_EQ(report->text(), L"Nicht spiegelbar");
    EXPECT_EQ(report->detail(), L"Bauteil");
    EXPECT_EQ(report->type(), kType);
    EXPECT_EQ(report->point(), AcGePoint3d(4, 5, 6));
    ASSERT_EQ(report->objectIds().length(), 1);
    EXPECT_EQ(report->objectIds()[0], sameObjectIn(read.get(), line));
    EXPECT_FALSE(report->isAccepted());
    EXPECT_EQ(report->tag(), 0) << "the tag is not filed";
    report->close();
}

// Writes records by hand in the layouts of versions 1 and 2, whose field order is the order of the
// write calls. Neither has a detail, which therefore reads as an empty string.
TEST_F(ReportDictTest, OlderReportsAndUnknownVersions)
{
    const AcDbObjectId line = addLine();
    for (std::int32_t version : {1, 2}) {
        HandMadeRecord record;
        AcDbDwgFiler& f = record.filer;
        f.writeInt32(version);
        f.writeString(std::wstring(L"G"));
        f.writeString(std::wstring(L"T"));
        f.writeInt32(7);
        f.writePoint3d(AcGePoint3d(1, 1, 1));
        f.writeSoftPointerId(line);
        // The accepted flag, filed as a number.
        f.writeInt32(1);
        if (version == 2)
            f.writeSoftPointerId(line);
        QenReportRecord report;
        ASSERT_EQ(report.dwgInFields(record.forReading()), Acad::eOk) << version;
        EXPECT_EQ(report.text(), L"T");
        EXPECT_EQ(report.detail(), L"");
        EXPECT_EQ(static_cast<int>(report.type()), 7);
        EXPECT_TRUE(report.isAccepted());
        // Both versions give two ids. Version 1 has only one in the record, so its second entry is
        // null.
        ASSERT_EQ(report.objectIds().length(), 2) << version;
        EXPECT_EQ(report.objectIds()[0], line);
        EXPECT_EQ(report.objectIds()[1], version == 1 ? AcDbObjectId::kNull : line);
    }
    // The values next to the known range 1 to 3. An unknown version is refused with eMakeMeProxy,
    // so the object can be kept as a proxy instead of being misread. The container is checked
    // likewise around its only version, 1.
    for (std::int32_t version : {0, 4}) {
        HandMadeRecord record;
        record.filer.writeInt32(version);
        QenReportRecord report;
        EXPECT_EQ(report.dwgInFields(record.forReading()), Acad::eMakeMeProxy) << version;
    }
    for (std::int32_t version : {0, 2}) {
        HandMadeRecord record;
        record.filer.writeInt32(version);
        QenReportDict dict;
        EXPECT_EQ(dict.dwgInFields(record.forReading()), Acad::eMakeMeProxy) << version;
    }
    QenReportRecord fresh;
    EXPECT_EQ(static_cast<int>(fresh.type()), 2);
}

TEST_F(ReportDictTest, ClassesAreRegisteredWithTheirDxfNames)
{
    EXPECT_STREQ(QenReportDict::desc()->dxfName(), L"QenReportDict");
    EXPECT_STREQ(QenReportRecord::desc()->dxfName(), L"QENREPORTRECORD");
    EXPECT_EQ(QenReportRecord::desc()->proxyFlags(), AcDb::kEraseAllowed);
    QenReportRecord report;
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(report.dxfOutFields(&copy), Acad::eOk);
    // Writing leaves the filer at its end; without the rewind there would be nothing to read.
    copy.rewind();
    QenReportRecord fromCopy;
    EXPECT_EQ(fromCopy.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(fromCopy.fileVersion(), 3);
}

}  // namespace
