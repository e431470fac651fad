#pragma once
// Whether a new bend or tee on a pipe runs against the pipe's direction: by the connection types
// of the fitting's dictionary against those of the pipe's, or, for equal types at both ends of
// the fitting, against a pipe that falls.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>

class qenDbRohr;

PELMOR_API bool fittingRunsAgainstPipe(const qenDbRohr& pipe, const AcDbObjectId& recordId, bool isBend,
                                       bool switchedRecordUsage);
