#pragma once
// The cached graphics of the VDI entities: entities in the entity's local frame, owned by the
// cache, placed in the world by the entity's matrix when drawn, exploded, measured or snapped to.
#include <acad/AcArray.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGeMatrix3d.h>

class AcGiViewportDraw;

namespace vdiCache {

using Entities = AcArray<AcDbEntity*>;

// Deletes the entities and empties the cache.
void clear(Entities& cache);
// Draws the entities under the matrix as model transform; without any, three circles of radius
// 100 about the local origin with normals Z, Y and X.
void draw(AcGiViewportDraw* mode, const Entities& cache, const AcGeMatrix3d& toWorld);
// A copy of the entity transformed by the matrix (the caller owns it); null when it cannot be made.
AcDbEntity* worldCopy(const AcDbEntity* entity, const AcGeMatrix3d& toWorld);
// Adds the world extents of the entities; extents with both corners at the origin become the box
// (-1,-1,-1)..(1,1,1) first.
void addExtents(AcDbExtents& extents, const Entities& cache, const AcGeMatrix3d& toWorld);
// The snap points of the entities with the same arguments, the added points put into the world.
void addOsnapPoints(const Entities& cache, const AcGeMatrix3d& toWorld, AcDb::OsnapMode osnapMode,
                    AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds,
                    const AcGeMatrix3d& insertionMat);

}  // namespace vdiCache
