/*
 * Copies single dictionary entries between drawings and turns object ids into handle texts and
 * back. cloneDictEntry picks one of two ways by the cloning rule: the target database's own wblock
 * clone, or a manual copy through the entry's key; cloneDict runs it over a whole dictionary. The
 * two text functions mirror each other: the writer appends a database address to ids of other
 * drawings, and the reader matches that address against live databases before it looks up the
 * handle. Objects opened here are closed again before the call returns.
 */
#include "halvik/qenDbIdUtil.h"

#include <acad/AcApDocManager.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbIdMapping.h>
#include <halcore/StringFormat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

// Closes an open object when leaving the scope.
struct Closer {
  AcDbObject* object = nullptr;
  ~Closer() {
    if (object != nullptr) object->close();
  }
};

AcDbObjectId wblockCloneEntry(const AcDbObjectId& source, const AcDbObjectId& target,
                              AcDb::DuplicateRecordCloning rule) {
  AcDbDatabase* targetDb = target.database();
  if (source.database() == nullptr || targetDb == nullptr) return AcDbObjectId::kNull;
  AcDbObjectIdArray ids;
  ids.append(source);
  AcDbIdMapping mapping;
  if (targetDb->wblockCloneObjects(ids, target, mapping, rule) != Acad::eOk) return AcDbObjectId::kNull;
  // The pair goes in with the source as its key; compute fills in the id the clone received and
  // fails when the mapping holds nothing for the source.
  AcDbIdPair pair(source, AcDbObjectId::kNull, false);
  if (!mapping.compute(pair)) return AcDbObjectId::kNull;
  return pair.value();
}

AcDbObjectId replaceEntry(const AcDbObjectId& source, const AcDbObjectId& target, bool overwrite) {
  Closer sourceObject;
  if (acdbOpenObject(sourceObject.object, source, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  std::wstring key;
  {
    // The key is kept by the owner, not by the object, so the owner is searched for it; a source
    // whose owner is no dictionary ends here.
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, sourceObject.object->ownerId(), AcDb::kForRead) != Acad::eOk)
      return AcDbObjectId::kNull;
    const Acad::ErrorStatus es = owner->nameAt(source, key);
    owner->close();
    if (es != Acad::eOk || key.empty()) return AcDbObjectId::kNull;
  }
  if (key.front() == L'*') key.front() = L'_';

  AcDbDictionary* dictionary = nullptr;
  if (acdbOpenObject(dictionary, target, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  Closer targetObject{dictionary};
  AcDbObjectId existing;
  // Copying into the live entry keeps its id, so references to it stay valid; the dictionary
  // itself does not change and needs only read access.
  if (overwrite && dictionary->getAt(key.c_str(), existing) == Acad::eOk && !existing.isErased()) {
    Closer entry;
    if (acdbOpenObject(entry.object, existing, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId::kNull;
    return entry.object->copyFrom(sourceObject.object) == Acad::eOk ? existing : AcDbObjectId::kNull;
  }

  if (dictionary->upgradeOpen() != Acad::eOk) return AcDbObjectId::kNull;
  AcDbObject* copy = AcDbObject::cast(sourceObject.object->clone());
  if (copy == nullptr) return AcDbObjectId::kNull;
  AcDbObjectId copyId;
  if (dictionary->setAt(key.c_str(), copy, copyId) != Acad::eOk) {
    // A copy without an id never entered the database and is still owned here, so it is deleted;
    // one with an id belongs to the database and may only be closed.
    if (copy->objectId().isNull())
      delete copy;
    else
      copy->close();
    return AcDbObjectId::kNull;
  }
  copy->close();
  return copyId;
}

// The database named by its address in a handle text, when it is one this process knows.
AcDbDatabase* databaseAt(std::wstring_view address, AcDbDatabase* given) {
  if (address.starts_with(L"0x") || address.starts_with(L"0X")) address.remove_prefix(2);
  // Two digits per byte of a pointer, so at most 16 in a 64-bit process; a longer text would shift
  // its first digits out of value.
  if (address.empty() || address.size() > 2 * sizeof(std::uintptr_t)) return nullptr;
  std::uintptr_t value = 0;
  for (const wchar_t c : address) {
    unsigned digit;
    if (c >= L'0' && c <= L'9')
      digit = static_cast<unsigned>(c - L'0');
    else if (c >= L'a' && c <= L'f')
      digit = static_cast<unsigned>(c - L'a' + 10);
    else if (c >= L'A' && c <= L'F')
      digit = static_cast<unsigned>(c - L'A' + 10);
    else
      return nullptr;
    // "1A2" builds up as 0x1, 0x1A, 0x1A2.
    value = (value << 4) | digit;
  }
  // The address is compared, never followed, until it names a live database.
  const auto matches = [value](const AcDbDatabase* db) {
    return db != nullptr && reinterpret_cast<std::uintptr_t>(db) == value;
  };
  if (matches(given)) return given;
  if (AcDbDatabase* working = workingDatabase(); matches(working)) return working;
  for (const auto& document : acDocManager->documents())
    if (matches(document->database())) return document->database();
  return nullptr;
}

}  // namespace

AcDbObjectId cloneDictEntry(const AcDbObjectId& source, const AcDbObjectId& target,
                            AcDb::DuplicateRecordCloning rule, bool overwrite) {
  if (source.isNull() || target.isNull()) return AcDbObjectId::kNull;
  if (rule != AcDb::kDrcReplace) return wblockCloneEntry(source, target, rule);
  return replaceEntry(source, target, overwrite);
}

void cloneDict(AcDbDictionary* source, const AcDbObjectId& target, AcDb::DuplicateRecordCloning rule,
               bool overwrite) {
  if (source == nullptr) return;
  const std::unique_ptr<AcDbDictionaryIterator> it(source->newIterator());
  if (!it) return;
  // The returned ids are dropped: an entry that fails is left out and the rest still follow.
  for (; !it->done(); it->next()) cloneDictEntry(it->objectId(), target, rule, overwrite);
}

AcDbObjectId ownerIdFrom(const AcDbObjectId& id) {
  AcDbObject* object = nullptr;
  if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
  const AcDbObjectId owner = object->ownerId();
  object->close();
  return owner;
}

CString handleStringFromObjId(const AcDbObjectId& id, bool withDatabase) {
  if (id.isNull()) return CString();
  // A handle has 64 bits: up to 16 hexadecimal digits and the terminator.
  wchar_t digits[17] = {};
  id.handle().getIntoAsciiBuffer(digits);
  CString text(digits);
  AcDbDatabase* db = id.database();
  if (withDatabase && db != nullptr && db != workingDatabase()) text.AppendFormat(L"#%p", static_cast<const void*>(db));
  return text;
}

AcDbObjectId objIdFromHandleString(const CString& text, AcDbDatabase* db, const AcRxClass* cls, bool allowErased) {
  std::wstring_view handleText(static_cast<const wchar_t*>(text), static_cast<std::size_t>(text.GetLength()));
  if (const std::size_t hash = handleText.find(L'#'); hash != std::wstring_view::npos) {
    // The address replaces the db passed in, so an unknown address gives null and the call fails
    // instead of falling back to db.
    db = databaseAt(handleText.substr(hash + 1), db);
    handleText = handleText.substr(0, hash);
  }
  if (db == nullptr) return AcDbObjectId::kNull;
  CString handle(std::wstring(handleText).c_str());
  if (handle.Find(L'|') >= 0) handle = substr(handle, 1, L'|');

  AcDbObjectId id;
  // The false keeps the lookup from creating an id for a handle that db does not have.
  if (db->getAcDbObjectId(id, false, AcDbHandle(static_cast<const wchar_t*>(handle))) != Acad::eOk || !id.isValid())
    return AcDbObjectId::kNull;
  if (!allowErased && id.isErased()) return AcDbObjectId::kNull;
  if (cls != nullptr) {
    AcDbObject* object = nullptr;
    // Without allowErased the open would refuse an erased object, and its class could not be
    // checked.
    if (acdbOpenObject(object, id, AcDb::kForRead, allowErased) != Acad::eOk) return AcDbObjectId::kNull;
    const bool ofClass = object->isKindOf(cls);
    object->close();
    if (!ofClass) return AcDbObjectId::kNull;
  }
  return id;
}
