#include "corvex/project/qenKomponenteRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenKomponenteRecord, qenLayerPartsBaseRecord, L"qenKomponenteRecord",
                          kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenKomponenteRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenKomponenteRecord";

}  // namespace

qenKomponenteRecord::qenKomponenteRecord() { m_color.setColorIndex(7); }
qenKomponenteRecord::~qenKomponenteRecord() = default;

int qenKomponenteRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenKomponenteRecord::getDwgVersion() const { return getCurrentVersion(); }

AcCmColor qenKomponenteRecord::color() const
{
    assertReadEnabled();
    return m_color;
}

void qenKomponenteRecord::setColor(const AcCmColor& color)
{
    assertWriteEnabled();
    m_color = color;
}

AcDb::LineWeight qenKomponenteRecord::lineWeight() const
{
    assertReadEnabled();
    return static_cast<AcDb::LineWeight>(m_lineWeight);
}

void qenKomponenteRecord::setLineWeight(AcDb::LineWeight weight)
{
    assertWriteEnabled();
    m_lineWeight = weight;
}

Acad::ErrorStatus qenKomponenteRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    if ((es = m_color.dwgOut(filer)) != Acad::eOk)
        return es;
    filer->writeInt32(m_lineWeight);
    return filer->filerStatus();
}

Acad::ErrorStatus qenKomponenteRecord::dwgInFields(AcDbDwgFiler* filer)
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
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk || (es = qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion)) != Acad::eOk)
        return es;
    if ((es = m_color.dxfOut(filer)) != Acad::eOk)
        return es;
    return filer->writeInt16(AcDb::kDxfInt16, static_cast<std::int16_t>(m_lineWeight));
}

Acad::ErrorStatus qenKomponenteRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfInFields(filer);
    std::int32_t version = 0;
    if (es != Acad::eOk ||
        (es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) != Acad::eOk)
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

qenKomponentenManager::qenKomponentenManager() : qenBaseLayerPartManager(L"QEN_KOMPONENTEN_DICT") {}

qenKomponentenManager* qenKomponentenManager::instance()
{
    static qenKomponentenManager manager;
    return &manager;
}

qenLayerPartsBaseRecord* qenKomponentenManager::newRecord() { return new qenKomponenteRecord(); }
