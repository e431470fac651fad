#pragma once
// Holds a write lock on the document of a database for the lock object's life.
#include <acad/AcApDocument.h>

class AcDbObjectId;

class ACAD_API AcAxDocLock {
public:
    enum DocLockType {
        kNormal = 0,       // lock the document where it is
        kCurDocSwitch = 1  // also make it current while locked; the previous one comes back after
    };

    // The current document; eNoDocument when none is open.
    AcAxDocLock();
    // The document of the object's database; eNullObjectId for the null id, eNoDatabase for an
    // id of no live database.
    explicit AcAxDocLock(const AcDbObjectId& objectId, DocLockType lockType = kNormal);
    // The document of the database; eNoDatabase for null. A database that belongs to no document
    // needs no lock: the status is eOk and nothing is locked.
    explicit AcAxDocLock(AcDbDatabase* pDatabase, DocLockType lockType = kNormal);
    ~AcAxDocLock();
    AcAxDocLock(const AcAxDocLock&) = delete;
    AcAxDocLock& operator=(const AcAxDocLock&) = delete;

    // eOk when the access may go ahead; otherwise the lock's failure.
    Acad::ErrorStatus lockStatus() const { return m_lockStatus; }

private:
    void lock(AcDbDatabase* pDatabase, DocLockType lockType);

    AcApDocument* m_pDocToUnlock = nullptr;
    AcApDocument* m_pRestoreDoc = nullptr;
    bool m_restore = false;
    Acad::ErrorStatus m_lockStatus = Acad::eOk;
};
