/*
 * Models a flexible pipe as two end connections and a path of vertices between them. Sizes come
 * from the parts record, and updateAnschlussData copies them into the connections, the radius and
 * the bend radii. calcBezugVec then derives the reference offset from the radius and insulation,
 * and calcGeometry rebuilds directions, surfaces and, for a pipe of fixed length, the end
 * position. Methods that change the pipe's sizes or reference therefore keep this order:
 * beginChange, new values, sizes, offset, geometry. Changes of record or insulation also move the
 * pipe back so that its hook point stays in place.
 */
#include "pelmor/pipes/qenDbFlexRohr.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/fittings/qenFittingGeometry.h"
#include "pelmor/pipes/qenPipeEnds.h"
#include "pelmor/pipes/qenPipeRunDimensions.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/CDynDimUtil.h"
#include "halvik/qenBezug.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbObjectPointer.h>

#include <cmath>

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

int qenDbFlexRohr::recordEnd(int index) const { return qenPipeEnds::recordEnd(*this, index); }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbFlexRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    // The count goes ahead of the vertices because dwgInFields needs it to know where they end and
    // the tail begins. Radius, bend radii, directions and surfaces are not written; they are
    // rebuilt after reading.
    filer->writeInt32(m_points.length());
    for (int i = 0; i < m_points.length(); ++i)
        filer->writePoint3d(m_points[i]);
    qenPipeEnds::writeTail(filer, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlexRohr::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    // The object may already hold a path when it is read again, and append would add to it.
    m_points.setLogicalLength(0);
    std::int32_t count = 0;
    if ((es = filer->readInt32(&count)) != Acad::eOk)
        return es;
    // Zero is valid and gives an empty path; a negative count cannot be read, so the object
    // becomes a proxy.
    if (count < 0)
        return Acad::eMakeMeProxy;
    for (std::int32_t i = 0; i < count; ++i) {
        AcGePoint3d point;
        // A failed read ends the loop at once, so a count larger than the data does not go on
        // appending points.
        if ((es = filer->readPoint3d(&point)) != Acad::eOk)
            return es;
        m_points.append(point);
    }
    qenPipeEnds::readTail(filer, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    // Sizes before geometry, since the surfaces are built with m_radius.
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbFlexRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = writeOwnDxfHead(filer, L"qenDbFlexRohr", kVersion);
    return es != Acad::eOk ? es
                           : qenPipeEnds::writeDxfBody(filer, m_start, m_end, m_bezugVec, m_isostaerke, m_reserved1,
                                                       m_reserved2);
}

Acad::ErrorStatus qenDbFlexRohr::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readOwnDxfHead(filer, L"qenDbFlexRohr", kVersion, m_version);
    if (es != Acad::eOk ||
        (es = qenPipeEnds::readDxfBody(filer, m_start, m_end, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2)) !=
            Acad::eOk)
        return es;
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

// Repairs by the base class can alter values the derived data rests on, so sizes and geometry are
// rebuilt, but only when it reports that all errors were fixed.
Acad::ErrorStatus qenDbFlexRohr::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::audit(auditInfo);
    if (es == Acad::eFixedAllErrors) {
        updateAnschlussData();
        calcGeometry();
    }
    return es;
}

// --- record ----------------------------------------------------------------------------------

int qenDbFlexRohr::setDimensions(AcDbObjectId recordId)
{
    // The record already in use counts as success and leaves the pipe untouched, without a change
    // being started.
    if (recordId == getPartRecId())
        return 1;
    beginChange();
    takeRecord(recordId);
    // The new record has to be taken before its sizes are read, and the offset needs the new
    // radius.
    updateAnschlussData();
    calcBezugVec();
    calcGeometry();
    return 1;
}

// Exchanges the record while the hook point, the midpoint between the ends plus the reference
// offset, stays in place. If a fixed length grows from 100 to 200 and the offset is unchanged, the
// midpoint runs ahead by 50 and moveBy shifts the whole pipe back by 50.
int qenDbFlexRohr::applyPartRecord(AcDbObjectId recordId)
{
    beginChange();
    const AcGePoint3d before = connectedPointHook2();
    setDimensions(recordId);
    moveBy(before - connectedPointHook2());
    return 1;
}

// Without a record there are no sizes to take again, so only the flag is stored.
void qenDbFlexRohr::setSwitchedRecordUsage(int flag)
{
    if (flag == getSwitchedRecordUsage())
        return;
    qenDbPipeBaseObject::setSwitchedRecordUsage(flag);
    if (!getPartRecId().isNull()) {
        updateAnschlussData();
        calcGeometry();
    }
}

// Run this after anything that changes which record values apply, and before calcBezugVec and
// calcGeometry, which both use m_radius.
void qenDbFlexRohr::updateAnschlussData()
{
    qenPipeEnds::takeSizes(*this, m_start, m_end, m_radius, &m_bendNominal, &m_bendSmallest);
    updateAnschlussTolerances();
}

void qenDbFlexRohr::updateAnschlussTolerances() {}

// The pipe's own end index, 0 or 1, is first translated to the end of the record; other indices
// give 0.
double qenDbFlexRohr::getRecordLengthAt(int index) const
{
    return index < 0 || index > 1 ? 0.0 : qenPipeEnds::insertionDepth(*this, recordEnd(index));
}

double qenDbFlexRohr::wandstaerke() const
{
    return qenPipeEnds::wallThickness(*this);
}

// A pipe with a fixed length is placed by one point, because calcGeometry derives its end from the
// start.
int qenDbFlexRohr::isPointObject() const
{
    return qenPipeEnds::fixedLength(*this) > 0.0 ? 1 : 0;
}

// --- geometry --------------------------------------------------------------------------------

void qenDbFlexRohr::setAxesFrom(QenAnschluss& end, const AcGeVector3d& direction)
{
    // Builds a right-handed pair whose cross product is the given direction: for direction (0,0,1)
    // and x (1,0,0), y becomes (0,1,0) and x cross y is (0,0,1) again. The direction must not be
    // zero. The turn about it is whatever perpVector picks, so a former roll of the connection is
    // lost.
    const AcGeVector3d x = direction.perpVector().normal();
    end.setCoords(x, x.crossProduct(-direction).normal());
}

// Depends on the start connection's axes, the radius, the insulation and the reference kind. A
// radius of 30 with 20 of insulation puts the offset at 50 drawing units when objZeinh() is 1. It
// stores the result only; nothing is moved.
void qenDbFlexRohr::calcBezugVec()
{
    // The reference kind decides the offset, seen along the run into the pipe.
    m_bezugVec = qenBezug::calcBezugVec(getBauteilBezug(), m_start.getYVec(), m_start.getNormal().normal(),
                                        (m_radius + m_isostaerke) * objZeinh());
}

// Rebuilds what follows from the connections and the radius. It reads the start's position and
// both normals, so these must be set first. The caches are dropped because they were made for the
// old shape.
void qenDbFlexRohr::calcGeometry()
{
    resetAllGeoCaches();
    const double u = objZeinh();
    m_richtVecFirst = m_start.getNormal().normal();
    m_richtVecSecond = m_end.getNormal().normal();
    m_up = m_start.getYVec();
    // Outside a database the fixed length counts as 0 and the end stays where it was put.
    const double fixed = database() != nullptr ? qenPipeEnds::fixedLength(*this) : 0.0;
    if (fixed > 0.0) {
        // Into the pipe: against the start connection's normal.
        m_end.setPosition(m_start.getPosition() + eingangVec() * fixed * u);
        // The last vertex follows the end connection, otherwise the path would stop short of it or
        // run past it.
        if (m_points.length() > 0)
            m_points[m_points.length() - 1] = m_end.getPosition();
    }
    // The angle is almost zero, so each cone is practically a cylinder. Its base lies 100000
    // before the start and its axis is 200000 long, which puts the start position in the middle.
    // The lower bound of 1e-12 keeps the radius above zero while no size is known.
    for (AcGeCone* surface : {&m_surfaceStart, &m_surfaceEnd})
        surface->set(0.9999999, -1e-7, m_start.getPosition() - 100000.0 * m_richtVecFirst, std::max(m_radius * u, 1e-12),
                     200000.0 * m_richtVecFirst);
}

// Sets path and end directions together. Fewer than two points or a zero direction give 0 and
// change nothing. Positions and axes are set before calcGeometry, which reads them; with a fixed
// length it then places the end anew, so the last point given need not remain.
int qenDbFlexRohr::setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                               const AcGeVector3d& endDirection)
{
    if (points.length() < 2 || startDirection.isZeroLength() || endDirection.isZeroLength())
        return 0;
    beginChange();
    // points() hands out a reference to this very array, so a caller can pass it straight back;
    // copying it onto itself is skipped.
    if (&points != &m_points)
        m_points = points;
    m_start.setPosition(m_points.first());
    m_end.setPosition(m_points.last());
    setAxesFrom(m_start, startDirection.normal());
    setAxesFrom(m_end, endDirection.normal());
    calcGeometry();
    return 1;
}

// Turning the start of a pipe with fixed length also swings its end around, because calcGeometry
// places the end along the start's direction.
int qenDbFlexRohr::setAns1Richtung(const AcGeVector3d& direction)
{
    if (direction.isZeroLength())
        return 0;
    setAxesFrom(m_start, direction.normal());
    calcGeometry();
    return 1;
}

int qenDbFlexRohr::setAns2Richtung(const AcGeVector3d& direction)
{
    if (direction.isZeroLength())
        return 0;
    setAxesFrom(m_end, direction.normal());
    calcGeometry();
    return 1;
}

AcGePoint3dArray qenDbFlexRohr::getVertices() const
{
    assertReadEnabled();
    return m_points;
}

// Moves both ends onto the first and last vertex and keeps their directions. An empty path leaves
// the ends where they are.
int qenDbFlexRohr::setVertices(const AcGePoint3dArray& points)
{
    beginChange();
    if (&points != &m_points)
        m_points = points;
    if (m_points.length() > 0) {
        m_start.setPosition(m_points.first());
        m_end.setPosition(m_points.last());
    }
    // What was drawn along the old path must not be replayed.
    resetAllGeoCaches();
    return 1;
}

// Returns the member itself, so later changes to the pipe show through the reference; use
// getVertices for a copy.
const AcGePoint3dArray& qenDbFlexRohr::points() const
{
    assertReadEnabled();
    return m_points;
}

AcGeVector3d qenDbFlexRohr::getRichtVecFirstAns() const { return m_richtVecFirst; }

AcGeVector3d qenDbFlexRohr::getRichtVecSecondAns() const { return m_richtVecSecond; }

const AcGeVector3d& qenDbFlexRohr::richtVecFirstAns() const { return m_richtVecFirst; }

const AcGeVector3d& qenDbFlexRohr::richtVecSecondAns() const { return m_richtVecSecond; }

// Only answers whether the point is acceptable as a start; the pipe stays as it is, and
// moveEndOnto does the moving. A point closer than 10 scaled units to the end, or in line with
// m_up from it, gives 0.
int qenDbFlexRohr::setStartpoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_start.getPosition()))
        return 1;
    const AcGeVector3d d = m_end.getPosition() - point;
    if (d.length() < 10.0 * objZeinh())
        return 0;
    return d.isParallelTo(m_up) ? 0 : 1;
}

int qenDbFlexRohr::setEndpoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_end.getPosition()))
        return 1;
    const AcGeVector3d d = point - m_start.getPosition();
    const double limit = 10.0 * objZeinh();
    // The tolerance lets rounding through at the limit: with objZeinh() at 1, a distance of 9.9 is
    // refused, while one that misses 10 by less than 1e-10 passes.
    if (d.length() < limit && limit - d.length() > 1e-10)
        return 0;
    return d.isCodirectionalTo(m_up) ? 0 : 1;
}

// Moves one end together with its vertex; a value other than 0 means the second end. With a fixed
// length calcGeometry has the last word on the second end: it follows when the start moves, and is
// set back to the fixed distance when it is moved itself.
bool qenDbFlexRohr::moveEndOnto(int end, const AcGePoint3d& point)
{
    QenAnschluss& connection = end == 0 ? m_start : m_end;
    if (point.isEqualTo(connection.getPosition()))
        return true;
    beginChange();
    connection.setPosition(point);
    if (m_points.length() > 0)
        m_points[end == 0 ? 0 : m_points.length() - 1] = point;
    calcGeometry();
    return true;
}

// Needs both a thickness and an insulation record; a thickness alone still enters the reference
// offset but does not widen the extents.
bool qenDbFlexRohr::isInsulated() const { return std::fabs(m_isostaerke) > 1e-10 && !getIsoRecordId().isNull(); }

void qenDbFlexRohr::moveBy(const AcGeVector3d& offset) { qenMoveBy(*this, offset); }

// Carries the derived values along instead of recalculating them, so each stored point, vector and
// surface has to be transformed here. A new geometric member needs its own line.
Acad::ErrorStatus qenDbFlexRohr::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    qenTransformConnections(*this, xform, {&m_start, &m_end});
    for (int i = 0; i < m_points.length(); ++i)
        m_points[i] = xform * m_points[i];
    // Directions are brought back to unit length because a scaling matrix would stretch them.
    // m_bezugVec is not, since its length is the offset itself.
    m_richtVecFirst = (xform * m_richtVecFirst).normal();
    m_richtVecSecond = (xform * m_richtVecSecond).normal();
    m_up = (xform * m_up).normal();
    m_bezugVec = xform * m_bezugVec;
    m_surfaceStart.transformBy(xform);
    m_surfaceEnd.transformBy(xform);
    qenTransformCaches(*this, xform);
    return Acad::eOk;
}

AcDbExtents qenDbFlexRohr::endExtents() const
{
    AcDbExtents extents;
    qenPipeEnds::addEnds(extents, *this, m_start, m_end, isInsulated(), m_isostaerke);
    return extents;
}

Acad::ErrorStatus qenDbFlexRohr::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    qenPipeEnds::clearUnset(extents);
    extents.addExt(endExtents());
    // The run lies within the vertices' hull; the tube around them.
    const double r = (m_start.getDurchmesser() / 2.0 + (isInsulated() ? m_isostaerke : 0.0)) * objZeinh();
    // Each vertex gets a cube that encloses the tube in any direction: a diameter of 60 with 20 of
    // insulation gives r = 50 at a unit factor of 1, so a vertex at the origin spans -50 to 50 on
    // each axis.
    const AcGeVector3d box(r, r, r);
    for (int i = 0; i < m_points.length(); ++i) {
        extents.addPoint(m_points[i] - box);
        extents.addPoint(m_points[i] + box);
    }
    return Acad::eOk;
}

// The body is one straight cylinder from the start along its inward direction and does not follow
// the vertices. Without a positive length and diameter there is none, and the result is null.
AcDbEntity* qenDbFlexRohr::createBodySolid()
{
    assertReadEnabled();
    const double u = objZeinh();
    const double h = length() * u;
    const double r = durchmesser() / 2.0 * u;
    // Into the pipe from its start.
    return h <= 0.0 || r <= 0.0 ? nullptr : qenPipeEnds::bodyCylinder(*this, m_start, eingangVec(), h, r);
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbFlexRohr::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbFlexRohr::endpoint() const { return regularPosition(1); }

// Halfway along the straight line between the ends, so on a bent run it can lie off the path.
AcGePoint3d qenDbFlexRohr::getPoint() const { return startpoint() + (endpoint() - startpoint()) * 0.5; }

AcGePoint3d qenDbFlexRohr::midpoint() const { return getPoint(); }

int qenDbFlexRohr::hasStartAndEndPoint() const { return 1; }

// This is the Y axis of the start connection, not the direction of the run.
AcGeVector3d qenDbFlexRohr::normal() const { return m_up; }

double qenDbFlexRohr::radius() const { return m_radius; }

double qenDbFlexRohr::nominalBendRadius() const { return m_bendNominal; }

double qenDbFlexRohr::smallestBendRadius() const { return m_bendSmallest; }

double qenDbFlexRohr::dn() const { return m_start.getDn(); }

double qenDbFlexRohr::durchmesser() const { return m_start.getDurchmesser(); }

double qenDbFlexRohr::isostaerke() const { return m_isostaerke; }

double qenDbFlexRohr::isoDicke() const { return m_isostaerke; }

// A negative thickness is refused, and one within 1e-10 of the present value counts as done. The
// hook point is taken before the thickness changes, because the offset depends on it; moving back
// by the difference keeps that point in place.
int qenDbFlexRohr::changeIsostaerke(double thickness)
{
    if (thickness < 0.0)
        return 0;
    if (std::fabs(thickness - m_isostaerke) <= 1e-10)
        return 1;
    beginChange();
    const AcGePoint3d before = connectedPointHook2();
    m_isostaerke = thickness;
    calcBezugVec();
    calcGeometry();
    moveBy(before - connectedPointHook2());
    return 1;
}

int qenDbFlexRohr::getIsoDataAt(int, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    return qenPipeEnds::isoData(*this, m_isostaerke, isoRecordId, thickness, text);
}

// The array receives pointers to members, so they are valid only as long as this pipe and change
// with its geometry.
int qenDbFlexRohr::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    surfaces.setLogicalLength(0);
    surfaces.append(&m_surfaceStart);
    surfaces.append(&m_surfaceEnd);
    return 1;
}

double qenDbFlexRohr::getLevel1Value() const { return dn(); }

int qenDbFlexRohr::getBezugAt(int index) const
{
    return qenPipeEnds::bezugAt(getBauteilBezug(), index);
}

int qenDbFlexRohr::setBezugAt(int index, enBezugType bezug)
{
    // The kind given for a connection is turned into the part's kind first, so the comparison and
    // the stored value are both in the part's terms.
    bezug = qenPipeEnds::partBezug(index, bezug);
    if (bezug == getBauteilBezug())
        return 1;
    beginChange();
    setBauteilBezug(bezug);
    // The pipe itself stays in place here and its hook point moves with the new offset, unlike a
    // change of record or insulation.
    calcBezugVec();
    calcGeometry();
    return 1;
}

AcGeVector3d qenDbFlexRohr::connectedVectorHook(int index) const
{
    return qenPipeEnds::hookVector(index, m_bezugVec);
}

AcGePoint3d qenDbFlexRohr::connectedPointHook(int index) const
{
    return qenPipeEnds::hookPoint(index, m_start, m_end, m_bezugVec);
}

AcGePoint3d qenDbFlexRohr::connectedPointHook2() const { return getPoint() + m_bezugVec; }

bool qenDbFlexRohr::connectedFlagHook(const QenAnschluss*) { return false; }

int qenDbFlexRohr::connectedIntHook(const QenAnschluss*) { return 0; }

// --- dimensions ------------------------------------------------------------------------------


bool qenDbFlexRohr::getLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                      const AcGeVector3d& sideVector, int flag) const
{
    dimension = qenPipeRunDimensions::between(endpoint(), startpoint(), m_richtVecFirst, m_radius * objZeinh(), viewVector,
                                              sideVector, flag, objZeinh());
    return true;
}

bool qenDbFlexRohr::getAxisLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& viewVector,
                                          const AcGeVector3d& sideVector, int flag) const
{
    const AcGePoint3d a = nextAxisPointToAnschluss(0);
    const AcGePoint3d b = nextAxisPointToAnschluss(1);
    // When neither axis point differs from its end, the dimension would only repeat the plain
    // length, so none is made and the pointer is set to null.
    if (a.isEqualTo(startpoint()) && b.isEqualTo(endpoint())) {
        dimension = nullptr;
        return false;
    }
    dimension = qenPipeRunDimensions::between(a, b, m_richtVecFirst, m_radius * objZeinh(), viewVector, sideVector, flag,
                                              objZeinh());
    return true;
}

int qenDbFlexRohr::getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray& angles) const
{
    return qenDbPipeBaseObject::getInstallationPlanDimensions(aligned, angles);
}

int qenDbFlexRohr::getInstallationPlanDimensions(CQenAlignedDimArray& aligned, const AcGeVector3d& viewVector,
                                                 const AcGeVector3d& sideVector, int flags) const
{
    // Seen too much end on, the run would appear strongly shortened. For unit vectors 0.7 is an
    // angle of about 45.6 degrees: at 30 degrees the value is 0.87 and there is no dimension, at
    // 60 degrees it is 0.5 and there is one.
    if (std::fabs(m_richtVecFirst.dotProduct(viewVector)) > 0.7)
        return 0;
    // Bit 1 of the flags asks for the length between axis points; it is dropped when that would
    // equal the length between the ends.
    const bool axisPoints = (flags & 1) != 0;
    const AcGePoint3d a0 = nextAxisPointToAnschluss(0);
    const AcGePoint3d a1 = nextAxisPointToAnschluss(1);
    if (axisPoints && a0.isEqualTo(startpoint()) && a1.isEqualTo(endpoint()))
        return 0;
    AcGePoint3d first = axisPoints ? a0 : startpoint();
    AcGePoint3d last = axisPoints ? a1 : endpoint();
    // Perpendicular to both view and run, so the dimension line is offset sideways within the
    // view. The check above has ruled out a view along the run, where this product would vanish.
    AcGeVector3d n = viewVector.crossProduct(m_richtVecFirst).normal();
    const double off = m_radius * objZeinh();
    // Exactly one of the two is reversed, either the order of the points or the side vector, so
    // point order and side always change relative to each other.
    if (CDynDimUtil::isVectorOnCorrectDimSide(n, viewVector, sideVector))
        std::swap(first, last);
    else
        n = -n;
    aligned.append(qenPipeRunDimensions::aligned(first, last, n, off, 0, objZeinh()));
    return 1;
}
