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

QenAnschluss* qenDbFlansch::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e}); }

int qenDbFlansch::hasStartAndEndPoint() const { return 1; }

int qenDbFlansch::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbFlansch::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbFlansch::endpoint() const { return regularPosition(1); }

Acad::ErrorStatus qenDbFlansch::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->writeDouble(m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->readDouble(&m_iso);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlansch::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbFlansch", kVersion);
}

Acad::ErrorStatus qenDbFlansch::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbFlansch", kVersion, m_version);
}
