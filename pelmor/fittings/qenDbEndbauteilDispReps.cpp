#include "pelmor/fittings/qenDbEndbauteilDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/fittings/qenDbEndbauteil.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilAxisDispRep, L"QEN_EndbauteilAXIS_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilBodyDispRep, L"QEN_EndbauteilBODY_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilInsulationDispRep, L"QEN_EndbauteilINSULATION_DISPREP", N, qenDbEndbauteil)
PELMOR_PIPE_DISP_REP_BODY(qenDbEndbauteilSingleLineDispRep, L"QEN_Endbauteil_SINGLE_LINE_DISPREP", N, qenDbEndbauteil)
