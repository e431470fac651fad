/*
 * Locks the document of a database for the lifetime of an object and, with kCurDocSwitch, makes
 * that document current meanwhile. Each constructor finds a database and passes it to lock, which
 * leaves the outcome in m_lockStatus. The destructor undoes only the steps that lock recorded as
 * done.
 */
#include <acad/AcAxDocLock.h>

#include <acad/AcApDocManager.h>
#include <acad/AcDbObjectId.h>

AcAxDocLock::AcAxDocLock()
{
    AcApDocument* doc = acDocManager->curDocument();
    if (doc == nullptr) {
        m_lockStatus = Acad::eNoDocument;
        return;
    }
    lock(doc->database(), kNormal);
}

AcAxDocLock::AcAxDocLock(const AcDbObjectId& objectId, DocLockType lockType)
{
    if (objectId.isNull()) {
        m_lockStatus = Acad::eNullObjectId;
        return;
    }
    lock(objectId.database(), lockType);
}

AcAxDocLock::AcAxDocLock(AcDbDatabase* pDatabase, DocLockType lockType)
{
    lock(pDatabase, lockType);
}

void AcAxDocLock::lock(AcDbDatabase* pDatabase, DocLockType lockType)
{
    if (pDatabase == nullptr) {
        m_lockStatus = Acad::eNoDatabase;
        return;
    }
    AcApDocManager* manager = acDocManager;
    AcApDocument* doc = manager->document(pDatabase);
    // A database outside any open document needs no lock. This counts as success, and the
    // destructor has nothing to undo.
    if (doc == nullptr) {
        m_lockStatus = Acad::eOk;
        return;
    }
    m_lockStatus = manager->lockDocument(doc, AcAp::kWrite);
    if (m_lockStatus != Acad::eOk)
        return;
    // Set only after the lock is granted, so the destructor never pops a lock this object did not
    // push.
    m_pDocToUnlock = doc;
    if (lockType == kCurDocSwitch && manager->curDocument() != doc) {
        m_pRestoreDoc = manager->curDocument();
        m_restore = true;
        manager->setCurDocument(doc);
    }
}

AcAxDocLock::~AcAxDocLock()
{
    AcApDocManager* manager = acDocManager;
    if (m_pDocToUnlock != nullptr)
        manager->unlockDocument(m_pDocToUnlock);
    // The previous current document may have been closed meanwhile: setCurDocument refuses it.
    if (m_restore && m_pRestoreDoc != nullptr)
        manager->setCurDocument(m_pRestoreDoc);
}
