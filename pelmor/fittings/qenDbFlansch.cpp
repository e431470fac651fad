#include "pelmor/fittings/qenDbFlansch.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/fittings/qenFittingGeometry.h"
#include "pelmor/partsdata/qenDbEndbauteilDataDict.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>

#include <algorithm>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbFlansch, qenDbPipeBaseObject, L"QENDBFlansch", pelmorAppDescription())

qenDbFlansch::qenDbFlansch() : m_bezugVec(0, 0, 0), m_normalVec(0, 0, 0), m_achsVec(0, 0, 0)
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

// --- filing ----------------------------------------------------------------------------------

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
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    updateFromRecord();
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

Acad::ErrorStatus qenDbFlansch::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::audit(auditInfo);
    if (es == Acad::eFixedAllErrors && !getPartRecId().isNull())
        updateFromRecord();
    return es;
}

// --- catalogue and geometry ------------------------------------------------------------------

void qenDbFlansch::updateFromRecord()
{
    takeOverCatalogData();
    calcGeometry();
}

void qenDbFlansch::takeOverCatalogData()
{
    {
        AcDbObjectPointer<qenDbFlanschDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            for (QenAnschluss* end : {&m_a, &m_e}) {
                end->setMinPn(dict->minPressure());
                end->setPn(dict->maxPressure());
            }
            m_a.setVerbindungsTyp(dict->getVerbindungstypAt(0));
            m_e.setVerbindungsTyp(dict->getVerbindungstypAt(1));
        }
    }
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setDn(record->getLevelValue(1));
        end->setDurchmesser(record->outerDiameter);
    }
    m_a.setDimensionBezeichnung(record->getAnsDesc(0));
    m_e.setDimensionBezeichnung(record->getAnsDesc(1));
    m_radius = record->outerDiameter * 0.5;
    m_laenge = record->length;
    m_maxRadius = std::max(m_radius, record->section3Radius);
}

void qenDbFlansch::calcBezugVec()
{
    m_bezugVec = qenBezug::calcBezugVec(getBauteilBezug(), m_a.getYVec(), m_a.getNormal(),
                                        (m_radius + m_iso) * objZeinh());
}

void qenDbFlansch::calcGeometry()
{
    resetAllGeoCaches();
    m_normalVec = m_a.getYVec();
    m_achsVec = -m_a.getNormal();
    m_startPoint = m_a.getPosition();
    m_endPoint = m_startPoint + m_achsVec * m_laenge * objZeinh();
    m_e.setPosition(m_endPoint);
    m_e.setCoords(-m_a.getXVec(), m_a.getYVec());
    calcBezugVec();
}

int qenDbFlansch::setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& d,
                                        const AcGeVector3d& n)
{
    beginChange();
    if (recordId == getPartRecId()) {
        transformBy(qenAlignConnection(m_a, start, d, n));
        return 1;
    }
    takeRecord(recordId);
    qenPlaceConnection(m_a, start, d, n);
    takeOverCatalogData();
    calcGeometry();
    return 1;
}

int qenDbFlansch::setDataWithEndPoint(AcDbObjectId recordId, const AcGePoint3d& end, const AcGeVector3d& d,
                                      const AcGeVector3d& n)
{
    setDataWithStartPoint(recordId, end, d, n);
    moveBy(m_startPoint - m_endPoint);
    return 1;
}

int qenDbFlansch::applyPartRecord(AcDbObjectId recordId)
{
    const AcGePoint3d before = connectedPointHook2();
    setDataWithStartPoint(recordId, startpoint(), eingangVec(), normal());
    moveBy(before - connectedPointHook2());
    return 1;
}

void qenDbFlansch::moveBy(const AcGeVector3d& offset) { qenMoveBy(*this, offset); }

Acad::ErrorStatus qenDbFlansch::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    if (xform.det() < 0.0) {
        AcGePoint3d p;
        AcGeVector3d d, n;
        return qenMirroredStart(xform, m_startPoint, m_a, normal(), p, d, n) &&
                       setDataWithStartPoint(getPartRecId(), p, d, n) != 0
                   ? Acad::eOk
                   : Acad::eNotApplicable;
    }
    qenTransformConnections(*this, xform, {&m_a, &m_e});
    qenTransformFittingFrame(xform, m_startPoint, m_endPoint, m_achsVec, m_normalVec, m_bezugVec);
    qenTransformCaches(*this, xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbFlansch::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    qenAddFittingEnds(extents, m_startPoint, m_a.getXVec(), m_a.getYVec(), m_endPoint, m_e.getXVec(), m_e.getYVec(),
                      m_maxRadius * objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbFlansch::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    xMat = qenFittingBlockTransform(m_startPoint, m_a, objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbFlansch::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    if (osnapMode == AcDb::kOsModeMid)
        snapPoints.append(getPoint());
    return Acad::eOk;
}

// --- queries ---------------------------------------------------------------------------------

int qenDbFlansch::hasStartAndEndPoint() const { return 1; }

int qenDbFlansch::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbFlansch::startpoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGePoint3d qenDbFlansch::endpoint() const
{
    assertReadEnabled();
    return m_endPoint;
}

int qenDbFlansch::setStartpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_startPoint))
        moveBy(point - m_startPoint);
    return 1;
}

int qenDbFlansch::setEndpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_endPoint))
        moveBy(point - m_endPoint);
    return 1;
}

AcGePoint3d qenDbFlansch::getPoint() const
{
    assertReadEnabled();
    return m_startPoint + (m_endPoint - m_startPoint) / 2.0;
}

AcGePoint3d qenDbFlansch::midpoint() const
{
    assertReadEnabled();
    return m_startPoint;
}

AcGeVector3d qenDbFlansch::normal() const
{
    assertReadEnabled();
    return m_normalVec;
}

double qenDbFlansch::isoDicke() const { return m_iso; }

double qenDbFlansch::getMaxIsostaerke() const { return m_iso; }

int qenDbFlansch::getBezugAt(int index) const
{
    return index == 1 ? qenBezug::spiegelbild(getBauteilBezug(), true) : getBauteilBezug();
}

int qenDbFlansch::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    calcBezugVec();
    return 1;
}

AcGeVector3d qenDbFlansch::connectedVectorHook(int) const { return m_bezugVec; }

AcGePoint3d qenDbFlansch::connectedPointHook(int index) const
{
    return (index != 0 ? m_endPoint : m_startPoint) + m_bezugVec;
}

AcGePoint3d qenDbFlansch::connectedPointHook2() const { return m_startPoint + m_bezugVec; }

double qenDbFlansch::getLevel1Value() const { return m_a.getDn(); }

double qenDbFlansch::getRecordLengthAt(int index) const
{
    if (index != 1)
        return 0.0;
    AcDbObjectPointer<qenDbFlanschDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->insertionDepthE : 0.0;
}

double qenDbFlansch::isostaerke() const { return m_iso; }

double qenDbFlansch::radius() const { return m_radius; }

double qenDbFlansch::maxRadius() const { return m_maxRadius; }

double qenDbFlansch::laenge() const { return m_laenge; }

const AcGeVector3d& qenDbFlansch::achsVec() const { return m_achsVec; }
