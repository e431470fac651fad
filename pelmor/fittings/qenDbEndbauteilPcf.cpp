#include "pelmor/fittings/qenDbEndbauteil.h"

// No piping-component lines of its own.
CString qenDbEndbauteil::getPcfComponentText() { return CString(); }
