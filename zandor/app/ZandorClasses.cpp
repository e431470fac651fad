// The entity classes of the surface-heating module, declared to the class manager (it registers
// each after its ancestors).
#include "zandor/app/ZandorModule.h"
#include "zandor/areas/qenDbIsoArea.h"
#include "zandor/areas/qenDbPipeArea.h"
#include "zandor/areas/qenDbVerlegePlatteArea.h"
#include "zandor/display/qenDaemmFlaecheDispRep.h"
#include "zandor/display/qenEstrichFlaecheDispRep.h"
#include "zandor/display/qenPlatteMitSchraffDispRep.h"
#include "zandor/display/qenRohrVerlegungDispRep.h"

#include "corvex/framework/QenRxClassDecorator.h"

// Each line names the class, its direct base and the variable with the module's instance handle.
// The base has to agree with the one in the class's own member definitions.
QEN_RX_DECLARE_CLASS(qenDaemmFlaecheDispRep, QenDbDispRep, hZandorInstance);
QEN_RX_DECLARE_CLASS(qenEstrichFlaecheDispRep, QenDbDispRep, hZandorInstance);
QEN_RX_DECLARE_CLASS(qenPlatteMitSchraffDispRep, QenDbDispRep, hZandorInstance);
QEN_RX_DECLARE_CLASS(qenRohrVerlegungDispRep, QenDbDispRep, hZandorInstance);
// The areas come after their representations here, which does no harm, because registration goes
// by ancestry and not by the order of these lines.
QEN_RX_DECLARE_CLASS(qenDbIsoArea, qenDbBaseArea, hZandorInstance);
QEN_RX_DECLARE_CLASS(qenDbPipeArea, qenDbBaseArea, hZandorInstance);
QEN_RX_DECLARE_CLASS(qenDbVerlegePlatteArea, qenDbBaseArea, hZandorInstance);
