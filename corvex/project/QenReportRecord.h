#pragma once
// One problem report of a drawing: the group of the operation that wrote it, its message and
// detail, its kind, the location and the objects it refers to, and whether the user accepted it.
// Owned by the drawing's report container (QenReportDict).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObject.h>
#include <acad/AcGePoint3d.h>
#include <mfc/CString.h>

#include <cstdint>

namespace QenReports {

// The kind of a report, as the writing operation classifies it.
enum enReportType : std::int32_t {};

// Answer of QenReportDict::addReport.
enum enReportRetVal : std::int32_t {
    eReportAdded = 0,           // a new report was added
    eReportExists = 1,          // an equal report exists and is not accepted
    eReportExistsAccepted = 2,  // an equal report exists and is accepted
};

}  // namespace QenReports

class CORVEX_API QenReportRecord : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(QenReportRecord);

    QenReportRecord();
    ~QenReportRecord() override;

    CString group() const;
    CString text() const;
    CString detail() const;
    QenReports::enReportType type() const;
    AcGePoint3d point() const;
    const AcDbObjectIdArray& objectIds() const;
    bool isAccepted() const;
    // The caller's number given to addReport; not filed.
    int tag() const;

    void setGroup(const CString& group);
    void setText(const CString& text);
    void setDetail(const CString& detail);
    void setType(QenReports::enReportType type);
    void setPoint(const AcGePoint3d& point);
    void setObjectIds(const AcDbObjectIdArray& ids);
    void setAccepted(bool accepted);
    void setTag(int tag);

    // The record version last read (0 in a new report).
    int fileVersion() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    int m_fileVersion = 0;
    CString m_group;
    CString m_text;
    CString m_detail;
    QenReports::enReportType m_type;
    AcGePoint3d m_point;
    AcDbObjectIdArray m_objectIds;
    std::int32_t m_accepted = 0;
    int m_tag = 0;
};
