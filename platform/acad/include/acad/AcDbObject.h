#pragma once
// Base of every object a drawing database holds.
//
// Open rules: an object of a database is opened through acdbOpenObject (or a transaction) and
// closed with close(). It may be open for reading by several callers at once, or for writing by
// one; opening for writing while it is open gives eWasOpenForWrite or eWasOpenForRead, opening
// for reading while it is open for writing gives eWasOpenForWrite. An erased object opens only
// when openErased is true (else eWasErased). A new object is open for writing from the moment it
// is added to a database until it is closed. The first assertWriteEnabled of an open-for-write
// session sets the modified flag, records the object for undo when an undo group is open and
// keeps its state for cancel(); opening and closing alone changes nothing.
#include <cstdint>
#include <memory>

#include <acad/AcArray.h>
#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGiDrawable.h>
#include <acad/AcRxClass.h>
#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

class AcDbAuditInfo;
class AcDbDatabase;
class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbIdMapping;
class AcDbObjectReactor;
class AcDbEntity;
struct AcDbObjectExtras;
struct AcDbInternals;

using AcDbVoidPtrArray = AcArray<void*>;

// Every database object is drawable; entities draw, other objects answer the defaults.
class ACAD_API AcDbObject : public AcGiDrawable {
public:
  ACRX_DECLARE_MEMBERS(AcDbObject);
  ~AcDbObject() override;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  // Identity and ownership.
  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const { return m_ownerId; }
  virtual Acad::ErrorStatus setOwnerId(AcDbObjectId ownerId);
  void getAcDbHandle(AcDbHandle& handle) const;
  AcDbDatabase* database() const;
  // The object's database, or the working database for an object outside any database.
  AcDbDatabase* databaseToUse() const;

  // Extension dictionary: created on request, owned by the object (hard), erased with it.
  Acad::ErrorStatus createExtensionDictionary();
  AcDbObjectId extensionDictionary() const { return m_xDictId; }
  // Erases the extension dictionary when it is empty (else eContainerNotEmpty).
  Acad::ErrorStatus releaseExtensionDictionary();

  // Open state.
  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  Acad::ErrorStatus close();
  // Closes the object and takes back every change since it was opened for writing; a new object
  // is erased. A refusal of subCancel is answered and the object stays open.
  Acad::ErrorStatus cancel();
  Acad::ErrorStatus erase(bool erasing = true);

  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);
  void assertNotifyEnabled() const;

  bool isReadEnabled() const;
  bool isWriteEnabled() const;
  bool isNotifyEnabled() const;
  // Changed (assertWriteEnabled) since it was opened for writing.
  bool isModified() const;
  bool isModifiedXData() const;
  bool isNewObject() const;
  bool isErased() const;
  bool isEraseStatusToggled() const;
  bool isNotifying() const;
  bool isUndoing() const;
  bool isCancelling() const;
  bool isReallyClosing() const;
  bool isTransactionResident() const;
  bool isAProxy() const;
  // Held by a database.
  bool isPersistent() const override { return m_stub != nullptr; }
  AcDbObjectId id() const override { return objectId(); }

  // Extended data: a chain of (1001 application name, data ...) groups. xData answers a copy the
  // caller releases with acutRelRb: one application's group, or all of them for a null name.
  virtual resbuf* xData(const ACHAR* regappName = nullptr) const;
  // Replaces the groups of the applications in the chain; an application given without data
  // loses its extended data. Every application must be registered in the database's regapp table
  // (else eKeyNotFound). Requires write mode.
  virtual Acad::ErrorStatus setXData(const resbuf* xdata);

  // Reactors. reactors() lists transient reactors as their pointers and persistent reactors as
  // tagged ids (acdbIsPersistentReactor, acdbPersistentReactorObjectId), in the order added.
  void addReactor(AcDbObjectReactor* reactor) const;
  void removeReactor(AcDbObjectReactor* reactor) const;
  virtual void addPersistentReactor(AcDbObjectId objId);
  virtual Acad::ErrorStatus removePersistentReactor(AcDbObjectId objId);
  bool hasPersistentReactor(AcDbObjectId objId) const;
  const AcDbVoidPtrArray* reactors() const;

  // Filing. dwgIn/dwgOut file the object's whole state through its dwgInFields/dwgOutFields.
  Acad::ErrorStatus dwgIn(AcDbDwgFiler* filer);
  Acad::ErrorStatus dwgOut(AcDbDwgFiler* filer) const;
  Acad::ErrorStatus dxfIn(AcDbDxfFiler* filer);
  Acad::ErrorStatus dxfOut(AcDbDxfFiler* filer) const;
  // The base files extended data, extension dictionary and persistent reactors (and, for filers
  // other than file filers, the owner). Derived classes call the base first.
  virtual Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer);
  virtual Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
  virtual Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer);
  virtual Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

  virtual AcDb::DuplicateRecordCloning mergeStyle() const { return AcDb::kDrcIgnore; }

  // Checks the object's data and mends what it can; the base finds nothing and answers eOk.
  virtual Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo);

  // Copies the other object's data (not its identity, owner or extension dictionary) through a
  // copy filer; both must be of the same class.
  Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

  // Cloning: the clone is added to the owner's database, entered in the id map and handed back
  // open for writing; owned objects are cloned along. The id references of clones are translated
  // by the caller (deepCloneObjects, wblockCloneObjects) once every object is cloned.
  Acad::ErrorStatus deepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                              bool isPrimary = true) const;
  Acad::ErrorStatus wblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                bool isPrimary = true) const;

  // Notifications from objects this object is a persistent reactor of.
  virtual void cancelled(const AcDbObject* /*dbObj*/) {}
  virtual void copied(const AcDbObject* /*dbObj*/, const AcDbObject* /*newObj*/) {}
  virtual void erased(const AcDbObject* /*dbObj*/, bool /*erasing*/ = true) {}
  virtual void goodbye(const AcDbObject* /*dbObj*/) {}
  virtual void openedForModify(const AcDbObject* /*dbObj*/) {}
  virtual void modified(const AcDbObject* /*dbObj*/) {}
  virtual void subObjModified(const AcDbObject* /*dbObj*/, const AcDbObject* /*subObj*/) {}
  virtual void modifiedXData(const AcDbObject* /*dbObj*/) {}
  virtual void objectClosed(const AcDbObjectId /*objId*/) {}
  virtual void writeClosed(const AcDbObjectId /*objId*/) {}

protected:
  AcDbObject();

  virtual Acad::ErrorStatus subOpen(AcDb::OpenMode /*mode*/) { return Acad::eOk; }
  virtual Acad::ErrorStatus subClose() { return Acad::eOk; }
  // Called by cancel before the changes are taken back; another answer than eOk stops the cancel.
  virtual Acad::ErrorStatus subCancel() { return Acad::eOk; }
  // The base erases or unerases the extension dictionary.
  virtual Acad::ErrorStatus subErase(bool erasing);
  virtual Acad::ErrorStatus subDeepClone(AcDbObject* ownerObject, AcDbObject*& clonedObject,
                                         AcDbIdMapping& idMap, bool isPrimary = true) const;
  virtual Acad::ErrorStatus subWblockClone(AcRxObject* ownerObject, AcDbObject*& clonedObject,
                                           AcDbIdMapping& idMap, bool isPrimary = true) const;

private:
  friend struct AcDbInternals;

  AcDbStub* m_stub = nullptr;
  AcDbObjectId m_ownerId;
  AcDbObjectId m_xDictId;
  std::unique_ptr<AcDbObjectExtras> m_extras;  // extended data and reactors, when there are any
  std::uint16_t m_readers = 0;
  std::uint8_t m_mode = 0;  // OpenState
  std::uint8_t m_flags = 0;
  std::uint16_t m_more = 0;
};

// Persistent reactors in AcDbObject::reactors().
ACAD_API bool acdbIsPersistentReactor(void* reactor);
ACAD_API AcDbObjectId acdbPersistentReactorObjectId(void* reactor);

// Opens the object of id. eNullObjectId, eUnknownHandle (no object), eWasErased, the open-state
// statuses of AcDbObject, eNotThatKindOfClass for the typed forms.
ACAD_API Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                              bool openErased = false);
ACAD_API Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                              bool openErased = false);
ACAD_API Acad::ErrorStatus acdbOpenObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode,
                                          bool openErased = false);

template <class T>
Acad::ErrorStatus acdbOpenObject(T*& obj, AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead,
                                 bool openErased = false) {
  obj = nullptr;
  AcDbObject* raw = nullptr;
  Acad::ErrorStatus es = acdbOpenAcDbObject(raw, id, mode, openErased);
  if (es != Acad::eOk) return es;
  T* typed = T::cast(raw);
  if (!typed) {
    raw->close();
    return Acad::eNotThatKindOfClass;
  }
  obj = typed;
  return Acad::eOk;
}
