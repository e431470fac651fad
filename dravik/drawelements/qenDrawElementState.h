#pragma once
// Module-wide values of the draw elements of inline equipment (plain module variables, main
// thread only): the drawing-unit factor that turns the elements' millimetres into drawing units,
// the points of a full round section that the equipment drawing sets before it fills a buffer,
// the connection end that carries a section while its outline is asked for, and the one
// connection-geometry work object of the duct module, which every user loads with the ends it
// needs immediately before asking it.
#include "dravik/duct/DravikExport.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/framework/QenAnschluss.h"

extern DRAVIK_API double s_drawElementZeinh;
extern DRAVIK_API int s_circleSegments;
// Not exported: a second copy of the module file must construct and destroy its own objects,
// never those of the first copy.
extern QenAnschluss s_scratchAnschluss;
extern CAnschlussGeo s_anschlussGeo;

// Stores the factor in s_drawElementZeinh, in the duct body builder's s_zeinh and as the unit
// factor of s_anschlussGeo.
DRAVIK_API void setStaticZeinh(double zeinh);
