#pragma once
// The cable-tray part's display representations: the body, the reference edges and the single
// line. The classes are registered with their filed names (those of the duct module's
// representations, under which drawings store them) and keep the base representation's record;
// what each draws is added with the tray's body geometry.
#include "tressa/app/TressaExport.h"

#include "corvex/display/QenDbDispRep.h"

#define TRESSA_CABLE_TRAY_DISP_REP_CLASS(NAME)                                                     \
    class TRESSA_API NAME : public QenDbDispRep {                                                  \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(NAME);                                                                \
        NAME();                                                                                    \
        ~NAME() override;                                                                          \
        /* qenDbCableTray. */                                                                      \
        AcRxClass* getEntityClass() const override;                                                \
    }

TRESSA_CABLE_TRAY_DISP_REP_CLASS(qenDbCableTrayBodyDispRep);
TRESSA_CABLE_TRAY_DISP_REP_CLASS(qenDbCableTrayBezugDispRep);
TRESSA_CABLE_TRAY_DISP_REP_CLASS(qenDbCableTrayLineDispRep);

#undef TRESSA_CABLE_TRAY_DISP_REP_CLASS
