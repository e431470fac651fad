#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/app/TressaModule.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/QenRxClassDecorator.h"

#define TRESSA_CABLE_TRAY_DISP_REP_MEMBERS(NAME, DXF_NAME)                                         \
    QEN_RX_DXF_DEFINE_MEMBERS(NAME, QenDbDispRep, DXF_NAME, tressaAppDescription())                \
    NAME::NAME() = default;                                                                        \
    NAME::~NAME() = default;                                                                       \
    AcRxClass* NAME::getEntityClass() const { return qenDbCableTray::desc(); }

TRESSA_CABLE_TRAY_DISP_REP_MEMBERS(qenDbCableTrayBodyDispRep, L"QENDBDUCTBODYDISPREP")
TRESSA_CABLE_TRAY_DISP_REP_MEMBERS(qenDbCableTrayBezugDispRep, L"QENDBDUCTBEZUGDISPREP")
TRESSA_CABLE_TRAY_DISP_REP_MEMBERS(qenDbCableTrayLineDispRep, L"QENDBDUCTLINEDISPREP")
