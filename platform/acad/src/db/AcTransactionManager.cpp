/*
 * Runs nested transactions over database objects as a stack, with the innermost at the back.
 * Objects fetched through a transaction stay open after the call, and opening one for write first
 * saves its earlier state in an entry, unless it is new there. Ending an inner transaction hands
 * its entries to the next one out, and ending the outermost closes the objects. Aborting restores
 * saved states, erases newly added objects and closes what no remaining transaction holds.
 */
#include <acad/AcTransactionManager.h>

#include "DbInternal.h"

using I = AcDbInternals;

AcTransaction::AcTransaction(AcTransactionManager* manager, AcTransaction* outer) : m_manager(manager), m_outer(outer) {}
AcTransaction::~AcTransaction() = default;

AcTransaction::Entry* AcTransaction::find(const AcDbObject* obj) {
  for (Entry& e : m_entries)
    if (e.object == obj) return &e;
  return nullptr;
}

Acad::ErrorStatus AcTransaction::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  AcDbStub* stub = id.stub();
  AcDbObject* target = stub->object;
  if (!target) return Acad::eUnknownHandle;
  if (target->isErased() && !openErased) return Acad::eWasErased;
  // An object held by any transaction in the stack is open already, so it is not opened again but
  // at most upgraded to write.
  if (!m_manager->transactionOf(target)) {
    if (const Acad::ErrorStatus es = acdbOpenAcDbObject(target, id, mode, openErased); es != Acad::eOk) return es;
    I::setMore(target, kMoreTransaction, true);
    m_entries.push_back({target, false, {}, false, false});
  } else if (mode == AcDb::kForWrite && I::mode(target) != OpenState::kWrite) {
    if (const Acad::ErrorStatus es = target->upgradeOpen(); es != Acad::eOk) return es;
  }
  if (mode == AcDb::kForWrite) {
    Entry* e = find(target);
    // The object may be held only by an outer transaction. It then gets an entry here too, so that
    // aborting this one returns it to its state at this point, even if the outer one added it as
    // new.
    if (!e) {
      m_entries.push_back({target, false, {}, false, false});
      e = &m_entries.back();
    }
    // Only the first write open saves a state, since a later one would capture changes already
    // made; new objects need none because abort erases them.
    if (!e->hasState && !e->newObject) {
      e->state = I::saveState(target);
      e->wasErased = target->isErased();
      e->hasState = true;
    }
  }
  obj = target;
  return Acad::eOk;
}

Acad::ErrorStatus AcTransaction::getAllObjects(AcArray<AcDbObject*>& objects) const {
  objects.setLogicalLength(0);
  for (const Entry& e : m_entries) objects.append(e.object);
  return Acad::eOk;
}

int AcTransaction::numOpenedObjects() const { return static_cast<int>(m_entries.size()); }

AcTransactionManager::AcTransactionManager() = default;
AcTransactionManager::~AcTransactionManager() = default;

// The manager owns the transaction; the returned pointer is valid until the matching end or abort.
AcTransaction* AcTransactionManager::startTransaction() {
  AcTransaction* outer = m_stack.empty() ? nullptr : m_stack.back().get();
  m_stack.push_back(std::unique_ptr<AcTransaction>(new AcTransaction(this, outer)));
  return m_stack.back().get();
}

namespace {

void closeResident(AcDbObject* obj) {
  I::setMore(obj, kMoreTransaction, false);
  obj->close();
}

}  // namespace

Acad::ErrorStatus AcTransactionManager::endTransaction() {
  if (m_stack.empty()) return Acad::eNotApplicable;
  std::unique_ptr<AcTransaction> top = std::move(m_stack.back());
  m_stack.pop_back();
  if (!m_stack.empty()) {
    // The outer transaction takes the objects over; what it had kept for abort stays.
    AcTransaction* outer = m_stack.back().get();
    for (AcTransaction::Entry& e : top->m_entries) {
      AcTransaction::Entry* kept = outer->find(e.object);
      if (!kept) outer->m_entries.push_back(std::move(e));
      else if (!kept->hasState && !kept->newObject && e.hasState) {
        kept->state = std::move(e.state);
        kept->wasErased = e.wasErased;
        kept->hasState = true;
      }
    }
    return Acad::eOk;
  }
  for (auto it = top->m_entries.rbegin(); it != top->m_entries.rend(); ++it) closeResident(it->object);
  return Acad::eOk;
}

Acad::ErrorStatus AcTransactionManager::abortTransaction() {
  if (m_stack.empty()) return Acad::eNotApplicable;
  std::unique_ptr<AcTransaction> top = std::move(m_stack.back());
  m_stack.pop_back();
  // Every change is undone while all the objects are still open; closing waits for the second
  // loop.
  for (auto it = top->m_entries.rbegin(); it != top->m_entries.rend(); ++it) {
    AcDbObject* obj = it->object;
    if (it->newObject) I::setErasedRaw(obj, true);
    else if (it->hasState) I::restoreState(obj, it->state, it->wasErased);
  }
  // Objects an outer transaction still holds stay open; the others are closed.
  for (auto it = top->m_entries.rbegin(); it != top->m_entries.rend(); ++it) {
    bool held = false;
    // The aborted transaction has left the stack already, so only the remaining ones are asked.
    for (const auto& t : m_stack) held = held || t->find(it->object);
    if (!held) {
      I::setFlag(it->object, kFlagModified, false);
      closeResident(it->object);
    }
  }
  return Acad::eOk;
}

int AcTransactionManager::numActiveTransactions() const { return static_cast<int>(m_stack.size()); }
AcTransaction* AcTransactionManager::topTransaction() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }

Acad::ErrorStatus AcTransactionManager::getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  obj = nullptr;
  if (m_stack.empty()) return Acad::eNotApplicable;
  return m_stack.back()->getObject(obj, id, mode, openErased);
}

// With add true, an object already in any transaction is left as it is. With add false, only the
// top transaction is searched, and the object is released without being closed, which is then up
// to the caller.
Acad::ErrorStatus AcTransactionManager::addNewlyCreatedDBRObject(AcDbObject* obj, bool add) {
  if (!obj) return Acad::eNullObjectPointer;
  if (m_stack.empty()) return Acad::eNotApplicable;
  if (!obj->database()) return Acad::eNotInDatabase;
  AcTransaction* top = m_stack.back().get();
  if (add) {
    if (transactionOf(obj)) return Acad::eOk;
    I::setMore(obj, kMoreTransaction, true);
    top->m_entries.push_back({obj, true, {}, false, false});
    return Acad::eOk;
  }
  for (auto it = top->m_entries.begin(); it != top->m_entries.end(); ++it)
    if (it->object == obj) {
      top->m_entries.erase(it);
      I::setMore(obj, kMoreTransaction, false);
      return Acad::eOk;
    }
  return Acad::eKeyNotFound;
}

// An object with entries in two nested transactions is listed twice.
Acad::ErrorStatus AcTransactionManager::getAllObjects(AcArray<AcDbObject*>& objects) const {
  objects.setLogicalLength(0);
  for (const auto& t : m_stack)
    for (const AcTransaction::Entry& e : t->m_entries) objects.append(e.object);
  return Acad::eOk;
}

AcTransaction* AcTransactionManager::transactionOf(const AcDbObject* obj) const {
  for (const auto& t : m_stack)
    if (t->find(obj)) return t.get();
  return nullptr;
}

AcDbTransactionManager* acdbTransactionManagerPtr() {
  static AcDbTransactionManager manager;
  return &manager;
}
