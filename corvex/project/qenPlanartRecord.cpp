/*
 * Keeps a factor, three line weights and a colour on top of the base record, and converts them to
 * and from DWG, DXF and a text line. The binary and DXF forms are versioned and read their values
 * in the order they were written, so each pair of in and out methods has to change together. The
 * text line is described by one table of fields that serves reading and writing alike. A single
 * manager instance supplies the dictionary name, the record factory and the header of the text
 * file.
 */
#include "corvex/project/qenPlanartRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenPlanartRecord, qenLayerPartsBaseRecord, L"qenPlanartRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenPlanartRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

// Written with every record. A new field needs a higher number here and a version test in both
// read methods, as the colour has, or older drawings would be read out of step.
constexpr std::int32_t kCurrentVersion = 2;
// The first version that files the colour.
constexpr std::int32_t kColorVersion = 2;
constexpr const wchar_t* kClassName = L"qenPlanartRecord";

bool validIndex(int index) { return index >= 0 && index < 3; }

}  // namespace

// By block is the colour of a new record, and it also remains when a file from before the colour
// version is read into one.
qenPlanartRecord::qenPlanartRecord() { m_color.setByBlock(); }
qenPlanartRecord::~qenPlanartRecord() = default;

int qenPlanartRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenPlanartRecord::setDataFromString(const CString& line) { return qenLayerPartLine::read(*this, lineFields(), line); }
int qenPlanartRecord::setDataToString(CString& line) const { return qenLayerPartLine::write(*this, lineFields(), line); }

double qenPlanartRecord::factor() const { return qenRecordField::get(*this, m_factor); }
void qenPlanartRecord::setFactor(double factor) { qenRecordField::set(*this, m_factor, factor); }

AcDb::LineWeight qenPlanartRecord::lineWeight(int index) const
{
    assertReadEnabled();
    // An index outside 0 to 2 answers the by-layer weight instead of reading past the array.
    return validIndex(index) ? static_cast<AcDb::LineWeight>(m_lineWeights[index]) : AcDb::kLnWtByLayer;
}

void qenPlanartRecord::setLineWeight(int index, AcDb::LineWeight weight)
{
    // Tested before write access is asserted, so a wrong index leaves the record entirely
    // unmodified.
    if (!validIndex(index))
        return;
    assertWriteEnabled();
    m_lineWeights[index] = weight;
}

AcCmColor qenPlanartRecord::color() const { return qenRecordField::get(*this, m_color); }
void qenPlanartRecord::setColor(const AcCmColor& color) { qenRecordField::set(*this, m_color, color); }

// The order after the base level is factor, three weights, colour, and dwgInFields depends on it.
Acad::ErrorStatus qenPlanartRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dwgOutLevel(filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeDouble(m_factor);
    for (const std::int32_t weight : m_lineWeights)
        filer->writeInt32(weight);
    if ((es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    // The results of the single writes above are not looked at; the filer's status reports a
    // failure among them.
    return filer->filerStatus();
}

// Everything is read into locals and copied to the members only at the end, so a read that breaks
// off halfway leaves this class's fields as they were.
Acad::ErrorStatus qenPlanartRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dwgInLevel(filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    double factor = 0.0;
    std::int32_t weights[3] = {};
    // Starts from the present colour, which is therefore kept when the file is older than the
    // colour version.
    AcCmColor color = m_color;
    if ((es = filer->readDouble(&factor)) != Acad::eOk)
        return es;
    for (std::int32_t& weight : weights) {
        if ((es = filer->readInt32(&weight)) != Acad::eOk)
            return es;
    }
    // A version 1 record ends after the weights; reading a colour there would consume data that
    // belongs to something else.
    if (version >= kColorVersion && (es = color.dwgIn(filer)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_factor = factor;
    for (int i = 0; i < 3; ++i)
        m_lineWeights[i] = weights[i];
    m_color = color;
    return Acad::eOk;
}

Acad::ErrorStatus qenPlanartRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = dxfOutLevel(filer, kClassName, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    if ((es = filer->writeDouble(AcDb::kDxfReal, m_factor)) != Acad::eOk)
        return es;
    for (const std::int32_t weight : m_lineWeights) {
        // DXF carries the weights as 16-bit integers, whereas DWG uses 32 bits.
        if ((es = filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(weight))) != Acad::eOk)
            return es;
    }
    return m_color.dxfOut(filer);
}

// Follows the same pattern as dwgInFields: locals first, members last, and the colour only from
// version 2 on. The values are expected in the order dxfOutFields writes them.
Acad::ErrorStatus qenPlanartRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = dxfInLevel(filer, kClassName, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    double factor = 0.0;
    std::int32_t weights[3] = {};
    AcCmColor color = m_color;
    if ((es = qenDxfRecord::readDouble(filer, AcDb::kDxfReal, factor)) != Acad::eOk)
        return es;
    for (std::int32_t& weight : weights) {
        if ((es = qenDxfRecord::readInt(filer, AcDb::kDxfInt16, weight)) != Acad::eOk)
            return es;
    }
    if (version >= kColorVersion && (es = color.dxfIn(filer)) != Acad::eOk)
        return es;
    m_fileVersion = version;
    m_factor = factor;
    for (int i = 0; i < 3; ++i)
        m_lineWeights[i] = weights[i];
    m_color = color;
    return Acad::eOk;
}

// The base manager receives the name of the dictionary its records live in and the function that
// creates an empty record.
qenPlanartenManager::qenPlanartenManager()
    : qenBaseLayerPartManager(L"QEN_PLANARTEN_DICT", makeRecord<qenPlanartRecord>)
{
}

// Each field pairs a function that writes its text with one that reads it back. The position in
// the array is the position in the line, so reordering the entries changes the file format.
const std::array<qenLayerPartLine::Field<qenPlanartRecord>, 7>& qenPlanartRecord::lineFields()
{
    using namespace qenLayerPartLine;
    using R = qenPlanartRecord;
    static const std::array<Field<R>, 7> fields{
        textField<R, &R::getBezeichnung, &R::setBezeichnung>(),
        textField<R, &R::getLayerkuerzel, &R::setLayerkuerzel>(),
        Field<R>{[](const R& r, CString& t) {
                     // Two decimals are kept, so a factor of 1.23456 becomes "1.23" and comes back
                     // from the text as 1.23.
                     t.Format(L"%.2f", r.factor());
                     return true;
                 },
                 [](R& r, const CString& t) { r.setFactor(toDouble(t)); }},
        Field<R>{[](const R& r, CString& t) {
                     t = weightName(r.lineWeight(0));
                     // The result tells whether the weight's name can stand as a field of the
                     // line.
                     return isPlainField(t);
                 },
                 [](R& r, const CString& t) { r.setLineWeight(0, weightFromName(t)); }},
        Field<R>{[](const R& r, CString& t) {
                     t = weightName(r.lineWeight(1));
                     return isPlainField(t);
                 },
                 [](R& r, const CString& t) { r.setLineWeight(1, weightFromName(t)); }},
        Field<R>{[](const R& r, CString& t) {
                     t = weightName(r.lineWeight(2));
                     return isPlainField(t);
                 },
                 [](R& r, const CString& t) { r.setLineWeight(2, weightFromName(t)); }},
        // A true colour as red, green and blue; any other colour leaves the field empty, and an
        // empty field leaves the colour as it is.
        Field<R>{[](const R& r, CString& t) {
                     if (r.m_color.isByColor())
                         t = rgbText(r.m_color);
                     return true;
                 },
                 [](R& r, const CString& t) {
                     // Without this test, reading a line written for a by-block or by-layer colour
                     // would replace that colour.
                     if (!t.IsEmpty()) {
                         AcCmColor color;
                         readColor(t, color);
                         r.setColor(color);
                     }
                 }},
    };
    return fields;
}

// Both texts end with a line break of their own.
void qenPlanartenManager::getFileHeader(CString& header, CString& prefix)
{
    header = L"Qentar Velmo Planarten\n";
    prefix = L"PLA:\n";
}

qenPlanartenManager* qenPlanartenManager::instance()
{
    // Created on the first call and shared by all callers, who must not delete it.
    static qenPlanartenManager manager;
    return &manager;
}
