#include "pelmor/fittings/qenDbFlanschDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/fittings/qenDbFlansch.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschAxisDispRep, L"QEN_FlanschAXIS_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschBodyDispRep, L"QEN_FlanschBODY_DISPREP", N, qenDbFlansch)
PELMOR_PIPE_DISP_REP_BODY(qenDbFlanschSingleLineDispRep, L"QEN_FlanschSingleLine_DISPREP", N, qenDbFlansch)
