/*
 * Holds the fixed offset and title of each demo area, measures what entities draw, and tracks
 * which entities belong to which area. Entities are told apart by a set of ids already seen, so
 * assign has to follow each area's add function before the next area adds its own. The titles come
 * last: they are placed from a first measurement, and a second one that includes them is searched
 * for overlaps.
 */
#include "DemoLayout.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbText.h>
#include <acad/AcGiRecording.h>
#include <mfc/Format.h>
#include <algorithm>

namespace demo {

namespace {

constexpr double kTitleHeight = 4.0;
constexpr double kTitleGap = 3.0;

struct AreaInfo {
    const wchar_t* title;
    AcGeVector3d offset;
};

// Three rows from the top, 20 units apart and each area's title above it: the host's own
// entities, the ducts, the pipe run and the cable trays; the heating-circuit area, the building,
// the VDI product and the drainage run; the annotation and the attribute table. An offset moves
// the objects from where their add function places them about the origin.
const AreaInfo kAreas[] = {
    {L"Zeichnung", {0.0, 0.0, 0.0}},
    {L"Lüftung", {101.2, -14.0, 0.0}},
    {L"Rohrleitung", {281.2, 58.3, 0.0}},
    {L"Entwässerung", {235.0, -102.0, 0.0}},
    {L"Kabeltrasse", {346.2, 57.0, 0.0}},
    {L"Flächenheizung", {-60.0, -85.0, 0.0}},
    {L"Gebäude", {116.2, -70.0, 0.0}},
    {L"VDI-Produkt", {186.2, -91.0, 0.0}},
    {L"Beschriftung", {0.0, -272.0, 0.0}},
    {L"Attributtabelle", {240.0, -130.0, 0.0}},
};
// The rows are looked up by the number of the enum value, so they must stand in the order of Area.
// This check catches a missing or extra row, but not two rows that are swapped.
static_assert(std::size(kAreas) == static_cast<std::size_t>(Area::kCount));

}  // namespace

AcDbExtents drawnExtents(AcDbDatabase* db, AcDbEntity* entity)
{
    AcGiRecording recording;
    recording.setDatabase(db);
    recording.draw(entity);
    AcDbExtents box;
    for (const AcGiRecordedPrimitive& p : recording.primitives()) {
        using Kind = AcGiRecordedPrimitive::Kind;
        switch (p.kind) {
        case Kind::kXline:
        case Kind::kRay:
        case Kind::kPolylineEye:
        case Kind::kPolygonEye:
        case Kind::kPolylineDc:
        case Kind::kPolygonDc:
            continue;
        case Kind::kCircle:
        case Kind::kCircularArc:
        case Kind::kEllipticalArc: {
            // An arc is measured as its full circle, so the box can be larger than what is drawn.
            // A centre at (10, 5) with r 4 and scale 1 gives x 6..14 and y 1..9.
            const double r = std::max(p.radius, p.majorAxisLength);
            const AcGePoint3d c = p.pointsToWorld * p.center;
            const double scale = p.pointsToWorld.scale();
            box.addPoint(c - AcGeVector3d(r, r, r) * scale);
            box.addPoint(c + AcGeVector3d(r, r, r) * scale);
            break;
        }
        case Kind::kText: {
            const AcGePoint3d at = p.pointsToWorld * p.position;
            box.addPoint(at);
            // The length is an estimate of 0.6 of the height per character: seven characters at
            // height 4 and width factor 1 count as 0.6 * 4 * 7 = 16.8 units.
            box.addPoint(at + AcGeVector3d(0.6 * p.height * p.widthFactor * p.message.size(), p.height, 0.0));
            break;
        }
        default:
            for (std::size_t i = 0; i < p.points.size(); ++i)
                box.addPoint(p.worldPoint(i));
            break;
        }
    }
    return box;
}

namespace {

bool overlap(const AcDbExtents& a, const AcDbExtents& b)
{
    // The strict comparisons let areas touch: x ranges 0..10 and 10..20 do not overlap. Z takes no
    // part.
    return a.minPoint().x < b.maxPoint().x && b.minPoint().x < a.maxPoint().x && a.minPoint().y < b.maxPoint().y &&
           b.minPoint().y < a.maxPoint().y;
}

}  // namespace

AcGeVector3d areaOffset(Area area) { return kAreas[static_cast<int>(area)].offset; }

const wchar_t* areaTitle(Area area) { return kAreas[static_cast<int>(area)].title; }

DemoLayout& layout()
{
    // One instance serves the whole process, so the ids of an earlier drawing remain until reset
    // is called.
    static DemoLayout instance;
    return instance;
}

void DemoLayout::reset()
{
    m_seen.clear();
    for (auto& ids : m_ids)
        ids.clear();
}

void DemoLayout::assign(Area area, const AcDbBlockTableRecord* space)
{
    for (const AcDbObjectId& id : space->entityIds()) {
        // The insert reports true only for an id not seen before, so an entity stays with the
        // first area that claimed it and a later call picks up just what was added since.
        if (m_seen.insert(id).second)
            m_ids[static_cast<int>(area)].push_back(id);
    }
}

void DemoLayout::assign(Area area, AcDbDatabase* db)
{
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() == Acad::eOk)
        assign(area, space.object());
}

std::vector<std::pair<Area, AcDbExtents>> DemoLayout::extents() const
{
    std::vector<std::pair<Area, AcDbExtents>> result;
    for (int i = 0; i < static_cast<int>(Area::kCount); ++i) {
        AcDbExtents box;
        for (const AcDbObjectId& id : m_ids[i]) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() != Acad::eOk)
                continue;
            box.addExt(drawnExtents(entity->database(), entity.object()));
        }
        if (!box.isEmpty())
            result.emplace_back(static_cast<Area>(i), box);
    }
    return result;
}

Acad::ErrorStatus DemoLayout::addTitles(AcDbDatabase* db, std::wstring& report)
{
    // Measured before the new titles exist, so each title sits above the area's objects alone. A
    // second call would measure the first titles too and stack new ones over them.
    const std::vector<std::pair<Area, AcDbExtents>> boxes = extents();
    {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForWrite);
        if (space.openStatus() != Acad::eOk)
            return space.openStatus();
        for (const auto& [area, box] : boxes) {
            AcDbObjectPointer<AcDbText> title;
            title.create();
            title->setTextString(areaTitle(area));
            title->setHeight(kTitleHeight);
            // With the top of the box at y 10 the title stands at 13 and, being 4 high, raises the
            // area's top to 17.
            title->setPosition(AcGePoint3d(box.minPoint().x, box.maxPoint().y + kTitleGap, 0.0));
            title->setColorIndex(7);
            AcDbObjectId id;
            if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, title); es != Acad::eOk)
                return es;
            // Without this a later assign would give the title to another area.
            m_seen.insert(id);
            m_ids[static_cast<int>(area)].push_back(id);
        }
    }
    const std::vector<std::pair<Area, AcDbExtents>> titled = extents();
    Acad::ErrorStatus result = Acad::eOk;
    for (std::size_t i = 0; i < titled.size(); ++i) {
        const AcDbExtents& box = titled[i].second;
        report += qenmfc::format(L"\n  Area \"%s\": %d objects, x %.1f..%.1f, y %.1f..%.1f", areaTitle(titled[i].first),
                                 static_cast<int>(m_ids[static_cast<int>(titled[i].first)].size()), box.minPoint().x,
                                 box.maxPoint().x, box.minPoint().y, box.maxPoint().y);
        // Starting at i + 1 checks each pair once, so the note appears on the line of the earlier
        // area. An overlap sets the status but does not end the loops, so the report still covers
        // the remaining areas.
        for (std::size_t j = i + 1; j < titled.size(); ++j) {
            if (overlap(box, titled[j].second)) {
                report += qenmfc::format(L" overlaps \"%s\"", areaTitle(titled[j].first));
                result = Acad::eInvalidInput;
            }
        }
    }
    return result;
}

}  // namespace demo
