/*
 * Gives database objects their open state, change tracking, erasing, extension dictionary,
 * extended data, reactors and base filing. An object in a database is tied to it by a stub, which
 * keeps the id valid without the object. Within a write session, setters call assertWriteEnabled
 * before they change a member; it saves state for cancel and undo and announces the first change.
 * close, downgradeOpen or cancel then sends the closing notices and ends the session. Reactors and
 * extended data live in an extras block that stays null until needed, and filing has a short path
 * for objects without it.
 */
#include <acad/AcDbObject.h>

#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectReactor.h>
#include <acad/AcDbSymbolTable.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "DbInternal.h"
#include <acad/DwgItems.h>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbObject, AcGiDrawable)

using I = AcDbInternals;

AcDbObjectExtras& AcDbInternals::extras(AcDbObject* obj) {
  // Created on first use. Code that just reads should test m_extras instead, since even an empty
  // block takes the object off the short filing path.
  if (!obj->m_extras) obj->m_extras = std::make_unique<AcDbObjectExtras>();
  return *obj->m_extras;
}

AcDbObject::AcDbObject() = default;

AcDbObject::~AcDbObject() {
  // Sent first, while the object still has its id and reactors. The derived parts are already
  // destroyed at this point.
  I::notify(this, [this](AcDbObjectReactor* r) { r->goodbye(this); }, [this](AcDbObject* p) { p->goodbye(this); });
  // An object of a database is deleted by its database; one deleted otherwise leaves its id
  // without an object rather than dangling.
  if (m_stub && m_stub->object == this) {
    m_stub->object = nullptr;
    if (AcDbDatabaseImpl* impl = implOf(m_stub->database)) {
      --impl->objectCount;
      // The map is keyed by stub and the stub stays, so a leftover entry would pass for the saved
      // state of an object put there later.
      impl->cancelStates.erase(m_stub);
    }
  }
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(m_stub); }

AcDbDatabase* AcDbObject::database() const { return m_stub ? m_stub->database : nullptr; }

AcDbDatabase* AcDbObject::databaseToUse() const {
  AcDbDatabase* db = database();
  return db ? db : acdbHostApplicationServices()->workingDatabase();
}

void AcDbObject::getAcDbHandle(AcDbHandle& handle) const { handle = m_stub ? AcDbHandle(m_stub->handle) : AcDbHandle(); }

Acad::ErrorStatus AcDbObject::setOwnerId(AcDbObjectId ownerId) {
  if (m_stub && static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eNotOpenForWrite;
  assertWriteEnabled();
  m_ownerId = ownerId;
  return Acad::eOk;
}

// ---- open state -------------------------------------------------------------------------------

bool AcDbObject::isReadEnabled() const { return !m_stub || static_cast<OpenState>(m_mode) != OpenState::kClosed || isNotifying(); }
bool AcDbObject::isWriteEnabled() const { return !m_stub || static_cast<OpenState>(m_mode) == OpenState::kWrite || isUndoing(); }
bool AcDbObject::isNotifyEnabled() const {
  return !m_stub || static_cast<OpenState>(m_mode) == OpenState::kNotify || static_cast<OpenState>(m_mode) == OpenState::kWrite ||
         isNotifying();
}
bool AcDbObject::isModified() const { return (m_flags & kFlagModified) != 0; }
bool AcDbObject::isModifiedXData() const { return (m_flags & kFlagModifiedXData) != 0; }
bool AcDbObject::isNewObject() const { return (m_flags & kFlagNew) != 0; }
bool AcDbObject::isErased() const { return (m_flags & kFlagErased) != 0; }
bool AcDbObject::isEraseStatusToggled() const { return (m_flags & kFlagEraseToggled) != 0; }
bool AcDbObject::isNotifying() const { return (m_flags & kFlagNotifying) != 0; }
bool AcDbObject::isUndoing() const { return (m_flags & kFlagUndoing) != 0; }
bool AcDbObject::isCancelling() const { return (m_flags & kFlagCancelling) != 0; }
bool AcDbObject::isReallyClosing() const { return (m_more & kMoreClosing) != 0; }
bool AcDbObject::isTransactionResident() const { return (m_more & kMoreTransaction) != 0; }
bool AcDbObject::isAProxy() const { return (m_more & kMoreProxy) != 0; }

void AcDbObject::assertReadEnabled() const {}

void AcDbObject::assertNotifyEnabled() const {}

// Must run before the caller changes a member, because the state saved here for cancel and undo
// has to be the old one. With autoUndo false no undo record is made; with recordModified false the
// call does not set the modified flag, on which the modified notice depends.
void AcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (!m_stub) return;
  AcDbDatabaseImpl* impl = implOf(m_stub->database);
  // Every change comes through here, also one while undoing or reading, or a wrongful one.
  if (impl) impl->changed();
  if (isUndoing() || static_cast<OpenState>(m_mode) != OpenState::kWrite) return;
  // True for the first change of a session; either flag shows that an earlier call has been here.
  // A new object needs no saved state, as cancel marks it erased instead of restoring it.
  if (!isModified() && !(m_more & kMoreOpenedForModify)) {
    if (!isNewObject() && impl) impl->cancelStates.try_emplace(m_stub, I::keepState(this));
  }
  if (autoUndo && impl) impl->recordState(this);
  if (recordModified && !isModified()) {
    m_flags |= kFlagModified;
    if (impl) impl->dbmod |= 1;
  }
  if (!(m_more & kMoreOpenedForModify)) {
    // Set before the notice goes out, so a listener that changes the object and comes back here
    // does not trigger it again.
    m_more |= kMoreOpenedForModify;
    I::notify(this, [this](AcDbObjectReactor* r) { r->openedForModify(this); },
              [this](AcDbObject* p) { p->openedForModify(this); });
  }
}

Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!m_stub) return Acad::eOk;
  switch (static_cast<OpenState>(m_mode)) {
    case OpenState::kWrite: return Acad::eWasOpenForWrite;
    case OpenState::kClosed: return Acad::eNotOpenForRead;
    case OpenState::kNotify: break;
    case OpenState::kRead:
      // A second reader would see the object change under it. With m_readers at 2 the upgrade
      // fails and the object stays open for read.
      if (m_readers > 1) return Acad::eHadMultipleReaders;
      break;
  }
  // subOpen can refuse while the mode is still the old one, so there is nothing to put back.
  if (const Acad::ErrorStatus es = subOpen(AcDb::kForWrite); es != Acad::eOk) return es;
  m_mode = static_cast<std::uint8_t>(OpenState::kWrite);
  m_readers = 1;
  return Acad::eOk;
}

namespace {

void sendModified(AcDbObject* obj) {
  if (obj->isModified()) {
    I::notify(obj, [obj](AcDbObjectReactor* r) { r->modified(obj); }, [obj](AcDbObject* p) { p->modified(obj); });
    // The entity that owns it hears of it too.
    const AcDbStub* owner = obj->ownerId().stub();
    // The notice goes one level up, to an owner that is present and an entity. An owner such as a
    // dictionary or table is not told.
    if (owner && owner->object && owner->object != obj && owner->object->isKindOf(AcDbEntity::desc())) {
      const AcDbObject* entity = owner->object;
      I::notify(entity, [entity, obj](AcDbObjectReactor* r) { r->subObjModified(entity, obj); },
                [entity, obj](AcDbObject* p) { p->subObjModified(entity, obj); });
    }
  }
  if (obj->isModifiedXData())
    I::notify(obj, [obj](AcDbObjectReactor* r) { r->modifiedXData(obj); }, [obj](AcDbObject* p) { p->modifiedXData(obj); });
}

void endWriteSession(AcDbObject* obj) {
  // Clears what belongs to one write session, so sendModified, which reads these flags, has to run
  // before it. The erased flag stays, as it describes the object and not the session. Dropping the
  // saved state makes the changes final: a later cancel goes back no further than the start of its
  // own session.
  I::setFlag(obj, kFlagModified, false);
  I::setFlag(obj, kFlagModifiedXData, false);
  I::setFlag(obj, kFlagNew, false);
  I::setFlag(obj, kFlagEraseToggled, false);
  I::setMore(obj, kMoreOpenedForModify, false);
  if (AcDbDatabaseImpl* impl = implOf(obj->database()); impl && !impl->cancelStates.empty())
    impl->cancelStates.erase(I::stub(obj));
}

}  // namespace

Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!m_stub) return Acad::eOk;
  if (static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eWasNotOpenForWrite;
  sendModified(this);
  endWriteSession(this);
  m_mode = static_cast<std::uint8_t>(OpenState::kRead);
  m_readers = 1;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::close() {
  if (!m_stub) return Acad::eNotInDatabase;
  // Success without closing: while a transaction holds the object, its mode and flags stay and no
  // notice is sent.
  if (isTransactionResident()) return Acad::eOk;
  const OpenState mode = static_cast<OpenState>(m_mode);
  if (mode == OpenState::kClosed) return Acad::eNotOpenForRead;
  // Readers share one open object: with m_readers at 3 this lowers it to 2 and leaves the object
  // open. The last reader gets to the code below.
  if (mode == OpenState::kRead && m_readers > 1) {
    --m_readers;
    return Acad::eOk;
  }
  // isReallyClosing answers true during subClose and the modified notices, and false again when
  // objectClosed is sent.
  m_more |= kMoreClosing;
  subClose();
  if (mode == OpenState::kWrite) {
    sendModified(this);
    endWriteSession(this);
  }
  m_more &= static_cast<std::uint16_t>(~kMoreClosing);
  m_mode = static_cast<std::uint8_t>(OpenState::kClosed);
  m_readers = 0;
  // The closed notices carry the id, as the object is no longer open and a listener has to open it
  // again to use it.
  const AcDbObjectId id = objectId();
  I::notify(this, [id](AcDbObjectReactor* r) { r->objectClosed(id); }, [id](AcDbObject* p) { p->objectClosed(id); });
  if (mode == OpenState::kWrite)
    I::notify(this, [id](AcDbObjectReactor* r) { r->writeClosed(id); }, [id](AcDbObject* p) { p->writeClosed(id); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::cancel() {
  if (!m_stub) return Acad::eNotInDatabase;
  if (static_cast<OpenState>(m_mode) != OpenState::kWrite) return close();
  if (const Acad::ErrorStatus es = subCancel(); es != Acad::eOk) return es;
  AcDbDatabaseImpl* impl = implOf(database());
  m_flags |= kFlagCancelling;
  if (isNewObject()) {
    // A new object has no earlier state to go back to, so it keeps its id and is marked erased.
    I::setFlag(this, kFlagErased, true);
  } else if (impl) {
    if (auto it = impl->cancelStates.find(m_stub); it != impl->cancelStates.end()) {
      const ObjectState state = std::move(it->second);
      impl->cancelStates.erase(it);
      // Works out the erase status at the start of the session. An object erased in this session
      // is toggled and erased, so false is restored; one erased and then unerased is not toggled,
      // so its present false stands.
      const bool erased = isEraseStatusToggled() ? !isErased() : isErased();
      I::restoreState(this, state, erased);
    }
  }
  I::notify(this, [this](AcDbObjectReactor* r) { r->cancelled(this); }, [this](AcDbObject* p) { p->cancelled(this); });
  m_flags &= static_cast<std::uint8_t>(~kFlagCancelling);
  // Without these flags the close below sends no modified notices for changes that were taken
  // back; it still sends the closed ones.
  m_flags &= static_cast<std::uint8_t>(~(kFlagModified | kFlagModifiedXData));
  return close();
}

Acad::ErrorStatus AcDbObject::audit(AcDbAuditInfo* /*auditInfo*/) { return Acad::eOk; }

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (!m_stub) return Acad::eNotInDatabase;
  if (static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eNotOpenForWrite;
  // Erasing twice gives eWasErased and unerasing a live object eNotApplicable; both return before
  // a change is recorded.
  if (erasing == isErased()) return erasing ? Acad::eWasErased : Acad::eNotApplicable;
  assertWriteEnabled();
  if (const Acad::ErrorStatus es = subErase(erasing); es != Acad::eOk) return es;
  I::setFlag(this, kFlagErased, erasing);
  // Flipped rather than set: an erase followed by an unerase in one session ends with no net
  // change, which cancel relies on.
  m_flags ^= kFlagEraseToggled;
  I::notify(this, [this, erasing](AcDbObjectReactor* r) { r->erased(this, erasing); },
            [this, erasing](AcDbObject* p) { p->erased(this, erasing); });
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::subErase(bool erasing) {
  if (m_xDictId.isNull()) return Acad::eOk;
  AcDbObject* dict = nullptr;
  // Opened with erased objects allowed, as unerasing has to reach a dictionary that was erased
  // along with its owner. A dictionary already in the wanted state is left alone, and one that
  // cannot be opened does not stop the erase.
  if (acdbOpenAcDbObject(dict, m_xDictId, AcDb::kForWrite, true) == Acad::eOk) {
    if (dict->isErased() != erasing) dict->erase(erasing);
    dict->close();
  }
  return Acad::eOk;
}

// ---- extension dictionary -----------------------------------------------------------------------

Acad::ErrorStatus AcDbObject::createExtensionDictionary() {
  if (!m_stub) return Acad::eNotInDatabase;
  if (static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eNotOpenForWrite;
  if (!m_xDictId.isNull() && !m_xDictId.isErased()) return Acad::eAlreadyInDb;
  auto* dict = new AcDbDictionary();
  AcDbObjectId id;
  // On failure the dictionary is still ours to delete. The change to this object is recorded
  // further down, so a failed addition leaves no undo record here.
  if (const Acad::ErrorStatus es = database()->addAcDbObject(id, dict); es != Acad::eOk) {
    delete dict;
    return es;
  }
  I::owner(dict) = objectId();
  dict->close();
  assertWriteEnabled();
  m_xDictId = id;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::releaseExtensionDictionary() {
  if (m_xDictId.isNull()) return Acad::eOk;
  if (static_cast<OpenState>(m_mode) != OpenState::kWrite && m_stub) return Acad::eNotOpenForWrite;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, m_xDictId, AcDb::kForWrite, true) == Acad::eOk) {
    // A dictionary with entries is refused, so the link to them is not lost.
    if (dict->numEntries() > 0) {
      dict->close();
      return Acad::eContainerNotEmpty;
    }
    if (!dict->isErased()) dict->erase();
    dict->close();
  }
  assertWriteEnabled();
  m_xDictId.setNull();
  return Acad::eOk;
}

// ---- extended data --------------------------------------------------------------------------------

resbuf* AcDbObject::xData(const ACHAR* regappName) const {
  assertReadEnabled();
  // The result is a new chain that the caller releases with acutRelRb: for an application, a 1001
  // element with its name and then its data. A null regappName gives the applications one after
  // another. Null comes back both when nothing matches and when memory runs out.
  const AcDbObjectExtras* extras = m_extras.get();
  if (!extras) return nullptr;
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const auto& app : extras->xdata) {
    if (regappName && !equalNoCase(app.name, regappName)) continue;
    resbuf* name = acutNewRb(AcDb::kDxfRegAppName);
    if (!name || !(name->resval.rstring = acutNewString(app.name.c_str()))) {
      acutRelRb(name);
      acutRelRb(head);
      return nullptr;
    }
    *tail = name;
    tail = &name->rbnext;
    if (app.data.head) {
      resbuf* data = acutDuplicateRbChain(app.data.head);
      if (!data) {
        acutRelRb(head);
        return nullptr;
      }
      *tail = data;
      while (*tail) tail = &(*tail)->rbnext;
    }
  }
  return head;
}

// Merges by application: a name in the chain replaces its data, and applications not named keep
// theirs. The chain is checked before assertWriteEnabled, so an invalid one changes nothing. For
// example 1001 "APP", 1000 "x", 1070 5 stores two elements under APP, while 1001 "APP" alone
// removes APP.
Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (m_stub && static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eNotOpenForWrite;
  if (xdata && xdata->restype != AcDb::kDxfRegAppName) return Acad::eInvalidInput;
  // Split the chain into application groups and check them first.
  std::vector<std::pair<std::wstring, const resbuf*>> groups;
  for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
    if (rb->restype == AcDb::kDxfRegAppName) {
      if (!rb->resval.rstring || !*rb->resval.rstring) return Acad::eInvalidInput;
      groups.emplace_back(rb->resval.rstring, rb);
    } else if (rb->restype < 1000 || rb->restype > 1071) {
      return Acad::eInvalidInput;
    }
  }
  // Names must be registered in the drawing's table. An object outside a database has no table to
  // ask, so this check does not apply to it.
  if (AcDbDatabaseImpl* impl = implOf(database())) {
    AcDbRegAppTable* table = nullptr;
    if (acdbOpenObject(table, impl->regAppTable, AcDb::kForRead) == Acad::eOk) {
      bool missing = false;
      for (const auto& g : groups) missing = missing || !table->has(g.first.c_str());
      table->close();
      if (missing) return Acad::eKeyNotFound;
    }
  }
  assertWriteEnabled();
  AcDbObjectExtras& extras = I::extras(this);
  for (const auto& [name, start] : groups) {
    // The elements after the 1001 element up to the next 1001 element.
    RbChain data;
    resbuf** tail = &data.head;
    for (const resbuf* rb = start->rbnext; rb && rb->restype != AcDb::kDxfRegAppName; rb = rb->rbnext) {
      // acutDuplicateRbChain copies to the end of a chain, so the element is first cut loose in a
      // local copy; otherwise the elements after it would come along.
      resbuf single = *rb;
      single.rbnext = nullptr;
      resbuf* copy = acutDuplicateRbChain(&single);
      if (!copy) return Acad::eOutOfMemory;
      *tail = copy;
      tail = &copy->rbnext;
    }
    auto it = std::find_if(extras.xdata.begin(), extras.xdata.end(), [&appName = name](const auto& a) { return equalNoCase(a.name, appName); });
    if (data.head) {
      if (it != extras.xdata.end()) it->data = std::move(data);
      else extras.xdata.push_back({name, std::move(data)});
    } else if (it != extras.xdata.end()) {
      extras.xdata.erase(it);
    }
  }
  m_flags |= kFlagModifiedXData;
  return Acad::eOk;
}

// ---- reactors ---------------------------------------------------------------------------------------

namespace {
// Persistent reactors share one array with transient ones. They are stored as the stub's address
// with the lowest bit set: 0x1000 becomes 0x1001. Stubs are aligned, so that bit is free to tell
// the two kinds apart.
void* tagged(AcDbObjectId id) { return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(id.stub()) | 1u); }
}  // namespace

bool acdbIsPersistentReactor(void* reactor) { return (reinterpret_cast<std::uintptr_t>(reactor) & 1u) != 0; }

AcDbObjectId acdbPersistentReactorObjectId(void* reactor) {
  if (!acdbIsPersistentReactor(reactor)) return AcDbObjectId();
  return AcDbObjectId(reinterpret_cast<AcDbStub*>(reinterpret_cast<std::uintptr_t>(reactor) & ~std::uintptr_t(1)));
}

// Const and without assertWriteEnabled: a transient reactor is not filed, so adding one needs no
// write open and leaves no undo record. Adding it twice has no effect.
void AcDbObject::addReactor(AcDbObjectReactor* reactor) const {
  if (!reactor) return;
  AcDbObjectExtras& extras = I::extras(const_cast<AcDbObject*>(this));
  if (!extras.reactors.contains(reactor)) extras.reactors.append(reactor);
}

void AcDbObject::removeReactor(AcDbObjectReactor* reactor) const {
  if (AcDbObjectExtras* extras = m_extras.get()) {
    int i = 0;
    if (extras->reactors.find(reactor, i)) extras->reactors.removeAt(i);
  }
}

void AcDbObject::addPersistentReactor(AcDbObjectId objId) {
  // A persistent reactor is filed with the object, so adding one counts as a change. A null id or
  // one already present returns before that change is recorded.
  if (objId.isNull() || hasPersistentReactor(objId)) return;
  assertWriteEnabled();
  I::extras(this).reactors.append(tagged(objId));
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId objId) {
  if (!hasPersistentReactor(objId)) return Acad::eKeyNotFound;
  assertWriteEnabled();
  int i = 0;
  // Looked up after assertWriteEnabled, whose notice can let a listener alter the array. m_extras
  // exists because hasPersistentReactor was true.
  if (m_extras->reactors.find(tagged(objId), i)) m_extras->reactors.removeAt(i);
  return Acad::eOk;
}

bool AcDbObject::hasPersistentReactor(AcDbObjectId objId) const {
  return m_extras && !objId.isNull() && m_extras->reactors.contains(tagged(objId));
}

// Gives the live array with both kinds mixed, so an entry must be tested with
// acdbIsPersistentReactor before it is used as a pointer.
const AcDbVoidPtrArray* AcDbObject::reactors() const { return m_extras ? &m_extras->reactors : nullptr; }

// ---- filing -----------------------------------------------------------------------------------------

Acad::ErrorStatus AcDbObject::dwgIn(AcDbDwgFiler* filer) { return filer ? dwgInFields(filer) : Acad::eNullObjectPointer; }
Acad::ErrorStatus AcDbObject::dwgOut(AcDbDwgFiler* filer) const { return filer ? dwgOutFields(filer) : Acad::eNullObjectPointer; }
Acad::ErrorStatus AcDbObject::dxfIn(AcDbDxfFiler* filer) { return filer ? dxfInFields(filer) : Acad::eNullObjectPointer; }
Acad::ErrorStatus AcDbObject::dxfOut(AcDbDxfFiler* filer) const { return filer ? dxfOutFields(filer) : Acad::eNullObjectPointer; }

namespace {

using M = AcDbDwgMemoryFiler;

// The base fields of an object without reactors and extended data as a file filer of the host
// files them: the extension dictionary's id, no reactors, no applications.
constexpr std::size_t kPlainBaseBytes = 9 + 5 + 5;

bool plainFileFiler(const M* memory) {
  return memory && memory->M::filerType() == AcDb::kFileFiler && memory->M::filerStatus() == Acad::eOk;
}

}  // namespace

Acad::ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  DwgItems out(filer);
  if (!m_extras && plainFileFiler(out.memory())) {
    // Writes 19 bytes: a tag and an 8-byte handle, then twice a tag and a 4-byte zero count.
    // dwgInFields compares against this layout, so the two must change together.
    out.memory()->writeId(m_xDictId, M::kHardOwnershipId);
    std::uint8_t* p = I::grow(*out.memory(), 10);
    p[0] = p[5] = M::kUInt32;
    std::memset(p + 1, 0, 4);
    std::memset(p + 6, 0, 4);
    return Acad::eOk;
  }
  // A file filer gets no owner id, other filers do. dwgInFields makes the same test; if the two
  // differed, the later items would be read out of step.
  if (out.filerType() != AcDb::kFileFiler) out.writeSoftPointerId(m_ownerId);
  out.writeHardOwnershipId(m_xDictId);
  std::uint32_t persistent = 0;
  if (m_extras)
    for (void* r : m_extras->reactors) persistent += acdbIsPersistentReactor(r) ? 1 : 0;
  out.write(persistent);
  if (m_extras)
    for (void* r : m_extras->reactors)
      if (acdbIsPersistentReactor(r)) out.writeSoftPointerId(acdbPersistentReactorObjectId(r));
  const std::uint32_t apps = m_extras ? static_cast<std::uint32_t>(m_extras->xdata.size()) : 0;
  out.write(apps);
  if (m_extras)
    for (const auto& app : m_extras->xdata) {
      filer->writeString(app.name);
      writeRbChain(filer, app.data.head);
    }
  return out.status();
}

Acad::ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  DwgItems in(filer);
  if (!m_extras && plainFileFiler(in.memory())) {
    // The three items of an object without reactors and extended data, read at once.
    const auto [data, size] = I::unread(*in.memory());
    static constexpr std::uint8_t kNone[10] = {M::kUInt32, 0, 0, 0, 0, M::kUInt32, 0, 0, 0, 0};
    // Bytes 0 to 8 hold the tag and the handle, 9 to 18 the two zero counts. On a mismatch nothing
    // has been consumed, so the general path below reads the same bytes.
    if (size >= kPlainBaseBytes && data[0] == M::kHardOwnershipId && std::memcmp(data + 9, kNone, 10) == 0) {
      std::uint64_t handle;
      std::memcpy(&handle, data + 1, 8);
      AcDbObjectId xdict;
      if (handle != 0) {
        AcDbDatabase* db = in.memory()->M::database();
        AcDbStub* known = db ? implOf(db)->findStub(handle) : nullptr;
        if (known) xdict = AcDbObjectId(known);
        else if (db) db->getAcDbObjectId(xdict, true, AcDbHandle(handle));
      }
      m_xDictId = xdict;
      I::skip(*in.memory(), kPlainBaseBytes);
      return Acad::eOk;
    }
  }
  if (in.filerType() != AcDb::kFileFiler) {
    AcDbSoftPointerId owner;
    in.readSoftPointerId(&owner);
    m_ownerId = owner;
  }
  AcDbHardOwnershipId xdict;
  in.readHardOwnershipId(&xdict);
  m_xDictId = xdict;
  std::uint32_t count = 0;
  in.read(&count);
  if (in.status() != Acad::eOk) return in.status();
  std::uint32_t apps = 0;
  AcDbVoidPtrArray reactors;
  std::vector<AcDbObjectExtras::App> xdata;
  if (count == 0) {
    in.read(&apps);
    // Most objects have neither reactors nor XData.
    if (apps == 0 && !m_extras) return in.status();
  } else {
    // The status test ends the loop at the first failed read, however large a damaged count is.
    // Null ids are dropped.
    for (std::uint32_t i = 0; i < count && in.status() == Acad::eOk; ++i) {
      AcDbSoftPointerId id;
      in.readSoftPointerId(&id);
      if (!id.isNull()) reactors.append(tagged(id));
    }
    in.read(&apps);
  }
  for (std::uint32_t i = 0; i < apps && in.status() == Acad::eOk; ++i) {
    AcDbObjectExtras::App app;
    filer->readString(app.name);
    readRbChain(filer, app.data);
    xdata.push_back(std::move(app));
  }
  if (in.status() != Acad::eOk) return in.status();
  if (m_extras || !reactors.isEmpty() || !xdata.empty()) {
    AcDbObjectExtras& extras = I::extras(this);
    // Transient reactors are not in the filed data, so they are carried over behind the persistent
    // ones just read. This comes after the status check, so a failed read leaves the old extras in
    // place.
    for (void* r : extras.reactors)
      if (!acdbIsPersistentReactor(r)) reactors.append(r);
    extras.reactors = std::move(reactors);
    extras.xdata = std::move(xdata);
  }
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  if (filer->filerType() != AcDb::kFileFiler && !m_ownerId.isNull()) filer->writeObjectId(AcDb::kDxfSoftPointerId, m_ownerId);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  if (filer->filerType() != AcDb::kFileFiler) {
    // The owner is optional here: an item of another kind is pushed back so that the next reader
    // finds it.
    resbuf rb{};
    if (filer->readItem(&rb) == Acad::eOk) {
      if (rb.restype == AcDb::kDxfSoftPointerId) m_ownerId.setFromOldId(static_cast<std::intptr_t>(rb.resval.rlname[0]));
      else filer->pushBackItem();
    }
  }
  return filer->filerStatus();
}

// Copies by filing: the source writes itself into a memory filer and this object reads it back, so
// derived classes take part through their own dwgOutFields and dwgInFields. The classes must be
// identical, not just related, because the items carry over by position.
Acad::ErrorStatus AcDbObject::copyFrom(const AcRxObject* other) {
  const AcDbObject* src = AcDbObject::cast(other);
  if (!src || src->isA() != isA()) return Acad::eNotThatKindOfClass;
  if (src == this) return Acad::eOk;
  if (m_stub && static_cast<OpenState>(m_mode) != OpenState::kWrite) return Acad::eNotOpenForWrite;
  AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, src->database());
  if (const Acad::ErrorStatus es = src->dwgOutFields(&filer); es != Acad::eOk) return es;
  filer.rewind();
  // Owner, extension dictionary and reactors tie an object to its own surroundings, so they are
  // kept aside and put back, also after a failed read. Extended data is copied.
  const AcDbObjectId owner = m_ownerId;
  const AcDbObjectId xdict = m_xDictId;
  AcDbVoidPtrArray reactors;
  if (m_extras) reactors = m_extras->reactors;
  const Acad::ErrorStatus es = dwgInFields(&filer);
  m_ownerId = owner;
  m_xDictId = xdict;
  // Also needed when there were no extras before: reading the source's reactors creates them, and
  // the empty saved array then clears the list.
  if (m_extras) m_extras->reactors = std::move(reactors);
  return es;
}

// ---- open functions ---------------------------------------------------------------------------------

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return AcDbInternals::open(obj, id, mode, openErased);
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return AcDbInternals::open(obj, id, mode, openErased);
}

Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id) {
  // The first half carries the id and the second is zero; acdbGetObjectId reads just the first. A
  // null id is stored too, but reported as eNullObjectId.
  name[0] = id.asOldId();
  name[1] = 0;
  return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  id.setFromOldId(static_cast<std::intptr_t>(name[0]));
  return id.isNull() ? Acad::eNullObjectId : Acad::eOk;
}
