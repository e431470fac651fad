/*
 * Holds one space-boundary analysis, stores it in the drawing and answers questions about it in
 * terms of GUIDs and drawing objects. The result enters through setAnalysisResult or
 * deserialiseAnalyseResult, and collectGeometryOfSpaceObject turns it into scaled outlines by way
 * of the space GUID, the engine indices and the vertices. Separately, two lazy scans of the
 * drawings fill the caches behind the object, database and variable lookups; each lookup starts
 * the scan it needs, so callers need no set-up call. Those caches depend on the drawings and not
 * on the analysis, which is why loading another analysis leaves them as they are.
 */
#include "corvex/spaceboundary/RombexAnalyseResult.h"

#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/spaceboundary/SpaceBoundaryText.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/project/CRoomData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenEntityUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/TreeItems.h>

#include <cmath>
#include <functional>

namespace {

// These names are the keys under which results lie in saved drawings, so changing one makes
// results stored earlier unreadable. kMapsVariable doubles as the name of the tree's root.
constexpr const wchar_t* kMapsVariable = L"RBX_AnalyseResultMaps";
constexpr const wchar_t* kGeometryVariable = L"RBX_AnalyseResultGeometry";
constexpr const wchar_t* kPropertiesVariable = L"RBX_AnalyseResultProperties";
constexpr const wchar_t* kComponentNode = L"SpaceIdxToComponentGuid";
constexpr const wchar_t* kSpaceNode = L"SpaceGuidToSpaceIdx";
// Compared with coordinates after scaling, so it is in the units handed to callers, not in the
// engine's.
constexpr double kCoordinateLimit = 10000000.0;

// Calls back with each live entity of the database's model space, open for reading.
void forEachModelSpaceEntity(AcDbDatabase* database, const std::function<void(AcDbEntity&)>& visit)
{
    AcDbBlockTableRecord* space = GetSpaceRecord(database, L"*Model_Space", AcDb::kForRead);
    if (space == nullptr)
        return;
    AcDbBlockTableRecordIterator* it = nullptr;
    // The iterator belongs to this function once newIterator succeeds, hence the delete below.
    if (space->newIterator(it) == Acad::eOk) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || entity == nullptr)
                continue;
            // The entity is closed right after the callback returns. A callback may therefore keep
            // its object id but not the reference, and must not close it itself. A return inside a
            // callback skips just that one entity.
            visit(*entity);
            entity->close();
        }
        delete it;
    }
    space->close();
}

// The point of a vertex of the geometry object, scaled; false when it lies beyond the limit.
bool pointOf(RBX::Handle geometry, int vertex, double scale, AcGePoint3d& point)
{
    // The point is written even when the result is false, so callers must test the result before
    // using it. Z is not limited. With a scale of 0.001 an engine x of 2,000,000,000 becomes
    // 2,000,000 and is kept; with a scale of 1 it is rejected.
    point.set(RBX::lib::rombex_getVertexCoordinateX(geometry, vertex) * scale,
              RBX::lib::rombex_getVertexCoordinateY(geometry, vertex) * scale,
              RBX::lib::rombex_getVertexCoordinateZ(geometry, vertex) * scale);
    return std::fabs(point.x) <= kCoordinateLimit && std::fabs(point.y) <= kCoordinateLimit;
}

// A rejected vertex is left out without a gap, so its two neighbours become adjacent in the
// outline. An empty list, or one with a negative count, appends nothing.
void appendPoints(RBX::Handle geometry, const RombexIndexList& vertices, double scale, AcGePoint3dArray& points)
{
    for (int i = 0; i < vertices.count; ++i) {
        AcGePoint3d p;
        if (pointOf(geometry, vertices.indices[i], scale, p))
            points.append(p);
    }
}

// The JSON of the object as a wide text; empty when the engine gives none.
CString jsonOf(const RBX::RombexWrapper& object)
{
    // An empty text is the failure signal here: serialiseAnalyseResult refuses to write when it
    // gets one.
    if (!object)
        return CString();
    const RombexJson json = RBX::lib::rombex_serialiseJSONFileFormat(object.get());
    return spaceboundary::wideOf(json.text, json.length);
}

// The child of that name, else the one at the position (from 0); null when neither exists.
const CNode* childOf(const CNode& root, const wchar_t* name, int position)
{
    // The name wins over the position. The positional fallback refuses a child that bears one of
    // the two known names, because it would be the other map: if the root holds just
    // "SpaceGuidToSpaceIdx", asking for the component node at position 0 gives null instead of
    // reading GUIDs as indices.
    if (const CNode* named = root.FindChild(name))
        return named;
    POSITION pos = root.GetFirstChildPos();
    for (int i = 0; pos != nullptr; ++i) {
        const CNode* child = root.GetNextChild(pos);
        if (i == position)
            return child->GetName().IsEmpty() || (child->GetName() != kComponentNode && child->GetName() != kSpaceNode)
                       ? child
                       : nullptr;
    }
    return nullptr;
}

}  // namespace

struct RombexAnalyseResult::Impl {
    std::map<int, CString> componentGuidByIndex;
    std::map<CString, int> spaceIndexByGuid;
    // Engine objects exist from the start, so the accessors have something to refer to before an
    // analysis is set or loaded.
    RBX::RoomsPartitionWrapper geometry = RBX::RoomsPartitionWrapper::create();
    RBX::RoomsPartitionWrapper partition = RBX::RoomsPartitionWrapper::create();
    // Not owned; it points to the database that the external reference's block record gave.
    AcDbDatabase* xrefDatabase = nullptr;
    double scale = 1.0;
    // Owns the stores. An empty map means that the scan has not run yet.
    VarsByDatabase varsByDatabase;
    std::map<CString, AcDbObjectId> objectIdByGuid;  // released first, the maps last

    void buildVarsByDatabase();
    void buildObjectIdByGuid(const RombexAnalyseResult& owner);
};

void RombexAnalyseResult::Impl::buildVarsByDatabase()
{
    // The scan runs once per result, so external references attached afterwards are not seen.
    // Without a working database the map stays empty and the next call tries again.
    if (!varsByDatabase.empty())
        return;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    if (working == nullptr)
        return;
    // Entering the working database first makes the map non-empty even when the drawing has no
    // external references, which is what marks the scan as done.
    varsByDatabase.emplace(working, std::make_unique<QENTARVARS>(working));
    forEachModelSpaceEntity(working, [this](AcDbEntity& entity) {
        const AcDbBlockReference* ref = AcDbBlockReference::cast(&entity);
        if (ref == nullptr)
            return;
        AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
        // An unresolved or unloaded reference has no usable database, so it gets no store and its
        // objects are not searched.
        if (block.openStatus() != Acad::eOk || !block->isFromExternalReference() ||
            block->xrefStatus() != AcDb::kXrfResolved)
            return;
        AcDbDatabase* database = block->xrefDatabase();
        if (database == nullptr)
            return;
        // Set for each resolved reference, also for a repeated one, so the last one in iteration
        // order stays.
        xrefDatabase = database;
        // The same external drawing may be inserted several times; the check keeps one store per
        // database and avoids building a second one just to discard it.
        if (varsByDatabase.find(database) == varsByDatabase.end())
            varsByDatabase.emplace(database, std::make_unique<QENTARVARS>(database));
    });
}

void RombexAnalyseResult::Impl::buildObjectIdByGuid(const RombexAnalyseResult& owner)
{
    // Filled once as well, but as long as no object has been found each call scans again.
    if (!objectIdByGuid.empty())
        return;
    // Has to come first: its keys are the databases searched below.
    buildVarsByDatabase();
    for (const auto& [database, vars] : varsByDatabase) {
        forEachModelSpaceEntity(database, [&](AcDbEntity& entity) {
            const AcDbObjectId id = entity.objectId();
            // An entity with an IFC entity name is settled here, with or without a GUID, and is
            // not examined as a contour area.
            if (!owner.getIfcEntityName(id).IsEmpty()) {
                const CString guid = qenCadAttMan::getStrValue(id, L"IFC_GUID", true, true);
                // When a GUID occurs more than once, the object visited last wins. Databases are
                // visited in the order of their addresses, so between two drawings the winner is
                // not fixed.
                if (!guid.IsEmpty())
                    objectIdByGuid[guid] = id;
                return;
            }
            const qenDbContourArea* area = qenDbContourArea::cast(&entity);
            if (area == nullptr)
                return;
            CRoomData room;
            // The GUID comes from the label's room data, but the id stored is that of the contour
            // area itself.
            if (room.ReadFromBlockRef(area->getLabelId()))
                objectIdByGuid[room.m_ifcGuid] = id;
        });
    }
}

RombexAnalyseResult::RombexAnalyseResult(double scale) : m_impl(std::make_unique<Impl>())
{
    // A factor of zero would collapse all points onto the origin, so anything that close to zero
    // is replaced. Negative factors keep their sign.
    m_impl->scale = std::fabs(scale) <= 1e-10 ? 1.0 : scale;
}

// Defaulted here and not in the header because destroying the unique_ptr needs the complete Impl.
RombexAnalyseResult::~RombexAnalyseResult() = default;

bool RombexAnalyseResult::serialiseAnalyseResult()
{
    CNode root(kMapsVariable);
    CNode* components = root.AddChild(kComponentNode);
    // The map is sorted, so the same analysis gives the same leaf order each time. Index 12
    // becomes a leaf named "12", which deserialiseAnalyseResult turns back with _wtoi.
    for (const auto& [index, guid] : m_impl->componentGuidByIndex) {
        CString name;
        name.Format(L"%d", index);
        components->AddLeaf(name)->SetFirstValue(guid);
    }
    CNode* spaces = root.AddChild(kSpaceNode);
    for (const auto& [guid, index] : m_impl->spaceIndexByGuid)
        spaces->AddLeaf(guid)->SetFirstValue(index);
    CString maps;
    root.WriteToString(maps, false, false, false, 65001, L':');
    // All three texts or none: a drawing never holds maps of one analysis beside JSON of another.
    const CString geometry = jsonOf(m_impl->geometry);
    // All texts are built and checked before the first make_set, so a failed conversion leaves the
    // stored variables untouched.
    const CString properties = jsonOf(m_impl->partition);
    if (maps.IsEmpty() || geometry.IsEmpty() || properties.IsEmpty())
        return false;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return false;
    return vars->make_set(kMapsVariable, maps, eVarSaveDwg) != 0 &&
           vars->make_set(kGeometryVariable, geometry, eVarSaveDwg) != 0 &&
           vars->make_set(kPropertiesVariable, properties, eVarSaveDwg) != 0;
}

bool RombexAnalyseResult::deserialiseAnalyseResult()
{
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (vars == nullptr)
        return false;
    CString maps, geometryJson, propertiesJson;
    if (!vars->get(kMapsVariable, maps, eVarSaveDwg) || !vars->get(kGeometryVariable, geometryJson, eVarSaveDwg) ||
        !vars->get(kPropertiesVariable, propertiesJson, eVarSaveDwg) || maps.IsEmpty() || geometryJson.IsEmpty() ||
        propertiesJson.IsEmpty())
        return false;
    // The parsed tree is owned here and freed on each way out.
    const std::unique_ptr<CNode> root(TreeItems::ReadFromString(maps));
    if (root == nullptr)
        return false;

    // Everything is read into locals first. The members change only after both engine objects have
    // accepted their JSON, so a failed read leaves the present analysis intact.
    std::map<int, CString> componentGuids;
    std::map<CString, int> spaceIndices;
    if (const CNode* node = childOf(*root, kComponentNode, 0)) {
        POSITION pos = node->GetFirstLeafPos();
        while (pos != nullptr) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            CString guid;
            leaf->GetFirstValue(guid, L':');
            componentGuids[_wtoi(leaf->GetName())] = guid;
        }
    }
    if (const CNode* node = childOf(*root, kSpaceNode, 1)) {
        POSITION pos = node->GetFirstLeafPos();
        while (pos != nullptr) {
            CLeaf* leaf = node->GetNextLeaf(pos);
            int index = 0;
            if (!leaf->GetFirstValue(index, L':'))
                index = 0;
            spaceIndices[leaf->GetName()] = index;
        }
    }

    RBX::RoomsPartitionWrapper geometry = RBX::RoomsPartitionWrapper::create();
    RBX::RoomsPartitionWrapper partition = RBX::RoomsPartitionWrapper::create();
    const CStringA geometryText(geometryJson), propertiesText(propertiesJson);
    // The engine reports success with 1; any other value rejects the whole result.
    if (!geometry || !partition ||
        RBX::lib::rombex_readFromJSONFileFormatString(geometry.get(), geometryText.GetString()) != 1 ||
        RBX::lib::rombex_readFromJSONFileFormatString(partition.get(), propertiesText.GetString()) != 1)
        return false;
    // Nothing below can return false, so the objects and the maps that index them change together.
    m_impl->geometry = std::move(geometry);
    m_impl->partition = std::move(partition);
    m_impl->componentGuidByIndex = std::move(componentGuids);
    m_impl->spaceIndexByGuid = std::move(spaceIndices);
    return true;
}

bool RombexAnalyseResult::collectGeometryOfSpaceObject(const CString& spaceGuid,
                                                       const BoundaryExporterData::ComponentVariants& variants,
                                                       std::vector<BoundaryExporterData::Boundary>& boundaries) const
{
    const auto found = m_impl->spaceIndexByGuid.find(spaceGuid);
    if (found == m_impl->spaceIndexByGuid.end())
        return false;
    const int s = found->second;
    RBX::Handle partition = m_impl->partition.get();
    RBX::Handle geometry = m_impl->geometry.get();
    const double scale = m_impl->scale;
    const RombexIndexList spaceBoundaries = RBX::lib::rombex_getRombexIndices(partition, s);
    // The guard also keeps a negative count from turning into a huge size in the cast.
    if (spaceBoundaries.count > 0)
        boundaries.reserve(boundaries.size() + static_cast<std::size_t>(spaceBoundaries.count));
    for (int i = 0; i < spaceBoundaries.count; ++i) {
        const int b = spaceBoundaries.indices[i];
        // Added before its faces are filtered, so a boundary whose faces are all left out still
        // appears, as an empty entry.
        BoundaryExporterData::Boundary& boundary = boundaries.emplace_back();
        const RombexIndexList faces = RBX::lib::rombex_getBoundaryFacesIndices(partition, b);
        for (int j = 0; j < faces.count; ++j) {
            const int f = faces.indices[j];
            const RombexOptionalInt category = RBX::lib::rombex_getFacePropertyRoomSegmentCategory(partition, f);
            if (!category.valid || category.value == 20 || category.value == 40)
                continue;
            const RombexOptionalVector normal = RBX::lib::rombex_getFacePropertyNormal(partition, f);
            if (!normal.valid)
                continue;
            // From here on the segment stays in the list, even if the geometry query below fails.
            BoundaryExporterData::BoundarySegment& segment = boundary.emplace_back();
            segment.spaceIndex = s;
            segment.boundaryIndex = b;
            segment.faceIndex = f;
            segment.normal.set(normal.x, normal.y, normal.z);
            // Two index spaces meet here: f counts faces of the partition, while the returned ids
            // count faces of the geometry object. The variant chooses which set of area faces is
            // returned.
            const RombexIndexList geometryFaces = RBX::lib::rombex_getFacePropertyAreaGeometryFacesIds(partition, f, variants.value);
            // A negative count leaves a segment with indices and normal but without component,
            // neighbour or outlines. A count of 0 goes on and still gets its component and
            // neighbour.
            if (geometryFaces.count < 0)
                continue;
            const RombexRoomAndComponentIds ids = RBX::lib::rombex_getFacePropertyRoomAndComponentIds(partition, f);
            // Only the first pair is used, so a face with several components carries the GUID of
            // the first. If its index is not in the map, the GUID keeps its initial value.
            if (ids.valid && ids.pairCount > 0) {
                const auto guid = m_impl->componentGuidByIndex.find(ids.pairs[0].component);
                if (guid != m_impl->componentGuidByIndex.end())
                    segment.componentGuid = guid->second;
            }
            // Category 30 takes the second triple as the neighbour's space, boundary and face; for
            // other categories adjacentIds keeps its initial value.
            if (ids.valid && category.value == 30)
                segment.adjacentIds = {ids.triples[1].space, ids.triples[1].boundary, ids.triples[1].face};
            for (int k = 0; k < geometryFaces.count; ++k) {
                const int g = geometryFaces.indices[k];
                BoundaryExporterData::GeometryFace& face = segment.geometryFaces.emplace_back();
                face.geometryFaceId = g;
                appendPoints(geometry, RBX::lib::rombex_getFaceVerticesIndices(geometry, g), scale, face.outline);
                const RombexIndexList cutouts = RBX::lib::rombex_getFaceCutoutsIndices(geometry, g);
                // Each cutout gets a point list of its own, so holes stay apart from one another
                // and from the outline.
                for (int c = 0; c < cutouts.count; ++c)
                    appendPoints(geometry, RBX::lib::rombex_getCutoutVerticesIndices(geometry, cutouts.indices[c]), scale,
                                 face.cutouts.emplace_back());
            }
        }
    }
    return true;
}

CString RombexAnalyseResult::getEntityGuid(const AcDbObjectId& id) const
{
    if (id.isNull())
        return CString();
    const CString guid = qenCadAttMan::getStrValue(id, L"IFC_GUID", true, true);
    if (!guid.IsEmpty())
        return guid;
    AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForRead);
    if (area.openStatus() != Acad::eOk)
        return CString();
    // The label id is fetched while the area is open, because the area cannot be accessed after
    // the close. Closing it early means it is not held open while the room data is read, which may
    // be from that same object.
    const AcDbObjectId label = area->getLabelId();
    area.close();
    CRoomData room;
    if (!label.isNull())
        room.ReadFromBlockRef(label);
    else
        room.ReadFromObject(id);
    return room.m_ifcGuid;
}

CString RombexAnalyseResult::getIfcEntityName(const AcDbObjectId& id) const
{
    return id.isNull() ? CString() : qenCadAttMan::getStrValue(id, L"IFC_ENTITY", true, true);
}

AcDbObjectId RombexAnalyseResult::getObjectId(const CString& guid) const
{
    // The first lookup may scan all known drawings; later ones are plain map searches.
    m_impl->buildObjectIdByGuid(*this);
    const auto it = m_impl->objectIdByGuid.find(guid);
    return it == m_impl->objectIdByGuid.end() ? AcDbObjectId::kNull : it->second;
}

AcDbObjectId RombexAnalyseResult::getObjectId(int index) const
{
    // Goes through the component map, so the index must be one of a component, not of a space.
    const auto it = m_impl->componentGuidByIndex.find(index);
    return getObjectId(it == m_impl->componentGuidByIndex.end() ? CString() : it->second);
}

AcDbDatabase* RombexAnalyseResult::getXRefDb() const
{
    // The pointer is set by the scan alone, so the scan has to run before it is read.
    m_impl->buildVarsByDatabase();
    return m_impl->xrefDatabase;
}

QENTARVARS* RombexAnalyseResult::getVarsForDatabase(AcDbDatabase* database) const
{
    if (database == nullptr)
        return nullptr;
    m_impl->buildVarsByDatabase();
    const auto it = m_impl->varsByDatabase.find(database);
    // The store stays owned by this result: callers must not delete it or use it after the result
    // is gone.
    return it == m_impl->varsByDatabase.end() ? nullptr : it->second.get();
}

const RombexAnalyseResult::VarsByDatabase& RombexAnalyseResult::getVarsByDatabase() const
{
    m_impl->buildVarsByDatabase();
    return m_impl->varsByDatabase;
}

RBX::RoomsPartitionWrapper RombexAnalyseResult::getRoomsPartition() const { return m_impl->partition; }
// These accessors give references to the members, so after another analysis is set or loaded they
// show the new content. Code that needs a stable state has to copy.
const RBX::RoomsPartitionWrapper& RombexAnalyseResult::geometry() const { return m_impl->geometry; }
const RBX::RoomsPartitionWrapper& RombexAnalyseResult::partition() const { return m_impl->partition; }
const std::map<int, CString>& RombexAnalyseResult::componentGuidByIndex() const { return m_impl->componentGuidByIndex; }
const std::map<CString, int>& RombexAnalyseResult::spaceIndexByGuid() const { return m_impl->spaceIndexByGuid; }

void RombexAnalyseResult::setAnalysisResult(const RBX::RoomsPartitionWrapper& geometry,
                                            const RBX::RoomsPartitionWrapper& partition,
                                            const std::map<int, CString>& componentGuidByIndex,
                                            const std::map<CString, int>& spaceIndexByGuid)
{
    // Both scans run at takeover, so later lookups reflect the drawings as they were then, or as
    // they were at an earlier lookup that already filled the caches.
    m_impl->buildVarsByDatabase();
    m_impl->buildObjectIdByGuid(*this);
    m_impl->geometry = geometry;
    m_impl->partition = partition;
    // A caller may pass back the maps it got from this result's own accessors; the address check
    // then skips copying a map onto itself.
    if (&componentGuidByIndex != &m_impl->componentGuidByIndex)
        m_impl->componentGuidByIndex = componentGuidByIndex;
    if (&spaceIndexByGuid != &m_impl->spaceIndexByGuid)
        m_impl->spaceIndexByGuid = spaceIndexByGuid;
}
