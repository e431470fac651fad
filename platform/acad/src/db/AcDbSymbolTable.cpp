/*
 * Keeps the ordered list of record ids that makes up a symbol table and finds records by name
 * without regard to case. Lookups go through an index that is built on demand and thrown away once
 * a global counter shows that names may have changed; add() extends it in place. Adding checks the
 * record, lets the table resolve its name, puts it in the database if needed and only then lists
 * it. Iterators work on a copy of the list, and a macro gives each concrete table its typed
 * versions of these calls.
 */
#include <acad/AcDbSymbolTable.h>

#include <acad/AcDbDwgFiler.h>

#include <atomic>
#include <map>
#include <unordered_set>

#include "DbInternal.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

using I = AcDbInternals;

namespace {

// Looks only at what is already in memory and never opens or loads. The result is null for a null
// id, an object that is not loaded or one that is not a symbol table record.
const AcDbSymbolTableRecord* recordAt(AcDbObjectId id) {
  AcDbStub* s = id.stub();
  return s ? AcDbSymbolTableRecord::cast(s->object) : nullptr;
}

// The object of an id read from a filer: read first when the drawing file being read holds it
// further on; null when there is none.
const AcDbObject* filedObject(AcDbObjectId id) {
  AcDbStub* s = id.stub();
  if (!s) return nullptr;
  if (!s->object) {
    AcDbObject* obj = nullptr;
    // Opened only for the side effect of loading, hence the immediate close. The last argument
    // admits erased objects too, because a table may list them.
    if (acdbOpenObject(obj, id, AcDb::kForRead, true) == Acad::eOk) obj->close();
  }
  return s->object;
}

// Advanced whenever some record's name may have changed.
std::atomic<std::uint64_t> g_namesEpoch{0};

}  // namespace

// The records of each name in table order (the erased ones too), and the records' stubs. The
// anonymous-block floor: every "*U<n>" below it names a live record, as long as the database
// has erased nothing since.
struct AcDbSymbolTable::NameIndex {
  // Value of g_namesEpoch when the index was built; any other current value makes the index stale.
  std::uint64_t epoch = 0;
  std::map<std::wstring, std::vector<AcDbObjectId>, NoCaseLess> byName;
  std::unordered_set<const AcDbStub*> members;
  // Adding records only takes more numbers, so it never spoils the floor. A rename can free a
  // number, but it also replaces the whole index, and the new one starts with no known floor.
  // Erasing does not touch the index, so the erase count is stored to detect it.
  bool floorKnown = false;
  std::uint64_t floorErasures = 0;
  unsigned long floor = 0;
};

// The counter is shared by all tables, so a rename in one makes every other table rebuild its
// index at the next lookup as well.
void AcDbSymbolTable::namesChanged() { g_namesEpoch.fetch_add(1, std::memory_order_relaxed); }

AcDbSymbolTable::NameIndex& AcDbSymbolTable::nameIndex() const {
  // Loaded before the records are walked: a name change during the build leaves the index with the
  // older number, and the next call builds it again.
  const std::uint64_t epoch = g_namesEpoch.load(std::memory_order_relaxed);
  if (m_index && m_index->epoch == epoch) return *m_index;
  auto index = std::make_unique<NameIndex>();
  index->epoch = epoch;
  // A record that is not loaded counts as a member but gets no name entry. When it is read later,
  // its dwgInFields() advances the epoch and the next index includes its name.
  for (const AcDbObjectId& rid : m_records) {
    index->members.insert(rid.stub());
    if (const AcDbSymbolTableRecord* rec = recordAt(rid)) index->byName[rec->name()].push_back(rid);
  }
  m_index = std::move(index);
  return *m_index;
}

AcDbSymbolTable::AcDbSymbolTable() = default;
// Defined below NameIndex, since destroying m_index needs the complete type.
AcDbSymbolTable::~AcDbSymbolTable() = default;

Acad::ErrorStatus AcDbSymbolTable::getIdAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord) const {
  return getAt(name, id, getErasedRecord);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  assertReadEnabled();
  // Cleared before any check, so a failed lookup leaves a null id and not the caller's old value.
  id.setNull();
  if (!name) return Acad::eInvalidInput;
  const std::wstring key = name;
  const NameIndex& index = nameIndex();
  const auto found = index.byName.find(key);
  if (found == index.byName.end()) return Acad::eKeyNotFound;
  AcDbObjectId erased;
  // A name can have several entries, because erased records stay listed. A live one wins wherever
  // it stands: with an erased "Door" followed by a live "Door", the live id is returned even when
  // getErased is set.
  for (const AcDbObjectId& rid : found->second) {
    const AcDbSymbolTableRecord* rec = recordAt(rid);
    // The index only proposes candidates; the record's present name decides.
    if (!rec || !equalNoCase(rec->name(), key)) continue;
    if (!rec->isErased()) {
      id = rid;
      return Acad::eOk;
    }
    // Remembers the first erased match in table order, used only when no live one turns up.
    if (erased.isNull()) erased = rid;
  }
  if (getErased && !erased.isNull()) {
    id = erased;
    return Acad::eOk;
  }
  return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                         bool openErased) const {
  record = nullptr;
  AcDbObjectId id;
  if (const Acad::ErrorStatus es = getAt(name, id, openErased); es != Acad::eOk) return es;
  return acdbOpenObject(record, id, mode, openErased);
}

bool AcDbSymbolTable::has(const ACHAR* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

bool AcDbSymbolTable::has(AcDbObjectId id) const {
  assertReadEnabled();
  // An erased record is still in the member set, so it has to be ruled out here.
  if (id.isNull() || id.isErased()) return false;
  return nameIndex().members.count(id.stub()) != 0;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

// Checks everything that can be refused before changing anything, so a rejected record leaves both
// the table and the record as they were.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record) {
  recordId.setNull();
  if (!record) return Acad::eNullObjectPointer;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!record->isKindOf(recordClass())) return Acad::eWrongObjectType;
  // A record already in this database may still be added as long as it has no owner yet or is
  // owned by this table. One from another database or with another owner is refused.
  if (record->database() &&
      (record->database() != db || (!record->ownerId().isNull() && record->ownerId() != objectId())))
    return Acad::eAlreadyInDb;
  // Catches a record that this table already lists, which the owner test above lets through.
  if (!record->objectId().isNull() && nameIndex().members.count(record->objectId().stub()) != 0)
    return Acad::eAlreadyInDb;
  // The block table turns "*U" into a numbered name such as "*U0". A result that differs from the
  // stored name was therefore made by the table, and the next line passes that on as permission
  // for an anonymous name.
  const std::wstring name = resolveName(record->m_name);
  if (!acdbIsValidSymbolName(name.c_str(), name != record->m_name)) return Acad::eInvalidSymbolTableName;
  if (has(name.c_str())) return Acad::eDuplicateKey;
  assertWriteEnabled();
  if (!record->database()) {
    if (const Acad::ErrorStatus es = db->addAcDbObject(recordId, record); es != Acad::eOk) return es;
  }
  // The name is set before nameIndex() is called below, because a rebuild there reads it from the
  // record.
  record->m_name = name;
  I::owner(record) = objectId();
  m_records.push_back(record->objectId());
  recordId = record->objectId();
  // Adding to the database may have advanced the epoch. In that case nameIndex() rebuilds from
  // m_records, which already holds the new id, and insert() reports it as present. The test on
  // insert() keeps the id from being entered under its name twice.
  NameIndex& index = nameIndex();
  if (index.members.insert(recordId.stub()).second) index.byName[name].push_back(recordId);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
  assertReadEnabled();
  // The iterator gets its own copy of the ids, so records added later do not show up in it. The
  // caller owns the iterator and must delete it.
  iterator = new AcDbSymbolTableIterator(m_records, atBeginning, skipDeleted);
  return Acad::eOk;
}

// A symbol table can be neither erased nor unerased.
Acad::ErrorStatus AcDbSymbolTable::subErase(bool) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  // A drawing file gets only valid, live records, while other filers get the complete list, erased
  // entries included. With three records, one of them erased, a file holds a count of 2 and any
  // other filer a count of 3.
  const bool file = filer->filerType() == AcDb::kFileFiler;
  std::uint32_t count = 0;
  for (const AcDbObjectId& id : m_records) count += !file || (id.isValid() && !id.isErased()) ? 1 : 0;
  filer->writeUInt32(count);
  // Must use the same condition as the count above, or the reader would take the wrong number of
  // ids.
  for (const AcDbObjectId& id : m_records)
    if (!file || (id.isValid() && !id.isErased())) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  std::vector<AcDbObjectId> records;
  // The status test ends the loop at the first failed read, so a wrong count cannot keep it
  // running past the end of the stream.
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    // Null ids are dropped without an error, so the table can end up with fewer entries than the
    // count.
    if (!id.isNull()) records.push_back(id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // Every entry must be a record of this table's kind, listed once.
  std::unordered_set<AcDbStub*> seen;
  for (const AcDbObjectId& id : records) {
    // The table's own id is sorted out before filedObject() so that it does not try to load the
    // table that is being read.
    const AcDbObject* obj = id == objectId() ? nullptr : filedObject(id);
    if (!obj || !obj->isKindOf(recordClass()) || !seen.insert(id.stub()).second) {
      // The error goes into the filer as well as the return value, so callers that look only at
      // the filer's status see it too. m_records still has its old content here.
      filer->setFilerStatus(Acad::eWrongObjectType);
      return Acad::eWrongObjectType;
    }
  }
  m_records = std::move(records);
  // The list itself has been replaced, so an index built from the old one must not be used again.
  namesChanged();
  return Acad::eOk;
}

// ---- iterator -----------------------------------------------------------------------------------

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool atBeginning, bool skipDeleted)
    : m_ids(std::move(ids)) {
  start(atBeginning, skipDeleted);
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

// Moves on from invalid and erased ids in the direction of travel until it meets a live one or
// runs off the end.
void AcDbSymbolTableIterator::skip(bool forward) {
  if (!m_skipDeleted) return;
  while (!done() && (!m_ids[m_pos].isValid() || m_ids[m_pos].isErased())) m_pos += forward ? 1 : -1;
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  m_skipDeleted = skipDeleted;
  // With an empty list a backward start gives -1 and a forward start gives 0; done() is true for
  // both.
  m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(m_ids.size()) - 1;
  skip(atBeginning);
}

// The position is signed because walking backward ends at -1.
bool AcDbSymbolTableIterator::done() const { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(m_ids.size()); }

// Does nothing once the iterator has run off either end, so it cannot be stepped back in; start()
// or seek() is needed for that. With ids A, B (erased) and C, a forward step from A lands on C
// when skipDeleted is set and on B when it is not.
void AcDbSymbolTableIterator::step(bool forward, bool skipDeleted) {
  if (done()) return;
  m_skipDeleted = skipDeleted;
  m_pos += forward ? 1 : -1;
  skip(forward);
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = m_ids[m_pos];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErased) const {
  record = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenObject(record, m_ids[m_pos], mode, openErased);
}

// Does not call skip(), so it can stop on an erased record. The position stays unchanged when the
// id is not in the list.
Acad::ErrorStatus AcDbSymbolTableIterator::seek(AcDbObjectId id) {
  for (std::size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) {
      m_pos = static_cast<std::ptrdiff_t>(i);
      return Acad::eOk;
    }
  return Acad::eInvalidInput;
}

// ---- the tables ---------------------------------------------------------------------------------

#define ACDB_DEFINE_SYMBOL_TABLE(TABLE, RECORD, DXF)                                                      \
  ACRX_DXF_DEFINE_MEMBERS(TABLE, AcDbSymbolTable, 0, 0, 0, DXF, ObjectDBX)                               \
  TABLE::TABLE() = default;                                                                              \
  TABLE::~TABLE() = default;                                                                             \
  AcRxClass* TABLE::recordClass() const { return RECORD::desc(); }                                       \
  Acad::ErrorStatus TABLE::getAt(const ACHAR* name, RECORD*& record, AcDb::OpenMode mode, bool openErased) \
      const {                                                                                            \
    record = nullptr;                                                                                    \
    AcDbObjectId id;                                                                                     \
    if (const Acad::ErrorStatus es = AcDbSymbolTable::getAt(name, id, openErased); es != Acad::eOk)      \
      return es;                                                                                         \
    return acdbOpenObject(record, id, mode, openErased);                                                 \
  }                                                                                                      \
  Acad::ErrorStatus TABLE::newIterator(TABLE##Iterator*& iterator, bool atBeginning, bool skipDeleted)   \
      const {                                                                                            \
    assertReadEnabled();                                                                                 \
    iterator = new TABLE##Iterator(recordIds(), atBeginning, skipDeleted);                               \
    return Acad::eOk;                                                                                    \
  }                                                                                                      \
  Acad::ErrorStatus TABLE##Iterator::getRecord(RECORD*& record, AcDb::OpenMode mode, bool openErased) const { \
    record = nullptr;                                                                                    \
    AcDbObjectId id;                                                                                     \
    if (const Acad::ErrorStatus es = getRecordId(id); es != Acad::eOk) return es;                        \
    return acdbOpenObject(record, id, mode, openErased);                                                 \
  }

// Each use defines one table class and its iterator. recordClass() supplies the type that add()
// and dwgInFields() demand of an entry. The typed getAt() names AcDbSymbolTable explicitly to
// reach the lookup by id, and opens the result through a pointer of the concrete record type.
ACDB_DEFINE_SYMBOL_TABLE(AcDbBlockTable, AcDbBlockTableRecord, BLOCK_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbLayerTable, AcDbLayerTableRecord, LAYER_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord, LTYPE_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord, STYLE_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbViewTable, AcDbViewTableRecord, VIEW_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbUCSTable, AcDbUCSTableRecord, UCS_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbViewportTable, AcDbViewportTableRecord, VPORT_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbRegAppTable, AcDbRegAppTableRecord, APPID_TABLE)
ACDB_DEFINE_SYMBOL_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord, DIMSTYLE_TABLE)

std::wstring AcDbBlockTable::resolveName(const std::wstring& name) const {
  // Every other name passes through unchanged, which is how add() can tell that no name was
  // generated.
  if (!equalNoCase(name, L"*U")) return name;
  assertReadEnabled();
  // The smallest n with no live "*U<n>" record. Below the index's floor every number is taken
  // while the database erases nothing, so the search starts there.
  NameIndex& index = nameIndex();
  const AcDbDatabaseImpl* impl = database() ? database()->impl() : nullptr;
  const std::uint64_t erasures = impl ? impl->erasures : 0;
  // If anything has been erased since the floor was stored, a lower number may be free again, so
  // the search goes back to 0.
  unsigned long n = index.floorKnown && index.floorErasures == erasures ? index.floor : 0;
  // A number counts as taken only while a live record has it; the number of an erased record can
  // be given out again.
  const auto taken = [&index](unsigned long number) {
    const auto found = index.byName.find(L"*U" + std::to_wstring(number));
    if (found == index.byName.end()) return false;
    for (const AcDbObjectId& rid : found->second) {
      const AcDbSymbolTableRecord* rec = recordAt(rid);
      if (rec && !rec->isErased() && equalNoCase(rec->name(), found->first)) return true;
    }
    return false;
  };
  while (taken(n)) ++n;
  // With *U0, *U1 and *U3 live, the search stops at 2 and stores it as the floor. Once *U2 has
  // been added, the next request starts at 2, passes 2 and 3, and returns "*U4".
  index.floorKnown = true;
  index.floorErasures = erasures;
  index.floor = n;
  return L"*U" + std::to_wstring(n);
}
