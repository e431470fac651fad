#pragma once
// The sink of the STEP capture family: what a drawable draws becomes planar faces of the
// registered maker's current representation (StpGiWrapper). Points are kept as the drawable
// gives them (block contents in block coordinates); the representation's transform follows the
// pushed model transforms and places the block instances drawn into it. Without a maker or a
// current representation every primitive is ignored (answers true).
//   polygon           one face (ignored with fill "never");
//   polyline          with thickness and a normal, one upright face per segment; else nothing;
//   circle            nothing; an arc by centre becomes a polyline of 5° steps (IFC family);
//   mesh, shell       a face per cell or per loop; a shell's hole joins the face before it (the
//                     joined face and the four-point bridge);
//   pline             its walls (with thickness), or its width outlines as bottom and top faces;
//   draw              a block definition through exportBlockInstance, a block reference as its
//                     definition under its block transform, a 3D solid by its faces.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API StpGiGeometryFA : public qenCaptureGiGeometry {
public:
    QEN_CAPTURE_SINK_PRIMITIVES
};
