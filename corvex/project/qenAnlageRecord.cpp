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
int qenAnlageRecord::getDwgVersion() const { return getCurrentVersion(); }

Acad::ErrorStatus qenAnlageRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenAnlageRecord::dwgInFields(AcDbDwgFiler* filer)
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
    m_fileVersion = version;
    return Acad::eOk;
}

Acad::ErrorStatus qenAnlageRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk)
        return es;
    return qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenAnlageRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    const Acad::ErrorStatus head = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version);
    if (head == Acad::eOk)
        m_fileVersion = version;
    return head;
}

qenAnlagenManager::qenAnlagenManager() : qenBaseLayerPartManager(L"QEN_ANLAGEN_DICT") {}

qenAnlagenManager* qenAnlagenManager::instance()
{
    static qenAnlagenManager manager;
    return &manager;
}

qenLayerPartsBaseRecord* qenAnlagenManager::newRecord() { return new qenAnlageRecord(); }
