#pragma once
// The sink of the IFC capture family: what a drawable draws goes into the registered maker's
// current representation (IfcGiWrapper). Points are kept untransformed; only the mapped items of
// block references carry the representation's transform, which pushModelTransform (matrix)
// composes and popModelTransform undoes. Without a maker or a current representation every
// primitive is ignored (answers true).
//   circle, circular arc  full circles are kept as arcs; an arc by centre becomes a polyline of
//                         5° steps up to its exact end (its last step shorter);
//   polyline              without thickness the points without repeated ones; with thickness
//                         and a normal one face per segment; none without a normal;
//   polygon, mesh, shell  face loops (a shell's hole joins its face: the joined loop and the
//                         four-point bridge); polygons drawn with fill "never" are ignored;
//   pline                 a lightweight polyline by its vertices, or its width outlines as faces;
//                         an open one without width and thickness is ignored;
//   ellipticalArc         kept as an elliptical arc;
//   draw                  a block definition once per export as a representation map ("AVE_GLOBAL",
//                         "AVE_RENDER" and "RM_SDB" ignored), one mapped item per reference; a
//                         block reference through its definition; a 3D solid by its faces.
#include "corvex/capture/qenCaptureGiGeometry.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3dArray.h>

class ifcGraphicalRepresentationDirect;

class CORVEX_API IfcGiGeometryFA : public qenCaptureGiGeometry {
public:
    QEN_CAPTURE_SINK_PRIMITIVES
    bool pushModelTransform(const AcGeVector3d& normal) override;
    bool ellipticalArc(const AcGePoint3d& center, const AcGeVector3d& normal, double majorAxisLength,
                       double minorAxisLength, double startAngle, double endAngle, double tiltAngle,
                       AcGiArcType arcType = kAcGiArcSimple) const override;

    // The points of an arc by centre: the start vector turned in 5° steps, and the exact end.
    static AcGePoint3dArray arcPoints(const AcGePoint3d& center, const AcGeVector3d& normal,
                                      const AcGeVector3d& startVector, double sweepAngle);
    // The representation primitives go to: the maker's current one, null without.
    static ifcGraphicalRepresentationDirect* representation();
};
