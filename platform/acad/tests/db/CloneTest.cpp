/*
 * Follows objects through deep cloning within a drawing and wblock cloning into another one. Each
 * test builds its sources in a scope that closes them, clones by id with an AcDbIdMapping, and
 * then uses that map to get from a source id to its copy. The checks cover what comes along with
 * an object, where the copy is placed, how references are redirected and what happens when a name
 * is already taken.
 */
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <cstring>

#include "DbTestSupport.h"

namespace {

// compute looks up the pair's key and fills in its value. A source that was not cloned gives a
// null id, which the tests check before they open a copy.
AcDbObjectId mapped(const AcDbIdMapping& map, AcDbObjectId key) {
  AcDbIdPair pair(key, {}, false);
  return map.compute(pair) ? pair.value() : AcDbObjectId();
}

// Object b points to a, and a owns an extension dictionary with one record, so a single clone call
// has to deal with both a reference and owned objects.
TEST(CloneTest, DeepCloneTranslatesReferencesAndClonesOwnedObjects) {
  AcDbDatabase db;
  const AcDbObjectId a = addTestObject(db, L"a", 1);
  const AcDbObjectId b = addTestObject(db, L"b", 2);
  {
    AcDbObjectPointer<QenDbTestObject> obj(b, AcDb::kForWrite);
    obj->setReference(a);
  }
  {
    AcDbObjectPointer<QenDbTestObject> obj(a, AcDb::kForWrite);
    obj->createExtensionDictionary();
    AcDbDictionaryPointer xdict(obj->extensionDictionary(), AcDb::kForWrite);
    addTo(xdict.object(), L"inner", new AcDbXrecord());
  }
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(a);
  ids.append(b);
  ASSERT_EQ(db.deepCloneObjects(ids, db.namedObjectsDictionaryId(), map), Acad::eOk);
  const AcDbObjectId ca = mapped(map, a);
  const AcDbObjectId cb = mapped(map, b);
  ASSERT_FALSE(ca.isNull());
  ASSERT_FALSE(cb.isNull());
  EXPECT_NE(ca, a);
  EXPECT_EQ(valueOf(ca), 1);
  AcDbObjectPointer<QenDbTestObject> cloneB(cb);
  // The copy of b must point to the copy of a; still finding a here would mean that the reference
  // was copied without translation.
  EXPECT_EQ(cloneB->reference(), ca);
  AcDbObjectPointer<QenDbTestObject> cloneA(ca);
  EXPECT_FALSE(cloneA->extensionDictionary().isNull());
  AcDbObjectPointer<QenDbTestObject> origA(a);
  // Different ids show that the dictionary was cloned along with its owner and is not shared by
  // both objects.
  EXPECT_NE(cloneA->extensionDictionary(), origA->extensionDictionary());
  AcDbDictionaryPointer xdict(cloneA->extensionDictionary());
  EXPECT_EQ(xdict->ownerId(), ca);
  EXPECT_TRUE(xdict->has(L"inner"));
  // Both keys were taken: the clones got other keys in the same dictionary.
  AcDbDictionaryPointer nod(db.namedObjectsDictionaryId());
  std::wstring key;
  EXPECT_EQ(nod->nameAt(ca, key), Acad::eOk);
  EXPECT_EQ(key, L"$0$a");
}

// The chain to follow is material, extension dictionary, XRecord, layer. Just the material is
// passed in by id, together with the ByLayer material that both drawings have.
TEST(CloneTest, WblockCloneIntoAnotherDrawingWithDuplicateRules) {
  AcDbDatabase source;
  AcDbDatabase target;
  AcDbObjectId custom, layerId;
  {
    AcDbLayerTablePointer layers(&source, AcDb::kForWrite);
    auto* layer = new AcDbLayerTableRecord();
    layer->setName(L"Pipes");
    layers->add(layerId, layer);
    layer->close();
    AcDbDictionaryPointer materials(source.materialDictionaryId(), AcDb::kForWrite);
    auto* material = new AcDbMaterial();
    material->setName(L"Custom");
    custom = addTo(materials.object(), L"Custom", material);
    // addTo has closed the material, so it is opened again by id to receive its extension
    // dictionary.
    AcDbObjectPointer<AcDbMaterial> m(custom, AcDb::kForWrite);
    m->createExtensionDictionary();
    AcDbDictionaryPointer xdict(m->extensionDictionary(), AcDb::kForWrite);
    auto* rec = new AcDbXrecord();
    ads_name name;
    acdbGetAdsName(name, layerId);
    // Group code 340 is a hard pointer, which wblock cloning follows; this is what takes the layer
    // into the other drawing.
    resbuf* chain = acutBuildList(340, name, 0);
    rec->setFromRbChain(chain);
    // The record keeps its own copy of the data, so the list is released here.
    acutRelRb(chain);
    addTo(xdict.object(), L"layer", rec);
  }
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(custom);
  ids.append(source.byLayerMaterial());
  ASSERT_EQ(target.wblockCloneObjects(ids, target.materialDictionaryId(), map, AcDb::kDrcIgnore), Acad::eOk);
  // The target already has a ByLayer material. With duplicates ignored, the source's one is mapped
  // to it and no second one is made.
  EXPECT_EQ(mapped(map, source.byLayerMaterial()), target.byLayerMaterial());
  const AcDbObjectId copy = mapped(map, custom);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy.database(), &target);
  AcDbDictionaryPointer materials(target.materialDictionaryId());
  AcDbObjectId found;
  // Found in lower case although stored as "Custom": dictionary keys ignore case.
  ASSERT_EQ(materials->getAt(L"custom", found), Acad::eOk);
  EXPECT_EQ(found, copy);
  // The layer the XRecord points to came along into the target's layer table.
  AcDbObjectPointer<AcDbMaterial> m(copy);
  AcDbDictionaryPointer xdict(m->extensionDictionary());
  AcDbObjectId recId;
  ASSERT_EQ(xdict->getAt(L"layer", recId), Acad::eOk);
  AcDbObjectPointer<AcDbXrecord> rec(recId);
  resbuf* chain = nullptr;
  // rbChain builds a new list that the caller must release; the layer id is read from it first.
  rec->rbChain(&chain);
  ASSERT_NE(chain, nullptr);
  AcDbObjectId layerCopy;
  acdbGetObjectId(layerCopy, chain->resval.rlname);
  acutRelRb(chain);
  EXPECT_EQ(layerCopy.database(), &target);
  AcDbLayerTablePointer layers(&target);
  AcDbObjectId pipes;
  ASSERT_EQ(layers->getAt(L"Pipes", pipes), Acad::eOk);
  EXPECT_EQ(layerCopy, pipes);
}

// A context set on the map before the call survives if it names a bind, an insert or a wblock; the
// general ones are replaced by kDcWblkObjects.
TEST(CloneTest, WblockCloneKeepsTheContextOfABindOrWblock) {
  AcDbDatabase source;
  AcDbDatabase target;
  AcDbObjectId rec;
  {
    AcDbDictionaryPointer nod(source.namedObjectsDictionaryId(), AcDb::kForWrite);
    rec = addTo(nod.object(), L"REC", new AcDbXrecord());
  }
  const struct {
    AcDb::DeepCloneType preset, used;
  } cases[] = {{AcDb::kDcCopy, AcDb::kDcWblkObjects},   {AcDb::kDcObjects, AcDb::kDcWblkObjects},
               {AcDb::kDcXrefBind, AcDb::kDcXrefBind},  {AcDb::kDcXrefInsert, AcDb::kDcXrefInsert},
               {AcDb::kDcWblock, AcDb::kDcWblock}};
  for (const auto& c : cases) {
    // Every case starts with an empty map, so the pair found for rec comes from this call alone.
    // Names are mangled on conflict because all five passes put a copy of REC into the same
    // dictionary.
    AcDbIdMapping map;
    map.setDeepCloneContext(c.preset);
    AcDbObjectIdArray ids;
    ids.append(rec);
    ASSERT_EQ(target.wblockCloneObjects(ids, target.namedObjectsDictionaryId(), map, AcDb::kDrcMangleName), Acad::eOk);
    EXPECT_EQ(map.deepCloneContext(), c.used) << static_cast<int>(c.preset);
    EXPECT_FALSE(mapped(map, rec).isNull());
  }
  // Deep cloning within a drawing is always kDcObjects.
  AcDbIdMapping map;
  // Preset to a value that the wblock call above would keep, to show that deepCloneObjects
  // overwrites it.
  map.setDeepCloneContext(AcDb::kDcXrefBind);
  AcDbObjectIdArray ids;
  ids.append(rec);
  ASSERT_EQ(source.deepCloneObjects(ids, source.namedObjectsDictionaryId(), map), Acad::eOk);
  EXPECT_EQ(map.deepCloneContext(), AcDb::kDcObjects);
}

TEST(CloneTest, WblockClonedBlockLandsInTheBlockTableWhateverTheOwner) {
  AcDbDatabase source;
  AcDbDatabase target;
  AcDbObjectId block;
  {
    // Both the table and the new record are closed by the end of this scope, the line before its
    // block, so that cloning can open them.
    AcDbBlockTablePointer table(&source, AcDb::kForWrite);
    auto* record = new AcDbBlockTableRecord();
    record->setName(L"Pump");
    ASSERT_EQ(table->add(block, record), Acad::eOk);
    auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    ASSERT_EQ(record->appendAcDbEntity(line), Acad::eOk);
    line->close();
    record->close();
  }
  AcDbIdMapping map;
  AcDbObjectIdArray ids;
  ids.append(block);
  // The owner passed in is a dictionary, yet a block record belongs in the block table. The checks
  // below look at both places and at the owner id of the copy.
  ASSERT_EQ(target.wblockCloneObjects(ids, target.namedObjectsDictionaryId(), map, AcDb::kDrcIgnore), Acad::eOk);
  const AcDbObjectId copy = mapped(map, block);
  ASSERT_FALSE(copy.isNull());
  {
    AcDbBlockTablePointer blocks(&target);
    AcDbObjectId found;
    ASSERT_EQ(blocks->getAt(L"Pump", found), Acad::eOk);
    EXPECT_EQ(found, copy);
  }
  EXPECT_EQ(copy.objectClass(), AcDbBlockTableRecord::desc());
  {
    AcDbDictionaryPointer named(target.namedObjectsDictionaryId());
    EXPECT_FALSE(named->has(L"Pump")) << "not an entry of the named-objects dictionary";
  }
  {
    AcDbObjectPointer<AcDbBlockTableRecord> record(copy);
    ASSERT_EQ(record.openStatus(), Acad::eOk);
    EXPECT_EQ(record->ownerId(), target.blockTableId());
    // The line inside the block was cloned with it.
    EXPECT_EQ(record->entityIds().size(), 1u);
  }

  // A second clone of the name keeps the block that is there (duplicates ignored).
  AcDbIdMapping again;
  // The new map knows nothing of the first call, so the pair for the block can come only from
  // finding "Pump" by name in the target.
  ASSERT_EQ(target.wblockCloneObjects(ids, target.namedObjectsDictionaryId(), again, AcDb::kDrcIgnore), Acad::eOk);
  EXPECT_EQ(mapped(again, block), copy);
}

}  // namespace
