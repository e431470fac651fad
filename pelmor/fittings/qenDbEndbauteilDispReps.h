#pragma once
// The display representations of the end part (qenDbEndbauteil.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbEndbauteilAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbEndbauteilSingleLineDispRep);
