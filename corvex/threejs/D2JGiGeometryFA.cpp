/*
 * Turns the primitives that entities draw into triangles, ribbons and point markers in the current
 * three.js model. Points are moved by the current transform of d2jState before they reach the
 * model, so the primitives here take untransformed input. Curves become point lists, faces are cut
 * into triangles, and a lightweight polyline is split into calls to the other primitives. draw
 * walks a block and passes ordinary entities to exportEntityForJson, which comes back here for
 * nested blocks. Because transforms, traits and model are shared, the geometry object made for
 * each entity sees what the enclosing one has pushed.
 */
#include "corvex/threejs/D2JGiGeometryFA.h"

#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/capture/qenCaptureTransforms.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/threejs/D2JGiCapture.h"
#include "corvex/threejs/ThreeJsModel.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeTol.h>
#include <acad/AcGiFaceData.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiVertexData.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Goes to the model beside points that are already transformed, so the scale of a block does not
// change the width passed for its lines.
constexpr double kHalfWidth = 0.75;
constexpr double kPi = 3.14159265358979323846;

// May be null; the helpers below use it unchecked, so each primitive tests it before calling them.
ThreeJsModel* model() { return d2jState().model; }
const AcGeMatrix3d& current() { return d2jState().current; }

std::vector<AcGePoint3d> transformed(std::uint32_t count, const AcGePoint3d* points)
{
    std::vector<AcGePoint3d> out;
    out.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        out.push_back(current() * points[i]);
    return out;
}

// Without current traits, faces count as filled.
int fillType()
{
    const AcGiSubEntityTraits* traits = d2jState().traits;
    return traits != nullptr ? traits->fillType() : kAcGiFillAlways;
}

// Transformed points as a line string: one point twice gives a marker, others crossed strips.
void lineString(const std::vector<AcGePoint3d>& points)
{
    if (points.size() == 2 && points[0].isEqualTo(points[1]))
        model()->addPointMarker(points[0], kHalfWidth);
    else
        model()->addCrossedRibbons(static_cast<int>(points.size()), points.data(), kHalfWidth);
}

// The normal is handed on as given; the order of a, b and c sets the winding independently of it.
void addTriangle(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGeVector3d& normal)
{
    const AcGePoint3d points[3] = {a, b, c};
    model()->addTriangle(points, normal);
}

}  // namespace

void D2JGiGeometryFA::getModelToWorldTransform(AcGeMatrix3d& xform) const { xform = current().inverse(); }
void D2JGiGeometryFA::getWorldToModelTransform(AcGeMatrix3d& xform) const { xform = current(); }

// The composed matrix lives in the shared state, so it also applies to geometry objects created
// later. Every push needs its pop, or the following entities are drawn displaced.
bool D2JGiGeometryFA::pushModelTransform(const AcGeMatrix3d& xform)
{
    qenCaptureTransforms::pushComposing(d2jState().transforms, d2jState().current, xform);
    return true;
}

bool D2JGiGeometryFA::popModelTransform()
{
    return qenCaptureTransforms::popComposing(d2jState().transforms, d2jState().current);
}

bool D2JGiGeometryFA::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const
{
    if (model() == nullptr || radius < 0.00001)
        return true;
    // acos(0.95) is about 0.318, so the quotient is 19.8, rounded up to 20, and the minimum of 32
    // segments decides.
    const int segments = std::max(32, static_cast<int>(std::ceil(2 * kPi / std::acos(0.95))));
    AcGePoint3d origin;
    AcGeVector3d axis1, axis2;
    AcGePlane(center, normal).getCoordSystem(origin, axis1, axis2);
    // Starts on the plane's first axis, at right angles to the normal, and is turned one step per
    // point.
    AcGeVector3d direction = axis1.normal() * radius;
    std::vector<AcGePoint3d> points;
    points.reserve(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        points.push_back(current() * (center + direction));
        direction.rotateBy(2 * kPi / segments, normal);
    }
    // The loop makes 33 points for 32 segments; copying the first over the last closes the ring
    // exactly, despite rounding in the repeated rotation.
    points.back() = points.front();
    model()->addFlatRibbons(static_cast<int>(points.size()), points.data(), normal, kHalfWidth);
    return false;
}

bool D2JGiGeometryFA::circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                                  const AcGeVector3d& startVector, double sweepAngle, AcGiArcType) const
{
    if (model() == nullptr || std::fabs(radius) <= 0.00001)
        return true;
    const double s = sweepAngle;
    // For a positive sweep the 32-per-half-turn term decides: a quarter turn gives min(32, max(5,
    // 16)) = 16 segments and 17 points.
    const int count = static_cast<int>(std::min(
        std::ceil(64 * s / kPi), std::max(std::ceil(s / std::acos(0.95)), std::ceil(32 * s / kPi))));
    // A zero or negative sweep ends here with nothing drawn, which also keeps count from being a
    // zero divisor below.
    if (count <= 0)
        return false;
    std::vector<AcGePoint3d> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    // The drawn radius is the length of startVector; the radius argument serves only for the test
    // above.
    AcGePoint3d point = center + startVector;
    for (int i = 0; i <= count; ++i) {
        points.push_back(current() * point);
        point.rotateBy(s / count, normal, center);
    }
    model()->addFlatRibbons(static_cast<int>(points.size()), points.data(), normal, kHalfWidth);
    return false;
}

bool D2JGiGeometryFA::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d*,
                               AcGsMarker) const
{
    if (model() == nullptr || points == nullptr)
        return true;
    // Compares the points before the transform, so a segment without length draws nothing. One
    // that only shrinks to a point under the transform still gets a marker from lineString.
    if (numPoints == 2 && points[0].isEqualTo(points[1]))
        return false;
    lineString(transformed(numPoints, points));
    return false;
}

bool D2JGiGeometryFA::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const
{
    if (model() == nullptr || points == nullptr)
        return true;
    const std::vector<AcGePoint3d> moved = transformed(numPoints, points);
    if (fillType() == kAcGiFillAlways)
        model()->addPolygon(static_cast<int>(moved.size()), moved.data());
    else
        lineString(moved);
    return false;
}

bool D2JGiGeometryFA::mesh(std::uint32_t, std::uint32_t, const AcGePoint3d*, const AcGiEdgeData*, const AcGiFaceData*,
                           const AcGiVertexData*, bool) const
{
    // Meshes add nothing to the model.
    return true;
}

bool D2JGiGeometryFA::rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const
{
    if (model() == nullptr)
        return true;
    for (int i = 0; i <= count; ++i)
        model()->addPointMarker(current() * (start + step * i), kHalfWidth);
    return false;
}

bool D2JGiGeometryFA::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                            const std::int32_t* faceList, const AcGiEdgeData*, const AcGiFaceData* faceData,
                            const AcGiVertexData* vertexData, const resbuf*, bool) const
{
    ThreeJsModel* m = model();
    if (m == nullptr || vertices == nullptr || faceList == nullptr)
        return true;
    const std::vector<AcGePoint3d> p = transformed(numVertices, vertices);
    // With any other fill type a shell adds nothing, not even its edges.
    if (fillType() != kAcGiFillAlways)
        return false;
    // Missing vertex data counts as counter-clockwise.
    const bool oriented = vertexData == nullptr || vertexData->orientationFlag() == kAcGiCounterClockwise;
    const bool mirrored = d2jIsMirrored();
    const AcGeMatrix3d& xform = current();
    std::vector<AcGeVector3d> vertexNormals;
    if (vertexData != nullptr && vertexData->normals() != nullptr) {
        for (std::uint32_t i = 0; i < numVertices; ++i) {
            // Normals are turned by the same matrix and brought back to unit length, since a
            // scaled block would stretch them; clockwise shells have theirs negated.
            AcGeVector3d n = (xform * vertexData->normals()[i]).normal();
            vertexNormals.push_back(oriented ? n : -n);
        }
    }
    // Normals per vertex take precedence; those per face are consulted only when there are none.
    const AcGeVector3d* faceNormals = vertexNormals.empty() && faceData != nullptr ? faceData->normals() : nullptr;
    const AcDbHatch* hatch = AcDbHatch::cast(d2jState().entity);
    AcGeVector3d hatchNormal;
    if (hatch != nullptr)
        hatchNormal = (xform * hatch->normal()).normal();

    std::uint32_t at = 0;
    int faceIndex = 0;
    while (at < faceListSize) {
        // Each entry is a count followed by that many vertex indices; a negative count marks a
        // hole.
        const std::int32_t count = faceList[at++];
        const std::uint32_t n = static_cast<std::uint32_t>(count < 0 ? -count : count);
        // A count that runs past the end of the list stops the walk before anything beyond it is
        // read.
        if (at + n > faceListSize)
            break;
        std::vector<int> idx(faceList + at, faceList + at + n);
        at += n;
        const bool isHole = count < 0;
        // Numbered before the checks below, so a skipped face still uses up its number and the
        // later ones keep their own normals. Counts 3, -3, 3 get the numbers 0, -1, 1.
        const int thisFace = isHole ? -1 : faceIndex++;
        if (n < 3 || std::any_of(idx.begin(), idx.end(), [&](int i) { return i < 0 || i >= int(numVertices); }))
            continue;
        const AcGePoint3d& p0 = p[idx[0]];
        const AcGePoint3d& p1 = p[idx[1]];
        const AcGePoint3d& p2 = p[idx[2]];
        if (n == 3) {
            // Clockwise input and an odd number of mirrorings each call for a swap of the first
            // and third corner; the middle one stays.
            const bool reversed = !oriented || mirrored;
            if (!vertexNormals.empty()) {
                const AcGePoint3d points[3] = {reversed ? p2 : p0, p1, reversed ? p0 : p2};
                // Swapped together with the points, so that each corner keeps its own normal.
                const AcGeVector3d normals[3] = {vertexNormals[idx[reversed ? 2 : 0]], vertexNormals[idx[1]],
                                                 vertexNormals[idx[reversed ? 0 : 2]]};
                m->addTriangleWithVertexNormals(points, normals);
                continue;
            }
            AcGeVector3d normal;
            bool flip = reversed;
            if (faceNormals != nullptr && thisFace >= 0) {
                normal = (xform * faceNormals[thisFace]).normal();
            } else if (hatch != nullptr) {
                normal = hatchNormal;
                const AcGeVector3d made = (p1 - p0).crossProduct(p1 - p2);
                // For a hatch this replaces the orientation test. With corners (0,0), (1,0),
                // (1,1), made points along -Z; against a +Z hatch normal the angle is pi, above
                // 3.0, so the order stays. Clockwise corners give an angle of 0 and are swapped,
                // which winds the triangle counter-clockwise about the hatch normal.
                flip = !(made.angleTo(hatchNormal) > 3.0);
            } else {
                normal = (p1 - p0).crossProduct(p1 - p2);
            }
            if (flip)
                addTriangle(p2, p1, p0, normal);
            else
                addTriangle(p0, p1, p2, normal);
            continue;
        }
        if (n == 4) {
            const AcGePoint3d& p3 = p[idx[3]];
            // Tells whether q lies in the circle through a, b and c. Three points on one line have
            // no such circle and answer false, which is why the caller also tries a second triple.
            const auto inside = [](const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                   const AcGePoint3d& q) {
                const AcGeVector3d normal = (b - a).crossProduct(c - a);
                if (normal.isZeroLength())
                    return false;
                return AcGeCircArc3d(a, b, c).isInside(q);
            };
            // Picks the diagonal that avoids slivers. For (-3,0), (0,-1), (3,0), (0,1) the circle
            // through the first three has its centre at (0,4) and radius 5; the fourth point is 3
            // away, so the cut runs along the short diagonal p1-p3.
            if (inside(p0, p1, p2, p3) || inside(p0, p2, p3, p1)) {
                // With both ends of the diagonal in one place, neither half has an area.
                if (p1.isEqualTo(p3))
                    continue;
                // A half with two coinciding corners is dropped, so a quad with one doubled corner
                // still yields its one real triangle.
                if (!p0.isEqualTo(p1) && !p0.isEqualTo(p3))
                    addTriangle(p0, p1, p3, (p1 - p0).crossProduct(p1 - p3));
                if (!p2.isEqualTo(p1) && !p2.isEqualTo(p3))
                    addTriangle(p1, p2, p3, (p2 - p1).crossProduct(p2 - p3));
            } else {
                if (p0.isEqualTo(p2))
                    continue;
                if (!p1.isEqualTo(p0) && !p1.isEqualTo(p2))
                    addTriangle(p0, p1, p2, (p1 - p0).crossProduct(p1 - p2));
                if (!p3.isEqualTo(p0) && !p3.isEqualTo(p2))
                    addTriangle(p0, p2, p3, (p2 - p0).crossProduct(p2 - p3));
            }
            continue;
        }
        // Larger faces become a fan around the first vertex: five vertices give the triangles
        // 0-1-2, 0-2-3 and 0-3-4.
        for (std::uint32_t k = 2; k < n; ++k) {
            const AcGePoint3d& a = p[idx[k - 1]];
            const AcGePoint3d& b = p[idx[k]];
            const AcGeVector3d u = a - p0;
            const AcGeVector3d v = a - b;
            // A repeated vertex would make a triangle without area and a zero normal.
            if (u.isZeroLength() || v.isZeroLength())
                continue;
            addTriangle(p0, a, b, -(u.crossProduct(v)));
        }
    }
    return false;
}

bool D2JGiGeometryFA::pline(const AcDbPolyline& lwBuf, std::uint32_t fromIndex, std::uint32_t numSegs) const
{
    if (model() == nullptr)
        return true;
    const unsigned int count = lwBuf.numVerts();
    // Exclusive end of the loop: from index 0 with numSegs 0, five vertices give the indices 0 to
    // 4.
    const unsigned int bound = numSegs > 0 ? numSegs + 1 : (count > fromIndex ? count - fromIndex : 0);
    const AcGeVector3d normal = lwBuf.normal();
    const double thickness = lwBuf.thickness();
    AcDbPolyline::SegType previous = AcDbPolyline::kEmpty;
    for (unsigned int i = fromIndex; i < bound; ++i) {
        const AcDbPolyline::SegType type = lwBuf.segType(i);
        if (type == AcDbPolyline::kLine) {
            AcGePoint3d a, b;
            lwBuf.getPointAt(i, a);
            const bool last = i + 1 == bound;
            // The last segment of a closed polyline runs back to the starting vertex instead of to
            // a following one.
            if (last && lwBuf.isClosed())
                lwBuf.getPointAt(fromIndex, b);
            else if (lwBuf.getPointAt(i + 1, b) != Acad::eOk)
                b = AcGePoint3d::kOrigin;
            if (std::fabs(thickness) > 0.00001) {
                // Thickness turns the segment into an upright wall, one face of four corners. The
                // corners stay untransformed because shell applies the current transform itself.
                const AcGePoint3d quad[4] = {a, b, b + normal * thickness, a + normal * thickness};
                const std::int32_t faces[5] = {4, 0, 1, 2, 3};
                shell(4, quad, 5, faces);
            } else {
                const AcGePoint3d segment[2] = {a, b};
                polyline(2, segment, &normal, -1);
            }
        } else if (type == AcDbPolyline::kArc) {
            AcGeCircArc3d arc;
            if (lwBuf.getArcSegAt(i, arc) == Acad::eOk)
                circularArc(arc.center(), arc.radius(), arc.normal(), arc.startPoint() - arc.center(),
                            arc.endAng() - arc.startAng(), kAcGiArcSimple);
        } else if (type == AcDbPolyline::kPoint &&
                   (previous == AcDbPolyline::kPoint || previous == AcDbPolyline::kEmpty)) {
            AcGePoint3d p;
            lwBuf.getPointAt(i, p);
            polypoint(1, &p, &normal, nullptr);
        }
        // Remembered for every type, so a point index that follows a line or an arc draws no
        // marker of its own.
        previous = type;
    }
    return false;
}

bool D2JGiGeometryFA::draw(AcGiDrawable* drawable) const
{
    ThreeJsModel* m = model();
    auto* block = AcDbBlockTableRecord::cast(drawable);
    // Anything but a block table record, and any block on the ignore list, is passed over.
    if (m == nullptr || block == nullptr || qenCaptureIgnoredBlock(block))
        return true;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        // Tested before the general case, so an attribute definition becomes a named connection
        // point and is not drawn as an entity.
        if (const auto* definition = AcDbAttributeDefinition::cast(entity)) {
            AcGeVector3d x = AcGeVector3d::kXAxis;
            x.rotateBy(definition->rotation(), AcGeVector3d::kZAxis);
            const AcGeVector3d xWorld = current() * x;
            // x cross Z, negated, is x turned a quarter counter-clockwise: rotation 0 gives x
            // (1,0,0) and y (0,1,0), a rotation of 90 degrees gives (0,1,0) and (-1,0,0), both
            // before the current transform.
            const AcGeVector3d yWorld = -(current() * x.crossProduct(AcGeVector3d::kZAxis));
            m->addConnectionPoint(current() * definition->position(), CString(definition->tagConst()), xWorld, yWorld);
        } else if (const auto* connection = AcDbAnschluss::cast(entity)) {
            // Connections have to be handled here, since exportEntityForJson leaves them out.
            m->addConnection(*connection);
        } else {
            exportEntityForJson(entity);
        }
        // Each entity that was opened is closed again, whichever branch took it.
        entity->close();
    }
    return true;
}
