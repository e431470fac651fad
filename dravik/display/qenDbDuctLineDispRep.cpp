// The single-line form of duct parts: lines along the axis, and its object-snap points.
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

std::unique_ptr<qenDbDuctLineDispRep>& sharedInstance()
{
    // A function-local static is built on first call, so the holder is ready whatever the
    // initialisation order of other globals.
    static std::unique_ptr<qenDbDuctLineDispRep> instance;
    return instance;
}

void lines(QenStreamAcad& stream, const AcGePoint3dArray& points)
{
    // Each point is joined to the next: four points give three lines, and an empty or single-point
    // array gives none.
    for (int i = 0; i + 1 < points.length(); ++i)
        stream.cachedLine(points[i], points[i + 1]);
}

// Half the nominal size of a connection in drawing units (diameter when round, else width).
double halfSize(const qenDbDuctAnschluss& end, double unit)
{
    return (end.istRund() ? end.getDurchmesser() : end.getBreite()) / 2.0 * unit;
}

}  // namespace

qenDbDuctLineDispRep::qenDbDuctLineDispRep() = default;
qenDbDuctLineDispRep::~qenDbDuctLineDispRep() = default;

qenDbDuctLineDispRep& qenDbDuctLineDispRep::shared()
{
    // The holder is taken by reference so that the new instance is stored in it and the next call
    // finds it.
    std::unique_ptr<qenDbDuctLineDispRep>& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<qenDbDuctLineDispRep>();
    return *instance;
}

// This destroys the instance, so references obtained from shared() end here; a later call to
// shared() would make a new one.
void qenDbDuctLineDispRep::releaseShared() { sharedInstance().reset(); }

bool qenDbDuctLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbDuct* duct = takePartOf(stream);
    if (duct == nullptr)
        return false;
    // Parameter 15 is in degrees, so 90 becomes about 1.5708. Exactly zero selects the straight
    // branch below, and other values the bend.
    const double angle = duct->getParameterDouble(15) * std::numbers::pi / 180.0;
    if (AcGiCommonDraw* draw = stream.commonDraw()) {
        AcGiSubEntityTraits& traits = draw->subEntityTraits();
        traits.setTrueColor(duct->entityColor());
        traits.setLineType(duct->linetypeId());
        traits.setLineWeight(duct->lineWeight());
    }
    const int count = duct->getAnschlussCount(false);
    const double unit = duct->objZeinh();
    // Both helpers dereference the connection directly, so they may be called only with an index
    // below count.
    const auto position = [duct](int i) { return duct->getKanalAnschluss(i)->getPosition(); };
    const auto normalOf = [duct](int i) { return duct->getKanalAnschluss(i)->getNormal().normal(); };
    AcGePoint3dArray points(0, 8);
    if (count == 2 && duct->isFlexrohr()) {
        // The curve points are computed on first need and kept on the part. Lines are drawn only
        // for a part that has an object id and at least two curve points.
        if (!duct->flexControlPoints().isEmpty()) {
            if (duct->flexCurvePoints().isEmpty())
                duct->setupFlexCurvePoints();
            if (!duct->objectId().isNull() && duct->flexCurvePoints().length() > 1)
                lines(stream, duct->flexCurvePoints());
        }
    } else if (count == 2 && angle == 0.0) {
        const AcGePoint3d p0 = position(0), p1 = position(1);
        const AcGeVector3d n0 = normalOf(0), n1 = normalOf(1);
        // The normals point outward, so subtracting them steps into the part: with p0 at x = 0, a
        // normal of -1 along x and e = 100, the inner point lies at x = 100.
        const double e = duct->getParameterDouble(17) * unit;
        points.append(p0);
        AcGePlane first, second;
        if (duct->isEtage() && duct->getCutPlanesEtage(first, second) != 0) {
            AcGePoint3d hit;
            // The axis line from each end is cut with its plane to find the kink. A line parallel
            // to its plane adds no point, and the neighbours are joined directly.
            if (AcGeLine3d(p0, p0 - n0).intersectWith(first, hit))
                points.append(hit);
            if (AcGeLine3d(p1, p1 - n1).intersectWith(second, hit))
                points.append(hit);
        } else {
            points.append(p0 - n0 * e);
            points.append(p1 - n1 * e);
        }
        points.append(p1);
        lines(stream, points);
        // These are references into the array, so nothing may be appended while they are in use.
        const AcGePoint3d& from = points[0];
        const AcGePoint3d& to = points[points.length() - 1];
        // Coincident ends give no direction for an axis. Otherwise each cut-out is joined to the
        // foot of its perpendicular on the endless line through both ends.
        if (!from.isEqualTo(to)) {
            const AcGeLine3d axis(from, to);
            for (int i = 0; i < duct->getAusschnittCount(); ++i)
                if (const qenDbDuctAusschnitt* cut = duct->getKanalAusschnitt(i))
                    stream.cachedLine(cut->getPosition(), axis.closestPointTo(cut->getPosition()));
        }
    } else if (count == 2) {
        const qenDbDuctAnschluss& a = *duct->getKanalAnschluss(0);
        const qenDbDuctAnschluss& b = *duct->getKanalAnschluss(1);
        const double r0 = halfSize(a, unit), r1 = halfSize(b, unit);
        const int n = bendSteps(*duct, angle, currentSegmentsFor(stream, *duct));
        // The static array keeps its memory between draws, so its length must be set back to zero
        // before each use.
        static AcGePoint3dArray bend(0, 8);
        bend.setLogicalLength(0);
        const AcGePoint3d p0 = position(0), p1 = position(1);
        const AcGeVector3d n0 = normalOf(0), n1 = normalOf(1);
        // With two steps, or with parameters 2 and 4 unequal, the bend is drawn as a corner
        // through the part's midpoint instead of an arc.
        if (n == 2 || duct->getParameterDouble(2) != duct->getParameterDouble(4)) {
            bend.append(p0);
            bend.append(duct->midpoint());
            bend.append(p1);
        } else {
            AcGePoint3d q = p0 - n0 * (duct->getParameterDouble(6) * unit);
            AcGePoint3d centre = duct->arcCenter();
            // Unequal ends shift the arc by the difference of the half sizes. For 100 and 150 both
            // start point and centre move 50 inward along the first normal; for 150 and 100 only
            // the centre moves, against the second normal.
            if (r0 < r1) {
                q -= n0 * (r1 - r0);
                centre -= n0 * (r1 - r0);
            } else if (r0 > r1) {
                centre -= n1 * (r0 - r1);
            }
            const AcGeMatrix3d turn = bendTurn(*duct, angle, n, centre);
            bend.append(p0);
            bend.append(q);
            // The same turn is applied to the previous point each time, giving n - 1 further arc
            // points. With n = 5 that is q and four more, and with the two points at either end
            // the polyline has p0, five arc points, the inner end point and p1.
            for (int k = 1; k < n; ++k) {
                q.transformBy(turn);
                bend.append(q);
            }
            bend.append(p1 - n1 * (duct->getParameterDouble(5) * unit));
            bend.append(p1);
        }
        stream.polyline(static_cast<std::uint32_t>(bend.length()), bend.asArrayPtr(), nullptr, -1);
    } else if (count == 3) {
        const AcGePoint3d p0 = position(0), p1 = position(1), p2 = position(2);
        if (duct->isHosenstueck()) {
            const AcGeVector3d n0 = normalOf(0);
            const double e = duct->getParameterDouble(17) * unit;
            // Points 1, 2 and 4 are the inner ends of the three stubs. The first normal serves for
            // all of them: it is subtracted at connection 0 and added at the two opposite
            // connections. The last two index pairs join the first stub to each of the others.
            const AcGePoint3d list[6] = {p0, p0 - n0 * e, p1 + n0 * e, p1, p2 + n0 * e, p2};
            static constexpr int kLines[5][2] = {{0, 1}, {2, 3}, {4, 5}, {1, 2}, {1, 4}};
            for (const auto& line : kLines)
                stream.cachedLine(list[line[0]], list[line[1]]);
        } else {
            stream.cachedLine(p0, p1);
            // The branch line starts at the insertion point and ends at the third connection.
            stream.cachedLine(duct->insertionPoint(), p2);
        }
    } else if (count == 4) {
        stream.cachedLine(position(0), position(1));
        stream.cachedLine(duct->insertionPoint(), position(2));
        // The fourth connection has its own foot point on the part, separate from the insertion
        // point used by the third.
        stream.cachedLine(duct->basePoint2(), position(3));
    }
    return true;
}

Acad::ErrorStatus qenDbDuctLineDispRep::getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity* entity,
                                                              AcDb::OsnapMode osnapMode, AcGsMarker,
                                                              const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                              const AcGeMatrix3d& viewXform,
                                                              AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    // The entity may be null or of another class; both end with eOk and no points, so the caller
    // sees no error.
    const qenDbDuct* duct = entity != nullptr ? qenDbDuct::cast(entity) : nullptr;
    if (duct == nullptr)
        return Acad::eOk;
    const int count = duct->getAnschlussCount(false);
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        for (int i = 0; i < count; ++i)
            snapPoints.append(duct->getKanalAnschluss(i)->getPosition());
        for (int i = 0; i < duct->getAusschnittCount(); ++i)
            snapPoints.append(duct->getKanalAusschnitt(i)->getPosition());
        break;
    case AcDb::kOsModeMid:
        // A straight duct offers the point half its length along the axis, while other parts offer
        // their insertion point.
        if (duct->isKanal())
            snapPoints.append(duct->startpoint() + duct->richtVec() * (duct->length() / 2.0));
        else
            snapPoints.append(duct->insertionPoint());
        break;
    case AcDb::kOsModeIns:
        // With two connections the insertion point is not offered; from three on it is, as the
        // place where branch lines start.
        if (count >= 3)
            snapPoints.append(duct->insertionPoint());
        break;
    case AcDb::kOsModeNear:
        qenDuctAppendNearest(*duct, pickPoint, viewXform, snapPoints);
        break;
    default:
        break;
    }
    return Acad::eOk;
}
