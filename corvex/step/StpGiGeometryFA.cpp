/*
 * Turns the primitives a drawable emits into faces of the current representation, which is looked
 * up anew through StpGiWrapper on each call. Arcs and polylines end in polyline, which raises
 * walls by the thickness held in the shared traits. draw sends blocks to exportBlockInstance and
 * lets solids draw themselves, which brings their primitives back to this class. Model transforms
 * are pushed and popped on process-wide state, so the calls must pair up. In the primitives, true
 * means nothing was taken.
 */
#include "corvex/step/StpGiGeometryFA.h"

#include "corvex/capture/qenCaptureTransforms.h"
#include "corvex/ifcexport/IfcGiGeometryFA.h"
#include "corvex/step/StpGiContexts.h"
#include "corvex/step/StpGiWrapper.h"
#include "corvex/step/StpGraphicalRepresentationDirect.h"
#include "corvex/step/StpMaker.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeTol.h>

namespace {

// Compares with every point already in the face, not just the last one, so a closing point equal
// to the first is dropped too.
void appendDistinct(AcGePoint3dArray& face, const AcGePoint3d& point)
{
    if (!face.contains(point))
        face.append(point);
}

}  // namespace

void StpGiGeometryFA::getModelToWorldTransform(AcGeMatrix3d& xform) const
{
    xform = StpGiWrapper::currentTransform().inverse();
}

void StpGiGeometryFA::getWorldToModelTransform(AcGeMatrix3d& xform) const { xform = StpGiWrapper::currentTransform(); }

// Each push needs its popModelTransform, since the stack and the current transform outlive the
// call.
bool StpGiGeometryFA::pushModelTransform(const AcGeMatrix3d& xform)
{
    qenCaptureTransforms::pushPlacing(StpGiWrapper::transformStack(), StpGiWrapper::currentTransform(), xform, true,
                                      StpGiWrapper::representation());
    return true;
}

bool StpGiGeometryFA::popModelTransform()
{
    return qenCaptureTransforms::popPlacing(StpGiWrapper::transformStack(), StpGiWrapper::currentTransform(),
                                            StpGiWrapper::representation());
}

bool StpGiGeometryFA::circle(const AcGePoint3d&, double, const AcGeVector3d&) const { return true; }

bool StpGiGeometryFA::circularArc(const AcGePoint3d& center, double, const AcGeVector3d& normal,
                                  const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const
{
    // Only simple arcs are drawn as curves here; the other arc types add nothing.
    if (arcType != kAcGiArcSimple)
        return true;
    const AcGePoint3dArray points = IfcGiGeometryFA::arcPoints(center, normal, startVector, sweepAngle);
    return polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), &normal, -1);
}

bool StpGiGeometryFA::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                               AcGsMarker) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    const double thickness = StpGiWrapper::traits().thickness();
    if (rep == nullptr || points == nullptr || numPoints < 2 || thickness == 0.0 || normal == nullptr)
        return true;
    // The normal should have unit length, or the walls get the wrong height. With thickness 3 and
    // normal (0,0,1), the segment (0,0,0) to (10,0,0) gives the face (0,0,0), (10,0,0), (10,0,3),
    // (0,0,3).
    const AcGeVector3d up = *normal * thickness;
    for (std::uint32_t i = 0; i + 1 < numPoints; ++i) {
        AcGePoint3dArray face;
        face.append(points[i]);
        face.append(points[i + 1]);
        face.append(points[i + 1] + up);
        face.append(points[i] + up);
        rep->addFace(face);
    }
    return false;
}

bool StpGiGeometryFA::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    if (rep == nullptr || points == nullptr || StpGiWrapper::traits().fillType() == kAcGiFillNever)
        return true;
    AcGePoint3dArray face;
    for (std::uint32_t i = 0; i < numPoints; ++i)
        face.append(points[i]);
    rep->addFace(face);
    return false;
}

bool StpGiGeometryFA::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                           const AcGiEdgeData*, const AcGiFaceData*, const AcGiVertexData*, bool) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    if (rep == nullptr || vertices == nullptr)
        return true;
    // Vertices lie row by row. With 3 columns, the cell i = 1, j = 1 uses the vertices 1, 2, 5, 4,
    // which runs round the cell. Where grid points coincide, as at a pole, appendDistinct reduces
    // the cell to a triangle. Writing j + 1 < columns avoids unsigned wrap-around at 0 columns.
    for (std::uint32_t i = 1; i < rows; ++i) {
        for (std::uint32_t j = 0; j + 1 < columns; ++j) {
            AcGePoint3dArray face;
            face.append(vertices[(i - 1) * columns + j]);
            appendDistinct(face, vertices[(i - 1) * columns + j + 1]);
            appendDistinct(face, vertices[i * columns + j + 1]);
            appendDistinct(face, vertices[i * columns + j]);
            rep->addFace(face);
        }
    }
    return false;
}

bool StpGiGeometryFA::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                            const std::int32_t* faceList, const AcGiEdgeData*, const AcGiFaceData*,
                            const AcGiVertexData*, const resbuf*, bool) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    if (rep == nullptr || vertices == nullptr || faceList == nullptr)
        return true;
    // Whether the previous entry left a face in the representation.
    bool faceIsLast = false;
    std::uint32_t at = 0;
    while (at < faceListSize) {
        // Each entry is a count followed by that many vertex indices; a negative count marks a
        // hole. The list 4, 0, 1, 2, 3, -3, 4, 5, 6 is a four-sided face with a triangular hole.
        const std::int32_t count = faceList[at++];
        const std::uint32_t n = static_cast<std::uint32_t>(count < 0 ? -count : count);
        // An empty entry is stepped over; one that claims more indices than the list holds moves
        // the position past the end and so stops the loop. Either way a following hole has no face
        // to join.
        if (n == 0 || at + n > faceListSize) {
            faceIsLast = false;
            at += n;
            continue;
        }
        AcGePoint3dArray loop;
        bool inRange = true;
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::int32_t index = faceList[at + k];
            // One bad index discards the whole loop. The position is advanced only after this
            // loop, by the full count, so the next entry is still read from its start.
            if (index < 0 || static_cast<std::uint32_t>(index) >= numVertices) {
                inRange = false;
                break;
            }
            if (count > 0)
                appendDistinct(loop, vertices[index]);
            else
                loop.append(vertices[index]);
        }
        at += n;
        if (!inRange) {
            faceIsLast = false;
            continue;
        }
        if (count > 0) {
            // addFace need not store what it is given, so the length tells whether there is a face
            // a hole could join.
            const int before = rep->length();
            rep->addFace(loop);
            faceIsLast = rep->length() > before;
            continue;
        }
        if (!faceIsLast)
            continue;
        // A hole joins the face before it; that face is kept as it was stored.
        StpPointArray* face = rep->takeLastFace();
        // The stored face already has the transform applied when flattening is on, so the hole's
        // points must be brought into the same coordinates.
        AcGePoint3dArray joined;
        for (int k = 0; k < loop.length(); ++k)
            joined.append(rep->flattening > 0 ? rep->transform * loop[k] : loop[k]);
        const AcGePoint3d firstHole = joined.first();
        const AcGePoint3d lastHole = joined.last();
        // The face is appended backwards: hole h0 to h3 and face f0 to f3 give h0, h1, h2, h3, f3,
        // f2, f1, f0.
        for (int k = face->length() - 1; k >= 0; --k)
            joined.append((*face)[k]);
        // The joined outline leaves open the strip between the closing edges of hole and face. The
        // bridge h0, f0, f3, h3 fills it.
        AcGePoint3dArray bridge;
        bridge.append(firstHole);
        bridge.append(face->first());
        bridge.append(face->last());
        bridge.append(lastHole);
        delete face;
        // These points are already transformed, so flattening is switched off for both calls, or
        // the transform would be applied twice.
        const int flattening = rep->flattening;
        rep->flattening = 0;
        rep->addFace(joined);
        rep->addFace(bridge);
        rep->flattening = flattening;
        // The last face is now the bridge, which must not serve as the outline of another hole; a
        // hole following directly is passed over.
        faceIsLast = false;
    }
    return false;
}

bool StpGiGeometryFA::pline(const AcDbPolyline& lwBuf, std::uint32_t, std::uint32_t) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    const unsigned int count = lwBuf.numVerts();
    // Zero vertices must be ruled out before count - 1 is used, since the count is unsigned.
    if (rep == nullptr || count == 0)
        return true;
    const bool widened = hasWidth(lwBuf);
    AcGePoint3d first, last;
    lwBuf.getPointAt(0, first);
    lwBuf.getPointAt(count - 1, last);
    const double thickness = StpGiWrapper::traits().thickness();
    if (!lwBuf.isClosed() && thickness == 0.0 && !first.isEqualTo(last) && !widened)
        return true;
    const AcGeVector3d normal = lwBuf.normal();
    if (!widened) {
        const AcGePoint3dArray points = vertexPoints(lwBuf);
        polyline(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(), &normal, -1);
        return false;
    }
    // With widths, each segment is outlined by itself, as the straight strip between its two
    // vertices.
    for (unsigned int i = 0; i + 1 < count; ++i) {
        AcGePoint3d p0, p1;
        lwBuf.getPointAt(i, p0);
        lwBuf.getPointAt(i + 1, p1);
        double w0 = 0.0, w1 = 0.0;
        lwBuf.getWidthsAt(i, w0, w1);
        AcGeVector3d d = p1 - p0;
        const double length = d.length();
        // Coinciding vertices have no direction, and dividing by their length would fail.
        if (length <= AcGeContext::gTol.equalPoint())
            continue;
        d /= length;
        // Points to the right of the direction of travel: d (1,0,0) and normal (0,0,1) give
        // (0,-1,0).
        AcGeVector3d side = d.crossProduct(normal);
        side.normalize();
        AcGePoint3dArray outline;
        // From (0,0,0) with length 10 and both widths 2, the outline is (0,-1,0), (10,-1,0),
        // (10,1,0), (0,1,0) and the start again.
        if (w0 != 0.0 && w1 != 0.0) {
            const AcGePoint3d start = p0 + side * (w0 / 2);
            outline.append(start);
            outline.append(start + d * length);
            outline.append(start + d * length - side * w0);
            outline.append(start - side * w0);
            outline.append(start);
        } else if (w1 == 0.0) {
            // The strip narrows to a point at its end, so the outline is a triangle.
            outline.append(p0 + side * (w0 / 2));
            outline.append(p0 + d * length);
            outline.append(p0 - side * (w0 / 2));
            outline.append(p0 + side * (w0 / 2));
        } else {
            // The mirrored case: the strip starts as a point and widens to w1.
            const AcGePoint3d end = p0 + d * length;
            outline.append(end + side * (w1 / 2));
            outline.append(p0);
            outline.append(end - side * (w1 / 2));
            outline.append(end + side * (w1 / 2));
        }
        // The outline repeats its first point so that the closing side gets a wall as well.
        // Without thickness this call adds nothing.
        polyline(static_cast<std::uint32_t>(outline.length()), outline.asArrayPtr(), &normal, -1);
        AcGePoint3dArray bottom;
        // Leaves out the repeated closing point, which a face does not need.
        for (int k = 0; k + 1 < outline.length(); ++k)
            appendDistinct(bottom, outline[k]);
        rep->addFace(bottom);
        if (thickness != 0.0) {
            AcGePoint3dArray top;
            for (int k = 0; k < bottom.length(); ++k)
                top.append(bottom[k] + normal * thickness);
            rep->addFace(top);
        }
    }
    return false;
}

bool StpGiGeometryFA::draw(AcGiDrawable* drawable) const
{
    StpGraphicalRepresentationDirect* rep = StpGiWrapper::representation();
    if (rep == nullptr || drawable == nullptr)
        return true;
    if (auto* block = AcDbBlockTableRecord::cast(drawable))
        return exportBlockInstance(block);
    if (auto* reference = AcDbBlockReference::cast(drawable)) {
        // A reference draws its definition under its block transform.
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk)
            return true;
        StpGiGeometryFA& self = const_cast<StpGiGeometryFA&>(*this);
        // The transform has to be in place before the contents are exported, and is popped
        // whatever the answer, so that later siblings are not shifted. The record opened for
        // reading is closed on the same path.
        self.pushModelTransform(reference->blockTransform());
        const bool answer = exportBlockInstance(block);
        self.popModelTransform();
        block->close();
        return answer;
    }
    if (AcDb3dSolid::cast(drawable) != nullptr) {
        // A false answer from worldDraw asks for viewport-dependent drawing, so the solid is then
        // drawn a second way.
        if (!drawable->worldDraw(&StpGiWrapper::worldDraw()))
            drawable->viewportDraw(&StpGiWrapper::viewportDraw());
        return false;
    }
    return true;
}
