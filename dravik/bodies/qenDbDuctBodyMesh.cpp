// The small workers that fill the body shell: rings, faces, strips, holes, divider corners and
// the fans between rings of different profile.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <utility>

namespace {

// Edges along a curved surface: silhouettes in hide or shade, else invisible.
std::uint8_t curvedEdge() { return qenDbDuctBodyUtils::s_regenType == 3 ? 2 : 0; }

}  // namespace

// An oval ring has four points more than a round one because its four quarter arcs hold both of
// their end points: with 16 segments that is 4 * 5 = 20 points against 16. A profile that is none
// of the three gives 0, which callers take as no ring.
int qenDbDuctBodyUtils::ringSize(const qenDbDuctAnschluss& connection)
{
    if (connection.istRechteckig())
        return 4;
    if (connection.istOval())
        return s_segments + 4;
    if (connection.istRund())
        return s_segments;
    return 0;
}

// Replays the order in which buildShell appends points: the connection's section ring, then its
// extension ring if it has one. With two rectangular ends of which the first is extended, end 0
// answers first = 4 and end 1 answers first = 8. Changing the append order in buildShell breaks
// these indices.
bool qenDbDuctBodyUtils::findSectionRing(const qenDbDuctAnschluss* connection, int& first, int& count)
{
    if (s_duct == nullptr || connection == nullptr)
        return false;
    int sum = 0;
    const int n = s_duct->getAnschlussCount(false);
    for (int i = 0; i < n; ++i) {
        const qenDbDuctAnschluss* end = s_duct->getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        const int size = ringSize(*end);
        // Counted as drawShellBody appends: an extension ring for every extension length not 0.
        if (s_duct->getAnlaengung(i) != 0.0)
            sum += size;
        // Compared by address, so a copy of a connection is not found.
        if (end == connection) {
            first = sum;
            count = size;
            return true;
        }
        sum += size;
    }
    return false;
}

// A face is its count followed by that many vertex indices, while the visibility list gets one
// byte per edge and none for the count. The two lists therefore differ in length but must grow
// together.
int qenDbDuctBodyUtils::appendFacePolygon(const std::int32_t* indices, const std::uint8_t* visibility, int count)
{
    s_faceList.append(count);
    for (int i = 0; i < count; ++i) {
        s_faceList.append(indices[i]);
        s_edgeVisibility.append(visibility[i]);
    }
    s_faceListLength = s_faceList.length();
    return s_faceListLength;
}

void qenDbDuctBodyUtils::appendQuad(int p, int q, int r, int s, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2,
                                    std::uint8_t v3)
{
    s_faceList.append(4);
    s_faceList.append(p);
    s_faceList.append(q);
    s_faceList.append(r);
    s_faceList.append(s);
    s_edgeVisibility.append(v0);
    s_edgeVisibility.append(v1);
    s_edgeVisibility.append(v2);
    s_edgeVisibility.append(v3);
    s_faceListLength += 5;
}

// Edge bytes follow the quad's corners: along ring A, across, along ring B, across. Swapping the
// two rings reverses the winding, so callers choose the order to turn the faces. For rings at 0
// and 4 with count 4 the first quad is 1, 0, 4, 5.
int qenDbDuctBodyUtils::appendRingStrip(int ringA, int ringB, int count, std::uint8_t visA, std::uint8_t visB)
{
    // Four points mean a rectangle, whose lengthwise edges are real corners and stay visible.
    const std::uint8_t d = count == 4 ? 1 : curvedEdge();
    for (int i = 0; i + 1 < count; ++i)
        appendQuad(ringA + i + 1, ringA + i, ringB + i, ringB + i + 1, visA, d, visB, d);
    const int last = count > 1 ? count - 1 : 0;
    // Closes the ring from its last point back to its first; with count 4 and rings at 0 and 4 it
    // is 0, 3, 7, 4.
    appendQuad(ringA, ringA + last, ringB + last, ringB, visA, d, visB, d);
    s_faceListLength = s_faceList.length();
    return s_faceListLength;
}

int qenDbDuctBodyUtils::appendExtensionRing(const qenDbDuctAnschluss& connection, double length, int first)
{
    // By profile, as findSectionRing counts, so that ring indices match the points appended.
    const int size = ringSize(connection);
    // A return of 0 tells buildShell to make no strip and to leave its vertex count alone.
    if (size == 0 || first < 0 || first + size > s_vertices.length())
        return 0;
    // The connection normal points out of the part, so a positive length goes inward.
    const AcGeVector3d in = -connection.getNormal().normal() * length;
    for (int i = 0; i < size; ++i) {
        const AcGePoint3d p = s_vertices[first + i] + in;
        s_vertices.append(p);
    }
    return size;
}

// Call it directly after the face that is to be pierced: the negative count makes the loop a hole
// of the face before it in the list. The outline array is static and reused, so the function must
// not be entered again while it runs.
void qenDbDuctBodyUtils::appendAusschnittHole(int index, double offset)
{
    if (s_duct == nullptr)
        return;
    const qenDbDuctAnschluss* first = s_duct->getKanalAnschluss(0);
    qenDbDuctAusschnitt* cut = s_duct->getKanalAusschnitt(index);
    if (first == nullptr || !first->istRechteckig() || cut == nullptr)
        return;
    // The hole is the cut-out's one outline, not the rings of its connector body.
    static AcGePoint3dArray outline(0, 64);
    outline.setLogicalLength(0);
    cut->getBodyRingPoints(s_duct, s_segments, outline, 0.0, -offset);
    // Taken before the outline is appended, so it is the index of the loop's first point.
    s_vertexTotal = s_vertices.length();
    const int n = outline.length();
    s_faceList.append(-n);
    for (int i = 0; i < n; ++i) {
        s_vertices.append(outline[i]);
        s_faceList.append(s_vertexTotal + i);
        s_edgeVisibility.append(1);
    }
    s_vertexTotal += n;
    s_faceListLength += n + 1;
}

// Runs around the plate in loop order: two corners at the start connection, then the two opposite
// them at the far end. The plate follows the start connection's reversed normal for the straight
// distance between both positions.
int qenDbDuctBodyUtils::calcTrennblechCorners(const qenDbDuctAnschluss& start, const qenDbDuctAnschluss& end,
                                              AcGePoint3dArray& points, bool vertical, double position)
{
    points.setLogicalLength(0);
    const double unit = s_duct != nullptr ? s_duct->objZeinh() : 1.0;
    const double w = start.getBreite() * unit;
    const double h = start.getHoehe() * unit;
    const double length = start.getPosition().distanceTo(end.getPosition());
    const AcGePoint3d& p = start.getPosition();
    const AcGeVector3d x = start.getXVec().normal();
    const AcGeVector3d y = start.getYVec().normal();
    const AcGeVector3d d = -start.getNormal().normal();
    if (vertical) {
        // The position counts from the section's edge, while the connection's point is its middle:
        // position 200 in a width of 500 gives -50.
        const double s = position * unit - w / 2.0;
        // Leaves 5 units free at both edges; a height of 300 gives a plate of 290, from -145 to
        // +145.
        const double plate = h - 10.0 * unit;
        const AcGePoint3d c0 = p + x * s - y * (plate / 2.0);
        const AcGePoint3d c1 = c0 + y * plate;
        const AcGePoint3d c2 = c1 + d * length;
        points.append(c0);
        points.append(c1);
        points.append(c2);
        points.append(c2 - y * plate);
    } else {
        const double s = position * unit - h / 2.0;
        const double plate = w - 10.0 * unit;
        const AcGePoint3d c0 = p + y * s + x * (plate / 2.0);
        const AcGePoint3d c1 = c0 - x * plate;
        const AcGePoint3d c2 = c1 + d * length;
        points.append(c0);
        points.append(c1);
        points.append(c2);
        points.append(c2 + x * plate);
    }
    return 4;
}

// Fills the gap between two rings of different profile. Pairs of equal size, or a segment count
// not divisible by 4, append nothing, because the quarter arcs would not line up with the corners.
int qenDbDuctBodyUtils::joinProfileRings(int ringA, int countA, int ringB, int countB)
{
    const int n = s_segments;
    // Rectangle first against round or oval, oval first against round.
    if ((countA == n && countB == 4) || (countA == n + 4 && countB == 4) || (countA == n && countB == n + 4)) {
        std::swap(ringA, ringB);
        std::swap(countA, countB);
    }
    const std::uint8_t f = curvedEdge();
    const auto tri = [](int a, int b, int c, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2) {
        const std::int32_t idx[3] = {a, b, c};
        const std::uint8_t vis[3] = {v0, v1, v2};
        appendFacePolygon(idx, vis, 3);
    };
    const auto A = [ringA](int i) { return ringA + i; };
    if (countA == 4 && countB == n && n % 4 == 0 && n > 0) {
        // Corner i fans over one quarter of the circle, and a triangle on the rectangle's side
        // then links it to the next corner. With 16 segments corner 0 takes points 12 to 16, where
        // 16 wraps to 0, and corner 1 takes 0 to 4: 16 fan triangles and 4 side triangles.
        const int q = n / 4;
        const auto B = [ringB, n](int j) { return ringB + ((j % n) + n) % n; };
        for (int i = 0; i < 4; ++i) {
            const int from = i == 0 ? 3 * q + 1 : (i - 1) * q + 1;
            for (int j = from; j < from + q; ++j)
                tri(A(i), B(j), B(j - 1), f, 1, f);
            tri(B(i * q), A(i), A((i + 1) % 4), 1, 1, 1);
        }
    } else if (countA == 4 && countB == n + 4 && (n + 4) % 4 == 0) {
        // The oval has g points of its own per corner, so the fans share no point and a quad fills
        // each straight side. With 16 segments g is 5: corner 0 takes points 15 to 19, corner 1
        // takes 0 to 4.
        const int g = (n + 4) / 4;
        const int m = n + 4;
        const auto B = [ringB, m](int j) { return ringB + ((j % m) + m) % m; };
        for (int i = 0; i < 4; ++i) {
            const int h = i == 0 ? 3 * g : g * (i - 1);
            for (int k = 0; k + 1 < g; ++k)
                tri(A(i), B(h + k), B(h + k + 1), f, 1, f);
            appendQuad(A((i + 1) % 4), A(i), B(h + g - 1), B(h + g), 1, 1, 1, 1);
        }
    } else if (countA == n + 4 && countB == n && n % 4 == 0 && n > 0) {
        // Quarters pair off quad by quad, then a triangle absorbs the oval's extra point. With 16
        // segments the first quarter ends in oval 4, oval 5 and round 4, and the next starts at
        // oval 5 and round 4.
        const int q = n / 4;
        const int m = n + 4;
        const auto O = [ringA, m](int j) { return ringA + ((j % m) + m) % m; };
        const auto R = [ringB, n](int j) { return ringB + ((j % n) + n) % n; };
        for (int k = 0; k < 4; ++k) {
            const int o = k * (q + 1);
            const int r = k * q;
            for (int i = 0; i < q; ++i)
                appendQuad(O(o + i + 1), O(o + i), R(r + i), R(r + i + 1), 1, f, 1, f);
            tri(O(o + q), O(o + q + 1), R(r + q), 1, 1, 1);
        }
    }
    s_faceListLength = s_faceList.length();
    return s_faceListLength;
}

// Moves the innermost ring in place, so faces that already refer to it by index follow without
// being rebuilt.
void qenDbDuctBodyUtils::projectRingOnPlane(const qenDbDuctAnschluss& connection, const AcGePlane& plane)
{
    int first = 0, count = 0;
    if (!findSectionRing(&connection, first, count))
        return;
    const AcGeVector3d back = -connection.getNormal().normal();
    for (int i = first; i < first + count && i < s_vertices.length(); ++i) {
        AcGePoint3d hit;
        // The line is unbounded, so the plane may lie on either side of the ring. A point whose
        // line misses the plane stays where it is.
        if (AcGeLine3d(s_vertices[i], back).intersectWith(plane, hit))
            s_vertices[i] = hit;
    }
}
