// The geometry of imported products: representations into solids, meshes, surfaces and block
// references of model space, placement and units, opening bodies, face direction and volume.
#include "corvex/ifcimport/IfcImporter.h"

#include "corvex/ifcimport/IfcDirectionBuckets.h"
#include "corvex/ifcimport/IfcImportGeometryHelper.h"
#include "corvex/ifcimport/IfcParser.h"
#include "corvex/ifcimport/IfcProfileRecords.h"
#include "corvex/ifcimport/IfcRepresentationRecords.h"
#include "corvex/ifcimport/IfcSolidRecords.h"
#include "corvex/ifcimport/IfcCurveRecords.h"
#include "corvex/ifcimport/IfcStyleRecords.h"
#include "corvex/ifcimport/IfcWorkflowLogger.h"
#include "corvex/modelimport/Point3dMap.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDb3dSolid.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSurface.h>
#include <acad/AcDbSweepOptions.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeCurve3d.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// Returned by normalOfObject when no usable direction exists, so callers have to test for zero
// length before they use the result as an axis.
const AcGeVector3d kZero(0.0, 0.0, 0.0);

// Owned entities not yet in a database.
using Entities = std::vector<std::unique_ptr<AcDbEntity>>;

// Keeps a database object open for the lifetime of the variable and closes it at the end of the
// scope. The length of that scope matters: an object held open for write cannot be opened again
// elsewhere, so the blocks that use this type end before other code needs the same object. Test it
// with operator bool before using the arrow, because a failed open leaves a null pointer.
template <class T>
struct Opened {
    T* object = nullptr;
    Opened(AcDbObjectId id, AcDb::OpenMode mode)
    {
        // A failed open covers null and erased ids as well as an id of another class than T. The
        // pointer is reset so that the destructor does not close something that was never opened.
        if (acdbOpenObject(object, id, mode) != Acad::eOk)
            object = nullptr;
    }
    ~Opened()
    {
        if (object != nullptr)
            object->close();
    }
    // A copy would close the same object a second time, so the type stays bound to one scope.
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    explicit operator bool() const { return object != nullptr; }
    T* operator->() const { return object; }
};

// A product without a placement gets the identity matrix, so its geometry stays where its
// representation puts it.
AcGeMatrix3d placementMatrix(const IfcProduct& product)
{
    return product.ObjectPlacement != nullptr ? product.ObjectPlacement->matrix : AcGeMatrix3d();
}

// The points of a face bound's loop.
AcGePoint3dArray boundPoints(const IfcFaceBound& bound)
{
    // Null points are skipped and a bound without a loop yields an empty array, so the result can
    // be shorter than the loop. Callers have to cope with fewer than three points.
    AcGePoint3dArray points;
    if (bound.Bound != nullptr)
        for (const IfcCartesianPoint* p : bound.Bound->points)
            if (p != nullptr)
                points.append(p->point);
    return points;
}

AcGePoint3dArray rounded(const AcGePoint3dArray& points, int decimals)
{
    // With decimals = 5 the scale is 100000, so 1.2345678 becomes 123456.78, rounds to 123457 and
    // comes back as 1.23457. Coordinates that differ only by noise beyond that digit usually
    // become equal.
    const double scale = std::pow(10.0, decimals);
    AcGePoint3dArray out;
    for (const AcGePoint3d& p : points)
        out.append(AcGePoint3d(std::round(p.x * scale) / scale, std::round(p.y * scale) / scale,
                               std::round(p.z * scale) / scale));
    return out;
}

// A planar surface of the outer loop with the inner loops cut out; null when that fails.
AcDbSurface* planarSurface(const AcGePoint3dArray& outer, const std::vector<AcGePoint3dArray>& inner)
{
    // The region is only a stepping stone to the surface and is freed on return. The caller owns
    // the returned surface and has to delete it or hand it to an owner.
    std::unique_ptr<AcDbRegion> region(IfcImportGeometryHelper::regionOfPoints(outer));
    if (!region)
        return nullptr;
    AcDbSurface* surface = nullptr;
    if (AcDbSurface::createFrom(region.get(), surface) != Acad::eOk)
        return nullptr;
    for (const AcGePoint3dArray& loop : inner) {
        std::unique_ptr<AcDbRegion> hole(IfcImportGeometryHelper::regionOfPoints(loop));
        AcDbSurface* holeSurface = nullptr;
        // One hole that cannot be built makes the whole call fail, since a surface without that
        // hole would cover too much. The surface is held by a raw pointer here and must be deleted
        // on each early return.
        if (!hole || AcDbSurface::createFrom(hole.get(), holeSurface) != Acad::eOk) {
            delete surface;
            return nullptr;
        }
        // The subtraction delivers its result as a new surface, so both operands are deleted and
        // the result becomes the operand for the next hole.
        AcDbSurface* cut = nullptr;
        const Acad::ErrorStatus es = surface->booleanSubtract(holeSurface, cut);
        delete holeSurface;
        delete surface;
        if (es != Acad::eOk)
            return nullptr;
        surface = cut;
    }
    return surface;
}

// The entities of a block, nested references exploded, as copies in block coordinates.
void collectBlockEntities(AcDbObjectId blockId, const AcGeMatrix3d& transform, Entities& out, int depth = 0)
{
    // Stops the recursion after 32 levels of nesting, which also ends it for a block that contains
    // itself through its references. Anything deeper is left out without a message.
    if (depth > 32)
        return;
    Opened<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (!block)
        return;
    for (const AcDbObjectId& id : block->entityIds()) {
        Opened<AcDbEntity> entity(id, AcDb::kForRead);
        if (!entity)
            continue;
        if (const auto* reference = AcDbBlockReference::cast(entity.object)) {
            // The nested reference's own transform is applied first and the transform of the
            // enclosing level second, which is why it stands on the right of the product. Swapping
            // the two would misplace content as soon as one of them rotates or scales.
            collectBlockEntities(reference->blockTableRecord(), transform * reference->blockTransform(), out, depth + 1);
            continue;
        }
        AcDbEntity* copy = nullptr;
        // An entity that cannot be copied under this transform is left out silently. The copies
        // belong to the output list and never enter a database.
        if (entity->getTransformedCopy(transform, copy) == Acad::eOk && copy != nullptr)
            out.emplace_back(copy);
    }
}

}  // namespace

// Takes ownership of the entity in every case: on success the database owns it and it is closed,
// on failure it is deleted. Callers therefore pass a released pointer and must not touch it
// afterwards; everything they want to set, such as the colour, has to be set before. A null result
// means that nothing was added.
AcDbObjectId IfcImporter::addToModelSpace(AcDbEntity* entity)
{
    AcDbObjectId id;
    if (entity == nullptr)
        return id;
    if (modelSpace == nullptr || modelSpace->appendAcDbEntity(id, entity) != Acad::eOk) {
        delete entity;
        return AcDbObjectId::kNull;
    }
    entity->close();
    return id;
}

// Follows the chain from the item's style id through the styled item, its style assignments and
// their surface styles to a rendering with a colour. The first such rendering wins and ends the
// search. With no match the entity keeps its properties and the result is false, which the callers
// here accept without reaction.
bool IfcImporter::styleColourOf(const IfcRepresentationItem* item, AcDbEntity& entity) const
{
    if (item == nullptr || item->styleId < 0)
        return false;
    const auto* styled = dynamic_cast<const IfcStyledItem*>(instance(item->styleId));
    if (styled == nullptr)
        return false;
    for (const IfcStyleAssignmentSelect* style : styled->Styles) {
        const auto* assignment = dynamic_cast<const IfcPresentationStyleAssignment*>(style);
        if (assignment == nullptr)
            continue;
        for (const IfcStyleAssignmentSelect* inner : assignment->Styles) {
            const auto* surface = dynamic_cast<const IfcSurfaceStyle*>(inner);
            if (surface == nullptr)
                continue;
            for (const IfcSurfacesStyleElementSelect* element : surface->Styles) {
                const auto* rendering = dynamic_cast<const IfcSurfaceStyleRendering*>(element);
                if (rendering == nullptr || rendering->SurfaceColour == nullptr)
                    continue;
                AcCmColor colour;
                // Colour parts from 0 to 1 are scaled to 0 to 255 and cut off, not rounded: 0.5
                // gives 127.5 and is stored as 127.
                colour.setRGB(static_cast<std::uint8_t>(rendering->SurfaceColour->Red * 255.0),
                              static_cast<std::uint8_t>(rendering->SurfaceColour->Green * 255.0),
                              static_cast<std::uint8_t>(rendering->SurfaceColour->Blue * 255.0));
                entity.setColor(colour);
                // The style counts 0 as opaque while the entity stores an alpha value with 255 as
                // opaque, hence the inversion. A transparency of 0.25 gives 0.75 * 255 = 191.25,
                // stored as 191.
                entity.setTransparency(
                    AcCmTransparency(static_cast<std::uint8_t>((1.0 - rendering->Transparency) * 255.0)));
                return true;
            }
        }
    }
    return false;
}

// Delivers its result in one of two ways. If the parts could be united, the id of the single solid
// is returned and the array is emptied. Otherwise the result is null and the array holds the
// separate entities, so a null result alone does not mean that there is no geometry. The array has
// to be empty on entry, because its length is compared with the number of entities made.
AcDbObjectId IfcImporter::makeProductGeometry(const IfcProduct& product, AcDbObjectIdArray& ids)
{
    const IfcShapeRepresentation* representation = nullptr;
    if (const auto* shape = dynamic_cast<const IfcProductDefinitionShape*>(product.Representation))
        for (const IfcRepresentation* r : shape->Representations) {
            // The first representation that matches in list order is used and the others are
            // ignored. An opening element may also be described by a "Reference" representation,
            // which other kinds of product may not.
            const auto* s = dynamic_cast<const IfcShapeRepresentation*>(r);
            if (s != nullptr && (s->RepresentationIdentifier == L"Body" ||
                                 (product.kind == kIfcOpeningElement && s->RepresentationIdentifier == L"Reference"))) {
                representation = s;
                break;
            }
        }
    if (representation == nullptr) {
        addFinding(4, 1, product.GlobalId);
        return AcDbObjectId::kNull;
    }
    // A count that differs from the array length means that the bookkeeping of the makers does not
    // agree, so no union is attempted.
    const int count = dispatchRepresentation(representation->Items, representation->RepresentationType, ids, false);
    if (count == 0 || count != ids.length())
        return AcDbObjectId::kNull;
    const AcDbObjectId united = IfcImportGeometryHelper::uniteSolids(ids, true);
    if (!united.isNull()) {
        ids.setLogicalLength(0);
        return united;
    }
    // The attempted union may have erased some of its inputs, so only ids that still refer to
    // living objects are handed back.
    AcDbObjectIdArray kept;
    for (const AcDbObjectId& id : ids)
        if (!id.isErased())
            kept.append(id);
    ids = kept;
    return AcDbObjectId::kNull;
}

// Chooses the maker by the representation type and returns the number of entities it appended to
// the array. Mapped items come back into this method through makeMappedItem, so representations
// can be nested.
int IfcImporter::dispatchRepresentation(const std::vector<IfcRepresentationItem*>& items, const CString& typeText,
                                        AcDbObjectIdArray& ids, bool solidWanted)
{
    if (items.empty())
        return 0;
    CString type = typeText;
    // "SolidModel" does not say how the solid is built, so the class of the item decides. The
    // clipping result is tested before the boolean result because it is a special kind of it and
    // would otherwise be taken for CSG.
    if (type == L"SolidModel" && items.size() == 1) {
        const IfcRepresentationItem* item = items.front();
        if (dynamic_cast<const IfcExtrudedAreaSolid*>(item) != nullptr)
            type = L"SweptSolid";
        else if (dynamic_cast<const IfcFacetedBrep*>(item) != nullptr)
            type = L"Brep";
        else if (dynamic_cast<const IfcBooleanClippingResult*>(item) != nullptr)
            type = L"Clipping";
        else if (dynamic_cast<const IfcBooleanResult*>(item) != nullptr)
            type = L"CSG";
    }
    // Each item is dispatched on its own as a list of one, which ends the recursion after one
    // step. This is also what resolves a "SolidModel" with several items: an extrusion and a brep
    // in one list each get their own type in the inner call.
    if (items.size() >= 2) {
        int count = 0;
        for (IfcRepresentationItem* item : items)
            count += dispatchRepresentation({item}, type, ids, solidWanted);
        return count;
    }
    const IfcRepresentationItem* item = items.front();
    bool madeSolid = false;
    if (type == L"SweptSolid")
        return makeExtrusion(item, ids);
    if (type == L"SurfaceModel" || type == L"Brep")
        return makeFaceModel(item, ids, solidWanted, madeSolid);
    if (type == L"Tessellation")
        return makeFaceSet(item, ids, madeSolid);
    if (type == L"MappedRepresentation")
        return makeMappedItem(item, ids);
    if (type == L"CSG" || type == L"Clipping") {
        // A lone half space has no finite body, so makeBooleanResult returns a null id for it and
        // nothing is counted.
        bool halfSpace = false;
        const AcDbObjectId id = type == L"CSG" ? makeBooleanResult(item, halfSpace) : makeClippingResult(item);
        if (id.isNull())
            return 0;
        ids.append(id);
        return 1;
    }
    // Representation types not handled above produce no geometry and no message here.
    return 0;
}

// Builds one solid for each profile and works all or nothing: the solids are collected in memory
// first, and if one profile fails the method returns 0 before anything has reached the database.
int IfcImporter::makeExtrusion(const IfcRepresentationItem* item, AcDbObjectIdArray& ids)
{
    const auto* solid = dynamic_cast<const IfcExtrudedAreaSolid*>(item);
    if (solid == nullptr || solid->SweptArea == nullptr || solid->ExtrudedDirection == nullptr)
        return 0;
    AcGeVector3d direction = solid->ExtrudedDirection->direction;
    // A zero vector cannot be normalised, so there would be no direction to sweep along.
    if (direction.isZeroLength())
        return 0;
    // The direction only gives the orientation and Depth gives the length: a direction of (0, 0,
    // 2) with a depth of 3 becomes a sweep of (0, 0, 3).
    const AcGeVector3d sweep = direction.normalize() * solid->Depth;
    std::vector<const IfcProfileDefinition*> profiles;
    // A composite profile is split into its parts, so one item can yield several solids. Callers
    // that need exactly one have to deal with the rest.
    if (const auto* composite = dynamic_cast<const IfcCompositeProfileDef*>(solid->SweptArea))
        profiles.assign(composite->Profiles.begin(), composite->Profiles.end());
    else
        profiles.push_back(solid->SweptArea);
    const AcGeMatrix3d position = solid->Position != nullptr ? solid->Position->matrix : AcGeMatrix3d();

    Entities made;
    for (const IfcProfileDefinition* profile : profiles) {
        IfcImportGeometryHelper::Curves outer, inner;
        if (profile == nullptr || !IfcImportGeometryHelper::profileCurves(*profile, outer, inner) || outer.empty())
            return 0;
        // Only the first outer curve bounds the region; the inner curves are then cut out of it
        // one after another.
        std::unique_ptr<AcDbRegion> region(IfcImportGeometryHelper::regionOfCurve(*outer.front()));
        if (!region)
            return 0;
        for (const auto& curve : inner) {
            std::unique_ptr<AcDbRegion> hole(IfcImportGeometryHelper::regionOfCurve(*curve));
            // A region that is empty after the cut has nothing left to extrude and counts as a
            // failure.
            if (!hole || region->booleanOper(AcDb::kBoolSubtract, hole.get()) != Acad::eOk || region->isNull())
                return 0;
        }
        auto body = std::make_unique<AcDb3dSolid>();
        AcDbSweepOptions options;
        // Profile and sweep direction are both given in the local coordinates of the solid, so the
        // extrusion comes first and the finished body is moved to its position afterwards. Moving
        // only the region beforehand would leave the sweep pointing in the unplaced direction.
        if (body->createExtrudedSolid(region.get(), sweep, options) != Acad::eOk ||
            body->transformBy(position) != Acad::eOk)
            return 0;
        made.push_back(std::move(body));
    }
    int count = 0;
    for (auto& entity : made) {
        // The style has to be set now, since addToModelSpace takes over the entity and closes it.
        styleColourOf(item, *entity);
        const AcDbObjectId id = addToModelSpace(entity.release());
        if (!id.isNull()) {
            ids.append(id);
            ++count;
        }
    }
    return count;
}

// Sorts the faces into two groups: faces with a single bound go into one common mesh, faces with
// several bounds become planar surfaces with holes. At the end both groups are either merged into
// one solid, when solidWanted is set, or added side by side as separate entities. madeSolid tells
// the caller whether the id it got is really a solid.
int IfcImporter::makeFaceModel(const IfcRepresentationItem* item, AcDbObjectIdArray& ids, bool solidWanted,
                               bool& madeSolid)
{
    madeSolid = false;
    std::vector<const IfcConnectedFaceSet*> shells;
    if (const auto* brep = dynamic_cast<const IfcFacetedBrep*>(item)) {
        if (brep->Outer != nullptr)
            shells.push_back(brep->Outer);
    } else if (const auto* sbsm = dynamic_cast<const IfcShellBasedSurfaceModel*>(item)) {
        shells.assign(sbsm->SbsmBoundary.begin(), sbsm->SbsmBoundary.end());
    } else if (const auto* fbsm = dynamic_cast<const IfcFaceBasedSurfaceModel*>(item)) {
        shells.assign(fbsm->FbsmFaces.begin(), fbsm->FbsmFaces.end());
    } else {
        IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcImport/IfcImporter", 2087,
                                               L"Could not create a database object from representation item with id #%d",
                                               item != nullptr ? item->id : -1);
        return 0;
    }
    // Lets faces share their vertices. Without it the mesh would consist of loose faces with no
    // common edges.
    Point3dMap vertexIndex;
    AcGePoint3dArray vertices;
    // Holds the faces one after another, each as its vertex count followed by its vertex indices.
    // A triangle on the first three vertices reads 3, 0, 1, 2.
    AcArray<std::int32_t> faceList;
    Entities planar;
    const auto indexOf = [&](const AcGePoint3d& p) {
        // The map is offered the next free index. If that index comes back, the point is new and
        // must be appended at once to keep map and array in step; a smaller index belongs to a
        // known point. With three vertices stored, a repeat of the first one yields 0 and nothing
        // is appended.
        const int index = vertexIndex.insert(p, vertices.length());
        if (index == vertices.length())
            vertices.append(p);
        return index;
    };
    for (const IfcConnectedFaceSet* shell : shells) {
        if (shell == nullptr)
            continue;
        for (const IfcFace* face : shell->CfsFaces) {
            if (face == nullptr || face->Bounds.empty())
                continue;
            if (face->Bounds.size() == 1) {
                const IfcFaceBound& bound = *face->Bounds.front();
                const AcGePoint3dArray points = boundPoints(bound);
                // Fewer than three points do not span a face, so the bound is skipped without a
                // finding.
                if (points.length() < 3)
                    continue;
                const bool inner = dynamic_cast<const IfcFaceOuterBound*>(&bound) == nullptr;
                faceList.append(inner ? -points.length() : points.length());
                for (const AcGePoint3d& p : points)
                    faceList.append(indexOf(p));
                continue;
            }
            // The first bound serves as the outline unless another one is explicitly marked as the
            // outer bound. All remaining bounds are treated as holes.
            const IfcFaceBound* outerBound = face->Bounds.front();
            for (const IfcFaceBound* b : face->Bounds)
                if (dynamic_cast<const IfcFaceOuterBound*>(b) != nullptr) {
                    outerBound = b;
                    break;
                }
            std::vector<AcGePoint3dArray> holes;
            for (const IfcFaceBound* b : face->Bounds)
                if (b != outerBound)
                    holes.push_back(boundPoints(*b));
            // The exact points are tried first. Only when that fails are outline and holes rounded
            // to five decimals and tried again, both together so that they keep matching each
            // other.
            AcDbSurface* surface = planarSurface(boundPoints(*outerBound), holes);
            if (surface == nullptr) {
                for (AcGePoint3dArray& h : holes)
                    h = rounded(h, 5);
                surface = planarSurface(rounded(boundPoints(*outerBound), 5), holes);
            }
            // A face that fails twice is reported by its id and left out, while the rest of the
            // model is still built.
            if (surface == nullptr) {
                CString id;
                id.Format(L"#%d", face->id);
                addFinding(6, 1, id);
                continue;
            }
            planar.emplace_back(surface);
        }
    }
    if (vertices.isEmpty() || faceList.isEmpty())
        return 0;
    auto mesh = std::make_unique<AcDbSubDMesh>();
    if (mesh->setSubDMesh(vertices, faceList, 0) != Acad::eOk)
        return 0;
    styleColourOf(item, *mesh);
    if (!planar.empty()) {
        if (solidWanted) {
            AcDbSurface* united = nullptr;
            // For a solid, the mesh is turned into a surface and the faces with holes are joined
            // to it one by one, so that the shell is complete before a solid is made from it. A
            // failure at any step returns 0 without falling back to separate entities.
            if (mesh->convertToSurface(false, true, united) != Acad::eOk)
                return 0;
            for (auto& p : planar) {
                AcDbSurface* next = nullptr;
                // The union creates a new surface, so the previous one is deleted whether the step
                // succeeded or not. The planar surface stays owned by its list.
                const Acad::ErrorStatus es = united->booleanUnion(static_cast<AcDbSurface*>(p.get()), next);
                delete united;
                if (es != Acad::eOk)
                    return 0;
                united = next;
            }
            auto solid = std::make_unique<AcDb3dSolid>();
            const Acad::ErrorStatus es = solid->createFrom(united);
            delete united;
            if (es != Acad::eOk)
                return 0;
            styleColourOf(item, *solid);
            const AcDbObjectId id = addToModelSpace(solid.release());
            if (id.isNull())
                return 0;
            ids.append(id);
            madeSolid = true;
            return 1;
        }
        // Without the wish for a solid, the surfaces and the mesh stay separate entities: two
        // faces with holes plus the mesh give a count of 3. An entity that cannot be added is
        // simply not counted.
        int count = 0;
        for (auto& p : planar) {
            styleColourOf(item, *p);
            if (const AcDbObjectId id = addToModelSpace(p.release()); !id.isNull()) {
                ids.append(id);
                ++count;
            }
        }
        if (const AcDbObjectId id = addToModelSpace(mesh.release()); !id.isNull()) {
            ids.append(id);
            ++count;
        }
        return count;
    }
    const AcDbObjectId id = addToModelSpace(mesh.release());
    if (id.isNull())
        return 0;
    ids.append(id);
    return 1;
}

// Turns a closed polygonal face set into a solid if possible and otherwise into a mesh, with faces
// that have voids as extra surfaces. Sets that are not marked as closed produce nothing.
int IfcImporter::makeFaceSet(const IfcRepresentationItem* item, AcDbObjectIdArray& ids, bool& madeSolid)
{
    madeSolid = false;
    const auto* set = dynamic_cast<const IfcPolygonalFaceSet*>(item);
    if (set == nullptr || set->Closed != L".T." || set->Coordinates == nullptr)
        return 0;
    const std::vector<AcGePoint3d>& points = set->Coordinates->points;
    AcGePoint3dArray vertices;
    for (const AcGePoint3d& p : points)
        vertices.append(p);
    // Indices count from 1, so index 1 means vertices[0] and the highest valid index equals the
    // number of vertices. A false result can leave the loop partly filled, so the loop may only be
    // used after success.
    const auto pointsOf = [&](const std::vector<int>& indices, AcGePoint3dArray& loop) {
        for (const int i : indices) {
            if (i < 1 || i > vertices.length())
                return false;
            loop.append(vertices[i - 1]);
        }
        return true;
    };
    AcArray<std::int32_t> faceList;
    Entities planar;
    for (const IfcIndexedPolygonalFace* face : set->Faces) {
        if (face == nullptr)
            continue;
        if (const auto* withVoids = dynamic_cast<const IfcIndexedPolygonalFaceWithVoids*>(face)) {
            AcGePoint3dArray outer;
            std::vector<AcGePoint3dArray> holes(withVoids->InnerCoordIndices.size());
            bool ok = pointsOf(face->CoordIndex, outer);
            for (std::size_t i = 0; ok && i < holes.size(); ++i)
                ok = pointsOf(withVoids->InnerCoordIndices[i], holes[i]);
            // A face with a bad index or a failed cut is dropped here without a message.
            if (AcDbSurface* surface = ok ? planarSurface(outer, holes) : nullptr)
                planar.emplace_back(surface);
            continue;
        }
        // The whole face is checked before anything is written, because a face abandoned halfway
        // would leave a wrong count in the list and shift the reading of all faces after it.
        bool inRange = true;
        for (const int i : face->CoordIndex)
            inRange = inRange && i >= 1 && i <= vertices.length();
        if (!inRange || face->CoordIndex.size() < 3)
            continue;
        // The indices are stored counting from 0: a face (4, 5, 6) is appended as 3, 3, 4, 5.
        faceList.append(static_cast<std::int32_t>(face->CoordIndex.size()));
        for (const int i : face->CoordIndex)
            faceList.append(i - 1);
    }
    auto mesh = std::make_unique<AcDbSubDMesh>();
    if (vertices.isEmpty() || faceList.isEmpty() || mesh->setSubDMesh(vertices, faceList, 0) != Acad::eOk)
        return 0;
    styleColourOf(item, *mesh);
    int count = 0;
    // A solid is tried only if no face was diverted into the surface list, since otherwise the
    // mesh lacks those faces and is not closed. If the conversion fails, the code below adds the
    // mesh itself.
    if (planar.empty()) {
        AcDb3dSolid* solid = nullptr;
        if (mesh->convertToSolid(false, true, solid) == Acad::eOk) {
            styleColourOf(item, *solid);
            if (const AcDbObjectId id = addToModelSpace(solid); !id.isNull()) {
                ids.append(id);
                madeSolid = true;
                return 1;
            }
            return 0;
        }
    }
    if (const AcDbObjectId id = addToModelSpace(mesh.release()); !id.isNull()) {
        ids.append(id);
        ++count;
    }
    for (auto& p : planar) {
        styleColourOf(item, *p);
        if (const AcDbObjectId id = addToModelSpace(p.release()); !id.isNull()) {
            ids.append(id);
            ++count;
        }
    }
    return count;
}

// Each representation map is built once as a block named after its id, for example RepMap_42, and
// each mapped item only adds a reference to it. Later items with the same map find the block by
// name and skip the geometry altogether.
int IfcImporter::makeMappedItem(const IfcRepresentationItem* item, AcDbObjectIdArray& ids)
{
    const auto* mapped = dynamic_cast<const IfcMappedItem*>(item);
    if (mapped == nullptr || mapped->MappingSource == nullptr)
        return 0;
    const IfcRepresentationMap& map = *mapped->MappingSource;
    CString name;
    name.Format(L"RepMap_%i", map.id);
    AcDbObjectId blockId;
    {
        // The table is closed again before the block is built, because makeBlockOfObjects opens it
        // for write. If the name is not found, blockId stays null and triggers the build below.
        AcDbBlockTable* table = nullptr;
        if (database->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, blockId);
            table->close();
        }
    }
    if (blockId.isNull()) {
        const auto* representation = dynamic_cast<const IfcShapeRepresentation*>(map.MappedRepresentation);
        if (representation == nullptr)
            return 0;
        // The entities first land in model space like any others, and makeBlockOfObjects then
        // moves them into the block.
        AcDbObjectIdArray fresh;
        fresh.setGrowLength(8);
        const int count = dispatchRepresentation(representation->Items, representation->RepresentationType, fresh, false);
        if (fresh.isEmpty())
            return count;
        blockId = makeBlockOfObjects(fresh, name);
        if (blockId.isNull())
            return 0;
    }
    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, blockId);
    reference->setColorIndex(0);
    const AcGeMatrix3d target = mapped->MappingTarget != nullptr ? mapped->MappingTarget->matrix : AcGeMatrix3d();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    target.getCoordSystem(origin, x, y, z);
    // The tolerance of zero means that only axes that are exactly zero count as such. If all three
    // are zero, the matrix would collapse the reference to a point, so it is left untransformed at
    // the origin.
    if (!(x.isZeroLength(AcGeTol(0.0, 0.0)) && y.isZeroLength(AcGeTol(0.0, 0.0)) && z.isZeroLength(AcGeTol(0.0, 0.0)))) {
        // The mapping origin is applied before the target. With an origin shifted by (1, 0, 0) and
        // a target turned by 90 degrees about z, the block origin ends up at (0, 1, 0); in the
        // reverse order it would stay at (1, 0, 0).
        if (const auto* placement = dynamic_cast<const IfcAxis2Placement3D*>(map.MappingOrigin))
            reference->transformBy(placement->matrix);
        reference->transformBy(target);
    }
    const AcDbObjectId id = addToModelSpace(reference);
    if (id.isNull())
        return 0;
    ids.append(id);
    return 1;
}

// Evaluates a boolean tree from the leaves up, with each operand becoming a solid in model space.
// A half space is unbounded and has no body of its own, so it is reported through isHalfSpace with
// a null id and the level above applies it with applyHalfSpace. A null id without that flag means
// that the operand could not be built.
AcDbObjectId IfcImporter::makeBooleanResult(const IfcRepresentationItem* item, bool& isHalfSpace)
{
    isHalfSpace = false;
    if (dynamic_cast<const IfcHalfSpaceSolid*>(item) != nullptr) {
        isHalfSpace = true;
        return AcDbObjectId::kNull;
    }
    if (dynamic_cast<const IfcExtrudedAreaSolid*>(item) != nullptr) {
        AcDbObjectIdArray made;
        makeExtrusion(item, made);
        // A boolean operand must be a single solid, so only the first body of a composite profile
        // is kept and the others are erased from model space.
        for (int i = 1; i < made.length(); ++i) {
            Opened<AcDbEntity> extra(made[i], AcDb::kForWrite);
            if (extra)
                extra->erase();
        }
        return made.isEmpty() ? AcDbObjectId::kNull : made[0];
    }
    if (dynamic_cast<const IfcFacetedBrep*>(item) != nullptr) {
        AcDbObjectIdArray made;
        bool madeSolid = false;
        makeFaceModel(item, made, true, madeSolid);
        // Only a brep that became one real solid can take part in a boolean. Anything else is
        // erased again so that no leftovers stay in model space.
        if (made.length() == 1 && madeSolid)
            return made[0];
        for (const AcDbObjectId& id : made) {
            Opened<AcDbEntity> extra(id, AcDb::kForWrite);
            if (extra)
                extra->erase();
        }
        return AcDbObjectId::kNull;
    }
    // Has to come before the cast to the general boolean result, which a clipping result would
    // pass as well.
    if (dynamic_cast<const IfcBooleanClippingResult*>(item) != nullptr)
        return makeClippingResult(item);
    const auto* boolean = dynamic_cast<const IfcBooleanResult*>(item);
    if (boolean == nullptr)
        return AcDbObjectId::kNull;
    bool firstHalf = false, secondHalf = false;
    const AcDbObjectId first = makeBooleanResult(boolean->FirstOperand, firstHalf);
    const AcDbObjectId second = makeBooleanResult(boolean->SecondOperand, secondHalf);
    // Opening the id as a solid checks its existence and its class at once; a null id simply fails
    // to open.
    const auto isSolid = [](AcDbObjectId id) {
        Opened<AcDb3dSolid> solid(id, AcDb::kForRead);
        return static_cast<bool>(solid);
    };
    const bool firstOpened = isSolid(first), secondOpened = isSolid(second);
    CString idText;
    idText.Format(L"#%d", boolean->id);
    if (firstHalf && secondOpened)
        return applyHalfSpace(boolean->FirstOperand, boolean->Operator, second);
    // If the first operand is missing, the second one is kept as a substitute where it exists, and
    // a finding records that the result is incomplete.
    if (!firstOpened && !firstHalf) {
        const AcDbObjectId result = secondOpened ? second : AcDbObjectId::kNull;
        addFinding(7, 0, idText, result);
        return result;
    }
    if (secondHalf)
        return applyHalfSpace(boolean->SecondOperand, boolean->Operator, first);
    if (!secondOpened) {
        addFinding(7, 0, idText, first);
        return first;
    }
    return IfcImportGeometryHelper::booleanSolids(boolean->Operator, first, second, true);
}

// Handles chains of clippings by recursion. For ((E - H1) - H2) the outer call descends to the
// inner one, which extrudes E and cuts H1, and then cuts H2 from the solid it gets back. An item
// that is not a clipping is taken as an extrusion, which ends the chain.
AcDbObjectId IfcImporter::makeClippingResult(const IfcRepresentationItem* item)
{
    const auto* clipping = dynamic_cast<const IfcBooleanClippingResult*>(item);
    if (clipping == nullptr) {
        AcDbObjectIdArray made;
        makeExtrusion(item, made);
        return made.isEmpty() ? AcDbObjectId::kNull : made[0];
    }
    AcDbObjectIdArray made;
    makeExtrusion(clipping->FirstOperand, made);
    AcDbObjectId first = made.isEmpty() ? AcDbObjectId::kNull : made[0];
    // makeExtrusion yields nothing for an item that is no extrusion, so an empty result leads to
    // the recursive attempt.
    if (first.isNull())
        first = makeClippingResult(clipping->FirstOperand);
    {
        // Only checks that there is a solid to cut. The inner scope closes it again, because
        // applyHalfSpace has to open the same object itself.
        Opened<AcDb3dSolid> solid(first, AcDb::kForWrite);
        if (!solid)
            return AcDbObjectId::kNull;
    }
    const AcDbObjectId result = applyHalfSpace(clipping->SecondOperand, clipping->Operator, first);
    // The style of the clipping is applied after the cut and replaces the colour that the base
    // body got from its own item. If the solid can no longer be opened, the colouring is skipped.
    Opened<AcDb3dSolid> solid(first, AcDb::kForWrite);
    if (solid)
        styleColourOf(clipping, *solid.object);
    return result;
}

// Replaces the unbounded half space by a finite solid and combines that with the target. A bounded
// half space becomes a long prism cut by the plane; a plain one is represented by the part of the
// target that lies on its side. In both cases slicing leaves the side the plane normal points to
// in the sliced solid and returns the other side separately, and AgreementFlag chooses the second
// one.
AcDbObjectId IfcImporter::applyHalfSpace(const IfcRepresentationItem* item, int operation, AcDbObjectId target)
{
    const auto* halfSpace = dynamic_cast<const IfcHalfSpaceSolid*>(item);
    if (halfSpace == nullptr || halfSpace->BaseSurface == nullptr)
        return AcDbObjectId::kNull;
    const AcGePlane& plane = halfSpace->BaseSurface->plane;
    // Temporary solids live in model space while they take part in a boolean.
    const auto addTemporary = [this](AcDb3dSolid* solid) { return addToModelSpace(solid); };
    const auto erase = [](AcDbObjectId id) {
        Opened<AcDbEntity> e(id, AcDb::kForWrite);
        if (e)
            e->erase();
    };
    if (const auto* bounded = dynamic_cast<const IfcPolygonalBoundedHalfspace*>(halfSpace)) {
        std::unique_ptr<AcDbRegion> region(bounded->PolygonalBoundary != nullptr && bounded->PolygonalBoundary->curve
                                               ? IfcImportGeometryHelper::regionOfCurve(*bounded->PolygonalBoundary->curve)
                                               : nullptr);
        auto prism = std::make_unique<AcDb3dSolid>();
        AcGeVector3d n;
        bool made = false;
        if (region) {
            // The boundary must be placed before its normal is read, since the normal decides the
            // direction of the prism.
            if (bounded->Position != nullptr)
                region->transformBy(bounded->Position->matrix);
            if (region->getNormal(n) == Acad::eOk) {
                AcGeMatrix3d back;
                // The region is moved back by 5000 and then extruded by 10000, so the prism
                // reaches 5000 units to either side of the boundary plane. Parts of the target
                // further away are not affected by the half space.
                back.setToTranslation(-5000.0 * n);
                region->transformBy(back);
                AcDbSweepOptions options;
                made = prism->createExtrudedSolid(region.get(), 10000.0 * n, options) == Acad::eOk;
            }
        }
        if (!made) {
            IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcImport/IfcImportGeometryHelper", 745,
                                                   L"Could not create IfcPolygonalBoundedHalfSpace with Id: #%d",
                                                   halfSpace->id);
            return AcDbObjectId::kNull;
        }
        AcDb3dSolid* negative = nullptr;
        if (prism->getSlice(plane, true, negative) != Acad::eOk)
            return AcDbObjectId::kNull;
        std::unique_ptr<AcDb3dSolid> negativeHalf(negative);
        AcDbObjectId result;
        // After the slice the prism itself is the part on the normal's side, which is the wanted
        // one if the flag is not set.
        if (!halfSpace->AgreementFlag) {
            const AcDbObjectId rest = addTemporary(prism.release());
            // The temporary solid is erased right after the boolean so that it does not remain in
            // the drawing as a visible body.
            result = IfcImportGeometryHelper::booleanSolids(operation, target, rest, false);
            erase(rest);
        } else if (negativeHalf) {
            const AcDbObjectId half = addTemporary(negativeHalf.release());
            result = IfcImportGeometryHelper::booleanSolids(operation, target, half, false);
            erase(half);
        } else {
            IfcWorkflowLogger::GetInstance().Write(
                L"ERROR", "IfcImport/IfcImportGeometryHelper", 760,
                L"Negative half solid was null after getSlice()-Method for IfcPolygonalBoundedHalfSpace-Instance with "
                L"Id: #%d",
                halfSpace->id);
        }
        return result;
    }
    // Slicing a copy of the target gives just the piece of the half space that overlaps the
    // target. That is enough, because taking T and H away from T, or intersecting with it, gives
    // the same body as using all of H. With a target from z = 0 to 4, a plane at z = 3 facing up
    // and the flag set, the piece from 0 to 3 is the operand, and a difference leaves 3 to 4.
    auto copy = std::make_unique<AcDb3dSolid>();
    {
        // The target is open only while its body is read, since the boolean below needs access to
        // it.
        Opened<AcDb3dSolid> solid(target, AcDb::kForRead);
        if (!solid)
            return AcDbObjectId::kNull;
        copy->setBody(solid->body());
    }
    AcDb3dSolid* negative = nullptr;
    if (copy->getSlice(plane, true, negative) != Acad::eOk)
        return AcDbObjectId::kNull;
    std::unique_ptr<AcDb3dSolid> negativeHalf(negative);
    if (halfSpace->AgreementFlag) {
        // No piece on the negative side means that the half space does not touch the target, so a
        // difference has nothing to take away and the target is returned as it is.
        if (!negativeHalf)
            return target;
        const AcDbObjectId half = addTemporary(negativeHalf.release());
        const AcDbObjectId result = IfcImportGeometryHelper::booleanSolids(operation, target, half, false);
        erase(half);
        return result;
    }
    const AcDbObjectId sliced = addTemporary(copy.release());
    const AcDbObjectId result = IfcImportGeometryHelper::booleanSolids(operation, target, sliced, false);
    erase(sliced);
    return result;
}

// Creates the block, clones the entities into it and erases the originals, which amounts to moving
// them. After success the ids passed in refer to erased objects and must not be used any more.
AcDbObjectId IfcImporter::makeBlockOfObjects(const AcDbObjectIdArray& ids, const CString& name)
{
    AcDbObjectId blockId;
    {
        AcDbBlockTable* table = nullptr;
        if (database->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
            return blockId;
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        // As long as the table has not accepted the record, it belongs to this method and has to
        // be deleted. Afterwards the database owns it and it is only closed.
        if (table->add(blockId, record) != Acad::eOk) {
            delete record;
            table->close();
            return AcDbObjectId::kNull;
        }
        record->close();
        table->close();
    }
    // Entities on layer 0 inside a block take on the layer of the reference, so one block can
    // serve references on different layers. This is set before cloning so that the clones inherit
    // it.
    for (const AcDbObjectId& id : ids) {
        Opened<AcDbEntity> entity(id, AcDb::kForWrite);
        if (entity)
            entity->setLayer(L"0");
    }
    AcDbIdMapping mapping;
    // The originals are erased only after a successful clone; otherwise the geometry would appear
    // twice, once in model space and once in the block.
    if (database->deepCloneObjects(ids, blockId, mapping) == Acad::eOk)
        for (const AcDbObjectId& id : ids) {
            Opened<AcDbEntity> entity(id, AcDb::kForWrite);
            if (entity)
                entity->erase();
        }
    return blockId;
}

// Moves an object from the local coordinates of its product to its final place and then converts
// it from file units to drawing units. A failed placement is reported, but the unit conversion is
// carried out all the same.
void IfcImporter::placeObject(AcDbObjectId objectId, const IfcProduct& product)
{
    Opened<AcDbEntity> entity(objectId, AcDb::kForWrite);
    if (!entity)
        return;
    const AcGeMatrix3d placement = placementMatrix(product);
    bool placed = entity->transformBy(placement) == Acad::eOk;
    if (!placed) {
        AcGePoint3d origin;
        AcGeVector3d x, y, z;
        placement.getCoordSystem(origin, x, y, z);
        // Entities can refuse a matrix whose axes are not quite perpendicular or of equal length.
        // Rounding to three decimals removes small errors, for example 0.9999998 to 1 and
        // 0.0000002 to 0. Only the axes are rounded, so the position keeps its full precision.
        const auto round3 = [](AcGeVector3d v) {
            return AcGeVector3d(std::round(v.x * 1000.0) / 1000.0, std::round(v.y * 1000.0) / 1000.0,
                                std::round(v.z * 1000.0) / 1000.0);
        };
        AcGeMatrix3d again;
        again.setCoordSystem(origin, round3(x), round3(y), round3(z));
        placed = entity->transformBy(again) == Acad::eOk;
    }
    const double factor = lengthUnitFactor();
    if (factor != 1.0) {
        AcGeMatrix3d scaling;
        // Scaling about the world origin changes size and position alike: with a factor of 1000
        // the point (2000, 0, 0) moves to (2, 0, 0). It has to follow the placement, whose origin
        // is still given in file units.
        scaling.setToScaling(1.0 / factor, AcGePoint3d::kOrigin);
        entity->transformBy(scaling);
    }
    if (!placed)
        addFinding(11, 1, product.GlobalId, objectId);
}

// Reduces the block behind a reference to a flat convex outline: it finds the direction with the
// largest face area, projects the vertices onto a plane facing that way and takes their hull. The
// outline is cached per block in block coordinates, and each reference gets it in its own
// transform. Ids that are not block references yield an empty outline.
AcGePoint3dArray IfcImporter::blockOutlineOf(AcDbObjectId referenceId)
{
    AcGePoint3dArray outline;
    Opened<AcDbBlockReference> reference(referenceId, AcDb::kForRead);
    if (!reference)
        return outline;
    const AcDbObjectId blockId = reference->blockTableRecord();
    auto cached = blockOutlines.find(blockId);
    if (cached == blockOutlines.end()) {
        Entities entities;
        collectBlockEntities(blockId, AcGeMatrix3d(), entities);
        IfcDirectionBuckets buckets;
        AcGePoint3dArray points;
        for (const auto& e : entities) {
            // Only solids and surfaces contribute to the direction and the points; meshes and
            // other entities in the block are passed over.
            if (AcDb3dSolid::cast(e.get()) == nullptr && AcDbSurface::cast(e.get()) == nullptr)
                continue;
            AcGeVector3d d;
            double area = 0.0;
            AcGePoint3d p;
            if (IfcImportGeometryHelper::mainFaceDirection(*e, d, area, p))
                buckets.add(d, area, p);
            IfcImportGeometryHelper::vertexPoints(*e, points);
        }
        AcGeVector3d normal;
        double area = 0.0;
        AcGePoint3d origin;
        AcGePlane plane;
        // Without a winning direction the default plane, the XY plane of the block, is used.
        if (buckets.winner(normal, area, origin))
            plane = AcGePlane(origin, normal.normal());
        AcGePoint3d planeOrigin;
        AcGeVector3d u, v;
        plane.getCoordSystem(planeOrigin, u, v);
        // With unit axes the dot products below are true lengths along u and v, so the hull can be
        // turned back into space without correction.
        u.normalize();
        v.normalize();
        std::set<CString> seen;
        std::vector<AcGePoint2d> flat;
        for (const AcGePoint3d& p : points) {
            const AcGePoint3d onPlane = p.orthoProject(plane);
            const AcGePoint2d q((onPlane - planeOrigin).dotProduct(u), (onPlane - planeOrigin).dotProduct(v));
            CString key;
            // Points that agree to three decimals count as one: 1.0001 and 1.0004 both give the
            // key 1.000. The first of them is kept with its full precision, the later ones are
            // dropped.
            key.Format(L"%.3f,%.3f", q.x, q.y);
            if (seen.insert(key).second)
                flat.push_back(q);
        }
        AcGePoint3dArray hull;
        // The reverse of the projection above, so the hull points lie in the plane and no longer
        // at the depth of their original vertices.
        for (const AcGePoint2d& q : IfcImportGeometryHelper::convexHull(flat))
            hull.append(planeOrigin + u * q.x + v * q.y);
        // An empty hull is stored too, so a block without usable geometry is not examined again
        // for each reference.
        cached = blockOutlines.emplace(blockId, hull).first;
    }
    const AcGeMatrix3d transform = reference->blockTransform();
    // The point is taken by value on purpose: transformBy changes it in place, and a reference
    // would move the cached outline with every call.
    for (AcGePoint3d p : cached->second)
        outline.append(p.transformBy(transform));
    return outline;
}

// Makes a simplified opening body by thickening the outline of a block reference into a slab. The
// original object is left untouched, and the result is a new solid in model space or null.
AcDbObjectId IfcImporter::makeOpeningBody(AcDbObjectId objectId)
{
    const AcGePoint3dArray outline = blockOutlineOf(objectId);
    std::unique_ptr<AcDbRegion> region(outline.length() >= 3 ? IfcImportGeometryHelper::regionOfPoints(outline) : nullptr);
    AcGeVector3d n;
    if (!region || region->getNormal(n) != Acad::eOk) {
        IfcWorkflowLogger::GetInstance().Write(L"ERROR", "IfcImport/IfcImporter", 2938,
                                               L"Could not create simplified geometry for object with handle: %s",
                                               handleStringFromObjId(objectId, false));
        return AcDbObjectId::kNull;
    }
    AcGeMatrix3d back;
    // The outline is moved back by 800 and extruded by 1600, so the slab extends 800 units to
    // either side. Because of this symmetry it does not matter which of the two possible normals
    // the region returns.
    back.setToTranslation(-800.0 * n);
    region->transformBy(back);
    auto body = std::make_unique<AcDb3dSolid>();
    AcDbSweepOptions options;
    if (body->createExtrudedSolid(region.get(), 1600.0 * n, options) != Acad::eOk)
        return AcDbObjectId::kNull;
    body->setColorIndex(3);
    return addToModelSpace(body.release());
}

// Finds the direction the largest faces of an object point to. Solids, surfaces and meshes are
// measured directly, block references through their cached outline or the contents of their block.
// A zero vector means that there is no clear direction.
AcGeVector3d IfcImporter::normalOfObject(AcDbObjectId objectId)
{
    if (objectId.isNull())
        return kZero;
    AcGeMatrix3d transform;
    bool reference = false;
    {
        Opened<AcDbEntity> entity(objectId, AcDb::kForRead);
        if (!entity)
            return kZero;
        AcGeVector3d direction;
        double area = 0.0;
        AcGePoint3d point;
        if (AcDb3dSolid::cast(entity.object) != nullptr || AcDbSurface::cast(entity.object) != nullptr ||
            AcDbSubDMesh::cast(entity.object) != nullptr) {
            IfcImportGeometryHelper::mainFaceDirection(*entity.object, direction, area, point);
            return direction;
        }
        const auto* blockReference = AcDbBlockReference::cast(entity.object);
        if (blockReference == nullptr) {
            IfcWorkflowLogger::GetInstance().Write(
                L"WARNING", "IfcImport/IfcImporter", 3137,
                L"Could not find layer set direction from geometry for entity with handle %s", handleStringFromObjId(objectId, false));
            return kZero;
        }
        transform = blockReference->blockTransform();
        reference = true;
        // If blockOutlineOf has already handled this block, the normal of its stored outline is
        // used and the contents need not be copied. In that case the comparison of competing
        // directions further down does not take place.
        if (const auto cached = blockOutlines.find(blockReference->blockTableRecord()); cached != blockOutlines.end()) {
            AcGeVector3d normal;
            if (IfcImportGeometryHelper::calcLoopNormal(cached->second, transform, normal))
                return normal;
            return kZero;
        }
        Entities entities;
        collectBlockEntities(blockReference->blockTableRecord(), AcGeMatrix3d(), entities);
        IfcDirectionBuckets buckets;
        for (const auto& e : entities) {
            AcGeVector3d d;
            double a = 0.0;
            AcGePoint3d p;
            if (IfcImportGeometryHelper::mainFaceDirection(*e, d, a, p))
                buckets.add(d, a, p);
        }
        AcGeVector3d winner;
        double best = 0.0;
        AcGePoint3d p;
        if (!buckets.winner(winner, best, p))
            return kZero;
        for (const auto& [d, bucket] : buckets.buckets()) {
            // Parallel includes the opposite direction, so the back of the winning face does not
            // count as a rival.
            if (d.isParallelTo(winner))
                continue;
            // A rival with at least about 90 percent of the winning area makes the direction
            // ambiguous. With a best area of 10, a rival of 9.5 or 9 leads to a zero vector, while
            // one of 8 is accepted; the small tolerance keeps a ratio of 0.9 from slipping through
            // by rounding error.
            const double ratio = bucket.area / best;
            if (ratio > 0.9 || std::abs(ratio - 0.9) <= 0.001)
                return kZero;
        }
        (void)reference;
        // The winner was found in block coordinates and has to be turned into those of the
        // reference. A scaled reference changes its length, hence the final normalisation.
        winner.transformBy(transform);
        return winner.normalize();
    }
}

// Returns the volume, or -1 if it cannot be determined, so callers must test for a negative value
// before adding or comparing. Block references are summed over their contents by recursion.
double IfcImporter::volumeOfObject(AcDbObjectId objectId)
{
    if (objectId.isNull())
        return -1.0;
    Opened<AcDbEntity> entity(objectId, AcDb::kForRead);
    if (!entity)
        return -1.0;
    if (const auto* solid = AcDb3dSolid::cast(entity.object)) {
        double volume = 0.0, m[3], pr[3], pm[3], rg[3];
        AcGePoint3d c;
        AcGeVector3d axes[3];
        AcDbExtents ext;
        return solid->getMassProp(volume, c, m, pr, pm, axes, rg, ext) == Acad::eOk ? volume : -1.0;
    }
    if (const auto* mesh = AcDbSubDMesh::cast(entity.object)) {
        double volume = 0.0;
        return mesh->computeVolume(volume) == Acad::eOk ? volume : -1.0;
    }
    if (const auto* reference = AcDbBlockReference::cast(entity.object)) {
        Opened<AcDbBlockTableRecord> block(reference->blockTableRecord(), AcDb::kForRead);
        if (!block)
            return -1.0;
        // Scaled references scale the volume by the cube of the scale.
        AcGePoint3d o;
        AcGeVector3d x, y, z;
        reference->blockTransform().getCoordSystem(o, x, y, z);
        // The triple product of the axes is the volume of a transformed unit cube, so it also
        // covers unequal scales: axis lengths of 2, 2 and 1 give a factor of 4. The absolute value
        // keeps mirrored references from yielding a negative volume.
        const double scale = std::abs(x.crossProduct(y).dotProduct(z));
        double sum = 0.0;
        for (const AcDbObjectId& id : block->entityIds()) {
            // A nested reference returns a volume that already includes its own scale, so only the
            // scale of this level is applied at the end.
            const double v = volumeOfObject(id);
            // A single entity without a volume, such as a curve or a surface, makes the whole
            // block unmeasurable, as a partial sum would look like a valid result. An empty block
            // gives 0.
            if (v < 0.0)
                return -1.0;
            sum += v;
        }
        return sum * scale;
    }
    return -1.0;
}
