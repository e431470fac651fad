/*
 * Checks how a block reference places the contents of its block and what happens to it when it is
 * exploded, saved or cloned. The tests build small blocks in the fixture's database, append
 * references by id and reopen them to look at the result. Expected points follow one rule:
 * subtract the block origin, scale, rotate, then add the position. The cloning tests then compare
 * ids and owners, because a clone that still points at source objects can look right by its
 * geometry alone.
 */
#include "EntTestSupport.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcGePlane.h>

#include <cmath>
#include <set>

using enttest::EntityTest;
using enttest::expectExtents;
using enttest::expectNear;

namespace {

constexpr double kPi = 3.14159265358979323846;

class BlockReferences : public EntityTest {
protected:
  // "Unit": a line from the origin to (1,0,0) and a circle of radius 1 about (0,2,0), with a
  // block origin of (0,1,0).
  AcDbObjectId unitBlock(AcDbDatabase* into = nullptr) {
    // The new entities are handed over as raw pointers: makeBlock appends them to the record and
    // closes them, so nothing here deletes them. A null database means the fixture's own.
    return makeBlock(L"Unit",
                     {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                      new AcDbCircle(AcGePoint3d(0, 2, 0), AcGeVector3d::kZAxis, 1.0)},
                     AcGePoint3d(0, 1, 0), into);
  }

  // The rotation is in radians, and a null space means the current space of the fixture's
  // database. The reference is already closed on return, so a test has to open it again through
  // the id.
  AcDbObjectId reference(AcDbObjectId block, const AcGePoint3d& at, double rotation, const AcGeScale3d& scale,
                         AcDbObjectId space = AcDbObjectId::kNull) {
    auto* ref = new AcDbBlockReference(at, block);
    ref->setRotation(rotation);
    ref->setScaleFactors(scale);
    return append(ref, space);
  }
};

std::set<std::wstring> blockNames(AcDbDatabase* db) {
  std::set<std::wstring> names;
  AcDbBlockTable* table = nullptr;
  // If the table cannot be opened the set is empty, which the counts in the calling test then
  // report.
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return names;
  AcDbBlockTableIterator* it = nullptr;
  table->newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbBlockTableRecord* record = nullptr;
    // Skipping a record still steps the iterator, because the step sits in the loop header.
    if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
    std::wstring name;
    record->getName(name);
    // A set would hide two records of one name, so the result of the insertion is checked as well.
    EXPECT_TRUE(names.insert(name).second) << "one record per name";
    record->close();
  }
  // The iterator belongs to the caller and is deleted while the table it walks is still open.
  delete it;
  table->close();
  return names;
}

}  // namespace

TEST_F(BlockReferences, BlockTransformComposesPositionRotationScaleAndOrigin) {
  const AcDbObjectId block = unitBlock();
  AcDbBlockReference ref(AcGePoint3d(10, 20, 0), block);
  ref.setRotation(kPi / 2);
  ref.setScaleFactors(AcGeScale3d(2, 3, 1));
  const AcGeMatrix3d xform = ref.blockTransform();
  // The block origin lands on the position; block X goes to world Y doubled.
  expectNear(xform * AcGePoint3d(0, 1, 0), AcGePoint3d(10, 20, 0));
  // (1,1,0) less the origin is (1,0,0), scaled (2,0,0), turned (0,2,0), and moved by the position
  // (10,22,0).
  expectNear(xform * AcGePoint3d(1, 1, 0), AcGePoint3d(10, 22, 0));
  // Here block Y is one unit above the origin: scaled by 3 and turned it becomes (-3,0,0), which
  // gives (7,20,0).
  expectNear(xform * AcGePoint3d(0, 2, 0), AcGePoint3d(7, 20, 0));

  // The second reference names the same block because the block origin is needed to get the
  // position back. The matrix takes (0,0,0) to (13,20,0), so its translation alone is not the
  // position.
  AcDbBlockReference other(AcGePoint3d(), block);
  ASSERT_EQ(other.setBlockTransform(xform), Acad::eOk);
  expectNear(other.position(), AcGePoint3d(10, 20, 0));
  EXPECT_NEAR(other.rotation(), kPi / 2, 1e-12);
  EXPECT_NEAR(other.scaleFactors().sx, 2, 1e-12);
  EXPECT_NEAR(other.scaleFactors().sy, 3, 1e-12);

  AcGeMatrix3d shear;
  // The axes are now (1,0,0) and (0.5,1,0), which are not perpendicular; no mix of position,
  // rotation and scale factors can express that.
  shear.entry[0][1] = 0.5;
  EXPECT_EQ(other.setBlockTransform(shear), Acad::eCannotScaleNonUniformly);
  expectNear(other.position(), AcGePoint3d(10, 20, 0));  // a refused transform changes nothing
}

TEST_F(BlockReferences, ExtentsFollowTheBlockTransform) {
  const AcDbObjectId block = unitBlock();
  // Block extents: (-1,0)..(1,3); relative to the origin (0,1): (-1,-1)..(1,2).
  const AcDbObjectId plain = reference(block, AcGePoint3d(5, 5, 0), 0.0, AcGeScale3d(1, 1, 1));
  expectExtents(enttest::extentsOf(plain), AcGePoint3d(4, 4, 0), AcGePoint3d(6, 7, 0));
  // Scaled by 2 the relative box is (-2,-2)..(2,4). The quarter turn sends (x,y) to (-y,x), so x
  // runs from -4 to 2 and y from -2 to 2.
  const AcDbObjectId turned = reference(block, AcGePoint3d(0, 0, 0), kPi / 2, AcGeScale3d(2, 2, 2));
  expectExtents(enttest::extentsOf(turned), AcGePoint3d(-4, -2, 0), AcGePoint3d(2, 2, 0));
  // Mirrored reference: the circle and line change sides.
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, plain, AcDb::kForWrite), Acad::eOk);
  // The plane has normal Y and passes through y = 0, so only y changes sign: 4..7 becomes -7..-4.
  ASSERT_EQ(ref->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d::kYAxis))),
            Acad::eOk);
  // Closed first, because extentsOf opens the same object again for reading.
  ref->close();
  expectExtents(enttest::extentsOf(plain), AcGePoint3d(4, -7, 0), AcGePoint3d(6, -4, 0));
}

TEST_F(BlockReferences, ExplodeGivesTheBlockEntitiesTransformed) {
  const AcDbObjectId block = unitBlock();
  const AcDbObjectId id = reference(block, AcGePoint3d(10, 0, 0), kPi / 2, AcGeScale3d(2, 2, 2));
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForRead), Acad::eOk);
  AcDbVoidPtrArray pieces;
  ASSERT_EQ(ref->explode(pieces), Acad::eOk);
  ref->close();
  ASSERT_EQ(pieces.length(), 2);
  // The exploded pieces are in no database, so the caller owns them; the pointers take them over
  // before the first check that could leave the test. The order is that of the block: line, then
  // circle.
  std::unique_ptr<AcDbEntity> first(static_cast<AcDbEntity*>(pieces[0]));
  std::unique_ptr<AcDbEntity> second(static_cast<AcDbEntity*>(pieces[1]));
  auto* line = AcDbLine::cast(first.get());
  auto* circle = AcDbCircle::cast(second.get());
  ASSERT_NE(line, nullptr);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(line->database(), nullptr) << "pieces are new entities";
  // The line starts at (0,-1,0) relative to the origin, scaled (0,-2,0), turned (2,0,0), and moved
  // to (12,0,0).
  expectNear(line->startPoint(), AcGePoint3d(12, 0, 0));
  expectNear(line->endPoint(), AcGePoint3d(12, 2, 0));
  // The centre is (0,1,0) relative to the origin, scaled (0,2,0), turned (-2,0,0), and moved to
  // (8,0,0).
  expectNear(circle->center(), AcGePoint3d(8, 0, 0));
  EXPECT_NEAR(circle->radius(), 2.0, 1e-12);
  // An uneven scale cannot carry the circle: nothing is handed out.
  const AcDbObjectId uneven = reference(block, AcGePoint3d(), 0.0, AcGeScale3d(1, 2, 1));
  ASSERT_EQ(acdbOpenObject(ref, uneven, AcDb::kForRead), Acad::eOk);
  AcDbVoidPtrArray none;
  EXPECT_EQ(ref->explode(none), Acad::eCannotScaleNonUniformly);
  // The line alone could be stretched, but the result is all or nothing, so a caller has no
  // partial list to free after an error.
  EXPECT_TRUE(none.isEmpty());
  ref->close();
}

TEST_F(BlockReferences, AttributesMoveWithTheReferenceAndSurviveSaveAndRead) {
  auto* definition = new AcDbAttributeDefinition(AcGePoint3d(0, 1, 0), L"?", L"NAME", L"Name");
  const AcDbObjectId block = makeBlock(L"Tagged", {definition, new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 0, 0))});
  const AcDbObjectId id = reference(block, AcGePoint3d(3, 0, 0), 0.0, AcGeScale3d(1, 1, 1));
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
  AcDbAttributeDefinition* def = nullptr;
  ASSERT_EQ(acdbOpenObject(def, definition->objectId(), AcDb::kForRead), Acad::eOk);
  auto* attribute = new AcDbAttribute();
  attribute->setPropertiesFrom(def);
  // The attribute takes its place from the definition through the block transform: (0,1,0) in the
  // block becomes (3,1,0) in the drawing.
  ASSERT_EQ(attribute->setAttributeFromBlock(def, ref->blockTransform()), Acad::eOk);
  def->close();
  attribute->setTextString(L"Pump 1");
  AcDbObjectId attributeId;
  // Appending makes the reference the owner but leaves the attribute open, so it is closed
  // separately.
  ASSERT_EQ(ref->appendAttribute(attributeId, attribute), Acad::eOk);
  attribute->close();
  EXPECT_EQ(ref->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 10, 0))), Acad::eOk);
  ref->close();

  AcDbAttribute* moved = nullptr;
  ASSERT_EQ(acdbOpenObject(moved, attributeId, AcDb::kForRead), Acad::eOk);
  // From (3,1,0) the translation by 10 in Y leads to (3,11,0), although only the reference was
  // told to move.
  expectNear(moved->position(), AcGePoint3d(3, 11, 0));
  EXPECT_EQ(moved->ownerId(), id);
  moved->close();

  // Ids belong to one database, so the reference is found again in the reread drawing by its
  // handle.
  const AcDbObjectId readId = saveAndRead(id);
  ASSERT_EQ(acdbOpenObject(ref, readId, AcDb::kForRead), Acad::eOk);
  // The caller owns the iterator; it is checked again after one step to show that exactly one
  // attribute came back.
  std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
  ASSERT_FALSE(it->done());
  AcDbAttribute* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, it->objectId(), AcDb::kForRead), Acad::eOk);
  EXPECT_STREQ(copy->tagConst(), L"NAME");
  EXPECT_STREQ(copy->textStringConst(), L"Pump 1");
  copy->close();
  it->step();
  EXPECT_TRUE(it->done());
  ref->close();

  // Property changes reach the attributes only with doSubents.
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ref->setColorIndex(2, false), Acad::eOk);
  ref->close();
  ASSERT_EQ(acdbOpenObject(moved, attributeId, AcDb::kForRead), Acad::eOk);
  // 256 is the by-layer index. The attribute still has it, so the colour 2 stayed on the
  // reference.
  EXPECT_EQ(moved->colorIndex(), 256);
  moved->close();
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
  // Without the second argument the change goes down to the attributes, as it does for the line
  // weight below.
  ASSERT_EQ(ref->setColorIndex(1), Acad::eOk);
  ASSERT_EQ(ref->setLineWeight(AcDb::kLnWt030), Acad::eOk);
  ref->close();
  ASSERT_EQ(acdbOpenObject(moved, attributeId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(moved->colorIndex(), 1);
  EXPECT_EQ(moved->lineWeight(), AcDb::kLnWt030);
  moved->close();

  // Erasing the reference erases its attributes.
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ref->erase(), Acad::eOk);
  ref->close();
  EXPECT_TRUE(attributeId.isErased());
}

TEST_F(BlockReferences, CloneIntoAnotherDatabaseKeepsOneRecordPerBlockAndMapsEveryId) {
  const AcDbObjectId inner = unitBlock();
  // Both nested references stay plain pointers until makeBlock appends them to the outer block.
  auto* innerRefA = new AcDbBlockReference(AcGePoint3d(0, 0, 0), inner);
  auto* innerRefB = new AcDbBlockReference(AcGePoint3d(5, 0, 0), inner);
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* wallsRecord = new AcDbLayerTableRecord();
  wallsRecord->setName(L"Walls");
  AcDbObjectId walls;
  ASSERT_EQ(layers->add(walls, wallsRecord), Acad::eOk);
  // Adding a record to the table leaves it open, so it needs its own close besides that of the
  // table.
  wallsRecord->close();
  layers->close();
  auto* wall = new AcDbLine(AcGePoint3d(), AcGePoint3d(0, 9, 0));
  wall->setLayer(walls);
  const AcDbObjectId outer = makeBlock(L"Outer", {innerRefA, innerRefB, wall});
  const AcDbObjectId refA = reference(outer, AcGePoint3d(100, 0, 0), 0.0, AcGeScale3d(1, 1, 1));
  const AcDbObjectId refB = reference(outer, AcGePoint3d(200, 0, 0), 0.0, AcGeScale3d(1, 1, 1));

  AcDbDatabase dest(true, true);
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(refA);
  ids.append(refB);
  // Two outer references with two nested ones each make four routes to the block "Unit". Cloning
  // has to notice what it has already copied, or the destination would get the same block more
  // than once.
  ASSERT_EQ(dest.wblockCloneObjects(ids, dest.currentSpaceId(), map, AcDb::kDrcIgnore), Acad::eOk);

  const std::set<std::wstring> names = blockNames(&dest);
  EXPECT_EQ(names.count(L"Outer"), 1u);
  EXPECT_EQ(names.count(L"Unit"), 1u);

  // Every cloned pair maps into the destination; the clones point only to destination objects.
  ASSERT_GT(map.size(), 0u);
  for (std::size_t i = 0; i < map.size(); ++i) {
    const AcDbIdPair& pair = map.pairAt(i);
    EXPECT_EQ(pair.key().database(), db.get());
    // The map may also hold pairs that were only translated and not copied; the checks on the
    // value are limited to real clones.
    if (pair.isCloned()) {
      EXPECT_TRUE(pair.value().isValid());
      EXPECT_EQ(pair.value().database(), &dest);
    }
  }
  // A lookup pair is built from the source id alone; compute finds that key in the map and fills
  // in the value.
  AcDbIdPair outerPair(outer, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(outerPair));
  AcDbIdPair innerPair(inner, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(innerPair));
  for (AcDbObjectId source : {refA, refB}) {
    AcDbIdPair pair(source, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    AcDbBlockReference* clone = nullptr;
    ASSERT_EQ(acdbOpenObject(clone, pair.value(), AcDb::kForRead), Acad::eOk);
    // Both clones have to name the same outer record, not one copy each.
    EXPECT_EQ(clone->blockTableRecord(), outerPair.value());
    EXPECT_EQ(clone->ownerId(), dest.currentSpaceId());
    clone->close();
  }
  AcDbBlockTableRecord* outerClone = nullptr;
  ASSERT_EQ(acdbOpenObject(outerClone, outerPair.value(), AcDb::kForRead), Acad::eOk);
  // The three are the two nested references and the wall. Reaching the block again through the
  // second reference must not append them a second time.
  EXPECT_EQ(outerClone->entityIds().size(), 3u) << "each entity of the block once";
  int nested = 0;
  for (const AcDbObjectId& entityId : outerClone->entityIds()) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, entityId, AcDb::kForRead), Acad::eOk);
    // An entity copied with its old layer id would still point into the source database.
    EXPECT_EQ(entity->layerId().database(), &dest);
    if (AcDbLine::cast(entity) != nullptr) {
      EXPECT_STREQ(entity->layer(), L"Walls") << "the layer comes along";
    }
    if (auto* nestedRef = AcDbBlockReference::cast(entity)) {
      EXPECT_EQ(nestedRef->blockTableRecord(), innerPair.value());
      ++nested;
    }
    entity->close();
  }
  outerClone->close();
  // Counting makes sure that the check inside the loop really ran for both nested references.
  EXPECT_EQ(nested, 2);
  // The clone of the outer reference has the same extents as the original.
  AcDbIdPair refPair(refA, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(refPair));
  const AcDbExtents original = enttest::extentsOf(refA);
  // The box depends on the whole chain of cloned blocks. For refA it is (99,-1)..(106,9): the
  // nested units span x from -1 to 6, and the wall reaches up to y = 9.
  expectExtents(enttest::extentsOf(refPair.value()), original.minPoint(), original.maxPoint());
}

TEST_F(BlockReferences, DeepCloneGivesTheCloneItsOwnAttributes) {
  const AcDbObjectId block = unitBlock();
  const AcDbObjectId id = reference(block, AcGePoint3d(1, 1, 0), 0.0, AcGeScale3d(1, 1, 1));
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, id, AcDb::kForWrite), Acad::eOk);
  // This attribute is made directly, without a definition in the block, so the clone can get it
  // only from the reference.
  auto* attribute = new AcDbAttribute(AcGePoint3d(1, 2, 0), L"A-1", L"NUMBER");
  AcDbObjectId attributeId;
  ASSERT_EQ(ref->appendAttribute(attributeId, attribute), Acad::eOk);
  attribute->close();
  ref->close();

  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(id);
  ASSERT_EQ(db->deepCloneObjects(ids, db->currentSpaceId(), map), Acad::eOk);
  // The map leads from the original reference to its clone, which lies in the same space and could
  // otherwise be confused with it.
  AcDbIdPair pair(id, AcDbObjectId(), false);
  ASSERT_TRUE(map.compute(pair));
  ASSERT_EQ(acdbOpenObject(ref, pair.value(), AcDb::kForRead), Acad::eOk);
  ASSERT_EQ(ref->attributeIds().size(), 1u);
  const AcDbObjectId cloneAttribute = ref->attributeIds().front();
  EXPECT_EQ(ref->blockTableRecord(), block) << "within one database the block is shared";
  ref->close();
  // With a shared id, one attribute would be listed by two references, and erasing or moving one
  // of them would affect the other.
  EXPECT_NE(cloneAttribute, attributeId);
  AcDbAttribute* copy = nullptr;
  ASSERT_EQ(acdbOpenObject(copy, cloneAttribute, AcDb::kForRead), Acad::eOk);
  // The copy has to be owned by the cloned reference and not by the original.
  EXPECT_EQ(copy->ownerId(), pair.value());
  EXPECT_STREQ(copy->textStringConst(), L"A-1");
  copy->close();
}
