// The object table of a database, opening objects, and undo recording.
#include "DbInternal.h"
#include "DictionaryEntries.h"
#include "FaultInjection.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbOldIdLookup.h>

#include <algorithm>
#include <cwctype>

// Stubs hold their objects by raw pointer, so freeing the chunks alone would not delete the
// objects.
AcDbDatabaseImpl::~AcDbDatabaseImpl() { dropObjects(); }

// Takes the next slot and enters it under its handle. Chunks are allocated whole and stubs do not
// move when another is added, so AcDbObjectId can hold a stub's address.
AcDbStub* AcDbDatabaseImpl::newStub(std::uint64_t handle) {
  if (stubCount % kChunk == 0 && stubCount / kChunk == chunks.size())
    chunks.push_back(std::make_unique<AcDbStub[]>(kChunk));
  AcDbStub* stub = stubAt(stubCount++);
  stub->database = self;
  stub->handle = handle;
  // Dense handles index a vector, kept within a few times the number of stubs; far-off ones
  // (read from a file) go to the overflow map.
  const std::size_t limit = 2 * stubCount + 65536;
  // For the first stub limit is 2 * 1 + 65536 = 65538, so handle 70000 goes to sparse. It stays
  // there when limit later grows past it, so an empty slot in byHandle does not prove a handle
  // unknown.
  if (handle < limit) {
    // Growth doubles the vector but stops at limit, and reaches at least handle + 1: with 1000
    // slots, handle 1000 gives 2000 slots, and handle 5000 gives 5001.
    if (handle >= byHandle.size())
      byHandle.resize(std::max<std::size_t>(handle + 1, std::min(byHandle.size() * 2, limit)), nullptr);
    byHandle[handle] = stub;
  } else {
    sparse[handle] = stub;
  }
  // Keeps the seed above the handles entered here, including those read from a file.
  if (handle >= handseed) handseed = handle + 1;
  return stub;
}

AcDbStub* AcDbDatabaseImpl::findSparse(std::uint64_t handle) const {
  auto it = sparse.find(handle);
  return it == sparse.end() ? nullptr : it->second;
}

// Deletes the objects but keeps the stubs: stubCount is not reset, so ids still held elsewhere
// point to live memory and find a null object. The undo and cancel records go first, since they
// are keyed by stub and describe objects about to vanish.
void AcDbDatabaseImpl::dropObjects() {
  changed();
  cancelStates.clear();
  undoGroups.clear();
  undoDepth = 0;
  for (std::size_t i = 0; i < stubCount; ++i) {
    AcDbStub* stub = stubAt(i);
    if (AcDbObject* obj = stub->object) {
      // The object keeps its id while it says goodbye; its stub no longer names it.
      stub->object = nullptr;
      // Balances the addLiveObject of attach; the class has to be asked for before the delete.
      if (AcRxClass* cls = obj->isA()) cls->releaseLiveObject();
      delete obj;
    }
    stub->handle = 0;
  }
  byHandle.clear();
  sparse.clear();
  objectCount = 0;
  someErased = false;
  // Cleared after the deletes, because chains read into the arena do not own their memory and
  // objects may use them until they are gone.
  readArena.clear();
}

void AcDbDatabaseImpl::recordNew(AcDbStub* stub) {
  // The map gets the index the record is about to have: with two records present, the stub maps to
  // 2 and the push fills place 2. A stub already in the group is left alone, so an object created
  // in it gets no saved state when changed later.
  UndoGroup* group = openGroup();
  if (!group || !group->recorded.try_emplace(stub, group->records.size()).second) return;
  group->records.push_back({stub, true, false, {}});
}

// Must run before the object changes, since keepState files the fields as they are now. Only the
// first call in a group records; later ones would keep a half-changed state.
void AcDbDatabaseImpl::recordState(AcDbObject* obj) {
  UndoGroup* group = openGroup();
  AcDbStub* stub = AcDbInternals::stub(obj);
  if (!group || !group->recorded.try_emplace(stub, group->records.size()).second) return;
  group->records.push_back({stub, false, obj->isErased(), AcDbInternals::keepState(obj)});
}

// Finds where a change to a dictionary's entries must be noted: first the log kept for cancelling,
// second that of the latest undo group. Either may be null, as for a record without an entry log.
// The pointers belong to those records and last only as long as they do.
std::array<DictionaryEntryLog*, 2> AcDbDatabaseImpl::entryLogs(AcDbStub* stub) {
  std::array<DictionaryEntryLog*, 2> logs{};
  if (auto it = cancelStates.find(stub); it != cancelStates.end()) logs[0] = it->second.entries.get();
  if (undoDepth > 0 && !undoGroups.empty()) {
    UndoGroup& group = undoGroups.back();
    if (auto it = group.recorded.find(stub); it != group.recorded.end()) logs[1] = group.records[it->second].state.entries.get();
  }
  return logs;
}

// Call before altering the header. The first call in a group copies the whole header; later ones
// keep that older copy.
void AcDbDatabaseImpl::headerWillChange() {
  dbmod |= 4;
  if (UndoGroup* group = openGroup(); group && !group->header) group->header = std::make_unique<HeaderVars>(header);
}

// Links object and stub both ways and counts the object for its class and its database. The stub's
// database must be set already, and the stub should be empty, as its former pointer is
// overwritten.
void AcDbInternals::attach(AcDbObject* obj, AcDbStub* stub) {
  stub->object = obj;
  obj->m_stub = stub;
  if (AcRxClass* cls = obj->isA()) cls->addLiveObject();
  ++implOf(stub->database)->objectCount;
}

namespace {

// Files the object out through the undo filer, readable also when it is closed.
template <class Out>
std::vector<std::uint8_t> fileOut(const AcDbObject* obj, Out out) {
  AcDbDwgMemoryFiler filer(AcDb::kUndoFiler, obj->database());
  // The mode is changed directly, without open, so the reader count and subOpen are not involved,
  // and a closed object is closed again afterwards.
  const OpenState mode = AcDbInternals::mode(obj);
  auto* self = const_cast<AcDbObject*>(obj);
  if (mode == OpenState::kClosed) AcDbInternals::setMode(self, OpenState::kRead);
  out(&filer);
  AcDbInternals::setMode(self, mode);
  return filer.data();
}

// Files the object back in, writable and undoing (no recording, no modified flag), and sets its
// erase flag.
template <class In>
void fileIn(AcDbObject* obj, const std::vector<std::uint8_t>& state, bool erased, In in) {
  AcDbDwgMemoryFiler filer(AcDb::kUndoFiler, obj->database());
  filer.setData(state);
  if (AcDbDatabaseImpl* impl = implOf(obj->database())) impl->changed();
  const OpenState mode = AcDbInternals::mode(obj);
  // The flag's former value is put back rather than cleared, so a restore within another one does
  // not end the outer one's undoing state.
  const bool wasUndoing = AcDbInternals::flag(obj, kFlagUndoing);
  AcDbInternals::setFlag(obj, kFlagUndoing, true);
  AcDbInternals::setMode(obj, OpenState::kWrite);
  in(&filer);
  AcDbInternals::setMode(obj, mode);
  AcDbInternals::setFlag(obj, kFlagUndoing, wasUndoing);
  AcDbInternals::setFlag(obj, kFlagErased, erased);
}

// Only a plain dictionary logs its entries: a derived class may file more than the dictionary.
const AcDbDictionary* plainDictionary(const AcDbObject* obj) {
  return obj->isA() == AcDbDictionary::desc() ? static_cast<const AcDbDictionary*>(obj) : nullptr;
}

}  // namespace

std::vector<std::uint8_t> AcDbInternals::saveState(const AcDbObject* obj) {
  return fileOut(obj, [obj](AcDbDwgFiler* filer) { obj->dwgOutFields(filer); });
}

void AcDbInternals::restoreState(AcDbObject* obj, const std::vector<std::uint8_t>& state, bool erased) {
  fileIn(obj, state, erased, [obj](AcDbDwgFiler* filer) { obj->dwgInFields(filer); });
}

// For a plain dictionary only the head is filed, with an empty log that entry changes fill later
// through entryLogs. The cost of recording thus does not grow with the number of entries.
ObjectState AcDbInternals::keepState(const AcDbObject* obj) {
  const AcDbDictionary* dict = plainDictionary(obj);
  if (!dict) return {saveState(obj), nullptr};
  return {fileOut(obj, [dict](AcDbDwgFiler* filer) { dict->dwgOutHead(filer); }), std::make_unique<DictionaryEntryLog>()};
}

// The state must go back to the object it came from: the cast relies on keepState giving a log to
// plain dictionaries only. Each logged key is erased, then set again if its id is not null. A log
// of A with null and B with an id removes A and points B at that id.
void AcDbInternals::restoreState(AcDbObject* obj, const ObjectState& state, bool erased) {
  if (!state.entries) return restoreState(obj, state.data, erased);
  auto* dict = static_cast<AcDbDictionary*>(obj);
  fileIn(obj, state.data, erased, [dict, &state](AcDbDwgFiler* filer) {
    dict->dwgInHead(filer);
    for (const auto& [key, id] : *state.entries) {
      // Announced before the erase, while the old entry is still in place.
      dict->entryWillChange(key);
      dict->m_entries->erase(key);
      if (!id.isNull()) dict->m_entries->set(key, id);
    }
  });
}

// On any refusal obj stays null and the target's mode and reader count are unchanged. The checks
// run in order, so a planted fault is reported even for an erased object, and eWasErased before
// any conflict of modes.
Acad::ErrorStatus AcDbInternals::open(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  AcDbStub* stub = id.stub();
  AcDbObject* target = stub->object;
  if (!target)
    if (AcDbDatabaseImpl* impl = implOf(stub->database); impl && impl->readPending) {
      // The object may not have been read from its file yet; the callback can fill the stub, so
      // the pointer is fetched again.
      impl->readPending(stub);
      target = stub->object;
    }
  if (!target) return Acad::eUnknownHandle;
  if (const Acad::ErrorStatus es = plantedOpenFault(id); es != Acad::eOk) return es;
  if (target->isErased() && !openErased) return Acad::eWasErased;
  const OpenState state = AcDbInternals::mode(target);
  switch (mode) {
    case AcDb::kForRead:
      if (state == OpenState::kWrite) return Acad::eWasOpenForWrite;
      if (state == OpenState::kRead) {
        // The count stops at 65535 readers. Further readers return here, so subOpen is not asked
        // again for them.
        if (target->m_readers == 0xFFFF) return Acad::eAtMaxReaders;
        ++target->m_readers;
        obj = target;
        return Acad::eOk;
      }
      break;
    case AcDb::kForWrite:
    case AcDb::kForNotify:
      if (state == OpenState::kWrite) return Acad::eWasOpenForWrite;
      if (state == OpenState::kRead) return Acad::eWasOpenForRead;
      if (state == OpenState::kNotify) return Acad::eWasOpenForNotify;
      break;
  }
  // The object can still refuse here, which is why its mode is set only afterwards.
  if (const Acad::ErrorStatus es = target->subOpen(mode); es != Acad::eOk) return es;
  setMode(target, mode == AcDb::kForRead ? OpenState::kRead : mode == AcDb::kForWrite ? OpenState::kWrite : OpenState::kNotify);
  target->m_readers = 1;
  obj = target;
  return Acad::eOk;
}

// The caller vouches that the first from units already match. Returns -1, 0 or 1: "abc" against
// "ABD" gives -1 at C and D, and "AB" against "abc" gives -1 because the shorter text sorts first
// when the rest is equal.
int compareNoCaseFrom(std::wstring_view a, std::wstring_view b, std::size_t from) {
  const std::size_t n = std::min(a.size(), b.size());
  auto upper = [](wchar_t c) -> wint_t {
    // ASCII letters are folded by arithmetic; other units go through towupper, whose result
    // depends on the C locale.
    if (c < 0x80) return c >= L'a' && c <= L'z' ? static_cast<wint_t>(c - (L'a' - L'A')) : static_cast<wint_t>(c);
    return std::towupper(static_cast<wint_t>(c));
  };
  for (std::size_t i = from; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const wint_t x = upper(a[i]);
    const wint_t y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// ---- AcDbObjectId ---------------------------------------------------------------------------------

const AcDbObjectId AcDbObjectId::kNull;

// An old id is a stub's address as a number. It is compared with the address ranges of the chunks
// before anything is read through it, so a number from elsewhere gives eInvalidInput.
Acad::ErrorStatus acdbGetObjectIdFromOldId(const AcDbDatabase* db, std::int64_t oldId, AcDbObjectId& id) {
  id.setNull();
  const AcDbDatabaseImpl* impl = db ? implOf(const_cast<AcDbDatabase*>(db)) : nullptr;
  if (!impl) return Acad::eInvalidInput;
  // The chunk holding that address, at a stub's start, among the stubs in use.
  constexpr std::uintptr_t size = sizeof(AcDbStub);
  const auto address = static_cast<std::uintptr_t>(oldId);
  for (std::size_t c = 0; c < impl->chunks.size(); ++c) {
    const auto first = reinterpret_cast<std::uintptr_t>(impl->chunks[c].get());
    if (address < first || address >= first + AcDbDatabaseImpl::kChunk * size || (address - first) % size != 0)
      continue;
    const std::size_t index = c * AcDbDatabaseImpl::kChunk + (address - first) / size;
    // The last chunk may be only partly used, so an address inside it can still lie past the stubs
    // given out.
    AcDbStub* stub = index < impl->stubCount ? impl->stubAt(index) : nullptr;
    if (!stub || !stub->object || stub->object->isErased()) return Acad::eInvalidInput;
    id = AcDbObjectId(stub);
    return Acad::eOk;
  }
  return Acad::eInvalidInput;
}

// An erased object still counts as valid; one not yet read from its file does not, as nothing is
// loaded here.
bool AcDbObjectId::isValid() const { return m_stub && m_stub->object; }
bool AcDbObjectId::isErased() const { return m_stub && m_stub->object && m_stub->object->isErased(); }
AcRxClass* AcDbObjectId::objectClass() const { return m_stub && m_stub->object ? m_stub->object->isA() : nullptr; }

// Climbs from owner to owner, so an object that is not erased itself counts as erased when its
// container is. The limit of 64 steps ends the walk if owners form a loop.
bool AcDbObjectId::isEffectivelyErased() const {
  AcDbStub* s = m_stub;
  for (int depth = 0; s && s->object && depth < 64; ++depth) {
    if (s->object->isErased()) return true;
    s = s->object->ownerId().stub();
  }
  return false;
}

// Answered from the stub alone, so it works without a loaded object; a null id gives a null
// database.
AcDbDatabase* AcDbObjectId::database() const { return m_stub ? m_stub->database : nullptr; }
AcDbHandle AcDbObjectId::handle() const { return m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }
