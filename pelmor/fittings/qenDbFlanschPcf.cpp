#include "pelmor/fittings/qenDbFlansch.h"

// No piping-component lines of its own.
CString qenDbFlansch::getPcfComponentText() { return CString(); }
