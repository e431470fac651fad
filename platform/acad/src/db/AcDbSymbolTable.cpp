#include <acad/AcDbSymbolTable.h>

#include <acad/AcDbDwgFiler.h>

#include <unordered_set>

#include "DbInternal.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTable, AcDbObject)

using I = AcDbInternals;

namespace {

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
    if (acdbOpenObject(obj, id, AcDb::kForRead, true) == Acad::eOk) obj->close();
  }
  return s->object;
}

}  // namespace

AcDbSymbolTable::AcDbSymbolTable() = default;
AcDbSymbolTable::~AcDbSymbolTable() = default;

Acad::ErrorStatus AcDbSymbolTable::getIdAt(const ACHAR* name, AcDbObjectId& id, bool getErasedRecord) const {
  return getAt(name, id, getErasedRecord);
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const ACHAR* name, AcDbObjectId& id, bool getErased) const {
  assertReadEnabled();
  id.setNull();
  if (!name) return Acad::eInvalidInput;
  const std::wstring key = name;
  AcDbObjectId erased;
  for (const AcDbObjectId& rid : m_records) {
    const AcDbSymbolTableRecord* rec = recordAt(rid);
    if (!rec || !equalNoCase(rec->name(), key)) continue;
    if (!rec->isErased()) {
      id = rid;
      return Acad::eOk;
    }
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
  if (id.isNull() || id.isErased()) return false;
  for (const AcDbObjectId& rid : m_records)
    if (rid == id) return true;
  return false;
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& recordId, AcDbSymbolTableRecord* record) {
  recordId.setNull();
  if (!record) return Acad::eNullObjectPointer;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (!record->isKindOf(recordClass())) return Acad::eWrongObjectType;
  if (record->database() &&
      (record->database() != db || (!record->ownerId().isNull() && record->ownerId() != objectId())))
    return Acad::eAlreadyInDb;
  for (const AcDbObjectId& id : m_records)
    if (id == record->objectId() && !record->objectId().isNull()) return Acad::eAlreadyInDb;
  const std::wstring name = resolveName(record->m_name);
  if (!acdbIsValidSymbolName(name.c_str(), name != record->m_name)) return Acad::eInvalidSymbolTableName;
  if (has(name.c_str())) return Acad::eDuplicateKey;
  assertWriteEnabled();
  if (!record->database()) {
    if (const Acad::ErrorStatus es = db->addAcDbObject(recordId, record); es != Acad::eOk) return es;
  }
  record->m_name = name;
  I::owner(record) = objectId();
  m_records.push_back(record->objectId());
  recordId = record->objectId();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning,
                                               bool skipDeleted) const {
  assertReadEnabled();
  iterator = new AcDbSymbolTableIterator(m_records, atBeginning, skipDeleted);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::subErase(bool) { return Acad::eNotApplicable; }

Acad::ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  const bool file = filer->filerType() == AcDb::kFileFiler;
  std::uint32_t count = 0;
  for (const AcDbObjectId& id : m_records) count += !file || (id.isValid() && !id.isErased()) ? 1 : 0;
  filer->writeUInt32(count);
  for (const AcDbObjectId& id : m_records)
    if (!file || (id.isValid() && !id.isErased())) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  std::vector<AcDbObjectId> records;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardOwnershipId id;
    filer->readHardOwnershipId(&id);
    if (!id.isNull()) records.push_back(id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // Every entry must be a record of this table's kind, listed once.
  std::unordered_set<AcDbStub*> seen;
  for (const AcDbObjectId& id : records) {
    const AcDbObject* obj = id == objectId() ? nullptr : filedObject(id);
    if (!obj || !obj->isKindOf(recordClass()) || !seen.insert(id.stub()).second) {
      filer->setFilerStatus(Acad::eWrongObjectType);
      return Acad::eWrongObjectType;
    }
  }
  m_records = std::move(records);
  return Acad::eOk;
}

// ---- iterator -----------------------------------------------------------------------------------

AcDbSymbolTableIterator::AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool atBeginning, bool skipDeleted)
    : m_ids(std::move(ids)) {
  start(atBeginning, skipDeleted);
}

AcDbSymbolTableIterator::~AcDbSymbolTableIterator() = default;

void AcDbSymbolTableIterator::skip(bool forward) {
  if (!m_skipDeleted) return;
  while (!done() && (!m_ids[m_pos].isValid() || m_ids[m_pos].isErased())) m_pos += forward ? 1 : -1;
}

void AcDbSymbolTableIterator::start(bool atBeginning, bool skipDeleted) {
  m_skipDeleted = skipDeleted;
  m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(m_ids.size()) - 1;
  skip(atBeginning);
}

bool AcDbSymbolTableIterator::done() const { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(m_ids.size()); }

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
  if (!equalNoCase(name, L"*U")) return name;
  assertReadEnabled();
  // The numbers of the live "*U<n>" records, read in one walk: the smallest one free is the name.
  std::unordered_set<unsigned long> taken;
  for (const AcDbObjectId& rid : recordIds()) {
    const AcDbSymbolTableRecord* rec = recordAt(rid);
    if (!rec || rec->isErased()) continue;
    const std::wstring own = rec->name();
    if (own.size() < 3 || own.size() > 12 || (own[0] != L'*') || (own[1] != L'U' && own[1] != L'u')) continue;
    if (own[2] == L'0' && own.size() > 3) continue;
    bool digits = true;
    for (std::size_t i = 2; i < own.size() && digits; ++i) digits = own[i] >= L'0' && own[i] <= L'9';
    if (digits) taken.insert(std::stoul(own.substr(2)));
  }
  unsigned long n = 0;
  while (taken.count(n) != 0) ++n;
  return L"*U" + std::to_wstring(n);
}
