/*
 * Keeps an ordered list of unique entity ids with a description and a selectable flag. Single
 * inserts and removals go through insertAt and removeAt, which also add or remove the group as a
 * persistent reactor of the entity once the group is in a database. Erased entities stay in m_ids,
 * and only the counting and listing calls filter them out. The group does not store its name but
 * looks it up in the owning dictionary.
 */
#include <acad/AcDbGroup.h>

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgFiler.h>

#include <algorithm>

#include "DbInternal.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbGroup, AcDbObject, 0, 0, 0, GROUP, ObjectDBX)

AcDbGroup::AcDbGroup() = default;
AcDbGroup::AcDbGroup(const ACHAR* description, bool selectable)
    : m_description(description ? description : L""), m_selectable(selectable) {}
AcDbGroup::~AcDbGroup() = default;

namespace {

bool isLive(AcDbObjectId id) { return id.isValid() && !id.isErased(); }

// Adds or removes the group as a persistent reactor of the entity.
void link(AcDbObjectId entity, AcDbObjectId group, bool add) {
  AcDbObject* obj = nullptr;
  // The last argument lets erased entities be opened too, so their reactor entry can still be
  // removed. If the open fails, the entity is left alone and the caller is not told.
  if (acdbOpenAcDbObject(obj, entity, AcDb::kForWrite, true) != Acad::eOk) return;
  if (add) obj->addPersistentReactor(group);
  else obj->removePersistentReactor(group);
  obj->close();
}

}  // namespace

Acad::ErrorStatus AcDbGroup::insertAt(unsigned int index, AcDbObjectId id) {
  // A group outside a database skips the write and same-database checks, so it can be filled
  // before it is added.
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (id.isNull()) return Acad::eNullObjectId;
  if (database() && id.database() != database()) return Acad::eWrongDatabase;
  // An index equal to the size is allowed and means append.
  if (index > m_ids.size()) return Acad::eInvalidIndex;
  if (std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end()) return Acad::eDuplicateKey;
  assertWriteEnabled();
  m_ids.insert(m_ids.begin() + index, id);
  if (database()) link(id, objectId(), true);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::append(AcDbObjectId id) { return insertAt(static_cast<unsigned>(m_ids.size()), id); }

// Stops at the first id that fails; the ids before it stay in the group.
Acad::ErrorStatus AcDbGroup::append(const AcDbObjectIdArray& ids) {
  for (const AcDbObjectId& id : ids)
    if (const Acad::ErrorStatus es = append(id); es != Acad::eOk) return es;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::prepend(AcDbObjectId id) { return insertAt(0, id); }

Acad::ErrorStatus AcDbGroup::remove(AcDbObjectId id) {
  auto it = std::find(m_ids.begin(), m_ids.end(), id);
  if (it == m_ids.end()) return Acad::eKeyNotFound;
  return removeAt(static_cast<unsigned>(it - m_ids.begin()));
}

Acad::ErrorStatus AcDbGroup::removeAt(unsigned int index) {
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  if (index >= m_ids.size()) return Acad::eInvalidIndex;
  assertWriteEnabled();
  // The id is copied before the erase because link still needs it afterwards.
  const AcDbObjectId id = m_ids[index];
  m_ids.erase(m_ids.begin() + index);
  if (database()) link(id, objectId(), false);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::clear() {
  // Going through removeAt drops each entity's reactor link, and starting at the end avoids
  // shifting the remaining ids. An error leaves the ids not yet removed in place.
  while (!m_ids.empty())
    if (const Acad::ErrorStatus es = removeAt(static_cast<unsigned>(m_ids.size() - 1)); es != Acad::eOk) return es;
  return Acad::eOk;
}

bool AcDbGroup::has(const AcDbObject* entity) const { return entity && has(entity->objectId()); }
bool AcDbGroup::has(AcDbObjectId id) const {
  assertReadEnabled();
  return !id.isNull() && std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end();
}

// Counts live entities only, so the result can be smaller than the index range. For A, an erased B
// and C it is 2, while getIndex gives 2 for C.
unsigned int AcDbGroup::numEntities() const {
  assertReadEnabled();
  return static_cast<unsigned>(std::count_if(m_ids.begin(), m_ids.end(), isLive));
}

unsigned int AcDbGroup::allEntityIds(AcDbObjectIdArray& ids) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (const AcDbObjectId& id : m_ids)
    if (isLive(id)) ids.append(id);
  return static_cast<unsigned>(ids.length());
}

Acad::ErrorStatus AcDbGroup::getIndex(AcDbObjectId id, unsigned int& index) const {
  auto it = std::find(m_ids.begin(), m_ids.end(), id);
  if (it == m_ids.end()) return Acad::eKeyNotFound;
  index = static_cast<unsigned>(it - m_ids.begin());
  return Acad::eOk;
}

const ACHAR* AcDbGroup::description() const { return m_description.c_str(); }
Acad::ErrorStatus AcDbGroup::setDescription(const ACHAR* description) {
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  m_description = description ? description : L"";
  return Acad::eOk;
}
bool AcDbGroup::isSelectable() const { return m_selectable; }
Acad::ErrorStatus AcDbGroup::setSelectable(bool selectable) {
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  m_selectable = selectable;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbGroup::getName(std::wstring& name) const {
  name.clear();
  // The group dictionary is often open while its groups are worked on: read it in place.
  AcDbStub* owner = ownerId().stub();
  const auto* dict = owner ? AcDbDictionary::cast(owner->object) : nullptr;
  return dict ? dict->nameAt(objectId(), name) : Acad::eKeyNotFound;
}

// On success the caller owns the new string; on failure name is null.
Acad::ErrorStatus AcDbGroup::getName(ACHAR*& name) const {
  name = nullptr;
  std::wstring n;
  if (const Acad::ErrorStatus es = getName(n); es != Acad::eOk) return es;
  name = acutNewString(n.c_str());
  return name ? Acad::eOk : Acad::eOutOfMemory;
}

bool AcDbGroup::isAnonymous() const {
  std::wstring name;
  // The name needs at least one character after the prefix: "*A1" counts as anonymous, "*A" does
  // not.
  return getName(name) == Acad::eOk && name.size() > 2 && name[0] == L'*' && (name[1] == L'A' || name[1] == L'a');
}

Acad::ErrorStatus AcDbGroup::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(m_description);
  filer->writeBool(m_selectable);
  // The count goes before the ids because dwgInFields uses it to know how many to read. Both
  // methods must keep the same field order.
  filer->writeUInt32(static_cast<std::uint32_t>(m_ids.size()));
  for (const AcDbObjectId& id : m_ids) filer->writeHardPointerId(id);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbGroup::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readString(m_description);
  filer->readBool(&m_selectable);
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  std::vector<AcDbObjectId> ids;
  // Checking the status on each pass ends the loop at the first failed read, whatever count says.
  // Null ids are dropped, so the list may end up shorter than count.
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    AcDbHardPointerId id;
    filer->readHardPointerId(&id);
    if (!id.isNull()) ids.push_back(id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // The list is replaced only after all reads have succeeded.
  m_ids = std::move(ids);
  return Acad::eOk;
}
