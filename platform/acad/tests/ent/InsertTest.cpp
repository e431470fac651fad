/*
 * Inserts one drawing into another in both ways the database offers: as a named block made from
 * the source's model space, or with its entities moved by a matrix into the destination's model
 * space. The fixture builds a source whose blocks, layer and XRecord refer to each other, and the
 * tests then follow those references in the destination to see that they ended at destination
 * records. Helpers read tables and blocks back as maps and lists of ids, closing what they open,
 * since an object left open for writing makes an insert fail. A probe entity logs the clone
 * context in a static list, which the fixture clears before each test.
 */
#include "EntTestSupport.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbXrecord.h>

#include <map>
#include <vector>

using enttest::EntityTest;
using enttest::expectExtents;

// A point that notes the clone context of every deep clone it takes part in.
class QenInsertProbe : public AcDbPoint {
public:
  ACRX_DECLARE_MEMBERS(QenInsertProbe);
  QenInsertProbe() = default;
  explicit QenInsertProbe(const AcGePoint3d& at) : AcDbPoint(at) {}
  // Static, so that the const clone method can add to it and a test can read it without knowing
  // the probes. Its length tells how many probes were cloned.
  static inline std::vector<AcDb::DeepCloneType> contexts;

protected:
  Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                                 bool isPrimary) const override {
    // Noted before the base class runs, so a clone that is declined or fails is counted too.
    contexts.push_back(map.deepCloneContext());
    return AcDbPoint::subDeepClone(owner, clone, map, isPrimary);
  }
};

ACRX_DXF_DEFINE_MEMBERS(QenInsertProbe, AcDbPoint, 0, 0, 0, QENINSERTPROBE, QenEntTests)

namespace {

constexpr double kPi = 3.14159265358979323846;

AcDbObjectId addLayer(AcDbDatabase* db, const wchar_t* name, std::uint16_t colorIndex) {
  AcDbLayerTable* table = nullptr;
  EXPECT_EQ(db->getLayerTable(table, AcDb::kForWrite), Acad::eOk);
  auto* record = new AcDbLayerTableRecord();
  record->setName(name);
  AcCmColor color;
  color.setColorIndex(colorIndex);
  record->setColor(color);
  AcDbObjectId id;
  EXPECT_EQ(table->add(id, record), Acad::eOk);
  // Record and table are both closed before the id is returned. A layer table still open for
  // writing would make a later insert answer eWasOpenForWrite.
  record->close();
  table->close();
  return id;
}

// Records of the table by name; each name once.
template <class Table>
std::map<std::wstring, AcDbObjectId> records(AcDbDatabase* db) {
  // The map compares names exactly, while the symbol table ignores case. "Walls" and "WALLS" are
  // different keys here, so callers have to ask for the spelling that is stored.
  std::map<std::wstring, AcDbObjectId> names;
  Table* table = nullptr;
  if (db->getSymbolTable(table, AcDb::kForRead) != Acad::eOk) return names;
  for (const AcDbObjectId& id : table->recordIds()) {
    if (id.isErased()) continue;
    AcDbSymbolTableRecord* record = nullptr;
    if (acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) continue;
    // emplace refuses a name it already holds, which is how a duplicate record shows up as a
    // failure.
    EXPECT_TRUE(names.emplace(record->name(), id).second) << "one record per name";
    record->close();
  }
  table->close();
  return names;
}

std::vector<AcDbObjectId> entitiesOf(AcDbObjectId blockId) {
  AcDbBlockTableRecord* block = nullptr;
  // A block that cannot be opened gives an empty list, so callers check the size before they index
  // into it.
  if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return {};
  std::vector<AcDbObjectId> ids = block->entityIds();
  block->close();
  return ids;
}

// The source drawing: layer "Walls"; block "Unit" (a line and a circle); block "Outer" with
// two references to "Unit", a wall line and a probe; an anonymous block "*U0"; in model space a
// reference to "Outer", a wall line and a probe; an XRecord under "QEN_DATA" pointing to the
// wall layer.
class Insert : public EntityTest {
protected:
  void SetUp() override {
    EntityTest::SetUp();
    // The probe's class has to be registered, and the hierarchy built, before the first probe is
    // created further down.
    QenInsertProbe::rxInit();
    acrxBuildClassHierarchy();
    QenInsertProbe::contexts.clear();
    source = std::make_unique<AcDbDatabase>(true, true);
    AcDbDatabase* s = source.get();
    sourceWalls = addLayer(s, L"Walls", 3);
    // "Unit" comes before "Outer" because the references inside "Outer" need its id.
    unit = makeBlock(L"Unit",
                     {new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)),
                      new AcDbCircle(AcGePoint3d(0, 2, 0), AcGeVector3d::kZAxis, 1.0)},
                     AcGePoint3d::kOrigin, s);
    auto* wall = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(0, 9, 0));
    wall->setLayer(sourceWalls);
    outer = makeBlock(L"Outer",
                      {new AcDbBlockReference(AcGePoint3d(0, 0, 0), unit),
                       new AcDbBlockReference(AcGePoint3d(5, 0, 0), unit), wall,
                       new QenInsertProbe(AcGePoint3d(1, 1, 0))},
                      AcGePoint3d::kOrigin, s);
    // The name "*U" asks for an anonymous block, and the table adds the number. The first one in a
    // drawing becomes "*U0".
    makeBlock(L"*U", {new AcDbLine(AcGePoint3d(), AcGePoint3d(2, 2, 0))}, AcGePoint3d::kOrigin, s);
    // The null owner puts the entity into model space. The order reference, wall, probe matters:
    // the tests find the copies by position.
    outerRef = append(new AcDbBlockReference(AcGePoint3d(100, 0, 0), outer), AcDbObjectId::kNull, s);
    auto* modelWall = new AcDbLine(AcGePoint3d(10, 0, 0), AcGePoint3d(20, 5, 0));
    modelWall->setLayer(sourceWalls);
    wallLine = append(modelWall, AcDbObjectId::kNull, s);
    probe = append(new QenInsertProbe(AcGePoint3d(3, 4, 0)), AcDbObjectId::kNull, s);

    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(s->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* data = new AcDbXrecord();
    ads_name layerName;
    acdbGetAdsName(layerName, sourceWalls);
    // Group 340 holds an object reference, here in the form of an ads_name. It is what the insert
    // has to translate to a layer of the destination.
    resbuf* chain = acutBuildList(1, L"walls", 340, layerName, 0);
    data->setFromRbChain(chain);
    acutRelRb(chain);
    AcDbObjectId dataId;
    ASSERT_EQ(nod->setAt(L"QEN_DATA", data, dataId), Acad::eOk);
    // Both objects were opened for writing and have to be closed, or the source could not be
    // inserted.
    data->close();
    nod->close();
  }
  void TearDown() override {
    // The source goes before the base class takes down what the test set up.
    source.reset();
    EntityTest::TearDown();
  }

  // The one record of that name in the destination's block table.
  AcDbObjectId destBlock(const wchar_t* name) {
    const auto blocks = records<AcDbBlockTable>(db.get());
    const auto it = blocks.find(name);
    return it == blocks.end() ? AcDbObjectId() : it->second;
  }

  // Checks an inserted entity: its owner, layer and (for references) block are destination
  // records; answers the entity's layer name.
  std::wstring checkInDestination(AcDbObjectId id) {
    // An id knows its database, so a reference that was copied without being translated would
    // still answer the source here.
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    if (entity == nullptr) return {};
    EXPECT_EQ(entity->database(), db.get());
    EXPECT_EQ(entity->ownerId().database(), db.get());
    EXPECT_EQ(entity->layerId().database(), db.get());
    EXPECT_EQ(entity->linetypeId().database(), db.get());
    if (auto* ref = AcDbBlockReference::cast(entity)) {
      EXPECT_EQ(ref->blockTableRecord().database(), db.get());
      EXPECT_TRUE(ref->blockTableRecord().isValid());
    }
    std::wstring layer = entity->layer();
    entity->close();
    return layer;
  }

  std::unique_ptr<AcDbDatabase> source;
  AcDbObjectId sourceWalls, unit, outer, outerRef, wallLine, probe;
};

}  // namespace

TEST_F(Insert, AsNamedBlockBringsEveryRecordOnceAndMapsEveryId) {
  // The destination has a wall layer of its own: it is kept.
  const AcDbObjectId destWalls = addLayer(db.get(), L"WALLS", 5);
  // Both drawings now have a "*U0" with different contents: a circle here, a line in the source.
  makeBlock(L"*U", {new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 4.0)});
  // The filed bytes are kept to compare with after the insert, which must only read from the
  // source.
  const std::vector<std::uint8_t> sourceState = enttest::filedState(outerRef);

  AcDbObjectId plan;
  ASSERT_EQ(db->insert(plan, L"Plan", source.get()), Acad::eOk);
  ASSERT_TRUE(plan.isValid());
  EXPECT_EQ(destBlock(L"Plan"), plan);
  // The source has two probes, one in "Outer" and one in model space. Exactly two entries mean
  // that each was cloned once, although "Outer" is reached both as a block and through its
  // reference.
  EXPECT_EQ(QenInsertProbe::contexts, std::vector<AcDb::DeepCloneType>(2, AcDb::kDcInsert));

  const auto layers = records<AcDbLayerTable>(db.get());
  ASSERT_EQ(layers.count(L"WALLS"), 1u);
  EXPECT_EQ(layers.count(L"Walls"), 0u) << "names compare ignoring case: the layer arrives once";
  EXPECT_EQ(layers.at(L"WALLS"), destWalls);
  AcDbLayerTableRecord* walls = nullptr;
  ASSERT_EQ(acdbOpenObject(walls, destWalls, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(walls->color().colorIndex(), 5) << "the destination's record stays as it was";
  walls->close();

  // The model space became "Plan": the reference, the wall and the probe, in their order.
  const std::vector<AcDbObjectId> inPlan = entitiesOf(plan);
  ASSERT_EQ(inPlan.size(), 3u);
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, inPlan[0], AcDb::kForRead), Acad::eOk);
  // The id is taken before closing; the contents of the block it names are checked further down.
  const AcDbObjectId outerCopy = ref->blockTableRecord();
  ref->close();
  EXPECT_EQ(outerCopy, destBlock(L"Outer"));
  EXPECT_EQ(checkInDestination(inPlan[1]), L"WALLS");
  for (const AcDbObjectId& id : inPlan) {
    checkInDestination(id);
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(entity->ownerId(), plan);
    entity->close();
  }

  // The nested references point to the one copy of "Unit"; the wall in "Outer" to the kept layer.
  const std::vector<AcDbObjectId> inOuter = entitiesOf(outerCopy);
  // Two references, the wall and the probe, in the order in which they were given to makeBlock.
  ASSERT_EQ(inOuter.size(), 4u);
  for (int i : {0, 1}) {
    ASSERT_EQ(acdbOpenObject(ref, inOuter[i], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(ref->blockTableRecord(), destBlock(L"Unit"));
    ref->close();
  }
  for (const AcDbObjectId& id : inOuter) {
    checkInDestination(id);
  }
  EXPECT_EQ(checkInDestination(inOuter[2]), L"WALLS");
  EXPECT_EQ(entitiesOf(destBlock(L"Unit")).size(), 2u);

  // The anonymous block got a number of its own next to the destination's.
  const auto blocks = records<AcDbBlockTable>(db.get());
  EXPECT_EQ(blocks.count(L"*U0"), 1u);
  // Sharing "*U0" by name would have mixed up two unrelated blocks. The source's line arrives as
  // "*U1" instead.
  ASSERT_EQ(blocks.count(L"*U1"), 1u);
  ASSERT_EQ(entitiesOf(blocks.at(L"*U1")).size(), 1u);

  // The XRecord came along, its layer reference translated.
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObjectId dataId;
  ASSERT_EQ(nod->getAt(L"QEN_DATA", dataId), Acad::eOk);
  EXPECT_TRUE(nod->has(L"ACAD_GROUP"));
  nod->close();
  AcDbXrecord* data = nullptr;
  ASSERT_EQ(acdbOpenObject(data, dataId, AcDb::kForRead), Acad::eOk);
  resbuf* chain = nullptr;
  ASSERT_EQ(data->rbChain(&chain), Acad::eOk);
  data->close();
  ASSERT_NE(chain, nullptr);
  ASSERT_NE(chain->rbnext, nullptr);
  AcDbObjectId pointed;
  // The second item is the layer reference. It must resolve to the destination's own "WALLS",
  // because the source's "Walls" was not copied.
  ASSERT_EQ(acdbGetObjectId(pointed, chain->rbnext->resval.rlname), Acad::eOk);
  acutRelRb(chain);
  EXPECT_EQ(pointed, destWalls);

  // The source is unchanged; a second insert adds a block and reuses every other record.
  EXPECT_EQ(enttest::filedState(outerRef), sourceState);
  EXPECT_EQ(entitiesOf(source->currentSpaceId()).size(), 3u);
  AcDbObjectId again;
  ASSERT_EQ(db->insert(again, L"Plan 2", source.get()), Acad::eOk);
  const auto after = records<AcDbBlockTable>(db.get());
  EXPECT_EQ(after.at(L"Outer"), outerCopy);
  // "Outer" and "Unit" are found by name and reused, but anonymous blocks are not matched that
  // way, so each insert brings one more.
  EXPECT_EQ(after.size(), blocks.size() + 2) << "\"Plan 2\" and one more anonymous block";
  EXPECT_EQ(records<AcDbLayerTable>(db.get()).size(), layers.size());
}

TEST_F(Insert, WithTransformMovesTheModelSpaceEntitiesIntoModelSpace) {
  // The right factor acts first: the point (1, 0, 0) is turned to (0, 1, 0) and then moved to (10,
  // 21, 0).
  const AcGeMatrix3d xform =
      AcGeMatrix3d::translation(AcGeVector3d(10, 20, 0)) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
  const std::vector<AcDbObjectId> before = entitiesOf(db->currentSpaceId());
  ASSERT_EQ(db->insert(xform, source.get()), Acad::eOk);
  EXPECT_EQ(QenInsertProbe::contexts, std::vector<AcDb::DeepCloneType>(2, AcDb::kDcInsert));

  const std::vector<AcDbObjectId> after = entitiesOf(db->currentSpaceId());
  ASSERT_EQ(after.size(), before.size() + 3);
  const std::vector<AcDbObjectId> sources = {outerRef, wallLine, probe};
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The new entities follow those already there, in the order they have in the source.
    const AcDbObjectId inserted = after[before.size() + i];
    checkInDestination(inserted);
    // A quarter turn maps an upright box onto an upright box, so transforming the extents gives
    // the exact result. The wall from (10, 0) to (20, 5) ends with the box (5, 30) to (10, 40). At
    // a slanted angle the transformed box could be larger than the entity's own.
    AcDbExtents expected = enttest::extentsOf(sources[i]);
    expected.transformBy(xform);
    expectExtents(enttest::extentsOf(inserted), expected.minPoint(), expected.maxPoint());
  }
  // No layer of that name existed here beforehand, so the source's record arrives with its own
  // spelling.
  EXPECT_EQ(checkInDestination(after[before.size() + 1]), L"Walls");
  EXPECT_EQ(records<AcDbLayerTable>(db.get()).count(L"Walls"), 1u);
  // The block contents stay in block coordinates.
  const AcDbObjectId unitCopy = destBlock(L"Unit");
  ASSERT_FALSE(unitCopy.isNull());
  // The matrix acts on the reference to "Outer". Applying it to the block's entities as well would
  // move them twice.
  expectExtents(enttest::extentsOf(entitiesOf(unitCopy)[0]), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));

  // A second insert of the same drawing shares the blocks and the layer.
  ASSERT_EQ(db->insert(AcGeMatrix3d(), source.get()), Acad::eOk);
  EXPECT_EQ(destBlock(L"Unit"), unitCopy);
  EXPECT_EQ(records<AcDbLayerTable>(db.get()).count(L"Walls"), 1u);
  // Three entities from each of the two inserts; model space entities are not shared as blocks and
  // layers are.
  EXPECT_EQ(entitiesOf(db->currentSpaceId()).size(), before.size() + 6);
}

TEST_F(Insert, RefusesItselfAndBadArgumentsWithoutChangingAnything) {
  // Both counts are taken before the first call and compared after the last one, so a call that
  // fails halfway would show.
  const std::size_t blocks = records<AcDbBlockTable>(db.get()).size();
  const std::size_t entities = entitiesOf(db->currentSpaceId()).size();
  AcDbObjectId id;
  EXPECT_EQ(db->insert(id, L"Self", db.get()), Acad::eInvalidInput);
  EXPECT_EQ(db->insert(AcGeMatrix3d(), db.get()), Acad::eInvalidInput);
  EXPECT_EQ(db->insert(AcGeMatrix3d(), nullptr), Acad::eNoDatabase);
  EXPECT_EQ(db->insert(id, L"None", nullptr), Acad::eNoDatabase);
  EXPECT_EQ(db->insert(id, L"", source.get()), Acad::eInvalidInput);
  EXPECT_EQ(db->insert(id, L"A<B", source.get()), Acad::eInvalidSymbolTableName);
  EXPECT_EQ(db->insert(id, ACDB_MODEL_SPACE, source.get()), Acad::eDuplicateKey);
  // "outer" equals the source's "Outer" when case is ignored, and the source's model space holds a
  // reference to "Outer". The new block would then contain a reference to itself.
  EXPECT_EQ(db->insert(id, L"outer", source.get()), Acad::eInvalidInput) << "the block would hold itself";
  // An object of the source open for writing would be copied half-made.
  AcDbEntity* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, wallLine, AcDb::kForWrite), Acad::eOk);
  // The lock is on a single line in model space, and it is enough to refuse the whole insert.
  EXPECT_EQ(db->insert(id, L"Busy", source.get()), Acad::eWasOpenForWrite);
  open->close();
  // A table of the destination that cannot take the records: nothing is inserted.
  AcDbLayerTable* layers = nullptr;
  // Here the lock is in the destination, and both forms of insert must notice it before they add
  // anything.
  ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(db->insert(id, L"Locked", source.get()), Acad::eWasOpenForWrite);
  EXPECT_EQ(db->insert(AcGeMatrix3d(), source.get()), Acad::eWasOpenForWrite);
  layers->close();
  // None of the refused calls may leave an id behind.
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(records<AcDbBlockTable>(db.get()).size(), blocks);
  EXPECT_EQ(entitiesOf(db->currentSpaceId()).size(), entities);
}

TEST_F(Insert, EntityRefusingTheTransformIsReportedAndTheOthersAreMoved) {
  AcDbDatabase other(true, true);
  append(new AcDbCircle(AcGePoint3d(), AcGeVector3d::kZAxis, 1.0), AcDbObjectId::kNull, &other);
  append(new AcDbLine(AcGePoint3d(), AcGePoint3d(1, 1, 0)), AcDbObjectId::kNull, &other);
  AcGeMatrix3d stretch;
  // The matrix starts as identity, so this doubles y alone. A circle cannot become the ellipse
  // that would result, while a line can take any such scaling.
  stretch.entry[1][1] = 2.0;
  EXPECT_EQ(db->insert(stretch, &other), Acad::eCannotScaleNonUniformly);
  const std::vector<AcDbObjectId> inserted = entitiesOf(db->currentSpaceId());
  // The circle stays in the drawing although it refused the matrix. The error reports it but does
  // not undo the insert.
  ASSERT_EQ(inserted.size(), 2u);
  // The line came second in the source: its end (1, 1, 0) becomes (1, 2, 0).
  expectExtents(enttest::extentsOf(inserted[1]), AcGePoint3d(0, 0, 0), AcGePoint3d(1, 2, 0));
}

namespace {

// Adds an XRecord holding the chain (released) to the named-object dictionary; answers its id.
AcDbObjectId addNamedXrecord(AcDbDatabase* into, const wchar_t* key, resbuf* chain) {
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(into->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* data = new AcDbXrecord();
  data->setFromRbChain(chain);
  acutRelRb(chain);
  AcDbObjectId id;
  // With the key "*" the dictionary makes up the real key, so the returned id is the dependable
  // way to find the entry again.
  EXPECT_EQ(nod->setAt(key, data, id), Acad::eOk);
  data->close();
  nod->close();
  return id;
}

// The XRecord's text and the id it points to (null when none).
void readXrecord(AcDbObjectId id, std::wstring& text, AcDbObjectId& pointed) {
  // The results go through parameters because the ASSERT macros need a void function. They are
  // cleared first, since a failed ASSERT leaves just this function and the caller goes on with
  // what it was given.
  text.clear();
  pointed.setNull();
  AcDbXrecord* data = nullptr;
  ASSERT_EQ(acdbOpenObject(data, id, AcDb::kForRead), Acad::eOk);
  resbuf* chain = nullptr;
  ASSERT_EQ(data->rbChain(&chain), Acad::eOk);
  data->close();
  ASSERT_NE(chain, nullptr);
  text = chain->resval.rstring;
  // The reference is optional: a chain with text alone leaves pointed null.
  if (chain->rbnext) {
    EXPECT_EQ(acdbGetObjectId(pointed, chain->rbnext->resval.rlname), Acad::eOk);
  }
  acutRelRb(chain);
}

}  // namespace

TEST_F(Insert, ANamedObjectKeyBothHaveKeepsTheDestinationsEntryAndReferencesFollowIt) {
  // Under each key the destination has an XRecord of its own and the source one that another
  // source XRecord points to; anonymous entries ("*" asks for a fresh "*A…" key) are not shared.
  struct Case {
    const wchar_t* key;
    bool shared;
    AcDbObjectId destEntry, destKeyed;
    std::wstring refKey;
  };
  // A star at the front is not enough to make a key anonymous: "*QEN_SHARED" is matched like an
  // ordinary key, and just the bare "*" asks for a fresh one.
  std::vector<Case> cases = {{L"QEN_SHARED", true, {}, {}, L"QEN_REF1"},
                             {L"*QEN_SHARED", true, {}, {}, L"QEN_REF2"},
                             {L"*", false, {}, {}, L"QEN_REF3"}};
  for (Case& c : cases) {
    c.destEntry = addNamedXrecord(db.get(), c.key, acutBuildList(1, L"destination", 0));
    const AcDbObjectId sourceEntry = addNamedXrecord(source.get(), c.key, acutBuildList(1, L"source", 0));
    ads_name entryName;
    acdbGetAdsName(entryName, sourceEntry);
    // The reference is built from the source's entry, so it can lead to the destination's entry
    // only if the insert maps one to the other.
    addNamedXrecord(source.get(), c.refKey.c_str(), acutBuildList(1, L"ref", 340, entryName, 0));
  }

  AcDbObjectId plan;
  ASSERT_EQ(db->insert(plan, L"Plan", source.get()), Acad::eOk);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::wstring text;
    AcDbObjectId pointed;
    readXrecord(c.destEntry, text, pointed);
    EXPECT_EQ(text, L"destination") << "the destination's XRecord stays as it was";
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    std::wstring destKey;
    // Looked up by id and not by key, because the entry added under "*" has a key the test does
    // not know.
    EXPECT_EQ(nod->nameAt(c.destEntry, destKey), Acad::eOk) << "and keeps its key";
    AcDbObjectId refId;
    EXPECT_EQ(nod->getAt(c.refKey.c_str(), refId), Acad::eOk);
    nod->close();
    ASSERT_FALSE(refId.isNull());
    readXrecord(refId, text, pointed);
    EXPECT_EQ(text, L"ref");
    // Checked for both kinds of key: a reference left pointing into the source would break once
    // the source is gone.
    ASSERT_EQ(pointed.database(), db.get());
    if (c.shared) {
      EXPECT_EQ(pointed, c.destEntry) << "the reference to the source's entry follows the destination's";
    } else {
      EXPECT_NE(pointed, c.destEntry) << "the source's anonymous entry arrives as one of its own";
      // refId is reused here as a place for the second result. The entry it is read from holds
      // text and no reference.
      readXrecord(pointed, text, refId);
      EXPECT_EQ(text, L"source");
    }
  }
}
