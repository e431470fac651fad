// Deep and wblock cloning.
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcDbSymbolTable.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "DbInternal.h"

using I = AcDbInternals;

namespace {

bool isOwnership(AcDbDwgMemoryFiler::ItemType t) {
  return t == AcDbDwgMemoryFiler::kHardOwnershipId || t == AcDbDwgMemoryFiler::kSoftOwnershipId;
}

// A new object of src's class holding src's data (ids still those of src); the ids src owns
// (and, with hardPointers, the ids it points to hard) are collected.
Acad::ErrorStatus copyForClone(const AcDbObject* src, AcDbObject*& copy, AcDb::FilerType type,
                               std::vector<AcDbObjectId>& owned, std::vector<AcDbObjectId>* hardPointers) {
  copy = nullptr;
  AcRxObject* made = src->isA() ? src->isA()->create() : nullptr;
  AcDbObject* obj = AcDbObject::cast(made);
  if (!obj) {
    delete made;
    return Acad::eCreateFailed;
  }
  AcDbDwgMemoryFiler filer(type, src->database());
  bool ownerSkipped = false;
  filer.setIdTranslator([&](const AcDbObjectId& id, AcDbDwgMemoryFiler::ItemType t) {
    if (!ownerSkipped && t == AcDbDwgMemoryFiler::kSoftPointerId) {
      ownerSkipped = true;  // the first soft pointer of the base fields is the owner
    } else if (!id.isNull()) {
      if (isOwnership(t)) owned.push_back(id);
      else if (hardPointers && t == AcDbDwgMemoryFiler::kHardPointerId) hardPointers->push_back(id);
    }
    return id;
  });
  Acad::ErrorStatus es = src->dwgOutFields(&filer);
  if (es == Acad::eOk) {
    filer.rewind();
    es = obj->dwgInFields(&filer);
  }
  if (es != Acad::eOk) {
    delete obj;
    return es;
  }
  copy = obj;
  return Acad::eOk;
}

// A container that names the source is a clone still to be translated when the source is not
// a primary object or comes from another database; otherwise it is the source's own container.
bool isUntranslatedClone(bool namesSource, const AcDbObject* container, AcDbObjectId source, bool isPrimary) {
  return namesSource && (!isPrimary || container->database() != source.database());
}

// Places the copy in the owner's database: entities appended to a block table record (unless
// the owner is a clone whose list names the source already), other objects added with the
// owner set.
Acad::ErrorStatus place(AcDbObject* copy, AcDbObject* owner, AcDbObjectId source, bool isPrimary) {
  auto* entity = AcDbEntity::cast(copy);
  auto* block = AcDbBlockTableRecord::cast(owner);
  Acad::ErrorStatus es;
  const bool listed =
      block && std::find(block->entityIds().begin(), block->entityIds().end(), source) != block->entityIds().end();
  if (entity && block && !isUntranslatedClone(listed, owner, source, isPrimary)) {
    es = block->appendAcDbEntity(entity);
  } else {
    es = owner->database()->addAcDbObject(copy);
  }
  if (es == Acad::eOk) I::owner(copy) = owner->objectId();
  return es;
}

Acad::ErrorStatus cloneCommon(const AcDbObject* src, AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& map,
                              bool isPrimary, bool wblock) {
  clone = nullptr;
  if (!owner) return Acad::eNullObjectPointer;
  if (!owner->database()) return Acad::eNotInDatabase;
  AcDbIdPair pair(src->objectId(), {}, false);
  if (map.compute(pair) && (pair.isCloned() || !pair.value().isNull())) return Acad::eOk;
  std::vector<AcDbObjectId> owned;
  AcDbObject* copy = nullptr;
  if (const Acad::ErrorStatus es =
          copyForClone(src, copy, wblock ? AcDb::kWblockCloneFiler : AcDb::kDeepCloneFiler, owned, nullptr);
      es != Acad::eOk)
    return es;
  if (const Acad::ErrorStatus es = place(copy, owner, src->objectId(), isPrimary); es != Acad::eOk) {
    delete copy;
    return es;
  }
  map.assign(AcDbIdPair(src->objectId(), copy->objectId(), true, isPrimary, true));
  for (const AcDbObjectId& id : owned) {
    if (id.database() != src->database()) continue;
    AcDbObject* ownedObj = nullptr;
    if (acdbOpenAcDbObject(ownedObj, id, AcDb::kForRead) != Acad::eOk) continue;
    AcDbObject* sub = nullptr;
    if (wblock) ownedObj->wblockClone(copy, sub, map, false);
    else ownedObj->deepClone(copy, sub, map, false);
    if (sub) sub->close();
    ownedObj->close();
  }
  clone = copy;
  return Acad::eOk;
}

// What to do with a source whose key or name is taken in the destination container.
struct Placement {
  bool skip = false;          // map the source to existing instead of cloning
  AcDbObjectId existing;
  std::wstring key;           // dictionary key or record name for the clone
};

std::wstring sourceKey(const AcDbObject* src) {
  if (const auto* rec = AcDbSymbolTableRecord::cast(src)) return rec->name();
  // The owner may be open already (it can be the destination): read it in place.
  std::wstring key;
  AcDbStub* owner = src->ownerId().stub();
  if (const auto* dict = owner ? AcDbDictionary::cast(owner->object) : nullptr) dict->nameAt(src->objectId(), key);
  return key;
}

// A dictionary key asking for a fresh anonymous name ("*A…"): such entries never share a key.
bool isAnonymousKey(const std::wstring& key) {
  return key.size() > 1 && key[0] == L'*' && (key[1] == L'A' || key[1] == L'a');
}

Placement decide(AcDbObject* destOwner, const AcDbObject* src, AcDb::DuplicateRecordCloning drc) {
  Placement p;
  auto* dict = AcDbDictionary::cast(destOwner);
  auto* table = AcDbSymbolTable::cast(destOwner);
  if (!dict && !table) return p;
  p.key = sourceKey(src);
  if (p.key.empty()) p.key = L"*";
  // An anonymous block is a block of its own wherever it goes: the table numbers it afresh.
  if (const auto* block = AcDbBlockTableRecord::cast(src); block && table && block->isAnonymous()) {
    p.key = L"*U";
    return p;
  }
  if (p.key == L"*" || (p.key.size() > 1 && p.key[0] == L'*' && dict)) {
    if (dict && isAnonymousKey(p.key)) p.key = L"*";
    return p;
  }
  AcDbObjectId existing;
  const bool taken = dict ? dict->getAt(p.key.c_str(), existing) == Acad::eOk : table->getAt(p.key.c_str(), existing) == Acad::eOk;
  if (!taken) return p;
  switch (drc) {
    case AcDb::kDrcIgnore:
    case AcDb::kDrcUnmangleName:
      p.skip = true;
      p.existing = existing;
      break;
    case AcDb::kDrcReplace:
      if (table) {
        p.skip = true;
        p.existing = existing;
      }
      break;
    default:
      for (int n = 0;; ++n) {
        std::wstring candidate = L"$" + std::to_wstring(n) + L"$" + p.key;
        const bool used = dict ? dict->has(candidate.c_str()) : table->has(candidate.c_str());
        if (!used) {
          p.key = candidate;
          break;
        }
      }
      break;
  }
  return p;
}

// Enters the clone in the destination container, unless that is a clone itself that names the
// source already (the translation re-points it).
void enterIntoContainer(AcDbObject* destOwner, AcDbObject* clone, AcDbObjectId source, bool isPrimary,
                        const Placement& p) {
  // A clone that placed itself (an entry of another container, or listed already) stays there.
  if (clone->ownerId() != destOwner->objectId()) return;
  if (auto* dict = AcDbDictionary::cast(destOwner)) {
    if (dict->has(clone->objectId())) return;
    if (isUntranslatedClone(dict->has(source), destOwner, source, isPrimary)) return;
    AcDbObjectId id;
    dict->setAt(p.key.c_str(), clone, id);
  } else if (auto* table = AcDbSymbolTable::cast(destOwner)) {
    if (isUntranslatedClone(table->has(source), destOwner, source, isPrimary)) return;
    if (auto* rec = AcDbSymbolTableRecord::cast(clone)) {
      I::owner(rec).setNull();
      if (p.key != rec->name()) rec->setName(p.key.c_str());
      table->add(rec);
    }
  }
}

// Clones one object (primary or found later) into destOwner under the rules of drc.
void cloneInto(AcDbObject* src, AcDbObject* destOwner, AcDbIdMapping& map, bool wblock, bool isPrimary,
               AcDb::DuplicateRecordCloning drc) {
  const Placement p = decide(destOwner, src, drc);
  if (p.skip) {
    const bool replace = drc == AcDb::kDrcReplace;
    if (replace) {
      AcDbObject* existing = nullptr;
      if (acdbOpenAcDbObject(existing, p.existing, AcDb::kForWrite) == Acad::eOk) {
        // The record keeps its name; the data and references come from the source.
        std::wstring name;
        if (auto* rec = AcDbSymbolTableRecord::cast(existing)) name = rec->name();
        const AcDbObjectId owner = existing->ownerId();
        const AcDbObjectId xdict = existing->extensionDictionary();
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, src->database());
        src->dwgOutFields(&filer);
        filer.rewind();
        existing->dwgInFields(&filer);
        I::owner(existing) = owner;
        I::xDict(existing) = xdict;
        existing->close();
      }
    }
    map.assign(AcDbIdPair(src->objectId(), p.existing, replace, isPrimary, true));
    return;
  }
  AcDbObject* clone = nullptr;
  const Acad::ErrorStatus es =
      wblock ? src->wblockClone(destOwner, clone, map, isPrimary) : src->deepClone(destOwner, clone, map, isPrimary);
  if (es == Acad::eOk && clone) {
    enterIntoContainer(destOwner, clone, src->objectId(), isPrimary, p);
    clone->close();
  }
}

void ensureRegApps(AcDbDatabase* dest, const AcDbObject* obj) {
  resbuf* xdata = obj->xData();
  if (!xdata) return;
  AcDbRegAppTable* table = nullptr;
  if (dest->getRegAppTable(table, AcDb::kForWrite) == Acad::eOk) {
    for (resbuf* rb = xdata; rb; rb = rb->rbnext)
      if (rb->restype == AcDb::kDxfRegAppName && rb->resval.rstring && !table->has(rb->resval.rstring)) {
        auto* rec = new AcDbRegAppTableRecord();
        rec->setName(rb->resval.rstring);
        if (table->add(rec) == Acad::eOk) rec->close();
        else delete rec;
      }
    table->close();
  }
  acutRelRb(xdata);
}

// Re-files every clone with its ids translated through the map. From another database, ids
// the map does not name are dropped and the registered applications of extended data come along.
void translate(AcDbIdMapping& map, AcDbDatabase* dest, bool fromOtherDb) {
  for (std::size_t i = 0; i < map.size(); ++i) {
    const AcDbIdPair pair = map.pairAt(i);
    if (!pair.isCloned() || pair.value().isNull()) continue;
    AcDbObject* clone = nullptr;
    if (acdbOpenAcDbObject(clone, pair.value(), AcDb::kForWrite, true) != Acad::eOk) continue;
    auto mapped = [&](const AcDbObjectId& id) {
      if (id.isNull()) return id;
      AcDbIdPair p(id, {}, false);
      if (map.compute(p)) return p.value();
      return fromOtherDb && id.database() != dest ? AcDbObjectId() : id;
    };
    // Persistent reactors that were not cloned along are dropped.
    std::vector<AcDbObjectId> reactors;
    if (const AcDbVoidPtrArray* list = clone->reactors())
      for (void* r : *list)
        if (acdbIsPersistentReactor(r)) {
          AcDbIdPair p(acdbPersistentReactorObjectId(r), {}, false);
          if (map.compute(p) && !p.value().isNull()) reactors.push_back(p.value());
        }
    const AcDbObjectId owner = clone->ownerId();
    AcDbDwgMemoryFiler filer(AcDb::kIdXlateFiler, dest);
    filer.setIdTranslator([&](const AcDbObjectId& id, AcDbDwgMemoryFiler::ItemType) { return mapped(id); });
    clone->dwgOutFields(&filer);
    filer.rewind();
    clone->dwgInFields(&filer);
    I::owner(clone) = owner;
    if (AcDbObjectExtras* extras = I::extrasIfAny(clone)) {
      AcDbVoidPtrArray kept;
      for (void* r : extras->reactors)
        if (!acdbIsPersistentReactor(r)) kept.append(r);
      extras->reactors = std::move(kept);
    }
    for (const AcDbObjectId& r : reactors) clone->addPersistentReactor(r);
    if (fromOtherDb) ensureRegApps(dest, clone);
    clone->close();
  }
}

// Wblock: objects the clones point to hard come along, into the containers their owners map to.
void cloneHardPointers(AcDbIdMapping& map, AcDbDatabase* dest, AcDb::DuplicateRecordCloning drc) {
  for (std::size_t i = 0; i < map.size(); ++i) {
    const AcDbIdPair pair = map.pairAt(i);
    if (!pair.isCloned()) continue;
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, pair.key(), AcDb::kForRead, true) != Acad::eOk) continue;
    std::vector<AcDbObjectId> hard;
    AcDbDwgMemoryFiler filer(AcDb::kWblockCloneFiler, src->database());
    filer.setIdTranslator([&](const AcDbObjectId& id, AcDbDwgMemoryFiler::ItemType t) {
      if (t == AcDbDwgMemoryFiler::kHardPointerId && !id.isNull()) hard.push_back(id);
      return id;
    });
    src->dwgOutFields(&filer);
    const AcDbDatabase* origin = src->database();
    src->close();
    for (const AcDbObjectId& id : hard) {
      AcDbIdPair known(id, {}, false);
      if (id.database() != origin || map.compute(known)) continue;
      AcDbObject* target = nullptr;
      if (acdbOpenAcDbObject(target, id, AcDb::kForRead) != Acad::eOk) continue;
      AcDbIdPair ownerPair(target->ownerId(), {}, false);
      AcDbObject* destOwner = nullptr;
      if (map.compute(ownerPair) && acdbOpenAcDbObject(destOwner, ownerPair.value(), AcDb::kForWrite) == Acad::eOk) {
        cloneInto(target, destOwner, map, true, false, drc);
        destOwner->close();
      }
      target->close();
    }
  }
}

// Source roots stand for the destination's own.
void mapRoots(AcDbDatabase* from, AcDbDatabase* to, AcDbIdMapping& map) {
  const std::pair<AcDbObjectId, AcDbObjectId> roots[] = {
      {from->blockTableId(), to->blockTableId()},         {from->layerTableId(), to->layerTableId()},
      {from->linetypeTableId(), to->linetypeTableId()},   {from->textStyleTableId(), to->textStyleTableId()},
      {from->viewTableId(), to->viewTableId()},           {from->UCSTableId(), to->UCSTableId()},
      {from->viewportTableId(), to->viewportTableId()},   {from->regAppTableId(), to->regAppTableId()},
      {from->dimStyleTableId(), to->dimStyleTableId()},   {from->namedObjectsDictionaryId(), to->namedObjectsDictionaryId()},
      {from->currentSpaceId(), to->currentSpaceId()}};
  for (const auto& [a, b] : roots) {
    AcDbIdPair known(a, {}, false);
    if (!a.isNull() && !b.isNull() && !map.compute(known)) map.assign(AcDbIdPair(a, b, false, false, true));
  }
}

Acad::ErrorStatus cloneObjects(AcDbDatabase* dest, const AcDbObjectIdArray& ids, AcDbObjectId ownerId, AcDbIdMapping& map,
                               bool wblock, AcDb::DuplicateRecordCloning drc, bool deferXlation) {
  if (ownerId.isNull()) return Acad::eNullObjectId;
  if (ownerId.database() != dest) return Acad::eWrongDatabase;
  AcDbDatabase* origin = nullptr;
  for (const AcDbObjectId& id : ids) {
    if (id.isNull()) return Acad::eNullObjectId;
    if (!origin) origin = id.database();
    if (id.database() != origin || (!wblock && origin != dest)) return Acad::eWrongDatabase;
  }
  map.setDestDb(dest);
  map.setOrigDb(origin ? origin : dest);
  // The host's wblock, xref bind and bind-insert run this clone with their context set already.
  const AcDb::DeepCloneType preset = map.deepCloneContext();
  const bool wblockFamily = preset == AcDb::kDcWblock || preset == AcDb::kDcXrefBind || preset == AcDb::kDcXrefInsert;
  map.setDeepCloneContext(wblock ? (wblockFamily ? preset : AcDb::kDcWblkObjects) : AcDb::kDcObjects);
  map.setDuplicateRecordCloning(drc);
  if (wblock && origin && origin != dest) mapRoots(origin, dest, map);

  AcDbObject* destOwner = nullptr;
  if (const Acad::ErrorStatus es = acdbOpenAcDbObject(destOwner, ownerId, AcDb::kForWrite); es != Acad::eOk) return es;
  for (const AcDbObjectId& id : ids) {
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, id, AcDb::kForRead) != Acad::eOk) continue;
    // A wblock-cloned block definition goes into the block table, whatever owner was given (not
    // cloned when the table cannot be written).
    if (wblock && AcDbBlockTableRecord::cast(src) && ownerId != dest->blockTableId()) {
      AcDbObject* blocks = nullptr;
      if (acdbOpenAcDbObject(blocks, dest->blockTableId(), AcDb::kForWrite) == Acad::eOk) {
        cloneInto(src, blocks, map, wblock, true, drc);
        blocks->close();
      }
    } else {
      cloneInto(src, destOwner, map, wblock, true, drc);
    }
    src->close();
  }
  destOwner->close();
  if (wblock && origin != dest) cloneHardPointers(map, dest, drc);
  if (!deferXlation) translate(map, dest, wblock && origin != dest);
  return Acad::eOk;
}

// ---- insert: a whole drawing deep-cloned into another ---------------------------------------------

// Ids of the live entries of a symbol table or block table record (empty when it does not open).
std::vector<AcDbObjectId> liveEntries(AcDbObjectId containerId) {
  std::vector<AcDbObjectId> ids;
  AcDbObject* container = nullptr;
  if (acdbOpenAcDbObject(container, containerId, AcDb::kForRead) != Acad::eOk) return ids;
  if (const auto* table = AcDbSymbolTable::cast(container)) ids = table->recordIds();
  else if (const auto* block = AcDbBlockTableRecord::cast(container)) ids = block->entityIds();
  container->close();
  std::erase_if(ids, [](const AcDbObjectId& id) { return !id.isValid() || id.isErased(); });
  return ids;
}

// Clones each source object not mapped yet into the destination container; a name the
// destination has already keeps the destination's object.
Acad::ErrorStatus cloneEach(const std::vector<AcDbObjectId>& ids, AcDbObjectId destId, AcDbIdMapping& map,
                            bool isPrimary) {
  AcDbObject* dest = nullptr;
  if (const Acad::ErrorStatus es = acdbOpenAcDbObject(dest, destId, AcDb::kForWrite); es != Acad::eOk) return es;
  for (const AcDbObjectId& id : ids) {
    AcDbIdPair known(id, {}, false);
    if (map.compute(known)) continue;
    AcDbObject* src = nullptr;
    if (acdbOpenAcDbObject(src, id, AcDb::kForRead) != Acad::eOk) continue;
    cloneInto(src, dest, map, false, isPrimary, AcDb::kDrcIgnore);
    src->close();
  }
  dest->close();
  return Acad::eOk;
}

bool isDictionary(AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return false;
  const bool dict = AcDbDictionary::cast(obj) != nullptr;
  obj->close();
  return dict;
}

// Entries of the source dictionary go into the destination's: a dictionary under a key both
// have is merged entry by entry, any other entry under a taken key keeps the destination's and
// references to the source's are translated to it. Anonymous entries arrive under fresh keys;
// an entry cloned or mapped already in this insert stays so.
Acad::ErrorStatus mergeDictionary(AcDbObjectId sourceId, AcDbObjectId destId, AcDbIdMapping& map) {
  map.assign(AcDbIdPair(sourceId, destId, false, false, true));
  std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
  {
    AcDbDictionary* source = nullptr;
    if (const Acad::ErrorStatus es = acdbOpenObject(source, sourceId, AcDb::kForRead); es != Acad::eOk) return es;
    std::unique_ptr<AcDbDictionaryIterator> it(source->newIterator());
    for (; !it->done(); it->next()) entries.emplace_back(it->name(), it->objectId());
    source->close();
  }
  std::vector<AcDbObjectId> toClone;
  for (const auto& [key, id] : entries) {
    if (AcDbIdPair known(id, {}, false); map.compute(known)) continue;
    AcDbObjectId existing;
    {
      AcDbDictionary* dest = nullptr;
      if (const Acad::ErrorStatus es = acdbOpenObject(dest, destId, AcDb::kForRead); es != Acad::eOk) return es;
      if (dest->getAt(key.c_str(), existing) != Acad::eOk) existing.setNull();
      dest->close();
    }
    if (existing.isNull() || isAnonymousKey(key)) {
      toClone.push_back(id);
    } else if (isDictionary(id) && isDictionary(existing)) {
      if (const Acad::ErrorStatus es = mergeDictionary(id, existing, map); es != Acad::eOk) return es;
    } else {
      map.assign(AcDbIdPair(id, existing, false, false, true));
    }
  }
  return cloneEach(toClone, destId, map, false);
}

Acad::ErrorStatus checkWritable(AcDbObjectId id) {
  AcDbObject* obj = nullptr;
  const Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, AcDb::kForWrite);
  if (es == Acad::eOk) obj->close();
  return es;
}

AcDbObjectId paperSpaceOf(AcDbDatabase* db) {
  AcDbBlockTable* table = nullptr;
  AcDbObjectId id;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return id;
  if (table->getAt(ACDB_PAPER_SPACE, id) != Acad::eOk) id.setNull();
  table->close();
  return id;
}

// Every record of the source's symbol tables, the entries of its named-object dictionary and
// its model-space entities (into destSpace) are deep-cloned with the context kDcInsert and
// translated; inserted answers the clones of the model-space entities.
Acad::ErrorStatus insertDatabase(AcDbDatabase* dest, AcDbDatabase* source, AcDbObjectId destSpace,
                                 std::vector<AcDbObjectId>& inserted) {
  AcDbIdMapping map;
  map.setDestDb(dest);
  map.setOrigDb(source);
  map.setDeepCloneContext(AcDb::kDcInsert);
  map.setDuplicateRecordCloning(AcDb::kDrcIgnore);
  map.assign(AcDbIdPair(source->currentSpaceId(), destSpace, false, false, true));
  const AcDbObjectId sourcePaper = paperSpaceOf(source), destPaper = paperSpaceOf(dest);
  if (!sourcePaper.isNull() && !destPaper.isNull()) map.assign(AcDbIdPair(sourcePaper, destPaper, false, false, true));
  mapRoots(source, dest, map);

  // Records first (the tables in the order their records refer to each other), then the
  // model-space entities, then the dictionaries.
  const std::pair<AcDbObjectId, AcDbObjectId> tables[] = {
      {source->regAppTableId(), dest->regAppTableId()},       {source->linetypeTableId(), dest->linetypeTableId()},
      {source->textStyleTableId(), dest->textStyleTableId()}, {source->layerTableId(), dest->layerTableId()},
      {source->dimStyleTableId(), dest->dimStyleTableId()},   {source->viewTableId(), dest->viewTableId()},
      {source->UCSTableId(), dest->UCSTableId()},             {source->viewportTableId(), dest->viewportTableId()},
      {source->blockTableId(), dest->blockTableId()}};
  // Every destination container must take the clones before anything is cloned.
  for (const auto& [from, to] : tables)
    if (const Acad::ErrorStatus es = checkWritable(to); es != Acad::eOk) return es;
  for (const AcDbObjectId& id : {destSpace, dest->namedObjectsDictionaryId()})
    if (const Acad::ErrorStatus es = checkWritable(id); es != Acad::eOk) return es;

  for (const auto& [from, to] : tables)
    if (const Acad::ErrorStatus es = cloneEach(liveEntries(from), to, map, false); es != Acad::eOk) return es;
  const std::vector<AcDbObjectId> entities = liveEntries(source->currentSpaceId());
  if (const Acad::ErrorStatus es = cloneEach(entities, destSpace, map, true); es != Acad::eOk) return es;
  if (const Acad::ErrorStatus es = mergeDictionary(source->namedObjectsDictionaryId(), dest->namedObjectsDictionaryId(), map);
      es != Acad::eOk)
    return es;
  translate(map, dest, true);

  for (const AcDbObjectId& id : entities) {
    AcDbIdPair pair(id, {}, false);
    if (map.compute(pair) && pair.isCloned() && !pair.value().isNull()) inserted.push_back(pair.value());
  }
  return Acad::eOk;
}

// Why the source cannot be inserted into dest: the same database, or objects of it still open
// for writing (their state would be half-made).
Acad::ErrorStatus checkInsertSource(const AcDbDatabase* dest, AcDbDatabase* source) {
  if (!source) return Acad::eNoDatabase;
  if (source == dest) return Acad::eInvalidInput;
  const AcDbDatabaseImpl& d = *source->impl();
  for (std::size_t i = 0; i < d.stubCount; ++i)
    if (AcDbObject* obj = d.stubAt(i)->object; obj && I::mode(obj) == OpenState::kWrite) return Acad::eWasOpenForWrite;
  return Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbObject::deepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                        bool isPrimary) const {
  clonedObject = nullptr;
  const Acad::ErrorStatus es = subDeepClone(ownerObject, clonedObject, idMap, isPrimary);
  if (es == Acad::eOk && clonedObject) {
    AcDbObject* clone = clonedObject;
    I::notify(this, [this, clone](AcDbObjectReactor* r) { r->copied(this, clone); },
              [this, clone](AcDbObject* p) { p->copied(this, clone); });
  }
  return es;
}

Acad::ErrorStatus AcDbObject::wblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                          bool isPrimary) const {
  clonedObject = nullptr;
  return subWblockClone(ownerObject, clonedObject, idMap, isPrimary);
}

Acad::ErrorStatus AcDbObject::subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                           bool isPrimary) const {
  return cloneCommon(this, ownerObject, clonedObject, idMap, isPrimary, false);
}

Acad::ErrorStatus AcDbObject::subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                             bool isPrimary) const {
  return cloneCommon(this, AcDbObject::cast(ownerObject), clonedObject, idMap, isPrimary, true);
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& objectIds, AcDbObjectId ownerId,
                                                 AcDbIdMapping& idMap, bool deferXlation) {
  return cloneObjects(this, objectIds, ownerId, idMap, false, AcDb::kDrcNotApplicable, deferXlation);
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& objectIds, AcDbObjectId ownerId,
                                                   AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                                   bool deferXlation) {
  return cloneObjects(this, objectIds, ownerId, idMap, true, drc, deferXlation);
}

Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const ACHAR* blockName, AcDbDatabase* source,
                                       bool /*preserveSourceDatabase*/) {
  blockId.setNull();
  if (!blockName || !*blockName) return Acad::eInvalidInput;
  if (const Acad::ErrorStatus es = checkInsertSource(this, source); es != Acad::eOk) return es;
  AcDbBlockTable* table = nullptr;
  if (const Acad::ErrorStatus es = getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  if (table->has(blockName)) {
    table->close();
    return Acad::eDuplicateKey;
  }
  // A block of that name in the source would be merged into the new block: it would hold itself.
  AcDbBlockTable* sourceBlocks = nullptr;
  if (const Acad::ErrorStatus es = source->getBlockTable(sourceBlocks, AcDb::kForRead); es != Acad::eOk) {
    table->close();
    return es;
  }
  const bool holdsItself = sourceBlocks->has(blockName);
  sourceBlocks->close();
  if (holdsItself) {
    table->close();
    return Acad::eInvalidInput;
  }
  auto* record = new AcDbBlockTableRecord();
  Acad::ErrorStatus es = record->setName(blockName);
  AcDbObjectId recordId;
  if (es == Acad::eOk) es = table->add(recordId, record);
  table->close();
  if (es != Acad::eOk) {
    if (!record->database()) delete record;
    else record->close();
    return es;
  }
  record->close();
  std::vector<AcDbObjectId> inserted;
  es = insertDatabase(this, source, recordId, inserted);
  if (es != Acad::eOk) {
    // Refused before anything was cloned: the new block goes again.
    if (acdbOpenObject(record, recordId, AcDb::kForWrite) == Acad::eOk) {
      record->erase();
      record->close();
    }
    return es;
  }
  blockId = recordId;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::insert(const AcGeMatrix3d& xform, AcDbDatabase* source, bool /*preserveSourceDatabase*/) {
  if (const Acad::ErrorStatus es = checkInsertSource(this, source); es != Acad::eOk) return es;
  std::vector<AcDbObjectId> inserted;
  if (const Acad::ErrorStatus es = insertDatabase(this, source, currentSpaceId(), inserted); es != Acad::eOk) return es;
  // Every entity is moved; the first refusal is reported.
  Acad::ErrorStatus result = Acad::eOk;
  for (const AcDbObjectId& id : inserted) {
    AcDbEntity* entity = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForWrite);
    if (es == Acad::eOk) {
      es = entity->transformBy(xform);
      entity->close();
    }
    if (result == Acad::eOk) result = es;
  }
  return result;
}
