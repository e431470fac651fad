#include "pelmor/display/qenPipeDisplayHelpers.h"

#include <cmath>

void perpVectorTowards(AcGeVector3d& out, const AcGeVector3d& axis, const AcGeVector3d& reference)
{
    AcGeVector3d p = axis.perpVector();
    if (!p.isZeroLength())
        p.normalize();
    out = -p;
    AcGeVector3d q = out.crossProduct(axis);
    if (!q.isZeroLength())
        q.normalize();
    const double s = q.dotProduct(reference);
    if (std::fabs(s) > 0.3)
        out = s >= 0.0 ? -p : p;
    else
        out = s < 0.0 ? q : -q;
}
