/*
 * Keeps a pipe bend consistent between its catalogue record, its two connections and its derived
 * geometry. takeOverCatalogData reads sizes, angle and extensions from the record; calcGeometry
 * then derives the arc, connection E and the intersection surfaces from connection A and the
 * angle. Lengths from the record stay in record units, and objZeinh() converts them to drawing
 * units wherever points are computed. Edits that must hold the bend in place rebuild it first and
 * then shift it back. Extents, snaps, solids and dimensions read the derived members, so these
 * have to be current.
 */
#include "pelmor/fittings/qenDbBogen.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/display/qenPipeSolids.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"

#include "corvex/framework/QenDxfItems.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/CDynDimUtil.h"
#include "halvik/qenBezug.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>

#include <cfloat>
#include <cmath>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbBogen, qenDbPipeBaseObject, L"qenDbBogen", pelmorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;

double sum3x3(const AcGeMatrix3d& m)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += m.entry[r][c];
    return sum;
}

}  // namespace

// DBL_MAX marks an extension that no record has set; extensionMax() and effectiveExtension() count
// it as 0. Until a record says otherwise the bend has 90 degrees and both ends carry the same
// connection type.
qenDbBogen::qenDbBogen()
    : m_angle(kPi / 2.0), m_maxExtA(DBL_MAX), m_maxExtE(DBL_MAX), m_minExtA(DBL_MAX), m_minExtE(DBL_MAX)
{
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbBogen::~qenDbBogen() = default;

int qenDbBogen::CurrentVersion() const { return kVersion; }

int qenDbBogen::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbBogen::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e}); }

double qenDbBogen::extensionMax(int end) const
{
    // Every index other than 0 means connection E.
    const double value = end == 0 ? m_maxExtA : m_maxExtE;
    return value == DBL_MAX ? 0.0 : value;
}

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbBogen::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    // The order here must match dwgInFields. Arc points, radii, extensions and surfaces are not
    // filed, since they follow from the record, connection A and the angle.
    filer->writeVector3d(m_bezugVecA);
    filer->writeVector3d(m_bezugVecE);
    filer->writeDouble(m_angle);
    filer->writeDouble(m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBogen::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    // A record with a lower version ends here with the filer's status: no connection or value
    // after the head is read, and updateFromRecord() does not run.
    if (es != Acad::eOk || m_version < kVersion)
        return es != Acad::eOk ? es : filer->filerStatus();
    if ((es = readConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    filer->readVector3d(&m_bezugVecA);
    filer->readVector3d(&m_bezugVecE);
    filer->readDouble(&m_angle);
    filer->readDouble(&m_isostaerke);
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    // Runs last, after the status check, so that a failed read cannot feed half-read values into
    // the update.
    updateFromRecord();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBogen::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnDxfHead(filer, L"qenDbBogen", kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    // Both vectors share group code 10 and both numbers share 40, so just their order tells them
    // apart. dxfInFields reads them back in the same sequence.
    filer->writeVector3d(qenDxfCode(10), m_bezugVecA);
    filer->writeVector3d(qenDxfCode(10), m_bezugVecE);
    filer->writeDouble(qenDxfCode(40), m_angle);
    filer->writeDouble(qenDxfCode(40), m_isostaerke);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbBogen::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readOwnDxfHead(filer, L"qenDbBogen", kVersion, m_version);
    if (es != Acad::eOk || (es = readConnections(filer, {&m_a, &m_e})) != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    m_bezugVecA = items.vector();
    m_bezugVecE = items.vector();
    m_angle = items.number();
    m_isostaerke = items.number();
    if ((es = items.status()) != Acad::eOk)
        return es;
    updateFromRecord();
    return filer->filerStatus();
}

// --- catalogue -------------------------------------------------------------------------------

void qenDbBogen::takeOverCatalogData()
{
    // A switched record is used back to front: connection A then takes the record's second
    // connection type and its E extensions, and connection E takes the first type and the A
    // extensions.
    const bool switched = getSwitchedRecordUsage() != 0;
    {
        AcDbObjectPointer<qenDbBogenDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            for (QenAnschluss* end : {&m_a, &m_e}) {
                end->setMinPn(dict->minPressure());
                end->setPn(dict->maxPressure());
            }
            m_a.setVerbindungsTyp(dict->getVerbindungstypAt(switched ? 1 : 0));
            m_e.setVerbindungsTyp(dict->getVerbindungstypAt(switched ? 0 : 1));
        }
    }
    {
        AcDbObjectPointer<qenDbBogenDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        // If the record cannot be opened, the sizes, angle and extensions keep their previous
        // values.
        if (record.openStatus() == Acad::eOk) {
            const double diameter = record->getDurchmesser();
            for (QenAnschluss* end : {&m_a, &m_e}) {
                end->setDn(record->getLevelValue(1));
                end->setDurchmesser(diameter);
            }
            m_a.setDimensionBezeichnung(record->getAnsDesc(0));
            m_e.setDimensionBezeichnung(record->getAnsDesc(1));
            if (record->isAngleVariable() == 0) {
                // The record gives the angle in degrees as its level 2 value, while the member is
                // in radians: 90 becomes 1.5708. This overwrites an angle that a caller set
                // beforehand; with a variable record that angle stays.
                m_angle = record->getLevelValue(2) / 180.0 * kPi;
                m_angleFixed = 1;
            } else {
                m_angleFixed = 0;
            }
            m_minAngle = record->getMinAngle();
            m_maxAngle = record->getMaxAngle();
            m_rohrRadius = diameter * 0.5;
            m_bogenRadius = record->getBogenRadius();
            // Distance from an arc end to the corner where the two axes meet, in record units. A
            // radius of 100 gives 100 at 90 degrees and about 41.4 at 45 degrees. It has to follow
            // the angle and the bend radius above.
            m_tangentLength = std::tan(m_angle * 0.5) * m_bogenRadius;
            m_maxExtA = switched ? record->maxExtensionE : record->maxExtensionA;
            m_minExtA = switched ? record->minExtensionE : record->minExtensionA;
            m_maxExtE = switched ? record->maxExtensionA : record->maxExtensionE;
            m_minExtE = switched ? record->minExtensionA : record->minExtensionE;
        }
    }
    // Comes last because the tolerances depend on the connection types set above.
    updateAnschlussTolerances();
}

// Sets how far each connection may sit from its partner. Nothing changes unless the dictionary
// opens with data category 1 and the record opens as well.
void qenDbBogen::updateAnschlussTolerances()
{
    AcDbObjectPointer<qenDbBogenDataDict> dict(getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->getDataCategory() != 1)
        return;
    AcDbObjectPointer<qenDbBogenDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    const bool switched = getSwitchedRecordUsage() != 0;
    const double u = objZeinh();
    for (int i = 0; i < 2; ++i) {
        QenAnschluss& end = i == 0 ? m_a : m_e;
        // Reset first, so that a tolerance from an earlier record does not survive when the
        // condition below fails.
        end.setConnectionDistanceTolerance(0.0);
        // Connection A reads the record's A side unless the record is switched, and connection E
        // the other one; the inequality covers all four cases.
        const bool recordA = (i == 0) != switched;
        const double socket = recordA ? record->insertionDepthA : record->insertionDepthE;
        // The tolerance is 85 percent of the insertion depth in drawing units: a depth of 20 with
        // a unit factor of 1 gives 17.
        if (end.getVerbindungsTyp() == 8 && std::fabs(socket) > 1e-10)
            end.setConnectionDistanceTolerance(u * socket * 0.85);
    }
    if (dict->isAnschlussbauteil()) {
        const bool recordA = switched;
        // The span between the largest and smallest extension on connection E's side of the
        // record. It replaces the value the loop gave E, with a negative sign: extensions of 50
        // and 30 give -20 at a unit factor of 1.
        const double g = recordA ? std::fabs(record->maxExtensionA - record->minExtensionA)
                                 : std::fabs(record->maxExtensionE - record->minExtensionE);
        if (g > 1e-10)
            m_e.setConnectionDistanceTolerance(-g * u);
    }
}

// Gives the insertion depth at one end in record units, cut down for very deep sockets by where
// the partner really sits. It answers 0 when the record does not open or the index is neither 0
// nor 1.
double qenDbBogen::getRecordLengthAt(int index) const
{
    double value = 0.0;
    {
        AcDbObjectPointer<qenDbBogenDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() != Acad::eOk || index < 0 || index > 1)
            return 0.0;
        const bool recordA = (index == 0) != (getSwitchedRecordUsage() != 0);
        value = recordA ? record->insertionDepthA : record->insertionDepthE;
    }
    const double d = m_a.getDurchmesser();
    // Depths up to three diameters are returned as they are. Deeper ones need a connected partner
    // to be shortened; without one the full depth stands.
    if (value <= 3.0 * d)
        return value;
    const QenAnschluss& end = index == 0 ? m_a : m_e;
    AcDbObjectPointer<qenDbConnectedObject> partner(end.getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk)
        return value;
    const QenAnschluss* other = partner->getAnschluss(end.getConAnsNr());
    if (other == nullptr)
        return value;
    // Just the part of the offset along this end's axis counts; a sideways offset of the partner
    // has no effect.
    const double distance = std::fabs((other->getPosition() - end.getPosition()).dotProduct(end.getNormal().normal()));
    // With diameter 100, a depth of 400 and a partner 50 away at unit factor 1, the result is 150.
    // The division brings the distance back to record units before the two are compared.
    return std::min(value, d + distance / objZeinh());
}

// --- geometry --------------------------------------------------------------------------------

void qenDbBogen::calcBezugVecs()
{
    // The reference offset is measured at the outside of the insulation, in drawing units. It must
    // be recomputed whenever thickness, pipe radius, unit factor or connection axes change.
    const double size = (m_isostaerke + m_rohrRadius) * objZeinh();
    m_bezugVecA = qenBezug::calcBezugVec(getBauteilBezug(), m_planeNormal, m_a.getNormal(), size);
    // A's normal points out of the bend and E's is negated to point into it, so both calls get a
    // direction that runs against the way from A to E. This keeps the reference on the same side
    // at both ends.
    m_bezugVecE = qenBezug::calcBezugVec(getBauteilBezug(), m_planeNormal, -m_e.getNormal(), size);
}

// Rebuilds everything that follows from connection A, the angle and the record sizes. Connection E
// is overwritten in full, so changes made directly to it do not last.
void qenDbBogen::calcGeometry()
{
    resetAllGeoCaches();
    const double u = objZeinh();
    const AcGePoint3d p = m_a.getPosition();
    const AcGeVector3d x = m_a.getXVec();
    const AcGeVector3d n = m_a.getNormal();
    const double r = m_bogenRadius;
    m_planeNormal = m_a.getYVec();
    // The point abreast of connection A itself. It differs from the arc centre below by A's
    // extension, and the two coincide when that is 0.
    m_componentCenter = p - r * u * x;
    // E's X axis points from the arc end toward the centre, opposite to A's, so that X cross Y
    // again faces out of the bend. With A.X = (1,0,0), A.Y = (0,0,1) and 90 degrees, E.X is
    // (0,-1,0) and E's normal (-1,0,0).
    AcGeVector3d ex = -x;
    ex.rotateBy(m_angle, m_planeNormal);
    m_e.setCoords(ex, m_planeNormal);
    const double amax = extensionMax(0);
    const double emax = extensionMax(1);
    // A's normal points outward, so subtracting steps back inside over the straight extension to
    // where the arc begins.
    m_arcStart = p - amax * u * n;
    m_arcCenter = m_arcStart - r * u * x;
    m_arcEnd = m_arcStart;
    m_arcEnd.rotateBy(m_angle, m_planeNormal, m_arcCenter);
    // Needs E's axes from setCoords() above, because its normal carries the extension outward from
    // the arc end.
    m_e.setPosition(m_arcEnd + emax * u * m_e.getNormal());
    calcBezugVecs();
    // Without a record or a unit plane normal the surfaces are left as they were; the points,
    // connection E and the reference vectors are already up to date.
    if (getPartRecId().isNull() || !m_planeNormal.isUnitLength())
        return;
    // The tube is closed all round, and the sweep about the plane normal covers just the bend
    // angle, counted from A's X axis.
    m_torus.set(r * u, m_rohrRadius * u, m_arcCenter, m_planeNormal, x, 0.0, 2.0 * kPi, 0.0, m_angle);
    // A cone with almost no taper stands in for the straight pipe at each end. Its axis vector is
    // one record unit longer than the extension, so it has a length even when the extension is 0,
    // and the radius is held above zero.
    m_coneA.set(0.9999999, -1e-7, m_arcStart, std::max(m_rohrRadius * u, 1e-12), n * (amax + 1.0) * u);
    m_coneE.set(0.9999999, -1e-7, m_arcEnd, std::max(m_rohrRadius * u, 1e-12), m_e.getNormal() * (emax + 1.0) * u);
}

int qenDbBogen::setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& incoming,
                                      const AcGeVector3d& centreDirection, double angle)
{
    beginChange();
    takeRecord(recordId);
    // Set before the record is applied, since a fixed-angle record may replace it.
    m_angle = angle;
    m_a.setPosition(start);
    // For perpendicular unit vectors these axes make A's normal the reverse of the incoming
    // direction. Incoming (0,1,0) with the centre toward (-1,0,0) gives X = (1,0,0), Y = (0,0,1)
    // and normal (0,-1,0).
    m_a.setCoords(-centreDirection, -centreDirection.crossProduct(incoming));
    updateFromRecord();
    return 1;
}

int qenDbBogen::setDataWithAxisPoint(AcDbObjectId recordId, const AcGePoint3d& corner, const AcGeVector3d& incoming,
                                     const AcGeVector3d& centreDirection, double angle)
{
    beginChange();
    takeRecord(recordId);
    m_angle = angle;
    // The catalogue data must be read before A is placed: the tangent length and the extension
    // used next come from it, and so may the angle.
    takeOverCatalogData();
    // Steps back from the corner against the incoming direction. A 90 degree bend with radius 100
    // and extension 20 puts A 120 record units before the corner.
    m_a.setPosition(corner - (m_tangentLength + extensionMax(0)) * objZeinh() * incoming);
    m_a.setCoords(-centreDirection, -centreDirection.crossProduct(incoming));
    calcGeometry();
    return 1;
}

int qenDbBogen::applyPartRecord(AcDbObjectId recordId)
{
    beginChange();
    // A new record changes radius, extensions or angle and thereby moves the corner of the
    // reference axes. The bend is rebuilt with A fixed and then shifted so that this corner is
    // back where it was.
    const AcGePoint3d before = connectedPointHook2();
    setDataWithStartPoint(recordId, m_a.getPosition(), eingangVec(), spToBauteilCenVec(), m_angle);
    moveBy(before - connectedPointHook2());
    return 1;
}

void qenDbBogen::moveBy(const AcGeVector3d& offset)
{
    // Goes through transformBy(), so connections, surfaces and caches move together; a zero offset
    // causes no change at all.
    if (!offset.isZeroLength())
        transformBy(AcGeMatrix3d::translation(offset));
}

int qenDbBogen::setStartpoint(const AcGePoint3d& point)
{
    // Shifts the whole bend rigidly; neither angle nor length adapts to the new point. The result
    // is 1 even when nothing had to move.
    if (!point.isEqualTo(m_a.getPosition()))
        moveBy(point - m_a.getPosition());
    return 1;
}

int qenDbBogen::setEndpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_e.getPosition()))
        moveBy(point - m_e.getPosition());
    return 1;
}

int qenDbBogen::changeIsostaerke(double thickness)
{
    if (thickness < 0.0)
        return 0;
    beginChange();
    // The thickness enters the reference vectors, so the corner of the shifted axes moves with it.
    // Unlike setIsostaerke(), this method moves the bend to hold that corner.
    const AcGePoint3d before = connectedPointHook2();
    m_isostaerke = thickness;
    calcGeometry();
    moveBy(before - connectedPointHook2());
    return 1;
}

void qenDbBogen::setIsostaerke(double thickness)
{
    if (thickness < 0.0 || std::fabs(thickness - m_isostaerke) <= 1e-10)
        return;
    beginChange();
    m_isostaerke = thickness;
    // The insulated outline changed: drawings and reference offsets follow it.
    resetAllGeoCaches();
    // The pipe's own axis does not depend on the thickness, so calcGeometry() is not needed here.
    calcBezugVecs();
}

Acad::ErrorStatus qenDbBogen::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    // A reflection would turn A's frame left-handed and break the rule that X cross Y faces
    // outward. The bend is therefore set up again from the mirrored start point, incoming
    // direction and centre direction, which yields a right-handed frame.
    if (xform.det() < 0.0) {
        const AcGePoint3d p = xform * m_a.getPosition();
        const AcGeVector3d d = xform * (-m_a.getNormal());
        const AcGeVector3d c = xform * (-m_a.getXVec());
        for (int i = 0; i < ausschnittCount(); ++i)
            ausschnittAt(i)->doTransformBy(xform);
        if (d.isZeroLength() || c.isZeroLength())
            return Acad::eNotApplicable;
        setDataWithStartPoint(getPartRecId(), p, d.normal(), c.normal(), m_angle);
        return Acad::eOk;
    }
    const double scale = xform.scale();
    // A scale goes into the unit factor, while radius, extensions and thickness keep their record
    // values. Scaling by 2 leaves a bend radius of 100 at 100 but draws it at twice the size.
    if (scale != 1.0)
        setObjZeinh(objZeinh() * scale);
    m_a.doTransformBy(xform);
    m_e.doTransformBy(xform);
    for (int i = 0; i < ausschnittCount(); ++i)
        ausschnittAt(i)->doTransformBy(xform);
    // Scaling would stretch the normal, while calcGeometry() and the extents require unit length.
    m_planeNormal = (xform * m_planeNormal).normal();
    for (AcGePoint3d* point : {&m_arcStart, &m_arcEnd, &m_arcCenter, &m_componentCenter})
        point->transformBy(xform);
    m_bezugVecA = xform * m_bezugVecA;
    m_bezugVecE = xform * m_bezugVecE;
    m_torus.transformBy(xform);
    m_coneA.transformBy(xform);
    m_coneE.transformBy(xform);
    if (sum3x3(xform) == 3.0)
        transformAllGeoCaches(xform);
    else
        resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBogen::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // A box with both corners at the origin is taken as not yet filled and emptied, as the origin
    // would otherwise stretch the result.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
    // Outer radius in drawing units; the insulation counts just when the bend is really insulated.
    const double k = (durchmesser() / 2.0 + (isInsulated() ? m_isostaerke : 0.0)) * objZeinh();
    for (const QenAnschluss* end : {&m_a, &m_e}) {
        extents.addPoint(end->getPosition());
        for (const AcGeVector3d& v : {end->getXVec(), end->getYVec()}) {
            extents.addPoint(end->getPosition() + k * v);
            extents.addPoint(end->getPosition() - k * v);
        }
    }
    // The whole arc: its points farthest along each world axis that lie within the sweep, the
    // tube's radius about them.
    const AcGeVector3d radial = m_arcStart - m_arcCenter;
    const double radius = radial.length();
    if (radius > 1e-12 && m_planeNormal.isUnitLength()) {
        const AcGeVector3d x = radial / radius;
        const AcGeVector3d y = m_planeNormal.crossProduct(x);
        for (const AcGeVector3d& axis : {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis}) {
            // The angle from the arc start, in the direction of the sweep, at which the circle
            // reaches farthest along this world axis. Half a turn later it reaches farthest the
            // other way, so both are tried.
            const double along = std::atan2(axis.dotProduct(y), axis.dotProduct(x));
            for (double phi : {along, along + kPi}) {
                // Brings the angle into 0 to 2 pi so it can be compared with the sweep. For -pi/2
                // the result is 1.5 pi, which lies outside a 90 degree bend and is skipped.
                phi = std::fmod(phi + 4.0 * kPi, 2.0 * kPi);
                if (phi > m_angle)
                    continue;
                const AcGePoint3d p = m_arcCenter + radius * (std::cos(phi) * x + std::sin(phi) * y);
                for (const AcGeVector3d& v : {AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis}) {
                    extents.addPoint(p + k * v);
                    extents.addPoint(p - k * v);
                }
            }
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBogen::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    AcGeMatrix3d align;
    // Reversing both X and Y in the switched case keeps the target frame right-handed, since the
    // two signs cancel in the cross product.
    if (getSwitchedRecordUsage() == 0)
        align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                 -AcGeVector3d::kZAxis, m_arcStart, m_a.getXVec(), m_a.getYVec(), m_a.getNormal());
    else
        align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                 -AcGeVector3d::kZAxis, m_arcEnd, -m_e.getXVec(), -m_e.getYVec(), m_e.getNormal());
    // The scaling stands on the right, so it acts in the block's own coordinates before the frame
    // is placed.
    xMat = align * AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbBogen::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const
{
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    // Midpoint snap adds the component centre and the corner of the axes to whatever the base
    // class found.
    if (osnapMode == AcDb::kOsModeMid) {
        snapPoints.append(m_componentCenter);
        snapPoints.append(midpoint());
    }
    return Acad::eOk;
}

// Sweeps the bare pipe's cross-section along the arc, without insulation and without the straight
// extensions. The caller receives ownership of the solid, or null if a step fails.
AcDbEntity* qenDbBogen::createBodySolid()
{
    assertReadEnabled();
    // Drawing units at the bend; the sweep path is an arc outside any database.
    const double radius = durchmesser() / 2.0 * objZeinh();
    if (!(radius > 0.0))
        return nullptr;
    AcDbCircle circle(m_arcStart, eingangVec(), radius);
    AcDbVoidPtrArray curves;
    curves.append(&circle);
    AcDbVoidPtrArray regions;
    // Regions come back as raw pointers that belong to this function. Unless there is exactly one
    // they are deleted here; otherwise a unique_ptr takes it over.
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) {
        for (int i = 0; i < regions.length(); ++i)
            delete static_cast<AcDbRegion*>(regions[i]);
        return nullptr;
    }
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    // getPoint() supplies the middle of the arc, which decides which way round the path runs.
    const std::unique_ptr<AcDbArc> path = pipeArcThrough(m_arcStart, getPoint(), m_arcEnd);
    if (!path)
        return nullptr;
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->extrudeAlongPath(region.get(), path.get(), 0.0) != Acad::eOk)
        return nullptr;
    solid->setPropertiesFrom(this);
    return solid.release();
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbBogen::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbBogen::endpoint() const { return regularPosition(1); }

int qenDbBogen::hasStartAndEndPoint() const { return 1; }

int qenDbBogen::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbBogen::getPoint() const
{
    // The point on the arc itself at half the bend angle, unlike midpoint(), which lies off the
    // arc where the axes cross.
    AcGePoint3d mid = m_arcStart;
    mid.rotateBy(m_angle / 2.0, m_planeNormal, m_arcCenter);
    return mid;
}

AcGePoint3d qenDbBogen::midpoint() const
{
    const AcGeLine3d a(m_a.getPosition(), -m_a.getNormal());
    const AcGeLine3d e(m_e.getPosition(), -m_e.getNormal());
    AcGePoint3d corner;
    // The axes of a 180 degree bend are parallel and have no crossing. The point one bend radius
    // ahead of the arc centre, along the direction of travel at A, is used then: the crest of such
    // a bend.
    if (a.intersectWith(e, corner, QenAnschluss::getTol()))
        return corner;
    return m_arcCenter - m_bogenRadius * objZeinh() * m_a.getNormal();
}

AcGePoint3d qenDbBogen::connectedPointHook2() const
{
    // Like midpoint(), but with both axes moved by their reference vectors. The editing methods
    // use this corner as their fixed point, falling back to the plain corner when the moved axes
    // do not meet.
    const AcGeLine3d a(m_a.getPosition() + m_bezugVecA, -m_a.getNormal());
    const AcGeLine3d e(m_e.getPosition() + m_bezugVecE, -m_e.getNormal());
    AcGePoint3d point;
    if (a.intersectWith(e, point))
        return point;
    return midpoint();
}

AcGeVector3d qenDbBogen::normal() const { return m_planeNormal; }

double qenDbBogen::isoDicke() const { return m_isostaerke; }

double qenDbBogen::getMaxIsostaerke() const { return m_isostaerke; }

double qenDbBogen::isostaerke() const { return m_isostaerke; }

// A thickness alone is not enough; an insulation record must be assigned as well.
bool qenDbBogen::isInsulated() const { return std::fabs(m_isostaerke) > 1e-10 && !getIsoRecordId().isNull(); }

int qenDbBogen::getBezugAt(int index) const
{
    // One reference kind is kept for the whole component, as seen at connection A. Connection E
    // reports its mirror image, and setBezugAt() mirrors a value given for E before storing it.
    return index == 1 ? qenBezug::spiegelbild(getBauteilBezug(), true) : getBauteilBezug();
}

int qenDbBogen::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    // The new kind changes the offsets but not the axis, so the vectors alone are recomputed.
    calcBezugVecs();
    return 1;
}

AcGeVector3d qenDbBogen::connectedVectorHook(int index) const
{
    if (index == 0)
        return m_bezugVecA;
    if (index == 1)
        return m_bezugVecE;
    return AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d qenDbBogen::connectedPointHook(int index) const
{
    if (index == 0)
        return m_a.getPosition() + m_bezugVecA;
    if (index == 1)
        return m_e.getPosition() + m_bezugVecE;
    return undefinedPoint();
}

int qenDbBogen::getIsoDataAt(int, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    // The index is ignored, as both ends share one insulation.
    isoRecordId = getIsoRecordId();
    thickness = m_isostaerke;
    text = getIsoText();
    return 1;
}

int qenDbBogen::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    // The array is emptied first and then filled with pointers to this bend's own members. They
    // must not be deleted, and they end with the bend.
    surfaces.setLogicalLength(0);
    surfaces.append(&m_torus);
    surfaces.append(&m_coneA);
    surfaces.append(&m_coneE);
    return 1;
}

double qenDbBogen::getLevel1Value() const { return dn(); }

// Degrees, to match the record's level 2 value; m_angle is in radians.
double qenDbBogen::getLevel2Value() const { return m_angle * 180.0 / kPi; }

double qenDbBogen::angle() const { return m_angle; }

int qenDbBogen::isAngleFix() const { return m_angleFixed; }

double qenDbBogen::minAngle() const { return m_minAngle; }

double qenDbBogen::maxAngle() const { return m_maxAngle; }

double qenDbBogen::dn() const { return m_a.getDn(); }

double qenDbBogen::durchmesser() const { return m_a.getDurchmesser(); }

double qenDbBogen::rohrRadius() const { return m_rohrRadius; }

double qenDbBogen::bogenRadius() const { return m_bogenRadius; }

// Returns the stored value unfiltered, so without a record this is DBL_MAX and not 0 as in
// extensionMax().
double qenDbBogen::anlaengungAmax() const { return m_maxExtA; }

double qenDbBogen::anlaengungEmax() const { return m_maxExtE; }

double qenDbBogen::effectiveExtension(int endIndex) const
{
    const double emax = extensionMax(endIndex);
    const double emin = endIndex == 0 ? m_minExtA : m_minExtE;
    // Equal limits mean a fixed extension, and the partner need not be opened. The minimum serves
    // just for this test.
    if (std::fabs((emin == DBL_MAX ? 0.0 : emin) - emax) <= 1e-10)
        return emax;
    const QenAnschluss& end = endIndex == 0 ? m_a : m_e;
    AcDbObjectPointer<qenDbConnectedObject> partner(end.getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk)
        return emax;
    const QenAnschluss* other = partner->getAnschluss(end.getConAnsNr());
    if (other == nullptr)
        return emax;
    const AcGeVector3d n = end.getNormal().normal();
    // Measured from the arc end and not from the connection, which already sits at the maximum
    // extension.
    const AcGePoint3d arcEnd = end.getPosition() - emax * objZeinh() * n;
    const double h = std::fabs((other->getPosition() - arcEnd).dotProduct(n));
    // The partner's distance along the axis, in record units, limited by the maximum. With a
    // maximum of 50, a partner 30 from the arc end gives 30 and one 80 away gives 50.
    return std::min(emax, h / objZeinh());
}

double qenDbBogen::anlaengungA() const { return effectiveExtension(0); }

double qenDbBogen::getLegLengthAt(int index) const
{
    return index == 0 ? anlaengungA() : index == 1 ? anlaengungE() : 0.0;
}

double qenDbBogen::anlaengungE() const { return effectiveExtension(1); }

AcGePoint3d qenDbBogen::bogenCenterpoint() const { return m_arcCenter; }

AcGePoint3d qenDbBogen::bauteilCenterpoint() const { return m_componentCenter; }

AcGePoint3d qenDbBogen::bogenStartpoint() const { return m_arcStart; }

AcGePoint3d qenDbBogen::bogenEndpoint() const { return m_arcEnd; }

// Tangent length plus A's maximum extension, in drawing units: radius 100 and extension 20 at 90
// degrees and unit factor 1 give 120.
double qenDbBogen::achsAbstand() const { return m_a.getPosition().distanceTo(midpoint()); }

AcGeVector3d qenDbBogen::spToBauteilCenVec() const { return -m_a.getXVec(); }

bool qenDbBogen::getAngleDimension(CQenAngleDim*& dimension, const AcGeVector3d&, const AcGeVector3d&, int flag) const
{
    // The dimension's legs reach the outer edge of the pipe: bend radius 100 and pipe radius 25
    // give 125 at unit factor 1.
    const double k = (m_bogenRadius + m_rohrRadius) * objZeinh();
    auto* dim = new CQenAngleDim();
    dim->center = m_arcCenter;
    dim->firstVector = (m_arcStart - m_arcCenter).normal() * k;
    dim->secondVector = (m_arcEnd - m_arcCenter).normal() * k;
    dim->normal = m_planeNormal;
    dim->arcOutward = true;
    dim->notEditable = flag != 0;
    dim->constrain = false;
    // The object comes from new and is handed over through the reference; whatever pointer was
    // there before is overwritten without being deleted.
    dimension = dim;
    return true;
}
