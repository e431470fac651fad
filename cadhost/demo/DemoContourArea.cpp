/*
 * Builds a room contour with one hole from two rectangles and appends it to the space given.
 */
#include "DemoContourArea.h"
#include "DemoLayout.h"

#include "corvex/annotation/qenDbContourArea.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>

namespace demo {

namespace {

// Corners run anticlockwise from the lower left, without repeating the first.
AcGePoint3dArray rectangle(double x0, double y0, double width, double height)
{
    AcGePoint3dArray points;
    const AcGeVector3d at = areaOffset(Area::kBuilding);
    points.append(AcGePoint3d(x0, y0, 0.0) + at);
    points.append(AcGePoint3d(x0 + width, y0, 0.0) + at);
    points.append(AcGePoint3d(x0 + width, y0 + height, 0.0) + at);
    points.append(AcGePoint3d(x0, y0 + height, 0.0) + at);
    return points;
}

}  // namespace

Acad::ErrorStatus addContourArea(AcDbBlockTableRecord* space)
{
    AcDbObjectPointer<qenDbContourArea> room;
    room.create();
    room->setType(qenDbContourArea::eRoomContour);
    room->setContour(rectangle(0.0, -40.0, 40.0, 25.0));
    // The hole spans x 15 to 25 and y -32 to -24, within the room's 0 to 40 and -40 to -15.
    room->addHole(rectangle(15.0, -32.0, 10.0, 8.0));
    room->setColorIndex(8);
    return space->appendAcDbEntity(room);
}

}  // namespace demo
