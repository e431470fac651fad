#pragma once
// The inline equipment's display representations; they register as classes of their own, what
// each draws comes with the equipment.
#include "dravik/duct/DravikExport.h"

#include "corvex/display/QenDbDispRep.h"

#define DRAVIK_DISP_REP_CLASS(NAME)                                                                \
    class DRAVIK_API NAME : public QenDbDispRep {                                                  \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
    }

DRAVIK_DISP_REP_CLASS(qenDbVariantAxisDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantBezugDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantBodyDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantDirectionDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantInsideDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantIsoDispRep);
DRAVIK_DISP_REP_CLASS(qenDbVariantLineDispRep);
