#include "pelmor/fittings/qenDbEndbauteil.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbEndbauteil, qenDbPipeBaseObject, L"QENDBENDBAUTEIL", pelmorAppDescription())

qenDbEndbauteil::qenDbEndbauteil()
{
    for (QenAnschluss* end : {&m_a}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbEndbauteil::~qenDbEndbauteil() = default;

int qenDbEndbauteil::CurrentVersion() const { return kVersion; }

int qenDbEndbauteil::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbEndbauteil::regularAnschluss(int index) const
{
    if (index == 0)
        return const_cast<QenAnschluss*>(&m_a);
    return nullptr;
}

int qenDbEndbauteil::hasStartAndEndPoint() const { return 1; }

int qenDbEndbauteil::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbEndbauteil::startpoint() const
{
    assertReadEnabled();
    return m_a.getPosition();
}

AcGePoint3d qenDbEndbauteil::endpoint() const
{
    assertReadEnabled();
    return m_a.getPosition();
}

Acad::ErrorStatus qenDbEndbauteil::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    filer->writeInt32(m_typ);
    if ((es = m_a.writeDwgFields(filer)) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dwgInFields(AcDbDwgFiler* filer)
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
    filer->readDouble(&m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfOutFields(f); }, L"qenDbEndbauteil", kVersion);
    return es != Acad::eOk ? es : Acad::eOk;
}

Acad::ErrorStatus qenDbEndbauteil::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfInFields(f); }, L"qenDbEndbauteil", kVersion,
        m_version);
    return es != Acad::eOk ? es : Acad::eOk;
}
