// The insulation shell's vertices: a copy of the body's vertices with every section, extension,
// swept and special ring pushed outward by the insulation thickness, part type by part type, so
// that the body's face list draws the insulation shell.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcGePlane.h>
#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Copies the finished body vertices and then moves them in place, ring by ring, without changing
// their number or order, since the body's faces refer to them by index. buildIsoShellPoints picks
// a routine by the number of connections, and that routine picks the steps by part type.
// Connection rings come first in the list and are found with findSectionRing; swept, mitre and
// saddle points follow and are reached by counting on from connectionRingPoints. The code
// therefore depends on the order in which the body was built and on the current s_duct, s_segments
// and s_zeinh. Flexible ducts are the exception, as their shell is built anew.
constexpr double kPi = std::numbers::pi;

using Utils = qenDbDuctBodyUtils;

struct Ring {
    // A negative first index means that no ring was found; the helpers test it before they touch a
    // vertex.
    int first = -1;
    int count = 0;
};

// The innermost ring of connection i and its section ring (the same ring without extension).
Ring innermostRing(int i)
{
    Ring ring;
    Utils::findSectionRing(Utils::s_duct->getKanalAnschluss(i), ring.first, ring.count);
    return ring;
}

bool hasExtension(int i) { return Utils::s_duct->getAnlaengung(i) != 0.0; }

// An extended connection stores its section ring directly before its innermost ring. If the
// innermost ring starts at 4 and has 4 points, the section ring starts at 0.
Ring sectionRing(int i)
{
    Ring ring = innermostRing(i);
    if (ring.first >= 0 && hasExtension(i))
        ring.first -= ring.count;
    return ring;
}

// Expands the ring with a copy of the end moved by shift into the part (in the ring's plane).
void expandWith(const qenDbDuctAnschluss& end, int index, double shift, const Ring& ring, double t)
{
    // A missing ring, or one that would run past the end of the list, is skipped, so callers may
    // pass computed positions without checking them.
    if (ring.first < 0 || ring.count <= 0 || ring.first + ring.count > Utils::s_isoVertices.length())
        return;
    // Works on a copy, because the shift must not move the duct's own connection.
    qenDbDuctAnschluss work(end);
    if (shift != 0.0)
        work.setPosition(end.getPosition() - end.getNormal().normal() * shift);
    CAnschlussGeo geo(&work);
    geo.setUnitFactor(Utils::s_zeinh);
    geo.expandAnschlussPoints(0, t, Utils::s_isoVertices, ring.first, ring.count, index != 0);
}

void expandSection(int i, double t)
{
    expandWith(*Utils::s_duct->getKanalAnschluss(i), i, 0.0, sectionRing(i), t);
}

void expandInnermost(int i, double t)
{
    // The extension is stored without the unit factor, while positions are in drawing units.
    // Without an extension the shift is 0 and this does the same as expandSection.
    const double shift = hasExtension(i) ? Utils::s_duct->getAnlaengung(i) * Utils::s_zeinh : 0.0;
    expandWith(*Utils::s_duct->getKanalAnschluss(i), i, shift, innermostRing(i), t);
}

// Section and innermost ring, each once.
void expandBoth(int i, double t)
{
    expandSection(i, t);
    if (hasExtension(i))
        expandInnermost(i, t);
}

// Vertices of all connection rings (section and extension rings).
int connectionRingPoints()
{
    const int n = Utils::s_duct->getAnschlussCount(false);
    if (n == 0)
        return 0;
    // The end of the last connection's innermost ring is where the other points begin. Three
    // rectangular connections without extensions end at 8 + 4 = 12. No connection, or a missing
    // ring, gives 0.
    const Ring last = innermostRing(n - 1);
    return last.first >= 0 ? last.first + last.count : 0;
}

int bendSteps(const qenDbDuct& duct)
{
    // Parameter 1 sets the step count directly when it is at least 1. Otherwise the bend takes its
    // share of a full circle: 90 degrees at 32 segments gives 8 steps, 30 degrees gives 3. The
    // count must match the one used for the body, or the rings would be looked for at the wrong
    // index.
    const int own = duct.getParameterInt(1);
    if (own >= 1)
        return own;
    const double alpha = duct.getParameterDouble(15) * kPi / 180.0;
    return static_cast<int>(std::floor(std::fabs(alpha) / (2.0 * kPi) * Utils::s_segments + 0.5));
}

// The swept pairs of the rectangular tee's (two) or double branch's (four) quarter sweeps.
void expandSweeps(int sweeps, double t)
{
    qenDbDuct* duct = Utils::s_duct;
    const double u = Utils::s_zeinh;
    // Each sweep owns k pairs of vertices, so 32 segments give 8 pairs, or 16 vertices, per sweep.
    // At least one pair is assumed.
    const int k = std::max(1, static_cast<int>(std::floor(Utils::s_segments / 4.0 + 0.5)));
    const qenDbDuctAnschluss& a = *duct->getKanalAnschluss(0);
    const AcGeVector3d n = duct->normal().normal();
    const AcGeVector3d xA = a.getXVec().normal(), nA = a.getNormal().normal();
    const AcGeVector3d starts[4] = {-xA, -nA, xA, nA};
    // Sweep j runs between these connections.
    const int from[4] = {0, 2, 1, 3}, to[4] = {2, 1, 3, 0};
    int at = connectionRingPoints();
    for (int j = 0; j < sweeps; ++j) {
        const double r = duct->getParameterDouble(11 + j);
        // When the thickness equals the sweep radius, the offset is cut by a tenth of a unit, so a
        // radius of 50 is offset by 49.9. A full offset would shrink the arc to a single point.
        const double d = std::fabs(t / u - r) <= 1e-9 ? u * (t / u - 0.1) : t;
        const qenDbDuctAnschluss* f = duct->getKanalAnschluss(from[j]);
        const qenDbDuctAnschluss* e = duct->getKanalAnschluss(to[j]);
        if (f == nullptr || e == nullptr)
            return;
        // The turn is taken about the origin because it acts on the offset vector v, not on a
        // point.
        const AcGeMatrix3d turn = Utils::sweepTurn(-f->getNormal().normal(), e->getNormal().normal(), n,
                                                   kPi / 2.0, k, AcGePoint3d::kOrigin);
        AcGeVector3d v = starts[j] * d;
        for (int p = 0; p < k && at + 1 < Utils::s_isoVertices.length(); ++p, at += 2) {
            // Turning comes first, since the start of the sweep belongs to a connection ring and
            // the first stored pair is already one step along.
            v.transformBy(turn);
            // The two vertices of a pair lie on opposite sides of the part, so they move apart
            // along the duct normal and share the in-plane offset v.
            Utils::s_isoVertices[at] += n * t + v;
            Utils::s_isoVertices[at + 1] += -n * t + v;
        }
    }
}

void twoConnections(int typ, double t)
{
    qenDbDuct* duct = Utils::s_duct;
    const auto in = [typ](int low, int high) { return typ >= low && typ <= high; };
    if (in(1, 3) || typ == 23 || typ == 24 || typ == 50 || typ == 52 || typ == 65 || typ == 66 || typ == 100 ||
        typ == 102 || typ == 113 || typ == 114) {
        expandInnermost(0, t);
        expandInnermost(1, t);
    } else if (in(9, 16)) {
        expandBoth(0, t);
        expandBoth(1, t);
    } else if (in(55, 60) || in(105, 108)) {
        expandSection(0, t);
        expandInnermost(1, t);
    } else if (typ == 4) {
        expandSection(0, t);
        expandSection(1, t);
        const qenDbDuctAnschluss& b = *duct->getKanalAnschluss(1);
        const AcGeVector3d x = b.getXVec().normal(), y = b.getYVec().normal();
        for (int i = connectionRingPoints(); i + 1 < Utils::s_isoVertices.length(); i += 2) {
            // Both vertices move by the thickness along x and y at once, which offsets the two
            // adjoining walls equally: for 30 the moves are (-30, -30) and (-30, +30).
            Utils::s_isoVertices[i] += -(x + y) * t;
            Utils::s_isoVertices[i + 1] += (y - x) * t;
        }
    } else if (in(5, 6) || typ == 53 || typ == 103) {
        expandBoth(0, t);
        const Ring a = innermostRing(0);
        const int steps = bendSteps(*duct);
        // Only the rings between the two ends are handled here, steps - 1 of them; a bend with a
        // single step has none.
        if (steps > 1 && a.count > 0) {
            const qenDbDuctAnschluss& first = *duct->getKanalAnschluss(0);
            qenDbDuctAnschluss work(first);
            const double shift = hasExtension(0) ? duct->getAnlaengung(0) * Utils::s_zeinh : 0.0;
            work.setPosition(first.getPosition() - first.getNormal().normal() * shift);
            // The copied connection travels along the bend with this one-step turn, so each ring
            // is expanded in the plane of its own section. It starts at the inner end of the
            // extension, where the bend begins.
            const AcGeMatrix3d turn = Utils::bendTurn(*duct, duct->getParameterDouble(15) * kPi / 180.0, steps,
                                                      duct->arcCenter());
            int at = connectionRingPoints();
            for (int s = 1; s < steps; ++s, at += a.count) {
                AcGePoint3d position = work.getPosition();
                AcGeVector3d x = work.getXVec(), y = work.getYVec();
                position.transformBy(turn);
                x.transformBy(turn);
                y.transformBy(turn);
                work.setPosition(position);
                work.setCoords(x, y);
                CAnschlussGeo geo(&work);
                geo.setUnitFactor(Utils::s_zeinh);
                if (at + a.count <= Utils::s_isoVertices.length())
                    geo.expandAnschlussPoints(0, t, Utils::s_isoVertices, at, a.count, false);
            }
        }
        expandBoth(1, t);
    } else if (in(7, 8) || typ == 54 || typ == 104) {
        // Connection 0 has to be expanded before the mitre, because the mitre points are found
        // from its moved ring.
        expandBoth(0, t);
        const Ring a = innermostRing(0);
        const int mitre = connectionRingPoints();
        if (a.count >= 3 && mitre + a.count <= Utils::s_isoVertices.length()) {
            const AcGePoint3dArray& v = Utils::s_vertices;
            // The mitre plane is taken from the unmoved body vertices, using the first point and
            // its two neighbours on the ring.
            const AcGeVector3d normal =
                (v[mitre + 1] - v[mitre]).crossProduct(v[mitre + a.count - 1] - v[mitre]);
            const AcGeVector3d axis = duct->getKanalAnschluss(0)->getNormal().normal();
            if (!normal.isZeroLength()) {
                const AcGePlane plane(v[mitre], normal.normal());
                for (int k = 0; k < a.count; ++k) {
                    AcGePoint3d hit;
                    // Each expanded point is carried along the axis of connection 0 until it meets
                    // the mitre plane. If the line misses the plane, the vertex keeps its body
                    // position.
                    if (AcGeLine3d(Utils::s_isoVertices[a.first + k], axis).intersectWith(plane, hit))
                        Utils::s_isoVertices[mitre + k] = hit;
                }
            }
        }
        expandBoth(1, t);
    }
}

void threeConnections(int typ, double t)
{
    qenDbDuct* duct = Utils::s_duct;
    const int n = Utils::s_segments;
    const int total = Utils::s_isoVertices.length();
    if (typ == 17 || typ == 18) {
        for (int i = 0; i < 3; ++i)
            expandBoth(i, t);
        expandSweeps(2, t);
    } else if (typ == 19 || typ == 63 || typ == 111 || typ == 61 || typ == 62) {
        for (int i = 0; i < 3; ++i)
            expandBoth(i, t);
        const qenDbDuctAnschluss& c = *duct->getKanalAnschluss(2);
        if (typ == 19 && total >= 2) {
            Utils::s_isoVertices[total - 2] += c.getNormal().normal() * t;
            Utils::s_isoVertices[total - 1] += c.getNormal().normal() * t;
        } else if (typ == 61 || typ == 62) {
            const Ring ring = innermostRing(2);
            const double u = Utils::s_zeinh;
            const double w = c.getBreite(), h = c.getHoehe();
            const double p = duct->getParameterDouble(29) - duct->getParameterDouble(17);
            // The distance back from connection 2 is p corrected by half the difference of height
            // and width, unless that falls below half the width. With w 200 and h 100, p 300 gives
            // 250, while p 120 would give 70 and stays 120.
            double g = p - w / 2.0 + h / 2.0;
            if (g < w / 2.0)
                g = p;
            const AcGeVector3d back = -c.getNormal().normal() * (g * u);
            const int projected = total - ring.count;
            // The last ring is a shifted copy of the already expanded ring of connection 2, so
            // this must follow expandBoth. The index test keeps a ring from being copied onto
            // itself.
            for (int k = 0; ring.first >= 0 && k < ring.count && projected > ring.first; ++k)
                Utils::s_isoVertices[projected + k] = Utils::s_isoVertices[ring.first + k] + back;
        }
    } else if (typ == 109 || typ == 110) {
        expandSection(0, t);
        const int rings = n > 0 ? total / n : 0;
        int after = connectionRingPoints();
        // Five rings mean that one more ring of connection 0 follows the connection rings. With 32
        // segments and no extensions it starts at 96 and the last ring at 128; without it the last
        // ring starts at 96.
        if (rings == 5) {
            const qenDbDuctAnschluss& a = *duct->getKanalAnschluss(0);
            expandWith(a, 0, duct->getParameterDouble(26) * Utils::s_zeinh, Ring{after, n}, t);
            after += n;
        }
        expandInnermost(1, t);
        expandInnermost(2, t);
        expandWith(*duct->getKanalAnschluss(2), 2, 0.0, Ring{after, n}, t);
    }
}

void fourConnections(int typ, double t)
{
    qenDbDuct* duct = Utils::s_duct;
    const int n = Utils::s_segments;
    const int total = Utils::s_isoVertices.length();
    if (typ == 20 || typ == 64) {
        for (int i = 0; i < 4; ++i)
            expandBoth(i, t);
        // Swept pairs are expanded only when connection 0 is rectangular.
        if (duct->getKanalAnschluss(0)->istRechteckig())
            expandSweeps(4, t);
    } else if (typ == 112) {
        expandSection(0, t);
        const int rings = n > 0 ? total / n : 0;
        int after = connectionRingPoints();
        // Seven rings mean the additional ring of connection 0 is present. With 32 segments and no
        // extensions it starts at 128, and the two saddle rings start at 160 and 192.
        if (rings == 7) {
            expandWith(*duct->getKanalAnschluss(0), 0, duct->getParameterDouble(26) * Utils::s_zeinh, Ring{after, n},
                       t);
            after += n;
        }
        for (int i = 1; i < 4; ++i)
            expandInnermost(i, t);
        // Each saddle ring about its own branch.
        expandWith(*duct->getKanalAnschluss(2), 2, 0.0, Ring{after, n}, t);
        expandWith(*duct->getKanalAnschluss(3), 3, 0.0, Ring{after + n, n}, t);
    }
}

}  // namespace

bool qenDbDuctBodyUtils::buildIsoShellPoints(QenStreamAcad& stream, QenDispRepTData& data, double t)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return true;
    // Starting from a full copy means that a vertex or part type without a rule below stays on the
    // body surface, and the body's face indices remain valid.
    s_isoVertices = s_vertices;
    const int typ = duct->getBauteilTyp();
    if (typ == 51 || typ == 101) {
        // On success this replaces the copy just made. The result is not passed on, and the caller
        // gets true either way.
        buildFlexIsoShell(stream, data, t);
        return true;
    }
    switch (duct->getAnschlussCount(false)) {
    case 2: twoConnections(typ, t); break;
    case 3: threeConnections(typ, t); break;
    case 4: fourConnections(typ, t); break;
    default: break;
    }
    return true;
}
