/*
 * Places a block in a drawing through a position, three scale factors, a rotation and a normal,
 * and keeps the ids of the attributes attached to it. blockTransform() combines these values with
 * the block's origin into one matrix, which drawing, extents and exploding apply to the block's
 * content; decompose() goes the other way and turns a matrix back into the stored values.
 * Attributes lie in world coordinates, so moving, drawing and measuring handle them apart from
 * that content. Reading from a DWG file or from DXF checks that a block is named.
 */
#include <acad/AcDbBlockReference.h>

#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include "EntFiling.h"
#include "EntGeometry.h"
#include "EntStartup.h"
#include "EntSymbols.h"

#include <cmath>

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockReference, AcDbEntity, QEN_ENT_DWG_VERSION, QEN_ENT_MAINT_VERSION, 0, INSERT,
                        ObjectDBX Classes)

using namespace qenacad::ent;

namespace {

// Nesting depth of extents and explode requests, against blocks that contain themselves.
thread_local int gNesting = 0;
// The limit is a plain depth count, not a search for cycles. It is tested before the counter goes
// up, so 64 nested calls on a thread may run and the 65th is refused.
constexpr int kMaxNesting = 64;

// Ties the depth count to a scope, so that each early return in the guarded methods also lowers
// it. Copying is disabled because a copy would lower the count a second time for a single raise.
struct NestingGuard {
  NestingGuard() { ++gNesting; }
  ~NestingGuard() { --gNesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
};

AcGeVector3d column(const AcGeMatrix3d& m, int c) { return {m.entry[0][c], m.entry[1][c], m.entry[2][c]}; }

// Whether the block entity shows in a reference: attribute definitions only when constant.
bool showsInReference(const AcDbEntity* entity) {
  // The cast gives null for other kinds of entity, and those are shown.
  const auto* definition = AcDbAttributeDefinition::cast(entity);
  return definition == nullptr || definition->isConstant();
}

}  // namespace

AcDbBlockReference::AcDbBlockReference() = default;
AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : mBlock(blockTableRecord), mPosition(position) {}
AcDbBlockReference::~AcDbBlockReference() = default;

AcDbObjectId AcDbBlockReference::blockTableRecord() const {
  assertReadEnabled();
  return mBlock;
}
// The database comparison applies just to a reference that is already in a database; one still
// outside may point to a block anywhere. Both checks come before write access is asserted, so a
// refused id changes nothing.
Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId blockTableRecord) {
  if (blockTableRecord.isNull()) return Acad::eNullObjectId;
  if (database() != nullptr && blockTableRecord.database() != database()) return Acad::eWrongDatabase;
  assertWriteEnabled();
  mBlock = blockTableRecord;
  return Acad::eOk;
}
AcGePoint3d AcDbBlockReference::position() const {
  assertReadEnabled();
  return mPosition;
}
Acad::ErrorStatus AcDbBlockReference::setPosition(const AcGePoint3d& position) {
  assertWriteEnabled();
  mPosition = position;
  return Acad::eOk;
}
AcGeScale3d AcDbBlockReference::scaleFactors() const {
  assertReadEnabled();
  return mScale;
}
// Negative factors are accepted and mirror the block. Zero is refused because it flattens the
// block, and decompose() could not recover the values from such a matrix.
Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
  if (scale.sx == 0.0 || scale.sy == 0.0 || scale.sz == 0.0) return Acad::eInvalidInput;
  assertWriteEnabled();
  mScale = scale;
  return Acad::eOk;
}
double AcDbBlockReference::rotation() const {
  assertReadEnabled();
  return mRotation;
}
Acad::ErrorStatus AcDbBlockReference::setRotation(double angle) {
  assertWriteEnabled();
  mRotation = normalizeAngle(angle);
  return Acad::eOk;
}
AcGeVector3d AcDbBlockReference::normal() const {
  assertReadEnabled();
  return mNormal;
}
// The normal is stored at unit length, since blockTransform() builds its axes from it and takes
// their lengths from the scale factors alone. A vector with no usable direction is refused before
// anything is written.
Acad::ErrorStatus AcDbBlockReference::setNormal(const AcGeVector3d& normal) {
  AcGeVector3d unit;
  if (!qenacad::ent::unitDirection(normal, unit)) return Acad::eInvalidInput;
  assertWriteEnabled();
  mNormal = unit;
  return Acad::eOk;
}

AcGePoint3d AcDbBlockReference::blockOrigin() const {
  AcDbBlockTableRecord* block = nullptr;
  // Without a block that can be opened, the world origin stands in, so blockTransform() still
  // yields a matrix from the reference's own values.
  if (mBlock.isNull() || acdbOpenObject(block, mBlock, AcDb::kForRead) != Acad::eOk) return AcGePoint3d::kOrigin;
  const AcGePoint3d origin = block->origin();
  block->close();
  return origin;
}

// Builds the matrix from block coordinates to world coordinates: scale first, then rotation about
// the normal, then placement at the position. With normal Z and a rotation of 90 degrees, block X
// maps to world Y and block Y to world -X, each times its scale factor.
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  assertReadEnabled();
  const Ecs ecs = ecsOf(mNormal);
  const double c = std::cos(mRotation);
  const double s = std::sin(mRotation);
  const AcGeVector3d xAxis = (ecs.xAxis * c + ecs.yAxis * s) * mScale.sx;
  const AcGeVector3d yAxis = (ecs.yAxis * c - ecs.xAxis * s) * mScale.sy;
  const AcGeVector3d zAxis = ecs.zAxis * mScale.sz;
  const AcGePoint3d origin = blockOrigin();
  AcGeMatrix3d m;
  for (int row = 0; row < 3; ++row) {
    m.entry[row][0] = xAxis[row];
    m.entry[row][1] = yAxis[row];
    m.entry[row][2] = zAxis[row];
    // Subtracting the transformed block origin makes that origin land exactly on the position.
    // With scale 2, no rotation, origin x = 1 and position x = 10, the translation is 10 - 2 = 8,
    // and block x = 1 maps to 2 + 8 = 10.
    m.entry[row][3] = mPosition[row] - (xAxis[row] * origin.x + yAxis[row] * origin.y + zAxis[row] * origin.z);
  }
  return m;
}

// The result is the full block transform, with scale and position in it, so its columns are not
// unit vectors in general.
void AcDbBlockReference::getEcs(AcGeMatrix3d& retVal) const { retVal = blockTransform(); }

// Splits a matrix into normal, rotation, scale and position, or refuses it if no such set of
// values can reproduce it. The length of the first column gives sx, so sx comes out positive, and
// the remaining columns are measured against axes derived from it.
Acad::ErrorStatus AcDbBlockReference::decompose(const AcGeMatrix3d& xform) {
  const auto& e = xform.entry;
  // A bottom row other than 0, 0, 0, 1 means a projective matrix, which the stored values cannot
  // express.
  if (std::fabs(e[3][0]) > 1e-12 || std::fabs(e[3][1]) > 1e-12 || std::fabs(e[3][2]) > 1e-12 ||
      std::fabs(e[3][3] - 1.0) > 1e-12)
    return Acad::eCannotScaleNonUniformly;
  const AcGeVector3d c0 = column(xform, 0);
  const AcGeVector3d c1 = column(xform, 1);
  const AcGeVector3d c2 = column(xform, 2);
  const double sx = c0.length();
  AcGeVector3d n = c0.crossProduct(c1);
  if (sx < 1e-12 || n.length() < 1e-12) return Acad::eCannotScaleNonUniformly;
  n = n / n.length();
  // Turning the normal for a mirroring matrix keeps sz positive and puts the minus sign on sy. For
  // a mirror in X, c0 = (-1,0,0) and c1 = (0,1,0) give n = (0,0,-1), turned to (0,0,1); yDir is
  // then (0,-1,0), so the scale is (1,-1,1) with a rotation of 180 degrees.
  if (linearDet(xform) < 0) n = -n;
  const AcGeVector3d xDir = c0 / sx;
  const AcGeVector3d yDir = n.crossProduct(xDir);
  const double sy = c1.dotProduct(yDir);
  const double sz = c2.dotProduct(n);
  // The tolerance grows with the longest column, so large scales do not fail on rounding. What is
  // left of c1 and c2 beyond their own axes is shear, which has no place in the stored values.
  const double tol = 1e-9 * std::max({1.0, sx, c1.length(), c2.length()});
  if ((c1 - yDir * sy).length() > tol || (c2 - n * sz).length() > tol || std::fabs(sy) < 1e-12 ||
      std::fabs(sz) < 1e-12)
    return Acad::eCannotScaleNonUniformly;
  // Fields are written only after the checks above have passed, so a refused matrix leaves the
  // reference as it was.
  mNormal = n;
  mRotation = angleInEcs(n, xDir);
  mScale = AcGeScale3d(sx, sy, sz);
  // This undoes the origin shift of blockTransform(): the position is where the matrix sends the
  // block's origin. It uses the current block, so the block must be set before a matrix is
  // decomposed.
  mPosition = xform * blockOrigin();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::setBlockTransform(const AcGeMatrix3d& xform) {
  assertWriteEnabled();
  const AcGePoint3d position = mPosition;
  const AcGeScale3d scale = mScale;
  const double rotation = mRotation;
  const AcGeVector3d normal = mNormal;
  const Acad::ErrorStatus es = decompose(xform);
  if (es != Acad::eOk) {
    mPosition = position;
    mScale = scale;
    mRotation = rotation;
    mNormal = normal;
  }
  return es;
}

Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbAttribute* attribute) {
  AcDbObjectId id;
  return appendAttribute(id, attribute);
}

// Adds the attribute to the reference's database and then records it here. The reference must
// already be in a database and the attribute must not be. The attribute is not closed here, so
// that stays with the caller.
Acad::ErrorStatus AcDbBlockReference::appendAttribute(AcDbObjectId& attributeId, AcDbAttribute* attribute) {
  if (attribute == nullptr) return Acad::eNullObjectPointer;
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNotInDatabase;
  if (attribute->database() != nullptr) return Acad::eAlreadyInDb;
  assertWriteEnabled();
  // The database assigns the id, so this comes before the id is stored; on failure the attribute
  // list is unchanged.
  Acad::ErrorStatus es = db->addAcDbObject(attributeId, attribute);
  if (es != Acad::eOk) return es;
  attribute->setOwnerId(objectId());
  mAttributes.push_back(attributeId);
  return Acad::eOk;
}

// The iterator is allocated with new, and the caller has to delete it.
AcDbObjectIterator* AcDbBlockReference::attributeIterator() const {
  assertReadEnabled();
  return new AcDbObjectIterator(mAttributes);
}

// This is a reference to the live list: appending an attribute or reading the object again can
// invalidate iterators taken from it.
const std::vector<AcDbObjectId>& AcDbBlockReference::attributeIds() const {
  assertReadEnabled();
  return mAttributes;
}

Acad::ErrorStatus AcDbBlockReference::subTransformBy(const AcGeMatrix3d& xform) {
  // The new transform stands on the left, so it acts after the existing placement, in world
  // coordinates.
  const AcGeMatrix3d combined = xform * blockTransform();
  Acad::ErrorStatus es = decompose(combined);
  if (es != Acad::eOk) return es;
  // Attributes do not follow the block transform, so each one gets the same world transform
  // itself. One that fails sets the returned status but does not stop the others, and by then the
  // reference has already moved.
  for (const AcDbObjectId& id : mAttributes) {
    AcDbAttribute* attribute = nullptr;
    if (acdbOpenObject(attribute, id, AcDb::kForWrite) != Acad::eOk) continue;
    const Acad::ErrorStatus attributeStatus = attribute->transformBy(xform);
    attribute->close();
    if (attributeStatus != Acad::eOk) es = attributeStatus;
  }
  return es;
}

// Unites the boxes of the block's shown entities, carried into world coordinates, with those of
// the visible attributes. A nested reference comes back into this method through getGeomExtents(),
// which is why the depth is counted. With nothing to measure, the result is eInvalidExtents.
Acad::ErrorStatus AcDbBlockReference::subGetGeomExtents(AcDbExtents& extents) const {
  extents = AcDbExtents();
  if (gNesting >= kMaxNesting) return Acad::eInvalidExtents;
  NestingGuard guard;
  AcDbBlockTableRecord* block = nullptr;
  if (mBlock.isNull() || acdbOpenObject(block, mBlock, AcDb::kForRead) != Acad::eOk) return Acad::eInvalidExtents;
  // The ids are copied so that the block can be closed before its entities are opened and nested
  // blocks are visited.
  std::vector<AcDbObjectId> ids = block->entityIds();
  AcDbDatabase* xref = block->isFromExternalReference() ? block->xrefDatabase() : nullptr;
  block->close();
  // A loaded external reference shows the model space of its drawing.
  AcDbBlockTable* table = nullptr;
  if (xref != nullptr && xref->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
    AcDbBlockTableRecord* space = nullptr;
    if (table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead) == Acad::eOk) {
      ids = space->entityIds();
      space->close();
    }
    table->close();
  }
  const AcGeMatrix3d xform = blockTransform();
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
    if (showsInReference(entity)) {
      AcDbExtents part;
      AcDbEntity* copy = nullptr;
      // Measuring a transformed copy gives a tighter box than transforming the entity's box, which
      // grows when it is rotated: a unit square's box turned by 45 degrees measures about 1.41 on
      // a side, even if it holds just a circle.
      if (entity->getTransformedCopy(xform, copy) == Acad::eOk && copy->getGeomExtents(part) == Acad::eOk) {
        extents.addExt(part);
      } else if (entity->getGeomExtents(part) == Acad::eOk) {
        // The shape cannot follow the transform exactly (an arc scaled unevenly): its box can.
        part.transformBy(xform);
        extents.addExt(part);
      }
      // The copy belongs to this method; it is still null if copying failed, and deleting null
      // does nothing.
      delete copy;
    }
    entity->close();
  }
  for (const AcDbObjectId& id : mAttributes) {
    AcDbAttribute* attribute = nullptr;
    if (acdbOpenObject(attribute, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbExtents part;
    // The attribute's box is already in world coordinates, so the block transform is not applied
    // to it.
    if (!attribute->isInvisible() && attribute->getGeomExtents(part) == Acad::eOk) extents.addExt(part);
    attribute->close();
  }
  return extents.isEmpty() ? Acad::eInvalidExtents : Acad::eOk;
}

std::uint32_t AcDbBlockReference::subSetAttributes(AcGiDrawableTraits* traits) {
  std::uint32_t flags = AcDbEntity::subSetAttributes(traits) | AcGiDrawable::kDrawableIsCompoundObject;
  if (!mAttributes.empty()) flags |= AcGiDrawable::kDrawableHasAttributes;
  return flags;
}

bool AcDbBlockReference::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  AcGiWorldGeometry& geometry = mode->geometry();
  AcDbBlockTableRecord* block = nullptr;
  if (!mBlock.isNull() && acdbOpenObject(block, mBlock, AcDb::kForRead) == Acad::eOk) {
    // The block draws each entity nested, so that by-block traits resolve to this reference's.
    if (geometry.pushModelTransform(blockTransform())) {
      block->worldDraw(mode);
      geometry.popModelTransform();
    }
    block->close();
  }
  if (mAttributes.empty()) return true;
  geometry.startAttributesSegment();
  for (const AcDbObjectId& id : mAttributes) {
    if (mode->regenAbort()) break;
    AcDbAttribute* attribute = nullptr;
    if (acdbOpenObject(attribute, id, AcDb::kForRead) != Acad::eOk) continue;
    geometry.draw(attribute);
    attribute->close();
  }
  return true;
}

// Hands out transformed copies of the block's entities, all or none: they gather in a local array
// and reach entitySet only once the loop has succeeded. The caller then owns them.
Acad::ErrorStatus AcDbBlockReference::subExplode(AcDbVoidPtrArray& entitySet) const {
  if (gNesting >= kMaxNesting) return Acad::eInvalidInput;
  NestingGuard guard;
  AcDbBlockTableRecord* block = nullptr;
  Acad::ErrorStatus es = mBlock.isNull() ? Acad::eNullObjectId : acdbOpenObject(block, mBlock, AcDb::kForRead);
  if (es != Acad::eOk) return es;
  const std::vector<AcDbObjectId> ids = block->entityIds();
  block->close();
  const AcGeMatrix3d xform = blockTransform();
  AcDbVoidPtrArray pieces;
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* entity = nullptr;
    // An entity that cannot be opened is skipped, while one that cannot be transformed fails the
    // whole explode.
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbEntity* copy = nullptr;
    es = entity->getTransformedCopy(xform, copy);
    entity->close();
    if (es != Acad::eOk) break;
    pieces.append(copy);
  }
  if (es != Acad::eOk) {
    for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
    return es;
  }
  for (void* piece : pieces) entitySet.append(piece);
  return Acad::eOk;
}

// Explodes into the block record that owns this reference. The reference itself is not erased.
Acad::ErrorStatus AcDbBlockReference::explodeToOwnerSpace() const {
  assertReadEnabled();
  if (ownerId().isNull()) return Acad::eNotInDatabase;
  AcDbVoidPtrArray pieces;
  Acad::ErrorStatus es = subExplode(pieces);
  if (es != Acad::eOk) return es;
  AcDbBlockTableRecord* owner = nullptr;
  es = acdbOpenObject(owner, ownerId(), AcDb::kForWrite);
  for (void* piece : pieces) {
    auto* entity = static_cast<AcDbEntity*>(piece);
    // The first failure stops further appending, and the remaining pieces are deleted. Pieces
    // appended before it stay in the owner; they are closed instead of deleted because the
    // database holds them now.
    if (es == Acad::eOk && (es = owner->appendAcDbEntity(entity)) == Acad::eOk) {
      entity->close();
    } else {
      delete entity;
    }
  }
  if (owner != nullptr) owner->close();
  return es;
}

Acad::ErrorStatus AcDbBlockReference::subGetCompoundObjectTransform(AcGeMatrix3d& xMat) const {
  xMat = blockTransform();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray&,
                                                       AcDbIntArray&) const {
  gripPoints.append(mPosition);
  return Acad::eOk;
}

// The insertion point is the single grip, so 0 is the one valid index. The offset is applied once
// however often 0 is listed, and going through subTransformBy() carries the attributes along.
Acad::ErrorStatus AcDbBlockReference::subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) {
  for (int index : indices)
    if (index != 0) return Acad::eInvalidIndex;
  if (indices.isEmpty()) return Acad::eOk;
  return subTransformBy(AcGeMatrix3d::translation(offset));
}

Acad::ErrorStatus AcDbBlockReference::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker, const AcGePoint3d&,
                                                        const AcGePoint3d&, const AcGeMatrix3d&,
                                                        AcGePoint3dArray& snapPoints, AcDbIntArray&) const {
  if (osnapMode == AcDb::kOsModeIns) snapPoints.append(mPosition);
  return Acad::eOk;
}

void AcDbBlockReference::getSubentityIds(std::vector<AcDbObjectId>& ids) const {
  ids.insert(ids.end(), mAttributes.begin(), mAttributes.end());
}

// Attributes follow the reference both when it is erased and when it is restored.
Acad::ErrorStatus AcDbBlockReference::subErase(bool erasing) {
  Acad::ErrorStatus es = AcDbEntity::subErase(erasing);
  if (es != Acad::eOk) return es;
  for (const AcDbObjectId& id : mAttributes) {
    AcDbObject* attribute = nullptr;
    // The last argument also opens erased objects; without it, restoring could not reach the
    // attributes that were erased along with the reference.
    if (acdbOpenObject(attribute, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    if (attribute->isErased() != erasing) attribute->erase(erasing);
    attribute->close();
  }
  return Acad::eOk;
}

// The order of the fields is the format: dwgInFields() has to read them in the same order, with
// the attribute count ahead of the ids.
Acad::ErrorStatus AcDbBlockReference::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeHardPointerId(mBlock);
  filer->writePoint3d(mPosition);
  filer->writeScale3d(mScale);
  filer->writeDouble(mRotation);
  filer->writeVector3d(mNormal);
  filer->writeInt32(static_cast<std::int32_t>(mAttributes.size()));
  for (const AcDbObjectId& id : mAttributes) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  AcDbHardPointerId block;
  std::int32_t count = 0;
  filer->readHardPointerId(&block);
  filer->readPoint3d(&mPosition);
  filer->readScale3d(&mScale);
  filer->readDouble(&mRotation);
  qenacad::ent::readUnitVector(filer, mNormal);
  filer->readInt32(&count);
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  if (count < 0) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  std::vector<AcDbObjectId> attributes;
  // Checking the filer on each turn ends the loop as soon as the data runs out, even if the stored
  // count is huge.
  for (std::int32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    attributes.push_back(id);
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;
  // A reference read from a file must name a block (one further on in the file is read first).
  if (filer->filerType() == AcDb::kFileFiler) {
    AcDbBlockTableRecord* record = nullptr;
    const Acad::ErrorStatus open = acdbOpenObject(record, block, AcDb::kForRead, true);
    if (open == Acad::eOk) record->close();
    // Just the results that show the id names no block are treated as errors. Erased records are
    // opened too, and other failures to open do not reject the reference.
    if (open == Acad::eNullObjectId || open == Acad::eUnknownHandle || open == Acad::eNotThatKindOfClass) {
      filer->setFilerStatus(Acad::eFilerError);
      return Acad::eFilerError;
    }
  }
  mBlock = block;
  // A copy outside the database must not own the original's attributes.
  if (filer->filerType() == AcDb::kCopyFiler && !isPersistent()) attributes.clear();
  mAttributes = std::move(attributes);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockReference::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbBlockReference");
  if (!mAttributes.empty()) filer->writeInt16(AcDb::kDxfHasSubentities, 1);
  filer->writeString(AcDb::kDxfBlockName, recordName(mBlock).c_str());
  // DXF holds the insertion point in the coordinate system of the normal and the angle in degrees,
  // so both are converted here and converted back in dxfInFields().
  filer->writePoint3d(AcDb::kDxfXCoord, worldToEcs(mNormal, mPosition));
  filer->writeDouble(AcDb::kDxfTxtStyleXScale, mScale.sx);
  filer->writeDouble(AcDb::kDxfTxtStylePSize, mScale.sy);
  filer->writeDouble(AcDb::DxfCode(43), mScale.sz);
  filer->writeDouble(AcDb::kDxfAngle, mRotation * 180.0 / kPi);
  filer->writeVector3d(AcDb::kDxfNormalX, mNormal);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockReference::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  // The point is held back until the groups are read, because the normal needed to convert it is
  // written after it.
  AcGePoint3d ecsPosition;
  AcDbDatabase* db = filer->database() != nullptr ? filer->database() : databaseToUse();
  es = readDxfGroups(filer, L"AcDbBlockReference", [&](const resbuf& rb) {
    switch (rb.restype) {
      case AcDb::kDxfHasSubentities: return true;
      case AcDb::kDxfBlockName: {
        AcDbObjectId id;
        // A null name is looked up as an empty one, so it takes the same route as any name in the
        // table search.
        const wchar_t* name = rb.resval.rstring != nullptr ? rb.resval.rstring : L"";
        if (findRecord(db, SymbolTable::kBlock, name, id) != Acad::eOk)
          filer->setError(Acad::eKeyNotFound, L"unknown block %s", name);
        else
          mBlock = id;
        return true;
      }
      case AcDb::kDxfXCoord: ecsPosition = pointOf(rb); return true;
      case AcDb::kDxfTxtStyleXScale: mScale.sx = rb.resval.rreal; return true;
      case AcDb::kDxfTxtStylePSize: mScale.sy = rb.resval.rreal; return true;
      case 43: mScale.sz = rb.resval.rreal; return true;
      case AcDb::kDxfAngle: mRotation = normalizeAngle(rb.resval.rreal * kPi / 180.0); return true;
      case AcDb::kDxfNormalX: qenacad::ent::dxfUnitVector(filer, rb, mNormal); return true;
      default: return false;
    }
  });
  if (es != Acad::eOk) return es;
  // This catches input with no block name group at all, for which the lookup above does not run.
  if (mBlock.isNull()) {
    filer->setError(Acad::eInvalidInput, L"missing block name");
    return Acad::eInvalidInput;
  }
  // Same rule as in setScaleFactors(), checked here because the groups write the factors directly.
  if (mScale.sx == 0.0 || mScale.sy == 0.0 || mScale.sz == 0.0) {
    filer->setError(Acad::eInvalidInput, L"zero scale factor");
    return Acad::eInvalidInput;
  }
  mPosition = ecsToWorld(mNormal, AcGePoint2d(ecsPosition.x, ecsPosition.y), ecsPosition.z);
  return Acad::eOk;
}
