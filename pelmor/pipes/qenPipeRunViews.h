#pragma once
// What the straight and the flexible pipe's views share: the flat body seen along or across the
// pipe's direction, drawn in millimetres under the drawing's base-to-real scale; the reference
// line and the single line between the ends; the insulation tube.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeVector3d.h>

class AcRxClass;
class QenStreamAcad;
class qenDbPipeBaseObject;

class PELMOR_API qenPipeRunViews {
public:
    // From the start point along the unit direction u: a circle of the radius when the view runs
    // along u, else one rectangle of width 2 x radius per bar of the total length (millimetres; a
    // bar of 0 or longer than the total: one piece), none for a pipe welded in at its start, nor
    // for the last piece when welded in at its end.
    static void drawFlatBody(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe, const AcGeVector3d& u,
                             const AcGeVector3d& view, double radius, double total, double bar);
    // The line between both reference points (start and end moved by their reference offsets);
    // nothing for render and explode draws or without offset at the start. True.
    static bool drawReferenceLine(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe);
    // The line from the start to the end point in the single-line traits. True.
    static bool drawSingleLine(QenStreamAcad& stream, const qenDbPipeBaseObject& pipe);
    // The insulation of an insulated straight pipe, radius and thickness in millimetres, u the
    // unit direction into the pipe: for explode and hidden-line draws an extruded solid of the
    // outer circle, else the tube with its end rings cached for the view under the view class rep,
    // and the section circle where the front clipping plane crosses a pipe seen along u. True;
    // nothing without geometry.
    static bool drawInsulation(QenStreamAcad& stream, qenDbPipeBaseObject& pipe, const AcRxClass* rep, double radius,
                               double thickness, const AcGeVector3d& u);
};
