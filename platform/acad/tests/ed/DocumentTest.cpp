/*
 * Checks how the document manager keeps the current document, the active document and the working
 * database in step, and when it lets a document be locked or closed. The tests open further
 * documents beside the fixture's own, switch between them, and hold locks directly or through the
 * scoped AcAxDocLock. Lock failures can be injected ahead of time and are used up by later
 * requests. A document has to be unlocked and free of running commands before it can be closed.
 */
#include <acad/AcAxDocLock.h>
#include <acad/AcDbHostApplicationServices.h>

#include <qentest/TestEnv.h>

#include "EdFixture.h"

namespace {

using DocumentTest = EdDocumentTest;

TEST_F(DocumentTest, CurrentDocumentGivesTheWorkingDatabase)
{
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), doc);
    EXPECT_EQ(acDocManager->document(db), doc);
    EXPECT_STREQ(doc->docTitle(), doc->fileName());

    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcApDocument* second = acDocManager->curDocument();
    ASSERT_NE(second, doc);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
    EXPECT_STRNE(second->fileName(), doc->fileName());

    // Switches the current document and the working database only; the active document stays the
    // second one.
    EXPECT_EQ(acDocManager->setCurDocument(doc), Acad::eOk);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), second);

    // Closing the current document hands its place to the remaining one.
    EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    EXPECT_EQ(acDocManager->curDocument(), second);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
    EXPECT_EQ(acDocManager->documentCount(), 1);
    // The pointer of a closed document is refused. From the close on, doc must not be
    // dereferenced.
    EXPECT_EQ(acDocManager->setCurDocument(doc), Acad::eInvalidInput);
}

TEST_F(DocumentTest, ClosingTheLastDocumentLeavesNoWorkingDatabase)
{
    EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
    EXPECT_EQ(acDocManager->curDocument(), nullptr);
    EXPECT_EQ(acDocManager->mdiActiveDocument(), nullptr);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), nullptr);
    // Without an argument the lock is for the current document, and there is none left.
    AcAxDocLock lock;
    EXPECT_EQ(lock.lockStatus(), Acad::eNoDocument);
}

TEST_F(DocumentTest, LockedOrBusyDocumentIsNotClosed)
{
    {
        AcAxDocLock lock(db);
        ASSERT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(doc->myLockMode(), AcAp::kWrite);
        EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eNotApplicable);
    }
    EXPECT_EQ(doc->myLockMode(), AcAp::kNotLocked);
    // A running command blocks closing just as a lock does, and ending it is enough to free the
    // document.
    ASSERT_EQ(qenacad::beginCommand(L"LINE"), Acad::eOk);
    EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eNotApplicable);
    EXPECT_EQ(qenacad::endCommand(), Acad::eOk);
    EXPECT_EQ(acDocManager->closeDocument(doc), Acad::eOk);
}

TEST_F(DocumentTest, LocksAreCountedAndReleasedInTurn)
{
    EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kRead), Acad::eOk);
    {
        // A nested lock raises the mode from read to write; when it is released, the outer read
        // lock shows again.
        AcAxDocLock lock;
        ASSERT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(doc->myLockMode(), AcAp::kWrite);
        EXPECT_EQ(doc->lockMode(true), AcAp::kWrite);
        // The argument tells whether the caller's own locks count. Nobody else holds one, so false
        // gives kNotLocked.
        EXPECT_EQ(doc->lockMode(false), AcAp::kNotLocked);
    }
    EXPECT_EQ(doc->myLockMode(), AcAp::kRead);
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eOk);
    // One lockDocument call allows one unlockDocument call; the scoped lock has already released
    // its own.
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eNotApplicable);
    EXPECT_EQ(acDocManager->lockDocument(doc, AcAp::kNone), Acad::eInvalidInput);
    EXPECT_EQ(acDocManager->lockDocument(nullptr), Acad::eInvalidInput);
}

TEST_F(DocumentTest, InjectedLockFailureGivesItsStatusAndLocksNothing)
{
    // The next two requests fail: the scoped lock uses the first and the direct call the second.
    qenacad::failDocumentLocks(Acad::eLockViolation, 2);
    {
        AcAxDocLock lock(db);
        EXPECT_EQ(lock.lockStatus(), Acad::eLockViolation);
        EXPECT_EQ(doc->myLockMode(), AcAp::kNotLocked);
    }
    EXPECT_EQ(acDocManager->lockDocument(doc), Acad::eLockViolation);
    // Used up: the third request succeeds, and the failed ones left nothing to unlock.
    {
        AcAxDocLock lock;
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
    }
    EXPECT_EQ(doc->myLockMode(), AcAp::kNotLocked);
    // Had a failed request been counted, or had the destructor of the failed lock released
    // something, the count would be off and this status would differ.
    EXPECT_EQ(acDocManager->unlockDocument(doc), Acad::eNotApplicable);
}

TEST_F(DocumentTest, InjectedFailureOfOneDocumentSparesTheOthers)
{
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcApDocument* second = acDocManager->curDocument();
    // Limited to doc, so the lock on the second document passes and leaves the single failure for
    // the next request on doc.
    qenacad::failDocumentLocks(Acad::eNotApplicable, 1, doc);
    AcAxDocLock other(second->database());
    EXPECT_EQ(other.lockStatus(), Acad::eOk);
    AcAxDocLock failing(db);
    EXPECT_EQ(failing.lockStatus(), Acad::eNotApplicable);
    // A command cannot begin when its document cannot be locked.
    qenacad::failDocumentLocks(Acad::eLockViolation, 1, second);
    EXPECT_EQ(qenacad::beginCommand(L"MOVE", second), Acad::eLockViolation);
    // The failed start leaves no command behind in the document.
    EXPECT_TRUE(second->isQuiescent());
}

TEST_F(DocumentTest, LockOfIdsAndDatabasesWithoutDocument)
{
    const AcDbObjectId id = addObject(1);
    {
        // An id leads to its database and from there to the document, which is then locked for
        // writing.
        AcAxDocLock lock(id);
        EXPECT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(doc->myLockMode(), AcAp::kWrite);
    }
    EXPECT_EQ(AcAxDocLock(AcDbObjectId::kNull).lockStatus(), Acad::eNullObjectId);
    EXPECT_EQ(AcAxDocLock(static_cast<AcDbDatabase*>(nullptr)).lockStatus(), Acad::eNoDatabase);

    // A side database belongs to no document and needs no lock.
    AcDbDatabase side(true, true);
    // Leaves a failure pending. The side lock succeeds all the same, as it asks for no document
    // lock; TearDown clears the failure.
    qenacad::failDocumentLocks();
    AcAxDocLock sideLock(&side);
    EXPECT_EQ(sideLock.lockStatus(), Acad::eOk);
    EXPECT_EQ(acDocManager->document(&side), nullptr);
}

TEST_F(DocumentTest, CurDocSwitchLockMakesTheDocumentCurrentForItsLife)
{
    ASSERT_EQ(acDocManager->appContextNewDocument(nullptr), Acad::eOk);
    AcApDocument* second = acDocManager->curDocument();
    {
        // In this mode the lock also remembers the current document and puts it back when
        // destroyed, and the working database follows both times.
        AcAxDocLock lock(db, AcAxDocLock::kCurDocSwitch);
        ASSERT_EQ(lock.lockStatus(), Acad::eOk);
        EXPECT_EQ(acDocManager->curDocument(), doc);
        EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), db);
    }
    EXPECT_EQ(acDocManager->curDocument(), second);
    EXPECT_EQ(acdbHostApplicationServices()->workingDatabase(), second->database());
}

TEST_F(DocumentTest, OpenReadsADrawingAndAFailedReadOpensNothing)
{
    const AcDbObjectId id = addObject(42);
    // An object id is valid only in its own database, while the handle is stored in the drawing
    // and finds the same object in the reopened copy.
    const AcDbHandle handle = id.handle();
    const std::wstring path = (qentest::testDir() / "saved.dwg").wstring();
    ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);

    ASSERT_EQ(acDocManager->appContextOpenDocument(path.c_str()), Acad::eOk);
    AcApDocument* opened = acDocManager->curDocument();
    ASSERT_NE(opened, doc);
    EXPECT_EQ(std::wstring(opened->fileName()), path);
    EXPECT_STREQ(opened->docTitle(), L"saved.dwg");
    AcDbObjectId readId;
    ASSERT_EQ(opened->database()->getAcDbObjectId(readId, false, handle), Acad::eOk);
    EXPECT_EQ(valueOf(readId), 42);

    const std::wstring missing = (qentest::testDir() / "missing.dwg").wstring();
    // Only failure as such is required, not a certain status. The document count and the current
    // document must stay as they were.
    EXPECT_NE(acDocManager->appContextOpenDocument(missing.c_str()), Acad::eOk);
    EXPECT_EQ(acDocManager->documentCount(), 2);
    EXPECT_EQ(acDocManager->curDocument(), opened);
}

}  // namespace
