#pragma once
// The insulation of a pipe part at a connection for the connection engine: straight pipe and
// bend whatever the index, tee 0 E, 1 A, 2 T, transition 0 E, 1 A; every other part none.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

class qenDbPipeBaseObject;

class PELMOR_API IsoData {
public:
    // True with the part's insulation record, the thickness and the insulation text.
    static bool getIsoData(AcDbObjectId& isoRecordId, double& thickness, CString& text, AcDbObjectId partId,
                           int index);
    static bool getIsoData(AcDbObjectId& isoRecordId, double& thickness, CString& text,
                           const qenDbPipeBaseObject* part, int index);
};
