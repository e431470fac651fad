#pragma once
// Copies the traits a drawable draws with into a capture family's traits: an entity's own
// colour (as true colour), layer, linetype, linetype scale and line weight, in this order;
// for any other drawable those of the parent traits (the colour by its index). The family's
// setters pass the values on to its consumer.
#include "corvex/framework/CorvexExport.h"

class AcGiDrawable;
class AcGiSubEntityTraits;

CORVEX_API void setTraitsFromEntityOrParent(AcGiDrawable* drawable, AcGiSubEntityTraits& traits,
                                            const AcGiSubEntityTraits& parent);
