/*
 * Implements a block as a list of entity ids in the order they were appended; drawing, erasing,
 * filing and iterating all walk that list. Appending hands the entity to the database first and
 * lists its id afterwards. Since the block holds ids and not objects, each walk has to cope with
 * entities that are erased or cannot be opened. References to a block are not stored here but
 * found by scanning the whole block table. Iterators work on their own copy of the list.
 */
#include <acad/AcDbBlockTableRecord.h>

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>
#include <acad/AcDbXrefLoad.h>
#include <acad/AcGiWorldDraw.h>
#include <acad/AcGiWorldGeometry.h>

#include <algorithm>
#include <set>

#include "DbInternal.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbBlockTableRecord, AcDbSymbolTableRecord, 0, 0, 0, BLOCK_RECORD, ObjectDBX)

using I = AcDbInternals;

AcDbBlockTableRecord::AcDbBlockTableRecord() = default;
AcDbBlockTableRecord::~AcDbBlockTableRecord() = default;

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& entityId, AcDbEntity* entity) {
  // Cleared first, so that every refusal below leaves the caller with a null id. A refused entity
  // still belongs to the caller; an accepted one belongs to the database and stays open for
  // writing until the caller closes it.
  entityId.setNull();
  if (!entity) return Acad::eNullEntityPointer;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (entity->database()) return Acad::eAlreadyInDb;
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = db->addAcDbObject(entityId, entity); es != Acad::eOk) return es;
  // getBlockReferenceIds climbs from a reference to the block that holds it through this owner, so
  // it must be set for each entity in the list.
  I::owner(entity) = objectId();
  m_entities.push_back(entityId);
  if (auto* viewport = AcDbViewport::cast(entity)) viewport->freezeDefaultLayers();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
  assertReadEnabled();
  // The caller owns the iterator and must delete it. It receives a copy of the ids, so entities
  // appended later are not visited.
  iterator = new AcDbBlockTableRecordIterator(const_cast<AcDbBlockTableRecord*>(this), m_entities, atBeginning,
                                              skipDeleted);
  return Acad::eOk;
}

AcGePoint3d AcDbBlockTableRecord::origin() const { return m_origin; }
Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
  assertWriteEnabled();
  m_origin = origin;
  return Acad::eOk;
}
const ACHAR* AcDbBlockTableRecord::comments() const { return m_comments.c_str(); }
Acad::ErrorStatus AcDbBlockTableRecord::setComments(const ACHAR* comments) {
  assertWriteEnabled();
  m_comments = comments ? comments : L"";
  return Acad::eOk;
}

bool AcDbBlockTableRecord::isAnonymous() const {
  // At least one character must follow the letter: "*U12" is anonymous, "*U" alone is not.
  const std::wstring& n = name();
  return n.size() > 2 && n[0] == L'*' && (n[1] == L'U' || n[1] == L'u');
}

bool AcDbBlockTableRecord::isLayout() const { return equalNoCase(name(), L"*Model_Space") || equalNoCase(name(), L"*Paper_Space"); }

bool AcDbBlockTableRecord::isFromExternalReference() const { return !m_pathName.empty(); }
const ACHAR* AcDbBlockTableRecord::pathName() const { return m_pathName.c_str(); }
Acad::ErrorStatus AcDbBlockTableRecord::setPathName(const ACHAR* pathName) {
  assertWriteEnabled();
  m_pathName = pathName ? pathName : L"";
  return Acad::eOk;
}

// A non-empty path name alone makes the block an external reference. Whether it counts as resolved
// is asked anew at each call, from the database loaded for this block's id.
AcDb::XrefStatus AcDbBlockTableRecord::xrefStatus() const {
  if (!isFromExternalReference()) return AcDb::kXrfNotAnXref;
  return xrefDatabase() != nullptr ? AcDb::kXrfResolved : AcDb::kXrfUnloaded;
}

AcDbDatabase* AcDbBlockTableRecord::xrefDatabase(bool) const {
  if (!isFromExternalReference() || objectId().isNull()) return nullptr;
  return acdbLoadedXrefDatabase(objectId());
}

namespace {

// The object of a live id as it is, whether it is open or not (the references are read in place,
// so that a caller may hold any of them open).
AcDbObject* liveObject(const AcDbObjectId& id) {
  // A stub can exist with no object behind it; such an id is treated like that of an erased
  // object.
  AcDbStub* stub = id.stub();
  return stub != nullptr && stub->object != nullptr && !stub->object->isErased() ? stub->object : nullptr;
}

// The live references to any of the blocks, in block table order.
std::vector<AcDbObjectId> referencesTo(AcDbDatabase* db, const std::set<AcDbObjectId>& blocks) {
  std::vector<AcDbObjectId> found;
  const auto* table = AcDbBlockTable::cast(liveObject(db->blockTableId()));
  if (table == nullptr) return found;
  for (const AcDbObjectId& blockId : table->recordIds()) {
    const auto* block = AcDbBlockTableRecord::cast(liveObject(blockId));
    // Erased blocks are passed over, so references inside them are not reported.
    if (block == nullptr) continue;
    for (const AcDbObjectId& entityId : block->entityIds()) {
      const auto* reference = AcDbBlockReference::cast(liveObject(entityId));
      if (reference != nullptr && blocks.count(reference->blockTableRecord()) != 0) found.push_back(entityId);
    }
  }
  return found;
}

}  // namespace

Acad::ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly,
                                                             bool /*forceValidity*/) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  AcDbDatabase* db = database();
  if (db == nullptr) return Acad::eNotInDatabase;
  std::set<AcDbObjectId> blocks{objectId()};
  std::vector<AcDbObjectId> found = referencesTo(db, blocks);
  if (!directOnly) {
    // Widen to the blocks that hold a reference found so far until no new block turns up.
    for (std::size_t grown = 1; grown != 0;) {
      // Say A is referenced in B, and B in C. The first round adds B and finds the reference in C,
      // the second adds C, and the third adds nothing and ends the loop. Blocks are only ever
      // added to the set, so the loop ends even when blocks refer to each other in a circle.
      grown = 0;
      for (const AcDbObjectId& referenceId : found)
        if (const AcDbObject* reference = liveObject(referenceId)) grown += blocks.insert(reference->ownerId()).second;
      // The new scan replaces the list instead of extending it, which keeps block table order and
      // does not report a reference once per round.
      if (grown != 0) found = referencesTo(db, blocks);
    }
  }
  for (const AcDbObjectId& id : found) ids.append(id);
  return Acad::eOk;
}

namespace {

// The blocks being drawn on this thread, innermost last.
thread_local std::vector<const AcDbBlockTableRecord*> blocksInDrawing;

// Marks a block as being drawn for the lifetime of the guard, so the mark also goes when a draw
// leaves early or throws. A copy would pop a second entry, hence no copying.
struct InDrawing {
  explicit InDrawing(const AcDbBlockTableRecord* block) { blocksInDrawing.push_back(block); }
  ~InDrawing() { blocksInDrawing.pop_back(); }
  InDrawing(const InDrawing&) = delete;
  InDrawing& operator=(const InDrawing&) = delete;
};

}  // namespace

bool AcDbBlockTableRecord::subWorldDraw(AcGiWorldDraw* mode) {
  if (mode == nullptr) return true;
  // A block that contains itself, directly or through other blocks, comes back here while its own
  // draw is still running. Answering true without drawing ends the recursion and lets the outer
  // draw go on.
  if (std::find(blocksInDrawing.begin(), blocksInDrawing.end(), this) != blocksInDrawing.end()) return true;
  const InDrawing inDrawing(this);
  for (const AcDbObjectId& id : m_entities) {
    if (mode->regenAbort()) break;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;  // erased, or open for writing
    const auto* definition = AcDbAttributeDefinition::cast(entity);
    // Attribute definitions that are not constant are left out of the block's picture; constant
    // ones are drawn like other entities.
    if (definition == nullptr || definition->isConstant()) mode->geometry().draw(entity);
    entity->close();
  }
  return true;
}

Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing) {
  for (const AcDbObjectId& id : m_entities) {
    AcDbObject* obj = nullptr;
    // Erased entities are opened too, because the same loop brings them back when erasing is
    // false. An entity that cannot be opened keeps its state.
    if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    if (obj->isErased() != erasing) obj->erase(erasing);
    obj->close();
  }
  return AcDbSymbolTableRecord::subErase(erasing);
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writePoint3d(m_origin);
  filer->writeString(m_comments);
  filer->writeString(m_pathName);
  // A file gets only the live entities. Other filers get every id, erased ones included, so that
  // reading the data back restores the full list. The count and the write loop must apply the same
  // test, or the reader would take too many or too few ids. The order of the fields must match
  // dwgInFields.
  const bool file = filer->filerType() == AcDb::kFileFiler;
  std::uint32_t count = 0;
  for (const AcDbObjectId& id : m_entities) count += !file || (id.isValid() && !id.isErased()) ? 1 : 0;
  filer->writeUInt32(count);
  for (const AcDbObjectId& id : m_entities)
    if (!file || (id.isValid() && !id.isErased())) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readPoint3d(&m_origin);
  filer->readString(m_comments);
  filer->readString(m_pathName);
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  // Ids are gathered aside and replace the list only after the whole read succeeded, so a failed
  // read keeps the old entities. The origin, comments and path name have been overwritten by then.
  // Testing the status in each round stops a bad count from running on past the end of the data.
  std::vector<AcDbObjectId> entities;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    if (!id.isNull()) entities.push_back(id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  m_entities = std::move(entities);
  return Acad::eOk;
}

// ---- iterator -----------------------------------------------------------------------------------

AcDbBlockTableRecordIterator::AcDbBlockTableRecordIterator(AcDbBlockTableRecord* owner, std::vector<AcDbObjectId> ids,
                                                           bool atBeginning, bool skipDeleted)
    : m_owner(owner), m_ids(std::move(ids)) {
  start(atBeginning, skipDeleted);
}

AcDbBlockTableRecordIterator::~AcDbBlockTableRecordIterator() = default;

// Moves on in the direction of travel until it meets a live entity or leaves the list; does
// nothing when erased entities are wanted.
void AcDbBlockTableRecordIterator::skip(bool forward) {
  if (!m_skipDeleted) return;
  while (!done() && (!m_ids[m_pos].isValid() || m_ids[m_pos].isErased())) m_pos += forward ? 1 : -1;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  m_skipDeleted = skipDeleted;
  // The position is signed because a backward walk ends at -1. With no ids, a start at the front
  // gives 0 and one at the back gives -1; both count as done.
  m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(m_ids.size()) - 1;
  skip(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(m_ids.size()); }

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
  // Once past either end, stepping has no effect, not even in the other direction; start or a
  // successful seek is needed to go on.
  if (done()) return;
  m_skipDeleted = skipDeleted;
  m_pos += forward ? 1 : -1;
  skip(forward);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& entityId) const {
  if (done()) return Acad::eInvalidIndex;
  entityId = m_ids[m_pos];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErased) const {
  entity = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenObject(entity, m_ids[m_pos], mode, openErased);
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::seek(AcDbObjectId id) {
  // An unknown id leaves the position as it was. A found one is taken even if it is erased and
  // erased entities are being skipped.
  for (std::size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) {
      m_pos = static_cast<std::ptrdiff_t>(i);
      return Acad::eOk;
    }
  return Acad::eInvalidInput;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  // Only the wrong-class status is translated, to say that the object is not an entity; other
  // results pass through unchanged.
  const Acad::ErrorStatus es = acdbOpenObject(entity, id, mode, openErased);
  return es == Acad::eNotThatKindOfClass ? Acad::eNotAnEntity : es;
}
