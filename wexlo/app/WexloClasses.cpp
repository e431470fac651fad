// The classes of the building-structure module, declared to the class manager in registration
// order (the manager registers each after its ancestors).
#include "wexlo/app/WexloModule.h"
#include "wexlo/marker/qenDbMarkerArea.h"
#include "wexlo/marker/qenMarkerAreaDispRep.h"
#include "wexlo/records/WexloBauabschnittRecord.h"
#include "wexlo/records/WexloGebaeudeRecord.h"
#include "wexlo/records/WexloGeschossRecord.h"
#include "wexlo/records/WexloProjektRecord.h"
#include "wexlo/records/WexloRaumRecord.h"
#include "wexlo/records/WexloRaumbauteilRecord.h"
#include "wexlo/records/WexloWohnungRecord.h"

#include "corvex/framework/QenRxClassDecorator.h"

// Each line names the class, its direct base and the module's instance. The seven record classes
// hang below WexloBaseRecord, so a further record needs its own line here with that base.
QEN_RX_DECLARE_CLASS(WexloBauabschnittRecord, WexloBaseRecord, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloGebaeudeRecord, WexloBaseRecord, hWexloInstance);
// Stands after two of its children, which works only because the order of registration follows the
// ancestry and not these lines.
QEN_RX_DECLARE_CLASS(WexloBaseRecord, AcDbObject, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloGeschossRecord, WexloBaseRecord, hWexloInstance);
// The bases of the marker and of its display class are not declared in this list; they must be
// known from elsewhere.
QEN_RX_DECLARE_CLASS(qenDbMarkerArea, qenDbBaseArea, hWexloInstance);
QEN_RX_DECLARE_CLASS(qenMarkerAreaDispRep, QenDbDispRep, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloProjektRecord, WexloBaseRecord, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloRaumbauteilRecord, WexloBaseRecord, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloRaumRecord, WexloBaseRecord, hWexloInstance);
QEN_RX_DECLARE_CLASS(WexloWohnungRecord, WexloBaseRecord, hWexloInstance);
