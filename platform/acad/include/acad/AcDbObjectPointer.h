/*
 * Each pointer owns at most one object, and a shared base holds it together with the status of the
 * last attempt to get one. The derived templates differ only in how they reach the object: by id,
 * through a database's symbol table, or by looking up a name in that table. Every open, create and
 * successful acquire first gives up the object held before. Constructors cannot return a status,
 * so callers check openStatus() before using the object.
 */
#pragma once
// Smart pointers that open an object for their lifetime and close it when they go. A pointer
// that made a new object (create) deletes it when it goes while the object is in no database.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObject.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbXrecord.h>

template <class T>
class AcDbObjectPointerBase {
public:
  // A copy would close or delete the same object a second time. Declaring these deleted also
  // leaves the class without moves, so ownership passes only through release and acquire.
  AcDbObjectPointerBase(const AcDbObjectPointerBase&) = delete;
  AcDbObjectPointerBase& operator=(const AcDbObjectPointerBase&) = delete;
  ~AcDbObjectPointerBase() { closeInternal(); }

  const T* object() const { return m_obj; }
  T* object() { return m_obj; }
  // No null check here: after a failed open, a close or a release there is no object to reach.
  const T* operator->() const { return m_obj; }
  T* operator->() { return m_obj; }
  operator const T*() const { return m_obj; }
  operator T*() { return m_obj; }
  Acad::ErrorStatus openStatus() const { return m_status; }

  // Takes over an object the caller opened (or made); the one held before is closed.
  Acad::ErrorStatus acquire(T*& obj) {
    // A null argument is refused before anything is closed, so the object held until now stays
    // held.
    if (!obj) return Acad::eNullObjectPointer;
    closeInternal();
    m_obj = obj;
    m_status = Acad::eOk;
    // Clearing the caller's pointer leaves one owner, which now closes the object, or deletes it
    // if it is in no database.
    obj = nullptr;
    return Acad::eOk;
  }
  // Hands the object to the caller, who closes it.
  Acad::ErrorStatus release(T*& obj) {
    if (!m_obj) return Acad::eNullObjectPointer;
    obj = m_obj;
    m_obj = nullptr;
    // The call itself answers eOk, but openStatus() reports eNullObjectPointer from here on
    // because nothing is held.
    m_status = Acad::eNullObjectPointer;
    return Acad::eOk;
  }
  Acad::ErrorStatus close() {
    // eOk means that an object was held and let go; the answer of the object's own close() is not
    // passed on.
    if (!m_obj) return Acad::eNullObjectPointer;
    closeInternal();
    return Acad::eOk;
  }
  // A new object of T (outside any database).
  Acad::ErrorStatus create() {
    closeInternal();
    m_obj = new T();
    m_status = Acad::eOk;
    return Acad::eOk;
  }

protected:
  AcDbObjectPointerBase() = default;
  Acad::ErrorStatus openId(AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    // Closing comes first because the held object may be the one asked for: held for write and
    // reopened for read, it would otherwise answer eWasOpenForWrite.
    closeInternal();
    m_status = acdbOpenObject(m_obj, id, mode, openErased);
    return m_status;
  }
  void closeInternal() {
    // With nothing held the status is left alone, so an earlier failure such as eWasErased can
    // still be read after close().
    if (!m_obj) return;
    // A null id means no database holds the object, so this pointer is its sole owner. Once added
    // to a database it must be closed instead, as the database keeps it.
    if (m_obj->objectId().isNull()) delete m_obj;
    else m_obj->close();
    m_obj = nullptr;
    m_status = Acad::eNullObjectPointer;
  }

  T* m_obj = nullptr;
  Acad::ErrorStatus m_status = Acad::eNullObjectPointer;
};

template <class T>
class AcDbObjectPointer : public AcDbObjectPointerBase<T> {
public:
  AcDbObjectPointer() = default;
  AcDbObjectPointer(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool openErased = false) {
    this->openId(id, mode, openErased);
  }
  Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool openErased = false) {
    return this->openId(id, mode, openErased);
  }
};

// A symbol table of a database.
template <class T>
class AcDbSymbolTablePointer : public AcDbObjectPointerBase<T> {
public:
  AcDbSymbolTablePointer() = default;
  AcDbSymbolTablePointer(AcDbDatabase* db, AcDb::OpenMode mode = AcDb::kForRead) { open(db, mode); }
  AcDbSymbolTablePointer(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) { this->openId(id, mode, false); }
  Acad::ErrorStatus open(AcDbDatabase* db, AcDb::OpenMode mode = AcDb::kForRead) {
    // The explicit this-> is required: the base depends on T, so its members are not found by
    // plain name.
    this->closeInternal();
    if (!db) return this->m_status = Acad::eNoDatabase;
    return this->m_status = db->getSymbolTable(this->m_obj, mode);
  }
  Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead) { return this->openId(id, mode, false); }
};

// A symbol table record, by id or by name in a database's table.
template <class T>
class AcDbSymbolTableRecordPointer : public AcDbObjectPointerBase<T> {
public:
  AcDbSymbolTableRecordPointer() = default;
  AcDbSymbolTableRecordPointer(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool openErased = false) {
    this->openId(id, mode, openErased);
  }
  AcDbSymbolTableRecordPointer(const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode = AcDb::kForRead,
                               bool openErased = false) {
    open(name, db, mode, openErased);
  }
  Acad::ErrorStatus open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead, bool openErased = false) {
    return this->openId(id, mode, openErased);
  }
  Acad::ErrorStatus open(const ACHAR* name, AcDbDatabase* db, AcDb::OpenMode mode = AcDb::kForRead,
                         bool openErased = false) {
    this->closeInternal();
    if (!db) return this->m_status = Acad::eNoDatabase;
    if (!name) return this->m_status = Acad::eInvalidInput;
    // T must name the class of its table as TableType.
    typename T::TableType* table = nullptr;
    if (const Acad::ErrorStatus es = db->getSymbolTable(table, AcDb::kForRead); es != Acad::eOk)
      return this->m_status = es;
    AcDbObjectId id;
    // openErased goes to the lookup as well as to the open below, so both steps treat erased
    // records alike.
    const Acad::ErrorStatus es = table->getAt(name, id, openErased);
    // The table is closed before the lookup's status is tested, so a name that is not found does
    // not leave it open for read.
    table->close();
    if (es != Acad::eOk) return this->m_status = es;
    return this->openId(id, mode, openErased);
  }
};

using AcDbDictionaryPointer = AcDbObjectPointer<AcDbDictionary>;
using AcDbXrecordPointer = AcDbObjectPointer<AcDbXrecord>;
using AcDbBlockTablePointer = AcDbSymbolTablePointer<AcDbBlockTable>;
using AcDbLayerTablePointer = AcDbSymbolTablePointer<AcDbLayerTable>;
using AcDbLinetypeTablePointer = AcDbSymbolTablePointer<AcDbLinetypeTable>;
using AcDbTextStyleTablePointer = AcDbSymbolTablePointer<AcDbTextStyleTable>;
using AcDbViewTablePointer = AcDbSymbolTablePointer<AcDbViewTable>;
using AcDbUCSTablePointer = AcDbSymbolTablePointer<AcDbUCSTable>;
using AcDbViewportTablePointer = AcDbSymbolTablePointer<AcDbViewportTable>;
using AcDbRegAppTablePointer = AcDbSymbolTablePointer<AcDbRegAppTable>;
using AcDbDimStyleTablePointer = AcDbSymbolTablePointer<AcDbDimStyleTable>;
using AcDbBlockTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbBlockTableRecord>;
using AcDbLayerTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbLayerTableRecord>;
using AcDbLinetypeTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbLinetypeTableRecord>;
using AcDbTextStyleTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbTextStyleTableRecord>;
using AcDbViewTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbViewTableRecord>;
using AcDbUCSTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbUCSTableRecord>;
using AcDbViewportTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbViewportTableRecord>;
using AcDbRegAppTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbRegAppTableRecord>;
using AcDbDimStyleTableRecordPointer = AcDbSymbolTableRecordPointer<AcDbDimStyleTableRecord>;
