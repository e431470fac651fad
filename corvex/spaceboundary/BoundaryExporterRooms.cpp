// Room solids of the boundary exporter: contour areas extruded and cut under the slabs and roofs
// of the IFC drawing referenced over them, or at their storey's height.
#include "corvex/spaceboundary/BoundaryExporterImpl.h"

#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/spaceboundary/RombexAnalyseResult.h"
#include "corvex/spaceboundary/RombexLibrary.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttMan.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGeschossRecord.h"
#include "halvik/qenDbIdUtil.h"
#include "halvik/qenEntityUtil.h"
#include "halvik/qenObjectCollect.h"

#include <acad/AcBrBrep.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSurface.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <memory>

namespace {

// Used as drawing units when a contour is extruded and as engine units when clipRoomSolid removes
// what lies above a slab face; it has to reach beyond any real room top in both.
const AcGeVector3d kUp(0.0, 0.0, 1000000.0);

bool extentsOf(const AcDbEntity& entity, AcDbExtents& extents)
{
    return entity.getGeomExtents(extents) == Acad::eOk;
}

// The storey holding the height (engine units) of the working drawing, opened for reading.
struct Storey {
    bool found = false;
    double base = 0.0;  // drawing units
    int height = 0;     // millimetres
};

// Callers pass the height in millimetres: engine value times unit divisor gives drawing units,
// divided by drawingUnit() gives millimetres. In a drawing in metres with divisor 0.001, engine
// height 3000 is 3 drawing units and again 3000 mm. Only found tells whether the result is usable,
// since height may be set before the levels turn out to be missing.
Storey storeyAt(double z)
{
    Storey storey;
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    qenGeschossManager* manager = qenGeschossManager::instance();
    const AcDbObjectId id = manager->getGeschossDatenFromAbsolut(z, working);
    AcDbObjectPointer<qenGeschossRecord> record(id, AcDb::kForRead);
    if (id.isNull() || record.openStatus() != Acad::eOk)
        return storey;
    storey.height = record->getHoehe();
    record.close();
    qenGeschossHoehen levels;
    if (!manager->getGeschossHoehen(id, levels))
        return storey;
    storey.base = levels.base;
    storey.found = true;
    return storey;
}

// Keeps the part of the solid below the horizontal plane at z.
bool cutAt(AcDb3dSolid& solid, double z)
{
    AcDb3dSolid* none = nullptr;
    // The slice keeps the side the plane normal points to, and the normal points down, so the
    // lower part stays. The other half is not requested.
    const Acad::ErrorStatus es =
        solid.getSlice(AcGePlane(AcGePoint3d(0.0, 0.0, z), AcGeVector3d(0.0, 0.0, -1.0)), false, none);
    delete none;
    return es == Acad::eOk;
}

}  // namespace

double BoundaryExporterImpl::drawingUnit()
{
    const double unit = CorvexDbData::instance(acdbHostApplicationServices()->workingDatabase())->zeinh();
    // A unit that is zero or negative is replaced by 1, because storeyAt's callers divide by it.
    return unit > 0.0 ? unit : 1.0;
}

// Only reads and compares; nothing is written to the drawing here. That lets
// roomContourToBoundaries postpone the write to commitRoomGuids, while writeRoomGuid writes at
// once.
bool BoundaryExporterImpl::prepareRoomGuid(const AcDbObjectId& object, CRoomData& roomData, AcDbObjectId& target,
                                           bool& onLabel, bool& changed)
{
    changed = false;
    AcDbObjectId label;
    {
        AcDbObjectPointer<qenDbContourArea> area(object, AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            return false;
        const qenDbContourArea::EType type = area->getType();
        if (type != qenDbContourArea::eRoomContour && type != qenDbContourArea::eShaft)
            return false;
        // The contour is closed at the end of this block, before its attributes and room data are
        // read through the id.
        label = area->getLabelId();
    }
    const CString guid = qenCadAttMan::getStrValue(object, L"IFC_GUID", true, true);
    onLabel = !label.isNull();
    target = onLabel ? label : object;
    if (onLabel)
        roomData.ReadFromBlockRef(label);
    else
        roomData.ReadFromObject(object);
    // Without a GUID of its own the room data keeps what links it (a hand-drawn room's handle).
    if (guid.IsEmpty())
        return true;
    // A write is due only when the GUID differs, so a room that already carries it is not modified
    // again.
    changed = roomData.m_ifcGuid != guid;
    roomData.m_ifcGuid = guid;
    return true;
}

bool BoundaryExporterImpl::writeRoomGuid(const AcDbObjectId& object, CRoomData& roomData)
{
    AcDbObjectId target;
    bool onLabel = false, changed = false;
    // An unchanged GUID also answers false, but roomData has been filled by then and can be used
    // by the caller.
    if (!prepareRoomGuid(object, roomData, target, onLabel, changed) || !changed)
        return false;
    return onLabel ? roomData.WriteToBlockRef(target) : roomData.WriteToObject(target);
}

void BoundaryExporterImpl::commitRoomGuids()
{
    for (const PendingGuid& pending : m_pendingGuids) {
        if (pending.onLabel)
            pending.data->WriteToBlockRef(pending.target);
        else
            pending.data->WriteToObject(pending.target);
    }
    // Emptied so that a second call does not write the same room data again.
    m_pendingGuids.clear();
}

// The caller owns the returned solid, which is in drawing units and not yet in the database. Its
// height is provisional: clipRoomSolid brings the top down afterwards.
AcDb3dSolid* BoundaryExporterImpl::extrudeRoomContour(const AcDbObjectId& object)
{
    AcDbObjectPointer<qenDbContourArea> area(object, AcDb::kForRead);
    if (area.openStatus() != Acad::eOk)
        return nullptr;
    AcDbRegion* region = area->getFlMp().getRegion(true);
    if (region == nullptr)
        return nullptr;
    auto solid = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    if (solid->createExtrudedSolid(region, kUp, options) != Acad::eOk)
        return nullptr;
    return solid.release();
}

AcDbObjectIdArray BoundaryExporterImpl::slabsAbove(const AcDbExtents& extents, const CRoomData& roomData,
                                                   AcDbDatabase* database)
{
    AcDbObjectIdArray slabs;
    AcDbBlockTableRecord* space = GetSpaceRecord(database, L"*Model_Space", AcDb::kForRead);
    if (space == nullptr)
        return slabs;
    AcDbExtents box = extents;
    if (roomData.m_storeyHeight) {
        const Storey storey = storeyAt(extents.minPoint().z * m_unitDivisor / drawingUnit());
        if (!storey.found) {
            space->close();
            return slabs;
        }
        // Moves the box so that its bottom lies on the storey base while its height stays the
        // same. The base is in drawing units and is divided by the divisor first: with divisor 1,
        // a bottom at 3100 and a base of 3000 the shift is -100.
        const double shift = storey.base / m_unitDivisor - extents.minPoint().z;
        box.set(extents.minPoint() + AcGeVector3d(0, 0, shift), extents.maxPoint() + AcGeVector3d(0, 0, shift));
    }
    AcDbObjectIdArray ids;
    CollectObjectsOfClass(ids, AcDbEntity::desc(), AcDbObjectId::kNull, space);
    // The model space record is a plain pointer, so it has to be closed by hand on each way out,
    // as in the branch above.
    space->close();
    FilterObjectsByExtents(ids, box);
    for (const AcDbObjectId& id : ids) {
        const CString name = qenCadAttMan::getStrValue(id, L"IFC_ENTITY", true, true);
        if (name.Find(L"IFCSLAB(") >= 0 || name.Find(L"IFCROOF(") >= 0)
            slabs.append(id);
    }
    return slabs;
}

// The solid must already be in engine units. Its extents before cutting are kept in e0, and
// success means that the top ended lower than it was; a solid still at its extruded height is of
// no use as a room.
bool BoundaryExporterImpl::clipRoomSolid(AcDb3dSolid& solid, const AcDbObjectIdArray& slabs, const CRoomData& roomData)
{
    AcDbExtents e0;
    if (!extentsOf(solid, e0))
        return false;
    const double unit = drawingUnit();
    const Storey storey = storeyAt(e0.minPoint().z * m_unitDivisor / unit);
    if (!storey.found)
        return false;
    if (roomData.m_storeyHeight) {
        // Height and offset are millimetres, the base is drawing units. With unit 1, divisor 1,
        // base 3000, height 2800 and offset -200 the top is 5600.
        const double top = (storey.base + (storey.height + roomData.m_heightOffset) * unit) / m_unitDivisor;
        if (!cutAt(solid, top))
            return false;
    } else {
        for (const AcDbObjectId& slabId : slabs) {
            AcDbVoidPtrArray pieces;
            {
                AcDbObjectPointer<AcDb3dSolid> slab(slabId, AcDb::kForRead);
                if (slab.openStatus() != Acad::eOk || slab->explode(pieces) != Acad::eOk)
                    continue;
            }
            // The exploded pieces belong to the caller; holding them here frees them on every way
            // out of the loop, including the early returns.
            std::vector<std::unique_ptr<AcDbEntity>> owned;
            for (int i = 0; i < pieces.length(); ++i)
                owned.emplace_back(static_cast<AcDbEntity*>(pieces[i]));
            for (const std::unique_ptr<AcDbEntity>& piece : owned) {
                auto* region = AcDbRegion::cast(piece.get());
                AcGeVector3d normal;
                // Keeps planar faces whose normal points downwards, the undersides of the slab.
                // The small margin drops vertical faces, whose angle to the Z axis is exactly 90
                // degrees.
                if (region == nullptr || region->getNormal(normal) != Acad::eOk ||
                    normal.angleTo(AcGeVector3d::kZAxis) <= M_PI / 2.0 + 1e-9)
                    continue;
                AcDbSurface* made = nullptr;
                if (AcDbSurface::createFrom(region, made) != Acad::eOk)
                    continue;
                const std::unique_ptr<AcDbSurface> surface(made);
                AcDb3dSolid* below = nullptr;
                // First the room is sliced by the face itself. When that works, the negative half
                // becomes the room's body, and the next face cuts what is left.
                if (solid.getSlice(surface.get(), true, below) == Acad::eOk) {
                    const std::unique_ptr<AcDb3dSolid> negative(below);
                    if (negative)
                        solid.setBody(negative->body());
                    continue;
                }
                // A face that does not cut the room across: what lies above it is taken away.
                auto extrusion = std::make_unique<AcDb3dSolid>();
                AcDbSweepOptions options;
                if (extrusion->createExtrudedSolid(region, kUp, options) != Acad::eOk)
                    return false;
                AcDbExtents room, face;
                if (!extentsOf(solid, room) || !extentsOf(*region, face))
                    return false;
                // A face at or below the room's floor is skipped, for instance the underside of
                // the slab the room stands on: its upward extrusion would remove the room above
                // it. With the floor at 0 and the face at -200, nothing is subtracted.
                if (room.minPoint().z >= face.maxPoint().z)
                    continue;
                if (solid.booleanOper(AcDb::kBoolSubtract, extrusion.get()) != Acad::eOk)
                    return false;
            }
        }
    }
    AcDbExtents e1;
    if (!extentsOf(solid, e1))
        return false;
    // A slab over just a part of the room removes only its own column, and the rest still reaches
    // the old top. Such a room, like one without any slab, goes on to the cut at storey height and
    // keeps the cuts made so far.
    if (e0.maxPoint().z > e1.maxPoint().z)
        return true;
    // Measured from the room's own bottom, not from the storey base: with unit 1, divisor 1,
    // height 2800 and a bottom at 3100 the cut is at 5900.
    if (!cutAt(solid, storey.height * unit / m_unitDivisor + e0.minPoint().z))
        return false;
    AcDbExtents e2;
    return extentsOf(solid, e2) && e0.maxPoint().z > e2.maxPoint().z;
}

BoundaryExporterImpl::Indices BoundaryExporterImpl::roomContourToBoundaries(const Entry& entry)
{
    // Set before anything else, because the ids made while walking the faces, and later spaceId(),
    // are derived from it.
    m_keyPrefix = result().getEntityGuid(entry.objectId);
    auto roomData = std::make_shared<CRoomData>();
    AcDbObjectId target;
    bool onLabel = false, changed = false;
    if (!prepareRoomGuid(entry.objectId, *roomData, target, onLabel, changed))
        return {};
    const std::unique_ptr<AcDb3dSolid> solid(extrudeRoomContour(entry.objectId));
    if (!solid)
        return {};
    Indices boundaries;
    AcDbExtents extents;
    AcDbDatabase* linked = nullptr;
    if (extentsOf(*solid, extents)) {
        AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
        if (AcDbBlockTableRecord* space = GetSpaceRecord(working, L"*Model_Space", AcDb::kForRead)) {
            AcDbObjectIdArray refs;
            CollectObjectsOfClass(refs, AcDbBlockReference::desc(), AcDbObjectId::kNull, space);
            space->close();
            // The extents are still in drawing units here, matching the block references of the
            // working drawing; scaling to engine units comes only after the search.
            FilterObjectsByExtents(refs, extents);
            for (const AcDbObjectId& id : refs) {
                AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForRead);
                if (ref.openStatus() != Acad::eOk)
                    continue;
                AcDbObjectPointer<AcDbBlockTableRecord> block(ref->blockTableRecord(), AcDb::kForRead);
                if (block.openStatus() == Acad::eOk && block->isFromExternalReference() &&
                    block->xrefStatus() == AcDb::kXrfResolved && block->xrefDatabase() != nullptr) {
                    // The first resolved external reference over the room supplies the slabs;
                    // further ones are not looked at.
                    linked = block->xrefDatabase();
                    break;
                }
            }
        }
    }
    if (linked != nullptr) {
        // Clipping works in engine units, but the walker divides each vertex by the divisor
        // itself, so the solid is scaled back before the walk. With divisor 0.001 a height of 3
        // becomes 3000 for clipping, 3 again for the walk, and 3000 in the engine.
        solid->transformBy(AcGeMatrix3d::scaling(1.0 / m_unitDivisor, AcGePoint3d::kOrigin));
        AcDbExtents scaled;
        if (extentsOf(*solid, scaled) && clipRoomSolid(*solid, slabsAbove(scaled, *roomData, linked), *roomData)) {
            solid->transformBy(AcGeMatrix3d::scaling(m_unitDivisor, AcGePoint3d::kOrigin));
            AcBrBrep brep;
            if (brep.set(*solid) == Acad::eOk)
                boundaries = brepWalk(Entry{AcDbObjectId::kNull, 0, AcGeMatrix3d::kIdentity}, brep, m_rooms,
                                      AcGeVector3d(0.0, 0.0, 0.0), false, true);
        }
    }
    // Also reached when no external reference lies over the room or clipping failed. Nothing is
    // queued in that case, so the room data keeps its old GUID.
    if (boundaries.empty()) {
        IfcWorkflowLogger::GetInstance().Write(L"ERROR", __FILE__, __LINE__,
                                               L"Could not add any boundaries to RombexObject for entity with handle: %s",
                                               handleStringFromObjId(entry.objectId, false));
        return {};
    }
    // Queued rather than written, so that a cancelled run leaves the drawing unchanged.
    if (changed)
        m_pendingGuids.push_back({target, onLabel, roomData});
    return boundaries;
}

bool BoundaryExporterImpl::exportRoomContour(const Entry& entry)
{
    if (m_processed.count(entry.objectId) > 0)
        return false;
    {
        // Also the class test: an object without IFC data that is no contour area cannot be opened
        // as one and ends here.
        AcDbObjectPointer<qenDbContourArea> area(entry.objectId, AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            return false;
    }
    const Indices boundaries = roomContourToBoundaries(entry);
    if (boundaries.empty())
        return false;
    // Marked only once boundaries exist, so a contour that could not be built may be tried again,
    // while one whose space the engine refuses is not.
    m_processed.insert(entry.objectId);
    const int index = RBX::lib::rombex_addSpaceUsingId(m_rooms.get(), spaceId(), static_cast<int>(boundaries.size()),
                                                       boundaries.data());
    if (index == -1)
        return false;
    addRoomProperties(entry.objectId, index);
    return true;
}
