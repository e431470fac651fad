/*
 * Holds the properties of one insulation kind and moves them in and out of drawings. Most
 * accessors go through qenRecordField, while the output type is kept as text and translated to and
 * from the enum. DWG input and output spell out the fields in one shared order; DXF hands the
 * whole object to qenDxfRecord. Cloning into another drawing first tries the named-dictionary rule
 * and otherwise falls back to the host.
 */
#include "corvex/project/qenIsoDictRec.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDictRecordClone.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/framework/qenRecordField.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenIsoDictRec, AcDbObject, L"qenIsoDictRec", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenIsoDictRec, AcDbObject, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenIsoDictRec";
// These texts are stored in the drawing, not just shown. If kLfdm changed, records already filed
// with the old text would be read as eM2.
constexpr const wchar_t* kLfdm = L"lfdm";
constexpr const wchar_t* kM2 = L"m2";

}  // namespace

qenIsoDictRec::qenIsoDictRec() = default;
qenIsoDictRec::~qenIsoDictRec() = default;

int qenIsoDictRec::version() const { return qenRecordField::get(*this, m_version); }

CString qenIsoDictRec::kurzBezeichnung() const { return qenRecordField::get(*this, m_kurzBezeichnung); }
void qenIsoDictRec::setKurzBezeichnung(const CString& text) { qenRecordField::set(*this, m_kurzBezeichnung, text); }

CString qenIsoDictRec::langBezeichnung() const { return qenRecordField::get(*this, m_langBezeichnung); }
void qenIsoDictRec::setLangBezeichnung(const CString& text) { qenRecordField::set(*this, m_langBezeichnung, text); }

qenIsoDictRec::enAusgabeTyp qenIsoDictRec::ausgabeTyp() const
{
    assertReadEnabled();
    return m_ausgabeTyp == kLfdm ? eLfdm : eM2;
}

// Takes an int, so values outside the enum can arrive. They are turned away before the write
// assertion, and such a call needs no write access.
void qenIsoDictRec::setAusgabeTyp(int type)
{
    if (type != eLfdm && type != eM2)
        return;
    assertWriteEnabled();
    m_ausgabeTyp = type == eLfdm ? kLfdm : kM2;
}

AcCmColor qenIsoDictRec::color() const { return qenRecordField::get(*this, m_color); }
void qenIsoDictRec::setColor(const AcCmColor& color) { qenRecordField::set(*this, m_color, color); }

// Gives the address of the stored colour instead of a copy, so the pointer must not be used beyond
// the life of the record.
const AcCmColor* qenIsoDictRec::colorPtr() const { return &qenRecordField::get(*this, m_color); }

AcDb::LineWeight qenIsoDictRec::lineWeight() const
{
    // Kept as a 32-bit integer, the form in which it is filed, hence the cast back to the enum.
    return static_cast<AcDb::LineWeight>(qenRecordField::get(*this, m_lineWeight));
}

void qenIsoDictRec::setLineWeight(AcDb::LineWeight weight) { qenRecordField::set(*this, m_lineWeight, weight); }

AcDbObjectId qenIsoDictRec::linetypeId() const { return qenRecordField::get(*this, m_linetypeId); }
void qenIsoDictRec::setLinetypeId(AcDbObjectId id) { qenRecordField::set(*this, m_linetypeId, id); }

AcDbObjectId qenIsoDictRec::materialId() const { return qenRecordField::get(*this, m_materialId); }
void qenIsoDictRec::setMaterialId(AcDbObjectId id) { qenRecordField::set(*this, m_materialId, id); }

double qenIsoDictRec::lambda() const { return qenRecordField::get(*this, m_lambda); }
void qenIsoDictRec::setLambda(double value) { qenRecordField::set(*this, m_lambda, value); }

double qenIsoDictRec::weight() const { return qenRecordField::get(*this, m_weight); }
void qenIsoDictRec::setWeight(double value) { qenRecordField::set(*this, m_weight, value); }

Acad::ErrorStatus qenIsoDictRec::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The object head carries the version and comes first, as readObjectHead expects it before any
    // field.
    Acad::ErrorStatus es = qenDwgRecord::writeObjectHead(*this, filer, kCurrentVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeString(m_kurzBezeichnung.GetString());
    filer->writeString(m_langBezeichnung.GetString());
    filer->writeString(m_ausgabeTyp.GetString());
    // The colour writes itself as several values and returns its own status, so it is checked
    // here; the plain writes are covered by the filer status at the end.
    if ((es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeInt32(m_lineWeight);
    filer->writeHardPointerId(AcDbHardPointerId(m_linetypeId));
    filer->writeHardPointerId(AcDbHardPointerId(m_materialId));
    // No accessor reaches this value. It is read and written back unchanged, which keeps the
    // positions of the two doubles after it and preserves what the drawing held.
    filer->writeDouble(m_reserved);
    filer->writeDouble(m_lambda);
    filer->writeDouble(m_weight);
    return filer->filerStatus();
}

Acad::ErrorStatus qenIsoDictRec::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    Acad::ErrorStatus es = qenDwgRecord::readObjectHead(*this, filer, kCurrentVersion, version);
    if (es != Acad::eOk)
        return es;
    // Locals take the input so that a failed read leaves the fields declared in this class
    // untouched.
    std::wstring shortName, longName, outputType;
    AcCmColor color;
    // This is the line weight; the weight of the kind is read into kindWeight further down.
    std::int32_t weight = 0;
    AcDbHardPointerId linetype, material;
    double reserved = 0.0, lambda = 0.0, kindWeight = 0.0;
    // Same order as in dwgOutFields. The first failing read ends the chain and its status is
    // returned.
    if ((es = filer->readString(shortName)) != Acad::eOk || (es = filer->readString(longName)) != Acad::eOk ||
        (es = filer->readString(outputType)) != Acad::eOk || (es = color.dwgIn(filer)) != Acad::eOk ||
        (es = filer->readInt32(&weight)) != Acad::eOk || (es = filer->readHardPointerId(&linetype)) != Acad::eOk ||
        (es = filer->readHardPointerId(&material)) != Acad::eOk || (es = filer->readDouble(&reserved)) != Acad::eOk ||
        (es = filer->readDouble(&lambda)) != Acad::eOk || (es = filer->readDouble(&kindWeight)) != Acad::eOk)
        return es;
    // Reached only after each read succeeded; the version found in the file is kept, not the
    // current one.
    m_version = version;
    m_kurzBezeichnung = CString(shortName);
    m_langBezeichnung = CString(longName);
    m_ausgabeTyp = CString(outputType);
    m_color = color;
    m_lineWeight = weight;
    m_linetypeId = linetype;
    m_materialId = material;
    m_reserved = reserved;
    m_lambda = lambda;
    m_weight = kindWeight;
    return Acad::eOk;
}

Acad::ErrorStatus qenIsoDictRec::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeObject(*this, filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenIsoDictRec::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    // The version found goes straight into m_version, without the local that dwgInFields uses.
    return qenDxfRecord::readObject(*this, filer, kClassName, kCurrentVersion, m_version);
}

Acad::ErrorStatus qenIsoDictRec::subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject,
                                                AcDbIdMapping& idMap, bool isPrimary) const
{
    // The helper sets this when it has dealt with the clone itself. While it is false, es has no
    // meaning and the host's own cloning decides.
    bool handled = false;
    const Acad::ErrorStatus es = wblockCloneNamedDictEntry(this, ownerObject, clonedObject, idMap, isPrimary, handled);
    return handled ? es : AcDbObject::subWblockClone(ownerObject, clonedObject, idMap, isPrimary);
}
