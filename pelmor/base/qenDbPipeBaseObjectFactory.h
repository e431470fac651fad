#pragma once
// Pipe parts made from a parts record by the group of the record's dictionary: flanges
// ("Flansche"), transitions ("Schraubuebergaenge", "Flanschdichtungen", "Reduzierungen") and
// straight pipes ("Rohre", 10 drawing units long). The part is not added to a database.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <memory>

class qenDbPipeBaseObject;

class PELMOR_API qenDbPipeBaseObjectFactory {
public:
    // Empty when the record's dictionary does not open as a pipe dictionary or its group is none
    // of the above. reverse: the part is placed from its end point (a pipe: its record switched).
    static std::unique_ptr<qenDbPipeBaseObject> createObjectFromRecId(AcDbObjectId recordId, double unitFactor,
                                                                      int reverse, const AcGePoint3d& point,
                                                                      const AcGeVector3d& direction,
                                                                      const AcGeVector3d& secondDirection);
};
