#include "pelmor/fittings/qenDbUebergang.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergang, qenDbPipeBaseObject, L"QENDBUEBERGANG", pelmorAppDescription())

qenDbUebergang::qenDbUebergang()
{
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbUebergang::~qenDbUebergang() = default;

int qenDbUebergang::CurrentVersion() const { return kVersion; }

int qenDbUebergang::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbUebergang::regularAnschluss(int index) const
{
    if (index == 0)
        return const_cast<QenAnschluss*>(&m_a);
    if (index == 1)
        return const_cast<QenAnschluss*>(&m_e);
    return nullptr;
}

int qenDbUebergang::hasStartAndEndPoint() const { return 1; }

int qenDbUebergang::hasAxisCenter() const { return 0; }

AcGePoint3d qenDbUebergang::startpoint() const
{
    assertReadEnabled();
    return m_a.getPosition();
}

AcGePoint3d qenDbUebergang::endpoint() const
{
    assertReadEnabled();
    return m_e.getPosition();
}

Acad::ErrorStatus qenDbUebergang::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeInt32(m_typ);
    if ((es = m_a.writeDwgFields(filer)) != Acad::eOk)
        return es;
    if ((es = m_e.writeDwgFields(filer)) != Acad::eOk)
        return es;
    filer->writeDouble(m_rotationExz);
    filer->writeDouble(m_isoA);
    filer->writeDouble(m_isoE);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbUebergang::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = qenDbPipeBaseObject::dwgInFields(filer);
    if (es == Acad::eOldRecordLayout) {
        m_version = readVersion();
    } else if (es != Acad::eOk) {
        return es;
    } else if ((es = filer->readInt32(&m_version)) != Acad::eOk) {
        return es;
    } else if (m_version > kVersion) {
        return Acad::eMakeMeProxy;
    }
    filer->readInt32(&m_typ);
    if ((es = m_a.readDwgFields(filer)) != Acad::eOk)
        return es;
    if ((es = m_e.readDwgFields(filer)) != Acad::eOk)
        return es;
    filer->readDouble(&m_rotationExz);
    filer->readDouble(&m_isoA);
    filer->readDouble(&m_isoE);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbUebergang::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfOutFields(f); }, L"qenDbUebergang", kVersion);
    return es != Acad::eOk ? es : Acad::eOk;
}

Acad::ErrorStatus qenDbUebergang::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfInFields(f); }, L"qenDbUebergang", kVersion,
        m_version);
    return es != Acad::eOk ? es : Acad::eOk;
}
