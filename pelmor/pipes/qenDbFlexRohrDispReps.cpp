#include "pelmor/pipes/qenDbFlexRohrDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/pipes/qenDbFlexRohr.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrAxisDispRep, L"QEN_ROHRAXIS_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrBodyDispRep, L"QEN_ROHRBODY_DISPREP", D, qenDbFlexRohr)
PELMOR_PIPE_FLAT_DISP_REP_BODY(qenDbFlexRohrFlatBodyDispRep, qenDbFlexRohrBodyDispRep, L"QEN_ROHRFLATBODY_DISPREP")
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrInsulationDispRep, L"QEN_ROHRINSULATION_DISPREP", N, qenDbFlexRohr)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlexRohrSingleLineDispRep, L"QEN_ROHR_SINGLE_LINE_DISPREP", N, qenDbFlexRohr)
