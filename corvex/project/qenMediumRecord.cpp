/*
 * Keeps the media rows: their drawing properties, their DWG and DXF form, their line in a text
 * file, and the table that holds them. Input and output begin with the level functions of the base
 * and continue with the medium's own values in one fixed order, which reader and writer must
 * share. The text line is described once, in lineFields(), and both directions run over that table
 * through qenLayerPartLine. The manager is a single shared object that creates its rows through
 * makeRecord.
 */
#include "corvex/project/qenMediumRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenMediumRecord, qenLayerPartsBaseRecord, L"qenMediumRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenMediumRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

// Version of the medium level only; the base level in front of it carries its own number. New
// values in dwgOutFields need a higher version here and a check of it in dwgInFields, or stored
// media would be read out of step.
constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenMediumRecord";
// The layer key of the row that stands for no medium, and its form in text files.
constexpr const wchar_t* kNoMediumKey = L"$OHNE$";

}  // namespace

// The other starting values stand at the members; the colour index has to be set by a call.
qenMediumRecord::qenMediumRecord() { m_color.setColorIndex(7); }
qenMediumRecord::~qenMediumRecord() = default;

int qenMediumRecord::getCurrentVersion() const { return kCurrentVersion; }
// Reading and writing use the same field table, so a change there alters both directions together.
int qenMediumRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenMediumRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

CString qenMediumRecord::text1() const { return qenRecordField::get(*this, m_text1); }
void qenMediumRecord::setText1(const CString& value) { qenRecordField::set(*this, m_text1, value); }
CString qenMediumRecord::text2() const { return qenRecordField::get(*this, m_text2); }
void qenMediumRecord::setText2(const CString& value) { qenRecordField::set(*this, m_text2, value); }
CString qenMediumRecord::linetypeName() const { return qenRecordField::get(*this, m_linetypeName); }
void qenMediumRecord::setLinetypeName(const CString& value) { qenRecordField::set(*this, m_linetypeName, value); }
int qenMediumRecord::number() const { return qenRecordField::get(*this, m_number); }
void qenMediumRecord::setNumber(int value) { qenRecordField::set(*this, m_number, value); }
AcCmColor qenMediumRecord::color() const { return qenRecordField::get(*this, m_color); }
void qenMediumRecord::setColor(const AcCmColor& color) { qenRecordField::set(*this, m_color, color); }

AcDb::LineWeight qenMediumRecord::lineWeight() const
{
    // The weight is kept as a plain 32-bit integer, the form it has in the DWG data, and becomes
    // the enum type again only here.
    return static_cast<AcDb::LineWeight>(qenRecordField::get(*this, m_lineWeight));
}

void qenMediumRecord::setLineWeight(AcDb::LineWeight weight) { qenRecordField::set(*this, m_lineWeight, weight); }

Acad::ErrorStatus qenMediumRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // Writes the base fields and then the version of this level; the values below have to follow
    // directly.
    Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // A null pointer holds this place in the record. The reader expects an id here, so leaving it
    // out would shift all values after it.
    filer->writeHardPointerId(AcDbHardPointerId());
    filer->writeString(m_text1.GetString());
    filer->writeString(m_text2.GetString());
    if ((es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeString(m_linetypeName.GetString());
    filer->writeInt32(m_lineWeight);
    filer->writeInt32(m_number);
    // Catches a failure of the string and integer writes above, whose results are not looked at
    // singly.
    return filer->filerStatus();
}

Acad::ErrorStatus qenMediumRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    // On success the base fields are already replaced, so a failure further down leaves new base
    // values beside the old medium values.
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // Takes the null pointer written in front of the texts; its value is dropped.
    AcDbHardPointerId unused;
    std::wstring text1, text2, linetype;
    AcCmColor color;
    std::int32_t weight = 0, number = 0;
    // The chain stops at the first failed read, and its status is returned before any of the
    // medium's own members is touched.
    if ((es = filer->readHardPointerId(&unused)) != Acad::eOk || (es = filer->readString(text1)) != Acad::eOk ||
        (es = filer->readString(text2)) != Acad::eOk || (es = color.dwgIn(filer)) != Acad::eOk ||
        (es = filer->readString(linetype)) != Acad::eOk || (es = filer->readInt32(&weight)) != Acad::eOk ||
        (es = filer->readInt32(&number)) != Acad::eOk)
        return es;
    // This member is the medium's own and hides nothing that is reachable: the base keeps its
    // version in a private field, which fileVersion() answers.
    m_fileVersion = version;
    m_text1 = CString(text1);
    m_text2 = CString(text2);
    m_color = color;
    m_linetypeName = CString(linetype);
    m_lineWeight = weight;
    m_number = number;
    return Acad::eOk;
}

Acad::ErrorStatus qenMediumRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dxfOutLevel(filer, kClassName, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    // Group codes follow the order in which dxfInFields asks for them. The line weight and the
    // number share one code, so only their order tells them apart: weight first, then number.
    if ((es = filer->writeObjectId(AcDb::kDxfHardPointerId, AcDbObjectId::kNull)) != Acad::eOk ||
        (es = filer->writeString(AcDb::kDxfSymbolTableName, m_text1.GetString())) != Acad::eOk ||
        (es = filer->writeString(AcDb::kDxfDescription, m_text2.GetString())) != Acad::eOk ||
        (es = m_color.dxfOut(filer)) != Acad::eOk ||
        (es = filer->writeString(AcDb::kDxfSymTableRecComments, m_linetypeName.GetString())) != Acad::eOk ||
        (es = filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(m_lineWeight))) != Acad::eOk)
        return es;
    return filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(m_number));
}

Acad::ErrorStatus qenMediumRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dxfInLevel(filer, kClassName, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    std::wstring text1, text2, linetype;
    AcCmColor color;
    std::int32_t weight = 0, number = 0;
    // Steps over the null id, then fills locals as in the DWG reader, so the medium's own members
    // change together or not at all.
    if ((es = qenDxfRecord::skipItem(filer, AcDb::kDxfHardPointerId)) != Acad::eOk ||
        (es = qenDxfRecord::readString(filer, AcDb::kDxfSymbolTableName, text1)) != Acad::eOk ||
        (es = qenDxfRecord::readString(filer, AcDb::kDxfDescription, text2)) != Acad::eOk ||
        (es = color.dxfIn(filer)) != Acad::eOk ||
        (es = qenDxfRecord::readString(filer, AcDb::kDxfSymTableRecComments, linetype)) != Acad::eOk ||
        (es = qenDxfRecord::readInt(filer, AcDb::kDxfInt16, weight)) != Acad::eOk ||
        (es = qenDxfRecord::readInt(filer, AcDb::kDxfInt16, number)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_text1 = CString(text1);
    m_text2 = CString(text2);
    m_color = color;
    m_linetypeName = CString(linetype);
    m_lineWeight = weight;
    m_number = number;
    return Acad::eOk;
}

// The dictionary name is how the table is found in a drawing; under another name the media already
// stored would no longer be found.
qenMedienManager::qenMedienManager() : qenBaseLayerPartManager(L"QEN_MEDIEN_DICT", makeRecord<qenMediumRecord>) {}

const std::array<qenLayerPartLine::Field<qenMediumRecord>, 9>& qenMediumRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenMediumRecord;
    // Built once, on the first call. The position in the array is the position in the line, so
    // moving or inserting a field changes how existing text files are read. The functions reach
    // private members because they are written inside a member function.
    static const std::array<Field<R>, 9> fields{
        // An empty first field, skipped on reading.
        Field<R>{[](const R&, CString&) { return true; }, [](R&, const CString&) {}},
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        Field<R>{[](const R& r, CString& t) {
                     // The result tells whether the key can stand in the line; false makes
                     // setDataToString answer 0. On reading, "OHNE" is stored as "$OHNE$" and
                     // other texts are taken as they are.
                     t = r.getLayerkuerzel();
                     return isPlainField(t);
                 },
                 [](R& r, const CString& t) { r.setLayerkuerzel(t == L"OHNE" ? CString(kNoMediumKey) : t); }},
        // A true colour as red, green and blue, otherwise the colour index.
        Field<R>{[](const R& r, CString& t) {
                     // A new medium, with colour index 7, is written as "7".
                     if (r.m_color.isByColor())
                         t = rgbText(r.m_color);
                     else
                         t.Format(L"%d", static_cast<int>(r.m_color.colorIndex()));
                     // Either colour form can be written, so this field does not hold the line
                     // back.
                     return true;
                 },
                 [](R& r, const CString& t) { r.m_color = colorOrIndex0(t); }},
        textField<R, &R::linetypeName, &R::setLinetypeName>(),
        weightField<R, &R::lineWeight, &R::setLineWeight>(),
        intField<R, &R::number, &R::setNumber>(),
        textField<R, &R::text1, &R::setText1>(),
        textField<R, &R::text2, &R::setText2>(),
    };
    return fields;
}

void qenMedienManager::getFileHeader(CString& header, CString& prefix)
{
    // Both texts bring their own line break.
    header = L"Qentar Velmo Mediendefinitionen\n";
    prefix = L"ME:\n";
}

qenMedienManager* qenMedienManager::instance()
{
    // Created on the first call and kept until the program ends; callers get a pointer they must
    // not delete.
    static qenMedienManager manager;
    return &manager;
}
