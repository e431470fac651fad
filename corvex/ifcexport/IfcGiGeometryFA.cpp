/*
 * Receives the primitives an object draws and collects them in the maker's current representation:
 * faces as loops, curves as polylines, circles and elliptical arcs, and blocks as mapped items.
 * Nothing is kept in the object itself; transforms, traits and the maker come from IfcGiWrapper,
 * so captureDrawable has to set them up before drawing starts. Arcs and lightweight polylines are
 * reduced to polyline and addFace. Drawing a block definition calls captureDrawable for its
 * entities, which can lead back here for nested blocks. Without a current representation the
 * primitives return true and add nothing.
 */
#include "corvex/ifcexport/IfcGiGeometryFA.h"

#include "corvex/capture/qenCaptureLookups.h"
#include "corvex/capture/qenCaptureTransforms.h"

#include "corvex/ifcexport/IfcGiCapture.h"
#include "corvex/ifcexport/IfcGiContexts.h"
#include "corvex/ifcexport/IfcGiWrapper.h"
#include "corvex/ifcexport/ifcGraphicalRepresentationDirect.h"
#include "corvex/ifcexport/ifcMaker.h"
#include "corvex/ifcexport/ifcOutputFile.h"
#include "corvex/ifcexport/ifcRepresentationWriters.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeTol.h>

#include <cmath>
#include <set>

namespace {

constexpr double kStep = 0.08726646259971647;  // 5 degrees
constexpr double kPointTol = 1e-5;

// A loop of more than two points becomes a face.
void addFace(ifcGraphicalRepresentationDirect& rep, const AcGePoint3dArray& loop)
{
    // Callers remove repeated points first where they can occur, so a collapsed outline shows up
    // here as two points or fewer and is dropped without setting the flag.
    if (loop.length() <= 2)
        return;
    rep.appendLoopCopy(loop);
    rep.facesEnabled = 1;
}

// Block definitions whose capture is under way: a definition that holds itself is not entered again.
std::set<AcDbObjectId>& definitionsInCapture()
{
    // One set serves all nested draw calls, which is what lets an inner call see the definitions
    // its callers are still working on.
    static std::set<AcDbObjectId> ids;
    return ids;
}

}  // namespace

// Looked up anew on each call, since captureDrawable swaps the maker's representation for nested
// objects; a pointer must not be kept across captures.
ifcGraphicalRepresentationDirect* IfcGiGeometryFA::representation()
{
    const ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    return maker != nullptr ? maker->currentRepresentation() : nullptr;
}

void IfcGiGeometryFA::getModelToWorldTransform(AcGeMatrix3d& xform) const
{
    xform = IfcGiWrapper::currentTransform().inverse();
}

void IfcGiGeometryFA::getWorldToModelTransform(AcGeMatrix3d& xform) const { xform = IfcGiWrapper::currentTransform(); }

bool IfcGiGeometryFA::pushModelTransform(const AcGeMatrix3d& xform)
{
    // Passing true lets the representation follow the transform as well. Block references depend
    // on this, because draw writes rep->transform into the mapped item.
    qenCaptureTransforms::pushPlacing(IfcGiWrapper::transformStack(), IfcGiWrapper::currentTransform(), xform, true,
                                      representation());
    return true;
}

// A plane push leaves the representation's transform as it is.
bool IfcGiGeometryFA::pushModelTransform(const AcGeVector3d& normal)
{
    qenCaptureTransforms::pushPlacing(IfcGiWrapper::transformStack(), IfcGiWrapper::currentTransform(),
                                      AcGeMatrix3d::planeToWorld(normal), false, representation());
    return true;
}

bool IfcGiGeometryFA::popModelTransform()
{
    return qenCaptureTransforms::popPlacing(IfcGiWrapper::transformStack(), IfcGiWrapper::currentTransform(),
                                            representation());
}

bool IfcGiGeometryFA::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    if (rep == nullptr)
        return true;
    rep->addCircularArc(AcGeCircArc3d(center, normal, radius));
    rep->curvesEnabled = 1;
    return false;
}

// Handles simple arcs only; sectors and chords return true. The radius argument is not used, as
// the points come from turning startVector about the centre and so lie at that vector's length.
// Going through polyline means an arc with thickness becomes a strip of faces.
bool IfcGiGeometryFA::circularArc(const AcGePoint3d& center, double, const AcGeVector3d& normal,
                                  const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const
{
    if (arcType != kAcGiArcSimple)
        return true;
    const AcGePoint3dArray points = arcPoints(center, normal, startVector, sweepAngle);
    return polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), &normal, -1);
}

AcGePoint3dArray IfcGiGeometryFA::arcPoints(const AcGePoint3d& center, const AcGeVector3d& normal,
                                            const AcGeVector3d& startVector, double sweepAngle)
{
    const double sweep = std::abs(sweepAngle);
    const double sign = sweepAngle < 0.0 ? -1.0 : 1.0;
    // The small addend keeps a sweep of whole steps from losing its last one to rounding. 90
    // degrees gives n = 18 and 19 points; 92 degrees also gives 18, and the end point added below
    // makes 20.
    const int n = static_cast<int>(std::floor(sweep / kStep + 1e-9));
    AcGePoint3dArray points;
    for (int k = 0; k <= n; ++k) {
        // rotateBy turns the vector in place, so a fresh copy is turned by the full angle for each
        // point and rounding does not add up along the arc.
        AcGeVector3d v = startVector;
        points.append(center + v.rotateBy(sign * k * kStep, normal));
    }
    // The exact end, where the sweep is no whole number of steps.
    if (sweep - n * kStep > 1e-9) {
        AcGeVector3d v = startVector;
        points.append(center + v.rotateBy(sweepAngle, normal));
    }
    return points;
}

// The thickness comes from the traits, not from the caller. At 0 the points are kept as a curve;
// otherwise each segment is swept along the normal into a four-sided face and no curve is added.
bool IfcGiGeometryFA::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                               AcGsMarker) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    if (rep == nullptr || points == nullptr || numPoints < 2)
        return true;
    const double thickness = IfcGiWrapper::traits().thickness();
    const AcGeTol tol(kPointTol, kPointTol);
    if (thickness == 0.0) {
        AcGePoint3dArray kept;
        // Comparing with the last kept point rather than the previous input point keeps a run of
        // tiny steps from vanishing: with steps of 0.6e-5 the second point is dropped, but the
        // third, 1.2e-5 away, stays.
        for (std::uint32_t i = 0; i < numPoints; ++i)
            if (kept.isEmpty() || !kept.last().isEqualTo(points[i], tol))
                kept.append(points[i]);
        if (kept.length() < 2)
            return true;
        rep->appendPolylineCopy(kept);
        rep->curvesEnabled = 1;
        return false;
    }
    // Without a normal there is no direction to sweep the thickness in.
    if (normal == nullptr)
        return true;
    const AcGeVector3d up = *normal * thickness;
    for (std::uint32_t i = 0; i + 1 < numPoints; ++i) {
        if (points[i].isEqualTo(points[i + 1], tol))
            continue;
        // With thickness 3 along Z, the segment (0,0,0) to (4,0,0) gives the loop (0,0,0),
        // (4,0,0), (4,0,3), (0,0,3).
        AcGePoint3dArray loop;
        loop.append(points[i]);
        loop.append(points[i + 1]);
        loop.append(points[i + 1] + up);
        loop.append(points[i] + up);
        addFace(*rep, loop);
    }
    return false;
}

bool IfcGiGeometryFA::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    // Fill type "never" asks for an outline only, and this method produces nothing but faces.
    if (rep == nullptr || points == nullptr || IfcGiWrapper::traits().fillType() == kAcGiFillNever)
        return true;
    AcGePoint3dArray loop;
    for (std::uint32_t i = 0; i < numPoints; ++i)
        loop.append(points[i]);
    addFace(*rep, loop);
    return false;
}

// Vertices are stored row by row, and each grid cell becomes one face: 3 rows of 4 vertices give 2
// x 3 = 6 cells. Fewer than two rows or columns give none. Edge, face and vertex data are ignored.
bool IfcGiGeometryFA::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                           const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*, bool) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    if (rep == nullptr || vertices == nullptr)
        return true;
    for (std::uint32_t i = 1; i < rows; ++i) {
        for (std::uint32_t k = 1; k < columns; ++k) {
            // The corners run around the cell, not row by row, so the loop does not cross itself;
            // with 4 columns the first cell is 0, 1, 5, 4.
            const AcGePoint3d* cell[4] = {&vertices[(i - 1) * columns + k - 1], &vertices[(i - 1) * columns + k],
                                          &vertices[i * columns + k], &vertices[i * columns + k - 1]};
            AcGePoint3dArray loop;
            // Where the mesh narrows to a pole two corners coincide; dropping the repeat leaves a
            // triangle, and a cell with only two distinct corners yields no face.
            for (const AcGePoint3d* p : cell)
                if (!loop.contains(*p))
                    loop.append(*p);
            addFace(*rep, loop);
        }
    }
    return false;
}

// Reads the face list as a count followed by that many vertex indices; a negative count marks a
// hole in the face before it. The loops have no notion of holes, so a face with a hole is
// rewritten as two plain loops that surround the opening.
bool IfcGiGeometryFA::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                            const std::int32_t* faceList, const AcGiEdgeData*, const AcGiFaceData*,
                            const AcGiVertexData*, const resbuf*, bool) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    if (rep == nullptr || vertices == nullptr || faceList == nullptr)
        return true;
    AcGePoint3dArray face;       // the vertices of the last face entry
    bool faceIsLast = false;     // its loop is the representation's last one
    std::uint32_t i = 0;
    while (i < faceListSize) {
        const std::int32_t count = faceList[i++];
        // Widening to 64 bits before negating keeps the smallest 32-bit value from overflowing.
        // The length is then compared with what is left of the list, because i + n could wrap
        // around.
        const std::uint32_t n = static_cast<std::uint32_t>(count < 0 ? -static_cast<std::int64_t>(count) : count);
        if (n > faceListSize - i)
            break;  // a face list that ends early
        AcGePoint3dArray loop;
        bool valid = true;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::int32_t index = faceList[i + k];
            if (index < 0 || static_cast<std::uint32_t>(index) >= numVertices) {
                valid = false;
                break;
            }
            loop.append(vertices[index]);
        }
        // Stepping over the indices before the validity check keeps the reading in step, so one
        // bad entry does not garble those after it.
        i += n;
        if (!valid || count == 0)
            continue;
        if (count > 0) {
            AcGePoint3dArray distinct;
            for (int k = 0; k < loop.length(); ++k)
                if (!distinct.contains(loop[k]))
                    distinct.append(loop[k]);
            // addFace may drop the loop, so the growth of the list tells whether there is a face
            // that a following hole can replace.
            const int before = static_cast<int>(rep->loops.size());
            addFace(*rep, distinct);
            face = distinct;
            faceIsLast = static_cast<int>(rep->loops.size()) > before;
            continue;
        }
        // A hole joins the face before it.
        if (!faceIsLast || face.isEmpty() || rep->loops.empty())
            continue;
        // The plain outer loop has to go first, or it would still cover the hole. popLastLoop
        // hands over the loop, which is freed here.
        delete rep->popLastLoop();
        // For a hole a b c d in a face 0 1 2 3 the joined loop is a b c d 3 2 1 0: around the
        // hole, across to the face and back around it in reverse. The strip it leaves out between
        // a-d and 0-3 is closed by the bridge a 0 3 d.
        AcGePoint3dArray joined = loop;
        for (int k = face.length() - 1; k >= 0; --k)
            joined.append(face[k]);
        addFace(*rep, joined);
        AcGePoint3dArray bridge;
        bridge.append(loop.first());
        bridge.append(face.first());
        bridge.append(face.last());
        bridge.append(loop.last());
        addFace(*rep, bridge);
        // The last loop is now the bridge, so another hole must not pop it; further holes of this
        // face are skipped.
        faceIsLast = false;
    }
    return false;
}

bool IfcGiGeometryFA::pline(const AcDbPolyline& lwBuf, std::uint32_t, std::uint32_t) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    const unsigned int count = lwBuf.numVerts();
    if (rep == nullptr || count == 0)
        return true;
    const bool widened = hasWidth(lwBuf);
    AcGePoint3d first, last;
    lwBuf.getPointAt(0, first);
    lwBuf.getPointAt(count - 1, last);
    const double thickness = lwBuf.thickness();
    // A plain open polyline, without thickness or width and with separate ends, is not taken here;
    // true is returned and nothing is added.
    if (!lwBuf.isClosed() && thickness == 0.0 && !widened && !first.isEqualTo(last))
        return true;
    const AcGeVector3d normal = lwBuf.normal();
    if (!widened) {
        const AcGePoint3dArray points = vertexPoints(lwBuf);
        return polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), &normal, -1);
    }
    // A closed polyline has one more segment, from the last vertex back to the first: with 4
    // vertices, i = 3 joins vertex 3 to (3 + 1) % 4 = 0.
    const unsigned int segments = lwBuf.isClosed() ? count : count - 1;
    for (unsigned int i = 0; i < segments; ++i) {
        AcGePoint3d p0, p1;
        lwBuf.getPointAt(i, p0);
        lwBuf.getPointAt((i + 1) % count, p1);
        double w0 = 0.0, w1 = 0.0;
        lwBuf.getWidthsAt(i, w0, w1);
        AcGeVector3d side = (p1 - p0).crossProduct(normal);
        // Coinciding vertices give a zero side vector, which cannot be normalised, so the segment
        // is skipped.
        if (side.length() <= AcGeContext::gTol.equalVector())
            continue;
        side.normalize();
        AcGePoint3dArray outline;
        if (w0 != 0.0 && w1 != 0.0) {
            outline.append(p0 + side * (w0 / 2));
            outline.append(p1 + side * (w0 / 2));
            outline.append(p1 - side * (w0 / 2));
            outline.append(p0 - side * (w0 / 2));
        } else if (w1 != 0.0) {
            outline.append(p1 + side * (w1 / 2));
            outline.append(p1 - side * (w1 / 2));
            outline.append(p0);
        } else {
            // Also reached when both widths are 0. The outline is then p0, p0, p1; with only two
            // distinct points addFace drops it, and polyline still gets the segment.
            outline.append(p0 + side * (w0 / 2));
            outline.append(p0 - side * (w0 / 2));
            outline.append(p1);
        }
        // The face takes the distinct points before the outline is closed, because a loop must not
        // repeat its first point while the polyline needs it to close.
        AcGePoint3dArray distinct;
        for (int k = 0; k < outline.length(); ++k)
            if (!distinct.contains(outline[k]))
                distinct.append(outline[k]);
        outline.append(outline.first());
        polyline(static_cast<std::uint32_t>(outline.length()), outline.asArrayPtr(), &normal, -1);
        addFace(*rep, distinct);
        // Only the raised copy of the face is added here; the side walls come from the polyline
        // call above when the traits carry the thickness.
        if (thickness != 0.0) {
            AcGePoint3dArray raised;
            for (int k = 0; k < distinct.length(); ++k)
                raised.append(distinct[k] + normal * thickness);
            addFace(*rep, raised);
        }
    }
    return false;
}

// Blocks are shared: the contents of a definition are written once as a representation map, and
// each insertion adds only a mapped item with its own transform. Ten insertions of a block with
// contents give one map and ten mapped items. References lead to their definition, 3D solids draw
// themselves into the current representation, and other drawables return true.
bool IfcGiGeometryFA::draw(AcGiDrawable* drawable) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    ifcMaker* maker = IfcGiWrapper::ifcMakerPtr();
    if (rep == nullptr || maker == nullptr || maker->outputFile() == nullptr || drawable == nullptr)
        return true;
    ifcOutputFile& file = *maker->outputFile();
    if (auto* block = AcDbBlockTableRecord::cast(drawable)) {
        if (qenCaptureIgnoredBlock(block))
            return true;
        CString key;
        key.Format(L"%i", static_cast<int>(block->objectId().handle().low()));
        int map = maker->sharedItems().find(key);
        // A 0 means the definition has no map yet. The insert succeeds only if its capture is not
        // already running, so a definition that contains itself ends here with map 0 and adds
        // nothing.
        if (map == 0 && definitionsInCapture().insert(block->objectId()).second) {
            std::vector<int> items;
            for (const AcDbObjectId& id : block->entityIds()) {
                AcDbEntity* entity = nullptr;
                if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
                    continue;
                // Attribute definitions are templates for the values on a reference, so they are
                // left out of the block's shape.
                if (AcDbAttributeDefinition::cast(entity) == nullptr) {
                    std::vector<int> captured = captureDrawable(entity);
                    if (!captured.empty() && captured.back() == 0)
                        captured.pop_back();
                    items.insert(items.end(), captured.begin(), captured.end());
                }
                entity->close();
            }
            // The mark is removed once the contents are captured. A definition that gave no items
            // is not stored, so its next insertion goes through the entities again.
            definitionsInCapture().erase(block->objectId());
            if (!items.empty()) {
                map = ifcRepresentationMapArgs().write(file, items, L"'MappedRepresentation'");
                maker->sharedItems().set(key, map);
            }
        }
        if (map != 0) {
            // rep is still the representation of the inserting object, since captureDrawable
            // restored it after each entity, and its transform includes the push made for the
            // reference.
            const int mapped = ifcMappedItemArgs().write(file, map, rep->transform);
            rep->mappedItems.push_back(mapped);
            rep->hasMappedItems = 1;
            writeIfcSurfaceStyle(file, mapped, rep->styleKey);
        }
        return false;
    }
    if (auto* reference = AcDbBlockReference::cast(drawable)) {
        // A reference draws its definition under its block transform.
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
            return false;
        // draw is const but the transform stack is shared state. The push has to come before
        // draw(block), which reads the transform, and the pop after it, so that later primitives
        // are not displaced.
        IfcGiGeometryFA& self = const_cast<IfcGiGeometryFA&>(*this);
        self.pushModelTransform(reference->blockTransform());
        draw(block);
        self.popModelTransform();
        block->close();
        return false;
    }
    if (AcDb3dSolid::cast(drawable) != nullptr) {
        if (!drawable->worldDraw(&IfcGiWrapper::worldDraw()))
            drawable->viewportDraw(&IfcGiWrapper::viewportDraw());
        return false;
    }
    return true;
}

bool IfcGiGeometryFA::ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                                    double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                                    AcGiArcType) const
{
    ifcGraphicalRepresentationDirect* rep = representation();
    // A zero normal has no perpendicular to start the major axis from.
    if (rep == nullptr || normal.isZeroLength())
        return true;
    AcGeVector3d major = normal.perpVector().normal();
    major.rotateBy(tiltAngle, normal);
    // Normal cross major makes the axes right-handed: for a normal along Z and no tilt, major is X
    // and minor is Y.
    const AcGeVector3d minor = normal.normal().crossProduct(major);
    rep->addEllipticalArc(AcGeEllipArc3d(center, major, minor, majorAxisLength, minorAxisLength, startAngle, endAngle));
    rep->curvesEnabled = 1;
    return false;
}
