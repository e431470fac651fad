// Adding, opening, erasing and exploding through the entity utilities.
#include "EntUtilFixture.h"

#include <acad/AcDbArc.h>
#include <acad/AcGeCircArc3d.h>
#include <acad/AcGiRecording.h>

#include <cfloat>
#include <numbers>

using entutiltest::EntUtilTest;
using entutiltest::WatchedPoint;

// The number picks the space: 0 is model space, and 7 shows that paper space doesn't depend on the
// value being 1. Comparing the whole list of each space also shows that neither point landed in
// both.
TEST_F(EntUtilTest, InsertEntityAddsToTheChosenSpaceAndClosesTheEntity) {
  const AcDbObjectId model = InsertEntity(new AcDbPoint(AcGePoint3d(1, 2, 3)), 0);
  const AcDbObjectId paper = InsertEntity(new AcDbPoint(AcGePoint3d(4, 5, 6)), 7);
  ASSERT_FALSE(model.isNull());
  ASSERT_FALSE(paper.isNull());
  EXPECT_EQ(spaceEntities(db.get(), ACDB_MODEL_SPACE), std::vector<AcDbObjectId>{model});
  EXPECT_EQ(spaceEntities(db.get(), ACDB_PAPER_SPACE), std::vector<AcDbObjectId>{paper});
  // Closed: it opens for writing.
  EXPECT_EQ(EraseObject(model), 1);
}

TEST_F(EntUtilTest, EntityThatCannotBeAppendedIsDeleted) {
  bool deleted = false;
  // With no working database there is no space to insert into. InsertEntity owns the entity from
  // the moment of the call, so it has to delete what it can't place.
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  EXPECT_TRUE(InsertEntity(new WatchedPoint(deleted), 0).isNull());
  EXPECT_TRUE(deleted);
  EXPECT_TRUE(InsertEntity(nullptr, 0).isNull());

  // appendAcDbEntity leaves a refused entity to the caller.
  acdbHostApplicationServices()->setWorkingDatabase(db.get());
  // This point lives on the stack, so deleting it inside the call would be an error. Its
  // constructor sets the flag back to false, which the first point had left at true.
  WatchedPoint point(deleted);
  EXPECT_TRUE(appendAcDbEntity(&point, L"*No_Such_Space").isNull());
  EXPECT_FALSE(deleted);
}

TEST_F(EntUtilTest, InsertEntitiesAppendsInOrder) {
  AcArray<AcDbEntity*> entities;
  for (int i = 0; i < 3; ++i) entities.append(new AcDbPoint(AcGePoint3d(i, 0, 0)));
  AcDbObjectIdArray ids;
  ids.append(AcDbObjectId::kNull);  // emptied first
  // The null id put in beforehand must be gone, so that ids matches the entities one for one: the
  // point at x = i has the id at index i.
  EXPECT_EQ(InsertEntities(ids, entities, 0), 1);
  ASSERT_EQ(ids.length(), 3);
  EXPECT_EQ(spaceEntities(db.get(), ACDB_MODEL_SPACE), std::vector<AcDbObjectId>(ids.begin(), ids.end()));
  for (int i = 0; i < 3; ++i) {
    AcDbPoint* point = nullptr;
    ASSERT_EQ(acdbOpenObject(point, ids[i], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(point->position(), AcGePoint3d(i, 0, 0));
    point->close();
  }

  // One that cannot be appended (already in the database and open) makes the result 0; the rest go in.
  AcDbEntity* open = nullptr;
  // Held open for writing and already owned by the database, this entity can't be appended a
  // second time.
  ASSERT_EQ(acdbOpenObject(open, ids[0], AcDb::kForWrite), Acad::eOk);
  AcArray<AcDbEntity*> mixed;
  mixed.append(new AcDbPoint());
  mixed.append(open);
  mixed.append(new AcDbPoint());
  // The refused entity stands in the middle, so this shows that the loop goes on after a failure.
  // It leaves no null id behind: three entities give two ids.
  EXPECT_EQ(InsertEntities(ids, mixed, 1), 0);
  EXPECT_EQ(ids.length(), 2);
  EXPECT_EQ(spaceEntities(db.get(), ACDB_PAPER_SPACE).size(), 2u);
  // The refused entity of the database was closed, not deleted.
  EXPECT_EQ(EraseObject(ids[0]), 1);

  // Without a working database nothing is appended and the entities are deleted.
  bool deleted = false;
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  AcArray<AcDbEntity*> lost;
  lost.append(new WatchedPoint(deleted));
  // This form returns no ids, but it takes over the entities in the same way.
  EXPECT_EQ(InsertEntities(lost, 0), 0);
  EXPECT_TRUE(deleted);
}

TEST_F(EntUtilTest, InsertBlockDefAddsOrReleasesTheRecord) {
  auto* record = new AcDbBlockTableRecord();
  record->setName(L"Valve");
  const AcDbObjectId valve = InsertBlockDef(record);
  ASSERT_FALSE(valve.isNull());
  // Block names are found without regard to case. The form with a text alone searches the working
  // database; the other searches the database it is given.
  EXPECT_EQ(getBlockDefId(CString(L"VALVE")), valve);
  EXPECT_EQ(getBlockDefId(db.get(), L"Valve"), valve);
  EXPECT_STREQ(qenDbUtil::getBlockDefName(valve), L"Valve");

  // A duplicate name cannot be added: the record is released.
  auto* duplicate = new AcDbBlockTableRecord();
  duplicate->setName(L"Valve");
  // The call has taken over the record even though it failed, so the record must not be used or
  // deleted afterwards.
  EXPECT_TRUE(InsertBlockDef(duplicate).isNull());

  // Without a working database the record stays the caller's.
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  // Unlike InsertEntity, InsertBlockDef leaves its argument alone when there is no working
  // database. The caller has to delete it, or it would leak.
  auto* kept = new AcDbBlockTableRecord();
  EXPECT_TRUE(InsertBlockDef(kept).isNull());
  delete kept;

  // The block still exists, but this form has no working database to search.
  EXPECT_TRUE(getBlockDefId(CString(L"Valve")).isNull());
  EXPECT_TRUE(getBlockDefId(nullptr, L"Valve").isNull());
  EXPECT_TRUE(getBlockDefId(db.get(), L"Missing").isNull());
  EXPECT_EQ(qenDbUtil::getBlockDefName(AcDbObjectId::kNull), nullptr);
}

TEST_F(EntUtilTest, GetSpaceRecordHandsTheRecordOpenOrNull) {
  // The record is handed over open in the mode asked for, and closing it is up to the caller.
  // Until then nobody else can open it for writing.
  AcDbBlockTableRecord* space = GetSpaceRecord(db.get(), ACDB_MODEL_SPACE, AcDb::kForWrite);
  ASSERT_NE(space, nullptr);
  EXPECT_TRUE(space->isWriteEnabled());
  space->close();
  EXPECT_EQ(GetSpaceRecord(nullptr, ACDB_MODEL_SPACE, AcDb::kForRead), nullptr);
  EXPECT_EQ(GetSpaceRecord(db.get(), L"*Missing", AcDb::kForRead), nullptr);
  EXPECT_EQ(GetSpaceRecord(db.get(), nullptr, AcDb::kForRead), nullptr);
}

TEST_F(EntUtilTest, EraseCountsOnlyWhatItErased) {
  const AcDbObjectId a = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  const AcDbObjectId b = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  ASSERT_EQ(EraseObject(a), 1);
  EXPECT_EQ(EraseObject(a), 0);
  EXPECT_EQ(EraseObject(AcDbObjectId::kNull), 0);

  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  // The first id is already erased and the second is live, so only one is counted.
  EXPECT_EQ(EraseObjects(ids), 1);
  EXPECT_TRUE(b.isErased());

  const AcDbObjectId c = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 0, 1));
  ads_name name;
  ASSERT_EQ(acdbGetAdsName(name, c), Acad::eOk);
  EXPECT_EQ(EraseObject(name), 1);
  EXPECT_TRUE(c.isErased());
  // The object behind the name was erased by the call above, so a second try counts 0.
  EXPECT_EQ(EraseObject(name), 0);
}

TEST_F(EntUtilTest, OpenObjectsKeepsPositionsAndNullForWhatCannotBeOpened) {
  const AcDbObjectId a = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  const AcDbObjectId b = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0));
  EraseObject(b);
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  ids.append(AcDbObjectId::kNull);
  AcArray<AcDbObject*> objects;
  // The result has one entry for each id, so an index means the same object in both arrays. An
  // erased object and a null id leave null in their places instead of closing the gap.
  OpenObjects(objects, ids, AcDb::kForWrite);
  ASSERT_EQ(objects.length(), 3);
  ASSERT_NE(objects[0], nullptr);
  EXPECT_EQ(objects[0]->objectId(), a);
  EXPECT_EQ(objects[1], nullptr);
  EXPECT_EQ(objects[2], nullptr);
  // The array still holds two null entries, which closing has to step over. The erase below works
  // only if the first object was really closed.
  CloseObjects(objects);
  EXPECT_EQ(EraseObject(a), 1);
}

TEST_F(EntUtilTest, BlockReferenceNamesCentreAndExplode) {
  const AcDbObjectId ref = addBlockReference(L"Pump", AcGePoint3d(10, 20, 0));
  EXPECT_EQ(getBlockname(ref), CString(L"Pump"));
  const AcDbObjectId line = addLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(getBlockname(line), CString());
  EXPECT_EQ(getBlockname(AcDbObjectId::kNull), CString());
  EXPECT_EQ(getBlockname(static_cast<const AcDbBlockReference*>(nullptr)), CString());

  AcDbBlockReference* reference = nullptr;
  ASSERT_EQ(acdbOpenObject(reference, ref, AcDb::kForRead), Acad::eOk);
  // The block's lines reach from (0, 0) to (4, 2), so its centre is (2, 1). Moved by the position
  // (10, 20) that gives (12, 21).
  EXPECT_EQ(getBlockRefCenter(reference), AcGePoint3d(12, 21, 0));
  EXPECT_FALSE(qenDbUtil::isBlockXRef(reference));
  reference->close();
  // Without a reference the answer is a point at DBL_MAX, which callers must check for before they
  // calculate with it.
  EXPECT_EQ(getBlockRefCenter(nullptr), AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
  EXPECT_FALSE(qenDbUtil::isBlockXRef(nullptr));

  AcArray<AcDbEntity*> parts;
  // In this form the parts are new entities that belong to no database, as their null ids show.
  // The caller has to delete them.
  EXPECT_EQ(explodeBlockRef(ref, parts), 1);
  ASSERT_EQ(parts.length(), 2);
  for (AcDbEntity* part : parts) {
    EXPECT_TRUE(part->objectId().isNull());
    delete part;
  }
  EXPECT_EQ(explodeBlockRef(line, parts), 0);

  AcDbObjectIdArray ids;
  // This form adds the parts to the drawing and returns their ids.
  EXPECT_EQ(explodeBlockRef(ref, ids), 1);
  ASSERT_EQ(ids.length(), 2);
  const std::vector<AcDbObjectId> model = spaceEntities(db.get(), ACDB_MODEL_SPACE);
  // The parts go to the end of model space in the order of ids, behind the reference and the line
  // already there.
  EXPECT_EQ(std::vector<AcDbObjectId>(model.end() - 2, model.end()), std::vector<AcDbObjectId>(ids.begin(), ids.end()));
  AcDbLine* first = nullptr;
  ASSERT_EQ(acdbOpenObject(first, ids[0], AcDb::kForRead), Acad::eOk);
  // The block's first line ends at (4, 0); moved by (10, 20) it ends at (14, 20).
  EXPECT_EQ(first->endPoint(), AcGePoint3d(14, 20, 0));
  first->close();
  // The reference stays.
  EXPECT_FALSE(ref.isErased());
  EXPECT_EQ(explodeBlockRef(line, ids), 0);
}

TEST_F(EntUtilTest, ArcFromGeometryMeasuresAnglesFromTheReferenceVector) {
  // Reference vector along Y: the arc from 0 to a quarter turn runs from Y to -X.
  const AcGeCircArc3d from(AcGePoint3d(1, 2, 0), AcGeVector3d::kZAxis, AcGeVector3d::kYAxis, 3.0, 0.0,
                           std::numbers::pi / 2);
  AcDbArc to;
  // A database arc with this normal measures its angles from X, the geometry arc from its
  // reference vector. Y stands a quarter turn from X, so 0 and pi/2 become pi/2 and pi.
  setDbArcFromGeArc(from, &to);
  EXPECT_EQ(to.center(), AcGePoint3d(1, 2, 0));
  EXPECT_DOUBLE_EQ(to.radius(), 3.0);
  EXPECT_EQ(to.normal(), AcGeVector3d::kZAxis);
  EXPECT_NEAR(to.startAngle(), std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(to.endAngle(), std::numbers::pi, 1e-12);
  // A null target must be passed over without being written to.
  setDbArcFromGeArc(from, nullptr);
}

TEST_F(EntUtilTest, PropertiesComeFromTheTraits) {
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* layer = new AcDbLayerTableRecord();
  layer->setName(L"Pipes");
  AcDbObjectId layerId;
  // The traits need the id of a real layer, and the layer gets its id only when the table takes it
  // in. The table then owns the record, so the record is closed, not deleted.
  ASSERT_EQ(layers->add(layerId, layer), Acad::eOk);
  layer->close();
  layers->close();

  AcGiRecording recording;
  AcGiSubEntityTraits& traits = recording.traits();
  traits.setLayer(layerId);
  traits.setLineWeight(AcDb::kLnWt050);
  traits.setTrueColor(AcCmEntityColor(10, 20, 30));

  AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  // The line is in no database, so the properties are set on the object directly, without opening
  // anything.
  setEntityPropsFromSubEntityTraits(&line, traits);
  EXPECT_EQ(line.layerId(), layerId);
  EXPECT_EQ(line.lineWeight(), AcDb::kLnWt050);
  // Red and blue differ, 10 and 30, so a swap of the two would show.
  EXPECT_EQ(line.color().red(), 10);
  EXPECT_EQ(line.color().blue(), 30);
  setEntityPropsFromSubEntityTraits(nullptr, traits);
}
