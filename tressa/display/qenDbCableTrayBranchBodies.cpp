// Bodies of tees and crosses: quarter arcs at the inner corners, wall strips along the outline,
// floor and cover over the whole outline, and the rails and rungs of ladders.
#include "tressa/display/qenDbCableTrayBodyUtils.h"

#include "tressa/tray/qenDbCableTray.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Both builders walk the outline once, starting at corner 0 of connection 0's working ring, and
// collect lower corner indices in f and the matching upper ones in g. addCornerArc adds the turned
// points and their wall quads on the way, and closeOutline makes floor and cover from the two
// finished lists. The rings, the unit and the ladder values must already be in the module-wide
// state, since corners are addressed by index from the ring starts. Ladders then get rails and
// rungs measured from the connection rings. Without the needed branch connection nothing is added
// and the answer is still true.
double whole(double v) { return std::floor(v + 0.5); }

// A radius of the tray in drawing units; 0 counts as one object unit.
double radius(const qenDbCableTray& tray, int parameter, double z)
{
    const double r = tray.getParameterDouble(parameter);
    return (r == 0.0 ? 1.0 : r) * z;
}

// Above, with room for rounding.
bool longer(double value, double limit) { return value > limit + 1e-9 * std::max(1.0, std::fabs(limit)); }

}  // namespace

// Only the turned indices go into f and g. The corners at both ends are the caller's to append, in
// outline order, before and after the call.
void qenDbCableTrayBodyUtils::addCornerArc(int lower, int upper, const AcGeVector3d& shift, const AcGePoint3d& centre,
                                           int toLower, int toUpper, AcArray<std::int32_t>& f,
                                           AcArray<std::int32_t>& g)
{
    const AcGeVector3d axis = s_tray->normal();
    // The shift moves the start of the turn along the wall to where the rounding begins. This
    // point is not stored, so the first quad runs from the unshifted corner straight to the first
    // turned pair.
    const AcGePoint3d start = s_vertices[lower] + shift;
    // The sense that carries the start towards the corner the arc leads to.
    const double sense = (start - centre).crossProduct(s_vertices[toLower] - centre).dotProduct(axis) >= 0.0 ? 1.0 : -1.0;
    // Halves round up: 18 segments give 4.5 and so 5 steps of 18 degrees. While s_segments is 0,
    // the lower limit of 1 avoids a division by zero below and gives a single step of 90 degrees.
    const int steps = std::max(1, static_cast<int>(whole(s_segments / 4.0)));
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(sense * std::numbers::pi / 2.0 / steps, axis, centre);
    // The mask keeps the index within the four entries; a fifth arc would overwrite the first one.
    ArcChain& chain = s_arcs[s_arcCount++ & 3];
    chain.fromLower = lower;
    chain.fromUpper = upper;
    // The pairs follow each other from here: step i has its lower vertex at first + 2 * i and its
    // upper one directly after it.
    chain.first = s_vertices.length();
    chain.steps = steps;
    chain.toLower = toLower;
    chain.toUpper = toUpper;
    AcGePoint3d low = start;
    AcGePoint3d high = s_vertices[upper] + shift;
    int prevLow = lower, prevHigh = upper;
    for (int i = 0; i < steps; ++i) {
        low = turn * low;
        high = turn * high;
        const int at = s_vertices.length();
        s_vertices.append(low);
        s_vertices.append(high);
        // The edges along the arc are visible and the upright edges between steps are hidden, so
        // the rounding shows as one smooth wall.
        addQuad(prevLow, at, at + 1, prevHigh, 1, 0, 1, 0);
        f.append(at);
        g.append(at + 1);
        prevLow = at;
        prevHigh = at + 1;
    }
    // Covers the straight rest of the wall up to the target corner; the quad has no width when the
    // arc already ends there.
    addQuad(prevLow, toLower, toUpper, prevHigh, 1, 0, 1, 0);
}

// Turns the collected lists into the two large faces. Both lists are changed in place, so they are
// used up after this call.
void qenDbCableTrayBodyUtils::closeOutline(AcArray<std::int32_t>& f, AcArray<std::int32_t>& g, bool cross)
{
    if (f.length() > 0) {
        const std::int32_t last = f.last();
        f.removeLast();
        f.insertAt(0, last);
    }
    if (g.length() > 0) {
        // Only the starting corner differs between the two cases. From 1 2 3 4 a cross gives 2 3 4
        // 1 and, reversed, 1 4 3 2; a tee gives 4 1 2 3 and, reversed, 3 2 1 4, which is the same
        // cycle.
        if (cross) {
            const std::int32_t first = g.first();
            g.removeFirst();
            g.append(first);
        } else {
            const std::int32_t last = g.last();
            g.removeLast();
            g.insertAt(0, last);
        }
        // The reversal makes g run against f, so the two faces point in opposite directions.
        g.reverse();
    }
    // One all-hidden flag list, as long as the longer outline, serves both faces; the wall quads
    // already show these edges. It is kept between calls, so every flag is reset.
    thread_local AcArray<std::uint8_t> hidden(64, 64);
    hidden.setLogicalLength(std::max(f.length(), g.length()));
    for (int i = 0; i < hidden.length(); ++i)
        hidden[i] = 0;
    if (!isSideLeftOut(0))
        addPolygon(f.asArrayPtr(), hidden.asArrayPtr(), f.length());
    if (!isSideLeftOut(2))
        addPolygon(g.asArrayPtr(), hidden.asArrayPtr(), g.length());
}

// Rails and rungs along a branch: rail A from corner b + 1, rail B from corner b of its
// connection ring, into the part for p9 + B1 - B0.
void qenDbCableTrayBodyUtils::branchLadder(int branch, bool endRung)
{
    const qenDbCableTray& tray = *s_tray;
    // The connection is used without a null test, so the caller must have made sure that this
    // branch exists.
    const qenDbCableTrayAnschluss& end = *tray.getKanalAnschluss(branch);
    const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
    const double length =
        (tray.getParameterDouble(9) + tray.getParameterDouble(4) - tray.getParameterDouble(2)) * s_zeinh;
    // The end normal points out of the part, so its reverse leads from the branch end towards the
    // run.
    const AcGeVector3d dir = -end.getNormal().normal();
    const AcGePoint3d a0 = s_vertices[s_ringStart[branch] + c];
    const AcGePoint3d b0 = s_vertices[s_ringStart[branch] + b];
    addLadderRungs(a0, b0, a0 + dir * length, b0 + dir * length, dir, true, endRung);
}

// The outline order is W0, first arc, W2, W2 + 1, second arc, W1, W1 + 1, W0 + 1. Corners 0 and 1
// of a ring go to f, corners 3 and 2 to g.
bool qenDbCableTrayBodyUtils::buildAbzweig()
{
    qenDbCableTray& tray = *s_tray;
    if (tray.isAbzweig() && tray.getKanalAnschluss(2) != nullptr) {
        const double z = s_zeinh;
        const auto p = [&](int i) { return tray.getParameterDouble(i) * z; };
        const double e = p(17);
        const double r1 = radius(tray, 11, z), r2 = radius(tray, 12, z);
        const double b0 = p(2), b1 = p(4), b2 = p(8);
        const double run = tray.length();
        const AcGeVector3d d = tray.richtVec();
        const int W0 = s_workStart[0], W1 = s_workStart[1], W2 = s_workStart[2];
        thread_local AcArray<std::int32_t> f(64, 64), g(64, 64);
        f.setLogicalLength(0);
        g.setLogicalLength(0);
        f.append(W0);
        g.append(W0 + 3);
        // With p(10) = 300, r1 = 100 and e = 20 the arc starts 180 along the run; a negative rest
        // leaves it at the corner.
        const double h = p(10) - r1 - e;
        addCornerArc(W0, W0 + 3, h > 0.0 ? d * h : AcGeVector3d(), tray.konstruktionspunkt(0), W2, W2 + 3, f, g);
        // W2 joins the outline only if a straight piece remains after the arc. Otherwise the arc
        // already ends there and the face would get the same point twice.
        if (longer(p(5) + b1 + p(9), e + r1 + b0)) {
            f.append(W2);
            g.append(W2 + 3);
        }
        f.append(W2 + 1);
        g.append(W2 + 2);
        const double r = p(9) - r2 - e;
        const AcGeVector3d into2 = -tray.getKanalAnschluss(2)->getNormal().normal();
        addCornerArc(W2 + 1, W2 + 2, r > 0.0 ? into2 * r : AcGeVector3d(), tray.konstruktionspunkt(1), W1, W1 + 3, f,
                     g);
        if (longer(run, p(10) + b2 + r2 + e)) {
            f.append(W1);
            g.append(W1 + 3);
        }
        f.append(W1 + 1);
        g.append(W1 + 2);
        f.append(W0 + 1);
        g.append(W0 + 2);
        // The wall opposite the branch is one flat quad; its two edges at the ends are hidden.
        addQuad(W0 + 2, W0 + 1, W1 + 1, W1 + 2, 0, 1, 0, 1);
        closeOutline(f, g, false);

        if (s_ladder) {
            const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
            addLadderRungs(s_vertices[s_ringStart[0] + b], s_vertices[s_ringStart[0] + c],
                           s_vertices[s_ringStart[1] + b], s_vertices[s_ringStart[1] + c], d, true, true);
            branchLadder(2, false);
            const double w = s_rungWidth;
            // Must match the length in branchLadder, so that the arcs begin from the inner ends of
            // the branch rails.
            const double length = p(9) + b1 - b0;
            const AcGePoint3d a0 = s_vertices[s_ringStart[2] + c] + into2 * length;
            const AcGePoint3d bb0 = s_vertices[s_ringStart[2] + b] + into2 * length;
            const AcGePoint3d k0 = tray.konstruktionspunkt(0), k1 = tray.konstruktionspunkt(1);
            const auto nearer = [](const AcGePoint3d& x, const AcGePoint3d& y, const AcGePoint3d& to) {
                return x.distanceTo(to) <= y.distanceTo(to) ? x : y;
            };
            // A radius not above the rail width leaves no room for a curved strip. Otherwise the
            // start lies r1 back out along the rail nearer to the centre.
            if (r1 > w) {
                const AcGePoint3d s = nearer(a0, bb0, k0) - into2 * r1;
                addArcRail(s, s + d * w, tray.normal(), k0, -std::numbers::pi / 2.0);
            }
            if (r2 > w) {
                const AcGePoint3d s = nearer(a0, bb0, k1) - into2 * r2;
                addArcRail(s, s - d * w, tray.normal(), k1, std::numbers::pi / 2.0);
            }
        }
    }
    return true;
}

// Four arcs close the whole outline, so unlike the tee there is no straight wall to add. None of
// them is shifted: each turn starts at its working corner.
bool qenDbCableTrayBodyUtils::buildDoppelabzweig()
{
    qenDbCableTray& tray = *s_tray;
    if (tray.getKanalAnschluss(3) == nullptr)
        return true;
    const double z = s_zeinh;
    const auto p = [&](int i) { return tray.getParameterDouble(i) * z; };
    const double e = p(17);
    const double r1 = radius(tray, 11, z), r2 = radius(tray, 12, z), r3 = radius(tray, 13, z),
                 r4 = radius(tray, 14, z);
    const double b0 = p(2), b1 = p(4), b2 = p(8);
    const double run = tray.length();
    const AcGeVector3d d = tray.richtVec();
    const int W0 = s_workStart[0], W1 = s_workStart[1], W2 = s_workStart[2], W3 = s_workStart[3];
    thread_local AcArray<std::int32_t> f(64, 64), g(64, 64);
    f.setLogicalLength(0);
    g.setLogicalLength(0);
    f.append(W0);
    g.append(W0 + 3);
    const AcGeVector3d none;
    addCornerArc(W0, W0 + 3, none, tray.konstruktionspunkt(0), W2, W2 + 3, f, g);
    // Both branches and both radii on this side count: 2 * 300 + 200 = 800 against 100 + 200 + 100
    // + 2 * 50 = 500 leaves a straight piece, so W2 is added.
    if (longer(2.0 * p(9) + b1, r1 + b0 + r4 + 2.0 * e)) {
        f.append(W2);
        g.append(W2 + 3);
    }
    f.append(W2 + 1);
    g.append(W2 + 2);
    addCornerArc(W2 + 1, W2 + 2, none, tray.konstruktionspunkt(1), W1, W1 + 3, f, g);
    if (longer(run, p(10) + b2 + r2 + e)) {
        f.append(W1);
        g.append(W1 + 3);
    }
    f.append(W1 + 1);
    g.append(W1 + 2);
    addCornerArc(W1 + 1, W1 + 2, none, tray.konstruktionspunkt(2), W3, W3 + 3, f, g);
    if (longer(2.0 * p(9) + b1, r2 + b0 + r3 + 2.0 * e)) {
        f.append(W3);
        g.append(W3 + 3);
    }
    f.append(W3 + 1);
    g.append(W3 + 2);
    addCornerArc(W3 + 1, W3 + 2, none, tray.konstruktionspunkt(3), W0 + 1, W0 + 2, f, g);
    if (longer(run, p(5) + p(6) + r3 + e)) {
        f.append(W0 + 1);
        g.append(W0 + 2);
    }
    closeOutline(f, g, true);

    if (s_ladder) {
        const int b = s_bottomSide, c = (s_bottomSide + 1) % 4;
        addLadderRungs(s_vertices[s_ringStart[0] + b], s_vertices[s_ringStart[0] + c], s_vertices[s_ringStart[1] + b],
                       s_vertices[s_ringStart[1] + c], d, true, false);
        branchLadder(2, false);
        branchLadder(3, false);
        const double w = s_rungWidth;
        const double length = p(9) + b1 - b0;
        const AcGeVector3d axis = tray.normal();
        // The angle signs alternate from one centre to the next, while inside picks the side along
        // d on which the strip lies.
        const struct {
            int branch;
            double r;
            int centre;
            double angle;
            double inside;
        } arcs[4] = {{2, r1, 0, -std::numbers::pi / 2.0, 1.0},
                     {2, r2, 1, std::numbers::pi / 2.0, -1.0},
                     {3, r3, 2, -std::numbers::pi / 2.0, -1.0},
                     {3, r4, 3, std::numbers::pi / 2.0, 1.0}};
        for (const auto& arcRail : arcs) {
            if (!(arcRail.r > w))
                continue;
            const AcGeVector3d into = -tray.getKanalAnschluss(arcRail.branch)->getNormal().normal();
            const AcGePoint3d a0 = s_vertices[s_ringStart[arcRail.branch] + c] + into * length;
            const AcGePoint3d bb0 = s_vertices[s_ringStart[arcRail.branch] + b] + into * length;
            const AcGePoint3d k = tray.konstruktionspunkt(arcRail.centre);
            // Steps back out from the inner rail end by the radius, on the rail nearer to the
            // centre; at equal distance a0 is taken.
            const AcGePoint3d s = (a0.distanceTo(k) <= bb0.distanceTo(k) ? a0 : bb0) - into * arcRail.r;
            addArcRail(s, s + d * (w * arcRail.inside), axis, k, arcRail.angle);
        }
    }
    return true;
}
