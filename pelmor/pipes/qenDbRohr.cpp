#include "pelmor/pipes/qenDbRohr.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/pipes/qenPipeRunDimensions.h"

#include "corvex/framework/QenAppDbx.h"
#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/CDynDimUtil.h"
#include "halvik/qenDwgLoad.h"
#include "halvik/qenBezug.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbRohr, qenDbPipeBaseObject, L"qenDbRohr", pelmorAppDescription())

qenDbRohr::qenDbRohr()
{
    for (QenAnschluss* end : {&m_start, &m_end}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbRohr::~qenDbRohr() = default;

int qenDbRohr::CurrentVersion() const { return kVersion; }

int qenDbRohr::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbRohr::regularAnschluss(int index) const { return pickAnschluss(index, {&m_start, &m_end}); }

int qenDbRohr::recordEnd(int index) const { return getSwitchedRecordUsage() != 0 ? 1 - index : index; }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    filer->writeVector3d(m_bezugVec);
    filer->writeDouble(m_isostaerke);
    filer->writeDouble(m_reserved1);
    filer->writeDouble(m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk || m_version < kVersion)
        return es != Acad::eOk ? es : filer->filerStatus();
    if ((es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    filer->readVector3d(&m_bezugVec);
    filer->readDouble(&m_isostaerke);
    filer->readDouble(&m_reserved1);
    filer->readDouble(&m_reserved2);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnDxfHead(filer, L"qenDbRohr", kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    filer->writeVector3d(qenDxfCode(10), m_bezugVec);
    filer->writeDouble(qenDxfCode(40), m_isostaerke);
    filer->writeDouble(qenDxfCode(40), m_reserved1);
    filer->writeDouble(qenDxfCode(40), m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readOwnDxfHead(filer, L"qenDbRohr", kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    m_bezugVec = items.vector();
    m_isostaerke = items.number();
    m_reserved1 = items.number();
    m_reserved2 = items.number();
    if ((es = items.status()) != Acad::eOk)
        return es;
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::audit(auditInfo);
    if (es == Acad::eFixedAllErrors && !getPartRecId().isNull()) {
        updateAnschlussData();
        calcGeometry();
    }
    return es;
}

// --- record ----------------------------------------------------------------------------------

int qenDbRohr::setDimensions(AcDbObjectId recordId)
{
    if (recordId == getPartRecId())
        return 1;
    beginChange();
    takeRecord(recordId);
    updateAnschlussData();
    calcGeometry();
    return 1;
}

int qenDbRohr::applyPartRecord(AcDbObjectId recordId)
{
    const AcGePoint3d before = connectedPointHook2();
    setDimensions(recordId);
    moveBy(before - connectedPointHook2());
    return 1;
}

void qenDbRohr::setSwitchedRecordUsage(int flag)
{
    if (flag == getSwitchedRecordUsage())
        return;
    qenDbPipeBaseObject::setSwitchedRecordUsage(flag);
    if (!getPartRecId().isNull()) {
        updateAnschlussData();
        calcGeometry();
    }
}

void qenDbRohr::updateAnschlussData()
{
    {
        AcDbObjectPointer<qenDbRohrDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            for (QenAnschluss* end : {&m_start, &m_end}) {
                end->setMinPn(dict->minPressure());
                end->setPn(dict->maxPressure());
            }
            m_start.setVerbindungsTyp(dict->getVerbindungstypAt(recordEnd(0)));
            m_end.setVerbindungsTyp(dict->getVerbindungstypAt(recordEnd(1)));
        }
    }
    {
        AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            for (QenAnschluss* end : {&m_start, &m_end}) {
                end->setDn(record->getLevelValue(1));
                end->setDurchmesser(record->outerDiameter);
            }
            m_start.setDimensionBezeichnung(record->getAnsDesc(0));
            m_end.setDimensionBezeichnung(record->getAnsDesc(1));
            m_radius = record->outerDiameter * 0.5;
        }
    }
    updateAnschlussTolerances();
}

void qenDbRohr::updateAnschlussTolerances()
{
    AcDbObjectPointer<qenDbRohrDataDict> dict(getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->getDataCategory() != 1)
        return;
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    for (int i = 0; i < 2; ++i) {
        QenAnschluss& end = i == 0 ? m_start : m_end;
        end.setConnectionDistanceTolerance(0.0);
        const double depth = recordEnd(i) == 0 ? record->insertionDepthA : record->insertionDepthE;
        if (end.getVerbindungsTyp() == 8 && std::fabs(depth) > 1e-10)
            end.setConnectionDistanceTolerance(0.85 * depth * objZeinh());
    }
}

double qenDbRohr::getRecordLengthAt(int index) const
{
    if (index < 0 || index > 1)
        return 0.0;
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    return recordEnd(index) == 0 ? record->insertionDepthA : record->insertionDepthE;
}

double qenDbRohr::wandstaerke() const
{
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk ? record->getNumericValue() : 0.0;
}

int qenDbRohr::isPointObject() const
{
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    return record.openStatus() == Acad::eOk && record->fixedLength > 0.0 ? 1 : 0;
}

// --- geometry --------------------------------------------------------------------------------

void qenDbRohr::calcGeometry()
{
    resetAllGeoCaches();
    const double u = objZeinh();
    const AcGeVector3d d = m_end.getPosition() - m_start.getPosition();
    if (!d.isZeroLength())
        m_richtVec = d.normal();
    m_up = m_start.getYVec();
    m_bezugVec = qenBezug::calcBezugVec(getBauteilBezug(), m_up, -m_richtVec, (m_radius + m_isostaerke) * u);
    if (database() != nullptr) {
        AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk && record->fixedLength > 0.0)
            m_end.setPosition(m_start.getPosition() + m_richtVec * record->fixedLength * u);
    }
    m_surface.set(1.0, -1e-21, m_start.getPosition() - 100000.0 * m_richtVec, std::max(m_radius * u, 1e-12),
                  200000.0 * m_richtVec);
}

int qenDbRohr::setGeometry(const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, const AcGeVector3d& upVector)
{
    const AcGeVector3d d = endPoint - startPoint;
    const double u = objZeinh();
    if (d.isZeroLength() || d.isParallelTo(upVector))
        return 0;
    if (d.length() < 10.0 * u && 10.0 * u - d.length() > u)
        return 0;
    const AcGeVector3d y = d.crossProduct(upVector).crossProduct(d).normal();
    beginChange();
    const AcGeVector3d x = d.crossProduct(y).normal();
    m_start.setPosition(startPoint);
    m_start.setCoords(x, y);
    m_end.setPosition(endPoint);
    m_end.setCoords(-x, y);
    calcGeometry();
    return 1;
}

int qenDbRohr::setStartpoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_start.getPosition()))
        return 1;
    const AcGeVector3d d = m_end.getPosition() - point;
    if (d.length() < 10.0 * objZeinh())
        return 0;
    if (d.isParallelTo(m_up))
        return 0;
    return setGeometry(point, m_end.getPosition(), m_up);
}

int qenDbRohr::setEndpoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_end.getPosition()))
        return 1;
    const AcGeVector3d d = point - m_start.getPosition();
    const double limit = 10.0 * objZeinh();
    if (d.length() < limit && limit - d.length() > 1e-10)
        return 0;
    if (d.isCodirectionalTo(m_up))
        return 0;
    return setGeometry(m_start.getPosition(), point, m_up);
}

bool qenDbRohr::isInsulated() const { return std::fabs(m_isostaerke) > 1e-10 && !getIsoRecordId().isNull(); }

void qenDbRohr::moveBy(const AcGeVector3d& offset)
{
    if (offset.isZeroLength())
        return;
    transformBy(AcGeMatrix3d::translation(offset));
}

Acad::ErrorStatus qenDbRohr::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    if (xform.det() < 0.0) {
        const AcGePoint3d a = xform * m_start.getPosition();
        const AcGePoint3d b = xform * m_end.getPosition();
        const AcGeVector3d up = xform * m_up;
        // The cut-outs go with the pipe.
        for (int i = 0; i < ausschnittCount(); ++i)
            ausschnittAt(i)->doTransformBy(xform);
        return setGeometry(a, b, up) != 0 ? Acad::eOk : Acad::eNotApplicable;
    }
    const double scale = xform.scale();
    if (scale != 1.0)
        setObjZeinh(objZeinh() * scale);
    m_start.doTransformBy(xform);
    m_end.doTransformBy(xform);
    for (int i = 0; i < ausschnittCount(); ++i)
        ausschnittAt(i)->doTransformBy(xform);
    m_richtVec = (xform * m_richtVec).normal();
    m_up = (xform * m_up).normal();
    m_bezugVec = xform * m_bezugVec;
    m_surface.transformBy(xform);
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += xform.entry[r][c];
    if (sum == 3.0)
        transformAllGeoCaches(xform);
    else
        resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbRohr::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
    const double r = (m_start.getDurchmesser() / 2.0 + (isInsulated() ? m_isostaerke : 0.0)) * objZeinh();
    for (const AcGePoint3d& p : {m_start.getPosition(), m_end.getPosition()}) {
        extents.addPoint(p);
        for (const AcGeVector3d& v : {m_start.getXVec(), m_start.getYVec()}) {
            extents.addPoint(p + r * v);
            extents.addPoint(p - r * v);
        }
    }
    return Acad::eOk;
}

AcDbEntity* qenDbRohr::createBodySolid()
{
    assertReadEnabled();
    // Drawing units at the pipe.
    const double u = objZeinh();
    const double h = length(true) * u;
    const double r = durchmesser() / 2.0 * u;
    auto* solid = new AcDb3dSolid();
    if (solid->createFrustum(h, r, r, r) != Acad::eOk) {
        delete solid;
        return nullptr;
    }
    const AcGePoint3d centre = m_start.getPosition() + m_richtVec * h / 2.0;
    const AcGeVector3d x = m_start.getXVec();
    const AcGeVector3d y = -m_start.getYVec();
    solid->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                   AcGeVector3d::kZAxis, centre, x, y, x.crossProduct(y)));
    solid->setPropertiesFrom(this);
    return solid;
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbRohr::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbRohr::endpoint() const { return regularPosition(1); }

AcGePoint3d qenDbRohr::getPoint() const { return startpoint() + (endpoint() - startpoint()) * 0.5; }

AcGePoint3d qenDbRohr::midpoint() const { return getPoint(); }

int qenDbRohr::hasStartAndEndPoint() const { return 1; }

AcGeVector3d qenDbRohr::normal() const { return m_up; }

double qenDbRohr::length() const { return length(true); }

double qenDbRohr::length(bool) const { return startpoint().distanceTo(endpoint()) / objZeinh(); }

double qenDbRohr::radius() const { return m_radius; }

const AcGeVector3d& qenDbRohr::richtVec() const { return m_richtVec; }

AcGeVector3d qenDbRohr::getRichtVec() const { return m_richtVec; }

double qenDbRohr::dn() const { return m_start.getDn(); }

double qenDbRohr::durchmesser() const { return m_start.getDurchmesser(); }

double qenDbRohr::isostaerke() const { return m_isostaerke; }

double qenDbRohr::isoDicke() const { return m_isostaerke; }

void qenDbRohr::setIsostaerke(double thickness)
{
    if (std::fabs(thickness - m_isostaerke) <= 1e-10)
        return;
    beginChange();
    m_isostaerke = thickness;
    // Nothing is recomputed here: what was drawn with the old thickness must not be replayed.
    resetAllGeoCaches();
}

int qenDbRohr::changeIsostaerke(double thickness)
{
    if (thickness < 0.0)
        return 0;
    if (std::fabs(thickness - m_isostaerke) <= 1e-10)
        return 1;
    beginChange();
    const AcGePoint3d before = connectedPointHook2();
    m_isostaerke = thickness;
    calcGeometry();
    moveBy(before - connectedPointHook2());
    return 1;
}

int qenDbRohr::getIsoDataAt(int, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    isoRecordId = getIsoRecordId();
    thickness = m_isostaerke;
    text = getIsoText();
    return 1;
}

int qenDbRohr::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    surfaces.setLogicalLength(0);
    surfaces.append(&m_surface);
    return 1;
}

double qenDbRohr::getLevel1Value() const { return dn(); }

int qenDbRohr::getBezugAt(int index) const
{
    if (index == 0)
        return getBauteilBezug();
    if (index == 1)
        return qenBezug::spiegelbild(getBauteilBezug(), true);
    return eMitteMitte;
}

int qenDbRohr::setBezugAt(int index, enBezugType bezug)
{
    if (index == 1)
        bezug = qenBezug::spiegelbild(bezug, true);
    if (bezug == getBauteilBezug())
        return 1;
    beginChange();
    setBauteilBezug(bezug);
    calcGeometry();
    return 1;
}

AcGeVector3d qenDbRohr::connectedVectorHook(int index) const
{
    return index == 0 || index == 1 ? m_bezugVec : AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d qenDbRohr::connectedPointHook(int index) const
{
    if (index == 0)
        return m_start.getPosition() + m_bezugVec;
    if (index == 1)
        return m_end.getPosition() + m_bezugVec;
    return undefinedPoint();
}

AcGePoint3d qenDbRohr::connectedPointHook2() const { return getPoint() + m_bezugVec; }

// --- cut-outs --------------------------------------------------------------------------------

bool qenDbRohr::connectedFlagHook(const QenAnschluss* connection)
{
    if (connection == nullptr || !connection->istRund())
        return false;
    const AcGePoint3d p = connection->getPosition();
    return m_surface.closestPointTo(p).distanceTo(p) <= QenAnschluss::getTol().equalPoint();
}

QenAnschluss* qenDbRohr::createAusschnitt(const QenAnschluss* connection)
{
    if (!connectedFlagHook(connection))
        return nullptr;
    auto cutOut = std::make_unique<QenAnschluss>(*connection);
    cutOut->setParent(this);
    cutOut->setVerbindungsTyp(connection->getKomplementaerVerbindungsTyp());
    cutOut->setCoords(-connection->getXVec(), connection->getYVec());
    int index = 0;
    if (appendAusschnitt(cutOut.get(), index) == 0)
        return nullptr;
    return cutOut.release();
}

int qenDbRohr::connectedIntHook(const QenAnschluss* connection) { return createAusschnitt(connection) != nullptr ? 1 : 0; }

// --- dimensions ------------------------------------------------------------------------------


bool qenDbRohr::getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                  const AcGeVector3d& sideVector, int flag) const
{
    dimension = qenPipeRunDimensions::between(endpoint(), startpoint(), m_richtVec, m_radius * objZeinh(), viewVector,
                                              sideVector, flag, objZeinh());
    return true;
}

bool qenDbRohr::getAxisLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                      const AcGeVector3d& sideVector, int flag) const
{
    const AcGePoint3d a = nextAxisPointToAnschluss(0);
    const AcGePoint3d b = nextAxisPointToAnschluss(1);
    if (a.isEqualTo(startpoint()) && b.isEqualTo(endpoint())) {
        dimension = nullptr;
        return false;
    }
    dimension = qenPipeRunDimensions::between(a, b, m_richtVec, m_radius * objZeinh(), viewVector, sideVector, flag,
                                              objZeinh());
    return true;
}

int qenDbRohr::getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles) const
{
    return qenDbPipeBaseObject::getInstallationPlanDimensions(aligned, angles);
}

int qenDbRohr::getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray, const AcGeVector3d& viewVector,
                                             const AcGeVector3d& sideVector, int flags) const
{
    if (std::fabs(m_richtVec.dotProduct(viewVector)) > 0.7)
        return 0;
    const bool axisPoints = (flags & 1) != 0;
    const AcGePoint3d a0 = nextAxisPointToAnschluss(0);
    const AcGePoint3d a1 = nextAxisPointToAnschluss(1);
    if (axisPoints && a0.isEqualTo(startpoint()) && a1.isEqualTo(endpoint()))
        return 0;
    const AcGePoint3d first = axisPoints ? a0 : startpoint();
    const AcGePoint3d last = axisPoints ? a1 : endpoint();
    const AcGeLine3d axis(startpoint(), endpoint());
    std::vector<AcGePoint3d> middle;
    for (int i = 0; i < ausschnittCount(); ++i)
        if (!ausschnittAt(i)->isFree())
            middle.push_back(axis.closestPointTo(ausschnittAt(i)->getPosition()));
    std::stable_sort(middle.begin(), middle.end(), [&](const AcGePoint3d& p, const AcGePoint3d& q) {
        return first.distanceTo(p) < first.distanceTo(q);
    });
    std::vector<AcGePoint3d> points{first};
    std::vector<AcGePoint3d> kept;
    for (const AcGePoint3d& p : middle) {
        const bool near = std::any_of(kept.begin(), kept.end(),
                                      [&](const AcGePoint3d& q) { return q.distanceTo(p) <= objZeinh(); });
        if (!near)
            kept.push_back(p);
    }
    points.insert(points.end(), kept.begin(), kept.end());
    points.push_back(last);
    AcGeVector3d n = viewVector.crossProduct(m_richtVec).normal();
    const double off = m_radius * objZeinh();
    if (CDynDimUtil::isVectorOnCorrectDimSide(n, viewVector, sideVector))
        std::reverse(points.begin(), points.end());
    else
        n = -n;
    int made = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        aligned.append(qenPipeRunDimensions::aligned(points[i], points[i + 1], n, off, 0, objZeinh()));
        ++made;
    }
    return made > 0 ? 1 : 0;
}

AcDbObjectId qenDbRohr::getShadowPipeBlock(bool hidden) const
{
    const wchar_t* name = hidden ? L"q3dshadowPipeHidden" : L"q3dshadowPipe";
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    if (db == nullptr)
        return AcDbObjectId::kNull;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
        AcDbObjectId found;
        // The exact name first: "q3dshadowPipe" is part of "q3dshadowPipeHidden".
        if (table->getAt(name, found) != Acad::eOk) {
            for (const AcDbObjectId& id : table->recordIds()) {
                AcDbObjectPointer<AcDbBlockTableRecord> record(id, AcDb::kForRead);
                std::wstring recordName;
                if (record.openStatus() == Acad::eOk && record->getName(recordName) == Acad::eOk &&
                    recordName.find(name) != std::wstring::npos) {
                    found = id;
                    break;
                }
            }
        }
        table->close();
        if (!found.isNull())
            return found;
    }
    const QenAppDbx* app = pelmorApp();
    if (app == nullptr)
        return AcDbObjectId::kNull;
    return BlockDefLoad(db, app->Get(DllModule::eBlockFolder) + name + L".dwg", name);
}
