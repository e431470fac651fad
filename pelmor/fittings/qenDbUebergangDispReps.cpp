#include "pelmor/fittings/qenDbUebergangDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/fittings/qenDbUebergang.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangAxisDispRep, L"QEN_UebergangAXIS_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangBodyDispRep, L"QEN_UebergangBODY_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangInsulationDispRep, L"QEN_UebergangINSULATION_DISPREP", N, qenDbUebergang)
PELMOR_PIPE_DISP_REP_BODY(qenDbUebergangSingleLineDispRep, L"QEN_UebergangSingleLine_DISPREP", N, qenDbUebergang)
