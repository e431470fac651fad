#pragma once
// The display representations of the flange (qenDbFlansch.h), with the shared record of qenPipeDispRep.h.
#include "pelmor/display/qenPipeDispRep.h"

PELMOR_PIPE_DISP_REP(qenDbFlanschAxisDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschBezugDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschBodyDispRep);
PELMOR_PIPE_DISP_REP(qenDbFlanschSingleLineDispRep);
