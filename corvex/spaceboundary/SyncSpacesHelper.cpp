/*
 * Brings room labels and IFC spaces into step, then merges spaces that lie on one another.
 * prepareSpacesForAnalysis runs the steps in order: it builds the attribute stores, indexes the
 * labels by GUID, picks out the spaces, makes the labels that are lacking, erases orphans, and
 * collects touching spaces into groups that unite turns into blocks. The GUID index is shared by
 * these steps: createRoomLabel adds to it and unite takes the labels of merged members out. The
 * stores must exist before any attribute is read, because text answers empty for a database
 * without one. Objects are opened and closed in short spans, since later steps open the same ones
 * again.
 */
#include "corvex/spaceboundary/SyncSpacesHelper.h"

#include "corvex/ifcimport/IfcImportTexts.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/RoomLabels.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "halvik/GeometryUtils.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenBlockInsert.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenDwgLoad.h"
#include "halvik/qenEntityUtil.h"
#include "halvik/qenLayerUtil.h"
#include "halvik/qenObjectCollect.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGeTol.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <cfloat>
#include <limits>
#include <memory>

namespace {

using Regions = std::vector<std::unique_ptr<AcDbRegion>>;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// "ZEICHNUNGSEINHEIT" of the working drawing.
double drawingUnit()
{
    // A unit of zero or less counts as 1.0, because callers scale by it and unite divides by it.
    const double unit = CorvexDbData::instance(workingDb())->zeinh();
    return unit > 0.0 ? unit : 1.0;
}

// The planar faces of a solid (null when it does not open as one).
bool regionsOf(const AcDbObjectId& id, Regions& regions)
{
    AcDbObjectPointer<AcDb3dSolid> solid(id, AcDb::kForRead);
    if (solid.openStatus() != Acad::eOk)
        return false;
    // explode hands over new entities that belong to no database, so each one must be freed here:
    // regions pass to the unique_ptr list, and the rest, such as curved faces, are deleted.
    AcDbVoidPtrArray pieces;
    if (solid->explode(pieces) != Acad::eOk)
        return false;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(pieces[i]);
        if (auto* region = AcDbRegion::cast(entity))
            regions.emplace_back(region);
        else
            delete entity;
    }
    return true;
}

// The normal comes back with length 1, which touches needs so that a dot product with it is a true
// distance. A region without a usable normal gives false.
bool normalOf(const AcDbRegion& region, AcGeVector3d& normal)
{
    return region.getNormal(normal) == Acad::eOk && !normal.isZeroLength() && (normal.normalize(), true);
}

// A point of the region (its first corner).
bool pointOf(const AcDbRegion& region, AcGePoint3d& point)
{
    // Any point of a planar region fixes where its plane lies, so the first corner is enough for
    // the callers.
    AcGePoint3dArray corners;
    if (region.getStretchPoints(corners) != Acad::eOk || corners.isEmpty())
        return false;
    point = corners[0];
    return true;
}

bool extentsOf(const AcDbEntity& entity, AcDbExtents& extents) { return entity.getGeomExtents(extents) == Acad::eOk; }

CString tableText(const CNode& root, const wchar_t* name)
{
    return root.GetStrValue(CString(name));
}

}  // namespace

SyncSpacesHelper::SyncSpacesHelper() = default;
SyncSpacesHelper::~SyncSpacesHelper() = default;

QENTARVARS* SyncSpacesHelper::storeOf(AcDbDatabase* database)
{
    // An unknown database is entered with a null store, so null means "no store" on the first and
    // on later calls. That entry also makes the map non-empty, and prepareSpacesForAnalysis builds
    // its stores only into an empty map, so there the stores have to come before the first lookup.
    const auto it = m_varsByDatabase.find(database);
    if (it == m_varsByDatabase.end()) {
        m_varsByDatabase.emplace(database, nullptr);
        return nullptr;
    }
    return it->second.get();
}

CString SyncSpacesHelper::text(const AcDbObjectId& id, const wchar_t* name)
{
    QENTARVARS* vars = id.isNull() ? nullptr : storeOf(id.database());
    CString value;
    // A failed read may have left something in value, so it is emptied. Callers cannot tell a
    // missing attribute from an empty one.
    if (vars == nullptr || !vars->get(name, value, eVarSaveObject, id))
        value.Empty();
    return value;
}

AcGePoint3d SyncSpacesHelper::labelPoint(const AcDbObjectId& id)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
    AcDbExtents extents;
    if (id.isNull() || entity.openStatus() != Acad::eOk || !extentsOf(*entity, extents))
        return AcGePoint3d::kOrigin;
    const AcGePoint3d low = extents.minPoint();
    if (AcDbBlockReference::cast(entity.object()) != nullptr || AcDbSubDMesh::cast(entity.object()) != nullptr) {
        const AcGePoint3d high = extents.maxPoint();
        return AcGePoint3d((low.x + high.x) / 2.0, (low.y + high.y) / 2.0, low.z);
    }
    // Closed here because regionsOf opens the same object itself.
    entity.close();
    Regions regions;
    AcGePoint3d point = low;
    if (!regionsOf(id, regions))
        return point;
    // Only faces that look straight down count. The loop does not stop at the first, so with
    // several such faces the last one with area properties sets the point; with none, the lowest
    // corner stays.
    for (const auto& region : regions) {
        AcGeVector3d normal;
        AcGePoint3d on;
        if (!normalOf(*region, normal) || !normal.isEqualTo(AcGeVector3d(0, 0, -1)) || !pointOf(*region, on))
            continue;
        // The area properties are measured from this origin along the world X and Y axes at the
        // face's height, so the centroid is already a world position: a centroid of (4, 2) on a
        // face at z = 3 gives the point (4, 2, 3).
        const AcGePoint3d origin(0.0, 0.0, on.z);
        double perimeter = 0, area = 0, moments[2], product = 0, principal[2], radii[2];
        AcGePoint2d centroid, lo, hi;
        AcGeVector2d axes[2];
        if (region->getAreaProp(origin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, perimeter, area, centroid, moments,
                                product, principal, axes, radii, lo, hi) == Acad::eOk)
            point = origin + centroid.x * AcGeVector3d::kXAxis + centroid.y * AcGeVector3d::kYAxis;
    }
    return point;
}

bool SyncSpacesHelper::touches(const AcDbObjectId& p, const AcDbObjectId& q, double threshold)
{
    if (p.isNull() || q.isNull())
        return false;
    // An entity touches itself whatever its type; two different ones must both explode as solids,
    // so a mesh or block reference touches nothing else.
    if (p == q)
        return true;
    Regions own, other;
    if (!regionsOf(p, own) || !regionsOf(q, other))
        return false;
    AcGeTol tol;
    tol.setEqualVector(0.001);
    tol.setEqualPoint(0.001);
    // The test is one-sided: it starts from the upward faces of p and takes faces of q in either
    // direction, so touches(p, q) and touches(q, p) can differ. With p below q, p's top meets q's
    // floor, while q's top meets nothing of p.
    for (const auto& top : own) {
        AcGeVector3d n;
        AcGePoint3d on;
        if (!normalOf(*top, n) || !n.isEqualTo(AcGeVector3d::kZAxis, tol) || !pointOf(*top, on))
            continue;
        const AcGePlane plane(on, n);
        AcDbExtents topBox;
        if (!extentsOf(*top, topBox))
            continue;
        for (const auto& face : other) {
            AcGeVector3d m;
            AcGePoint3d at;
            AcDbExtents faceBox;
            // The cheap tests come before the region operations. The dot product is the distance
            // between the two planes: a top at z = 3000 and a floor at z = 3000 give 0 and go on,
            // while a floor at 3200 gives 200 and is dropped.
            if (!normalOf(*face, m) || !m.isParallelTo(n, tol) || !pointOf(*face, at) ||
                std::fabs((at - on).dotProduct(n)) > 0.001 || !extentsOf(*face, faceBox) ||
                !GeometryUtils::ExtentsIntersect(topBox, faceBox, true))
                continue;
            AcDbRegion* projectedTop = nullptr;
            AcDbRegion* projectedFace = nullptr;
            // The planes may still differ by up to 0.001, and a region intersection needs both
            // regions in one plane, so both are projected onto the plane of the top face. The
            // projections are new objects owned here.
            if (top->projectOnToPlane(plane, projectedTop) != Acad::eOk)
                continue;
            std::unique_ptr<AcDbRegion> a(projectedTop);
            if (face->projectOnToPlane(plane, projectedFace) != Acad::eOk)
                continue;
            std::unique_ptr<AcDbRegion> b(projectedFace);
            if (a->booleanOper(AcDb::kBoolIntersect, b.get()) != Acad::eOk)
                continue;
            // After the intersection, a holds the common part. Faces whose boxes overlap but whose
            // outlines do not leave an empty region without corners, which is no contact.
            AcGePoint3dArray corners;
            double area = 0.0;
            // The tiny allowance keeps a contact of exactly the threshold from failing by
            // rounding: a threshold of 1,000,000 accepts 999,999.999.
            if (a->getStretchPoints(corners) == Acad::eOk && !corners.isEmpty() && a->getArea(area) == Acad::eOk &&
                area >= threshold * (1.0 - 1e-9))
                return true;
        }
    }
    return false;
}

AcDbObjectId SyncSpacesHelper::createRoomLabel(const Entry& space, const CString& key)
{
    AcDbDatabase* working = workingDb();
    // The model space stays open for writing until the label is inserted, and it must be closed
    // before anyone else can open it for writing.
    AcDbBlockTableRecord* model = GetSpaceRecord(working, L"*Model_Space", AcDb::kForWrite);
    if (model == nullptr)
        return AcDbObjectId::kNull;
    const AcDbObjectId block = BlockDefLoad(working, RoomLabels::GetFileName(false, true), CString());
    const AcDbObjectId layer = qenFrameworkManager::getLayerIdFor(space.objectId, L"RAUMNR");
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const double scaleVar = vars ? vars->getDouble(L"MASSSTAB", eVarSaveDwg, 1.0) : 1.0;
    const double unit = drawingUnit();
    // With MASSSTAB 50 and a drawing unit of 1 the block is scaled by 100; without a variable
    // store the scale counts as 1, which gives 2.
    const double factor = scaleVar * 2.0 * unit;
    // Where the drawing shows the space: a space of an external reference is placed by the
    // reference, whose transform the entry carries.
    AcGePoint3d point = labelPoint(space.objectId);
    if (space.origin == 0)
        point.transformBy(EntIdInfoCollector::drawingTransform(space));
    const AcDbObjectId label = block.isNull() ? AcDbObjectId::kNull
                                              : qeNtarInsert(block, layer, point, 0.0, AcGeScale3d(factor),
                                                             AcGeVector3d::kZAxis, model, nullptr);
    model->close();
    // Only a label that was really inserted is entered, so a failure leaves an earlier entry under
    // the key as it was.
    if (!label.isNull())
        m_roomLabelByGuid[key] = label;
    return label;
}

void SyncSpacesHelper::prepareSpacesForAnalysis()
{
    AcDbDatabase* working = workingDb();
    if (working == nullptr)
        return;
    // 1, 2: the entries and a store for the working drawing and the first external one.
    const EntIdInfoCollector::entIdInfos entries = EntIdInfoCollector::collectEntIdInfos();
    // Stores are built on the first run and kept. The loop stops at the first entry of an external
    // database, and step 4 passes over spaces whose database has no store.
    if (m_varsByDatabase.empty()) {
        m_varsByDatabase.emplace(working, std::make_unique<QENTARVARS>(working));
        for (const Entry& entry : entries)
            if (entry.origin != 1 && entry.objectId.database() != nullptr) {
                m_varsByDatabase.emplace(entry.objectId.database(),
                                         std::make_unique<QENTARVARS>(entry.objectId.database()));
                break;
            }
    }
    // 3: the room labels.
    for (const Entry& entry : entries) {
        CRoomData room;
        if (!room.ReadFromBlockRef(entry.objectId))
            continue;
        // When two labels carry the same GUID, the later one takes the map entry while both stand
        // in the unmatched set, so step 5 can match only the later one.
        m_roomLabelByGuid[room.m_ifcGuid] = entry.objectId;
        m_unmatchedRoomLabels.insert(entry.objectId);
    }
    // 4: the IFC spaces.
    std::vector<Entry> spaces;
    for (const Entry& entry : entries) {
        if (storeOf(entry.objectId.database()) == nullptr)
            continue;
        // The bracket is part of the search, so a longer entity name such as "IFCSPACETYPE(" does
        // not count as a space.
        if (text(entry.objectId, L"FmAttribs").Find(L"IFCSPACE(") >= 0)
            spaces.push_back(entry);
    }
    // 5: labels kept or made.
    for (const Entry& space : spaces) {
        const CString guid = qenCadAttMan::getStrValue(space.objectId, L"IFC_GUID", true, true);
        const auto found = m_roomLabelByGuid.find(guid);
        if (found != m_roomLabelByGuid.end()) {
            // A matched label leaves the set, which keeps step 8 from erasing it.
            m_unmatchedRoomLabels.erase(found->second);
            if (QenReportDict* reports = QenReportDict::getInstance(working, AcDb::kForWrite)) {
                reports->addReport(
                    ifcTranslated(L"IFC-Import"), ifcTranslated(L"Die vorhandenen Raumstempeldaten wurden beibehalten."),
                    ifcTranslated(L"Die IFC-Datei wurde neu geladen. Dabei wurden die vorhandenen Raumstempeldaten in "
                                  L"der Zeichnung beibehalten. Wenn Sie die Daten aus der IFC-Datei übernehmen wollen, "
                                  L"löschen Sie die Raumstempel und laden die IFC-Datei erneut."),
                    static_cast<QenReports::enReportType>(1), AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX),
                    AcDbObjectId::kNull, 0);
                reports->close();
            }
            continue;
        }
        const AcDbObjectId label = createRoomLabel(space, guid);
        if (label.isNull())
            continue;
        // The label already stands in the drawing at this point; without readable properties only
        // the filling is left out.
        const CString properties = text(space.objectId, L"IFCPROPERTIES");
        const std::unique_ptr<CNode> tree(properties.IsEmpty() ? nullptr : TreeItems::ReadFromString(properties));
        if (!tree)
            continue;
        CRoomData room;
        room.m_roomName = tableText(*tree, L"QEN_ROOM_NAME");
        room.m_roomNumber = tableText(*tree, L"QEN_ROOM_NUMBER");
        room.m_buildingPart = tableText(*tree, L"buildingPartName");
        room.m_apartmentName = tableText(*tree, L"apartmentName");
        // Step 3 of a later run reads this GUID back from the label, which is how the space is
        // then recognised as having one.
        room.m_ifcGuid = guid;
        room.WriteToBlockRef(label);
    }
    // 8: orphan labels of the working drawing that name a room that is gone.
    std::set<AcDbObjectId> contourLabels;
    // The labels that belong to contour areas are gathered first, so that the erasing loop below
    // can ask for each label without going through the model space again.
    if (AcDbBlockTableRecord* model = GetSpaceRecord(working, L"*Model_Space", AcDb::kForRead)) {
        AcDbObjectIdArray areas;
        CollectObjectsOfClass(areas, qenDbContourArea::desc(), AcDbObjectId::kNull, model);
        model->close();
        for (const AcDbObjectId& id : areas) {
            AcDbObjectPointer<qenDbContourArea> area(id, AcDb::kForRead);
            if (area.openStatus() == Acad::eOk && !area->getLabelId().isNull())
                contourLabels.insert(area->getLabelId());
        }
    }
    for (const AcDbObjectId& label : m_unmatchedRoomLabels) {
        CRoomData room;
        if (label.database() != working || !room.ReadFromBlockRef(label) || room.m_ifcGuid.IsEmpty() ||
            contourLabels.count(label) > 0)
            continue;
        // The GUID field of a label may also hold the handle of a contour area. If it resolves to
        // one that opens, the label is in use and stays.
        const AcDbObjectId named = objIdFromHandleString(room.m_ifcGuid, working, nullptr, false);
        AcDbObjectPointer<qenDbContourArea> area(named, AcDb::kForRead);
        if (!named.isNull() && area.openStatus() == Acad::eOk)
            continue;
        area.close();
        AcDbObjectPointer<AcDbEntity> open(label, AcDb::kForWrite);
        if (open.openStatus() == Acad::eOk)
            open->erase();
    }
    // 9, 10: groups of touching spaces.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    const double unit = drawingUnit();
    const double ground = vars ? vars->getDouble(L"ERDGESCHOSSHOEHE", eVarSaveDwg, 0.0) : 0.0;
    // With a drawing unit of 1 this is 1,000,000; with 0.001 it is 1.0, the same real area.
    const double threshold = 1000000.0 * unit * unit;
    // Each space's extents, taken once: filtering all spaces by extents for every space would
    // open each of them once per space. A space that does not open passes the filter, one
    // without extents does not (as FilterObjectsByExtents treats them).
    struct Extents {
        bool opens = false;
        bool known = false;
        AcDbExtents box;
    };
    std::vector<Extents> extents(spaces.size());
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        AcDbObjectPointer<AcDbEntity> entity(spaces[i].objectId, AcDb::kForRead);
        extents[i].opens = !spaces[i].objectId.isNull() && entity.openStatus() == Acad::eOk;
        extents[i].known = extents[i].opens && extentsOf(*entity, extents[i].box);
    }
    for (std::size_t i = 0; i < spaces.size(); ++i) {
        const Entry& p = spaces[i];
        if (storeOf(p.objectId.database()) == nullptr) {
            IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__,
                                                   CString(L"No qeNtarVars found for database."));
            continue;
        }
        std::shared_ptr<Group> group;
        // A space already taken into a group goes on filling that group, which is how chains form:
        // if A touches B and B touches C, A's turn gives {A, B} and B's turn adds C.
        for (const auto& g : m_spaceGroups)
            if (g->count(p) > 0) {
                group = g;
                break;
            }
        if (!group) {
            group = std::make_shared<Group>();
            group->insert(p);
            m_spaceGroups.push_back(group);
        }
        if (!extents[i].known)
            continue;
        AcDbExtents box = extents[i].box;
        // The box is narrowed by a tenth on each side in x and y only. A space from x = 0 to 10
        // searches from 1 to 9, so a neighbour from 10 to 20 that merely shares a wall is left
        // out, while one directly above still meets it at the unchanged upper z.
        const double dx = (box.maxPoint().x - box.minPoint().x) * 0.1, dy = (box.maxPoint().y - box.minPoint().y) * 0.1;
        box.set(box.minPoint() + AcGeVector3d(dx, dy, 0.0), box.maxPoint() - AcGeVector3d(dx, dy, 0.0));
        const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
        for (std::size_t j = 0; j < spaces.size(); ++j) {
            const AcGePoint3d a = extents[j].box.minPoint(), b = extents[j].box.maxPoint();
            // The box of a space without known extents was never filled, so its corners are
            // compared only when known is set. A space that does not open gets through to touches,
            // which turns it down when its faces cannot be read.
            const bool candidate = !extents[j].opens ||
                                   (extents[j].known && a.x <= hi.x && b.x >= lo.x && a.y <= hi.y && b.y >= lo.y &&
                                    a.z <= hi.z && b.z >= lo.z);
            if (candidate && touches(p.objectId, spaces[j].objectId, threshold))
                group->insert(spaces[j]);
        }
    }
    // 11: one block and one label per group of several spaces, members in space-list order.
    m_unionStopped = false;
    // unite sets the stop flag when a reference cannot be added to the model space; the remaining
    // groups are then skipped until the next run clears it.
    for (const auto& group : m_spaceGroups) {
        if (group->size() < 2 || m_unionStopped)
            continue;
        std::vector<Entry> members;
        // The set has no dependable order, so the members are listed anew in the order of spaces.
        // The order matters: the first member decides the source database and wins ties between
        // storeys. Entries that are not among this run's spaces drop out here, hence the second
        // size check.
        for (const Entry& space : spaces)
            if (group->count(space) > 0)
                members.push_back(space);
        if (members.size() < 2 || storeOf(members.front().objectId.database()) == nullptr)
            continue;
        unite(members, ground, unit);
    }
}

void SyncSpacesHelper::unite(const std::vector<Entry>& members, double ground, double unit)
{
    AcDbDatabase* working = workingDb();
    // 1: the room data of the member on the lowest storey.
    CRoomData room;
    CString attributes;
    // Without a storey a member comes after every storey: the first member wins when none has one
    // (a union never takes an empty GUID, which every such union would share).
    int lowest = 0;
    bool found = false;
    for (const Entry& member : members) {
        AcDbDatabase* db = member.objectId.database();
        CString key;
        int number = std::numeric_limits<int>::max();
        if (FrameworkHelpers::DecomposeLayerPartDKey(qenLayerUtil::getLayername(member.objectId), 0, key, db)) {
            AcDbObjectPointer<qenGeschossRecord> storey(qenGeschossManager::instance()->getAtDictkuerzel(key, db),
                                                        AcDb::kForRead);
            if (storey.openStatus() == Acad::eOk)
                number = storey->getNummer();
        }
        // Only a strictly lower storey replaces the choice. For storeys 2, 0 and 0 the second
        // member wins, and a basement numbered -1 would beat them all.
        if (found && number >= lowest)
            continue;
        found = true;
        lowest = number;
        // Cleared first, so that nothing of an earlier candidate remains when this member has no
        // label.
        room = CRoomData();
        const auto label = m_roomLabelByGuid.find(qenCadAttMan::getStrValue(member.objectId, L"IFC_GUID", true, true));
        if (label != m_roomLabelByGuid.end())
            room.ReadFromBlockRef(label->second);
        attributes = text(member.objectId, L"FMATTRIBS");
    }
    const CString name = L"SpaceUnion_" + room.m_ifcGuid;
    room.m_ifcGuid = name;
    if (const std::unique_ptr<CNode> tree(attributes.IsEmpty() ? nullptr : TreeItems::ReadFromString(attributes)); tree) {
        CLeaf* guid = tree->FindLeaf(CString(L"IfcGuid"));
        if (guid == nullptr)
            guid = tree->AddLeaf(CString(L"IfcGuid"));
        // The leaf keeps its first value, and the union name is set as the value after it.
        CString first;
        guid->GetValue(1, first);
        guid->SetFirstValue(first);
        guid->SetNextValue(name);
        tree->WriteToString(attributes, false, false, false, 65001, L':');
    }
    // 2: the members' labels go.
    for (const Entry& member : members) {
        const auto label = m_roomLabelByGuid.find(qenCadAttMan::getStrValue(member.objectId, L"IFC_GUID", true, true));
        if (label == m_roomLabelByGuid.end())
            continue;
        AcDbObjectPointer<AcDbEntity> open(label->second, AcDb::kForWrite);
        if (open.openStatus() == Acad::eOk)
            open->erase();
        m_roomLabelByGuid.erase(label);
    }
    // 3: the union block, redefined when an earlier run made it.
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        if (working->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
            return;
        if (table->getAt(name, blockId) == Acad::eOk) {
            AcDbObjectPointer<AcDbBlockTableRecord> old(blockId, AcDb::kForWrite);
            // The record is emptied, not replaced, so its id stays valid for whatever refers to
            // it. The ids are held in a list of their own, so erasing does not disturb the loop.
            for (const AcDbObjectId& id : old.openStatus() == Acad::eOk ? old->entityIds() : std::vector<AcDbObjectId>()) {
                AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
                if (entity.openStatus() == Acad::eOk)
                    entity->erase();
            }
        } else {
            auto* block = new AcDbBlockTableRecord();
            block->setName(name);
            // Until add succeeds the record belongs to this code and must be deleted; afterwards
            // the database owns it and it is only closed.
            if (table->add(blockId, block) != Acad::eOk) {
                delete block;
                table->close();
                return;
            }
            block->close();
        }
        table->close();
    }
    AcDbObjectIdArray sources;
    // One clone call takes objects of a single database, so the members from the first member's
    // database are the ones copied.
    for (const Entry& member : members)
        if (member.objectId.database() == members.front().objectId.database())
            sources.append(member.objectId);
    AcDbIdMapping map;
    AcDbDatabase* source = members.front().objectId.database();
    // Within one drawing a deep clone is enough; from another database wblockCloneObjects also
    // brings along what the entities refer to, such as layers, and kDrcIgnore keeps the working
    // drawing's own definition where a name exists in both.
    const Acad::ErrorStatus cloned = source == working ? working->deepCloneObjects(sources, blockId, map)
                                                       : source->wblockCloneObjects(sources, blockId, map, AcDb::kDrcIgnore);
    if (cloned == Acad::eOk) {
        for (const AcDbObjectId& source : sources) {
            AcDbIdPair pair(source, AcDbObjectId::kNull, false);
            if (!map.compute(pair) || pair.value().isNull())
                continue;
            AcDbObjectPointer<AcDbEntity> clone(pair.value(), AcDb::kForWrite);
            if (clone.openStatus() != Acad::eOk)
                continue;
            // Colour 0 is ByBlock, and entities on layer "0" of a block take the layer of its
            // reference, so the colour and layer set on the reference below govern the whole
            // union.
            clone->setColorIndex(0, true);
            clone->setLayer(L"0", true);
        }
    }
    // 4: its reference in model space, placed like the external reference of a member in one.
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    // The clones keep the coordinates they had in their source drawing, so a reference at the
    // origin shows them in place there; for an external source the transform of the first such
    // member is added.
    for (const Entry& member : members)
        if (member.origin == 0) {
            reference->transformBy(member.transform);
            break;
        }
    AcDbBlockTableRecord* model = GetSpaceRecord(working, L"*Model_Space", AcDb::kForWrite);
    AcDbObjectId referenceId;
    // A reference that was not appended has no owner in the database and must be deleted here.
    if (model == nullptr || model->appendAcDbEntity(referenceId, reference) != Acad::eOk) {
        delete reference;
        if (model != nullptr)
            model->close();
        m_unionStopped = true;
        return;
    }
    // Closed before step 6, because createRoomLabel opens the model space for writing again.
    model->close();
    // 5: layer of its storey, colour red.
    AcDbExtents extents;
    // The lowest z is divided by the drawing unit before the storey lookup: 3.0 with a unit of
    // 0.001 becomes 3000. Without extents the height counts as 0.
    const double z = reference->getGeomExtents(extents) == Acad::eOk ? extents.minPoint().z / unit : 0.0;
    int reference0 = 0, offset = 0;
    const AcDbObjectId storey = qenGeschossManager::instance()->getGeschossDatenFromAbsolut(z, ground, reference0, offset, working);
    const CString storeyKey = storey.isNull() ? CString() : qenGeschossManager::instance()->getDictkuerzel(storey);
    const CString layer = qenFrameworkManager::getLayername(storeyKey, CString(), L"A", CString(), L"RAUMKONT",
                                                           L"$OHNE$", true, working);
    if (!layer.IsEmpty())
        reference->setLayer(layer);
    reference->setColorIndex(1);
    // Must be closed before the label is made: labelPoint opens the reference for reading, which
    // fails while it is still open for writing.
    reference->close();
    // 6: its label.
    const AcDbObjectId label = createRoomLabel(Entry{referenceId, 1, AcGeMatrix3d::kIdentity}, name);
    if (!label.isNull())
        room.WriteToBlockRef(label);
    if (QENTARVARS* vars = storeOf(working))
        vars->make_set(L"FmAttribs", attributes, eVarSaveObject, referenceId);
}
