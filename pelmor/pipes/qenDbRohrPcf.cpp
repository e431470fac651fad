/*
 * Lets the shared PCF text builder describe this pipe as a run.
 */
#include "pelmor/pipes/qenDbRohr.h"

#include "pelmor/base/qenPipePcfText.h"

CString qenDbRohr::getPcfComponentText() { return qenPipePcfText::pipeRun(*this); }
