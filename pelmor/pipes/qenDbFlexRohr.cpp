#include "pelmor/pipes/qenDbFlexRohr.h"

#include "pelmor/app/PelmorModule.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlexRohr, qenDbPipeBaseObject, L"qenDbFlexRohr", pelmorAppDescription())

qenDbFlexRohr::qenDbFlexRohr()
{
    for (QenAnschluss* end : {&m_start, &m_end}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbFlexRohr::~qenDbFlexRohr() = default;

int qenDbFlexRohr::CurrentVersion() const { return kVersion; }

int qenDbFlexRohr::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbFlexRohr::regularAnschluss(int index) const { return pickAnschluss(index, {&m_start, &m_end}); }

int qenDbFlexRohr::hasStartAndEndPoint() const { return 1; }

AcGePoint3d qenDbFlexRohr::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbFlexRohr::endpoint() const { return regularPosition(1); }

double qenDbFlexRohr::isoDicke() const { return m_isostaerke; }

const AcGePoint3dArray& qenDbFlexRohr::points() const
{
    assertReadEnabled();
    return m_points;
}

int qenDbFlexRohr::setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                               const AcGeVector3d& endDirection)
{
    if (points.length() < 2 || startDirection.isZeroLength() || endDirection.isZeroLength())
        return 0;
    beginChange();
    if (&points != &m_points)
        m_points = points;
    QenAnschluss* ends[] = {&m_start, &m_end};
    const AcGeVector3d directions[] = {startDirection, endDirection};
    const AcGePoint3d positions[] = {points.first(), points.last()};
    for (int i = 0; i < 2; ++i) {
        const AcGeVector3d x = directions[i].perpVector().normal();
        ends[i]->setPosition(positions[i]);
        ends[i]->setCoords(x, x.crossProduct(-directions[i]).normal());
    }
    return 1;
}

Acad::ErrorStatus qenDbFlexRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    filer->writeInt32(m_points.length());
    for (int i = 0; i < m_points.length(); ++i)
        filer->writePoint3d(m_points[i]);
    filer->writeVector3d(m_bezugVec);
    filer->writeDouble(m_isostaerke);
    filer->writeDouble(m_reserved1);
    filer->writeDouble(m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlexRohr::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    m_points.setLogicalLength(0);
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    for (std::int32_t i = 0; i < count; ++i) {
        AcGePoint3d point;
        if ((es = filer->readPoint3d(&point)) != Acad::eOk)
            return es;
        m_points.append(point);
    }
    filer->readVector3d(&m_bezugVec);
    filer->readDouble(&m_isostaerke);
    filer->readDouble(&m_reserved1);
    filer->readDouble(&m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlexRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnDxfHead(filer, L"qenDbFlexRohr", kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    filer->writeVector3d(qenDxfCode(10), m_bezugVec);
    filer->writeDouble(qenDxfCode(40), m_isostaerke);
    filer->writeDouble(qenDxfCode(40), m_reserved1);
    filer->writeDouble(qenDxfCode(40), m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlexRohr::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readOwnDxfHead(filer, L"qenDbFlexRohr", kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    m_bezugVec = items.vector();
    m_isostaerke = items.number();
    m_reserved1 = items.number();
    m_reserved2 = items.number();
    return items.status() != Acad::eOk ? items.status() : filer->filerStatus();
}
