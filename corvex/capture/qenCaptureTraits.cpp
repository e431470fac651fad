/*
 * Picks the source of a drawable's traits by a cast to AcDbEntity and hands the values over
 * through the virtual setters. Material, thickness and fill type are not touched on either path.
 */
#include "corvex/capture/qenCaptureTraits.h"

#include <acad/AcDbEntity.h>
#include <acad/AcGiSubEntityTraits.h>

void setTraitsFromEntityOrParent(AcGiDrawable* drawable, AcGiSubEntityTraits& traits,
                                 const AcGiSubEntityTraits& parent)
{
    if (const AcDbEntity* entity = AcDbEntity::cast(drawable)) {
        traits.setTrueColor(entity->entityColor());
        traits.setLayer(entity->layerId());
        traits.setLineType(entity->linetypeId());
        traits.setLineTypeScale(entity->linetypeScale());
        traits.setLineWeight(entity->lineWeight());
        return;
    }
    // Passes an index, so a parent's RGB value is not handed on as such.
    traits.setColor(parent.color());
    traits.setLayer(parent.layerId());
    traits.setLineType(parent.lineTypeId());
    traits.setLineTypeScale(parent.lineTypeScale());
    traits.setLineWeight(parent.lineWeight());
}
