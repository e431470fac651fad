// Equal reports found through the container's index: on a seeded table of reports, with changes
// made between the additions, every addReport answers as the walk over all reports would.
#include "ProjectDataFixture.h"

#include <acad/AcGeTol.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

namespace {

using ReportIndexTest = ProjectDataTest;

// The walk the index stands for: the first equal report in array order.
QenReports::enReportRetVal literalFind(const QenReportDict& dict, const CString& group, const CString& text,
                                       QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                       const AcGePoint3d& point)
{
    // Several stored reports can equal the same request, so array order matters: the first match
    // alone decides between eReportExistsAccepted and eReportExists.
    for (const AcDbObjectId& id : dict.reportIds()) {
        QenReportRecord* report = nullptr;
        if (acdbOpenObject(report, id, AcDb::kForRead) != Acad::eOk)
            continue;
        bool equal = report->group() == group && report->text() == text && report->type() == type;
        // What counts as equal depends on the number of ids asked for. With none the point
        // decides, whatever objects are stored; with one, a stored list {A, B} matches {A} through
        // its first entry; with two or more the lists must agree and the point is ignored.
        if (equal) {
            const AcDbObjectIdArray& objects = report->objectIds();
            if (ids.isEmpty())
                equal = report->point().isEqualTo(point);
            else if (ids.length() == 1)
                equal = report->point().isEqualTo(point) && (objects.isEmpty() || objects[0] == ids[0]);
            else
                equal = objects == ids;
        }
        const bool accepted = report->isAccepted();
        report->close();
        if (equal)
            return accepted ? QenReports::eReportExistsAccepted : QenReports::eReportExists;
    }
    return QenReports::eReportAdded;
}

TEST_F(ReportIndexTest, EveryAdditionAnswersAsTheWalk)
{
    const AcGeTol savedTol = AcGeContext::gTol;
    std::vector<AcDbObjectId> lines;
    for (int i = 0; i < 3; ++i)
        lines.push_back(addLine());
    QenReportDict* dict = QenReportDict::getInstance(db, AcDb::kForWrite);
    ASSERT_NE(dict, nullptr);
    // The fixed seed gives the same sequence on each run, so the step number in a failure message
    // can be reproduced.
    std::mt19937 random(20261218);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int answers[3] = {0, 0, 0};
    for (int step = 0; step < 1500; ++step) {
        // Read anew in each step, because case 3 below changes the tolerance and the offsets have
        // to follow it.
        const double tol = AcGeContext::gTol.equalPoint();
        // Points on a coarse grid, moved by parts of the tolerance or beyond it, and far points.
        AcGePoint3d point(pick(3), pick(2), 0.0);
        // Equality within a tolerance is not transitive: offsets of 0.4 and -0.7 each lie within
        // one tolerance of the grid point but 1.1 apart from each other. Such chains make the
        // order of the walk count.
        const double offsets[] = {0.0, 0.4 * tol, -0.7 * tol, 0.99 * tol, 1.01 * tol, 1.5 * tol, 2.5 * tol};
        point.x += offsets[pick(7)];
        point.y += offsets[pick(7)];
        if (pick(10) == 0)
            point = AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX);
        // Dividing 1e300 by a tolerance of 1e-10 gives 1e310, beyond the range of a double.
        if (pick(40) == 0)
            point = AcGePoint3d(1e300, -1e300, 0.0);
        AcDbObjectIdArray ids;
        const int count = pick(4);
        for (int i = 0; i < count; ++i)
            ids.append(lines[static_cast<std::size_t>(pick(3))]);
        const CString group = pick(2) == 0 ? L"Import" : L"Export";
        const CString text = pick(3) == 0 ? L"Geschoss" : L"Bauteil";
        const auto type = static_cast<QenReports::enReportType>(pick(2));
        // Asked before the addition, since afterwards the walk would find the new report itself.
        const QenReports::enReportRetVal expected = literalFind(*dict, group, text, type, ids, point);
        ASSERT_EQ(dict->addReport(group, text, L"", type, ids, point, 0), expected) << "step " << step;
        ++answers[expected];

        // Now and then a change the index does not see coming.
        const int length = dict->reportIds().length();
        // Four of the 25 values change something. The addition above leaves at least one report in
        // place, so pick(length) has a positive range.
        switch (pick(25)) {
        case 0:
            dict->setReportAccepted(dict->reportIds()[pick(length)], pick(2) == 0);
            break;
        case 1: {
            QenReportRecord* report = nullptr;
            ASSERT_EQ(acdbOpenObject(report, dict->reportIds()[pick(length)], AcDb::kForWrite), Acad::eOk);
            // The record is edited directly, past the dictionary, and both point and group, which
            // equality rests on, may change.
            report->setPoint(AcGePoint3d(pick(3), pick(2), 0.0));
            report->setGroup(pick(2) == 0 ? L"Import" : L"Export");
            report->close();
            break;
        }
        case 2:
            dict->eraseReport(dict->reportIds()[pick(length)]);
            break;
        case 3:
            // Points 5e-4 apart are equal under 1e-3 and different under 1e-10, so this alters
            // answers without touching a report.
            AcGeContext::gTol.setEqualPoint(pick(2) == 0 ? 1e-10 : 1e-3);
            break;
        default: break;
        }
    }
    AcGeContext::gTol = savedTol;
    dict->close();
    // The table meets each answer often.
    EXPECT_GT(answers[QenReports::eReportAdded], 100);
    EXPECT_GT(answers[QenReports::eReportExists], 100);
    EXPECT_GT(answers[QenReports::eReportExistsAccepted], 10);
}

}  // namespace
