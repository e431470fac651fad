#include "pelmor/fittings/qenDbTStueckDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/fittings/qenDbTStueck.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckAxisDispRep, L"QEN_TSTUECKAXIS_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBezugDispRep, L"QEN_TSTUECKBEZUG_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckBodyDispRep, L"QEN_TSTUECKBODY_DISPREP", D, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckInsulationDispRep, L"QEN_TSTUECKINSULATION_DISPREP", N, qenDbTStueck)
PELMOR_PIPE_DISP_REP_BODY(qenDbTStueckSingleLineDispRep, L"QEN_TSTUECKSingleLine_DISPREP", D, qenDbTStueck)
