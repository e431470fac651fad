#pragma once
// Where the demo's objects stand: each module's objects in an area of model space of their own,
// all at the drawing's one scale (kUnit drawing units per millimetre). Each add function places
// its objects at its area's offset; the layout then notes which entities belong to which area,
// titles every area with a text above it and refuses a drawing in which two areas overlap.
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcadErrorStatus.h>

#include <array>
#include <set>
#include <string>
#include <vector>

class AcDbBlockTableRecord;
class AcDbDatabase;
class AcDbEntity;

namespace demo {

// Drawing units per millimetre: 1 unit is 50 mm.
inline constexpr double kUnit = 0.02;

enum class Area : int {
    kDrawing,
    kVentilation,
    kPiping,
    kDrainage,
    kCableTrays,
    kHeating,
    kBuilding,
    kVdi,
    kAnnotation,
    kTable,
    kCount
};

// What the area's objects add to their own placement.
AcGeVector3d areaOffset(Area area);
// The text that titles the area in the drawing.
const wchar_t* areaTitle(Area area);

class DemoLayout {
public:
    // Forgets the areas of an earlier drawing.
    void reset();
    // The entities of the space not yet given to an area belong to this one.
    void assign(Area area, const AcDbBlockTableRecord* space);
    void assign(Area area, AcDbDatabase* db);
    // Each area's extents as its entities draw seen from the top (its title included once
    // titled); an area without objects is left out.
    std::vector<std::pair<Area, AcDbExtents>> extents() const;
    // A title text above each area; eInvalidInput when two areas' extents overlap. The report
    // gets one line per area.
    Acad::ErrorStatus addTitles(AcDbDatabase* db, std::wstring& report);

private:
    std::set<AcDbObjectId> m_seen;
    std::array<std::vector<AcDbObjectId>, static_cast<int>(Area::kCount)> m_ids;
};

// What the entity draws, seen from the top (the view the pictures use): the points of its
// primitives, circles and arcs with their radius, texts with their height and length. Infinite
// lines and eye or device primitives take no part.
AcDbExtents drawnExtents(AcDbDatabase* db, AcDbEntity* entity);

// The layout of the demo drawing in progress.
DemoLayout& layout();

}  // namespace demo
