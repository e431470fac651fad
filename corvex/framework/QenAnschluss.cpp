/*
 * Keeps one connection end of a part: its position and two section axes, its occupation, and the
 * tests that tell whether two ends fit. Partner id and number form one state: a live id with a
 * number from 0 up is joined, -1 is free, -2 temporarily and -3 permanently occupied. The fit
 * tests combine place, direction and distance under one tolerance shared by all ends, then ask for
 * matching dimensions. Setters ask the parent for write access, so it must be open for write when
 * they change something. The filing functions rely on a fixed order of fields.
 */
#include "corvex/framework/QenAnschluss.h"

#include "corvex/framework/QenDxfItems.h"

#include <acad/AcCmEntityColor.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/DwgItems.h>

#include <array>
#include <cmath>
#include <cwctype>
#include <numbers>
#include <string>

namespace {

// Absorbs rounding where distance tolerances are compared.
constexpr double kEps = 1e-10;
// Version 2 added the three pressure values to the drawing record. The readers turn away higher
// numbers, so a new field needs a new number and a branch in readDwgFields.
constexpr std::int32_t kRecordVersion = 2;

// Until the drawing unit sets it: one drawing unit for points, 0.14 for vectors.
AcGeTol& connectionTol()
{
    // Handed out by reference, so setTol changes it for all connections at once.
    static AcGeTol tol(1.0, 0.14);
    return tol;
}

// Axes of turnable duct sections are compared within 5 degrees.
const AcGeTol& turnedAxisTol()
{
    // The tangent of 5 degrees is about 0.0875. The point part is taken once, at the first call,
    // but the parallel tests that use this tolerance depend on the vector part.
    static const AcGeTol tol(AcGeContext::gTol.equalPoint(), std::tan(5.0 * std::numbers::pi / 180.0));
    return tol;
}

// For these types fitsLageUndWinkel compares the section axes and accepts a quarter turn; other
// types are compared by fitsDn.
bool isTurnableDuctType(eVerbindungsTyp typ)
{
    switch (typ) {
    case KanalflanschRechteckig: case KanalflanschOval: case KanalMuffeRechteckig: case KanalMuffeOval:
    case KanalNippelRechteckig: case KanalNippelOval:
        return true;
    default:
        return false;
    }
}

bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The plane through origin spanned by u and v; false when they span none.
bool spannedPlane(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v, AcGePlane& plane)
{
    return plane.set(origin, u, v) == AcGe::kOk;
}

// False when u and v span no plane or when the axis runs parallel to it, so callers can try
// another pair of vectors.
bool axisMeetsPlane(const AcGeLine3d& axis, const AcGePoint3d& origin, const AcGeVector3d& u,
                    const AcGeVector3d& v, AcGePoint3d& point)
{
    AcGePlane plane;
    return spannedPlane(origin, u, v, plane) && axis.intersectWith(plane, point, connectionTol());
}

bool equalsIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    const std::wstring other(b);
    if (a.size() != other.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towupper(a[i]) != std::towupper(other[i]))
            return false;
    return true;
}

// The entity lies directly in model space.
bool isInModelSpace(const AcDbEntity* entity)
{
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, entity->ownerId(), AcDb::kForRead) != Acad::eOk || record == nullptr)
        return false;
    std::wstring name;
    const bool named = record->getName(name) == Acad::eOk;
    record->close();
    return named && equalsIgnoringCase(name, L"*Model_Space");
}

}  // namespace

QenAnschluss::QenAnschluss() : m_systemDruck(std::make_unique<QenAnschlussSystemDruck>()) {}

// Runs the default constructor first, because the assignment writes through m_systemDruck, which
// has to exist by then.
QenAnschluss::QenAnschluss(const QenAnschluss& other) : QenAnschluss() { *this = other; }

// Goes through the setters, so a parent must be open for write when the geometry differs, and
// differences below the host's tolerance are not taken over. Partner id, partner number and parent
// are not among the values assigned here.
QenAnschluss& QenAnschluss::operator=(const QenAnschluss& other)
{
    if (this == &other)
        return *this;
    QenAnschlussBauteilData::operator=(other);
    setPosition(other.m_position);
    setCoords(other.m_xVec, other.m_yVec);
    *m_systemDruck = *other.m_systemDruck;
    return *this;
}

QenAnschluss::~QenAnschluss() = default;

void QenAnschluss::setCurrentVersion() { m_version = QenAnschluss::getCurrentVersion(); }

int QenAnschluss::getCurrentVersion() const { return kRecordVersion; }

const AcGeTol& QenAnschluss::getTol() { return connectionTol(); }

void QenAnschluss::setTol(const AcGeTol& tol) { connectionTol() = tol; }

void QenAnschluss::assertParentWriteEnabled() const
{
    if (m_parent != nullptr)
        m_parent->assertWriteEnabled();
}

// ---- geometry -----------------------------------------------------------------------------------

void QenAnschluss::setPosition(const AcGePoint3d& position)
{
    // Compares with the host's fine tolerance and not with the connection tolerance: at the
    // default of 1.0 the latter would swallow a real move of 0.5. An unchanged position needs no
    // write access.
    if (position.isEqualTo(m_position, AcGeContext::gTol))
        return;
    assertParentWriteEnabled();
    m_changed = true;
    m_position = position;
}

void QenAnschluss::setCoords(const AcGeVector3d& xVec, const AcGeVector3d& yVec)
{
    if (xVec.isEqualTo(m_xVec, AcGeContext::gTol) && yVec.isEqualTo(m_yVec, AcGeContext::gTol))
        return;
    assertParentWriteEnabled();
    m_changed = true;
    m_xVec = xVec;
    m_yVec = yVec;
}

void QenAnschluss::setNormal(const AcGeVector3d& normal)
{
    m_changed = true;
    assertParentWriteEnabled();
    // The axes come out right-handed: with n = (0,0,1) and x = (1,0,0), y is (0,1,0). The turn
    // about the normal is whatever perpVector picks, so an earlier turn of the section is lost.
    const AcGeVector3d n = normal.normal();
    m_xVec = n.perpVector().normal();
    m_yVec = n.crossProduct(m_xVec);
}

AcGePlane QenAnschluss::getPlane() const
{
    AcGePlane plane;
    // Axes that are zero or parallel span no plane; a horizontal one through the position stands
    // in, so that callers get a usable plane.
    if (!spannedPlane(m_position, m_xVec, m_yVec, plane))
        plane.set(m_position, AcGeVector3d::kZAxis);
    return plane;
}

double QenAnschluss::sectionWidth() const { return getBreite(); }

// A round section has just a width, its diameter, so its corner points are those of the enclosing
// square: a width of 200 puts them 100 from the centre along both axes.
double QenAnschluss::sectionHeight() const { return istRund() ? getBreite() : getHoehe(); }

AcGePoint3d QenAnschluss::upperLeftPoint() const
{
    return m_position - m_xVec * (sectionWidth() / 2) + m_yVec * (sectionHeight() / 2);
}
AcGePoint3d QenAnschluss::upperMidPoint() const { return m_position + m_yVec * (sectionHeight() / 2); }
AcGePoint3d QenAnschluss::upperRightPoint() const
{
    return m_position + m_xVec * (sectionWidth() / 2) + m_yVec * (sectionHeight() / 2);
}
AcGePoint3d QenAnschluss::midLeftPoint() const { return m_position - m_xVec * (sectionWidth() / 2); }
AcGePoint3d QenAnschluss::midRightPoint() const { return m_position + m_xVec * (sectionWidth() / 2); }
AcGePoint3d QenAnschluss::lowerLeftPoint() const
{
    return m_position - m_xVec * (sectionWidth() / 2) - m_yVec * (sectionHeight() / 2);
}
AcGePoint3d QenAnschluss::lowerMidPoint() const { return m_position - m_yVec * (sectionHeight() / 2); }
AcGePoint3d QenAnschluss::lowerRightPoint() const
{
    return m_position + m_xVec * (sectionWidth() / 2) - m_yVec * (sectionHeight() / 2);
}

Acad::ErrorStatus QenAnschluss::doTransformBy(const AcGeMatrix3d& xform)
{
    assertParentWriteEnabled();
    m_position.transformBy(xform);
    // The axes are normalized again, so a scaling moves the position but does not lengthen them.
    m_yVec.transformBy(xform).normalize();
    m_xVec.transformBy(xform).normalize();
    // A mirroring turns the hand of the axes, and x cross y would point the wrong way. Mirrored at
    // the YZ plane, x = (0,1,0) and y = (0,0,1) stay as they are and still give (1,0,0); with y
    // negated they give the mirrored normal (-1,0,0).
    if (xform.det() < 0.0)
        m_yVec.negate();
    return Acad::eOk;
}

AcGeVector3d QenAnschluss::getPositionOffset(const QenAnschluss& other, enBezugType bezug) const
{
    using Point = AcGePoint3d (QenAnschluss::*)() const;
    Point point = nullptr;
    switch (bezug) {
    case eObenLinks: point = &QenAnschluss::upperLeftPoint; break;
    case eMitteLinks: point = &QenAnschluss::midLeftPoint; break;
    case eUntenLinks: point = &QenAnschluss::lowerLeftPoint; break;
    case eObenMitte: point = &QenAnschluss::upperMidPoint; break;
    case eUntenMitte: point = &QenAnschluss::lowerMidPoint; break;
    case eObenRechts: point = &QenAnschluss::upperRightPoint; break;
    case eMitteRechts: point = &QenAnschluss::midRightPoint; break;
    case eUntenRechts: point = &QenAnschluss::lowerRightPoint; break;
    // Other references have no edge or corner to compare, and the offset is zero.
    default: return AcGeVector3d();
    }
    // Compares the same point on both sections. For ends with equal position and axes, widths 200
    // and 300 and eMitteLinks, the result is -150 - (-100) = -50 along x.
    return (other.*point)() - (this->*point)();
}

// ---- relations ----------------------------------------------------------------------------------

bool QenAnschluss::isOnAxisLine(const AcGePoint3d& point) const
{
    return AcGeLine3d(m_position, getNormal()).isOn(point, connectionTol());
}

bool QenAnschluss::isOnForwardRay(const AcGePoint3d& point, const AcGeTol& tol) const
{
    const AcGeVector3d n = getNormal();
    if (!AcGeLine3d(m_position, n).isOn(point, tol))
        return false;
    // The unit normal makes the product a length. A point behind the end still counts while it is
    // no further back than the tolerance: at 1.0, -0.5 passes and -2 does not.
    return (point - m_position).dotProduct(n.normal()) >= -tol.equalPoint();
}

double QenAnschluss::distanceTo(const AcGePoint3d& point) const { return m_position.distanceTo(point); }

double QenAnschluss::distanceTo(const QenAnschluss& other, bool alongAxis) const
{
    if (!alongAxis)
        return m_position.distanceTo(other.m_position);
    // -1.0 stands for no distance, which a real distance cannot be. Normals pointing in opposite
    // directions count as parallel here.
    if (!getNormal().isParallelTo(other.getNormal(), connectionTol()))
        return -1.0;
    AcGePoint3d point;
    if (!intersectWith(other.getPlane(), point))
        return -1.0;
    return m_position.distanceTo(point);
}

bool QenAnschluss::isParallelTo(const QenAnschluss& other, bool opposite) const
{
    // With opposite the normals have to point against each other; without it parallel is enough,
    // whichever way they point.
    if (opposite)
        return getNormal().isEqualTo(-other.getNormal(), connectionTol());
    return getNormal().isParallelTo(other.getNormal(), connectionTol());
}

bool QenAnschluss::isFluchtendTo(const QenAnschluss& other, bool opposite) const
{
    return isParallelTo(other, opposite) && isOnAxisLine(other.m_position);
}

bool QenAnschluss::isFluchtendTo(const AcGePoint3d& point, bool forward) const
{
    // The tests against a bare point use the host's fine tolerance, unlike the overload for
    // another end, which uses the connection tolerance.
    if (forward)
        return isOnForwardRay(point, AcGeContext::gTol);
    return AcGeLine3d(m_position, getNormal()).isOn(point, AcGeContext::gTol);
}

bool QenAnschluss::isGegenueber(const QenAnschluss& other) const
{
    return isOnForwardRay(other.m_position, connectionTol()) && other.isOnForwardRay(m_position, connectionTol());
}

bool QenAnschluss::intersectWith(const AcGePlane& plane, AcGePoint3d& point) const
{
    return AcGeLine3d(m_position, getNormal()).intersectWith(plane, point, connectionTol());
}

bool QenAnschluss::intersectWith(const QenAnschluss& other, AcGePoint3dArray& points) const
{
    const AcGeTol& tol = connectionTol();
    const AcGeLine3d axis(m_position, getNormal());
    const AcGeVector3d otherNormal = other.getNormal();

    AcGePlane p1;
    AcGePlane p2;
    // When this position lies in a plane through the other's axis, the two lines may truly cross,
    // and one point is enough. This end at (5,0,3) pointing along -X and the other at the origin
    // with normal Z and x axis X meet at (0,0,3).
    const bool onP1 = spannedPlane(other.m_position, otherNormal, other.m_xVec, p1) && p1.isOn(m_position, tol);
    const bool onP2 = spannedPlane(other.m_position, otherNormal, other.m_yVec, p2) && p2.isOn(m_position, tol);
    if (onP1 || onP2) {
        AcGePoint3d point;
        if (axis.intersectWith(AcGeLine3d(other.m_position, otherNormal), point, tol) ||
            axis.intersectWith(AcGeLine3d(other.m_position, other.m_xVec), point, tol)) {
            points.append(point);
            return true;
        }
    }

    // For axes that pass each other: q1 is where this axis goes through a plane containing the
    // other axis, q2 the reverse. The second pair of vectors is tried when the first plane is not
    // met. Points that agree within the tolerance are added once, and the array is not emptied
    // first.
    AcGePoint3d q1;
    if (!axisMeetsPlane(axis, other.m_position, otherNormal, other.m_yVec, q1) &&
        !axisMeetsPlane(axis, other.m_position, otherNormal, other.m_xVec, q1))
        return false;
    const AcGeLine3d otherAxis(other.m_position, otherNormal);
    const AcGeVector3d normal = getNormal();
    AcGePoint3d q2;
    if (!axisMeetsPlane(otherAxis, m_position, normal, m_yVec, q2) &&
        !axisMeetsPlane(otherAxis, m_position, normal, m_xVec, q2))
        return false;
    points.append(q1);
    if (!q1.isEqualTo(q2, tol))
        points.append(q2);
    return true;
}

// ---- occupation ---------------------------------------------------------------------------------

void QenAnschluss::setConnection(const AcDbObjectId& partner, int number)
{
    // Sets this side alone and overwrites any earlier state, so the caller tests isFree beforehand
    // and sets the partner's end as well.
    assertParentWriteEnabled();
    m_conBauteilId = partner;
    m_conAnsNr = number;
}

void QenAnschluss::removeConnection(const AcDbObjectId& id)
{
    if (isPermanentlyOccupied())
        return;
    assertParentWriteEnabled();
    // An id limits the removal to that partner; the null id removes whichever one is stored.
    if (!id.isNull() && id != m_conBauteilId)
        return;
    m_conBauteilId.setNull();
    m_conAnsNr = -1;
}

void QenAnschluss::setPermanentlyOccupied()
{
    assertParentWriteEnabled();
    // A joined end keeps its partner. A temporary mark counts as free and is replaced.
    if (isFree())
        m_conAnsNr = -3;
}

void QenAnschluss::removePermanentlyOccupation()
{
    assertParentWriteEnabled();
    if (m_conAnsNr != -3)
        return;
    m_conBauteilId.setNull();
    m_conAnsNr = -1;
}

void QenAnschluss::setTemporaryOccupied()
{
    assertParentWriteEnabled();
    // Neither a joined nor a permanently occupied end is free, so both keep their state.
    if (isFree())
        m_conAnsNr = -2;
}

void QenAnschluss::removeTemporaryOccupation()
{
    assertParentWriteEnabled();
    if (m_conAnsNr != -2)
        return;
    m_conBauteilId.setNull();
    m_conAnsNr = -1;
}

bool QenAnschluss::isFree() const
{
    if (m_conAnsNr == -3)
        return false;
    // An erased partner makes the end free without anything being written, and so do -1 and -2,
    // whatever id is stored.
    const bool joined = !m_conBauteilId.isNull() && m_conBauteilId.isValid() && !m_conBauteilId.isErased() &&
                        m_conAnsNr >= 0;
    return !joined;
}

// ---- fits ---------------------------------------------------------------------------------------

bool QenAnschluss::passesDistanceTest(const QenAnschluss& other) const
{
    const double ta = getConnectionDistanceTolerance();
    const double tb = other.getConnectionDistanceTolerance();
    double lo = 0.0;
    double hi = 0.0;
    // Builds the range of allowed distances from both tolerances. With equal signs they add up on
    // one side of zero: 20 and 30 allow 0 to 50, -20 and -10 allow -30 to 0. With different signs
    // they are the two limits: 20 and -30 allow -30 to 20.
    if (ta * tb >= -kEps) {
        const double s = ta + tb;
        if (s >= -kEps)
            hi = s;
        else
            lo = s;
    } else {
        lo = std::fmin(ta, tb);
        hi = std::fmax(ta, tb);
    }
    double d = (other.m_position - m_position).dotProduct(getNormal().normal());
    // A distance within the point tolerance counts as touching. At 1.0, a distance of -0.6 becomes
    // 0 and passes a range from 0 to 50.
    if (std::fabs(d) <= connectionTol().equalPoint())
        d = 0.0;
    return d >= lo - kEps && d <= hi + kEps;
}

bool QenAnschluss::fitsConnectionDistance(const QenAnschluss* other) const
{
    // Asked from both sides, because each end measures along its own normal. A sideways offset is
    // not tested here; fitsConnectionLineDistance adds that.
    return other != nullptr && passesDistanceTest(*other) && other->passesDistanceTest(*this);
}

bool QenAnschluss::fitsConnectionLineDistance(const QenAnschluss* other) const
{
    return other != nullptr && isOnAxisLine(other->m_position) && passesDistanceTest(*other) &&
           other->isOnAxisLine(m_position) && other->passesDistanceTest(*this);
}

bool QenAnschluss::fitsLage(const QenAnschluss* other) const
{
    if (other == nullptr)
        return false;
    // One end of these types is enough to drop the demand that the normals oppose each other, so
    // the parts may meet at an angle.
    const auto free = [](eVerbindungsTyp typ) { return typ == RohrEinschweissung || typ == UndefinierteVerbindung; };
    if (!free(getVerbindungsTyp()) && !free(other->getVerbindungsTyp()) &&
        !other->getNormal().isCodirectionalTo(-getNormal(), connectionTol()))
        return false;
    // Without a distance tolerance on either end the positions must coincide; otherwise a gap
    // along the common axis is allowed.
    if (std::fabs(getConnectionDistanceTolerance()) <= kEps && std::fabs(other->getConnectionDistanceTolerance()) <= kEps)
        return m_position.isEqualTo(other->m_position, connectionTol());
    return fitsConnectionLineDistance(other);
}

bool QenAnschluss::fitsLageUndWinkel(const QenAnschluss* other, bool& turned) const
{
    turned = false;
    if (other == nullptr || !m_position.isEqualTo(other->m_position, connectionTol()) ||
        !other->getNormal().isCodirectionalTo(-getNormal(), connectionTol()))
        return false;
    if (!isTurnableDuctType(getVerbindungsTyp()))
        return fitsDn(*other);
    const bool alongX = m_xVec.isParallelTo(other->m_xVec, turnedAxisTol());
    const bool alongY = m_xVec.isParallelTo(other->m_yVec, turnedAxisTol());
    if (!alongX && !alongY)
        return false;
    // This x axis runs along the other's y axis, so width meets height; fitsGeometric hands that
    // on to the comparison of dimensions.
    turned = alongY;
    return true;
}

bool QenAnschluss::fitsGeometric(const QenAnschluss* other) const
{
    if (other == nullptr)
        return false;
    bool turned = false;
    // This end's shape picks the test. A turn about the axis does not matter for a round section,
    // so turned stays false.
    const bool placed = istRund() ? fitsLage(other) : fitsLageUndWinkel(other, turned);
    return placed && fitsDimension(*other, turned);
}

bool QenAnschluss::fitsAll(const QenAnschluss* other, bool flag) const
{
    return other != nullptr && fitsLage(other) && fitsLogicalWith(*other, flag);
}

// ---- drawing ------------------------------------------------------------------------------------

Acad::ErrorStatus QenAnschluss::draw(AcGiCommonDraw* mode, int color, double size)
{
    // Marks just the open ends of parts lying directly in model space. The temporary mark needs
    // its own test, since isFree answers true for it. Skipping counts as success.
    if (mode == nullptr || !isFree() || isTemporaryOccupied() || mode->regenType() == kAcGiSaveWorldDrawForProxy ||
        getVerbindungsTyp() == KeinVerbindungsTyp || getVerwendung() == L"SWP" || m_parent == nullptr ||
        !isInModelSpace(m_parent))
        return Acad::eOk;
    AcGiGeometry* geometry = mode->rawGeometry();
    if (geometry == nullptr)
        return Acad::eOk;

    const AcGePoint3d p = m_position;
    const AcGeVector3d n = getNormal().normal();
    const AcGeVector3d x = m_xVec.normal() * size;
    const AcGeVector3d y = m_yVec.normal() * size;
    const AcGePoint3d b = p + n * (0.2 * size);
    // The tip ends up 0.2 + 1.8 = 2 sizes from the position: at size 10 the shaft reaches 2 and
    // the tip 20.
    const AcGePoint3d t = b + n * (1.8 * size);

    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    traits.setLineWeight(AcDb::kLnWt025);
    traits.setFillType(kAcGiFillNever);
    if (mode->regenType() != kAcGiHideOrShadeCommand)
        if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase())
            traits.setMaterial(db->globalMaterial());

    static AcCmEntityColor colour;
    // Red for the shaft across the x axis and green for the one across the y axis, which shows how
    // the section is turned; the head takes the caller's colour.
    colour.setColorIndex(1);
    traits.setTrueColor(colour);
    const std::array<AcGePoint3d, 4> shaftX = {p + x, b + x, b - x, p - x};
    geometry->polygon(4, shaftX.data());
    colour.setColorIndex(3);
    traits.setTrueColor(colour);
    const std::array<AcGePoint3d, 4> shaftY = {p + y, b + y, b - y, p - y};
    geometry->polygon(4, shaftY.data());
    colour.setColorIndex(static_cast<std::int16_t>(color));
    traits.setTrueColor(colour);
    const std::array<AcGePoint3d, 3> headX = {b + x, t, b - x};
    geometry->polygon(3, headX.data());
    const std::array<AcGePoint3d, 3> headY = {b + y, t, b - y};
    geometry->polygon(3, headY.data());
    return Acad::eOk;
}

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus QenAnschluss::writeDwgFields(AcDbDwgFiler* filer) const
{
    DwgItems f(filer);
    const Acad::ErrorStatus es = writeDwgData(filer);
    if (es != Acad::eOk)
        return es;
    f.write(kRecordVersion);
    f.writePoint3d(m_position);
    f.writeVector3d(m_xVec);
    f.writeVector3d(m_yVec);
    // A soft pointer lets the host translate the id when objects are copied, without making this
    // part the owner of its partner.
    f.writeSoftPointerId(m_conBauteilId);
    f.write(m_conAnsNr);
    f.write(m_systemDruck->druck);
    f.write(m_systemDruck->wert2);
    f.write(m_systemDruck->wert3);
    return f.status();
}

Acad::ErrorStatus QenAnschluss::readDwgFields(AcDbDwgFiler* filer)
{
    DwgItems f(filer);
    Acad::ErrorStatus es = readDwgData(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = f.read(&version)) != Acad::eOk)
        return es;
    // For a record of an unknown version the host is asked to keep the object as a proxy, so its
    // data is not misread.
    if (version > kRecordVersion || version < 1)
        return Acad::eMakeMeProxy;
    AcGePoint3d position;
    AcGeVector3d xVec;
    AcGeVector3d yVec;
    f.readPoint3d(&position);
    f.readVector3d(&xVec);
    f.readVector3d(&yVec);
    // Everything is read into locals and checked before members change, so a broken record does
    // not leave half a geometry.
    if (f.status() != Acad::eOk)
        return f.status();
    // A position that is not finite is ignored together with its axes, but reading goes on to keep
    // the place in the record.
    if (isFinite(position)) {
        setPosition(position);
        setCoords(xVec, yVec);
    }
    AcDbSoftPointerId partner;
    std::int32_t number = -1;
    f.readSoftPointerId(&partner);
    f.read(&number);
    if (f.status() != Acad::eOk)
        return f.status();
    m_conBauteilId = partner;
    m_conAnsNr = number;
    // Records of version 1 end before these values, and the present ones stay. A local takes the
    // reading, so a failure does not overwrite some of them.
    if (version >= 2) {
        QenAnschlussSystemDruck values;
        f.read(&values.druck);
        f.read(&values.wert2);
        f.read(&values.wert3);
        if (f.status() == Acad::eOk)
            *m_systemDruck = values;
    }
    m_version = kRecordVersion;
    return f.status();
}

Acad::ErrorStatus QenAnschluss::writeDxfFields(AcDbDxfFiler* filer) const
{
    const Acad::ErrorStatus es = writeDxfData(filer);
    if (es != Acad::eOk)
        return es;
    // Position and axes share one group code, as do version and partner number, so their order
    // alone tells them apart; readDxfFields has to follow it. The pressure values are not among
    // these items.
    filer->writeInt32(qenDxfCode(90), kRecordVersion);
    filer->writePoint3d(qenDxfCode(10), m_position);
    filer->writeVector3d(qenDxfCode(10), m_xVec);
    filer->writeVector3d(qenDxfCode(10), m_yVec);
    filer->writeObjectId(qenDxfCode(330), m_conBauteilId);
    filer->writeInt32(qenDxfCode(90), m_conAnsNr);
    return filer->filerStatus();
}

Acad::ErrorStatus QenAnschluss::readDxfFields(AcDbDxfFiler* filer)
{
    const Acad::ErrorStatus es = readDxfData(filer);
    if (es != Acad::eOk)
        return es;
    QenDxfItems items(filer);
    const double version = items.number();
    if (items.status() != Acad::eOk)
        return items.status();
    if (version > kRecordVersion || version < 1)
        return Acad::eMakeMeProxy;
    const AcGePoint3d position = items.point();
    const AcGeVector3d xVec = items.vector();
    const AcGeVector3d yVec = items.vector();
    const AcDbObjectId partner = items.objectId();
    const double number = items.number();
    if (items.status() != Acad::eOk)
        return items.status();
    m_position = position;
    m_xVec = xVec;
    m_yVec = yVec;
    m_conBauteilId = partner;
    // The number arrives as a double and is cut and limited before the cast, which is undefined
    // outside the integer's range: 2.9 becomes 2 and 3e9 becomes 2147483647.
    m_conAnsNr = static_cast<std::int32_t>(std::fmax(-2147483648.0, std::fmin(std::trunc(number), 2147483647.0)));
    m_version = kRecordVersion;
    return Acad::eOk;
}
