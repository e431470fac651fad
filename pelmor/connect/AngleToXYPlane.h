#pragma once
// The angle of a direction against the horizontal plane.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeVector3d.h>

class PELMOR_API AngleToXYPlane {
public:
    struct Result {
        bool pointsDown = false;
        double sine = 0.0;
        double angle = 0.0;  // radians
    };
    // All zero for a zero vector.
    static Result calculateFrom(const AcGeVector3d& v);
};
