#pragma once
// What the straight and the flexible pipe's views share: the flat body seen along or across the
// pipe's direction, drawn in millimetres under the drawing's base-to-real scale.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeVector3d.h>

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
};
