// The cable-tray part's single line: the axis of straight parts, reducers and offsets with the
// cut-out markers, the polyline along a bend, the run and branch lines of tees and crosses.
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiSubEntityTraits.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

std::unique_ptr<qenDbCableTrayLineDispRep>& sharedInstance()
{
    static std::unique_ptr<qenDbCableTrayLineDispRep> instance;
    return instance;
}

// The bend polyline, reused from draw to draw.
AcGePoint3dArray& linePoints()
{
    // Room for 16 points, growing by 16 at a time. A bend of n segments needs n + 3 points, so up
    // to 13 segments fit without growing.
    static AcGePoint3dArray points(16, 16);
    return points;
}

}  // namespace

qenDbCableTrayLineDispRep& qenDbCableTrayLineDispRep::shared()
{
    std::unique_ptr<qenDbCableTrayLineDispRep>& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<qenDbCableTrayLineDispRep>();
    return *instance;
}

// References handed out by shared() dangle after this; the next shared() call builds a new
// instance.
void qenDbCableTrayLineDispRep::releaseShared() { sharedInstance().reset(); }

// False comes back only when the stream holds no tray. A tray whose end count has no branch below
// draws nothing and still gives true.
bool qenDbCableTrayLineDispRep::draw(QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbCableTray* tray = stream.m_pObject != nullptr ? qenDbCableTray::cast(stream.m_pObject) : nullptr;
    if (tray == nullptr) {
        s_tray = nullptr;
        return false;
    }
    s_tray = tray;
    if (AcGiCommonDraw* draw = stream.commonDraw()) {
        AcGiSubEntityTraits& traits = draw->subEntityTraits();
        traits.setTrueColor(tray->entityColor());
        traits.setLineType(tray->linetypeId());
        traits.setLineWeight(tray->lineWeight());
    }
    const int count = tray->getAnschlussAnzahl(false);
    const double z = tray->objZeinh();
    // Positions are already in drawing units, while parameters, widths and diameters need the
    // factor z. The normals are made unit length so that multiplying by a distance moves exactly
    // that far.
    const auto point = [tray](int i) { return tray->getKanalAnschluss(i)->getPosition(); };
    const auto normal = [tray](int i) { return tray->getKanalAnschluss(i)->getNormal().normal(); };
    AcGePoint3dArray& points = linePoints();
    // The array is shared between draws, so the previous part's points have to go first; its
    // memory is kept.
    points.setLogicalLength(0);

    if (count == 2 && tray->getParameterDouble(15) != 0.0) {
        const double angle = tray->getParameterDouble(15) * std::numbers::pi / 180.0;
        int n = tray->getParameterInt(1);
        if (n == 0) {
            // The tray's own segment count, as its body would take it.
            qenDbCableTrayBodyDispRep::setTolerances(stream, *tray);
            // Share of the full circle times s_segments, rounded to the nearest whole: with 24
            // segments, 90 degrees gives 6, while 5 degrees gives 0.33 and is raised to 1. This
            // keeps the division angle / n below defined.
            n = std::max(1, static_cast<int>(std::floor(std::fabs(angle) / (2.0 * std::numbers::pi) * s_segments + 0.5)));
        }
        const double d0 = tray->getKanalAnschluss(0)->istRund() ? tray->getAnschlussDurchmesser(0)
                                                                 : tray->getAnschlussBreite(0);
        const double d1 = tray->getKanalAnschluss(1)->istRund() ? tray->getAnschlussDurchmesser(1)
                                                                 : tray->getAnschlussBreite(1);
        // Two segments, or differing parameters 2 and 4, are drawn as one kink through midpoint(),
        // without building an arc.
        if (n == 2 || tray->getParameterDouble(2) != tray->getParameterDouble(4)) {
            points.append(point(0));
            points.append(tray->midpoint());
            points.append(point(1));
        } else {
            const double h0 = d0 / 2.0 * z, h1 = d1 / 2.0 * z;
            const AcGeVector3d n0 = normal(0), n1 = normal(1);
            // End 0 steps back by parameter 6 and end 1, further down, by parameter 5, both
            // against the end's normal, to where the arc begins and stops.
            AcGePoint3d start = point(0) - n0 * (tray->getParameterDouble(6) * z);
            AcGePoint3d centre = tray->konstruktionspunkt(0);
            // With half widths of 100 and 150, start and centre both move 50 against n0; with 150
            // and 100 only the centre moves, 50 against n1.
            if (h0 < h1) {
                start -= n0 * (h1 - h0);
                centre -= n0 * (h1 - h0);
            } else if (h0 > h1) {
                centre -= n1 * (h0 - h1);
            }
            points.append(point(0));
            points.append(start);
            const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle / n, tray->normal(), centre);
            AcGePoint3d p = start;
            // Only the n - 1 inner points come from turning. The arc's last point is computed from
            // end 1 itself, so rounding in the repeated turns cannot shift the outlet.
            for (int i = 1; i < n; ++i) {
                p = turn * p;
                points.append(p);
            }
            points.append(point(1) - n1 * (tray->getParameterDouble(5) * z));
            points.append(point(1));
        }
        stream.polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), nullptr, -1);
        return true;
    }
    if (count == 2) {
        points.append(point(0));
        AcGePlane plane0, plane1;
        // An offset kinks where the lines along the end normals pierce the two side planes. A line
        // parallel to its plane has no hit, and that kink is left out.
        if (tray->isEtage() != 0 && tray->getSeitenEbenen(plane0, plane1) != 0) {
            AcGePoint3d hit;
            if (AcGeLine3d(point(0), normal(0)).intersectWith(plane0, hit))
                points.append(hit);
            if (AcGeLine3d(point(1), normal(1)).intersectWith(plane1, hit))
                points.append(hit);
        } else {
            const double e = tray->getParameterDouble(17) * z;
            points.append(point(0) - normal(0) * e);
            points.append(point(1) - normal(1) * e);
        }
        points.append(point(1));
        for (int i = 0; i + 1 < points.length(); ++i)
            stream.cachedLine(points[i], points[i + 1]);
        // Markers are dropped perpendicularly onto the straight line from first to last point,
        // even when the drawn line is kinked. With that line along x from the origin, a cut-out at
        // (300, 80, 0) is joined to (300, 0, 0).
        const AcGePoint3d first = points.first();
        const AcGeVector3d axis = points.last() - first;
        for (int i = 0; i < tray->getAusschnittAnzahl(); ++i) {
            const AcGePoint3d cut = tray->getKanalAusschnitt(i)->getPosition();
            if (axis.isZeroLength())
                continue;
            const AcGeVector3d u = axis.normal();
            stream.cachedLine(cut, first + u * (cut - first).dotProduct(u));
        }
        return true;
    }
    if (count == 3 || count == 4) {
        stream.cachedLine(point(0), point(1));
        stream.cachedLine(tray->getMittelpunkt(), point(2));
        if (count == 4)
            stream.cachedLine(tray->basePoint2(), point(3));
    }
    return true;
}

// Points are only appended, so those already in snapPoints stay. An entity that is not a tray adds
// nothing and still returns eOk.
Acad::ErrorStatus qenDbCableTrayLineDispRep::getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity* entity,
                                                                   AcDb::OsnapMode osnapMode, AcGsMarker,
                                                                   const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                                   const AcGeMatrix3d& viewXform,
                                                                   AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    const qenDbCableTray* tray = entity != nullptr ? qenDbCableTray::cast(entity) : nullptr;
    if (tray == nullptr)
        return Acad::eOk;
    const int ends = tray->getAnschlussAnzahl(false);
    switch (osnapMode) {
    case AcDb::kOsModeEnd:
        for (int i = 0; i < ends; ++i)
            snapPoints.append(tray->getKanalAnschluss(i)->getPosition());
        for (int i = 0; i < tray->getAusschnittAnzahl(); ++i)
            snapPoints.append(tray->getKanalAusschnitt(i)->getPosition());
        break;
    // length() is in drawing units, so half of it along richtVec() from the start needs no factor
    // z.
    case AcDb::kOsModeMid:
        if (tray->isKanal() != 0)
            snapPoints.append(tray->startpoint() + tray->richtVec() * (tray->length() / 2.0));
        else
            snapPoints.append(tray->getMittelpunkt());
        break;
    case AcDb::kOsModeIns:
        if (ends >= 3)
            snapPoints.append(tray->getMittelpunkt());
        break;
    case AcDb::kOsModeNear: qenCableTrayAppendNearest(*tray, pickPoint, viewXform, snapPoints); break;
    default: break;
    }
    return Acad::eOk;
}
