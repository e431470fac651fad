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

QenAnschluss* qenDbEndbauteil::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a}); }

int qenDbEndbauteil::hasStartAndEndPoint() const { return 1; }

int qenDbEndbauteil::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbEndbauteil::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbEndbauteil::endpoint() const { return regularPosition(0); }

Acad::ErrorStatus qenDbEndbauteil::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk)
        return es;
    filer->writeInt32(m_typ);
    if ((es = writeConnections(filer, {&m_a})) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk)
        return es;
    filer->readInt32(&m_typ);
    if ((es = readConnections(filer, {&m_a})) != Acad::eOk)
        return es;
    filer->readDouble(&m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbEndbauteil::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbEndbauteil", kVersion);
}

Acad::ErrorStatus qenDbEndbauteil::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbEndbauteil", kVersion, m_version);
}
