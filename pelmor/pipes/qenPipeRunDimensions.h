#pragma once
// The aligned dimensions the straight and the flexible pipe share: between two points, offset
// beside the pipe by its radius across the view and the pipe's axis (the flexible pipe's start
// direction), on the side the dimension utility asks for.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

struct CQenAlignedDim;

class PELMOR_API qenPipeRunDimensions {
public:
    // A new record (the caller owns it) of the two points moved by offset along n = unit(view x
    // axis): first to second when n lies on the correct side, else second to first with n negated;
    // the text is the millimetre distance at the unit factor.
    static CQenAlignedDim* between(const AcGePoint3d& first, const AcGePoint3d& second, const AcGeVector3d& axis,
                                   double offset, const AcGeVector3d& viewVector, const AcGeVector3d& sideVector,
                                   int flag, double unit);
    // One record of the two points moved by offset along n, n as given.
    static CQenAlignedDim* aligned(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& n, double offset,
                                   int flag, double unit);
};
