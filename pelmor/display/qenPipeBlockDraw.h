#pragma once
// A block definition drawn as part of a pipe part's body (catalogue blocks, end-on symbols).
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeMatrix3d.h>

class AcDbBlockTableRecord;
class AcDbEntity;
class AcGiCommonDraw;

// Not nested: under the model transform xform, a plot of the hide command draws the block's
// entities one by one (a by-layer owner lends its layer's colour, an entity with a colour of its
// own sets it, block references recurse with their own transform), any other draw draws the
// block as one drawable. Nested (while a hidden-line view is generated): each entity is drawn as
// a copy transformed by xform (block references recurse with xform x their transform), in its
// colour index; the drawing itself is never written.
PELMOR_API void drawBlockContents(const AcDbEntity* owner, const AcDbBlockTableRecord* block, const AcGeMatrix3d& xform,
                                  AcGiCommonDraw* draw, bool nested);
