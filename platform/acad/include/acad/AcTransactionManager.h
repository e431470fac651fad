#pragma once
// Transactions: objects taken through a transaction stay open until the outermost transaction
// ends (then they are closed and keep their changes) or is aborted (then every change made in
// the aborted transaction is taken back and its new objects are erased).
#include <memory>
#include <vector>

#include <acad/AcArray.h>
#include <acad/AcDbObject.h>

class AcTransactionManager;

class ACAD_API AcTransaction {
public:
  ~AcTransaction();
  // The object, open in the mode asked for (a read-open object is upgraded on a write request).
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
  Acad::ErrorStatus getAllObjects(AcArray<AcDbObject*>& objects) const;
  int numOpenedObjects() const;

private:
  friend class AcTransactionManager;
  struct Entry {
    AcDbObject* object;
    bool newObject;
    std::vector<std::uint8_t> state;  // before the first write in this transaction
    bool wasErased;
    bool hasState;
  };
  AcTransaction(AcTransactionManager* manager, AcTransaction* outer);
  Entry* find(const AcDbObject* obj);
  AcTransactionManager* m_manager;
  AcTransaction* m_outer;
  std::vector<Entry> m_entries;
};

class ACAD_API AcTransactionManager {
public:
  AcTransactionManager();
  virtual ~AcTransactionManager();

  AcTransaction* startTransaction();
  // eNoActiveTransactions is answered as eNotApplicable.
  Acad::ErrorStatus endTransaction();
  Acad::ErrorStatus abortTransaction();
  int numActiveTransactions() const;
  AcTransaction* topTransaction() const;
  // getObject of the top transaction.
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false);
  // Hands a new database object (open for writing) to the top transaction: aborting erases it.
  Acad::ErrorStatus addNewlyCreatedDBRObject(AcDbObject* obj, bool add = true);
  Acad::ErrorStatus getAllObjects(AcArray<AcDbObject*>& objects) const;

  // The transaction, if any, that holds the object.
  AcTransaction* transactionOf(const AcDbObject* obj) const;

private:
  std::vector<std::unique_ptr<AcTransaction>> m_stack;
};

class ACAD_API AcDbTransactionManager : public AcTransactionManager {};

// The process's transaction manager.
ACAD_API AcDbTransactionManager* acdbTransactionManagerPtr();
#define actrTransactionManager (acdbTransactionManagerPtr())
#define acdbTransactionManager (acdbTransactionManagerPtr())
