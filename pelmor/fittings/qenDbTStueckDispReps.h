#pragma once
// The display representations of the tee (qenDbTStueck.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbTStueckAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbTStueckSingleLineDispRep);
