#pragma once
// Geometry the end part and the flange share: placing a connection's frame, the catalogue
// block's frame, the extents of a straight fitting and the translation test of a transform.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcDbExtents;
class QenAnschluss;

// The rigid motion of the connection's frame (position; X, Y, normal) onto (point; d x n, n, -d).
PELMOR_API AcGeMatrix3d qenAlignConnection(const QenAnschluss& connection, const AcGePoint3d& point,
                                           const AcGeVector3d& d, const AcGeVector3d& n);
// The block frame (origin; -world Y, world Z, -world X) onto (start; X, Y, normal of the
// connection), after scaling by the unit factor.
PELMOR_API AcGeMatrix3d qenFittingBlockTransform(const AcGePoint3d& start, const QenAnschluss& connection,
                                                 double unitFactor);
// Extents of origin-only corners become empty first; then both ends and each end moved by the
// radius along plus and minus its two axes.
PELMOR_API void qenAddFittingEnds(AcDbExtents& extents, const AcGePoint3d& start, const AcGeVector3d& xStart,
                                  const AcGeVector3d& yStart, const AcGePoint3d& end, const AcGeVector3d& xEnd,
                                  const AcGeVector3d& yEnd, double radius);
// The sum of the nine entries of the 3x3 block (exactly 3 for a translation).
PELMOR_API double qenSum3x3(const AcGeMatrix3d& xform);
