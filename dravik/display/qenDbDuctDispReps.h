#pragma once
// The duct part's display representations: flow direction, body, internals, insulation, axes,
// reference edges and the single-line form the body uses. They register as classes of their own;
// what each draws comes with the duct bodies.
#include "dravik/duct/DravikExport.h"

#include "corvex/display/QenDbDispRep.h"

#define DRAVIK_DISP_REP_CLASS(NAME)                                                                \
    class DRAVIK_API NAME : public QenDbDispRep {                                                  \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
    }

DRAVIK_DISP_REP_CLASS(qenDbDuctAxisDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctBezugDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctBodyDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctDirectionDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctInnenlebenDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctIsoDispRep);
DRAVIK_DISP_REP_CLASS(qenDbDuctLineDispRep);
