/*
 * Maps text keys to object ids, acts as owner of the listed elements, and files itself in DWG and
 * DXF form. Lookups treat an entry whose object is erased or absent as missing, yet the entry
 * stays in m_entries and counts again once the object is live. Changes to the entries are first
 * announced through entryWillChange or entriesWillBeReplaced, which save the earlier state in
 * logs. The DWG form is a head of base and own fields, then a count, then key and id pairs, and
 * its readers and writers must keep that order. Reads build a separate entry table and put it in
 * place at the end. Iterators walk a copied snapshot, so later changes to the dictionary do not
 * disturb them.
 */
#include <acad/AcDbDictionary.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <typeinfo>
#include <vector>

#include "DbInternal.h"
#include <acad/DwgItems.h>
#include "DictionaryEntries.h"
#include "FaultInjection.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbDictionary, AcDbObject, 0, 0, 0, DICTIONARY, ObjectDBX)

using I = AcDbInternals;

namespace {

// True when the id's stub has an object and that object is not flagged erased. A null id gives
// false, as does a stub that has no object.
bool isLive(AcDbObjectId id) {
  const AcDbStub* stub = id.stub();
  return stub && stub->object && !I::flag(stub->object, kFlagErased);
}

// The match is on the whole key: "*A" asks setAt to make up a name, while "*A1" is an ordinary key
// and passes isValidKey, which does not forbid the asterisk.
bool isAnonymousRequest(std::wstring_view key) { return key == L"*" || key == L"*A" || key == L"*a"; }

// Refuses an empty key, control characters below 0x20 and the listed punctuation. Both setAt and
// setName apply it, but the filing code does not, so keys read from a stream are taken as they
// are.
bool isValidKey(std::wstring_view key) {
  if (key.empty()) return false;
  for (wchar_t c : key)
    if (c < 0x20 || c == L'|' || c == L'<' || c == L'>' || c == L'"' || c == L'?' || c == L':') return false;
  return true;
}

// A former element loses its owner, or is erased. The caller may still hold it open for write
// (it looked the key up): it is changed through that open then.
void letGo(AcDbObjectId id, bool erase) {
  AcDbObject* obj = nullptr;
  const Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, AcDb::kForWrite);
  // The object is then reached through its stub. It must stay open for its present holder, which
  // is why the close at the end depends on this function's own open having succeeded.
  if (es == Acad::eWasOpenForWrite) obj = id.stub()->object;
  if (!obj) return;
  // A replaced element of a hard-owning dictionary is erased; otherwise it stays in the database
  // with a null owner.
  if (erase) obj->erase();
  else obj->setOwnerId(AcDbObjectId());
  if (es == Acad::eOk) obj->close();
}

}  // namespace

namespace {

using Position = DictionaryEntries::Position;

// The position of the key's live entry.
bool findLive(const DictionaryEntries& entries, const ACHAR* key, Position& at) {
  // A null key finds nothing. The position stays usable only until the entries change, so callers
  // read what they need from it before they erase or insert.
  return key && entries.find(key, at) && isLive(entries.at(at).id);
}

// The key of the live element id; false when it is none.
bool findId(const DictionaryEntries& entries, AcDbObjectId id, std::wstring_view& key) {
  // A linear search, as the entries are ordered by key and not by id. The key handed back is a
  // view into the entry's own text, so it must be copied before that entry is erased.
  if (id.isNull() || !isLive(id)) return false;
  for (const auto& [k, entryId] : entries)
    if (entryId == id) {
      key = k;
      return true;
    }
  return false;
}

}  // namespace

AcDbDictionary::AcDbDictionary() : m_entries(std::make_unique<DictionaryEntries>()) {}
AcDbDictionary::~AcDbDictionary() = default;

// Looks the key up through the id overload and then opens the element. The entry pointer is null
// when the key is not found; otherwise the status is that of the open.
Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObject*& entry, AcDb::OpenMode mode) const {
  entry = nullptr;
  AcDbObjectId id;
  if (const Acad::ErrorStatus es = getAt(key, id); es != Acad::eOk) return es;
  return acdbOpenAcDbObject(entry, id, mode);
}

Acad::ErrorStatus AcDbDictionary::getAt(const ACHAR* key, AcDbObjectId& entryId) const {
  assertReadEnabled();
  entryId.setNull();
  if (!key) return Acad::eInvalidKey;
  Position at;
  if (!findLive(*m_entries, key, at)) return Acad::eKeyNotFound;
  entryId = m_entries->at(at).id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, std::wstring& name) const {
  assertReadEnabled();
  std::wstring_view key;
  if (!findId(*m_entries, objId, key)) return Acad::eKeyNotFound;
  name = key;
  return Acad::eOk;
}

// Hands back a copy made with acutNewString, which the caller must release with acutDelString. The
// pointer is null on failure.
Acad::ErrorStatus AcDbDictionary::nameAt(AcDbObjectId objId, ACHAR*& name) const {
  name = nullptr;
  std::wstring key;
  if (const Acad::ErrorStatus es = nameAt(objId, key); es != Acad::eOk) return es;
  name = acutNewString(key.c_str());
  return name ? Acad::eOk : Acad::eOutOfMemory;
}

bool AcDbDictionary::has(const ACHAR* key) const {
  assertReadEnabled();
  Position at;
  return findLive(*m_entries, key, at);
}

bool AcDbDictionary::has(AcDbObjectId objId) const {
  assertReadEnabled();
  std::wstring_view key;
  return findId(*m_entries, objId, key);
}

// Counts live entries one by one, so the result can be lower than m_entries->size(), which
// includes entries of erased elements.
int AcDbDictionary::numEntries() const {
  assertReadEnabled();
  int n = 0;
  for (const auto& [key, id] : *m_entries) n += isLive(id) ? 1 : 0;
  return n;
}

// Files newValue under the key and makes this dictionary its owner. An element without a database
// is added to this one first; one already listed here under another key is moved. The checks come
// before assertWriteEnabled, so a refused argument leaves the dictionary unmodified. An element
// already under the key is let go, and retObjId stays null on failure.
Acad::ErrorStatus AcDbDictionary::setAt(const ACHAR* key, AcDbObject* newValue, AcDbObjectId& retObjId) {
  retObjId.setNull();
  if (!newValue) return Acad::eNullObjectPointer;
  if (!key) return Acad::eInvalidKey;
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  std::wstring_view name = key;
  std::wstring made;
  const bool anonymous = isAnonymousRequest(name);
  if (!anonymous && !isValidKey(name)) return Acad::eInvalidKey;
  AcDbDatabase* db = database();
  if (!db) return Acad::eNotInDatabase;
  // An element may come in without a database or with this one, as an id from another database
  // could not be filed here.
  if (newValue->database() && newValue->database() != db) return Acad::eWrongDatabase;
  if (const Acad::ErrorStatus es = plantedSetAtFault(); es != Acad::eOk) return es;
  // Stops a dictionary from becoming its own element and so its own owner.
  if (newValue->objectId() == objectId()) return Acad::eInvalidInput;

  assertWriteEnabled();
  if (anonymous) {
    Position at;
    // The counter goes up before use: with m_anonymous at 4 the first try is *A5, and if that is
    // live, *A6. The loop matters because the counter can lag behind the keys in use; DXF filing,
    // for one, does not carry it. name is a view of made, so made has to outlive it.
    do {
      made = L"*A" + std::to_wstring(++m_anonymous);
      name = made;
    } while (m_entries->find(name, at) && isLive(m_entries->at(at).id));
  }
  if (!newValue->database()) {
    // The element needs an id before it can be entered, so it joins the database first. If that
    // fails, no entry has been touched yet.
    AcDbObjectId id;
    if (const Acad::ErrorStatus es = db->addAcDbObject(id, newValue); es != Acad::eOk) return es;
  } else {
    // An element of this dictionary under another key moves to the new key.
    for (const auto& [k, id] : *m_entries)
      if (id == newValue->objectId()) {
        // The key is copied because k points into the entry about to be erased. The loop must end
        // right after the erase, since its iterator is no longer usable.
        const std::wstring old(k);
        entryWillChange(old);
        m_entries->erase(old);
        break;
      }
  }
  I::owner(newValue) = objectId();

  // Has to run before the entry under this key is erased or inserted, because the log records what
  // is there now.
  entryWillChange(name);
  Position at;
  if (m_entries->find(name, at)) {
    // The id is read before the erase, which makes the position stale. The former element is let
    // go after its entry is gone, so it is not listed while it is being changed.
    const AcDbObjectId old = m_entries->at(at).id;
    m_entries->erase(at);
    if (old != newValue->objectId() && isLive(old)) letGo(old, m_hard);
  }
  // The earlier position went stale with the erase, so the key is searched again. For a missing
  // key, find leaves the place where insert puts the new entry.
  if (!m_entries->find(name, at)) m_entries->insert(at, name, newValue->objectId());
  retObjId = newValue->objectId();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key) {
  AcDbObjectId id;
  return remove(key, id);
}

// Takes the entry out and clears the element's owner without erasing the element, even when the
// dictionary owns its elements hard. An entry whose element is erased is reported as eKeyNotFound
// and stays.
Acad::ErrorStatus AcDbDictionary::remove(const ACHAR* key, AcDbObjectId& returnId) {
  returnId.setNull();
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  Position at;
  if (!findLive(*m_entries, key, at)) return Acad::eKeyNotFound;
  assertWriteEnabled();
  // The id and the log entry are both taken from the position while it is still valid, that is,
  // before the erase.
  returnId = m_entries->at(at).id;
  entryWillChange(m_entries->at(at).key);
  m_entries->erase(key);
  letGo(returnId, false);
  return Acad::eOk;
}

// Finds the key for the id and removes by that key. An id that is null, erased or not listed gives
// eKeyNotFound.
Acad::ErrorStatus AcDbDictionary::remove(AcDbObjectId objId) {
  std::wstring key;
  if (const Acad::ErrorStatus es = nameAt(objId, key); es != Acad::eOk) return es;
  return remove(key.c_str());
}

// Moves an element to another key and keeps its id and owner. Null arguments, an invalid new key,
// a missing old key or a new key held by another live entry give false, with nothing changed.
bool AcDbDictionary::setName(const ACHAR* oldName, const ACHAR* newName) {
  if (!oldName || !newName || (database() && !isWriteEnabled()) || !isValidKey(newName)) return false;
  Position at, other;
  if (!findLive(*m_entries, oldName, at)) return false;
  const AcDbObjectId id = m_entries->at(at).id;
  // Finding the new key at the very position of the old one is no clash, because both then name
  // the same entry.
  if (findLive(*m_entries, newName, other) && (other.block != at.block || other.index != at.index)) return false;
  assertWriteEnabled();
  const std::wstring old(m_entries->at(at).key);
  entryWillChange(old);
  // Both keys are logged before either changes: the old one loses its entry, and the new one may
  // still hold the entry of an erased element, which the second erase below clears away.
  entryWillChange(newName);
  m_entries->erase(old);
  m_entries->erase(newName);
  m_entries->set(newName, id);
  return true;
}

bool AcDbDictionary::isTreatElementsAsHard() const { return m_hard; }
// The flag decides two things here: whether setAt erases the element it replaces, and whether ids
// are filed as hard or soft ownership ids.
void AcDbDictionary::setTreatElementsAsHard(bool doIt) {
  assertWriteEnabled();
  m_hard = doIt;
}
AcDb::DuplicateRecordCloning AcDbDictionary::mergeStyle() const { return m_mergeStyle; }
void AcDbDictionary::setMergeStyle(AcDb::DuplicateRecordCloning style) {
  assertWriteEnabled();
  m_mergeStyle = style;
}

// Carries an erase or unerase over to the elements before the dictionary itself changes state.
Acad::ErrorStatus AcDbDictionary::subErase(bool erasing) {
  // The ids are copied first, so that erasing the elements cannot disturb a walk over m_entries.
  std::vector<AcDbObjectId> ids;
  ids.reserve(m_entries->size());
  for (const auto& [key, id] : *m_entries) ids.push_back(id);
  for (const AcDbObjectId& id : ids) {
    AcDbObject* obj = nullptr;
    // The last argument lets erased elements be opened too; without it an unerase could not reach
    // them. An element that cannot be opened is passed over.
    if (acdbOpenAcDbObject(obj, id, AcDb::kForWrite, true) != Acad::eOk) continue;
    // Elements that now belong to another owner, or are already in the wanted state, are left
    // alone.
    if (obj->ownerId() == objectId() && obj->isErased() != erasing) obj->erase(erasing);
    obj->close();
  }
  return AcDbObject::subErase(erasing);
}

// ---- cancel and undo ----------------------------------------------------------------------------

namespace {

// Holds the values read from a filer until they have been checked, so that a bad stream does not
// reach the members.
struct HeadFields {
  bool hard = false;
  std::int16_t mergeStyle = 0;
  std::int32_t anonymous = 0;
};

// The dictionary's own fields after the base's.
HeadFields readHeadFields(AcDbDwgFiler* filer) {
  HeadFields head;
  filer->readBool(&head.hard);
  filer->readInt16(&head.mergeStyle);
  filer->readInt32(&head.anonymous);
  return head;
}

}  // namespace

// Files the fields without the entries. dwgOutFields starts with the same head, and readHeadFields
// must read these three in the order they are written here.
Acad::ErrorStatus AcDbDictionary::dwgOutHead(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeBool(m_hard);
  filer->writeInt16(static_cast<std::int16_t>(m_mergeStyle));
  filer->writeInt32(m_anonymous);
  return filer->filerStatus();
}

// The counterpart of dwgOutHead. The three members are set together after the filer status and the
// merge style have passed, so a failure leaves them at their old values. The entries are not
// touched.
Acad::ErrorStatus AcDbDictionary::dwgInHead(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  const HeadFields head = readHeadFields(filer);
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!isMergeStyle(head.mergeStyle)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_hard = head.hard;
  m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(head.mergeStyle);
  m_anonymous = head.anonymous;
  return Acad::eOk;
}

// Logs are written while the object is being taken back too: a state kept later than the one
// being restored must see the restored entries as changes.
void AcDbDictionary::entryWillChange(std::wstring_view key) {
  // Must be called before the change. It saves the key's present id in each active log, or a null
  // id when the key has no entry, meaning that going back has to remove the key.
  AcDbDatabaseImpl* impl = implOf(database());
  if (!impl) return;
  const auto logs = impl->entryLogs(I::stub(this));
  // Returning here spares the key search when neither log is active.
  if (!logs[0] && !logs[1]) return;
  Position at;
  const bool found = m_entries->find(key, at);
  for (DictionaryEntryLog* log : logs)
    if (log) {
      // try_emplace keeps what is already there, so a log holds the state before the first change.
      // If a key goes from id 5 to 7 and then to 9, the log still says 5.
      if (!found) log->try_emplace(std::wstring(key), AcDbObjectId());
      else log->try_emplace(std::wstring(m_entries->at(at).key), m_entries->at(at).id);
    }
}

// Does for a whole new table what entryWillChange does for one key. It must run before m_entries
// is overwritten.
void AcDbDictionary::entriesWillBeReplaced(const DictionaryEntries& replacement) {
  AcDbDatabaseImpl* impl = implOf(database());
  if (!impl) return;
  const auto logs = impl->entryLogs(I::stub(this));
  for (DictionaryEntryLog* log : logs) {
    if (!log) continue;
    // Present entries go in first, so that a key in both tables keeps its present id. With A=1 now
    // and A=2, B=3 coming, the log gets A=1 and B=null.
    for (const auto& [key, id] : *m_entries) log->try_emplace(std::wstring(key), id);
    for (const auto& [key, id] : replacement) log->try_emplace(std::wstring(key), AcDbObjectId());
  }
}

// ---- filing -------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const {
  // The head goes first because a reader needs the hard flag to know which kind of id item follows
  // each key.
  if (const Acad::ErrorStatus es = dwgOutHead(filer); es != Acad::eOk) return es;
  // Files leave erased elements out; the host's memory filer takes the count after the entries.
  const bool file = filer->filerType() == AcDb::kFileFiler;
  // An exact type match: a class derived from the memory filer may override the writes, so it
  // takes the general path.
  auto* memory = typeid(*filer) == typeid(AcDbDwgMemoryFiler) ? static_cast<AcDbDwgMemoryFiler*>(filer) : nullptr;
  std::uint32_t count = 0;
  // Filers other than file filers get the entries of erased elements as well, so the full size is
  // right and needs no counting.
  if (!file) count = static_cast<std::uint32_t>(m_entries->size());
  else if (!memory)
    for (const auto& [key, id] : *m_entries) count += isLive(id) ? 1 : 0;
  // Remembers where the count item will lie, so that the real number can be patched in after the
  // entries. Until then a memory file filer holds 0 there.
  const std::size_t countAt = memory ? I::stream(*memory).second : 0;
  DwgItems out(filer);
  out.write(count);
  std::uint32_t written = 0;
  // The elements' stubs and objects lie anywhere in memory: each is fetched a few entries early.
  constexpr int kAhead = 8;
  // The host's file filer takes each entry's items in place (the stubs gathered first).
  if (memory && file) {
    using M = AcDbDwgMemoryFiler;
    const M::ItemType idType = m_hard ? M::kHardOwnershipId : M::kSoftOwnershipId;
    std::vector<const AcDbStub*> stubs;
    stubs.reserve(m_entries->size());
    for (const auto& [key, id] : *m_entries) stubs.push_back(id.stub());
    const std::size_t n = stubs.size();
    // While no object of the database is erased, an entry is live when its stub has an object.
    const AcDbDatabaseImpl* impl = implOf(database());
    // Without a database object this is taken as true, which forces the full test of every entry.
    const bool someErased = !impl || impl->someErased;
    std::size_t i = 0;
    for (const auto& [key, id] : *m_entries) {
      // Stubs are fetched 16 entries ahead and objects 8 ahead, as the object's address is read
      // from the stub. The objects are needed only when their erased flag has to be looked at.
      if (i + 2 * kAhead < n) __builtin_prefetch(stubs[i + 2 * kAhead]);
      if (someErased && i + kAhead < n && stubs[i + kAhead]) __builtin_prefetch(stubs[i + kAhead]->object);
      ++i;
      if (const AcDbStub* stub = id.stub(); someErased ? !isLive(id) : !stub || !stub->object) continue;
      if (key.size() > 0xFFFFFFFFu || memory->filerStatus() != Acad::eOk) return out.writeText(key.data(), key.size());
      const auto units = static_cast<std::uint32_t>(key.size());
      // A text item is a type byte, a 32-bit count and the code units, so a key of 2 characters
      // takes 5 + 8 = 13 bytes. The id item written after it adds 9.
      std::uint8_t* p = I::grow(*memory, 5 + key.size() * sizeof(wchar_t));
      p[0] = M::kString;
      std::memcpy(p + 1, &units, 4);
      // Copied with memcpy because the target address follows a 5-byte head and need not be
      // aligned for wchar_t.
      for (std::size_t k = 0; k < key.size(); ++k) std::memcpy(p + 5 + k * sizeof(wchar_t), &key[k], sizeof(wchar_t));
      memory->writeId(id, idType);
      ++written;
    }
    if (memory->filerStatus() == Acad::eOk) I::patchUInt32(*memory, countAt, written);
    return memory->filerStatus();
  }
  const auto end = m_entries->end();
  // Two iterators run ahead of the main loop, by 16 entries for stubs and 8 for objects. The loops
  // below set those distances.
  auto stubAhead = m_entries->begin(), objectAhead = m_entries->begin();
  for (int i = 0; file && i < 2 * kAhead && stubAhead != end; ++i, ++stubAhead) __builtin_prefetch((*stubAhead).id.stub());
  for (int i = 0; file && i < kAhead && objectAhead != end; ++i) ++objectAhead;
  const auto fetchAhead = [&] {
    if (stubAhead != end) {
      __builtin_prefetch((*stubAhead).id.stub());
      ++stubAhead;
    }
    if (objectAhead != end) {
      if (const AcDbStub* stub = (*objectAhead).id.stub()) __builtin_prefetch(stub->object);
      ++objectAhead;
    }
  };
  for (const auto& [key, id] : *m_entries) {
    if (file) {
      // Called before the live test, so that skipped entries move the iterators too and the
      // distances hold.
      fetchAhead();
      if (!isLive(id)) continue;
    }
    out.writeText(key.data(), key.size());
    if (m_hard) out.writeHardOwnershipId(id);
    else out.writeSoftOwnershipId(id);
    ++written;
  }
  if (memory && file && filer->filerStatus() == Acad::eOk) I::patchUInt32(*memory, countAt, written);
  return filer->filerStatus();
}

namespace {

// The entries of a file filer's stream after their count, read in place: (key, owner id) items
// of the dictionary's kind, ids of the filer's database. False, with the stream where it was,
// for anything else (the item reads give it its status).
bool readEntriesInPlace(AcDbDwgMemoryFiler& filer, std::uint32_t count, bool hard, DictionaryEntries& entries) {
  using M = AcDbDwgMemoryFiler;
  // Handles can be turned into ids only with a database, and the in-place form stands for handles
  // in file filers alone.
  AcDbDatabaseImpl* db = implOf(filer.database());
  if (filer.filerType() != AcDb::kFileFiler || !db) return false;
  const auto [data, size] = I::unread(filer);
  // The smallest entry takes 14 bytes: 5 for an empty key and 9 for the id. With 100 bytes left, a
  // count above 7 is refused before the loop starts.
  if (!data || count > size / 14) return false;
  const M::ItemType idType = hard ? M::kHardOwnershipId : M::kSoftOwnershipId;
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (end - p < 5 || *p != M::kString) return false;
    std::uint32_t units;
    std::memcpy(&units, p + 1, 4);
    const std::uint8_t* key = p + 5;
    // Checked in 64 bits, as a large unit count times 4 would not fit in 32. The 9 bytes are the
    // type byte and handle of the id item, so the reads below need no further check.
    if (static_cast<std::uint64_t>(end - key) < std::uint64_t{units} * sizeof(wchar_t) + 9) return false;
    p = key + std::size_t{units} * sizeof(wchar_t);
    if (*p != idType) return false;
    std::uint64_t handle;
    std::memcpy(&handle, p + 1, 8);
    p += 9;
    // A zero handle is what the filer writes for a null id or one of another database; such an
    // entry is dropped.
    if (handle == 0) continue;
    AcDbStub* stub = db->findStub(handle);
    AcDbObjectId id(stub);
    // An object that is not known yet gets a stub for its handle, so that the id is usable before
    // the object has been read.
    if (!stub) db->self->getAcDbObjectId(id, true, AcDbHandle(handle));
    if (id.isNull()) continue;
    // Written in key order; a repeated key takes the later id.
    entries.appendUnits(key, units, id);
  }
  // The stream moves on only after the whole list has been read, which lets the caller start over
  // with item reads after a false.
  I::skip(filer, static_cast<std::size_t>(p - data));
  return true;
}

}  // namespace

Acad::ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer) {
  // Reads the head into a local copy instead of through dwgInHead, so that head and entries are
  // taken over together or not at all.
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  const HeadFields head = readHeadFields(filer);
  DwgItems in(filer);
  std::uint32_t count = 0;
  in.read(&count);
  DictionaryEntries entries;
  std::wstring key;
  const bool inPlace = in.memory() && in.status() == Acad::eOk && readEntriesInPlace(*in.memory(), count, head.hard, entries);
  // A failed attempt may have left some entries behind, and the item loop below starts again from
  // the first.
  if (!inPlace) entries.clear();
  for (std::uint32_t i = 0; !inPlace && i < count && in.status() == Acad::eOk; ++i) {
    AcDbObjectId id;
    in.readString(key);
    // The id item's type must match the flag in the head, as the filer refuses an item of another
    // type.
    if (head.hard) {
      AcDbHardOwnershipId h;
      in.readHardOwnershipId(&h);
      id = h;
    } else {
      AcDbSoftOwnershipId s;
      in.readSoftOwnershipId(&s);
      id = s;
    }
    if (id.isNull()) continue;
    // Written in key order; a repeated key takes the later id.
    entries.append(key, id);
  }
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  if (!isMergeStyle(head.mergeStyle)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_hard = head.hard;
  m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(head.mergeStyle);
  m_anonymous = head.anonymous;
  // The logs need both tables, so this comes after the checks and before the old table is
  // overwritten.
  entriesWillBeReplaced(entries);
  *m_entries = std::move(entries);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbDictionary");
  filer->writeInt16(static_cast<AcDb::DxfCode>(280), m_hard ? 1 : 0);
  filer->writeInt16(static_cast<AcDb::DxfCode>(281), static_cast<std::int16_t>(m_mergeStyle));
  // Writes a key item and then its id item for each live entry. The anonymous counter is not part
  // of the DXF form.
  for (const auto& [key, id] : *m_entries) {
    if (!isLive(id)) continue;
    filer->writeString(AcDb::kDxfAttributePrompt, std::wstring(key).c_str());
    filer->writeObjectId(m_hard ? AcDb::kDxfHardOwnershipId : AcDb::kDxfSoftOwnershipId, id);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  // The base class has read its own part by now, and the dictionary's items must follow under
  // their own subclass marker.
  if (!filer->atSubclassData(L"AcDbDictionary")) {
    filer->setError(Acad::eBadDxfSequence, L"AcDbDictionary subclass marker missing");
    return Acad::eBadDxfSequence;
  }
  DictionaryEntries entries;
  std::wstring key;
  resbuf rb{};
  while (!filer->atEndOfObject() && filer->readItem(&rb) == Acad::eOk) {
    switch (rb.restype) {
      case 280: m_hard = rb.resval.rint != 0; break;
      case 281:
        if (!isMergeStyle(rb.resval.rint)) {
          filer->setError(Acad::eInvalidInput, L"invalid merge style");
          return Acad::eInvalidInput;
        }
        m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(rb.resval.rint);
        break;
      // The key waits here for the id item that follows it.
      case AcDb::kDxfAttributePrompt: key = rb.resval.rstring ? rb.resval.rstring : L""; break;
      case AcDb::kDxfHardOwnershipId:
      case AcDb::kDxfSoftOwnershipId: {
        AcDbObjectId id;
        id.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0]));
        // An id without a key before it, or a null id, makes no entry. Clearing the key afterwards
        // keeps a second id in a row from being filed under the same key.
        if (!key.empty() && !id.isNull()) entries.set(key, id);
        key.clear();
        break;
      }
      default: break;
    }
  }
  entriesWillBeReplaced(entries);
  *m_entries = std::move(entries);
  return filer->filerStatus();
}

// ---- iterator -----------------------------------------------------------------------------------

struct AcDbDictionaryIterator::Snapshot {
  // Keys are copied, so the pointers that name() returns belong to the iterator and not to the
  // dictionary.
  std::vector<std::pair<std::wstring, AcDbObjectId>> entries;
};

// Copies the live entries in the table's order. The caller owns the returned iterator. An element
// removed from the dictionary later on is still visited, while one that is erased is passed over
// by next.
AcDbDictionaryIterator* AcDbDictionary::newIterator() const {
  assertReadEnabled();
  auto snapshot = std::make_unique<AcDbDictionaryIterator::Snapshot>();
  for (const auto& [key, id] : *m_entries)
    if (isLive(id)) snapshot->entries.emplace_back(std::wstring(key), id);
  return new AcDbDictionaryIterator(std::move(snapshot));
}

AcDbDictionaryIterator::AcDbDictionaryIterator(std::unique_ptr<Snapshot> entries) : m_entries(std::move(entries)) {}
AcDbDictionaryIterator::~AcDbDictionaryIterator() = default;

// Elements can be erased after the snapshot was taken, so liveness is tested again as the iterator
// moves.
void AcDbDictionaryIterator::skipErased() {
  while (m_pos < m_entries->entries.size() && !isLive(m_entries->entries[m_pos].second)) ++m_pos;
}

const ACHAR* AcDbDictionaryIterator::name() const {
  return done() ? nullptr : m_entries->entries[m_pos].first.c_str();
}

AcDbObjectId AcDbDictionaryIterator::objectId() const { return done() ? AcDbObjectId() : m_entries->entries[m_pos].second; }

Acad::ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& obj, AcDb::OpenMode mode) {
  obj = nullptr;
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenAcDbObject(obj, objectId(), mode);
}

bool AcDbDictionaryIterator::done() const { return m_pos >= m_entries->entries.size(); }

bool AcDbDictionaryIterator::next() {
  if (done()) return false;
  ++m_pos;
  skipErased();
  return !done();
}

// Searches the snapshot without testing whether the element is still live. An id that is not there
// gives false and leaves the position as it was.
bool AcDbDictionaryIterator::setPosition(AcDbObjectId id) {
  for (std::size_t i = 0; i < m_entries->entries.size(); ++i)
    if (m_entries->entries[i].second == id) {
      m_pos = i;
      return true;
    }
  return false;
}
