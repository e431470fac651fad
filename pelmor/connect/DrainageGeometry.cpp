/*
 * Computes the positions, offsets and bends used to join a consumer to a drainage pipe. The vector
 * helpers feed eccentricOffsetAtConnection, which turns the difference of two diameters into an
 * upward shift. The bend functions go from normal and DN to a dictionary key, then to a dictionary
 * of the parts set, then to a record and a new bend. Failure is reported by value, as an invalid
 * alignment, zero vector, null id, empty list or null pointer, so callers must test the result.
 */
#include "pelmor/connect/DrainageGeometry.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/partsdata/qenDbBogenDataDict.h"
#include "pelmor/partsdata/qenDbPipeBaseDataDict.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEps = 1e-10;

bool inRange(double v, double lo, double hi) { return v >= lo - kEps && v <= hi + kEps; }

}  // namespace

// Slides B along A's normal into the plane spanned by the pipe axis and B's normal, then follows
// B's normal to the axis. With the pipe on the X axis, A's normal along Z and B at (5,-3,-2) with
// normal Y, the plane is z = 0, the offset (0,0,2) and the axis point (5,0,0).
BranchAlignment alignBranchToPipeAxis(const qenDbRohr& pipe, const QenAnschluss& a, const QenAnschluss& b)
{
    BranchAlignment none;
    const AcGePoint3d p0 = pipe.startpoint();
    const AcGeVector3d d = pipe.richtVec();
    const AcGeVector3d na = a.getNormal(), nb = b.getNormal();
    const AcGeVector3d planeNormal = d.crossProduct(nb);
    // A branch parallel to the pipe spans no plane with it and would leave a zero vector to
    // normalise.
    if (planeNormal.isZeroLength())
        return none;
    const AcGePlane plane(p0, planeNormal.normal());
    AcGePoint3d x;
    if (!AcGeLine3d(b.getPosition(), na).intersectWith(plane, x))
        return none;
    AcGePoint3d y;
    if (!AcGeLine3d(x, nb).intersectWith(AcGeLine3d(p0, d), y))
        return none;
    const double signedDistance = (x - b.getPosition()).dotProduct(na.normal());
    return {true, signedDistance * na.normal(), y};
}

AcGeVector3d projectOnto(const AcGeVector3d& e, const AcGeVector3d& o)
{
    // The formula is a projection for unit e only; kIdentity is the zero vector here.
    if (!e.isUnitLength() || o.isZeroLength())
        return AcGeVector3d::kIdentity;
    return e.dotProduct(o) * e;
}

AcGeVector3d perpendicularInVerticalPlane(const AcGeVector3d& v)
{
    if (AcGeVector2d(v.x, v.y).isZeroLength())
        return AcGeVector3d::kZAxis;
    // The double product equals Z(v.v) - v(v.Z), whose z part is positive unless v is vertical,
    // hence upward: (1,0,1) gives (-1,0,1) before normalising.
    return v.crossProduct(AcGeVector3d::kZAxis).crossProduct(v).normal();
}

AcGeVector3d rotateAwayFrom(double angle, const AcGeVector3d& v, const AcGeVector3d& w)
{
    if (std::fabs(angle) <= kEps || !v.isUnitLength() || !w.isUnitLength() || v.isParallelTo(w))
        return AcGeVector3d::kIdentity;
    AcGeVector3d r = v;
    // Turning about v x -w moves v away from w: for v = X and w = Y the axis is -Z, and 90 degrees
    // takes X to -Y.
    r.rotateBy(angle, v.crossProduct(-w).normal());
    return r.normal();
}

AcGeVector3d eccentricOffset(const qenDbConnectedObject& fitting, int index, double fittingDiameter, double angle,
                             const qenDbConnectedObject& consumer, int number, const AcGeVector3d& direction)
{
    if (number < 0 || number >= consumer.getAnschlussCount(false))
        return AcGeVector3d::kIdentity;
    const QenAnschluss* end = consumer.getAnschluss(number);
    if (end == nullptr)
        return AcGeVector3d::kIdentity;
    return eccentricOffsetAtConnection(fitting, index, fittingDiameter, angle, *end, direction);
}

AcGeVector3d eccentricOffsetAtConnection(const qenDbConnectedObject& fitting, int index, double fittingDiameter,
                                         double angle, const QenAnschluss& connection, const AcGeVector3d& direction)
{
    const AcGeVector3d zero = AcGeVector3d::kIdentity;
    if (!(fittingDiameter > kEps) || index < 0 || index >= fitting.getAnschlussCount(false))
        return zero;
    const QenAnschluss* own = fitting.getAnschluss(index);
    if (own == nullptr)
        return zero;
    if (std::fabs(own->getDn() - connection.getDn()) <= kEps || !direction.isUnitLength())
        return zero;
    const double consumerDiameter = connection.getDurchmesser();
    if (!(consumerDiameter > kEps))
        return zero;
    // Diameters of 110 and 90 give h = 10, the distance between the two axes when the outer walls
    // are flush on one side.
    const double h = std::fabs(fittingDiameter - consumerDiameter) / 2.0;
    if (h <= kEps)
        return zero;
    // A zero angle yields a zero vector here, and therefore no offset.
    const AcGeVector3d r = rotateAwayFrom(angle, fitting.eingangVec(), direction);
    if (!r.isUnitLength())
        return zero;
    const AcGeVector3d u = perpendicularInVerticalPlane(r);
    if (!u.isUnitLength())
        return zero;
    // h is in millimetres; the zeinh factor brings it to drawing units.
    return (CorvexDbData::instance()->zeinh() * h) * u;
}

// DN 90 to 100 has one key for every direction, while DN 40 to 50 depends on the normal:
// horizontal and vertical have their own key and a sloping one, such as (0.6,0,0.8), gets none.
// The limits apply to squares, so in a unit normal a component of up to 0.001 still counts as
// zero.
CString drainageBendDictKey(const AcGeVector3d& normal, double dn)
{
    if (inRange(dn, 90.0, 100.0))
        return L"{7E446-91635-43}";
    if (inRange(dn, 40.0, 50.0)) {
        if (normal.z * normal.z <= 1e-6)
            return L"{7E446-917C-204}";
        if (normal.x * normal.x + normal.y * normal.y <= 1e-6)
            return L"{7E446-91711-9F}";
    }
    return CString();
}

AcDbObjectId findDrainageBendDict(const AcDbObjectId& partsSetId, const AcGeVector3d& normal, double dn,
                                  double pressure)
{
    if (partsSetId.isNull())
        return AcDbObjectId::kNull;
    std::vector<AcDbObjectId> ids;
    {
        // The braces close the parts set before its dictionaries are opened.
        AcDbObjectPointer<qenPartsSet> set(partsSetId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        set->getDataDicts(L"Boegen", pressure, ids);
    }
    const CString key = drainageBendDictKey(normal, dn);
    if (key.IsEmpty() || ids.empty())
        return AcDbObjectId::kNull;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenDbBogenDataDict> dict(id, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk && dict->getStrId() == key)
            return id;
    }
    return AcDbObjectId::kNull;
}

std::vector<double> drainageBendAngles(const QenAnschluss& connection, double pressure)
{
    std::vector<double> angles;
    const AcDbObjectId setId = getDrainagePartsSetId();
    if (setId.isNull())
        return angles;
    const AcDbObjectId dictId = findDrainageBendDict(setId, connection.getNormal(), connection.getDn(), pressure);
    // A null dictId makes the open fail, so that case ends in the empty list as well.
    AcDbObjectPointer<qenDbBogenDataDict> dict(dictId, AcDb::kForRead);
    // The call below reads level 2 with the DN as the first key, so other layouts are refused.
    if (dict.openStatus() != Acad::eOk || dict->getLeveldataCount() != 2)
        return angles;
    const double dn = connection.getDn();
    dict->getDataArray(2, &dn, nullptr, nullptr, nullptr, angles);
    return angles;
}

std::unique_ptr<qenDbBogen> createDrainageBend(const QenAnschluss& connection, const AcGeVector3d& direction,
                                               enFindBogenWinkelAbweichung mode, const AcGePoint3d& corner,
                                               double pressure, const CString& isoText, const AcDbObjectId& isoId,
                                               double isoThickness, const qenEntPropsContainer& props)
{
    const AcGeVector3d n = connection.getNormal();
    // Parallel includes opposite directions; in both cases the cross product below vanishes and
    // fixes no bend plane.
    if (n.isParallelTo(direction))
        return nullptr;
    const double dn = connection.getDn();
    const AcDbObjectId setId = getDrainagePartsSetId();
    if (setId.isNull())
        return nullptr;
    const AcDbObjectId dictId = findDrainageBendDict(setId, n, dn, pressure);
    if (dictId.isNull())
        return nullptr;
    const AcGeVector3d axis = n.crossProduct(direction).normal();
    const double angle = std::fabs(n.angleTo(direction, axis));
    const double degrees = angle * 180.0 / kPi;
    if (degrees < 5.0 - kEps || degrees > 180.0 + kEps)
        return nullptr;
    const qenBogenConstructUtils::BogenRecord record =
        qenBogenConstructUtils::findBogenRecord(dictId, dn, angle, connection.getVerbindungsTyp(), mode);
    if (record.recordId.isNull())
        return nullptr;
    auto bend = std::make_unique<qenDbBogen>();
    // The bend gets the record's angle, which may differ from the requested one, so its far end
    // need not point exactly along direction. axis x n is the in-plane vector square to n on the
    // side of direction: n = X and direction = Y give axis Z and the vector Y.
    qenBogenConstructUtils::setBogenData(bend.get(), CorvexDbData::instance()->zeinh(), props.color, props.layerId,
                                         props.linetypeId, props.lineWeight, pressure, record.reversed,
                                         record.recordId, eMitteMitte, isoText, isoThickness, isoId, 1, corner, n,
                                         axis.crossProduct(n).normal(), record.angle);
    return bend;
}

std::unique_ptr<qenDbBogen> createDrainageBendAt(const QenAnschluss& connection, const AcGeVector3d& direction,
                                                 enFindBogenWinkelAbweichung mode, double pressure,
                                                 const CString& isoText, const AcDbObjectId& isoId,
                                                 double isoThickness, const qenEntPropsContainer& props)
{
    std::unique_ptr<qenDbBogen> bend = createDrainageBend(connection, direction, mode, connection.getPosition(),
                                                          pressure, isoText, isoId, isoThickness, props);
    if (!bend)
        return nullptr;
    const QenAnschluss* start = bend->getAnschluss(0);
    if (start != nullptr) {
        // The bend was built with its corner on the connection, so its start can lie off it: a
        // start at (-50,0,0) for a connection at the origin is moved by (50,0,0).
        const AcGeVector3d move = connection.getPosition() - start->getPosition();
        if (!move.isZeroLength())
            bend->transformBy(AcGeMatrix3d::translation(move));
    }
    return bend;
}
