#pragma once
// The display representations of the straight pipe (qenDbRohr.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbRohrAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrBodyDispRep);
PELMOR_PIPE_FLAT_DISP_REP(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbRohrSingleLineDispRep);
