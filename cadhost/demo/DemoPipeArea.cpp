/*
 * Adds a heating-circuit area with its pipes laid out, and compares the pipe points of two
 * drawings. The layout is calculated once, after the contour, pattern and spacing are set, and a
 * result with too few points is refused before the area is appended. The comparison needs the same
 * areas in the same order with equal points.
 */
#include "DemoPipeArea.h"
#include "DemoLayout.h"

#include "zandor/areas/qenDbPipeArea.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <vector>

namespace demo {

namespace {

// The pipe points of every heating-circuit area in model space, pipe 1 and 2 of each in order.
std::vector<AcGePoint3dArray> pipePoints(AcDbDatabase* db)
{
    std::vector<AcGePoint3dArray> result;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return result;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbPipeArea> area(id, AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            continue;
        // Two entries go in for each area, even when a pipe has no points, and the comparison
        // relies on this when it halves the list's size.
        result.push_back(area->getRohrPunkte(0));
        result.push_back(area->getRohrPunkte(1));
    }
    return result;
}

}  // namespace

Acad::ErrorStatus addPipeArea(AcDbBlockTableRecord* space)
{
    AcDbObjectPointer<qenDbPipeArea> area;
    area.create();
    AcGePoint3dArray contour;
    // The heating offset (-60, -85) moves this 60 x 40 rectangle to x 0..60 and y -125..-85.
    for (const AcGePoint3d& p : {AcGePoint3d(60, -40, 0), AcGePoint3d(120, -40, 0), AcGePoint3d(120, 0, 0),
                                 AcGePoint3d(60, 0, 0)})
        contour.append(p + areaOffset(Area::kHeating));
    if (!area->setKontur(contour))
        return Acad::eInvalidInput;
    area->setObjZeinh(kUnit);
    area->setColorIndex(1);
    area->setVerlegeMuster(eMaeanderfoermig);
    area->setVerlegeAbstand(250.0);
    area->setRohrHoehe(0.0);
    area->setEstrichHoehe(0.0);
    area->setDefaultAnschlussPosOnKontur(0);
    area->setDefaultAnschlussPosOnKontur(1);
    // The layout starts from the contour's first corner, so the point here must change together
    // with the contour. Pipe 0 needs at least five points to pass.
    if (!area->recalcVerlegung(AcGePoint3d(60, -40, 0) + areaOffset(Area::kHeating), AcGeVector3d::kXAxis, true) ||
        area->getRohrPunkte(0).length() <= 4)
        return Acad::eInvalidInput;
    return space->appendAcDbEntity(area);
}

int comparePipeAreas(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcGePoint3dArray> before = pipePoints(saved);
    // Two areas make four entries and give 2, and two drawings without areas give 0.
    return before == pipePoints(read) ? static_cast<int>(before.size() / 2) : -1;
}

}  // namespace demo
