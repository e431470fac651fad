/*
 * Keeps a straight pipe between two connections and derives the rest of its geometry from them.
 * The connections hold the positions and axes, and calcGeometry works out the direction, up
 * vector, reference vector and intersection surface from them. Sizes come from the part record
 * through updateAnschlussData, which has to run before calcGeometry because the radius enters both
 * the reference vector and the surface. Filing, record changes and edits of the end points end in
 * that recalculation. Lengths and thicknesses are kept without the drawing unit and multiplied by
 * objZeinh where they meet points.
 */
#include "pelmor/pipes/qenDbRohr.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"
#include "pelmor/fittings/qenFittingGeometry.h"
#include "pelmor/pipes/qenPipeEnds.h"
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
    // Both ends start as weld joints and need their parent before a connection is used.
    for (QenAnschluss* end : {&m_start, &m_end}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbRohr::~qenDbRohr() = default;

int qenDbRohr::CurrentVersion() const { return kVersion; }

int qenDbRohr::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbRohr::regularAnschluss(int index) const { return pickAnschluss(index, {&m_start, &m_end}); }

int qenDbRohr::recordEnd(int index) const { return qenPipeEnds::recordEnd(*this, index); }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbRohr::dwgOutFields(AcDbDwgFiler* filer) const
{
    // The order here is the file format: head, both connections, then the tail with reference
    // vector, insulation and the two reserved values. dwgInFields reads in the same order, so a
    // change to one needs the same change in the other and a new version number.
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    qenPipeEnds::writeTail(filer, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    // A version below the current one stops after the head, so the connections and the tail are
    // not read for it.
    if (es != Acad::eOk || m_version < kVersion)
        return es != Acad::eOk ? es : filer->filerStatus();
    if ((es = readConnections(filer, {&m_start, &m_end})) != Acad::eOk)
        return es;
    qenPipeEnds::readTail(filer, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    // The direction, up vector and surface are not written, so they are rebuilt after reading. The
    // sizes come first since calcGeometry uses the radius. It also replaces the reference vector
    // just read.
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = writeOwnDxfHead(filer, L"qenDbRohr", kVersion);
    return es != Acad::eOk ? es
                           : qenPipeEnds::writeDxfBody(filer, m_start, m_end, m_bezugVec, m_isostaerke, m_reserved1,
                                                       m_reserved2);
}

Acad::ErrorStatus qenDbRohr::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readOwnDxfHead(filer, L"qenDbRohr", kVersion, m_version);
    if (es != Acad::eOk ||
        (es = qenPipeEnds::readDxfBody(filer, m_start, m_end, m_bezugVec, m_isostaerke, m_reserved1, m_reserved2)) !=
            Acad::eOk)
        return es;
    updateAnschlussData();
    calcGeometry();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbRohr::audit(AcDbAuditInfo* auditInfo)
{
    const Acad::ErrorStatus es = qenDbPipeBaseObject::audit(auditInfo);
    // The geometry is rebuilt only when the base audit reports repairs and a part record exists to
    // take sizes from.
    if (es == Acad::eFixedAllErrors && !getPartRecId().isNull()) {
        updateAnschlussData();
        calcGeometry();
    }
    return es;
}

// --- record ----------------------------------------------------------------------------------

int qenDbRohr::setDimensions(AcDbObjectId recordId)
{
    // Choosing the current record again counts as success and leaves the pipe untouched, with no
    // change begun.
    if (recordId == getPartRecId())
        return 1;
    beginChange();
    takeRecord(recordId);
    updateAnschlussData();
    calcGeometry();
    return 1;
}

// Keeps the reference point in place while the size changes. It is taken before and after the
// record switch, and the pipe moves by the difference: if the reference vector grows from 50 to 60
// along the same direction, the pipe moves back by 10.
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
    // Without a record there are no sizes to take again, so only the flag changes.
    if (!getPartRecId().isNull()) {
        updateAnschlussData();
        calcGeometry();
    }
}

// Swaps the two end positions and toggles the record usage with them. A pipe from 0 to 1000 on X
// then runs from 1000 to 0.
int qenDbRohr::turnEndForEnd()
{
    // These values are copied before the flag changes, because setSwitchedRecordUsage recalculates
    // and may move the end of a pipe with a fixed length.
    const AcGePoint3d start = m_start.getPosition(), end = m_end.getPosition();
    const AcGeVector3d up = m_up;
    const int switched = getSwitchedRecordUsage();
    const enBezugType reference = static_cast<enBezugType>(getBezugAt(1));
    setSwitchedRecordUsage(switched != 0 ? 0 : 1);
    // If the geometry is refused, the old flag is put back, which recalculates once more.
    if (setGeometry(end, start, up) == 0) {
        setSwitchedRecordUsage(switched);
        return 0;
    }
    return setBezugAt(0, reference);
}

void qenDbRohr::updateAnschlussData()
{
    qenPipeEnds::takeSizes(*this, m_start, m_end, m_radius);
    updateAnschlussTolerances();
}

void qenDbRohr::updateAnschlussTolerances()
{
    // If the dictionary or record cannot be opened, or the category is not 1, the tolerances stay
    // as they were.
    AcDbObjectPointer<qenDbRohrDataDict> dict(getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->getDataCategory() != 1)
        return;
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    for (int i = 0; i < 2; ++i) {
        QenAnschluss& end = i == 0 ? m_start : m_end;
        // Reset first, so that an end whose joint type is no longer 8 does not keep an earlier
        // tolerance.
        end.setConnectionDistanceTolerance(0.0);
        const double depth = recordEnd(i) == 0 ? record->insertionDepthA : record->insertionDepthE;
        // The tolerance is 85 percent of the insertion depth in drawing units: a depth of 50 gives
        // 42.5 at unit 1 and 0.0425 at unit 0.001.
        if (end.getVerbindungsTyp() == 8 && std::fabs(depth) > 1e-10)
            end.setConnectionDistanceTolerance(0.85 * depth * objZeinh());
    }
}

double qenDbRohr::getRecordLengthAt(int index) const
{
    return index < 0 || index > 1 ? 0.0 : qenPipeEnds::insertionDepth(*this, recordEnd(index));
}

double qenDbRohr::wandstaerke() const
{
    return qenPipeEnds::wallThickness(*this);
}

// A pipe whose record gives a fixed length counts as a point object.
int qenDbRohr::isPointObject() const
{
    return qenPipeEnds::fixedLength(*this) > 0.0 ? 1 : 0;
}

// --- geometry --------------------------------------------------------------------------------

void qenDbRohr::calcGeometry()
{
    // Graphics cached for the old geometry are dropped before anything is derived.
    resetAllGeoCaches();
    const double u = objZeinh();
    const AcGeVector3d d = m_end.getPosition() - m_start.getPosition();
    // With both ends on one point there is no direction to derive, so the last one stays.
    if (!d.isZeroLength())
        m_richtVec = d.normal();
    // The up vector is read from the start connection, so a new up vector must be set in its
    // coordinates before this call, as setGeometry does.
    m_up = m_start.getYVec();
    m_bezugVec = qenBezug::calcBezugVec(getBauteilBezug(), m_up, -m_richtVec, (m_radius + m_isostaerke) * u);
    // A fixed length overrides the end position, but just for a pipe in a database. With 3000 at
    // unit 1, the end lands 3000 from the start along the direction, wherever it was placed
    // before.
    const double fixed = database() != nullptr ? qenPipeEnds::fixedLength(*this) : 0.0;
    if (fixed > 0.0)
        m_end.setPosition(m_start.getPosition() + m_richtVec * fixed * u);
    // The base lies far behind the start so that the surface does not stop near the pipe. The
    // lower bound keeps the radius above zero when no size is known.
    m_surface.set(1.0, -1e-21, m_start.getPosition() - 100000.0 * m_richtVec, std::max(m_radius * u, 1e-12),
                  200000.0 * m_richtVec);
}

// Sets both ends and their axes together. It returns 0 and changes nothing if the points coincide,
// the pipe would run parallel to the up vector, or it would be too short.
int qenDbRohr::setGeometry(const AcGePoint3d& startPoint, const AcGePoint3d& endPoint, const AcGeVector3d& upVector)
{
    const AcGeVector3d d = endPoint - startPoint;
    const double u = objZeinh();
    if (d.isZeroLength() || d.isParallelTo(upVector))
        return 0;
    // Together the two conditions refuse lengths below 9 units: at unit 1, 9.5 passes and 8.9 does
    // not.
    if (d.length() < 10.0 * u && 10.0 * u - d.length() > u)
        return 0;
    // This is the part of the up vector at right angles to the pipe. For a pipe along +X with up
    // (0,0,1) or (1,0,1), y becomes (0,0,1). The parallel check above keeps the cross product from
    // being zero.
    const AcGeVector3d y = d.crossProduct(upVector).crossProduct(d).normal();
    beginChange();
    const AcGeVector3d x = d.crossProduct(y).normal();
    m_start.setPosition(startPoint);
    m_start.setCoords(x, y);
    m_end.setPosition(endPoint);
    // X is reversed at the end while Y stays, so x cross y points out of the pipe at both ends.
    m_end.setCoords(-x, y);
    calcGeometry();
    return 1;
}

int qenDbRohr::setStartpoint(const AcGePoint3d& point)
{
    if (point.isEqualTo(m_start.getPosition()))
        return 1;
    const AcGeVector3d d = m_end.getPosition() - point;
    // Stricter than setGeometry, which lets lengths from 9 units pass.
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
    // The small allowance accepts a pipe of exactly 10 units despite rounding.
    if (d.length() < limit && limit - d.length() > 1e-10)
        return 0;
    // This catches only the direction of the up vector. The opposite direction is refused by the
    // parallel check in setGeometry. For a pipe with a fixed length, the point given here decides
    // just the direction, as calcGeometry then resets the end.
    if (d.isCodirectionalTo(m_up))
        return 0;
    return setGeometry(m_start.getPosition(), point, m_up);
}

// A thickness alone is not enough; an insulation record must be assigned too.
bool qenDbRohr::isInsulated() const { return std::fabs(m_isostaerke) > 1e-10 && !getIsoRecordId().isNull(); }

void qenDbRohr::moveBy(const AcGeVector3d& offset) { qenMoveBy(*this, offset); }

Acad::ErrorStatus qenDbRohr::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    // A mirroring matrix would turn the connections' axes left-handed. The pipe is therefore built
    // again from the mirrored points and up vector, which gives right-handed axes at both ends.
    if (xform.det() < 0.0) {
        const AcGePoint3d a = xform * m_start.getPosition();
        const AcGePoint3d b = xform * m_end.getPosition();
        const AcGeVector3d up = xform * m_up;
        // The cut-outs go with the pipe.
        for (int i = 0; i < ausschnittCount(); ++i)
            ausschnittAt(i)->doTransformBy(xform);
        return setGeometry(a, b, up) != 0 ? Acad::eOk : Acad::eNotApplicable;
    }
    qenTransformConnections(*this, xform, {&m_start, &m_end});
    m_richtVec = (xform * m_richtVec).normal();
    m_up = (xform * m_up).normal();
    // Not normalised, unlike the two vectors above, because its length is the distance from the
    // axis to the reference point.
    m_bezugVec = xform * m_bezugVec;
    m_surface.transformBy(xform);
    // The caches are transformed along with the pipe instead of being dropped and drawn again.
    qenTransformCaches(*this, xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbRohr::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    qenPipeEnds::clearUnset(extents);
    qenPipeEnds::addEnds(extents, *this, m_start, m_end, isInsulated(), m_isostaerke);
    return Acad::eOk;
}

AcDbEntity* qenDbRohr::createBodySolid()
{
    assertReadEnabled();
    // Drawing units at the pipe.
    const double u = objZeinh();
    // length() has divided by the unit, so it is multiplied back: 3000 at unit 0.001 makes a solid
    // 3.0 long.
    const double h = length(true) * u;
    const double r = durchmesser() / 2.0 * u;
    return qenPipeEnds::bodyCylinder(*this, m_start, m_richtVec, h, r);
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbRohr::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbRohr::endpoint() const { return regularPosition(1); }

AcGePoint3d qenDbRohr::getPoint() const { return startpoint() + (endpoint() - startpoint()) * 0.5; }

AcGePoint3d qenDbRohr::midpoint() const { return getPoint(); }

int qenDbRohr::hasStartAndEndPoint() const { return 1; }

AcGeVector3d qenDbRohr::normal() const { return m_up; }

double qenDbRohr::length() const { return length(true); }

// The flag makes no difference; both overloads give the distance between the ends without the
// drawing unit.
double qenDbRohr::length(bool) const { return startpoint().distanceTo(endpoint()) / objZeinh(); }

double qenDbRohr::radius() const { return m_radius; }

const AcGeVector3d& qenDbRohr::richtVec() const { return m_richtVec; }

AcGeVector3d qenDbRohr::getRichtVec() const { return m_richtVec; }

double qenDbRohr::dn() const { return m_start.getDn(); }

double qenDbRohr::durchmesser() const { return m_start.getDurchmesser(); }

double qenDbRohr::isostaerke() const { return m_isostaerke; }

double qenDbRohr::isoDicke() const { return m_isostaerke; }

// The reference vector keeps its old value until the next calcGeometry. changeIsostaerke is the
// call that recalculates and holds the reference point.
void qenDbRohr::setIsostaerke(double thickness)
{
    if (std::fabs(thickness - m_isostaerke) <= 1e-10)
        return;
    beginChange();
    m_isostaerke = thickness;
    // Nothing is recomputed here: what was drawn with the old thickness must not be replayed.
    resetAllGeoCaches();
}

// Changes the thickness around a fixed reference point and refuses negative values. With radius
// 50, going from 0 to 30 raises the distance given to calcBezugVec from 50 to 80 units, and the
// move at the end makes up for the shift of the reference point.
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
    return qenPipeEnds::isoData(*this, m_isostaerke, isoRecordId, thickness, text);
}

int qenDbRohr::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    surfaces.setLogicalLength(0);
    // The array receives a pointer to the pipe's own surface, so the caller must not delete it or
    // use it after the pipe is gone.
    surfaces.append(&m_surface);
    return 1;
}

double qenDbRohr::getLevel1Value() const { return dn(); }

int qenDbRohr::getBezugAt(int index) const
{
    return qenPipeEnds::bezugAt(getBauteilBezug(), index);
}

// The pipe is not moved here: the axis stays and the reference point shifts, the reverse of
// changeIsostaerke. The value is passed through partBezug first, so the comparison is with what
// would be stored.
int qenDbRohr::setBezugAt(int index, enBezugType bezug)
{
    bezug = qenPipeEnds::partBezug(index, bezug);
    if (bezug == getBauteilBezug())
        return 1;
    beginChange();
    setBauteilBezug(bezug);
    calcGeometry();
    return 1;
}

AcGeVector3d qenDbRohr::connectedVectorHook(int index) const
{
    return qenPipeEnds::hookVector(index, m_bezugVec);
}

AcGePoint3d qenDbRohr::connectedPointHook(int index) const
{
    return qenPipeEnds::hookPoint(index, m_start, m_end, m_bezugVec);
}

// The middle of the axis shifted by the reference vector. applyPartRecord and changeIsostaerke
// hold this point still.
AcGePoint3d qenDbRohr::connectedPointHook2() const { return getPoint() + m_bezugVec; }

// --- cut-outs --------------------------------------------------------------------------------

bool qenDbRohr::connectedFlagHook(const QenAnschluss* connection)
{
    // Accepts only a round connection whose position lies on the pipe's surface within the point
    // tolerance.
    if (connection == nullptr || !connection->istRund())
        return false;
    const AcGePoint3d p = connection->getPosition();
    return m_surface.closestPointTo(p).distanceTo(p) <= QenAnschluss::getTol().equalPoint();
}

// Makes a counterpart of the given connection on this pipe, or returns null if it does not fit or
// cannot be appended.
QenAnschluss* qenDbRohr::createAusschnitt(const QenAnschluss* connection)
{
    if (!connectedFlagHook(connection))
        return nullptr;
    auto cutOut = std::make_unique<QenAnschluss>(*connection);
    cutOut->setParent(this);
    cutOut->setVerbindungsTyp(connection->getKomplementaerVerbindungsTyp());
    // Reversing X and keeping Y turns x cross y around, so the cut-out faces the connection it
    // belongs to.
    cutOut->setCoords(-connection->getXVec(), connection->getYVec());
    int index = 0;
    // The pointer is released only after the cut-out has been appended; if that is refused, it is
    // deleted on return.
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
    // When both axis points coincide with the ends, this dimension would repeat the length
    // dimension, so none is made.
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

// Builds a chain of dimensions along the pipe, broken at the occupied cut-outs. Bit 1 of the flags
// measures between the axis points instead of the ends. Returns 1 if at least one dimension was
// added.
int qenDbRohr::getInstallationPlanDimensions(CQenAlignedDimArray& aligned, CQenAngleDimArray, const AcGeVector3d& viewVector,
                                             const AcGeVector3d& sideVector, int flags) const
{
    // Above 0.7 the view runs within about 45 degrees of the pipe, which would look too
    // foreshortened to dimension.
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
    // Free cut-outs have nothing connected and are left out. The others are projected onto the
    // axis so that the chain stays straight.
    for (int i = 0; i < ausschnittCount(); ++i)
        if (!ausschnittAt(i)->isFree())
            middle.push_back(axis.closestPointTo(ausschnittAt(i)->getPosition()));
    std::stable_sort(middle.begin(), middle.end(), [&](const AcGePoint3d& p, const AcGePoint3d& q) {
        return first.distanceTo(p) < first.distanceTo(q);
    });
    std::vector<AcGePoint3d> points{first};
    std::vector<AcGePoint3d> kept;
    for (const AcGePoint3d& p : middle) {
        // Cut-outs within one unit of a point already kept share its mark. With ends at 0 and 1000
        // and cut-outs at 100, 100.5 and 400, unit 1 gives dimensions of 100, 300 and 600.
        const bool near = std::any_of(kept.begin(), kept.end(),
                                      [&](const AcGePoint3d& q) { return q.distanceTo(p) <= objZeinh(); });
        if (!near)
            kept.push_back(p);
    }
    points.insert(points.end(), kept.begin(), kept.end());
    points.push_back(last);
    AcGeVector3d n = viewVector.crossProduct(m_richtVec).normal();
    const double off = m_radius * objZeinh();
    // Either the point order or the normal is reversed, never both.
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
    // A pipe not yet in a database uses the working database.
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
        // The table is closed before a block may be loaded into the same database below.
        table->close();
        if (!found.isNull())
            return found;
    }
    const QenAppDbx* app = pelmorApp();
    if (app == nullptr)
        return AcDbObjectId::kNull;
    // Reached when no matching block was found; the definition then comes from the drawing of the
    // same name in the block folder.
    return BlockDefLoad(db, app->Get(DllModule::eBlockFolder) + name + L".dwg", name);
}
