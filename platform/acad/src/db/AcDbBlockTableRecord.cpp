#include <acad/AcDbBlockTableRecord.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbEntity.h>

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
  entityId.setNull();
  if (!entity) return Acad::eNullEntityPointer;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  if (!isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (entity->database()) return Acad::eAlreadyInDb;
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = db->addAcDbObject(entityId, entity); es != Acad::eOk) return es;
  I::owner(entity) = objectId();
  m_entities.push_back(entityId);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
  assertReadEnabled();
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
  const std::wstring& n = name();
  return n.size() > 2 && n[0] == L'*' && (n[1] == L'U' || n[1] == L'u');
}

bool AcDbBlockTableRecord::isLayout() const { return equalNoCase(name(), L"*Model_Space") || equalNoCase(name(), L"*Paper_Space"); }

Acad::ErrorStatus AcDbBlockTableRecord::subErase(bool erasing) {
  for (const AcDbObjectId& id : m_entities) {
    AcDbObject* obj = nullptr;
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
  std::uint32_t count = 0;
  filer->readUInt32(&count);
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

void AcDbBlockTableRecordIterator::skip(bool forward) {
  if (!m_skipDeleted) return;
  while (!done() && (!m_ids[m_pos].isValid() || m_ids[m_pos].isErased())) m_pos += forward ? 1 : -1;
}

void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  m_skipDeleted = skipDeleted;
  m_pos = atBeginning ? 0 : static_cast<std::ptrdiff_t>(m_ids.size()) - 1;
  skip(atBeginning);
}

bool AcDbBlockTableRecordIterator::done() const { return m_pos < 0 || m_pos >= static_cast<std::ptrdiff_t>(m_ids.size()); }

void AcDbBlockTableRecordIterator::step(bool forward, bool skipDeleted) {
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
  for (std::size_t i = 0; i < m_ids.size(); ++i)
    if (m_ids[i] == id) {
      m_pos = static_cast<std::ptrdiff_t>(i);
      return Acad::eOk;
    }
  return Acad::eInvalidInput;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  const Acad::ErrorStatus es = acdbOpenObject(entity, id, mode, openErased);
  return es == Acad::eNotThatKindOfClass ? Acad::eNotAnEntity : es;
}
