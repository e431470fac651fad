#pragma once
// The display representations of the flange (qenDbFlansch.h), with the shared record of
// qenPipeDispRep.h. Each draw answers false for an entity that is not a flange or whose record
// does not open. The record's sections run from A toward E: raised face (1), collar (2), plate
// with bolt holes (3), hub cone from r4 to D/2 (4), neck (5), socket at E (6); a section of zero
// length is left out. With a collar the plate sits loose over it: the sections after the plate
// start at the plate's front face.
//   axis: start to end lifted toward the viewer by the outer radius (not for explode); nothing
//         in single-line mode or below the single-line size.
//   reference edge: the line between the reference points at A and E (not for shaded views,
//         explode or the centre reference).
//   body: the single line in single-line mode or below the single-line size; the record's block
//         in mode 1; for explode and hidden-line views one solid per present section (no holes,
//         no rings); otherwise cached surfaces, detailed in mode 1 (every section, the bolt
//         holes), simplified else (the outer radius over sections 1 to 3, then the neck).
//   single line: start to end and a cross stroke at a third of the length reaching the plate's
//         radius on both sides.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlanschAxisDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlanschBezugDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlanschBodyDispRep);
PELMOR_PIPE_DISP_REP_DRAWING(qenDbFlanschSingleLineDispRep);
