/*
 * Adds a rectangular area marker with one hole, and compares the markers of two drawings point by
 * point. Each drawing is flattened into one list in which a marker's contour is followed by its
 * holes, and the two lists must be equal. A changed order of markers or holes therefore counts as
 * a difference too.
 */
#include "DemoMarkerArea.h"
#include "DemoLayout.h"

#include "wexlo/marker/qenDbMarkerArea.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <memory>
#include <vector>

namespace demo {

namespace {

AcGePoint3dArray rectangle(double x0, double y0, double x1, double y1)
{
    AcGePoint3dArray points;
    // The corners run counter-clockwise and the first is not repeated at the end. The building
    // offset (116.2, -70) moves a corner at (0, -40) to (116.2, -110).
    for (const AcGePoint3d& p : {AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y0, 0), AcGePoint3d(x1, y1, 0),
                                 AcGePoint3d(x0, y1, 0)})
        points.append(p + areaOffset(Area::kBuilding));
    return points;
}

// The contour and hole points of every marker in model space, in order.
std::vector<AcGePoint3dArray> markerPoints(AcDbDatabase* db)
{
    std::vector<AcGePoint3dArray> result;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return result;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbMarkerArea> marker(id, AcDb::kForRead);
        if (marker.openStatus() != Acad::eOk)
            continue;
        result.push_back(marker->getFlMp().getKonturPoints());
        for (const qenFlaecheMitPunkten* hole : marker->getFlMp().getLoecher())
            result.push_back(hole->getKonturPoints());
    }
    return result;
}

}  // namespace

Acad::ErrorStatus addMarkerArea(AcDbBlockTableRecord* space)
{
    AcDbObjectPointer<qenDbMarkerArea> marker;
    marker.create();
    marker->setColorIndex(30);
    // The hole is added only once the contour has been accepted.
    if (!marker->setKontur(rectangle(0.0, -40.0, 40.0, -20.0)) || !marker->addLoch(rectangle(5.0, -35.0, 15.0, -25.0)))
        return Acad::eInvalidInput;
    return space->appendAcDbEntity(marker);
}

int compareMarkerAreas(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcGePoint3dArray> before = markerPoints(saved);
    // Two drawings without markers give equal empty lists, which is reported as 0 and not as a
    // difference.
    return before == markerPoints(read) ? (before.empty() ? 0 : 1) : -1;
}

}  // namespace demo
