#include "corvex/project/qenGeschossRecord.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <array>

QEN_RX_DXF_DEFINE_MEMBERS(qenGeschossRecord, qenLayerPartsBaseRecord, L"QENGESCHOSSRECORD", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(qenGeschossRecord, qenLayerPartsBaseRecord, hCorvexInstance);

namespace {

constexpr std::int32_t kCurrentVersion = 1;
constexpr const wchar_t* kClassName = L"qenGeschossRecord";

bool validIndex(int index) { return index >= 0 && index < 3; }

}  // namespace

qenGeschossRecord::qenGeschossRecord() = default;
qenGeschossRecord::~qenGeschossRecord() = default;

int qenGeschossRecord::getCurrentVersion() const { return kCurrentVersion; }
int qenGeschossRecord::getDwgVersion() const { return getCurrentVersion(); }

#define QEN_STOREY_FIELD(GETTER, SETTER, MEMBER)                                                   \
    int qenGeschossRecord::GETTER() const                                                          \
    {                                                                                              \
        assertReadEnabled();                                                                       \
        return MEMBER;                                                                             \
    }                                                                                              \
    void qenGeschossRecord::SETTER(int value)                                                      \
    {                                                                                              \
        assertWriteEnabled();                                                                      \
        MEMBER = value;                                                                            \
    }

QEN_STOREY_FIELD(getNummer, setNummer, m_nummer)
QEN_STOREY_FIELD(getHoehe, setHoehe, m_hoehe)
QEN_STOREY_FIELD(getUkhbOffset, setUkhbOffset, m_ukhbOffset)
QEN_STOREY_FIELD(getOkabhTiefe, setOkabhTiefe, m_okabhTiefe)
QEN_STOREY_FIELD(getDeckenstaerke, setDeckenstaerke, m_deckenstaerke)

#undef QEN_STOREY_FIELD

int qenGeschossRecord::getFlag(int index) const
{
    assertReadEnabled();
    return validIndex(index) ? m_flags[index] : 0;
}

void qenGeschossRecord::setFlag(int index, int flag)
{
    if (!validIndex(index))
        return;
    assertWriteEnabled();
    m_flags[index] = flag;
}

Acad::ErrorStatus qenGeschossRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenLayerPartsBaseRecord::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kCurrentVersion);
    for (const std::int32_t value : {m_nummer, m_hoehe, m_ukhbOffset, m_okabhTiefe, m_deckenstaerke,
                                     m_flags[0], m_flags[1], m_flags[2]})
        filer->writeInt32(value);
    return filer->filerStatus();
}

Acad::ErrorStatus qenGeschossRecord::dwgInFields(AcDbDwgFiler* filer)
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
    std::array<std::int32_t, 8> values{};
    for (std::int32_t& value : values) {
        if ((es = filer->readInt32(&value)) != Acad::eOk)
            return es;
    }
    m_fileVersion = version;
    m_nummer = values[0];
    m_hoehe = values[1];
    m_ukhbOffset = values[2];
    m_okabhTiefe = values[3];
    m_deckenstaerke = values[4];
    m_flags[0] = values[5];
    m_flags[1] = values[6];
    m_flags[2] = values[7];
    return Acad::eOk;
}

Acad::ErrorStatus qenGeschossRecord::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfOutFields(filer);
    if (es != Acad::eOk || (es = qenDxfRecord::writeHead(filer, kClassName, kCurrentVersion)) != Acad::eOk)
        return es;
    if ((es = filer->writeInt16(AcDb::kDxfInt8, static_cast<std::int16_t>(m_nummer))) != Acad::eOk)
        return es;
    for (const std::int32_t value : {m_hoehe, m_ukhbOffset, m_okabhTiefe, m_deckenstaerke}) {
        if ((es = filer->writeInt32(AcDb::kDxfInt32, value)) != Acad::eOk)
            return es;
    }
    for (const std::int32_t flag : m_flags) {
        if ((es = filer->writeInt16(AcDb::kDxfInt8, static_cast<std::int16_t>(flag))) != Acad::eOk)
            return es;
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenGeschossRecord::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenLayerPartsBaseRecord::dxfInFields(filer);
    std::int32_t version = 0;
    if (es != Acad::eOk ||
        (es = qenDxfRecord::readHead(filer, kClassName, kCurrentVersion, version)) != Acad::eOk)
        return es;
    constexpr short kCodes[8] = {AcDb::kDxfInt8,  AcDb::kDxfInt32, AcDb::kDxfInt32, AcDb::kDxfInt32,
                                 AcDb::kDxfInt32, AcDb::kDxfInt8,  AcDb::kDxfInt8,  AcDb::kDxfInt8};
    std::array<std::int32_t, 8> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if ((es = qenDxfRecord::readInt(filer, kCodes[i], values[i])) != Acad::eOk)
            return es;
    }
    m_fileVersion = version;
    m_nummer = values[0];
    m_hoehe = values[1];
    m_ukhbOffset = values[2];
    m_okabhTiefe = values[3];
    m_deckenstaerke = values[4];
    m_flags[0] = values[5];
    m_flags[1] = values[6];
    m_flags[2] = values[7];
    return Acad::eOk;
}

qenGeschossManager::qenGeschossManager() : qenBaseLayerPartManager(L"QEN_GESCHOSSE_DICT") {}

qenGeschossManager* qenGeschossManager::instance()
{
    static qenGeschossManager manager;
    return &manager;
}

qenLayerPartsBaseRecord* qenGeschossManager::newRecord() { return new qenGeschossRecord(); }
