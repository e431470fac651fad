#pragma once
// The display representations of the bend (qenDbBogen.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbBogenAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbBogenSingleLineDispRep);
