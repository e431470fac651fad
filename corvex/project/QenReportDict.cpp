/*
 * Keeps the ordered list of problem reports stored under one named-object dictionary entry and
 * answers questions about them. getInstance finds or creates the container; the other methods then
 * open each report from its id just as long as they need it. Adding goes through findEqual, which
 * asks a transient index for candidate positions and compares them in firstEqual; appendReport
 * stores the report when none matches. The index is used only while the database change stamp it
 * was kept at still holds; otherwise it is rebuilt, or the whole list is walked.
 */
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportIndex.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>

#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(QenReportDict, AcDbObject, L"QenReportDict", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(QenReportDict, AcDbObject, hCorvexInstance);

namespace {

constexpr int kCurrentVersion = 1;
// Bounds the retries in getInstanceId, which would otherwise loop forever on an upgrade that keeps
// failing.
constexpr int kEntryAttempts = 10;

// Order counts: {A, B} and {B, A} are different lists here, in agreement with
// QenReportIndex::idsKey, which chains the ids in order.
bool sameIds(const AcDbObjectIdArray& a, const AcDbObjectIdArray& b)
{
    if (a.length() != b.length())
        return false;
    for (int i = 0; i < a.length(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

}  // namespace

// The new index is empty and not marked as kept, so the first findEqual has to build it.
QenReportDict::QenReportDict() : m_index(std::make_unique<QenReportIndex>()) {}
// Defined here because destroying the unique_ptr needs the complete QenReportIndex, which the
// header only declares.
QenReportDict::~QenReportDict() = default;

// Looks the entry up with the dictionary open for read and upgrades it only when the key is
// missing, so an ordinary lookup needs no write access. An error other than eKeyNotFound gives a
// null id instead of an attempt to create a second container.
AcDbObjectId QenReportDict::getInstanceId(AcDbDatabase* db)
{
    AcDbDictionary* nod = nullptr;
    if (db == nullptr || db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    AcDbObjectId id;
    const Acad::ErrorStatus found = nod->getAt(kDictName, id);
    if (found != Acad::eKeyNotFound) {
        nod->close();
        return found == Acad::eOk ? id : AcDbObjectId::kNull;
    }
    auto container = std::make_unique<QenReportDict>();
    bool added = false;
    // Tries again at once after a failed upgrade or eHandleInUse; another error from setAt ends
    // the loop. eWasOpenForWrite counts as success, because the dictionary is then already
    // writable.
    for (int attempt = 0; attempt < kEntryAttempts && !added; ++attempt) {
        const Acad::ErrorStatus upgraded = nod->upgradeOpen();
        if (upgraded != Acad::eOk && upgraded != Acad::eWasOpenForWrite)
            continue;
        const Acad::ErrorStatus es = nod->setAt(kDictName, container.get(), id);
        if (es == Acad::eOk)
            added = true;
        else if (es != Acad::eHandleInUse)
            break;
    }
    if (added) {
        // After setAt the database owns the container, so the unique_ptr gives it up and it is
        // closed, not deleted. If it was not added, the unique_ptr deletes it.
        container.release()->close();
        if (nod->getAt(kDictName, id) != Acad::eOk)
            id.setNull();
    } else {
        id.setNull();
    }
    nod->close();
    return id;
}

QenReportDict* QenReportDict::getInstance(AcDbDatabase* db, AcDb::OpenMode mode)
{
    // Resolving the id may create the entry, so even a call with kForRead can change the drawing.
    const AcDbObjectId id = getInstanceId(db);
    QenReportDict* container = nullptr;
    if (id.isNull() || acdbOpenObject(container, id, mode) != Acad::eOk)
        return nullptr;
    return container;
}

QenReports::enReportRetVal QenReportDict::findEqual(const CString& group, const CString& text,
                                                    QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                                    const AcGePoint3d& point) const
{
    // The index only proposes positions; firstEqual makes the decision from the reports
    // themselves.
    if (m_index->holds(acdbChangeStamp(database())) || buildIndex())
        return firstEqual(m_index->candidates(group, text, type, ids, point), group, text, type, ids, point);
    // Without an index every position is a candidate, in array order: slower, but with the same
    // comparison.
    std::vector<int> all(static_cast<std::size_t>(m_reportIds.length()));
    for (int i = 0; i < m_reportIds.length(); ++i)
        all[static_cast<std::size_t>(i)] = i;
    return firstEqual(all, group, text, type, ids, point);
}

bool QenReportDict::buildIndex() const
{
    AcDbDatabase* db = database();
    // Clearing also takes over the current point tolerance, on which the cells computed by add
    // depend, so it has to come before the first add.
    m_index->clear();
    if (db == nullptr)
        return false;
    const std::uint64_t stamp = acdbChangeStamp(db);
    for (int i = 0; i < m_reportIds.length(); ++i) {
        QenReportRecord* report = nullptr;
        // One report that does not open spoils the whole index: left out, it would be missing from
        // the candidates even once it opens again.
        if (acdbOpenObject(report, m_reportIds[i], AcDb::kForRead) != Acad::eOk) {
            m_index->clear();
            return false;
        }
        m_index->add(i, *report);
        report->close();
    }
    // If the stamp moved during the loop, something changed while the reports were being read, and
    // the positions cannot be tied to either stamp.
    if (acdbChangeStamp(db) != stamp) {
        m_index->clear();
        return false;
    }
    m_index->keep(stamp);
    return true;
}

QenReports::enReportRetVal QenReportDict::firstEqual(const std::vector<int>& positions, const CString& group,
                                                     const CString& text, QenReports::enReportType type,
                                                     const AcDbObjectIdArray& ids, const AcGePoint3d& point) const
{
    // The first match decides, so among several equal reports the earliest position determines
    // whether the answer is accepted or not. Reports that do not open are passed over.
    for (const int position : positions) {
        QenReportRecord* report = nullptr;
        if (acdbOpenObject(report, m_reportIds[position], AcDb::kForRead) != Acad::eOk)
            continue;
        bool equal = report->group() == group && report->text() == text && report->type() == type;
        if (equal) {
            const AcDbObjectIdArray& objects = report->objectIds();
            // The number of ids asked for selects the comparison. With none, the point alone
            // decides, whatever objects the stored report has. With one, the points must agree and
            // the stored list must be empty or begin with that id, so asking for A matches a
            // stored {A, B} at the same point. With two or more, the lists must be identical and
            // the point is ignored.
            if (ids.isEmpty())
                equal = report->point().isEqualTo(point);
            else if (ids.length() == 1)
                equal = report->point().isEqualTo(point) && (objects.isEmpty() || objects[0] == ids[0]);
            else
                equal = sameIds(objects, ids);
        }
        // Read before close, since the pointer must not be used afterwards.
        const bool accepted = report->isAccepted();
        report->close();
        if (equal)
            return accepted ? QenReports::eReportExistsAccepted : QenReports::eReportExists;
    }
    return QenReports::eReportAdded;
}

// Does not look for duplicates itself; both addReport overloads call findEqual first.
AcDbObjectId QenReportDict::appendReport(const CString& group, const CString& text, const CString& detail,
                                         QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                         const AcGePoint3d& point, int tag)
{
    AcDbDatabase* db = database();
    if (db == nullptr)
        return AcDbObjectId::kNull;
    // The index describes the container until now: it takes the new report and the changes made here.
    const bool indexed = m_index->holds(acdbChangeStamp(db));
    assertWriteEnabled();
    auto report = std::make_unique<QenReportRecord>();
    report->setGroup(group);
    report->setText(text);
    report->setDetail(detail);
    report->setType(type);
    report->setPoint(point);
    report->setObjectIds(ids);
    report->setAccepted(false);
    report->setTag(tag);
    AcDbObjectId id;
    if (db->addAcDbObject(id, report.get()) != Acad::eOk)
        return AcDbObjectId::kNull;
    // The database has taken the object over, so the unique_ptr lets go of it; on the failure path
    // above it still deletes the report.
    QenReportRecord* added = report.release();
    added->setOwnerId(objectId());
    added->close();
    m_reportIds.append(id);
    if (indexed) {
        // The position is the last array index: with five reports before, the length is now 6 and
        // the new report is at 5.
        m_index->add(m_reportIds.length() - 1, group, text, type, ids, point);
        // Keeps the index at the stamp reached after these changes. Without this, each addition in
        // a long run would make the next one rebuild the index from every report.
        m_index->keep(acdbChangeStamp(db));
    }
    return id;
}

QenReports::enReportRetVal QenReportDict::addReport(const CString& group, const CString& text, const CString& detail,
                                                    QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                                    const AcGePoint3d& point, int tag)
{
    // Read access is enough when an equal report exists; appendReport asks for write access once
    // there is something to store.
    assertReadEnabled();
    const QenReports::enReportRetVal existing = findEqual(group, text, type, ids, point);
    if (existing != QenReports::eReportAdded)
        return existing;
    appendReport(group, text, detail, type, ids, point, tag);
    return QenReports::eReportAdded;
}

AcDbObjectId QenReportDict::addReport(const CString& group, const CString& text, const CString& detail,
                                      QenReports::enReportType type, const AcGePoint3d& point, AcDbObjectId objectId,
                                      int tag)
{
    assertReadEnabled();
    AcDbObjectIdArray ids;
    // A null or invalid id leaves the list empty, so the report is compared by its point alone.
    if (!objectId.isNull() && objectId.isValid())
        ids.append(objectId);
    if (findEqual(group, text, type, ids, point) != QenReports::eReportAdded)
        return AcDbObjectId::kNull;
    return appendReport(group, text, detail, type, ids, point, tag);
}

const AcDbObjectIdArray& QenReportDict::reportIds() const
{
    assertReadEnabled();
    // This is the live array: eraseReport and setReportAccepted change it, so a loop that calls
    // them should run over a copy.
    return m_reportIds;
}

int QenReportDict::fileVersion() const { return qenRecordField::get(*this, m_fileVersion); }

Acad::ErrorStatus QenReportDict::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDwgRecord::writeObjectHead(*this, filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // The count precedes the ids because dwgInFields reads it to know how many follow.
    filer->writeInt32(m_reportIds.length());
    for (const AcDbObjectId& id : m_reportIds)
        filer->writeHardOwnershipId(id);
    return filer->filerStatus();
}

Acad::ErrorStatus QenReportDict::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = qenDwgRecord::readObjectHead(*this, filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    m_fileVersion = version;
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    // The record replaces the list, so ids held before the read are dropped.
    m_reportIds.setLogicalLength(0);
    for (std::int32_t i = 0; i < count; ++i) {
        AcDbHardOwnershipId id;
        // A failed read ends the loop and keeps the ids read so far; the result is the filer's own
        // status.
        if (filer->readHardOwnershipId(&id) != Acad::eOk)
            break;
        m_reportIds.append(id);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus QenReportDict::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, L"QenReportDict", kCurrentVersion);
}

Acad::ErrorStatus QenReportDict::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readObject(*this, filer, L"QenReportDict", kCurrentVersion, m_fileVersion);
}

// The visitor must not change m_reportIds, which the loop is iterating, nor keep the report, which
// is closed as soon as visit returns.
template <typename Visit> void QenReportDict::forEachReport(Visit visit) const
{
    for (const AcDbObjectId& reportId : m_reportIds) {
        QenReportRecord* report = nullptr;
        if (acdbOpenObject(report, reportId, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool more = visit(*report);
        report->close();
        if (!more)
            return;
    }
}

bool QenReportDict::eraseReport(AcDbObjectId reportId)
{
    assertReadEnabled();
    // Only a report of this container is erased.
    if (!m_reportIds.contains(reportId))
        return false;
    QenReportRecord* report = nullptr;
    if (acdbOpenObject(report, reportId, AcDb::kForWrite) != Acad::eOk)
        return false;
    // Erased before its id is removed, so a failed erase leaves the list as it was.
    const Acad::ErrorStatus es = report->erase();
    report->close();
    if (es != Acad::eOk)
        return false;
    // Write access is needed only from here. The removal shifts later positions without adjusting
    // the index, so findEqual depends on the change stamp to notice it.
    assertWriteEnabled();
    m_reportIds.remove(reportId);
    return true;
}

int QenReportDict::eraseReports(const CString& group, bool onlyNotAccepted, int tag)
{
    assertReadEnabled();
    AcDbObjectIdArray doomed;
    forEachReport([&](const QenReportRecord& report) {
        if (report.group() == group && report.tag() == tag && !(onlyNotAccepted && report.isAccepted()))
            doomed.append(report.objectId());
        return true;
    });
    // Erasing waits until the walk is over, because eraseReport removes ids from the array that
    // forEachReport iterates. A report that cannot be opened for write stays in the list.
    for (const AcDbObjectId& id : doomed)
        eraseReport(id);
    return 1;
}

int QenReportDict::getReports(const CString& group, bool onlyNotAccepted, AcDbObjectIdArray& ids) const
{
    assertReadEnabled();
    forEachReport([&](const QenReportRecord& report) {
        if (report.group() == group && !(onlyNotAccepted && report.isAccepted()))
            ids.append(report.objectId());
        return true;
    });
    // Ids already in the array on entry count too: two passed in and three found give 5.
    return ids.length();
}

bool QenReportDict::hasReports(const CString& group, bool onlyNotAccepted) const
{
    assertReadEnabled();
    bool found = false;
    forEachReport([&](const QenReportRecord& report) {
        // Overwritten at each visit, which is correct only because the walk stops at the first
        // match; the other yes-or-no queries below work the same way.
        found = report.group() == group && !(onlyNotAccepted && report.isAccepted());
        return !found;
    });
    return found;
}

bool QenReportDict::containsAcceptedReports(const CString& group) const
{
    assertReadEnabled();
    bool found = false;
    forEachReport([&](const QenReportRecord& report) {
        found = report.group() == group && report.isAccepted();
        return !found;
    });
    return found;
}

bool QenReportDict::containsAcceptedReports() const
{
    assertReadEnabled();
    bool found = false;
    forEachReport([&](const QenReportRecord& report) {
        found = report.isAccepted();
        return !found;
    });
    return found;
}

bool QenReportDict::containsReportsOfType(QenReports::enReportType type) const
{
    assertReadEnabled();
    bool found = false;
    forEachReport([&](const QenReportRecord& report) {
        found = report.type() == type;
        return !found;
    });
    return found;
}

int QenReportDict::getGroupNames(CStringArray& names) const
{
    assertReadEnabled();
    forEachReport([&](const QenReportRecord& report) {
        const CString group = report.group();
        bool known = false;
        // Names in the array on entry count as known, so one array can gather groups over several
        // calls without duplicates.
        for (INT_PTR i = 0; i < names.GetSize() && !known; ++i)
            known = names[i] == group;
        if (!known)
            names.Add(group);
        return true;
    });
    return 1;
}

bool QenReportDict::setReportAccepted(AcDbObjectId reportId, bool accepted)
{
    assertReadEnabled();
    // Only a report of this container moves; another's id would become owned twice.
    if (!m_reportIds.contains(reportId))
        return false;
    QenReportRecord* report = nullptr;
    if (acdbOpenObject(report, reportId, AcDb::kForWrite) != Acad::eOk)
        return false;
    report->setAccepted(accepted);
    report->close();
    assertWriteEnabled();
    // Taken out before the search, so that the report cannot be found as its own first accepted
    // neighbour.
    m_reportIds.remove(reportId);
    int firstAccepted = -1;
    for (int i = 0; i < m_reportIds.length() && firstAccepted < 0; ++i) {
        QenReportRecord* other = nullptr;
        if (acdbOpenObject(other, m_reportIds[i], AcDb::kForRead) != Acad::eOk)
            continue;
        if (other->isAccepted())
            firstAccepted = i;
        other->close();
    }
    // With A and B open and C accepted, accepting A gives B, A, C. Withdrawing the acceptance of C
    // instead leaves no accepted report, so C is appended and the order stays A, B, C.
    if (firstAccepted < 0)
        m_reportIds.append(reportId);
    else
        m_reportIds.insertAt(firstAccepted, reportId);
    return true;
}
