#include "corvex/project/qenMediumRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <string>

QEN_RX_DXF_DEFINE_MEMBERS(qenMediumRecord, qenLayerPartsBaseRecord, L"qenMediumRecord", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenMediumRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenMediumRecord";

}  // namespace

qenMediumRecord::qenMediumRecord() { m_color.setColorIndex(7); }
qenMediumRecord::~qenMediumRecord() = default;

int qenMediumRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenMediumRecord::getDwgVersion() const { return getCurrentVersion(); }

CString qenMediumRecord::text1() const
{
    assertReadEnabled();
    return m_text1;
}

void qenMediumRecord::setText1(const CString& value)
{
    assertWriteEnabled();
    m_text1 = value;
}

CString qenMediumRecord::text2() const
{
    assertReadEnabled();
    return m_text2;
}

void qenMediumRecord::setText2(const CString& value)
{
    assertWriteEnabled();
    m_text2 = value;
}

CString qenMediumRecord::linetypeName() const
{
    assertReadEnabled();
    return m_linetypeName;
}

void qenMediumRecord::setLinetypeName(const CString& value)
{
    assertWriteEnabled();
    m_linetypeName = value;
}

int qenMediumRecord::number() const
{
    assertReadEnabled();
    return m_number;
}

void qenMediumRecord::setNumber(int value)
{
    assertWriteEnabled();
    m_number = value;
}

AcCmColor qenMediumRecord::color() const
{
    assertReadEnabled();
    return m_color;
}

void qenMediumRecord::setColor(const AcCmColor& color)
{
    assertWriteEnabled();
    m_color = color;
}

AcDb::LineWeight qenMediumRecord::lineWeight() const
{
    assertReadEnabled();
    return static_cast<AcDb::LineWeight>(m_lineWeight);
}

void qenMediumRecord::setLineWeight(AcDb::LineWeight weight)
{
    assertWriteEnabled();
    m_lineWeight = weight;
}

Acad::ErrorStatus qenMediumRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeHardPointerId(AcDbHardPointerId());
    filer->writeString(m_text1.GetString());
    filer->writeString(m_text2.GetString());
    if ((es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeString(m_linetypeName.GetString());
    filer->writeInt32(m_lineWeight);
    filer->writeInt32(m_number);
    return filer->filerStatus();
}

Acad::ErrorStatus qenMediumRecord::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    if (version < 1 || version > kCurrentVersion)
        return Acad::eMakeMeProxy;
    AcDbHardPointerId unused;
    std::wstring text1, text2, linetype;
    AcCmColor color;
    std::int32_t weight = 0, number = 0;
    if ((es = filer->readHardPointerId(&unused)) != Acad::eOk || (es = filer->readString(text1)) != Acad::eOk ||
        (es = filer->readString(text2)) != Acad::eOk || (es = color.dwgIn(filer)) != Acad::eOk ||
        (es = filer->readString(linetype)) != Acad::eOk || (es = filer->readInt32(&weight)) != Acad::eOk ||
        (es = filer->readInt32(&number)) != Acad::eOk)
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

Acad::ErrorStatus qenMediumRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk || (es = qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion)) != Acad::eOk)
        return es;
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
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfInFields(filer);
    std::int32_t version = 0;
    if (es != Acad::eOk ||
        (es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) != Acad::eOk)
        return es;
    std::wstring text1, text2, linetype;
    AcCmColor color;
    std::int32_t weight = 0, number = 0;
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

qenMedienManager::qenMedienManager() : qenBaseLayerPartManager(L"QEN_MEDIEN_DICT") {}

qenMedienManager* qenMedienManager::instance()
{
    static qenMedienManager manager;
    return &manager;
}

qenLayerPartsBaseRecord* qenMedienManager::newRecord() { return new qenMediumRecord(); }
