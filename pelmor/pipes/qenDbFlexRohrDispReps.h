#pragma once
// The display representations of the flexible pipe (qenDbFlexRohr.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbFlexRohrAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrBodyDispRep);
PELMOR_PIPE_FLAT_DISP_REP(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlexRohrSingleLineDispRep);
