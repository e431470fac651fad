#pragma once
// Geometry the end part and the flange share: placing a connection's frame, the catalogue
// block's frame, the extents of a straight fitting, the translation test of a transform and the
// moves of a part's connections, cut-outs, frame and drawing caches under a transform (the
// straight and the flexible pipe move theirs the same way).
#include "pelmor/app/PelmorExport.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <initializer_list>

class AcDbEntity;
class AcDbExtents;
class QenAnschluss;
class qenDbPipeBaseObject;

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
// The connection at the point with axes (d x n, n).
PELMOR_API void qenPlaceConnection(QenAnschluss& connection, const AcGePoint3d& point, const AcGeVector3d& d,
                                   const AcGeVector3d& n);
// The entity moved by the offset; nothing for a zero offset.
PELMOR_API void qenMoveBy(AcDbEntity& entity, const AcGeVector3d& offset);
// The part's unit scaled with the transform, the connections and the part's cut-outs carried by it.
PELMOR_API void qenTransformConnections(qenDbPipeBaseObject& part, const AcGeMatrix3d& xform,
                                        std::initializer_list<QenAnschluss*> ends);
// The part's drawing caches moved with a translation (qenSum3x3 of 3), else dropped.
PELMOR_API void qenTransformCaches(qenDbPipeBaseObject& part, const AcGeMatrix3d& xform);
// A straight fitting's frame carried by the transform: both points moved, axis and normal turned
// and made unit, the reference offset turned.
PELMOR_API void qenTransformFittingFrame(const AcGeMatrix3d& xform, AcGePoint3d& start, AcGePoint3d& end,
                                         AcGeVector3d& achsVec, AcGeVector3d& normalVec, AcGeVector3d& bezugVec);
// Under a mirroring transform: the start point, the unit axis into the part (against the
// connection's normal) and the unit normal; false when the axis or the normal turns to zero.
PELMOR_API bool qenMirroredStart(const AcGeMatrix3d& xform, const AcGePoint3d& start, const QenAnschluss& connection,
                                 const AcGeVector3d& normal, AcGePoint3d& p, AcGeVector3d& d, AcGeVector3d& n);
