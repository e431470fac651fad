#pragma once
// The display representations of the transition (qenDbUebergang.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbUebergangAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangInsulationDispRep);
PELMOR_PIPE_DISP_REP(qenDbUebergangSingleLineDispRep);
