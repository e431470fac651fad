/*
 * Holds one problem report and files it to DWG and DXF. Getters assert read access and setters
 * write access, so a report has to be open in the right mode before it is used. dwgOutFields
 * writes the current layout, while dwgInFields also reads the two older ones, choosing by the
 * version in the object head. Both must keep the same field order, because the fields carry no
 * names in the record.
 */
#include "corvex/project/QenReportRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(QenReportRecord, AcDbObject, L"QENREPORTRECORD", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(QenReportRecord, AcDbObject, hCorvexInstance);

namespace {

// Has to be raised together with a new branch in dwgInFields whenever the layout written by
// dwgOutFields changes.
constexpr int kCurrentVersion = 3;
// Versions 1 and 2 had no detail and one or two fixed object references.
constexpr int kFirstVersionWithDetail = 3;
constexpr int kSecondObjectVersion = 2;
constexpr std::int32_t kTypeWithoutAddReport = 2;

// Changes the text only when the read succeeds; otherwise the caller's string keeps its value and
// the error is passed on.
Acad::ErrorStatus readText(AcDbDwgFiler* filer, CString& text)
{
    std::wstring value;
    const Acad::ErrorStatus es = filer->readString(value);
    if (es == Acad::eOk)
        text = CString(std::move(value));
    return es;
}

}  // namespace

// The initial type lasts until setType or dwgInFields replaces it; QenReportDict::appendReport
// sets one on each new report.
QenReportRecord::QenReportRecord() : m_type(static_cast<QenReports::enReportType>(kTypeWithoutAddReport)) {}

QenReportRecord::~QenReportRecord() = default;

CString QenReportRecord::group() const { assertReadEnabled(); return m_group; }
CString QenReportRecord::text() const { assertReadEnabled(); return m_text; }
CString QenReportRecord::detail() const { assertReadEnabled(); return m_detail; }
QenReports::enReportType QenReportRecord::type() const { assertReadEnabled(); return m_type; }
AcGePoint3d QenReportRecord::point() const { assertReadEnabled(); return m_point; }
// Returns a reference into the report, so it must be used or copied before the report is closed;
// the text getters return copies.
const AcDbObjectIdArray& QenReportRecord::objectIds() const { assertReadEnabled(); return m_objectIds; }
// The field is an integer kept as it was read, and a value other than 0 counts as accepted;
// setAccepted stores just 1 or 0.
bool QenReportRecord::isAccepted() const { assertReadEnabled(); return m_accepted != 0; }
int QenReportRecord::tag() const { assertReadEnabled(); return m_tag; }
int QenReportRecord::fileVersion() const { assertReadEnabled(); return m_fileVersion; }

void QenReportRecord::setGroup(const CString& group) { assertWriteEnabled(); m_group = group; }
void QenReportRecord::setText(const CString& text) { assertWriteEnabled(); m_text = text; }
void QenReportRecord::setDetail(const CString& detail) { assertWriteEnabled(); m_detail = detail; }
void QenReportRecord::setType(QenReports::enReportType type) { assertWriteEnabled(); m_type = type; }
void QenReportRecord::setPoint(const AcGePoint3d& point) { assertWriteEnabled(); m_point = point; }
void QenReportRecord::setObjectIds(const AcDbObjectIdArray& ids) { assertWriteEnabled(); m_objectIds = ids; }
void QenReportRecord::setAccepted(bool accepted) { assertWriteEnabled(); m_accepted = accepted ? 1 : 0; }
void QenReportRecord::setTag(int tag) { assertWriteEnabled(); m_tag = tag; }

Acad::ErrorStatus QenReportRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDwgRecord::writeObjectHead(*this, filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeString(m_group.str());
    filer->writeString(m_text.str());
    filer->writeString(m_detail.str());
    filer->writeInt32(m_type);
    filer->writePoint3d(m_point);
    filer->writeInt32(m_accepted);
    filer->writeInt32(m_objectIds.length());
    // Soft pointers refer to the objects without owning them, so a report does not keep its
    // objects from being erased.
    for (const AcDbObjectId& id : m_objectIds)
        filer->writeSoftPointerId(id);
    return filer->filerStatus();
}

Acad::ErrorStatus QenReportRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = qenDwgRecord::readObjectHead(*this, filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    m_fileVersion = version;

    // The fields are read into locals and assigned together at the end, so a read that fails
    // midway leaves the old contents, apart from the file version, in place.
    CString group, text, detail;
    std::int32_t type = 0, accepted = 0;
    AcGePoint3d point;
    AcDbObjectIdArray ids;
    if ((es = readText(filer, group)) != Acad::eOk || (es = readText(filer, text)) != Acad::eOk)
        return es;
    if (version >= kFirstVersionWithDetail) {
        std::int32_t count = 0;
        if ((es = readText(filer, detail)) != Acad::eOk || (es = filer->readInt32(&type)) != Acad::eOk ||
            (es = filer->readPoint3d(&point)) != Acad::eOk || (es = filer->readInt32(&accepted)) != Acad::eOk ||
            (es = filer->readInt32(&count)) != Acad::eOk)
            return es;
        for (std::int32_t i = 0; i < count; ++i) {
            AcDbSoftPointerId id;
            if ((es = filer->readSoftPointerId(&id)) != Acad::eOk)
                return es;
            // Unusable references are dropped, so the list can be shorter than the stored count:
            // three stored ids with a null in the middle give two.
            if (!id.isNull() && id.isValid())
                ids.append(id);
        }
    } else {
        // The older layouts have no detail and no count, and the first object comes before the
        // accepted field.
        AcDbSoftPointerId first, second;
        if ((es = filer->readInt32(&type)) != Acad::eOk || (es = filer->readPoint3d(&point)) != Acad::eOk ||
            (es = filer->readSoftPointerId(&first)) != Acad::eOk || (es = filer->readInt32(&accepted)) != Acad::eOk)
            return es;
        // Version 2 put its second object at the very end, so a version 1 record is complete
        // without this read.
        if (version >= kSecondObjectVersion && (es = filer->readSoftPointerId(&second)) != Acad::eOk)
            return es;
        ids.append(first);
        ids.append(second);
    }

    m_group = group;
    m_text = text;
    m_detail = detail;
    m_type = static_cast<QenReports::enReportType>(type);
    m_point = point;
    m_objectIds = ids;
    m_accepted = accepted;
    // The tag is not among the fields dwgOutFields writes, so a report read back has tag 0
    // whatever setTag gave it before.
    m_tag = 0;
    return filer->filerStatus();
}

Acad::ErrorStatus QenReportRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // Uses the same version number as dwgOutFields, so raising it for a new DWG layout also
    // changes what the DXF helper is given.
    return qenDxfRecord::writeObject(*this, filer, L"QenReportRecord", kCurrentVersion);
}

Acad::ErrorStatus QenReportRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return qenDxfRecord::readObject(*this, filer, L"QenReportRecord", kCurrentVersion, m_fileVersion);
}
