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

QenAnschluss* qenDbUebergang::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e}); }

int qenDbUebergang::hasStartAndEndPoint() const { return 1; }

int qenDbUebergang::hasAxisCenter() const { return 0; }

AcGePoint3d qenDbUebergang::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbUebergang::endpoint() const { return regularPosition(1); }

Acad::ErrorStatus qenDbUebergang::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(m_typ);
    if ((es = writeConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->writeDouble(m_rotationExz);
    filer->writeDouble(m_isoA);
    filer->writeDouble(m_isoE);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbUebergang::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk)
        return es;
    filer->readInt32(&m_typ);
    if ((es = readConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->readDouble(&m_rotationExz);
    filer->readDouble(&m_isoA);
    filer->readDouble(&m_isoE);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbUebergang::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbUebergang", kVersion);
}

Acad::ErrorStatus qenDbUebergang::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbUebergang", kVersion, m_version);
}
