// Bodies of bends (curved turn about the arc centre) and angles (one mitre), with their ladder
// rails and rungs, the silhouettes of curved walls and the mitre lines.
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/QenStreamAcad.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double whole(double v) { return std::floor(v + 0.5); }

}  // namespace

bool qenDbCableTrayBodyUtils::buildRichtungsaenderung(bool arc, QenStreamAcad& stream, QenDispRepTData&)
{
    qenDbCableTray& tray = *s_tray;
    const qenDbCableTrayAnschluss& a0 = *tray.getKanalAnschluss(0);
    const qenDbCableTrayAnschluss& a1 = *tray.getKanalAnschluss(1);
    const double z = s_zeinh;
    const double degrees = tray.getParameterDouble(15);
    const double angle = degrees * std::numbers::pi / 180.0;
    const AcGeVector3d axis = tray.normal();
    const AcGePoint3d centre = tray.konstruktionspunkt(0);
    const AcGeVector3d n0 = a0.getNormal().normal();
    const AcGeVector3d n1 = a1.getNormal().normal();
    const int w0 = s_workStart[0], w1 = s_workStart[1];
    const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
    const double w = s_rungWidth, s = s_rungSpacing;

    if (!arc) {
        // The mitre ring where the corner lines of both legs meet.
        const int mitre = s_vertices.length();
        for (int k = 0; k < 4; ++k) {
            const AcGePoint3d p = s_vertices[w0 + k];
            const AcGePoint3d q = s_vertices[s_ringStart[1] + k];
            AcGePoint3d hit;
            if (!AcGeLine3d(p, n0).intersectWith(AcGeLine3d(q, n1), hit))
                hit = p + (q - p) / 2.0;
            s_vertices.append(hit);
        }
        s_turnFirst = mitre;
        s_turnRings = 1;
        connectRings(w0, mitre, 4, 0, 0);
        connectRings(mitre, w1, 4, 0, 0);
        if (s_ladder) {
            const AcGePoint3d railA[3] = {s_vertices[s_ringStart[0] + b], s_vertices[mitre + b],
                                          s_vertices[s_ringStart[1] + b]};
            const AcGePoint3d railB[3] = {s_vertices[s_ringStart[0] + c], s_vertices[mitre + c],
                                          s_vertices[s_ringStart[1] + c]};
            const AcGeVector3d across = (railB[0] - railA[0]).normal();
            const bool flat = tray.getParameterDouble(1) > tray.getParameterDouble(2);
            addLadderRails(railA, 3, w, across, flat);
            addLadderRails(railB, 3, w, -across, flat);
        }
        setEdgeTraits(stream);
        stream.cachedLine(s_vertices[mitre + 0], s_vertices[mitre + 3]);
        stream.cachedLine(s_vertices[mitre + 1], s_vertices[mitre + 2]);
        return true;
    }

    // Segments: the tray's own count shows its joints; else one per 22.5 degrees, joints hidden.
    const int own = tray.getParameterInt(1);
    const bool joints = own > 0;
    const int n = joints ? own : std::max(1, static_cast<int>(whole(std::fabs(degrees) / 22.5)));
    const std::uint8_t flag = joints ? 1 : 0;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(angle / n, axis, centre);
    int previous = w0;
    s_turnFirst = s_vertices.length();
    s_turnRings = n - 1;
    for (int i = 1; i < n; ++i) {
        const int ring = s_vertices.length();
        for (int k = 0; k < 4; ++k)
            s_vertices.append(turn * s_vertices[previous + k]);
        connectRings(previous, ring, 4, flag, flag);
        previous = ring;
    }
    connectRings(previous, w1, 4, flag, flag);

    if (s_ladder) {
        const double l0 = tray.getParameterDouble(6) * z;
        const double l1 = tray.getParameterDouble(5) * z;
        thread_local AcGePoint3dArray railA(16, 16), railB(16, 16);
        const auto rail = [&](AcGePoint3dArray& points, const AcGePoint3d& start) {
            points.setLogicalLength(0);
            points.append(start);
            points.append(start - n0 * l0);
            for (int i = 0; i < n; ++i)
                points.append(turn * points.last());
            points.append(points.last() + n1 * l1);
        };
        rail(railA, s_vertices[s_ringStart[0] + b]);
        rail(railB, s_vertices[s_ringStart[0] + c]);
        const AcGeVector3d across = (railB[0] - railA[0]).normal();
        const bool flat = axis.isParallelTo(across);
        addLadderRails(railA.asArrayPtr(), railA.length(), w, across, flat);
        addLadderRails(railB.asArrayPtr(), railB.length(), w, -across, flat);
        if (s + w > 0.0) {
            const AcGePoint3d a = railA[0], bb = railB[0];
            const int m0 = static_cast<int>(whole(l0 / (s + w)));
            for (int k = 0; k < m0; ++k) {
                const AcGeVector3d shift = -n0 * (k * (s + w));
                addQuad(a + shift, bb + shift, bb + shift - n0 * w, a + shift - n0 * w);
            }
            AcGePoint3d rung[4] = {a - n0 * (l0 - w / 2.0), bb - n0 * (l0 - w / 2.0), bb - n0 * (l0 + w / 2.0),
                                   a - n0 * (l0 + w / 2.0)};
            for (int i = 0; i <= n; ++i) {
                addPolygon(rung, 4);
                for (AcGePoint3d& p : rung)
                    p = turn * p;
            }
            const AcGePoint3d a1e = railA.last(), b1e = railB.last();
            const int m1 = static_cast<int>(whole(l1 / (s + w)));
            for (int k = 0; k < m1; ++k) {
                const AcGeVector3d shift = -n1 * (k * (s + w));
                addQuad(a1e + shift, b1e + shift, b1e + shift - n1 * w, a1e + shift - n1 * w);
            }
        }
    }

    // Silhouettes of the curved walls where the view grazes them.
    AcGeVector3d view;
    stream.viewDirection(view);
    const AcGeVector3d y = a0.getYVec().normal();
    if (view.isZeroLength() || view.isParallelTo(y))
        return true;
    const double h = a0.getHoehe() * z;
    const AcGePoint3d lower = centre - y * (h / 2.0);
    const AcGePoint3d upper = centre + y * (h / 2.0);
    const AcGeVector3d s0 = (a0.getPosition() - n0 * (tray.getParameterDouble(17) * z)) - centre;
    if (s0.isZeroLength())
        return true;
    AcGeVector3d s1 = s0;
    s1.rotateBy(angle, y);
    AcGeVector3d t = y.crossProduct(view).normal();
    const AcGePlane plane(centre, s0, s1.isParallelTo(s0) ? y.crossProduct(s0) : s1);
    const double from = s0.angleOnPlane(plane);
    const double to = s1.angleOnPlane(plane);
    const auto between = [&](double a) { return a > std::min(from, to) && a < std::max(from, to); };
    if (!between(t.angleOnPlane(plane)))
        t = -t;
    if (!between(t.angleOnPlane(plane)))
        return true;
    setEdgeTraits(stream);
    const double inner = tray.getParameterDouble(11) * z;
    const double outer = (a0.getBreite() + tray.getParameterDouble(11)) * z;
    if (s_openSide != 3)
        stream.cachedLine(lower + t * inner, upper + t * inner);
    if (s_openSide != 1)
        stream.cachedLine(lower + t * outer, upper + t * outer);
    return true;
}
