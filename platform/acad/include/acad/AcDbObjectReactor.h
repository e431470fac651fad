#pragma once
// Transient reactor of objects: told what happens to the objects it is attached to.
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
  virtual void modifiedXData(const AcDbObject* /*dbObj*/) {}
  virtual void modifyUndone(const AcDbObject* /*dbObj*/) {}
  virtual void unappended(const AcDbObject* /*dbObj*/) {}
  virtual void reappended(const AcDbObject* /*dbObj*/) {}
  virtual void objectClosed(const AcDbObjectId /*objId*/) {}

protected:
  AcDbObjectReactor() = default;
};
