/*
 * Keeps the panel size, system key and module block of a laying-panel area and carries them
 * through DWG and DXF. Setters change a member only after beginEdit, which opens the edit and
 * marks the area changed. In DWG the base area's fields come first, then this class's own values
 * in one fixed order shared by dwgOutFields and dwgInFields. DXF is handed to qenDxfRecord, with
 * the base area's reader or writer passed in as a callback.
 */
#include "zandor/areas/qenDbVerlegePlatteArea.h"

#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenZandorText.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbVerlegePlatteArea, qenDbBaseArea, L"qenDbVerlegePlatteArea", zandorAppDescription())

namespace {
constexpr const wchar_t* kClassName = L"qenDbVerlegePlatteArea";
}

qenDbVerlegePlatteArea::qenDbVerlegePlatteArea() = default;
qenDbVerlegePlatteArea::~qenDbVerlegePlatteArea() = default;

int qenDbVerlegePlatteArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbVerlegePlatteArea::BirthVersion() const { return kCurrentVersion; }
CString qenDbVerlegePlatteArea::getName() const { return CString(); }

// Must run before the member is assigned: assertWriteEnabled saves the state for undo, so a value
// changed earlier would be recorded as the old one.
void qenDbVerlegePlatteArea::beginEdit()
{
    assertWriteEnabled();
    setChanged();
}

// Runs for erasing and for un-erasing alike, so both mark the area as changed.
Acad::ErrorStatus qenDbVerlegePlatteArea::subErase(bool erasing)
{
    setChanged();
    return AcDbEntity::subErase(erasing);
}

double qenDbVerlegePlatteArea::getPlattenLaenge() const { return m_plattenLaenge; }
void qenDbVerlegePlatteArea::setPlattenLaenge(const double& length)
{
    beginEdit();
    m_plattenLaenge = length;
}
double qenDbVerlegePlatteArea::getPlattenBreite() const { return m_plattenBreite; }
void qenDbVerlegePlatteArea::setPlattenBreite(const double& width)
{
    beginEdit();
    m_plattenBreite = width;
}
CString qenDbVerlegePlatteArea::getSystemKey() const { return m_systemKey; }
void qenDbVerlegePlatteArea::setSystemKey(const CString& key)
{
    // The key is stored as given; only dwgInFields replaces characters in it.
    beginEdit();
    m_systemKey = key;
}
void qenDbVerlegePlatteArea::setModulDisplayBtrId(const AcDbObjectId& id)
{
    beginEdit();
    m_modulDisplayBtrId = id;
}

void qenDbVerlegePlatteArea::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    if (desc == nullptr)
        return;
    qenDbBaseArea::summaryInfo(desc);
    const double zeinh = objZeinh();
    // Dividing by zeinh squared turns drawing units into square millimetres, and 1e6 turns those
    // into m². With zeinh 1, an area of 12000000 shows as 12.00; with zeinh 0.001, an area of 12
    // gives the same.
    desc->streamDouble(L"Fläche (m²)", getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2);
}

Acad::ErrorStatus qenDbVerlegePlatteArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseArea::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // DWG values carry no names, so this order must stay the same as in dwgInFields. The reader
    // accepts one version number only, so a new field also affects which drawings can be read.
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_systemKey);
    filer->writeDouble(m_basisHoehe);
    filer->writeDouble(m_modulDisplayHoehe);
    filer->writeDouble(m_plattenLaenge);
    filer->writeDouble(m_plattenBreite);
    filer->writeUInt16(m_extra);
    // A hard pointer keeps the block definition from being purged while the area refers to it.
    filer->writeHardPointerId(m_modulDisplayBtrId);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVerlegePlatteArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    setChanged();
    Acad::ErrorStatus es = qenDbBaseArea::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // This answer makes the host keep the object as a proxy instead of reading values whose layout
    // is unknown here.
    if (version != kCurrentVersion)
        return Acad::eMakeMeProxy;
    m_version = version;
    m_systemKey = qenZandorText::keyFromTree(qenZandorText::readString(filer));
    filer->readDouble(&m_basisHoehe);
    filer->readDouble(&m_modulDisplayHoehe);
    filer->readDouble(&m_plattenLaenge);
    filer->readDouble(&m_plattenBreite);
    filer->readUInt16(&m_extra);
    AcDbHardPointerId block;
    filer->readHardPointerId(&block);
    m_modulDisplayBtrId = block;
    // The reads above are not checked one by one; the filer's status reports a failure among them.
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbVerlegePlatteArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbVerlegePlatteArea::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // The version is read into a local first, so a failed read leaves m_version as it was.
    if (es == Acad::eOk) {
        setChanged();
        m_version = version;
    }
    return es;
}
