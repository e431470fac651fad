#pragma once
// Transient reactor of objects: told what happens to the objects it is attached to. The
// notifications stand in the host's slot order.
//   subObjModified: an object owned by this entity (an attribute of a block reference, a vertex
//   of a polyline) was modified; sent when the sub-object's write session ends, after its own
//   modified.
//   writeClosed: the last notification of a write session, after objectClosed, when a close
//   ended an open for write (whether or not anything changed).
#include <acad/AcDbObjectId.h>
#include <acad/AcRxObject.h>

class AcDbObject;

class ACAD_API AcDbObjectReactor : public AcRxObject {
public:
  ~AcDbObjectReactor() override = default;

  virtual void cancelled(const AcDbObject* /*dbObj*/) {}
  virtual void copied(const AcDbObject* /*dbObj*/, const AcDbObject* /*newObj*/) {}
  virtual void erased(const AcDbObject* /*dbObj*/, bool /*erasing*/ = true) {}
  virtual void goodbye(const AcDbObject* /*dbObj*/) {}
  virtual void openedForModify(const AcDbObject* /*dbObj*/) {}
  virtual void modified(const AcDbObject* /*dbObj*/) {}
  virtual void subObjModified(const AcDbObject* /*dbObj*/, const AcDbObject* /*subObj*/) {}
  virtual void modifyUndone(const AcDbObject* /*dbObj*/) {}
  virtual void modifiedXData(const AcDbObject* /*dbObj*/) {}
  virtual void unappended(const AcDbObject* /*dbObj*/) {}
  virtual void reappended(const AcDbObject* /*dbObj*/) {}
  virtual void objectClosed(const AcDbObjectId /*objId*/) {}
  virtual void writeClosed(const AcDbObjectId /*objId*/) {}

protected:
  AcDbObjectReactor() = default;
};
