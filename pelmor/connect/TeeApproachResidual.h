#pragma once
// The residual of the bend-angle search: at a distance x along the consumer's normal, the angle
// between the tee's approach direction and the normal less the bend angle. Each evaluation
// writes the approach direction and the work connection back to the caller.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/TConnection.h"

#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <utility>

class QenAnschluss;
class qenDbPipeBaseObject;

struct PELMOR_API TeeApproachResidual {
    const qenDbPipeBaseObject& fitting;
    AcGeVector3d& t;
    QenAnschluss& w;
    double v;
    const QenAnschluss& c0;
    AcGeVector3d n;
    AcGePoint3d p;
    const AcGeLineSeg3d& g;
    const TConnection::BuildParameters& params;

    // Throws std::runtime_error "vecTJuncT has not unit length" or "resAngle is negative".
    double operator()(double x) const;
};

// The bracket around the root by TOMS 748 (bracket_and_solve_root, ends within 1e-10); (0, 0)
// when the residual or the solver throws.
PELMOR_API std::pair<double, double> solveApproachDistance(const TeeApproachResidual& residual, double guess,
                                                           double factor, bool rising, int maxIterations);
