/*
 * Implements the properties and the public protocol common to drawable entities. Property setters
 * check their argument, claim write access, store the value, mark the graphics as changed and can
 * pass the change on to subentities. Public operations such as drawing, transforming and grip
 * editing check the open mode and then hand over to a sub... method, whose version here is a
 * neutral or refusing default for derived classes to replace. Filing in DWG and DXF starts with
 * the AcDbObject part and ends where the data of the derived class begins.
 */
#include "EntIntersect.h"
#include <acad/AcDbRegion.h>
#include <acad/AcDbEntity.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/DwgItems.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/acutPrint.h>

#include "EntSymbols.h"


ACRX_NO_CONS_DEFINE_MEMBERS(AcDbEntity, AcDbObject)

namespace {

// Accepts the three symbolic weights beside the standard widths. The setter and both file readers
// use this test, so a weight is judged alike wherever it comes from.
bool isValidLineWeight(int weight) {
  return weight == AcDb::kLnWtByLayer || weight == AcDb::kLnWtByBlock || weight == AcDb::kLnWtByLwDefault ||
         qenacad::isStandardLineWeight(weight);
}

// An id of another database than the entity's cannot be stored.
bool fitsDatabase(const AcDbEntity* entity, AcDbObjectId id) {
  AcDbDatabase* own = entity->database();
  // An entity that is not yet in a database takes an id from any of them, as there is nothing to
  // compare with.
  return own == nullptr || id.database() == own;
}

}  // namespace

AcDbEntity::AcDbEntity() { mColor.setColorIndex(AcCmEntityColor::kACIbyLayer); }

AcDbEntity::~AcDbEntity() = default;

AcDbObjectId AcDbEntity::blockId() const { return ownerId(); }

AcDbDatabase* AcDbEntity::lookupDatabase() const { return databaseToUse(); }

// ---- colour and transparency ----

AcCmColor AcDbEntity::color() const {
  assertReadEnabled();
  return mColor;
}

Acad::ErrorStatus AcDbEntity::setColor(const AcCmColor& color, bool doSubents) {
  assertWriteEnabled();
  mColor = color;
  recordGraphicsModified();
  // Passing true makes each subentity hand the value on to its own subentities, so the change
  // reaches all levels. The other property setters follow the same pattern.
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setColor(color, true); });
  return Acad::eOk;
}

std::uint16_t AcDbEntity::colorIndex() const {
  assertReadEnabled();
  return static_cast<std::uint16_t>(mColor.colorIndex());
}

Acad::ErrorStatus AcDbEntity::setColorIndex(std::uint16_t colorIndex, bool doSubents) {
  AcCmColor color;
  // The bound is checked on the unsigned value, before the cast: 40000 would turn into the
  // negative index -25536 as a 16-bit signed number.
  if (colorIndex > AcCmEntityColor::kACInone) return Acad::eInvalidInput;
  if (color.setColorIndex(static_cast<std::int16_t>(colorIndex)) != Acad::eOk) return Acad::eInvalidInput;
  // Storing and passing on is left to setColor, so both ways of setting a colour have the same
  // effects.
  return setColor(color, doSubents);
}

AcCmEntityColor AcDbEntity::entityColor() const {
  assertReadEnabled();
  return mColor.entityColor();
}

AcCmTransparency AcDbEntity::transparency() const {
  assertReadEnabled();
  return mTransparency;
}

Acad::ErrorStatus AcDbEntity::setTransparency(const AcCmTransparency& transparency, bool doSubents) {
  // Arguments are checked before write access is claimed, so a refused value neither marks the
  // object as modified nor touches the stored one.
  if (transparency.isInvalid()) return Acad::eInvalidInput;
  assertWriteEnabled();
  mTransparency = transparency;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setTransparency(transparency, true); });
  return Acad::eOk;
}

// ---- layer, linetype, material ----

AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  // A null id means that no layer was set. It is resolved to layer 0 of the database on each call
  // and not stored, so the member stays null.
  if (mLayerId.isNull() && database() != nullptr) return database()->layerZero();
  return mLayerId;
}

const ACHAR* AcDbEntity::layer() const {
  const AcDbObjectId id = layerId();
  // The name is kept in a member because the caller gets a bare pointer. The text holds until the
  // next call of layer() on this entity, so keep a copy if it is needed longer.
  mLayerName = id.isNull() ? std::wstring(L"0") : qenacad::ent::recordName(id);
  return mLayerName.c_str();
}

Acad::ErrorStatus AcDbEntity::setLayer(const ACHAR* layerName, bool doSubents, bool allowHiddenLayer) {
  AcDbObjectId id;
  // The name is looked up in the entity's working database; the checks and the change itself
  // happen in the overload that takes an id.
  const Acad::ErrorStatus es =
      qenacad::ent::findRecord(lookupDatabase(), qenacad::ent::SymbolTable::kLayer, layerName, id);
  if (es != Acad::eOk) return es;
  return setLayer(id, doSubents, allowHiddenLayer);
}

Acad::ErrorStatus AcDbEntity::setLayer(AcDbObjectId layerId, bool doSubents, bool allowHiddenLayer) {
  if (layerId.isNull()) return Acad::eNullObjectId;
  // Validity comes before the class test, as objectClass is only asked of an id known to refer to
  // something. Each refusal has its own status, so a caller can tell a null id, a dead id, a wrong
  // class and a foreign database apart.
  if (!layerId.isValid()) return Acad::eInvalidInput;
  if (!layerId.objectClass()->isDerivedFrom(AcDbLayerTableRecord::desc())) return Acad::eWrongObjectType;
  if (!fitsDatabase(this, layerId)) return Acad::eWrongDatabase;
  assertWriteEnabled();
  mLayerId = layerId;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setLayer(layerId, true, allowHiddenLayer); });
  return Acad::eOk;
}

AcDbObjectId AcDbEntity::linetypeId() const {
  assertReadEnabled();
  // Works as for layers: a null id stands for ByLayer and is resolved on reading without being
  // stored.
  if (mLinetypeId.isNull() && database() != nullptr) return database()->byLayerLinetype();
  return mLinetypeId;
}

const ACHAR* AcDbEntity::linetype() const {
  const AcDbObjectId id = linetypeId();
  // Uses a buffer of its own, apart from the one for layer names, so subList and other callers can
  // hold both pointers at once.
  mLinetypeName = id.isNull() ? std::wstring(L"ByLayer") : qenacad::ent::recordName(id);
  return mLinetypeName.c_str();
}

Acad::ErrorStatus AcDbEntity::setLinetype(const ACHAR* linetypeName, bool doSubents) {
  AcDbObjectId id;
  const Acad::ErrorStatus es =
      qenacad::ent::findRecord(lookupDatabase(), qenacad::ent::SymbolTable::kLinetype, linetypeName, id);
  if (es != Acad::eOk) return es;
  return setLinetype(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setLinetype(AcDbObjectId linetypeId, bool doSubents) {
  // A null linetype is refused here, although a fresh entity may hold one; setMaterial by contrast
  // accepts null.
  if (linetypeId.isNull()) return Acad::eNullObjectId;
  if (!linetypeId.isValid()) return Acad::eInvalidInput;
  if (!fitsDatabase(this, linetypeId)) return Acad::eWrongDatabase;
  assertWriteEnabled();
  mLinetypeId = linetypeId;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setLinetype(linetypeId, true); });
  return Acad::eOk;
}

double AcDbEntity::linetypeScale() const {
  assertReadEnabled();
  return mLinetypeScale;
}

Acad::ErrorStatus AcDbEntity::setLinetypeScale(double scale, bool doSubents) {
  // Written as a negation so that NaN is refused together with zero and negative scales.
  if (!(scale > 0.0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mLinetypeScale = scale;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setLinetypeScale(scale, true); });
  return Acad::eOk;
}

AcDb::Visibility AcDbEntity::visibility() const {
  assertReadEnabled();
  return mVisibility;
}

Acad::ErrorStatus AcDbEntity::setVisibility(AcDb::Visibility visibility, bool doSubents) {
  if (visibility != AcDb::kVisible && visibility != AcDb::kInvisible) return Acad::eInvalidInput;
  // Checking the value here means that replacements of subSetVisibility only ever get one of the
  // two valid states from this path.
  return subSetVisibility(visibility, doSubents);
}

Acad::ErrorStatus AcDbEntity::subSetVisibility(AcDb::Visibility visibility, bool doSubents) {
  assertWriteEnabled();
  mVisibility = visibility;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setVisibility(visibility, true); });
  return Acad::eOk;
}

AcDb::LineWeight AcDbEntity::lineWeight() const {
  assertReadEnabled();
  return mLineWeight;
}

Acad::ErrorStatus AcDbEntity::setLineWeight(AcDb::LineWeight weight, bool doSubents) {
  if (!isValidLineWeight(weight)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mLineWeight = weight;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setLineWeight(weight, true); });
  return Acad::eOk;
}

AcDbObjectId AcDbEntity::materialId() const {
  assertReadEnabled();
  return mMaterialId;
}

const ACHAR* AcDbEntity::material() const {
  const AcDbObjectId id = materialId();
  // A null material is reported as ByLayer. Unlike layer and linetype, materialId returns the null
  // id itself and does not look for a default.
  mMaterialName = id.isNull() ? std::wstring(L"ByLayer") : qenacad::ent::recordName(id);
  return mMaterialName.c_str();
}

Acad::ErrorStatus AcDbEntity::setMaterial(const ACHAR* materialName, bool doSubents) {
  AcDbObjectId id;
  const Acad::ErrorStatus es = qenacad::ent::findMaterial(lookupDatabase(), materialName, id);
  if (es != Acad::eOk) return es;
  return setMaterial(id, doSubents);
}

Acad::ErrorStatus AcDbEntity::setMaterial(AcDbObjectId materialId, bool doSubents) {
  // Null is allowed and clears the material. It has to skip the database test, since a null id
  // belongs to no database and would be refused by a resident entity.
  if (!materialId.isNull() && !fitsDatabase(this, materialId)) return Acad::eWrongDatabase;
  assertWriteEnabled();
  mMaterialId = materialId;
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setMaterial(materialId, true); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* entity, bool doSubents) {
  if (entity == nullptr) return Acad::eNullEntityPointer;
  // Copying from itself is a success without effect and does not claim write access.
  if (entity == this) return Acad::eOk;
  entity->assertReadEnabled();
  AcDbDatabase* own = database();
  AcDbDatabase* other = entity->database();
  // Layer, linetype and material are ids and have no meaning in another database. The copy is
  // refused only when both entities are resident and their databases differ.
  if (own != nullptr && other != nullptr && own != other) return Acad::eWrongDatabase;
  assertWriteEnabled();
  mColor = entity->mColor;
  mTransparency = entity->mTransparency;
  mLayerId = entity->mLayerId;
  mLinetypeId = entity->mLinetypeId;
  mLinetypeScale = entity->mLinetypeScale;
  mLineWeight = entity->mLineWeight;
  mMaterialId = entity->mMaterialId;
  // Visibility goes through subSetVisibility, so that a derived class replacing it sees the
  // change. Subentities are left out with false because the call below gives them all properties
  // at once.
  if (entity->mVisibility != mVisibility) subSetVisibility(entity->mVisibility, false);
  recordGraphicsModified();
  forSubentities(doSubents, [&](AcDbEntity* e) { e->setPropertiesFrom(entity, true); });
  return Acad::eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* db) {
  // Without an argument the entity's working database is used. If there is none either, the entity
  // stays as it is and no error is reported.
  if (db == nullptr) db = lookupDatabase();
  if (db == nullptr) return;
  assertWriteEnabled();
  mColor = db->cecolor();
  // The current layer may be unset; layer 0 then takes its place, so the entity ends up with a
  // definite id.
  mLayerId = db->clayer().isNull() ? db->layerZero() : db->clayer();
  mLinetypeId = db->celtype().isNull() ? db->byLayerLinetype() : db->celtype();
  // Keeps the rule of setLinetypeScale that the stored scale is positive.
  mLinetypeScale = db->celtscale() > 0.0 ? db->celtscale() : 1.0;
  mLineWeight = db->celweight();
  mMaterialId = db->cmaterial();
  mTransparency = AcCmTransparency();
  // Runs after the common properties and receives the database already resolved. AcDbDimension
  // uses it to take over the current dimension style.
  subSetDatabaseDefaults(db);
  recordGraphicsModified();
}

void AcDbEntity::subSetDatabaseDefaults(AcDbDatabase* db) {}

// By default there are no subentities, which makes forSubentities do nothing and ends the descent
// through nested entities.
void AcDbEntity::getSubentityIds(std::vector<AcDbObjectId>& ids) const {}

// The ids are collected before the first object is opened. Each subentity is open for write only
// while the change is applied to it and is closed before the next one.
void AcDbEntity::forSubentities(bool doSubents, const std::function<void(AcDbEntity*)>& apply) {
  if (!doSubents) return;
  std::vector<AcDbObjectId> ids;
  getSubentityIds(ids);
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* entity = nullptr;
    // A subentity that cannot be opened for write, for instance because it is already open
    // elsewhere, is passed over; the caller is not told.
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
    apply(entity);
    entity->close();
  }
}

void AcDbEntity::recordGraphicsModified(bool setModified) {
  mGraphicsModified = true;
  // Marks the object as modified but asks for no undo record, because the setters have already
  // called assertWriteEnabled for that. The isWriteEnabled test avoids a failed assertion on an
  // object that is open for read only.
  if (setModified && isWriteEnabled()) assertWriteEnabled(false, true);
}

// ---- public protocol ----

bool AcDbEntity::worldDraw(AcGiWorldDraw* mode) {
  // The open mode is checked in the public method, so replacements such as the one in AcDbEllipse
  // can read members without repeating the check. The following public methods are built the same
  // way.
  assertReadEnabled();
  return subWorldDraw(mode);
}

void AcDbEntity::viewportDraw(AcGiViewportDraw* mode) {
  assertReadEnabled();
  subViewportDraw(mode);
}

std::uint32_t AcDbEntity::setAttributes(AcGiDrawableTraits* traits) {
  assertReadEnabled();
  return subSetAttributes(traits);
}

Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = subTransformBy(xform);
  // The graphics are marked only after success, so a refused transformation does not cause a
  // redraw. The grip and stretch moves below follow the same rule.
  if (es == Acad::eOk) recordGraphicsModified();
  return es;
}

Acad::ErrorStatus AcDbEntity::getTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const {
  assertReadEnabled();
  // Cleared before the call, so the caller finds null even if a replacement returns early without
  // setting it.
  entity = nullptr;
  return subGetTransformedCopy(xform, entity);
}

Acad::ErrorStatus AcDbEntity::getGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  return subGetGeomExtents(extents);
}

Acad::ErrorStatus AcDbEntity::explode(AcDbVoidPtrArray& entitySet) const {
  assertReadEnabled();
  return subExplode(entitySet);
}

void AcDbEntity::list() const {
  assertReadEnabled();
  subList();
}

Acad::ErrorStatus AcDbEntity::getGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                            AcDbIntArray& geomIds) const {
  assertReadEnabled();
  return subGetGripPoints(gripPoints, osnapModes, geomIds);
}

Acad::ErrorStatus AcDbEntity::getGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                            const AcGeVector3d& curViewDir, int bitflags) const {
  assertReadEnabled();
  return subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitflags);
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = subMoveGripPointsAt(indices, offset);
  // Only a successful move marks the graphics; with the default eNotImplementedYet nothing is
  // marked.
  if (es == Acad::eOk) recordGraphicsModified();
  return es;
}

Acad::ErrorStatus AcDbEntity::moveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                               int bitflags) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = subMoveGripPointsAt(gripAppData, offset, bitflags);
  if (es == Acad::eOk) recordGraphicsModified();
  return es;
}

void AcDbEntity::gripStatus(AcDb::GripStat status) { subGripStatus(status); }

Acad::ErrorStatus AcDbEntity::getStretchPoints(AcGePoint3dArray& stretchPoints) const {
  assertReadEnabled();
  return subGetStretchPoints(stretchPoints);
}

Acad::ErrorStatus AcDbEntity::moveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  assertWriteEnabled();
  const Acad::ErrorStatus es = subMoveStretchPointsAt(indices, offset);
  if (es == Acad::eOk) recordGraphicsModified();
  return es;
}

Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                             const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray& geomIds) const {
  assertReadEnabled();
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Acad::ErrorStatus AcDbEntity::getOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                             const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                             const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                             AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const {
  assertReadEnabled();
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds,
                           insertionMat);
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                            AcGePoint3dArray& points, AcGsMarker thisGsMarker,
                                            AcGsMarker otherGsMarker) const {
  assertReadEnabled();
  // The null test sits here so that replacements of subIntersectWith can use the other entity at
  // once.
  if (entity == nullptr) return Acad::eNullEntityPointer;
  return subIntersectWith(entity, intType, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::intersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                            const AcGePlane& projPlane, AcGePoint3dArray& points,
                                            AcGsMarker thisGsMarker, AcGsMarker otherGsMarker) const {
  assertReadEnabled();
  if (entity == nullptr) return Acad::eNullEntityPointer;
  return subIntersectWith(entity, intType, projPlane, points, thisGsMarker, otherGsMarker);
}

Acad::ErrorStatus AcDbEntity::getCompoundObjectTransform(AcGeMatrix3d& xMat) const {
  assertReadEnabled();
  return subGetCompoundObjectTransform(xMat);
}

Acad::ErrorStatus AcDbEntity::getSubentPathsAtGsMarker(AcDb::SubentType type, AcGsMarker gsMark,
                                                       const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                                       int& numPaths, AcDbFullSubentPath*& subentPaths,
                                                       int numInserts, AcDbObjectId* entAndInsertStack) const {
  assertReadEnabled();
  // Count and array are reset together, so after a failure the caller sees an empty result and not
  // leftover values.
  numPaths = 0;
  subentPaths = nullptr;
  return subGetSubentPathsAtGsMarker(type, gsMark, pickPoint, viewXform, numPaths, subentPaths, numInserts,
                                     entAndInsertStack);
}

Acad::ErrorStatus AcDbEntity::getPlane(AcGePlane&, AcDb::Planarity& planarity) const {
  assertReadEnabled();
  // An entity is taken as non-planar unless its class says otherwise; the plane argument is left
  // as the caller passed it.
  planarity = AcDb::kNonPlanar;
  return Acad::eNotApplicable;
}

void AcDbEntity::getEcs(AcGeMatrix3d& retVal) const {
  assertReadEnabled();
  // Identity means that the entity's coordinates are world coordinates. A class that stores its
  // geometry in a plane of its own has to replace this.
  retVal = AcGeMatrix3d::kIdentity;
}

void AcDbEntity::dragStatus(AcDb::DragStat status) {}

Acad::ErrorStatus AcDbEntity::highlight(const AcDbFullSubentPath& subId, bool highlightAll) const {
  assertReadEnabled();
  return subHighlight(subId, highlightAll);
}

Acad::ErrorStatus AcDbEntity::unhighlight(const AcDbFullSubentPath& subId, bool highlightAll) const {
  assertReadEnabled();
  return subUnhighlight(subId, highlightAll);
}

AcDbEntity* AcDbEntity::subentPtr(const AcDbFullSubentPath& id) const {
  assertReadEnabled();
  return subSubentPtr(id);
}

bool AcDbEntity::cloneMeForDragging() { return subCloneMeForDragging(); }

// ---- default answers of the protocol ----

Acad::ErrorStatus AcDbEntity::subHighlight(const AcDbFullSubentPath& subId, bool highlightAll) const {
  // Highlighting is reported as done without any action, so callers need no special handling for
  // classes that do not support it.
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subUnhighlight(const AcDbFullSubentPath& subId, bool highlightAll) const {
  return Acad::eOk;
}

AcDbEntity* AcDbEntity::subSubentPtr(const AcDbFullSubentPath& id) const { return nullptr; }

bool AcDbEntity::subCloneMeForDragging() { return true; }

// False tells the graphics system that drawing is not finished and viewportDraw is needed. A class
// whose picture is the same in all views returns true, as AcDbEllipse does.
bool AcDbEntity::subWorldDraw(AcGiWorldDraw* mode) { return false; }

void AcDbEntity::subViewportDraw(AcGiViewportDraw* mode) {}

std::uint32_t AcDbEntity::subSetAttributes(AcGiDrawableTraits* traits) {
  // Null traits are tolerated, and the visibility flag in the return value is still worked out.
  if (traits != nullptr) {
    traits->setColor(static_cast<std::uint16_t>(mColor.colorIndex()));
    // Has to follow the index colour, which it refines: an entity with an RGB colour ends up with
    // the exact value, while ByLayer, ByBlock and indexed colours keep the index.
    if (mColor.isByColor()) traits->setTrueColor(mColor.entityColor());
    // Layer and linetype are fetched through their getters, so that an unset id reaches the
    // graphics system as the default of the database.
    traits->setLayer(layerId());
    traits->setLineType(linetypeId());
    traits->setLineWeight(mLineWeight);
    traits->setLineTypeScale(mLinetypeScale);
    traits->setMaterial(mMaterialId);
    traits->setTransparency(mTransparency);
  }
  return mVisibility == AcDb::kInvisible ? 16u : 0u;  // kDrawableIsInvisible
}

// Transformation is refused unless a class provides it; transformBy and subGetTransformedCopy pass
// this status on to their caller.
Acad::ErrorStatus AcDbEntity::subTransformBy(const AcGeMatrix3d& xform) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbEntity::subGetTransformedCopy(const AcGeMatrix3d& xform, AcDbEntity*& entity) const {
  entity = nullptr;
  // The copy is transformed, not the original, so the source needs to be open for read only.
  AcDbEntity* copy = AcDbEntity::cast(clone());
  if (copy == nullptr) return Acad::eNotApplicable;
  const Acad::ErrorStatus es = copy->transformBy(xform);
  if (es != Acad::eOk) {
    // The copy is in no database yet, so nothing else would release it. On success it passes to
    // the caller, who then has to delete it or add it to a database.
    delete copy;
    return es;
  }
  entity = copy;
  return Acad::eOk;
}

// An error rather than an empty box, so that callers do not merge meaningless extents into a
// larger one.
Acad::ErrorStatus AcDbEntity::subGetGeomExtents(AcDbExtents& extents) const { return Acad::eInvalidExtents; }

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                               AcDbIntArray& geomIds) const {
  return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subGetGripPoints(AcDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                                               const AcGeVector3d& curViewDir, int bitflags) const {
  return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subMoveGripPointsAt(const AcDbVoidPtrArray& gripAppData, const AcGeVector3d& offset,
                                                  int bitflags) {
  return Acad::eNotImplementedYet;
}

void AcDbEntity::subGripStatus(AcDb::GripStat status) {}

Acad::ErrorStatus AcDbEntity::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const {
  AcDbIntArray osnapModes;
  AcDbIntArray geomIds;
  // Stretch points default to the grip points. The snap modes and ids are needed only for the call
  // and are dropped.
  return subGetGripPoints(stretchPoints, osnapModes, geomIds);
}

Acad::ErrorStatus AcDbEntity::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  // Matches subGetStretchPoints: the indices count the same points in the same order. A class that
  // replaces one of the two has to replace the other as well.
  return subMoveGripPointsAt(indices, offset);
}

Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds) const {
  // Success with no points added means that there is nothing to snap to, which is not an error.
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                                const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                                const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                                AcDbIntArray& geomIds, const AcGeMatrix3d& insertionMat) const {
  // The insertion matrix is dropped here, so a class that ignores block transforms needs to
  // replace only the shorter version. One that depends on the matrix must replace this one.
  return subGetOsnapPoints(osnapMode, gsSelectionMark, pickPoint, lastPoint, viewXform, snapPoints, geomIds);
}

Acad::ErrorStatus AcDbEntity::subExplode(AcDbVoidPtrArray& entitySet) const { return Acad::eNotApplicable; }

void AcDbEntity::subList() const {
  AcDbHandle handle;
  getAcDbHandle(handle);
  wchar_t handleText[32] = {};
  handle.getIntoAsciiBuffer(handleText, 32);
  const AcRxClass* cls = isA();
  // The class name comes from the runtime type, so this listing serves derived classes unchanged.
  // Layer and linetype names are printed straight from their cached buffers.
  acutPrintf(L"%s    Layer: \"%s\"\n", cls != nullptr ? cls->name() : L"AcDbEntity", layer());
  acutPrintf(L"    Handle = %s\n", handleText);
  acutPrintf(L"    Color: %s    Linetype: \"%s\"\n", mColor.colorNameForDisplay().c_str(), linetype());
  // Printed only when it differs from the neutral scale of 1, to keep the listing short; the same
  // goes for the visibility line, which appears only for hidden entities.
  if (mLinetypeScale != 1.0) acutPrintf(L"    LtScale: %g\n", mLinetypeScale);
  acutPrintf(L"    Lineweight: %d\n", static_cast<int>(mLineWeight));
  if (mVisibility == AcDb::kInvisible) acutPrintf(L"    Invisible\n");
}

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               AcGePoint3dArray& points, AcGsMarker thisGsMarker,
                                               AcGsMarker otherGsMarker) const {
  // Pairs that the shared curve code can handle are settled here.
  if (qenacad::ent::intersectCurves(this, entity, intType, points)) return Acad::eOk;
  // For a region the roles are swapped, so that the region's own code does the work. The
  // intersection type goes along unchanged, while the markers are left at their defaults.
  if (AcDbRegion::cast(entity) != nullptr) return entity->intersectWith(this, intType, points);
  return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subIntersectWith(const AcDbEntity* entity, AcDb::Intersect intType,
                                               const AcGePlane& projPlane, AcGePoint3dArray& points,
                                               AcGsMarker thisGsMarker, AcGsMarker otherGsMarker) const {
  return Acad::eNotImplementedYet;
}

Acad::ErrorStatus AcDbEntity::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const {
  return Acad::eNotApplicable;
}

Acad::ErrorStatus AcDbEntity::subGetSubentPathsAtGsMarker(AcDb::SubentType type, AcGsMarker gsMark,
                                                          const AcGePoint3d& pickPoint, const AcGeMatrix3d& viewXform,
                                                          int& numPaths, AcDbFullSubentPath*& subentPaths,
                                                          int numInserts, AcDbObjectId* entAndInsertStack) const {
  numPaths = 0;
  subentPaths = nullptr;
  return Acad::eNotApplicable;
}

// ---- filing ----

Acad::ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  mColor.dwgOut(filer);
  // From here on order and width of the items are the format: dwgInFields has to read the same
  // sequence, with the line weight as 16 bits and the visibility as 8. A new field must be added
  // to both methods at the same place.
  DwgItems out(filer);
  out.write(static_cast<std::uint32_t>(mTransparency.serializeOut()));
  // The raw members are written and not the resolved ids, so an unset layer or linetype is still
  // unset after reading.
  out.writeHardPointerId(mLayerId);
  out.writeHardPointerId(mLinetypeId);
  out.writeHardPointerId(mMaterialId);
  out.write(mLinetypeScale);
  out.write(static_cast<std::int16_t>(mLineWeight));
  out.write(static_cast<std::uint8_t>(mVisibility));
  return out.status();
}

Acad::ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  // Everything is read into locals first. A broken stream or a bad value then leaves the
  // properties of this class as they were, though the AcDbObject part has been read by then.
  AcCmColor color;
  std::uint32_t transparency = 0;
  AcDbHardPointerId layerId;
  AcDbHardPointerId linetypeId;
  AcDbHardPointerId materialId;
  double linetypeScale = 1.0;
  std::int16_t lineWeight = AcDb::kLnWtByLayer;
  std::uint8_t visibility = AcDb::kVisible;
  if ((es = color.dwgIn(filer)) != Acad::eOk) return es;
  DwgItems in(filer);
  in.read(&transparency);
  in.readHardPointerId(&layerId);
  in.readHardPointerId(&linetypeId);
  in.readHardPointerId(&materialId);
  in.read(&linetypeScale);
  in.read(&lineWeight);
  in.read(&visibility);
  // The stream status is checked before the values, so a read that broke off is reported with its
  // own error and not as a bad value.
  if ((es = in.status()) != Acad::eOk) return es;
  // Guards the casts to enumerations below and holds file data to the same limits as the setters.
  // A line weight outside the known set, a visibility of 2 or a scale of 0 ends the read.
  if (!isValidLineWeight(lineWeight) || visibility > AcDb::kInvisible || !(linetypeScale > 0.0)) {
    // The error is also left on the filer, so that code which looks at the filer later finds the
    // failure too.
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  mColor = color;
  mTransparency.serializeIn(transparency);
  mLayerId = layerId;
  mLinetypeId = linetypeId;
  mMaterialId = materialId;
  mLinetypeScale = linetypeScale;
  mLineWeight = static_cast<AcDb::LineWeight>(lineWeight);
  mVisibility = static_cast<AcDb::Visibility>(visibility);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  // The marker opens this class's section; dxfInFields refuses data without it.
  filer->writeString(AcDb::kDxfSubclass, L"AcDbEntity");
  // DXF refers to layer and linetype by name, so the getters supply the text, including "0" and
  // "ByLayer" where no id can be resolved.
  filer->writeString(AcDb::kDxfLayerName, layer());
  filer->writeString(AcDb::kDxfLinetypeName, linetype());
  mColor.dxfOut(filer);
  filer->writeInt16(AcDb::kDxfLineWeight, static_cast<std::int16_t>(mLineWeight));
  filer->writeDouble(AcDb::kDxfLinetypeScale, mLinetypeScale);
  filer->writeInt16(AcDb::kDxfVisibility, static_cast<std::int16_t>(mVisibility));
  // Material and transparency are written only when they differ from the default; a reader takes a
  // missing group as no change.
  if (!mMaterialId.isNull()) filer->writeObjectId(AcDb::kDxfMaterialId, mMaterialId);
  if (!mTransparency.isByLayer()) filer->writeInt32(AcDb::kDxfAlpha, std::int32_t(mTransparency.serializeOut()));
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbEntity::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // Without the marker the following groups could belong to another class, so reading stops before
  // any of them is interpreted.
  if (!filer->atSubclassData(L"AcDbEntity")) {
    filer->setError(Acad::eBadDxfSequence, L"missing subclass marker AcDbEntity");
    return Acad::eBadDxfSequence;
  }
  // Names have to be resolved in the drawing being read, so the filer's database comes first; the
  // entity itself may not be resident yet.
  AcDbDatabase* db = filer->database() != nullptr ? filer->database() : lookupDatabase();
  // Records the error on the filer and returns the same status, so that each case below can report
  // and leave in one statement.
  const auto fail = [filer](Acad::ErrorStatus status, const std::wstring& message) {
    filer->setError(status, message.c_str());
    return status;
  };
  resbuf rb{};
  // Groups may come in any order and are stored as they arrive. One that is missing keeps its
  // current value, and an error leaves the earlier ones in place.
  while (filer->readItem(&rb) == Acad::eOk) {
    switch (rb.restype) {
      case AcDb::kDxfLayerName:
      case AcDb::kDxfLinetypeName: {
        const bool isLayer = rb.restype == AcDb::kDxfLayerName;
        // A null string becomes empty text, which both the lookup and the error message can use.
        const wchar_t* name = rb.resval.rstring != nullptr ? rb.resval.rstring : L"";
        AcDbObjectId id;
        es = qenacad::ent::findRecord(db, isLayer ? qenacad::ent::SymbolTable::kLayer
                                                  : qenacad::ent::SymbolTable::kLinetype,
                                      name, id);
        if (es != Acad::eOk)
          return fail(es, std::wstring(isLayer ? L"unknown layer " : L"unknown linetype ") + name);
        (isLayer ? mLayerId : mLinetypeId) = id;
        break;
      }
      case AcDb::kDxfColor:
      case AcDb::kDxfColorRGB:
      case AcDb::kDxfColorName:
        // The colour reads its own groups from the filer, so the one just fetched is put back for
        // it to see.
        filer->pushBackItem();
        if ((es = mColor.dxfIn(filer)) != Acad::eOk) return es;
        break;
      case AcDb::kDxfLineWeight:
        // Checked before the cast, so the member never takes a weight from the file that
        // setLineWeight would refuse.
        if (!isValidLineWeight(rb.resval.rint)) return fail(Acad::eInvalidInput, L"invalid line weight");
        mLineWeight = static_cast<AcDb::LineWeight>(rb.resval.rint);
        break;
      case AcDb::kDxfLinetypeScale:
        if (!(rb.resval.rreal > 0.0)) return fail(Acad::eInvalidInput, L"invalid linetype scale");
        mLinetypeScale = rb.resval.rreal;
        break;
      case AcDb::kDxfVisibility:
        // DXF stores a plain integer; any number other than the two known states is an error
        // rather than being rounded to one of them.
        if (rb.resval.rint != AcDb::kVisible && rb.resval.rint != AcDb::kInvisible)
          return fail(Acad::eInvalidInput, L"invalid visibility");
        mVisibility = static_cast<AcDb::Visibility>(rb.resval.rint);
        break;
      case AcDb::kDxfMaterialId: {
        AcDbObjectId id;
        // The filer delivers the reference as a raw id in the first element of rlname, and
        // setFromOldId turns it back into an object id.
        id.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0]));
        mMaterialId = id;
        break;
      }
      case AcDb::kDxfAlpha:
        // Undoes the cast in dxfOutFields: the packed value travels as a signed 32-bit number and
        // keeps its bits when converted back to unsigned.
        mTransparency.serializeIn(std::uint32_t(rb.resval.rlong));
        break;
      default:
        // The first unknown group ends this section, typically the subclass marker of the derived
        // class. It is put back, because the derived reader, such as the one in AcDbEllipse, still
        // needs it.
        filer->pushBackItem();
        return filer->filerStatus();
    }
  }
  // Reached when the filer has no further items. Its status separates a normal end of data from a
  // read error.
  return filer->filerStatus();
}
