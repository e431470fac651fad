/*
 * Models a run from A to E with a branch T leaving it at a centre point. Connection A, the
 * rotation and the catalogue sizes are the inputs; calcGeometry derives the other two connections,
 * the centre, the reference offsets and the intersection surfaces from them. Placement methods
 * therefore set A and then rebuild, or move the whole fitting rigidly when record and rotation are
 * unchanged. Sizes are held in catalogue units and multiplied by objZeinh() wherever they meet
 * drawing coordinates, so a scaling transform changes that factor and not the sizes.
 */
#include "pelmor/fittings/qenDbTStueck.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/partsdata/qenDbTStueckDataDict.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/CDynDimUtil.h"
#include "halvik/qenBezug.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRegion.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>

#include <cfloat>
#include <cmath>
#include <memory>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbTStueck, qenDbPipeBaseObject, L"qenDbTStueck", pelmorAppDescription())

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

// DBL_MAX marks an extension the catalogue has not given, and the branch stands at a right angle
// until a dictionary supplies its own angle.
qenDbTStueck::qenDbTStueck() : m_zone{DBL_MAX, DBL_MAX, DBL_MAX}, m_angle(kPi / 2.0)
{
    for (QenAnschluss* end : {&m_a, &m_e, &m_t}) {
        end->setParent(this);
        end->setVerbindungsTyp(Schweissverbindung);
    }
}

qenDbTStueck::~qenDbTStueck() = default;

int qenDbTStueck::CurrentVersion() const { return kVersion; }

int qenDbTStueck::BirthVersion() const { return kVersion; }

QenAnschluss* qenDbTStueck::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e, &m_t}); }

// Turns the "not given" mark into 0. Length sums must use this and not m_zone, or a single DBL_MAX
// would swamp them.
double qenDbTStueck::zone(int index) const { return m_zone[index] == DBL_MAX ? 0.0 : m_zone[index]; }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbTStueck::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = writeOwnHead(filer, kVersion);
    if (es != Acad::eOk || (es = writeConnections(filer, {&m_a, &m_e, &m_t})) != Acad::eOk)
        return es;
    // dwgInFields reads these values back in exactly this order, so a change here needs the same
    // change there and a new version. The lengths, radii and branch angle are not filed here, as
    // takeOverCatalogData supplies them from the catalogue.
    filer->writeDouble(m_rotation);
    filer->writeInt32(m_bezugT);
    for (double value : m_iso)
        filer->writeDouble(value);
    for (double value : m_zone)
        filer->writeDouble(value);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbTStueck::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readOwnHead(filer, kVersion, m_version);
    // A lower filed version ends the reading after the head, so the layout below is applied only
    // to data that has it.
    if (es != Acad::eOk || m_version < kVersion)
        return es != Acad::eOk ? es : filer->filerStatus();
    if ((es = readConnections(filer, {&m_a, &m_e, &m_t})) != Acad::eOk)
        return es;
    filer->readDouble(&m_rotation);
    filer->readInt32(&m_bezugT);
    for (double& value : m_iso)
        filer->readDouble(&value);
    for (double& value : m_zone)
        filer->readDouble(&value);
    // The status is checked before the update so that values from a broken read are not worked on.
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    updateFromRecord();
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbTStueck::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return writeOwnDxfHead(filer, L"qenDbTStueck", kVersion);
}

Acad::ErrorStatus qenDbTStueck::dxfInFields(AcDbDxfFiler* filer)
{
    return readOwnDxfHead(filer, L"qenDbTStueck", kVersion, m_version);
}

// --- catalogue -------------------------------------------------------------------------------

void qenDbTStueck::takeOverCatalogData()
{
    QenAnschluss* ends[] = {&m_a, &m_e, &m_t};
    {
        // The inner scope closes the dictionary before the record is opened. If it does not open,
        // angle, pressures and connection types keep their present values, and the record's sizes
        // are still taken over.
        AcDbObjectPointer<qenDbTStueckDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            m_angle = dict->angleT();
            for (int i = 0; i < 3; ++i) {
                ends[i]->setMinPn(dict->minPressure());
                ends[i]->setPn(dict->maxPressure());
                ends[i]->setVerbindungsTyp(dict->getVerbindungstypAt(i));
            }
        }
    }
    {
        AcDbObjectPointer<qenDbTStueckDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            const double zones[] = {record->maxExtensionA, record->maxExtensionE, record->maxExtensionT};
            const double lengths[] = {record->legLengthA, record->legLengthE, record->legLengthT};
            const double diameters[] = {record->outerDiameterA, record->outerDiameterE, record->outerDiameterT};
            for (int i = 0; i < 3; ++i) {
                // An extension keeps its DBL_MAX mark and is resolved later by zone(), and it is
                // filed in that form too; a leg length is turned into 0 at once because it is used
                // directly.
                m_zone[i] = zones[i];
                m_length[i] = lengths[i] == DBL_MAX ? 0.0 : lengths[i];
                // Level values are counted from 1 while the ends are counted from 0: A is level 1,
                // E level 2 and T level 3.
                ends[i]->setDn(record->getLevelValue(i + 1));
                ends[i]->setDurchmesser(diameters[i]);
                ends[i]->setDimensionBezeichnung(record->getAnsDesc(i));
                // Read back from the connection instead of copied from the record, so diameter and
                // radius here agree with what the connection reports.
                m_diameter[i] = ends[i]->getDurchmesser();
                m_radius[i] = m_diameter[i] * 0.5;
            }
            m_reducer = record->reducerLengthE;
        }
    }
    // Has to follow the loops above, because the tolerance depends on the connection types just
    // set.
    updateAnschlussTolerances();
}

void qenDbTStueck::updateAnschlussTolerances()
{
    AcDbObjectPointer<qenDbTStueckDataDict> dict(getPartDictId(), AcDb::kForRead);
    // Without dictionary or record the tolerances stay as they were; they are cleared only once
    // both are open.
    if (dict.openStatus() != Acad::eOk)
        return;
    AcDbObjectPointer<qenDbTStueckDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    QenAnschluss* ends[] = {&m_a, &m_e, &m_t};
    const double depths[] = {record->insertionDepthA, record->insertionDepthE, record->insertionDepthT};
    for (int i = 0; i < 3; ++i) {
        // Cleared first so that a tolerance from an earlier record cannot survive. Type 8 with a
        // depth other than zero then gets 85 percent of the depth in drawing units: depth 20 with
        // a unit factor of 1 gives 17.
        ends[i]->setConnectionDistanceTolerance(0.0);
        if (ends[i]->getVerbindungsTyp() == 8 && std::fabs(depths[i]) > 1e-10)
            ends[i]->setConnectionDistanceTolerance(objZeinh() * depths[i] * 0.85);
    }
}

// Answers the insertion depth of the end, not its leg length; 0 for an unknown index or a record
// that does not open.
double qenDbTStueck::getRecordLengthAt(int index) const
{
    AcDbObjectPointer<qenDbTStueckDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    switch (index) {
    case 0: return record->insertionDepthA;
    case 1: return record->insertionDepthE;
    case 2: return record->insertionDepthT;
    default: return 0.0;
    }
}

// --- geometry --------------------------------------------------------------------------------

void qenDbTStueck::calcBezugVecs()
{
    const double u = objZeinh();
    // The offsets reach to the outside of the insulation: radius 50 with 30 of insulation and a
    // unit factor of 0.001 gives 0.08. The directions handed over point out of the part, against
    // m_d at A and along m_b at the branch, so both must be current before this runs.
    m_bezugRun = qenBezug::calcBezugVec(getBauteilBezug(), m_a.getYVec(), -m_d, (m_radius[0] + m_iso[0]) * u);
    m_bezugBranch = qenBezug::calcBezugVec(static_cast<enBezugType>(m_bezugT), m_t.getYVec(), m_b,
                                           (m_radius[2] + m_iso[2]) * u);
}

void qenDbTStueck::calcGeometry()
{
    // Whatever was drawn from the old geometry is dropped first, since all the values below may
    // change.
    resetAllGeoCaches();
    const double u = objZeinh();
    // A's normal points out of the part, so its reverse is the direction of the run from A to E.
    m_d = -m_a.getNormal();
    if (!m_d.isZeroLength())
        m_d.normalize();
    // Leg lengths and extensions of both run ends add up: 100 and 0 at A with 120 and 10 at E give
    // a run of 230.
    const double run = m_length[0] + zone(0) + m_length[1] + zone(1);
    m_e.setPosition(m_a.getPosition() + run * u * m_d);
    // Reversing X while keeping Y turns the normal round, so E faces away from A.
    m_e.setCoords(-m_a.getXVec(), m_a.getYVec());
    m_b = m_d;
    // The tilt must come before the swing. Turning m_d about its own axis would leave it as it is,
    // so in the other order the rotation would be lost. At 90 degrees and rotation 0 the branch
    // points along A's X; a positive rotation swings it toward A's Y.
    m_b.rotateBy(m_angle, -m_a.getYVec());
    m_b.rotateBy(m_rotation, -m_d);
    m_center = m_a.getPosition() + (m_length[0] + zone(0)) * u * m_d;
    m_t.setPosition(m_center + (zone(2) + m_length[2]) * u * m_b);
    // Perpendicular to the plane of run and branch. As T's Y vector it makes T's normal equal to
    // m_b, pointing outward; at rotation 0 and a right angle it coincides with A's Y.
    AcGeVector3d n = m_b.crossProduct(m_d);
    if (!n.isZeroLength())
        n.normalize();
    m_t.setCoords(n.crossProduct(m_b), n);
    m_planeNormal = m_t.getYVec();
    calcBezugVecs();
    // Without a record there are no sizes to build on, so the surfaces are left untouched.
    if (getPartRecId().isNull())
        return;
    // The lower bound of 1e-12 keeps radius and axis from becoming zero when the record has no
    // size for them.
    m_runSurface.set(0.9999999, -1e-7, m_center, std::max(u * m_radius[0], 1e-12), m_d * std::max(run * u, 1e-12));
    m_branchSurface.set(0.9999999, -1e-7, m_center, std::max(u * m_radius[2], 1e-12),
                        m_b * std::max((zone(2) + m_length[2]) * u, 1e-12));
}

// Sets A alone. The other ends, the centre and the offsets are out of date until the caller runs
// calcGeometry.
void qenDbTStueck::placeA(const AcGePoint3d& position, const AcGeVector3d& x, const AcGeVector3d& y)
{
    m_a.setPosition(position);
    m_a.setCoords(x, y);
}

int qenDbTStueck::setDataWithStartPoint(AcDbObjectId recordId, const AcGePoint3d& start, const AcGeVector3d& d1,
                                        const AcGeVector3d& d2, double rotation)
{
    beginChange();
    if (recordId != getPartRecId()) {
        takeRecord(recordId);
        m_rotation = rotation;
        // d1 and d2 are expected as perpendicular unit vectors. Y as d2 x d1 makes A's normal -d1,
        // so calcGeometry finds the run along d1: d1 = (1,0,0) and d2 = (0,1,0) give Y = (0,0,-1)
        // and the normal (-1,0,0).
        placeA(start, d2, d2.crossProduct(d1));
        takeOverCatalogData();
        calcGeometry();
    } else if (std::fabs(m_rotation - rotation) <= 1e-10) {
        // Same record and same rotation: the shape is unchanged, so a rigid move suffices. The
        // frame uses -Y because X, -Y and m_d form a right-handed system, as do the three target
        // vectors.
        const AcGeMatrix3d move = AcGeMatrix3d::alignCoordSys(m_a.getPosition(), m_a.getXVec(), -m_a.getYVec(), m_d,
                                                              start, d2, d1.crossProduct(d2), d1);
        transformBy(move);
    } else {
        // Only the rotation differs: the catalogue values still hold, but the branch has to be
        // worked out anew.
        m_rotation = rotation;
        placeA(start, d2, d2.crossProduct(d1));
        calcGeometry();
    }
    return 1;
}

int qenDbTStueck::setDataWithAxisPoint(AcDbObjectId recordId, const AcGePoint3d& axisPoint, const AcGeVector3d& d1,
                                       const AcGeVector3d& d2, double rotation)
{
    // Parallel directions span no plane to put the branch in, so the call is refused before
    // anything is changed.
    if (d2.isParallelTo(d1))
        return 0;
    beginChange();
    // The part of d2 perpendicular to d1, at unit length: d1 = (1,0,0) and d2 = (1,1,0) give
    // (0,1,0). The caller's second direction thus need not be square to the run.
    const AcGeVector3d x = (-(d2.crossProduct(d1).crossProduct(d1))).normal();
    const double u = objZeinh();
    if (recordId != getPartRecId()) {
        takeRecord(recordId);
        // The sizes must be taken over before A is placed, since stepping back from the axis point
        // needs the new record's leg length at A.
        takeOverCatalogData();
        m_rotation = rotation;
        placeA(axisPoint - m_length[0] * u * d1, x, x.crossProduct(d1));
        calcGeometry();
    } else if (std::fabs(m_rotation - rotation) <= 1e-10) {
        const AcGeMatrix3d move =
            AcGeMatrix3d::alignCoordSys(m_a.getPosition(), m_a.getXVec(), -m_a.getYVec(), m_d,
                                        axisPoint - m_length[0] * u * d1, x, d1.crossProduct(x), d1);
        transformBy(move);
    } else {
        m_rotation = rotation;
        placeA(axisPoint - m_length[0] * u * d1, x, x.crossProduct(d1));
        calcGeometry();
    }
    return 1;
}

int qenDbTStueck::applyPartRecord(AcDbObjectId recordId)
{
    beginChange();
    // Taken before the exchange, because new radii change the offsets. The fitting is rebuilt at A
    // and then shifted so that this point is where it was.
    const AcGePoint3d before = connectedPointHook2();
    setDataWithStartPoint(recordId, m_a.getPosition(), m_d, m_a.getXVec(), m_rotation);
    moveBy(before - connectedPointHook2());
    return 1;
}

int qenDbTStueck::changeRotationT(double rotation)
{
    // An unchanged value skips the rebuild and still answers 1. Otherwise A stays in place and the
    // branch swings about the run.
    if (rotation != m_rotation) {
        beginChange();
        m_rotation = rotation;
        calcGeometry();
    }
    return 1;
}

// Stores the thicknesses and drops the drawn caches; changeIsostaerke is the variant that also
// works out the offsets again and holds the reference point.
void qenDbTStueck::setIsostaerken(double a, double e, double t)
{
    beginChange();
    m_iso[0] = a;
    m_iso[1] = e;
    m_iso[2] = t;
    resetAllGeoCaches();
}

int qenDbTStueck::changeIsostaerke(double a, double e, double t, double)
{
    // Negative thicknesses are refused before the change begins, so the fitting stays as it is.
    if (a < 0.0 || e < 0.0 || t < 0.0)
        return 0;
    beginChange();
    // The offsets include the insulation, so the reference point would wander with the thickness.
    // It is noted here and the whole fitting is moved back onto it at the end.
    const AcGePoint3d before = connectedPointHook2();
    m_iso[0] = a;
    m_iso[1] = e;
    m_iso[2] = t;
    calcGeometry();
    moveBy(before - connectedPointHook2());
    return 1;
}

int qenDbTStueck::changeIsostaerke(double thickness) { return changeIsostaerke(thickness, thickness, thickness); }

void qenDbTStueck::moveBy(const AcGeVector3d& offset)
{
    if (!offset.isZeroLength())
        transformBy(AcGeMatrix3d::translation(offset));
}

int qenDbTStueck::setStartpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_a.getPosition()))
        moveBy(point - m_a.getPosition());
    return 1;
}

// Shifts the whole fitting until E lies on the point; the run is not stretched, as its length
// belongs to the record.
int qenDbTStueck::setEndpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_e.getPosition()))
        moveBy(point - m_e.getPosition());
    return 1;
}

Acad::ErrorStatus qenDbTStueck::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    if (xform.det() < 0.0) {
        const AcGePoint3d p = xform * m_a.getPosition();
        const AcGeVector3d d = (xform * m_d).normal();
        const AcGeVector3d x = (xform * m_a.getXVec()).normal();
        const AcGeVector3d y = (xform * m_a.getYVec()).normal();
        const AcGeVector3d b = xform * m_b;
        const double rotation = b.angleOnPlane(AcGePlane(p, x, y));
        // The cut-outs are not part of calcGeometry and have to be carried along separately.
        for (int i = 0; i < ausschnittCount(); ++i)
            ausschnittAt(i)->doTransformBy(xform);
        // A new placement from the mirrored inlet, not a rigid move of the old one.
        m_rotation = rotation;
        // Y is built from x and d instead of taking the mirrored one, so that A's normal points
        // against d again. With the mirrored Y it would point into the part.
        placeA(p, x, x.crossProduct(d));
        calcGeometry();
        return Acad::eOk;
    }
    // The scale goes into the unit factor and the stored sizes stay: factor 1 scaled by 2 becomes
    // 2, and a radius of 50 is then drawn as 100.
    const double scale = xform.scale();
    if (std::fabs(scale - 1.0) > 1e-10)
        setObjZeinh(objZeinh() * scale);
    for (QenAnschluss* end : {&m_a, &m_e, &m_t})
        end->doTransformBy(xform);
    for (int i = 0; i < ausschnittCount(); ++i)
        ausschnittAt(i)->doTransformBy(xform);
    // Directions are brought back to unit length, since lengths are multiplied onto them. The two
    // offsets below are deliberately not, because their length has to follow the scale.
    m_planeNormal = (xform * m_planeNormal).normal();
    m_d = (xform * m_d).normal();
    m_b = (xform * m_b).normal();
    m_center.transformBy(xform);
    m_bezugRun = xform * m_bezugRun;
    m_bezugBranch = xform * m_bezugBranch;
    m_runSurface.transformBy(xform);
    m_branchSurface.transformBy(xform);
    if (sum3x3(xform) == 3.0)
        transformAllGeoCaches(xform);
    else
        resetAllGeoCaches();
    return Acad::eOk;
}

Acad::ErrorStatus qenDbTStueck::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // A box with both corners at the origin is taken as not yet filled and replaced by an empty
    // one; otherwise the origin would be drawn into the extents.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
    const bool insulated = isInsulated();
    const QenAnschluss* ends[] = {&m_a, &m_e, &m_t};
    for (int i = 0; i < 3; ++i) {
        // Thicknesses count only when isInsulated() agrees, so values without an insulation record
        // do not enlarge the box.
        const double r = (m_radius[i] + (insulated ? m_iso[i] : 0.0)) * objZeinh();
        const AcGePoint3d p = ends[i]->getPosition();
        if (i < 2)
            extents.addPoint(p);
        for (const AcGeVector3d& v : {ends[i]->getXVec(), ends[i]->getYVec()}) {
            extents.addPoint(p + r * v);
            extents.addPoint(p - r * v);
        }
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbTStueck::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    const AcGePoint3d a = m_a.getPosition();
    const AcGeVector3d n = m_a.getNormal().normal();
    // T's point dropped onto A's axis; from there to T is the branch's side, whatever its angle.
    // With A at the origin, n = (-1,0,0) and T at (100,80,0) the foot is (100,0,0) and the side
    // (0,1,0).
    const AcGePoint3d foot = a + n * (m_t.getPosition() - a).dotProduct(n);
    AcGeVector3d s = m_t.getPosition() - foot;
    // With T on the axis there is no side to read off, so an arbitrary perpendicular keeps the
    // frame valid.
    if (s.isZeroLength())
        s = n.perpVector();
    s.normalize();
    AcGeMatrix3d align;
    align.setToAlignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, -AcGeVector3d::kYAxis,
                             a, n, s, n.crossProduct(s));
    // The scaling acts first, on the block's own coordinates, so it does not shift the point A
    // that the block is set on.
    xMat = align * AcGeMatrix3d::scaling(objZeinh());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbTStueck::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                  const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                  const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                  AcDbIntArray& geomIds) const
{
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    // The middle snap is the point where the axes meet, which is not halfway between A and E when
    // the two legs differ.
    if (osnapMode == AcDb::kOsModeMid)
        snapPoints.append(m_center);
    return Acad::eOk;
}

namespace {

// A cylinder of the radius from the point along the vector; null when it cannot be made.
std::unique_ptr<AcDb3dSolid> cylinder(const AcGePoint3d& base, const AcGeVector3d& axis, double radius)
{
    // Written as a negation so that a radius that is not a number is refused as well.
    if (!(radius > 0.0) || axis.isZeroLength())
        return nullptr;
    AcDbCircle circle(base, axis.normal(), radius);
    AcDbVoidPtrArray curves;
    curves.append(&circle);
    AcDbVoidPtrArray regions;
    // The circle lives on the stack and the array only points to it, but the regions made from it
    // belong to this function. They must be deleted when there is not exactly one.
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.length() != 1) {
        for (int i = 0; i < regions.length(); ++i)
            delete static_cast<AcDbRegion*>(regions[i]);
        return nullptr;
    }
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions[0]));
    AcGeVector3d normal;
    // The extrusion follows the region's normal. If that came out against the axis, mirroring in
    // the region's own plane reverses it and leaves the disc where it is.
    if (region->getNormal(normal) == Acad::eOk && !normal.isCodirectionalTo(axis))
        region->transformBy(AcGeMatrix3d::mirroring(AcGePlane(base, axis.normal())));
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->extrude(region.get(), axis.length(), 0.0) != Acad::eOk)
        return nullptr;
    return solid;
}

}  // namespace

AcDbEntity* qenDbTStueck::createBodySolid()
{
    assertReadEnabled();
    const double u = objZeinh();
    // The run is one cylinder with A's radius over its full length, also where E has another size.
    std::unique_ptr<AcDb3dSolid> runSolid =
        cylinder(m_a.getPosition(), m_d * (m_length[0] + zone(0) + m_length[1] + zone(1)) * u, m_radius[0] * u);
    // The branch starts at the centre and not at the run's surface, so the two solids overlap and
    // unite without a gap.
    std::unique_ptr<AcDb3dSolid> branch = cylinder(m_center, m_b * (zone(2) + m_length[2]) * u, m_radius[2] * u);
    if (!runSolid || !branch || runSolid->booleanOper(AcDb::kBoolUnite, branch.get()) != Acad::eOk)
        return nullptr;
    runSolid->setPropertiesFrom(this);
    // The caller owns the solid; on the failure path above both solids are freed and null is
    // returned.
    return runSolid.release();
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbTStueck::startpoint() const { return regularPosition(0); }

AcGePoint3d qenDbTStueck::endpoint() const { return regularPosition(1); }

int qenDbTStueck::hasStartAndEndPoint() const { return 1; }

int qenDbTStueck::hasAxisCenter() const { return 1; }

AcGePoint3d qenDbTStueck::getPoint() const { return m_center; }

AcGePoint3d qenDbTStueck::midpoint() const { return m_center; }

AcGeVector3d qenDbTStueck::normal() const { return m_planeNormal; }

double qenDbTStueck::isoDicke() const { return m_iso[0]; }

double qenDbTStueck::getMaxIsostaerke() const { return m_iso[0]; }

// Needs both a thickness at some end and an insulation record; one without the other counts as
// bare.
bool qenDbTStueck::isInsulated() const
{
    return std::fabs(m_iso[0] + m_iso[1] + m_iso[2]) > 1e-10 && !getIsoRecordId().isNull();
}

int qenDbTStueck::getBezugAt(int index) const
{
    if (index == 0)
        return getBauteilBezug();
    // One kind is stored for the whole run, as seen from A. E looks the opposite way and gets the
    // mirror image, which setBezugAt undoes when a kind is set at E.
    if (index == 1)
        return qenBezug::spiegelbild(getBauteilBezug(), true);
    return m_bezugT;
}

int qenDbTStueck::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    else if (index == 2)
        m_bezugT = bezug;
    // The offsets follow the new kind while the fitting itself stays in place, so its reference
    // point may move.
    calcBezugVecs();
    return 1;
}

// A and E share the offset of the run; only an index above 1 selects the branch.
AcGeVector3d qenDbTStueck::connectedVectorHook(int index) const { return index > 1 ? m_bezugBranch : m_bezugRun; }

AcGePoint3d qenDbTStueck::connectedPointHook(int index) const
{
    const QenAnschluss* end = getAnschluss(index);
    return end != nullptr ? end->getPosition() + connectedVectorHook(index) : undefinedPoint();
}

AcGePoint3d qenDbTStueck::connectedPointHook2() const
{
    // Intersects the run's axis, shifted by its offset, with the plane through T's reference point
    // that contains the branch direction and T's Y. With zero offsets this is the centre, which is
    // also the answer when the two do not meet.
    const AcGeLine3d run(m_a.getPosition() + m_bezugRun, -m_a.getNormal());
    const AcGePlane plane(m_t.getPosition() + m_bezugBranch, m_t.getNormal(), m_t.getYVec());
    AcGePoint3d point;
    if (plane.intersectWith(run, point))
        return point;
    return m_center;
}

int qenDbTStueck::getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    isoRecordId = getIsoRecordId();
    text = getIsoText();
    // Record and text are already set for an index out of range; only the thickness is left
    // untouched and 0 returned.
    if (index < 0 || index > 2)
        return 0;
    thickness = m_iso[index];
    return 1;
}

int qenDbTStueck::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    // Earlier entries of the caller's array are dropped. The pointers lead to this object's own
    // members, so they must not be deleted or used after it is gone.
    surfaces.setLogicalLength(0);
    surfaces.append(&m_runSurface);
    surfaces.append(&m_branchSurface);
    return 1;
}

double qenDbTStueck::getLevel1Value() const { return dnA(); }

double qenDbTStueck::getLevel2Value() const { return dnE(); }

double qenDbTStueck::getLevel3Value() const { return dnT(); }

double qenDbTStueck::angleT() const { return m_angle; }

double qenDbTStueck::rotationT() const { return m_rotation; }

double qenDbTStueck::dnA() const { return m_a.getDn(); }

double qenDbTStueck::dnE() const { return m_e.getDn(); }

double qenDbTStueck::dnT() const { return m_t.getDn(); }

double qenDbTStueck::durchmesserA() const { return m_diameter[0]; }

double qenDbTStueck::durchmesserT() const { return m_diameter[2]; }

double qenDbTStueck::isostaerkeA() const { return m_iso[0]; }

double qenDbTStueck::isostaerkeE() const { return m_iso[1]; }

double qenDbTStueck::isostaerkeT() const { return m_iso[2]; }

double qenDbTStueck::radiusA() const { return m_radius[0]; }

double qenDbTStueck::radiusE() const { return m_radius[1]; }

double qenDbTStueck::radiusT() const { return m_radius[2]; }

const AcGeVector3d& qenDbTStueck::branchDirection() const { return m_b; }

const AcGeVector3d& qenDbTStueck::runDirection() const { return m_d; }

bool qenDbTStueck::getTLengthDimension(CQenAlignedDim*& dimension, const AcGeVector3d& w1, const AcGeVector3d& w2,
                                       int flag) const
{
    AcGeVector3d s = m_b.crossProduct(w1).normal();
    // Half the branch diameter in drawing units, which sets the dimension points on the branch's
    // outline instead of its axis: 100 with a factor of 0.001 gives 0.05.
    const double h = m_diameter[2] * 0.5 * objZeinh();
    AcGePoint3d p1, p2;
    if (CDynDimUtil::isVectorOnCorrectDimSide(s, w1, w2)) {
        p1 = m_center + h * s;
        p2 = m_t.getPosition() + h * s;
    } else {
        // Offset and point order are reversed together, so the offset lies on the same hand of the
        // line from first to second point in both cases.
        s = -s;
        p1 = m_t.getPosition() + h * s;
        p2 = m_center + h * s;
    }
    // Created with new and handed out through the reference parameter, so it is not freed here.
    auto* dim = new CQenAlignedDim();
    dim->firstPoint = p1;
    dim->secondPoint = p2;
    dim->offset = s;
    dim->notEditable = flag != 0;
    dim->text = CDynDimUtil::createMillimeterDimText(p1, p2, objZeinh());
    dimension = dim;
    return true;
}
