/*
 * Defines the plant row and the plant table on top of the shared layer-part classes. The row files
 * itself through the base class's level helpers under its own class name and version, and reads
 * and writes its text line through one shared field list. The manager adds the dictionary name,
 * the record factory and the text-file head; the table logic is inherited.
 */
#include "corvex/project/qenAnlageRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenAnlageRecord, qenLayerPartsBaseRecord, L"qenAnlageRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenAnlageRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenAnlageRecord";

}  // namespace

qenAnlageRecord::qenAnlageRecord() = default;
qenAnlageRecord::~qenAnlageRecord() = default;

int qenAnlageRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenAnlageRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenAnlageRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

Acad::ErrorStatus qenAnlageRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    return filer->filerStatus();
}

Acad::ErrorStatus qenAnlageRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // The version goes through a local, so a failed read leaves the previous m_fileVersion in
    // place.
    m_fileVersion = version;
    return Acad::eOk;
}

Acad::ErrorStatus qenAnlageRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return dxfOutLevel(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenAnlageRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    return dxfInLevel(filer, kClassName, kCurrentVersion, m_fileVersion);
}

qenAnlagenManager::qenAnlagenManager() : qenBaseLayerPartManager(L"QEN_ANLAGEN_DICT", makeRecord<qenAnlageRecord>) {}

const std::array<qenLayerPartLine::Field<qenAnlageRecord>, 2>& qenAnlageRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenAnlageRecord;
    // Reading and writing share this list, so a change here alters both directions of the text
    // line at once. It is built once, on the first call.
    static const std::array<Field<R>, 2> fields{
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        textField<R, &R::getLayerkuerzel, &R::setLayerkuerzel>(),
    };
    return fields;
}

void qenAnlagenManager::getFileHeader(CString& header, CString& prefix)
{
    // Both texts carry their own line end because the writer joins lines without adding one. From
    // this prefix the base class also derives the closing line "ENDE_ANL:".
    header = L"Qentar Velmo Anlagen\n";
    prefix = L"ANL:\n";
}

qenAnlagenManager* qenAnlagenManager::instance()
{
    static qenAnlagenManager manager;
    return &manager;
}
