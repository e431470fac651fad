#include "pelmor/pipes/qenDbRohrDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/pipes/qenDbRohr.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbRohrFlatBodyDispRep, qenDbRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbRohr)
