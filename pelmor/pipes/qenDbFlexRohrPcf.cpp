#include "pelmor/pipes/qenDbFlexRohr.h"

#include "pelmor/base/qenPipePcfText.h"

// The two end connections; the path between them does not appear.
CString qenDbFlexRohr::getPcfComponentText() { return qenPipePcfText::pipeRun(*this); }
