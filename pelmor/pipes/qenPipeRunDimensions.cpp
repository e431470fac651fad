/*
 * Builds aligned dimension records beside a pipe. The side is settled first, then both points are
 * shifted by the same offset and the text is made from the shifted points, which leaves the
 * measured distance unchanged.
 */
#include "pelmor/pipes/qenPipeRunDimensions.h"

#include "halvik/CDynDimUtil.h"

CQenAlignedDim* qenPipeRunDimensions::aligned(const AcGePoint3d& a, const AcGePoint3d& b, const AcGeVector3d& n,
                                              double offset, int flag, double unit)
{
    auto* dim = new CQenAlignedDim();
    dim->firstPoint = a + n * offset;
    dim->secondPoint = b + n * offset;
    dim->offset = n;
    dim->notEditable = flag != 0;
    dim->text = CDynDimUtil::createMillimeterDimText(dim->firstPoint, dim->secondPoint, unit);
    return dim;
}

CQenAlignedDim* qenPipeRunDimensions::between(const AcGePoint3d& first, const AcGePoint3d& second,
                                              const AcGeVector3d& axis, double offset, const AcGeVector3d& viewVector,
                                              const AcGeVector3d& sideVector, int flag, double unit)
{
    const AcGeVector3d n = viewVector.crossProduct(axis).normal();
    if (CDynDimUtil::isVectorOnCorrectDimSide(n, viewVector, sideVector))
        return aligned(first, second, n, offset, flag, unit);
    // Swapping the points together with negating n turns the dimension half round about the view,
    // so it changes sides but keeps its sense.
    return aligned(second, first, -n, offset, flag, unit);
}
