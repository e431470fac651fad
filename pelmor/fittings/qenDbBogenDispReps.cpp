#include "pelmor/fittings/qenDbBogenDispReps.h"

#include "pelmor/display/qenPipeDispRepDefine.h"
#include "pelmor/fittings/qenDbBogen.h"

#define N kPelmorPipeSystems
#define D pelmorAppDescription()

PELMOR_PIPE_DISP_REP_BODY(qenDbBogenAxisDispRep, L"QEN_BOGENAXIS_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBezugDispRep, L"QEN_ROHRBEZUG_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenBodyDispRep, L"QEN_BOGENBODY_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenInsulationDispRep, L"QEN_BOGENINSULATION_DISPREP", N, qenDbBogen)
PELMOR_PIPE_DISP_REP_BODY(qenDbBogenSingleLineDispRep, L"QEN_BOGEN_SINGLE_LINE_DISPREP", N, qenDbBogen)
