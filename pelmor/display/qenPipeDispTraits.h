#pragma once
// The drawing traits the pipe representations set before they draw: axis, body, insulation,
// reference-edge and single-line traits, each set on the stream's draw context's sub-entity
// traits (nothing without a context). A record that does not open (layer key, plan type,
// insulation record, parts dictionary) leaves the traits as far as they were set; nothing is
// reported. Materials are not set for the hide command (regeneration type 3).
#include "pelmor/app/PelmorExport.h"

class QenStreamAcad;
class qenDbBaseObject;
class qenDbConnectedObject;

// Axis colour, line weight and linetype of the drawing's display configuration, or the plan
// type's colour and line weight under useSectionColorOnAxis when that colour is explicit;
// selection marker 10000 while a hidden-line view is generated; the global material.
PELMOR_API void setAxisSubEntityTraits(QenStreamAcad& stream);
// "CONTINUOUS" and the entity's line weight; the colour and material by the surface mode.
PELMOR_API void setBodySubEntityTraits(const qenDbBaseObject* entity, QenStreamAcad& stream);
// Colour, line weight and material of the part's insulation record.
PELMOR_API void setInsulationSubEntityTraits(const qenDbConnectedObject* part, QenStreamAcad& stream);
// Reference-edge colour, linetype and line weight of the drawing's display configuration.
PELMOR_API void setBezugSubEntityTraits(QenStreamAcad& stream);
// The entity's linetype (straight pipes and bends; "CONTINUOUS" for the others) and line
// weight; the colour by the surface mode, no material.
PELMOR_API void setSingleLineSubEntityTraits(const qenDbBaseObject* entity, QenStreamAcad& stream);
