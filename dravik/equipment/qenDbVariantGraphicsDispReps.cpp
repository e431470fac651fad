// The equipment views that draw one graphics type each: insulation, internals, flow direction.
#include "dravik/equipment/qenDbVariantDispReps.h"

#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcGiTypes.h>

namespace {

// Draws the insulation, the internals and the flow direction, each only if the entity holds
// graphics of that type. Each view first takes the entity from the stream and returns false if
// there is none; having nothing to draw still counts as success. Insulation and internals are
// dropped in single line display, while the direction symbol stays.
bool hasGraphics(qenDbVariant& variant, int type)
{
    CBasicDrawElementList* elements = nullptr;
    CBasicDrawBuffer* buffer = nullptr;
    return variant.getGraphics(type, elements, buffer);
}

}  // namespace

bool qenDbVariantIsoDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    // The thickness test is negated so that NaN also counts as no insulation.
    if (!(variant->isoDicke() > 0.0) || variant->getIsoRecordId().isNull() || !hasGraphics(*variant, eDispRepIso))
        return true;
    if (drawnAsSingleLine(stream.vpDispCfg(), *variant))
        return true;
    const bool solidView = stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive;
    // When exploding or hiding lines, solids are tried first; if none are drawn, the ordinary
    // graphics follow.
    if (solidView && drawSolidGraphics(stream, data, eDispRepIso))
        return true;
    drawGraphics(stream, data, eDispRepIso);
    return true;
}

bool qenDbVariantInsideDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    if (hasGraphics(*variant, eDispRepInside) && !drawnAsSingleLine(stream.vpDispCfg(), *variant))
        drawGraphics(stream, data, eDispRepInside);
    return true;
}

bool qenDbVariantDirectionDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbVariant* variant = takeVariantOf(stream);
    if (variant == nullptr)
        return false;
    if (hasGraphics(*variant, eDispRepDirection))
        drawGraphics(stream, data, eDispRepDirection);
    return true;
}
