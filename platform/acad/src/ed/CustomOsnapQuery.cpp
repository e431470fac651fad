// The host's snap query of the custom object-snap modes.
#include <acad/AcDbCustomOsnapInfo.h>
#include <acad/AcDbCustomOsnapManager.h>
#include <acad/AcDbCustomOsnapMode.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGeCurve3d.h>
#include <acad/AcGiGlyph.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/acedOsnapQuery.h>

// Scales the eye coordinates by the pixels per unit and shifts them to the middle of the viewport.
// Eye point (2, 1) at 10 pixels per unit with corners (0, 0) and (800, 600) gives (420, 310).
AcGePoint3d acedWorldToDevice(const AcGiViewportDraw& draw, const AcGePoint3d& worldPoint)
{
    const AcGiViewport& viewport = draw.viewport();
    AcGeMatrix3d worldToEye;
    viewport.getWorldToEyeTransform(worldToEye);
    const AcGePoint3d eye = worldToEye * worldPoint;
    AcGePoint2d pixels;
    viewport.getNumPixelsInUnitSquare(worldPoint, pixels);
    AcGePoint2d lowerLeft;
    AcGePoint2d upperRight;
    viewport.getViewportDcCorners(lowerLeft, upperRight);
    // Pixels grow from the lower-left corner towards the upper-right one; the target sits at
    // their middle.
    const double sx = upperRight.x >= lowerLeft.x ? 1.0 : -1.0;
    // A y axis that grows downwards flips the sign: with corners (0, 600) and (800, 0) the same
    // point gets y = 300 - 10 = 290.
    const double sy = upperRight.y >= lowerLeft.y ? 1.0 : -1.0;
    // A density that is not positive is replaced by 1, which keeps points from collapsing onto the
    // middle or being mirrored.
    const double px = pixels.x > 0.0 ? pixels.x : 1.0;
    const double py = pixels.y > 0.0 ? pixels.y : 1.0;
    return AcGePoint3d(eye.x * sx * px + (lowerLeft.x + upperRight.x) / 2.0,
                       eye.y * sy * py + (lowerLeft.y + upperRight.y) / 2.0, 0.0);
}

// Asks each active mode for its snap points on one entity and appends them to hits, which is not
// cleared first. If the entity cannot be opened for a later mode, the hits of earlier modes remain
// although an error is returned.
Acad::ErrorStatus acedQueryCustomOsnap(const AcDbObjectId& entityId, const AcGePoint3d& pickPoint,
                                       const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                       std::vector<AcEdCustomOsnapHit>& hits, AcGiViewportDraw* glyphDraw,
                                       AcGsMarker gsSelectionMark)
{
    if (entityId.isNull())
        return Acad::eInvalidInput;
    for (AcDbCustomOsnapMode* mode : acdbCustomOsnapManager()->activeModes()) {
        const AcRxClass* protocol = mode->entityOsnapClass();
        if (protocol == nullptr)
            continue;
        // Each mode gets the entity freshly opened: an info may close what it is given.
        AcDbEntity* entity = nullptr;
        if (acdbOpenAcDbEntity(entity, entityId, AcDb::kForRead) != Acad::eOk || entity == nullptr)
            return Acad::eInvalidInput;
        // Looks up the protocol on the entity's class. Without one the mode adds no points, but
        // the entity must still be closed below.
        auto* info = AcDbCustomOsnapInfo::cast(entity->isA()->queryX(protocol));
        AcGePoint3dArray points;
        AcDbIntArray pointIds;
        AcGeCurve3dPtrArray curves;
        AcDbIntArray curveIds;
        if (info != nullptr)
            info->getOsnapInfo(entity, gsSelectionMark, pickPoint, lastPoint, viewXform, points, pointIds, curves,
                               curveIds);
        if (entity->isReadEnabled())
            entity->close();
        // The info hands over the curves it returns, so they are deleted here.
        for (AcGeCurve3d* curve : curves)
            delete curve;
        for (const AcGePoint3d& point : points)
            hits.push_back({mode, point});
        AcGiGlyph* glyph = mode->glyph();
        // Every point becomes a hit, but the glyph is drawn only at the mode's first one.
        if (glyphDraw != nullptr && glyph != nullptr && !points.isEmpty()) {
            glyph->setLocation(acedWorldToDevice(*glyphDraw, points[0]));
            glyph->viewportDraw(glyphDraw);
        }
    }
    return Acad::eOk;
}
