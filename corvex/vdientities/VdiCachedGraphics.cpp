/*
 * Serves draw, extents and snap requests of the VDI entities from cached entities that stay in
 * local coordinates. Each function gets the entity's matrix and applies it on the way out: draw
 * pushes it as a model transform, addExtents measures transformed copies, and addOsnapPoints
 * transforms the resulting points. The cached entities are not changed by this.
 */
#include "corvex/vdientities/VdiCachedGraphics.h"

#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiViewportGeometry.h>

namespace vdiCache {

void clear(Entities& cache)
{
    for (int i = 0; i < cache.length(); ++i)
        delete cache[i];
    // The pointers are dangling after the loop, so the length must drop to 0 before the cache is
    // used again.
    cache.setLogicalLength(0);
}

void draw(AcGiViewportDraw* mode, const Entities& cache, const AcGeMatrix3d& toWorld)
{
    AcGiViewportGeometry& geometry = mode->geometry();
    geometry.pushModelTransform(toWorld);
    if (cache.isEmpty()) {
        geometry.circle(AcGePoint3d::kOrigin, 100.0, AcGeVector3d::kZAxis);
        geometry.circle(AcGePoint3d::kOrigin, 100.0, AcGeVector3d::kYAxis);
        geometry.circle(AcGePoint3d::kOrigin, 100.0, AcGeVector3d::kXAxis);
    }
    for (int i = 0; i < cache.length(); ++i)
        geometry.draw(cache[i]);
    // Balances the push above; without it, later drawing in this viewport would inherit the
    // matrix.
    geometry.popModelTransform();
}

AcDbEntity* worldCopy(const AcDbEntity* entity, const AcGeMatrix3d& toWorld)
{
    AcRxObject* clone = entity->clone();
    auto* copy = AcDbEntity::cast(clone);
    if (copy == nullptr || copy->transformBy(toWorld) != Acad::eOk) {
        // Deletes through clone, since copy is null when the clone is no AcDbEntity.
        delete clone;
        return nullptr;
    }
    return copy;
}

void addExtents(AcDbExtents& extents, const Entities& cache, const AcGeMatrix3d& toWorld)
{
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(-1.0, -1.0, -1.0), AcGePoint3d(1.0, 1.0, 1.0));
    for (int i = 0; i < cache.length(); ++i) {
        AcDbExtents part;
        // Measuring a world copy gives a tight box. Turning the local box is the fallback and can
        // be larger: a sphere of radius 1 turned 45 degrees about Z measures 1 each way as a copy,
        // but about 1.41 in X and Y by its box.
        AcDbEntity* copy = worldCopy(cache[i], toWorld);
        if (copy != nullptr && copy->getGeomExtents(part) == Acad::eOk) {
            extents.addExt(part);
        } else if (cache[i]->getGeomExtents(part) == Acad::eOk) {
            part.transformBy(toWorld);
            extents.addExt(part);
        }
        delete copy;
    }
}

void addOsnapPoints(const Entities& cache, const AcGeMatrix3d& toWorld, AcDb::OsnapMode osnapMode,
                    AcGsMarker gsSelectionMark, const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                    const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds,
                    const AcGeMatrix3d& insertionMat)
{
    // Points already in the array are not from this cache, so the transformation starts behind
    // them.
    const int first = snapPoints.length();
    for (int i = 0; i < cache.length(); ++i)
        cache[i]->getOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds,
                                 insertionMat);
    for (int i = first; i < snapPoints.length(); ++i)
        snapPoints[i].transformBy(toWorld);
}

}  // namespace vdiCache
