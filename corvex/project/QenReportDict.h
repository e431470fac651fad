#pragma once
// The problem-report container of a drawing: the entry "QENTAR_REPORTS_DICT" of the
// named-object dictionary, owning its reports (QenReportRecord) in order.
#include "corvex/framework/CorvexExport.h"
#include "corvex/project/QenReportRecord.h"

#include <acad/AcDbObject.h>
#include <mfc/CStringArray.h>

#include <memory>
#include <vector>

class QenReportIndex;

class CORVEX_API QenReportDict : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(QenReportDict);

    static constexpr const wchar_t* kDictName = L"QENTAR_REPORTS_DICT";

    QenReportDict();
    ~QenReportDict() override;

    // The container's id, created when missing; null for a null database or on failure.
    static AcDbObjectId getInstanceId(AcDbDatabase* db);
    // The container opened in the mode (the caller closes it); null when it cannot be found or
    // opened.
    static QenReportDict* getInstance(AcDbDatabase* db, AcDb::OpenMode mode);

    // Adds a report unless an equal one exists (same group, text and type, and the same point or
    // objects). The container must be open for write to add.
    QenReports::enReportRetVal addReport(const CString& group, const CString& text, const CString& detail,
                                         QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                         const AcGePoint3d& point, int tag);
    // The same for one object (an invalid or null id gives none); the new report's id, or null
    // when an equal report existed or the report could not be added.
    AcDbObjectId addReport(const CString& group, const CString& text, const CString& detail,
                           QenReports::enReportType type, const AcGePoint3d& point, AcDbObjectId objectId,
                           int tag);

    // Erases the report and removes its id; false when it is none of the container's or cannot
    // be opened for write.
    bool eraseReport(AcDbObjectId reportId);
    // Erases every report of the group with that tag (only open ones when the flag is set); 1.
    int eraseReports(const CString& group, bool onlyNotAccepted, int tag);
    // Appends the ids of the group's reports (open ones only when the flag is set); the new length.
    int getReports(const CString& group, bool onlyNotAccepted, AcDbObjectIdArray& ids) const;
    bool hasReports(const CString& group, bool onlyNotAccepted) const;
    bool containsAcceptedReports(const CString& group) const;
    bool containsAcceptedReports() const;
    bool containsReportsOfType(QenReports::enReportType type) const;
    // The distinct group names in order of first appearance; 1.
    int getGroupNames(CStringArray& names) const;
    // Sets the accepted field and moves the report to the end of the open reports (before the
    // first accepted one); false when it cannot be opened for write.
    bool setReportAccepted(AcDbObjectId reportId, bool accepted);

    // The report ids in order.
    const AcDbObjectIdArray& reportIds() const;

    // The record version last read (0 in a new container).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    // The answer for an equal existing report, or eReportAdded when there is none.
    QenReports::enReportRetVal findEqual(const CString& group, const CString& text, QenReports::enReportType type,
                                         const AcDbObjectIdArray& ids, const AcGePoint3d& point) const;
    AcDbObjectId appendReport(const CString& group, const CString& text, const CString& detail,
                              QenReports::enReportType type, const AcDbObjectIdArray& ids, const AcGePoint3d& point,
                              int tag);

    // Calls visit(report) for each report that opens for read, in array order, until it answers
    // false.
    template <typename Visit> void forEachReport(Visit visit) const;

    // Compares with the reports at the positions ascending; the answer as findEqual's.
    QenReports::enReportRetVal firstEqual(const std::vector<int>& positions, const CString& group, const CString& text,
                                          QenReports::enReportType type, const AcDbObjectIdArray& ids,
                                          const AcGePoint3d& point) const;
    // Fills the index from every report; false (the index not kept) when one does not open.
    bool buildIndex() const;

    int m_fileVersion = 0;
    AcDbObjectIdArray m_reportIds;
    // Where findEqual looks; kept while no object of the drawing changes but through appendReport.
    mutable std::unique_ptr<QenReportIndex> m_index;
};
