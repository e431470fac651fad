#pragma once
// The sink of the hidden-line capture family: every primitive becomes straight lines and
// triangles in view coordinates (points mapped by worldToView x the current model transform) in
// the current collector (qenHLRCapture), each primitive a sub-entity of its own:
//   circle, arc   20 chords (a circle below radius 1e-5: nothing);
//   polyline      its segments (two equal points: nothing);
//   polygon       its closed outline, and its fan of triangles with fill "always";
//   mesh, shell   their visible edges and triangles (nothing without edge visibility); a
//                 shell's silhouette edge between two triangles turned the same way is dropped;
//   pline         line segments as two-point polylines, arc segments as arcs;
//   draw          a block definition's entities, the block references among them afterwards as
//                 objects of their own under the current object; any other drawable into the
//                 current object.
// Segments are clipped to the view volume and dropped when they project to a point; lines
// drawn with selection marker 10000 or 10010 are marker lines. Faces of host classes turned
// toward the viewer are dropped; the others are turned away from the viewer.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenHLRGiGeometryFA : public qenCaptureGiGeometry {
public:
    QEN_CAPTURE_SINK_PRIMITIVES
    bool polyPolyline(std::uint32_t numPolylines, const AcGiPolyline* polylines) const override;
    bool pushClipBoundary(AcGiClipBoundary* boundary) override;
    void popClipBoundary() override;
};
