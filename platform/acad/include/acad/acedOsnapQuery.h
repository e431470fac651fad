#pragma once
// The host's object-snap query for the custom modes: what the host does when the cursor picks
// an entity while custom modes are active.
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePoint3d.h>

#include <vector>

class AcDbCustomOsnapMode;
class AcGiViewportDraw;

// One snap point a custom mode offered.
struct AcEdCustomOsnapHit {
    AcDbCustomOsnapMode* mode = nullptr;
    AcGePoint3d point;
};

// For the entity of the id (opened for read) and the pick point, each active mode asks the
// protocol extension of its entityOsnapClass found on the entity's class (or a parent class);
// the points are appended to hits in mode order. With a viewport draw, each mode that gave a
// point sets its glyph's location to the first point in device coordinates of that viewport and
// lets the glyph draw in it. eInvalidInput without an entity; eOk otherwise (also without
// points).
ACAD_API Acad::ErrorStatus acedQueryCustomOsnap(const AcDbObjectId& entityId, const AcGePoint3d& pickPoint,
                                                const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewXform,
                                                std::vector<AcEdCustomOsnapHit>& hits,
                                                AcGiViewportDraw* glyphDraw = nullptr, AcGsMarker gsSelectionMark = 0);

// The point in device coordinates (pixels) of the viewport.
ACAD_API AcGePoint3d acedWorldToDevice(const AcGiViewportDraw& draw, const AcGePoint3d& worldPoint);
