/*
 * Stores a component row with its colour and line weight in DWG, DXF and text lines, and provides
 * the table for such rows. The DWG and DXF methods handle the base-class level with its version
 * first, then the colour, then the line weight, and the reading order has to mirror the writing
 * order. Text lines go through one field list that serves both directions.
 */
#include "corvex/project/qenKomponenteRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenKomponenteRecord, qenLayerPartsBaseRecord, L"qenKomponenteRecord",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenKomponenteRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

// Passed to the writers and the readers of both formats. A change to the stored fields has to be
// made in all four methods below.
constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenKomponenteRecord";

}  // namespace

qenKomponenteRecord::qenKomponenteRecord() { m_color.setColorIndex(7); }
qenKomponenteRecord::~qenKomponenteRecord() = default;

int qenKomponenteRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenKomponenteRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenKomponenteRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

AcCmColor qenKomponenteRecord::color() const { return qenRecordField::get(*this, m_color); }
void qenKomponenteRecord::setColor(const AcCmColor& color) { qenRecordField::set(*this, m_color, color); }

AcDb::LineWeight qenKomponenteRecord::lineWeight() const
{
    return static_cast<AcDb::LineWeight>(qenRecordField::get(*this, m_lineWeight));
}

void qenKomponenteRecord::setLineWeight(AcDb::LineWeight weight) { qenRecordField::set(*this, m_lineWeight, weight); }

Acad::ErrorStatus qenKomponenteRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    // The second step runs only after the first succeeded, so es holds the first failure.
    if (es != Acad::eOk || (es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeInt32(m_lineWeight);
    // The result of writeInt32 is not looked at, so the filer's status has to report a failed
    // write.
    return filer->filerStatus();
}

Acad::ErrorStatus qenKomponenteRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // Read into locals first: when a read fails, the version, colour and weight of this class keep
    // their old values.
    AcCmColor color;
    std::int32_t weight = 0;
    if ((es = color.dwgIn(filer)) != Acad::eOk || (es = filer->readInt32(&weight)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_color = color;
    m_lineWeight = weight;
    return Acad::eOk;
}

Acad::ErrorStatus qenKomponenteRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dxfOutLevel(filer, kClassName, kCurrentVersion);
    if (es != Acad::eOk || (es = m_color.dxfOut(filer)) != Acad::eOk)
        return es;
    // Line weights run from -3 to 211, so narrowing to 16 bits loses nothing.
    return filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(m_lineWeight));
}

Acad::ErrorStatus qenKomponenteRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dxfInLevel(filer, kClassName, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    AcCmColor color;
    std::int32_t weight = 0;
    if ((es = color.dxfIn(filer)) != Acad::eOk ||
        (es = qenDxfRecord::readInt(filer, AcDb::kDxfInt16, weight)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_color = color;
    m_lineWeight = weight;
    return Acad::eOk;
}

// The base class gets the dictionary name and the function that makes a record of this class.
qenKomponentenManager::qenKomponentenManager()
    : qenBaseLayerPartManager(L"QEN_KOMPONENTEN_DICT", makeRecord<qenKomponenteRecord>)
{
}

const std::array<qenLayerPartLine::Field<qenKomponenteRecord>, 4>& qenKomponenteRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenKomponenteRecord;
    // The order of the entries is the column order of the text line, for reading and writing
    // alike, so moving one changes the file format. The colour entry works on m_color directly,
    // while the others go through getters and setters.
    static const std::array<Field<R>, 4> fields{
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        textField<R, &R::getLayerkuerzel, &R::setLayerkuerzel>(),
        // Always the red, green and blue shown.
        Field<R>{[](const R& r, CString& t) {
                     t = rgbText(r.m_color);
                     return true;
                 },
                 [](R& r, const CString& t) { r.m_color = colorOrIndex0(t); }},
        weightField<R, &R::lineWeight, &R::setLineWeight>(),
    };
    return fields;
}

void qenKomponentenManager::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Komponenten\n";
    prefix = L"KOM:\n";
}

qenKomponentenManager* qenKomponentenManager::instance()
{
    // Built on the first call and kept until the process ends; callers share it and must not
    // delete it.
    static qenKomponentenManager manager;
    return &manager;
}
