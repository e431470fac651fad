#pragma once
// The common data of a new tee for the connection engine (see qenBogenConstructUtils).
#include "pelmor/app/PelmorExport.h"

#include "halvik/qenBezug.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CString.h>

class qenDbTStueck;

class PELMOR_API qenTStueckConstructUtils {
public:
    // Unit, colour, layer, linetype, line weight, pressure, record not switched, the reference at
    // connection 0 (kept with startPoint, mirrored without), insulation; placed by start point
    // (startPoint non-zero) or axis point. Always 1.
    static int setTStueckData(qenDbTStueck* tee, double unit, const AcCmColor& color, const AcDbObjectId& layerId,
                              const AcDbObjectId& linetypeId, AcDb::LineWeight lineWeight, double systemPressure,
                              const AcDbObjectId& recordId, enBezugType bezug, const CString& isoName,
                              double isoA, double isoE, double isoT, const AcDbObjectId& isoRecordId,
                              int startPoint, const AcGePoint3d& point, const AcGeVector3d& direction1,
                              const AcGeVector3d& direction2, double value);
};
