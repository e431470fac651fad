#include "pelmor/fittings/qenDbFlansch.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlansch, qenDbPipeBaseObject, L"QENDBFlansch", pelmorAppDescription())

qenDbFlansch::qenDbFlansch()
{
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbFlansch::~qenDbFlansch() = default;

int qenDbFlansch::CurrentVersion() const { return kVersion; }

int qenDbFlansch::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbFlansch::regularAnschluss(int index) const
{
    if (index == 0)
        return const_cast<QenAnschluss*>(&m_a);
    if (index == 1)
        return const_cast<QenAnschluss*>(&m_e);
    return nullptr;
}

int qenDbFlansch::hasStartAndEndPoint() const { return 1; }

int qenDbFlansch::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbFlansch::startpoint() const
{
    assertReadEnabled();
    return m_a.getPosition();
}

AcGePoint3d qenDbFlansch::endpoint() const
{
    assertReadEnabled();
    return m_e.getPosition();
}

Acad::ErrorStatus qenDbFlansch::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = qenDbPipeBaseObject::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(kVersion);
    if ((es = m_a.writeDwgFields(filer)) != Acad::eOk)
        return es;
    if ((es = m_e.writeDwgFields(filer)) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dwgInFields(AcDbDwgFiler* filer)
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
    if ((es = m_a.readDwgFields(filer)) != Acad::eOk)
        return es;
    if ((es = m_e.readDwgFields(filer)) != Acad::eOk)
        return es;
    filer->readDouble(&m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfOutFields(f); }, L"qenDbFlansch", kVersion);
    return es != Acad::eOk ? es : Acad::eOk;
}

Acad::ErrorStatus qenDbFlansch::dxfInFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbPipeBaseObject::dxfInFields(f); }, L"qenDbFlansch", kVersion,
        m_version);
    return es != Acad::eOk ? es : Acad::eOk;
}
