#pragma once
// The sink of the three.js capture family: every point is transformed by the current transform
// (the base translation and the pushed model transforms) as it arrives and goes to the current
// model (D2JGiCapture) as faces. Without a current model every primitive is ignored.
//   circle, arc   32 (an arc: by its sweep) segments as flat strips of half width 0.75 in their
//                 plane; nothing below radius 0.00001;
//   polyline      crossed strips of half width 0.75 (two equal points: nothing);
//   polygon       a face with fill "always", else its outline as strips;
//   rowOfDots     a point marker per dot;
//   pline         its segments: upright quads with thickness (fill "always"), else strips; arcs
//                 as arcs;
//   shell         triangles and quads (split along the shorter circle test) and fans, turned
//                 where the shell is not oriented or the drawing is mirrored; nothing with fill
//                 other than "always";
//   draw          a block definition's entities: attribute definitions as connection points,
//                 connection objects as connections, the others drawn ("AVE_GLOBAL",
//                 "AVE_RENDER" and "RM_SDB" not drawn); any other drawable is not drawn.
//   mesh          ignored.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API D2JGiGeometryFA : public qenCaptureGiGeometry {
public:
    QEN_CAPTURE_SINK_PRIMITIVES
    bool rowOfDots(int count, const AcGePoint3d& start, const AcGeVector3d& step) const override;
};
