/*
 * Feeds the current collector of a hidden-line run with what the drawn primitives leave inside the
 * view box. The methods keep no data in the object: collector, traits, transforms and view box sit
 * in the shared capture state and must be set before a primitive is drawn. A primitive checks its
 * input, maps its points, opens a sub-entity and then sends segments through keepSegment and
 * triangles through keepFace. pline comes back through polyline and circularArc, while draw hands
 * entities to qenHLRCapture one by one.
 */
#include "corvex/hiddenline/qenHLRGiGeometryFA.h"

#include "corvex/capture/qenCaptureTransforms.h"
#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRGiContexts.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeTol.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiPolyline.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kAngleTol = 1e-10;
constexpr double kPointProjection = 0.0001;
constexpr int kKindCircle = 0, kKindArc = 1, kKindPolyline = 2, kKindPolygon = 4, kKindMesh = 6, kKindShell = 7;

qenHLRCaptureState& capture() { return qenHLRCapture::state(); }

// A chord may span at most acos(0.95), about 0.3176 radians: 2 pi / 0.3176 is 19.79, rounded up to
// 20 for the full turn, whatever the radius.
int chordCount() { return std::max(3, static_cast<int>(std::ceil(2.0 * kPi / std::acos(0.95)))); }

// Opens the sub-entity that the following lines and faces belong to, styled by the current traits.
// On false the caller must add nothing: addSegment and addFace use the collector without testing
// it.
bool beginSubEntity(int kind)
{
    qenHLRCaptureState& s = capture();
    if (s.collector == nullptr || s.currentTraits == nullptr)
        return false;
    return s.collector->beginSubEntity(kind, *s.currentTraits) >= 0;
}

int markerFlag()
{
    const qenHLRGiSubEntityTraits* traits = capture().currentTraits;
    const AcGsMarker marker = traits != nullptr ? traits->m_traits.selectionMarker : 0;
    return marker == 10000 || marker == 10010 ? qenHLRCollLine::kMarker : 0;
}

std::vector<AcGePoint3d> mapped(std::uint32_t count, const AcGePoint3d* points)
{
    const AcGeMatrix3d xform = qenHLRCapture::toView();
    std::vector<AcGePoint3d> out;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(xform * points[i]);
    return out;
}

bool overlapsClip(const std::vector<AcGePoint3d>& points)
{
    qenHLRBox3f box;
    for (const AcGePoint3d& p : points)
        box.extend(p);
    return box.overlaps3d(capture().viewBox);
}

// Drops a segment that projects to a point or lies outside the view volume; cuts one crossing
// the volume's boundary there.
bool keepSegment(AcGePoint3d& p, AcGePoint3d& q)
{
    // Both differences must be small: (1, 1, 0) to (1, 1, 5) is a point to the viewer and goes,
    // while (1, 1, 0) to (1.001, 1, 5) passes this test.
    if (std::fabs(q.x - p.x) < kPointProjection && std::fabs(q.y - p.y) < kPointProjection)
        return false;
    const qenHLRBox3f& clip = capture().viewBox;
    qenHLRBox3f box;
    box.extend(p);
    box.extend(q);
    if (!box.overlaps3d(clip))
        return false;
    const bool pIn = clip.contains3d(p);
    const bool qIn = clip.contains3d(q);
    if (pIn && qIn)
        return true;
    AcGePoint3d hits[2];
    // The box around a slanting segment can overlap the view box while the segment itself passes a
    // corner by; then there are no hits and it is dropped.
    const int count = clip.segmentHits(p, q, hits);
    if (count == 0)
        return false;
    // With p inside, q moves to the hit; otherwise p does. In a view box from 0 to 10 in x, a
    // segment from x = 4 to x = 14 keeps p and ends at x = 10.
    if (count == 1) {
        if (pIn)
            q = hits[0];
        else
            p = hits[0];
    } else {
        p = hits[0];
        q = hits[1];
    }
    return true;
}

// The points are taken by value because keepSegment moves them when it cuts; the callers go on
// with their own uncut points for the next segment.
void addSegment(AcGePoint3d p, AcGePoint3d q, int flags)
{
    if (keepSegment(p, q))
        capture().collector->addLine(p, q, flags);
}

// Faces of host classes turned toward the viewer are dropped; the others are turned away.
bool keepFace(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGeVector3d& normal)
{
    const qenHLRCaptureState& s = capture();
    // A zero normal asks for one computed from the corners. The product points away from the side
    // on which a, b, c run counterclockwise: (0,0,0), (1,0,0), (0,1,0) give (0, 0, -1).
    if (normal.isZeroLength())
        normal = (b - a).crossProduct(b - c).normal();
    if (s.isAcDbClass) {
        // The added tolerance also drops faces seen edge-on, at 90 degrees to the view vector.
        if (normal.angleTo(s.viewVector) < kHalfPi + kAngleTol)
            return false;
    } else if (normal.z > 0.0) {
        normal = -normal;
    }
    qenHLRBox3f box;
    box.extend(a);
    box.extend(b);
    box.extend(c);
    // Faces are not cut at the view box as segments are: one whose box overlaps it goes to the
    // collector whole.
    return box.overlaps3d(s.viewBox);
}

void addFace(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGeVector3d normal)
{
    if (keepFace(a, b, c, normal))
        capture().collector->addFace(a, b, c, normal);
}

// The point lies inside the circle through the three points, or on it.
bool insideCircle(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& q)
{
    if ((b - a).crossProduct(c - a).isZeroLength())
        return false;
    const AcGeCircArc3d circle(a, b, c);
    if (circle.isInside(q))
        return true;
    // The fourth corner may lie off the plane of the circle or on its rim, so its offset is
    // projected into the plane and compared with the radius plus the point tolerance.
    const AcGeVector3d inPlane = (q - circle.center()).orthoProject(circle.normal());
    return inPlane.length() <= circle.radius() + AcGeContext::gTol.equalPoint();
}

struct ShellTriangle {
    AcGePoint3d a, b, c;
    AcGeVector3d normal;
    bool has(const AcGePoint3d& p) const { return a.isEqualTo(p) || b.isEqualTo(p) || c.isEqualTo(p); }
};

struct ShellEdge {
    AcGePoint3d from, to;  // as mapped
    // The cut ends go to the collector, while from and to keep the uncut corners: shell looks for
    // neighbouring triangles by comparing corners, which a cut end need not match.
    AcGePoint3d keptFrom, keptTo;
    bool silhouette = false;
};

void triangulateLoop(const std::vector<AcGePoint3d>& v, std::vector<ShellTriangle>& triangles)
{
    const auto made = [&](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
        triangles.push_back({a, b, c, (b - a).crossProduct(b - c)});
    };
    const std::size_t n = v.size();
    if (n == 3) {
        made(v[0], v[1], v[2]);
    } else if (n == 4) {
        // Chooses the diagonal by the circle test of a Delaunay triangulation: v0-v2 is taken only
        // if neither remaining corner lies in the circle of the other triangle. A corner on the
        // circle counts as inside, so the square (0,0), (1,0), (1,1), (0,1) is split along v1-v3.
        if (!insideCircle(v[0], v[1], v[2], v[3]) && !insideCircle(v[0], v[2], v[3], v[1])) {
            if (v[0].isEqualTo(v[2]))
                return;
            // A corner on an end of the diagonal would give a triangle without area; the other
            // half can still be added.
            if (!v[1].isEqualTo(v[0]) && !v[1].isEqualTo(v[2]))
                made(v[0], v[1], v[2]);
            if (!v[3].isEqualTo(v[0]) && !v[3].isEqualTo(v[2]))
                made(v[0], v[2], v[3]);
        } else {
            if (v[1].isEqualTo(v[3]))
                return;
            if (!v[0].isEqualTo(v[1]) && !v[0].isEqualTo(v[3]))
                made(v[0], v[1], v[3]);
            if (!v[2].isEqualTo(v[1]) && !v[2].isEqualTo(v[3]))
                made(v[1], v[2], v[3]);
        }
    } else if (n > 4) {
        // A fan around v[0]: six corners give up to four triangles, (0,1,2), (0,2,3), (0,3,4) and
        // (0,4,5).
        for (std::size_t k = 2; k < n; ++k) {
            const AcGePoint3d& a = v[0];
            const AcGePoint3d& b = v[k - 1];
            const AcGePoint3d& c = v[k];
            if (b.isEqualTo(a) || b.isEqualTo(c))
                continue;
            triangles.push_back({a, b, c, (b - a).crossProduct(c - b)});
        }
    }
}

// A normal at 90 degrees to the view vector counts as turned away, so rounding does not decide the
// side of an edge-on triangle when shell compares two neighbours.
bool turnedAway(const AcGeVector3d& normal) { return normal.angleTo(capture().viewVector) > kHalfPi - kAngleTol; }

}  // namespace

void qenHLRGiGeometryFA::getModelToWorldTransform(AcGeMatrix3d& xform) const { xform = capture().current; }
void qenHLRGiGeometryFA::getWorldToModelTransform(AcGeMatrix3d& xform) const { xform = capture().current.inverse(); }

bool qenHLRGiGeometryFA::pushModelTransform(const AcGeMatrix3d& xform)
{
    // Primitives drawn from here on are mapped with the composed matrix; points already in the
    // collector were mapped when drawn and do not move.
    qenCaptureTransforms::pushComposing(capture().transforms, capture().current, xform);
    return true;
}

bool qenHLRGiGeometryFA::popModelTransform()
{
    return qenCaptureTransforms::popComposing(capture().transforms, capture().current);
}

bool qenHLRGiGeometryFA::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const
{
    if (radius < 1e-5 || normal.isZeroLength())
        return true;
    if (!beginSubEntity(kKindCircle))
        return false;
    const int n = chordCount();
    AcGePoint3d origin;
    AcGeVector3d u0, v0;
    AcGePlane(center, normal).getCoordSystem(origin, u0, v0);
    u0.normalize();
    const AcGeMatrix3d xform = qenHLRCapture::toView();
    const int flags = markerFlag();
    const AcGePoint3d first = xform * (center + u0 * radius);
    AcGePoint3d previous = first;
    for (int k = 1; k <= n; ++k) {
        // rotateBy changes the vector it is called on, so each step turns a fresh copy of u0 by
        // the whole angle and rounding does not add up. Step 5 of 20 turns by pi / 2, and the last
        // chord ends on the stored first point to close the outline exactly.
        AcGeVector3d u = u0;
        const AcGePoint3d next = k == n ? first : xform * (center + u.rotateBy(k * 2.0 * kPi / n, normal) * radius);
        addSegment(previous, next, flags);
        previous = next;
    }
    return false;
}

bool qenHLRGiGeometryFA::circularArc(const AcGePoint3d& center, double, const AcGeVector3d& normal,
                                     const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) const
{
    if (normal.isZeroLength() || !beginSubEntity(kKindArc))
        return false;
    const int n = chordCount();
    const AcGeMatrix3d xform = qenHLRCapture::toView();
    const int flags = markerFlag();
    // The radius argument is not used, as the length of startVector carries it. Nor is the arc
    // type, so the curve is drawn without a chord or radius lines.
    AcGePoint3d previous = xform * (center + startVector);
    // The chord count is that of a full circle whatever the sweep: a quarter arc gets 20 steps of
    // 4.5 degrees. A negative sweep turns the other way.
    for (int k = 1; k <= n; ++k) {
        AcGeVector3d v = startVector;
        const AcGePoint3d next = xform * (center + v.rotateBy(k * sweepAngle / n, normal));
        addSegment(previous, next, flags);
        previous = next;
    }
    return false;
}

bool qenHLRGiGeometryFA::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d*,
                                  AcGsMarker) const
{
    if (points == nullptr || numPoints < 2 || (numPoints == 2 && points[0].isEqualTo(points[1])))
        return false;
    const std::vector<AcGePoint3d> p = mapped(numPoints, points);
    // The box is tested before the sub-entity is opened, so a polyline outside the view leaves no
    // empty sub-entity behind.
    if (!overlapsClip(p) || !beginSubEntity(kKindPolyline))
        return false;
    const int flags = markerFlag();
    for (std::size_t i = 1; i < p.size(); ++i)
        addSegment(p[i - 1], p[i], flags);
    return false;
}

bool qenHLRGiGeometryFA::polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const
{
    for (std::uint32_t i = 0; polylines != nullptr && i < numPolylines; ++i)
        if (qenCaptureGiGeometry::polyline(polylines[i]))
            return true;
    return false;
}

bool qenHLRGiGeometryFA::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const
{
    if (points == nullptr || numPoints == 0)
        return false;
    const std::vector<AcGePoint3d> p = mapped(numPoints, points);
    if (!overlapsClip(p) || !beginSubEntity(kKindPolygon))
        return false;
    const int flags = markerFlag();
    for (std::size_t i = 1; i < p.size(); ++i)
        addSegment(p[i - 1], p[i], flags);
    // With two points the closing segment would run back over the only one.
    if (p.size() > 2)
        addSegment(p.back(), p.front(), flags);
    const qenHLRGiSubEntityTraits* traits = capture().currentTraits;
    // The zero normal leaves the direction to keepFace, which works it out in view coordinates.
    // Five points give three triangles, all from p[0].
    if (traits != nullptr && traits->fillType() == kAcGiFillAlways)
        for (std::size_t k = 1; k + 1 < p.size(); ++k)
            addFace(p[0], p[k], p[k + 1], AcGeVector3d());
    return false;
}

bool qenHLRGiGeometryFA::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                              const AcGiEdgeData* edgeData, const AcGiFaceData*, const AcGiVertexData*, bool) const
{
    if (vertices == nullptr || rows == 0 || columns == 0)
        return false;
    const std::vector<AcGePoint3d> p = mapped(rows * columns, vertices);
    if (!overlapsClip(p) || edgeData == nullptr || edgeData->visibility() == nullptr || !beginSubEntity(kKindMesh))
        return false;
    const std::uint8_t* visibility = edgeData->visibility();
    const auto at = [&](std::uint32_t r, std::uint32_t c) -> const AcGePoint3d& { return p[r * columns + c]; };
    const int flags = markerFlag();
    const auto edge = [&](const AcGePoint3d& a, const AcGePoint3d& b, std::uint32_t index) {
        if (visibility[index] == kAcGiVisible && !a.isEqualTo(b))
            addSegment(a, b, flags);
    };
    // Visibility lists the edges along the rows first, then those along the columns. For 3 rows
    // and 4 columns the row edges take 0 to 8 and the column edges 9 to 16: (1,2) to (1,3) is 1 *
    // 3 + 2 = 5, and (1,2) to (2,2) is 9 + 2 * 2 + 1 = 14.
    for (std::uint32_t r = 0; r < rows; ++r)
        for (std::uint32_t c = 0; c + 1 < columns; ++c)
            edge(at(r, c), at(r, c + 1), r * (columns - 1) + c);
    for (std::uint32_t c = 0; c < columns; ++c)
        for (std::uint32_t r = 0; r + 1 < rows; ++r)
            edge(at(r, c), at(r + 1, c), rows * (columns - 1) + c * (rows - 1) + r);
    for (std::uint32_t r = 0; r + 1 < rows; ++r)
        for (std::uint32_t c = 0; c + 1 < columns; ++c) {
            const AcGePoint3d& v00 = at(r, c);
            const AcGePoint3d& v01 = at(r, c + 1);
            const AcGePoint3d& v10 = at(r + 1, c);
            const AcGePoint3d& v11 = at(r + 1, c + 1);
            // Each cell is split along v01-v10; when these two coincide, neither half has an area.
            if (v01.isEqualTo(v10))
                continue;
            if (!v00.isEqualTo(v01) && !v00.isEqualTo(v10))
                addFace(v00, v01, v10, AcGeVector3d());
            if (!v11.isEqualTo(v01) && !v11.isEqualTo(v10))
                addFace(v01, v11, v10, AcGeVector3d());
        }
    return false;
}

bool qenHLRGiGeometryFA::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                               const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData*,
                               const AcGiVertexData*, const resbuf*, bool) const
{
    if (vertices == nullptr || faceList == nullptr || numVertices == 0)
        return false;
    const std::vector<AcGePoint3d> p = mapped(numVertices, vertices);
    if (!overlapsClip(p) || edgeData == nullptr || edgeData->visibility() == nullptr)
        return false;
    const std::uint8_t* visibility = edgeData->visibility();

    std::vector<ShellTriangle> triangles;
    std::vector<ShellEdge> edges;
    std::uint32_t nextVisibility = 0;
    std::uint32_t at = 0;
    // The face list is a run of loops, each a count followed by that many vertex indices. The sign
    // of a count is ignored, so 4 and -4 both read four.
    while (at < faceListSize) {
        const std::int32_t count = faceList[at++];
        const std::uint32_t n = static_cast<std::uint32_t>(count < 0 ? -count : count);
        // The subtraction cannot wrap, since at is never past faceListSize here. A loop longer
        // than the rest of the list ends the reading, and the loops before it are kept.
        if (n > faceListSize - at)
            break;
        std::vector<AcGePoint3d> loop;
        bool valid = true;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::int32_t index = faceList[at + k];
            if (index < 0 || static_cast<std::uint32_t>(index) >= numVertices) {
                valid = false;
                break;
            }
            loop.push_back(p[static_cast<std::size_t>(index)]);
        }
        // Moves on before the validity test, so that a loop with a bad index is skipped without
        // losing the place of the next count.
        at += n;
        if (!valid)
            continue;
        triangulateLoop(loop, triangles);
        const auto record = [&](const AcGePoint3d& a, const AcGePoint3d& b) {
            // An edge takes one visibility entry whether it is drawn or not: a quad uses entries 0
            // to 3 and a triangle after it 4 to 6.
            const std::uint8_t v = visibility[nextVisibility++];
            if (v == kAcGiVisible || v == kAcGiSilhouette)
                edges.push_back({a, b, a, b, v == kAcGiSilhouette});
        };
        for (std::size_t k = 0; k + 1 < loop.size(); ++k)
            record(loop[k], loop[k + 1]);
        if (loop.size() > 2)
            record(loop.front(), loop.back());
    }

    // From the last recorded edge to the first.
    for (std::size_t e = edges.size(); e-- > 0;) {
        ShellEdge& edge = edges[e];
        bool drop = !keepSegment(edge.keptFrom, edge.keptTo);
        if (!drop && edge.silhouette) {
            const ShellTriangle* found[2] = {nullptr, nullptr};
            int hits = 0;
            // Two triangles that have both ends among their corners are enough. An edge with
            // fewer, such as the rim of an open shell, stays.
            for (std::size_t t = triangles.size(); t-- > 0 && hits < 2;)
                if (triangles[t].has(edge.from) && triangles[t].has(edge.to))
                    found[hits++] = &triangles[t];
            drop = hits == 2 && turnedAway(found[0]->normal) == turnedAway(found[1]->normal);
        }
        // Going backwards lets erase remove an edge without shifting those still to be visited.
        if (drop)
            edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(e));
    }
    if ((edges.empty() && triangles.empty()) || !beginSubEntity(kKindShell))
        return false;
    // keepSegment has already cut these ends, so they go straight to the collector instead of
    // through addSegment.
    for (const ShellEdge& edge : edges)
        capture().collector->addLine(edge.keptFrom, edge.keptTo, edge.silhouette ? qenHLRCollLine::kSilhouette : 0);
    for (const ShellTriangle& triangle : triangles)
        addFace(triangle.a, triangle.b, triangle.c, triangle.normal);
    return false;
}

bool qenHLRGiGeometryFA::pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) const
{
    const unsigned int count = lwBuf.numVerts();
    if (fromIndex >= count)
        return false;
    const bool closed = lwBuf.isClosed();
    // A closed polyline has one segment per vertex, an open one a segment less: of 5 vertices from
    // index 2 on, 3 segments remain when closed and 2 when open. Zero for numSegs means all that
    // remain, and a larger number is cut to that.
    const unsigned int available = closed ? count - fromIndex : count - 1 - fromIndex;
    const unsigned int segments = numSegs == 0 ? available : std::min<unsigned int>(numSegs, available);
    const AcGeVector3d normal = lwBuf.normal();
    for (unsigned int i = fromIndex; i < fromIndex + segments; ++i) {
        const AcDbPolyline::SegType type = lwBuf.segType(i);
        if (type == AcDbPolyline::kLine) {
            AcGePoint3d ends[2];
            lwBuf.getPointAt(i, ends[0]);
            lwBuf.getPointAt(i + 1 < count ? i + 1 : fromIndex, ends[1]);
            polyline(2, ends, &normal, -1);
        } else if (type == AcDbPolyline::kArc) {
            AcGeCircArc3d arc;
            if (lwBuf.getArcSegAt(i, arc) == Acad::eOk)
                circularArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
                            arc.endAng() - arc.startAng(), kAcGiArcSimple);
        }
    }
    return false;
}

bool qenHLRGiGeometryFA::draw(AcGiDrawable* drawable) const
{
    qenHLRCaptureState& s = capture();
    auto* block = AcDbBlockTableRecord::cast(drawable);
    if (block == nullptr) {
        qenHLRCapture::drawIntoCapture(drawable, s.currentEntityIndex);
        return true;
    }
    std::vector<AcDbObjectId> references;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it, true, true) != Acad::eOk)
        return true;
    // The ids are gathered first, so the iterator is gone before an entity is opened and drawn.
    std::vector<AcDbObjectId> ids;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk)
            ids.push_back(id);
    }
    delete it;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // An attribute definition is drawn only when it is constant; for entities of other classes
        // the cast gives null.
        const auto* definition = AcDbAttributeDefinition::cast(entity);
        if (AcDbBlockReference::cast(entity) != nullptr)
            references.push_back(id);
        else if (definition == nullptr || definition->isConstant())
            qenHLRCapture::drawIntoCapture(entity, s.currentEntityIndex);
        entity->close();
    }
    // The references are opened again by id, so none stays open between the two passes.
    // beginEntity must come before the drawing, which then fills the new record.
    for (const AcDbObjectId& id : references) {
        AcDbEntity* reference = nullptr;
        if (acdbOpenObject(reference, id, AcDb::kForRead) != Acad::eOk)
            continue;
        if (s.collector != nullptr)
            s.collector->beginEntity(reference, s.currentEntityIndex);
        qenHLRCapture::drawIntoCapture(reference, s.currentEntityIndex);
        reference->close();
    }
    return true;
}

bool qenHLRGiGeometryFA::pushClipBoundary(AcGiClipBoundary* boundary)
{
    // Only the pointer is stored, so the boundary must live until its pop. keepSegment cuts by
    // viewBox alone and does not read this list.
    capture().clipBoundaries.push_back(boundary);
    return true;
}

void qenHLRGiGeometryFA::popClipBoundary()
{
    // A pop without a push is ignored, as pop_back on an empty vector is undefined.
    if (!capture().clipBoundaries.empty())
        capture().clipBoundaries.pop_back();
}
