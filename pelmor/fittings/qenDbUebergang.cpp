/*
 * Places a straight pipe part between connections A and E from its parts record.
 * takeOverCatalogData copies radii, length and connection data into members, then calcGeometry
 * derives the end, mid point, reference vectors and cone from the position and axes of A. The
 * editing methods mostly call beginChange, change a member, rebuild, and shift the whole part with
 * moveBy so that a chosen point stays put. Moves go through transformAll, which carries the
 * derived points and vectors along without a rebuild. Radii, length and insulation stay in
 * millimetres and are multiplied by objZeinh() only when placed.
 */
#include "pelmor/fittings/qenDbUebergang.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include "halvik/qenBezug.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeInterval.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbUebergang, qenDbPipeBaseObject, L"QENDBUEBERGANG", pelmorAppDescription())

namespace {

constexpr double kPi = 3.14159265358979323846;
// Shared threshold for angles in radians and for catalogue lengths in millimetres.
constexpr double kTiny = 1e-10;

// Adds the nine entries of the linear part. The identity gives 3, so a plain translation does too.
double sum3x3(const AcGeMatrix3d& m)
{
    double sum = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sum += m.entry[r][c];
    return sum;
}

// The angle in [0, 2 pi).
double normalAngle(double angle)
{
    // fmod keeps the sign of its argument, so a negative angle needs one more turn: -pi/2 stays
    // -pi/2 here and becomes 3 pi/2 below.
    angle = std::fmod(angle, 2.0 * kPi);
    return angle < 0.0 ? angle + 2.0 * kPi : angle;
}

// Compares two directions across the 0 / 2 pi seam: 0 and 2 pi - 1e-11 differ by almost a full
// turn, and the second test still accepts them.
bool sameAngle(double a, double b)
{
    const double d = std::fabs(normalAngle(a) - normalAngle(b));
    return d <= kTiny || 2.0 * kPi - d <= kTiny;
}

}  // namespace

qenDbUebergang::qenDbUebergang()
{
    for (QenAnschluss* end : {&m_a, &m_e}) {
        end->setParent(this);
        // Both ends start out welded; takeOverCatalogData replaces this with the types from the
        // dictionary once that can be opened.
        end->setVerbindungsTyp(Schweissverbindung);
    }
    m_a.setPosition(AcGePoint3d::kOrigin);
    m_a.setCoords(AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
}

qenDbUebergang::~qenDbUebergang() = default;

int qenDbUebergang::CurrentVersion() const { return kVersion; }

int qenDbUebergang::BirthVersion() const { return kVersion; }

// The list order fixes the numbering used throughout: 0 is A, 1 is E.
QenAnschluss* qenDbUebergang::regularAnschluss(int index) const { return pickAnschluss(index, {&m_a, &m_e}); }

// --- filing ----------------------------------------------------------------------------------

Acad::ErrorStatus qenDbUebergang::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    // The order and width of the writes below must match dwgInFields exactly, since the filer
    // stores plain values without names. A change to the layout needs a new kVersion.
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
    // Checked before the rebuild, so that a failed read does not go on to derive geometry from
    // partly filled members.
    if ((es = filer->filerStatus()) != Acad::eOk)
        return es;
    updateFromRecord();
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

// --- catalogue -------------------------------------------------------------------------------

void qenDbUebergang::takeOverCatalogData()
{
    {
        // The inner block closes the dictionary before the record is opened. If either object
        // cannot be opened, the members it would supply keep their present values.
        AcDbObjectPointer<qenDbUebergangDataDict> dict(getPartDictId(), AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk) {
            m_typ = dict->kind();
            for (QenAnschluss* end : {&m_a, &m_e}) {
                end->setMinPn(dict->minPressure());
                end->setPn(dict->maxPressure());
            }
            m_a.setVerbindungsTyp(dict->getVerbindungstypAt(0));
            m_e.setVerbindungsTyp(dict->getVerbindungstypAt(1));
        }
    }
    {
        AcDbObjectPointer<qenDbUebergangDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_a.setDn(record->getLevelValue(1));
            m_e.setDn(record->getLevelValue(2));
            m_a.setDurchmesser(record->outerDiameter1);
            m_e.setDurchmesser(record->outerDiameter2);
            m_a.setDimensionBezeichnung(record->getAnsDesc(0));
            m_e.setDimensionBezeichnung(record->getAnsDesc(1));
            // The record holds diameters, the part keeps radii: 114.3 becomes 57.15, still in
            // millimetres.
            m_radiusA = 0.5 * record->outerDiameter1;
            m_radiusE = 0.5 * record->outerDiameter2;
            m_laenge = record->length;
        }
    }
    // Runs last because it reads the connection types set above. For the other kinds the
    // tolerances are left as they are.
    if (m_typ == eReducer || m_typ == eEccentricReducer || m_typ == eTransition)
        updateAnschlussTolerances();
}

// Opens dictionary and record itself, so it can also be called apart from takeOverCatalogData.
// When one of them is unavailable, or the category is not 1, it returns before touching either
// tolerance.
void qenDbUebergang::updateAnschlussTolerances()
{
    AcDbObjectPointer<qenDbUebergangDataDict> dict(getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->getDataCategory() != 1)
        return;
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return;
    const double u = objZeinh();
    for (int i = 0; i < 2; ++i) {
        QenAnschluss& end = i == 0 ? m_a : m_e;
        const double depth = i == 0 ? record->insertionDepth1 : record->insertionDepth2;
        // Cleared first, so that an end which no longer qualifies does not keep an earlier value.
        // A depth of 20 at u = 1 then gives 20 x 0.85 = 17 drawing units.
        end.setConnectionDistanceTolerance(0.0);
        if (end.getVerbindungsTyp() == 8 && std::fabs(depth) > kTiny)
            end.setConnectionDistanceTolerance(u * depth * 0.85);
    }
}

// Returns the insertion depth of the end, not the length of the part, in unscaled record units.
// Another index or an unavailable record gives 0.
double qenDbUebergang::getRecordLengthAt(int index) const
{
    AcDbObjectPointer<qenDbUebergangDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk)
        return 0.0;
    return index == 0 ? record->insertionDepth1 : index == 1 ? record->insertionDepth2 : 0.0;
}

// --- geometry --------------------------------------------------------------------------------

void qenDbUebergang::calcBezugVectors()
{
    const double u = objZeinh();
    m_bezugVecA = qenBezug::calcBezugVec(getBauteilBezug(), m_a.getYVec(), m_a.getNormal(), (m_radiusA + m_isoA) * u);
    // E takes its direction from A and only its length from its own radius and insulation: 30 + 20
    // at u = 1 gives 50. A zero vector at A has no direction to normalise, so E gets zero as well.
    m_bezugVecE = m_bezugVecA.isZeroLength() ? AcGeVector3d(0.0, 0.0, 0.0)
                                             : m_bezugVecA.normal() * ((m_radiusE + m_isoE) * u);
}

// Rebuilds everything from the position and axes of A, the record values and the rotation. A
// itself is only read, so it must be placed before the call and does not move during it.
void qenDbUebergang::calcGeometry()
{
    resetAllGeoCaches();
    const double u = objZeinh();
    const AcGeVector3d nA = m_a.getNormal();
    // The part's normal is the Y axis of A, not its axis of run, which is -nA.
    m_normalVec = m_a.getYVec();
    m_startPoint = m_a.getPosition();
    // nA points out of the part, hence the minus: with nA = (-1, 0, 0), length 100 and u = 1 the
    // end lies at start + (100, 0, 0).
    m_endPoint = m_startPoint - m_laenge * u * nA;
    if (m_typ == eEccentricReducer) {
        // Radii 57.15 and 44.45 displace the end by 12.7 along Y of A. The turn below is about the
        // axis through the start point, so it swings this offset and leaves the length along the
        // axis unchanged.
        m_endPoint += (m_radiusA - m_radiusE) * u * m_a.getYVec();
        m_endPoint.rotateBy(m_rotationExz, -nA, m_startPoint);
    }
    m_midPoint = m_startPoint - 0.5 * m_laenge * u * nA;
    m_e.setPosition(m_endPoint);
    // Reversing X while keeping Y turns the normal round, so that E faces away from the part just
    // as A does.
    m_e.setCoords(-m_a.getXVec(), m_a.getYVec());
    calcBezugVectors();
    // Without a record, or with both ends in one place, there is no direction for the cone, which
    // then keeps its previous shape.
    if (getPartRecId().isNull() || m_endPoint.isEqualTo(m_startPoint))
        return;
    // The cone narrows from R1 to R2 over the length; its base lies e before the start.
    const AcGeVector3d dir = (m_endPoint - m_startPoint).normal();
    // For radii 60 and 30 over length 40 the slope is 0.75, so s = 0.6 and the cosine is 0.8. With
    // u = 1 and no offset, e = 36 and h = 40 + 36 + 18 = 94.
    const double slope = std::fabs(m_laenge) > kTiny ? (m_radiusA - m_radiusE) / m_laenge : 0.0;
    const double s = std::sin(std::atan(slope));
    const double e = s * m_radiusA * u;
    double h = m_startPoint.distanceTo(m_endPoint) + e + m_radiusE * u * s;
    // On a widening part s is negative and can use up the whole height: radii 30 and 60 over 40
    // give 40 - 18 - 36 = -14. The floor keeps the interval positive.
    if (h < 1e-4)
        h = 1e-4;
    const AcGeInterval height(0.0, h);
    m_cone.set(std::cos(std::atan(slope)), -s, m_startPoint - e * dir, std::max(m_radiusA * u, 1e-12), dir,
               dir.perpVector().normal(), height, 0.0, 2.0 * kPi);
}

int qenDbUebergang::setDataWithStartPoint(const AcDbObjectId& recordId, const AcGePoint3d& start,
                                          const AcGeVector3d& axisDir, const AcGeVector3d& refDir,
                                          const double& rotation)
{
    beginChange();
    // Three levels of work: a new record reloads the catalogue values and rebuilds, a new rotation
    // only rebuilds, and otherwise the finished part is carried over rigidly.
    if (recordId != getPartRecId()) {
        // The record must be taken first because takeOverCatalogData looks it up through
        // getPartDictId and getPartRecId; calcGeometry in turn needs the loaded radii and length.
        takeRecord(recordId);
        m_rotationExz = rotation;
        m_a.setPosition(start);
        m_a.setCoords(axisDir.crossProduct(refDir).normal(), refDir);
        takeOverCatalogData();
        calcGeometry();
    } else if (std::fabs(rotation - m_rotationExz) > kTiny) {
        m_rotationExz = rotation;
        m_a.setPosition(start);
        m_a.setCoords(axisDir.crossProduct(refDir), refDir);
        calcGeometry();
    } else {
        AcGeMatrix3d move;
        // Maps the present frame of A onto the requested one. The directions serve as frame axes
        // just as passed, so they need unit length and a right angle between them.
        move.setToAlignCoordSys(m_a.getPosition(), m_a.getXVec(), m_a.getYVec(), m_a.getNormal(), start,
                                axisDir.crossProduct(refDir), refDir, -axisDir);
        transformAll(move);
    }
    return 1;
}

int qenDbUebergang::setDataWithEndPoint(const AcDbObjectId& recordId, const AcGePoint3d& end,
                                        const AcGeVector3d& axisDir, const AcGeVector3d& refDir, const double& rotation)
{
    // Builds the part with its start on the wanted end point, then shifts it back by its own
    // extent. For end x = 100 and a run of 80 along X it first spans 100 to 180, then 20 to 100.
    setDataWithStartPoint(recordId, end, axisDir, refDir, rotation);
    moveBy(m_startPoint - m_endPoint);
    return 1;
}

int qenDbUebergang::changeRotationExzAt(int n, const double angle)
{
    if (angle == m_rotationExz)
        return 1;
    // calcGeometry holds A and swings E, so the position of the connection to keep is noted first.
    // For n = 1 the part is moved back by what E travelled; for other values A is the fixed point
    // and the offset is zero.
    const AcGePoint3d before = n == 1 ? m_e.getPosition() : m_a.getPosition();
    beginChange();
    m_rotationExz = angle;
    calcGeometry();
    moveBy(before - (n == 1 ? m_e.getPosition() : m_a.getPosition()));
    return 1;
}

int qenDbUebergang::changeRotationExzAt(int n, const AcGeVector3d& direction)
{
    // Measured about -nA, the same axis about which calcGeometry turns the end. A direction a
    // quarter turn from Y gives pi/2 at connection 0 and -pi/2 at connection 1.
    const double angle = m_a.getYVec().angleTo(direction, -m_a.getNormal());
    return changeRotationExzAt(n, n == 1 ? -angle : angle);
}

int qenDbUebergang::changeBauteilBezugAt(int n, enBezugType bezug)
{
    beginChange();
    const AcGeVector3d axis = -m_a.getNormal();
    // Must be decided before the reference kind changes, because it compares the old reference
    // vector with the rotation. A part with eMitteMitte also counts as following, so leaving that
    // kind turns the offset to the new side.
    const bool follows =
        getBauteilBezug() == eMitteMitte ||
        (!m_bezugVecA.isZeroLength() && sameAngle(m_a.getYVec().angleTo(m_bezugVecA, axis), m_rotationExz));
    if (bezug != eMitteMitte && m_typ == eEccentricReducer && follows) {
        setBauteilBezugAt(n, bezug);
        // A zero reference vector has no angle, so the rotation then stays as it was.
        if (!m_bezugVecA.isZeroLength()) {
            m_rotationExz = m_a.getYVec().angleTo(m_bezugVecA, axis);
            calcGeometry();
        }
    } else {
        setBauteilBezugAt(n, bezug);
    }
    return 1;
}

int qenDbUebergang::applyPartRecord(AcDbObjectId recordId)
{
    beginChange();
    // Holds the mid point plus reference vector fixed across the exchange. With unchanged radii,
    // going from length 100 to 60 at u = 1 brings the mid point from 50 to 30 behind the start, so
    // the part is then moved 20 along its run.
    const AcGePoint3d before = connectedPointHook2();
    // The start is passed as a reference to the member itself, so setDataWithStartPoint has to
    // read it before calcGeometry assigns m_startPoint.
    setDataWithStartPoint(recordId, m_startPoint, eingangVec(), normal(), m_rotationExz);
    moveBy(before - connectedPointHook2());
    return 1;
}

// Does not call beginChange; the callers here have done so before, directly or through
// setDataWithStartPoint.
void qenDbUebergang::moveBy(const AcGeVector3d& offset)
{
    if (!offset.isZeroLength())
        transformAll(AcGeMatrix3d::translation(offset));
}

int qenDbUebergang::setStartpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_startPoint)) {
        beginChange();
        moveBy(point - m_startPoint);
    }
    return 1;
}

int qenDbUebergang::setEndpoint(const AcGePoint3d& point)
{
    if (!point.isEqualTo(m_endPoint)) {
        beginChange();
        moveBy(point - m_endPoint);
    }
    return 1;
}

int qenDbUebergang::changeIsostaerke(double thickness) { return changeIsostaerke(thickness, thickness); }

int qenDbUebergang::changeIsostaerke(double a, double e)
{
    // Refused before beginChange, so a rejected call leaves the part untouched.
    if (a < 0.0 || e < 0.0)
        return 0;
    beginChange();
    const AcGePoint3d before = connectedPointHook2();
    m_isoA = a;
    m_isoE = e;
    // The reference vectors include the insulation, so their length changes with it. If the one at
    // A grows from 57 to 107, the shift below moves the part 50 the opposite way and the reference
    // point stays where it was.
    calcBezugVectors();
    moveBy(before - connectedPointHook2());
    // Needed even after the move, since a translation carries the cached drawings along with their
    // old insulation outline.
    resetAllGeoCaches();
    return 1;
}

void qenDbUebergang::setIsostaerken(const double a, const double e)
{
    // Unlike changeIsostaerke, this leaves the reference vectors at their old length until
    // calcBezugVectors or calcGeometry runs.
    beginChange();
    m_isoA = a;
    m_isoE = e;
    // The insulated outline changed: the drawings follow it.
    resetAllGeoCaches();
}

void qenDbUebergang::transformAll(const AcGeMatrix3d& xform)
{
    const double scale = xform.scale();
    // The millimetre values are never rescaled; the unit factor takes up the scale instead.
    // Scaling by 2 from u = 1 gives u = 2, and a length of 100 is then placed as 200.
    if (scale != 1.0)
        setObjZeinh(objZeinh() * scale);
    m_a.doTransformBy(xform);
    m_e.doTransformBy(xform);
    for (int i = 0; i < ausschnittCount(); ++i)
        ausschnittAt(i)->doTransformBy(xform);
    m_normalVec = xform * m_normalVec;
    // The normal is a pure direction and is brought back to unit length after scaling. The
    // reference vectors below are distances and must keep the scale.
    if (!m_normalVec.isZeroLength())
        m_normalVec.normalize();
    m_bezugVecA = xform * m_bezugVecA;
    m_bezugVecE = xform * m_bezugVecE;
    for (AcGePoint3d* point : {&m_startPoint, &m_endPoint, &m_midPoint})
        point->transformBy(xform);
    try {
        m_cone.transformBy(xform);
    } catch (const std::invalid_argument&) {
        // A non-uniform matrix leaves the cone where it was; the next geometry update rebuilds it.
    }
    if (sum3x3(xform) == 3.0)
        transformAllGeoCaches(xform);
    else
        resetAllGeoCaches();
}

Acad::ErrorStatus qenDbUebergang::subTransformBy(const AcGeMatrix3d& xform)
{
    beginChange();
    if (xform.det() < 0.0) {
        // Rebuilt unmirrored at the mirrored start, axis and reference, its offset mirrored.
        const AcGePoint3d start = xform * m_startPoint;
        const AcGeVector3d axis = xform * (-m_a.getNormal());
        const AcGeVector3d ref = xform * m_normalVec;
        // Taken before the rebuild, which overwrites the end point it is computed from.
        const AcGeVector3d offset = xform * exzOffsetVec();
        setDataWithStartPoint(getPartRecId(), start, axis, ref, 0.0);
        // The rebuild used rotation 0; this turns the part towards the mirrored offset with A held
        // in place. A part without offset has nothing to turn.
        if (!offset.isZeroLength())
            changeRotationExzAt(0, offset);
        return Acad::eOk;
    }
    transformAll(xform);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbUebergang::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    // A box collapsed onto the origin counts as unset. Kept as it is, it would stretch the result
    // to the origin however far away the part lies.
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents = AcDbExtents();
    const double u = objZeinh();
    extents.addPoint(m_startPoint);
    extents.addPoint(m_endPoint);
    for (const AcGeVector3d& v : {m_a.getXVec(), m_a.getYVec()}) {
        extents.addPoint(m_startPoint + m_radiusA * u * v);
        extents.addPoint(m_startPoint - m_radiusA * u * v);
    }
    for (const AcGeVector3d& v : {m_e.getXVec(), m_e.getYVec()}) {
        extents.addPoint(m_endPoint + m_radiusE * u * v);
        extents.addPoint(m_endPoint - m_radiusE * u * v);
    }
    return Acad::eOk;
}

Acad::ErrorStatus qenDbUebergang::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const
{
    assertReadEnabled();
    AcGeMatrix3d align;
    align.setToAlignCoordSys(AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             -AcGeVector3d::kXAxis, m_startPoint, m_a.getXVec(), m_a.getYVec(), m_a.getNormal());
    xMat = align * AcGeMatrix3d::scaling(objZeinh()) * AcGeMatrix3d::rotation(m_rotationExz, m_a.getNormal());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbUebergang::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                    const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                    AcDbIntArray& geomIds) const
{
    qenDbPipeBaseObject::subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints,
                                           geomIds);
    if (osnapMode == AcDb::kOsModeMid)
        snapPoints.append(m_midPoint);
    if (osnapMode == AcDb::kOsModeCen && m_typ != eFlangeGasket) {
        AcDbObjectPointer<qenDbUebergangDataDictRecord> record(getPartRecId(), AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            double lo = record->insertionDepth1, hi = record->insertionDepth2;
            double sum = 0.0;
            // The even entries are steps that are summed up; an unpaired last entry is ignored.
            // With both depths 0, steps of 20 and -50 give sums of 20 and -30, so lo ends at -30
            // and hi at 20.
            for (std::size_t i = 0; i + 1 < record->profile.size(); i += 2) {
                sum += record->profile[i];
                lo = std::min(lo, sum);
                hi = std::max(hi, sum);
            }
            const double u = objZeinh();
            // With lo negative, the point lies outside the part before A; the one for hi lies
            // beyond E, whose normal points away from the part.
            if (lo < 0.0)
                snapPoints.append(m_startPoint - lo * u * m_a.getNormal());
            if (hi > 0.0)
                snapPoints.append(m_startPoint + hi * u * m_e.getNormal());
        }
    }
    // Points appended by the base class count as well.
    return snapPoints.length() > 0 ? Acad::eOk : Acad::eInvalidInput;
}

AcDbEntity* qenDbUebergang::createBodySolid()
{
    assertReadEnabled();
    const double u = objZeinh();
    // Owned here until the release at the end, so the early returns free the solid; afterwards it
    // belongs to the caller.
    auto solid = std::make_unique<AcDb3dSolid>();
    if (solid->createFrustum(m_laenge * u, m_radiusA * u, m_radiusA * u, m_radiusE * u) != Acad::eOk)
        return nullptr;
    // The frustum's Z axis along the run, its centre on the mid point.
    const AcGeVector3d z = -m_a.getNormal();
    const AcGeVector3d x = m_a.getXVec();
    AcGeMatrix3d place;
    // Z runs from A to E, which puts the end with radius R1 at A. Y is computed as Z x X because Y
    // of A together with the reversed Z would give a mirrored frame.
    place.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             m_midPoint, x, z.crossProduct(x), z);
    if (solid->transformBy(place) != Acad::eOk)
        return nullptr;
    solid->setPropertiesFrom(this);
    return solid.release();
}

// --- queries ---------------------------------------------------------------------------------

AcGePoint3d qenDbUebergang::startpoint() const { return m_startPoint; }

AcGePoint3d qenDbUebergang::endpoint() const { return m_endPoint; }

int qenDbUebergang::hasStartAndEndPoint() const { return 1; }

int qenDbUebergang::hasAxisCenter() const { return 0; }

AcGePoint3d qenDbUebergang::getPoint() const { return m_midPoint; }

AcGePoint3d qenDbUebergang::midpoint() const { return m_midPoint; }

AcGeVector3d qenDbUebergang::normal() const { return m_normalVec; }

double qenDbUebergang::isoDicke() const { return m_isoA; }

double qenDbUebergang::getMaxIsostaerke() const { return std::max(m_isoA, m_isoE); }

int qenDbUebergang::getBezugAt(int index) const
{
    // One reference kind is stored, as seen from A. E has its X axis reversed, so its view goes
    // through spiegelbild, both here and in setBezugAt.
    return index == 1 ? qenBezug::spiegelbild(getBauteilBezug(), true) : getBauteilBezug();
}

int qenDbUebergang::setBezugAt(int index, enBezugType bezug)
{
    beginChange();
    if (index == 0)
        setBauteilBezug(bezug);
    else if (index == 1)
        setBauteilBezug(qenBezug::spiegelbild(bezug, true));
    // Only the vectors change; the part stays in place and its reference point moves.
    calcBezugVectors();
    return 1;
}

AcGeVector3d qenDbUebergang::connectedVectorHook(int index) const
{
    if (index == 0)
        return m_bezugVecA;
    if (index == 1)
        return m_bezugVecE;
    return AcGeVector3d(0.0, 0.0, 0.0);
}

AcGePoint3d qenDbUebergang::connectedPointHook(int index) const
{
    // Any index other than 0 means E here, whereas connectedVectorHook returns a zero vector
    // beyond 1.
    return index == 0 ? m_startPoint + m_bezugVecA : m_endPoint + m_bezugVecE;
}

AcGePoint3d qenDbUebergang::connectedPointHook2() const { return m_midPoint + m_bezugVecA; }

int qenDbUebergang::getIsoDataAt(int index, AcDbObjectId& isoRecordId, double& thickness, CString& text) const
{
    // On this early return the output arguments are left unset.
    if (m_typ == eTransition || m_typ == eFlangeGasket || m_typ == eScrewTransition)
        return 0;
    isoRecordId = getIsoRecordId();
    thickness = index == 0 ? m_isoA : m_isoE;
    text = getIsoText();
    return 1;
}

int qenDbUebergang::getIntersectionSurfaces(AcArray<const AcGeSurface*>& surfaces) const
{
    surfaces.setLogicalLength(0);
    // Hands out the address of a member: the part keeps ownership, and the next geometry update
    // changes the surface behind the pointer.
    surfaces.append(&m_cone);
    return 1;
}

double qenDbUebergang::getLevel1Value() const { return m_a.getDn(); }

double qenDbUebergang::getLevel2Value() const { return m_e.getDn(); }

int qenDbUebergang::uebergangTyp() const { return m_typ; }

double qenDbUebergang::rotationExz() const { return m_rotationExz; }

double qenDbUebergang::isostaerkeA() const { return m_isoA; }

double qenDbUebergang::isostaerkeE() const { return m_isoE; }

double qenDbUebergang::radiusA() const { return m_radiusA; }

double qenDbUebergang::radiusE() const { return m_radiusE; }

double qenDbUebergang::laenge() const { return m_laenge; }

double qenDbUebergang::dnA() const { return m_a.getDn(); }

double qenDbUebergang::dnE() const { return m_e.getDn(); }

AcGeVector3d qenDbUebergang::exzOffsetVec() const
{
    const AcGeVector3d d = m_endPoint - m_startPoint;
    const AcGeVector3d n = m_a.getNormal();
    // Removes the share along the axis: d = (100, 12.7, 0) with n = (-1, 0, 0) leaves (0, 12.7,
    // 0). A zero normal cannot be normalised, so d is returned whole.
    return n.isZeroLength() ? d : d - n.normal() * d.dotProduct(n.normal());
}

bool qenDbUebergang::hasInsulation() const
{
    return std::fabs(m_isoA + m_isoE) > kTiny && !getIsoRecordId().isNull();
}
