#pragma once
// What the block kinds of the graphics language (block reference, rectangular and round symbol
// pipe) keep beside the element record: the scale and visibility modes of their line, the
// equipment's transform stored by transformBy (set while the buffer is rebuilt and by the solid
// pass) and the working frame of the last block draw (scratch, not data).
#include "dravik/duct/DravikExport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

struct DRAVIK_API qenBlockElementData {
    int scaleMode = 0;
    int visibilityMode = 0;
    AcGeMatrix3d blockTransform;
    AcGePoint3d framePoint;
    AcGeVector3d frameX{0.0, 0.0, 0.0}, frameY{0.0, 0.0, 0.0}, frameZ{0.0, 0.0, 0.0};

    // The modes and the block transform of other.
    void copyBlockData(const qenBlockElementData& other)
    {
        scaleMode = other.scaleMode;
        visibilityMode = other.visibilityMode;
        blockTransform = other.blockTransform;
    }
};
