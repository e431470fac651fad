/*
 * Drives commands through begin, end, cancel and undo and checks what each step leaves in the
 * database and tells editor reactors. The undo tests change objects inside a command, then read
 * them back through the fixture after undoLastCommand. The reactor tests register a reactor before
 * the first command and compare what it received with the expected order. Commands can nest or be
 * held by a CommandScope, and undo works only once the outermost command has finished.
 */
#include <acad/AcEditorReactor.h>
#include <acad/acedSysVar.h>

#include <string>
#include <vector>

#include "EdFixture.h"

namespace {

// Records each notification with the state of the undo group at that moment.
class RecordingReactor : public AcEditorReactor {
public:
    // Registers at once, so commands begun after construction are recorded. No destructor here
    // removes it again; all but one of the tests let it go out of scope while still registered.
    explicit RecordingReactor(AcDbDatabase* db) : m_db(db) { acedEditor->addReactor(this); }

    void commandWillStart(const ACHAR* cmd) override { record(L"start ", cmd); }
    void commandEnded(const ACHAR* cmd) override { record(L"end ", cmd); }
    void commandCancelled(const ACHAR* cmd) override { record(L"cancel ", cmd); }

    std::vector<std::wstring> events;

private:
    // Reads the group state at the moment of the call, so the suffix shows whether the
    // notification came before or after the group closed. A MOVE gives "start MOVE [group open]"
    // and then "end MOVE".
    void record(const wchar_t* what, const ACHAR* cmd)
    {
        events.push_back(what + std::wstring(cmd) + (m_db->isUndoGroupOpen() ? L" [group open]" : L""));
    }
    // Not owned; it is read on each notification, so the database has to outlive the registration.
    AcDbDatabase* m_db;
};

// Uses EXPECT because the fatal ASSERT macros of gtest return without a value and cannot stand in
// a function that returns one.
long dbmod()
{
    resbuf rb{};
    EXPECT_EQ(acedGetVar(L"DBMOD", &rb), RTNORM);
    EXPECT_EQ(rb.restype, RTSHORT);
    return rb.resval.rint;
}

using CommandTest = EdDocumentTest;

TEST_F(CommandTest, UndoOfTheLastCommandRestoresAChangedFieldAndAnErasedObject)
{
    const AcDbObjectId changed = addObject(1);
    const AcDbObjectId erased = addObject(2);

    ASSERT_EQ(qenacad::beginCommand(L"EDIT"), Acad::eOk);
    EdTestObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, changed, AcDb::kForWrite), Acad::eOk);
    obj->setValue(10);
    // A second write under the same open: undo has to go back to 1, the value before the command,
    // and not to the intermediate 10.
    obj->setValue(11);
    obj->close();
    ASSERT_EQ(acdbOpenObject(obj, erased, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(obj->erase(), Acad::eOk);
    obj->close();
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
    ASSERT_EQ(valueOf(changed), 11);
    ASSERT_TRUE(erased.isErased());

    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eOk);
    EXPECT_EQ(valueOf(changed), 1);
    EXPECT_FALSE(erased.isErased());
    EXPECT_EQ(valueOf(erased), 2);
    // EDIT was the only command. The objects were added outside a command, so there is nothing
    // further to take back.
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eNotApplicable);
}

TEST_F(CommandTest, UndoTakesBackOneCommandAtATime)
{
    const AcDbObjectId id = addObject(1);
    // Each pass is a command of its own, taking the value from 1 to 2 and then to 3, so the undos
    // below must give 2 and then 1.
    for (int v : {2, 3}) {
        qenacad::CommandScope cmd(L"SET");
        ASSERT_EQ(cmd.status(), Acad::eOk);
        EdTestObject* obj = nullptr;
        ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
        obj->setValue(v);
        obj->close();
        EXPECT_EQ(cmd.end(), Acad::eOk);
        // The scope ends its command once only. Its destructor runs next and must not cancel the
        // finished command, or the undos below would find nothing.
        EXPECT_EQ(cmd.end(), Acad::eNotApplicable);
    }
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eOk);
    EXPECT_EQ(valueOf(id), 2);
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eOk);
    EXPECT_EQ(valueOf(id), 1);
}

TEST_F(CommandTest, ReadOnlyOpenInsideACommandRecordsNothingAndKeepsDbmod)
{
    const AcDbObjectId id = addObject(5);
    // Sets a known start, so the later zero checks show the effect of LIST alone, whatever
    // addObject left behind.
    acdbSetDbmod(db, 0);
    const int groupsBefore = db->undoGroupCount();

    ASSERT_EQ(qenacad::beginCommand(L"LIST"), Acad::eOk);
    EXPECT_EQ(valueOf(id), 5);
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);

    EXPECT_EQ(dbmod(), 0);
    EXPECT_EQ(db->undoGroupCount(), groupsBefore);
    // The empty group was not kept, so undo neither finds a command nor removes the object added
    // before it.
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eNotApplicable);
    EXPECT_EQ(valueOf(id), 5);
    EXPECT_EQ(dbmod(), 0);
}

TEST_F(CommandTest, ReactorsSeeTheUndoGroupOpenAtStartAndClosedAtTheEnd)
{
    RecordingReactor reactor(db);
    ASSERT_EQ(qenacad::beginCommand(L"MOVE"), Acad::eOk);
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
    ASSERT_EQ(qenacad::beginCommand(L"COPY"), Acad::eOk);
    ASSERT_EQ(qenacad::cancelCommand(), Acad::eOk);
    // The status is ignored because MOVE and COPY changed nothing; only the notifications of U
    // matter, and they arrive with no group open.
    qenacad::undoLastCommand();
    EXPECT_EQ(reactor.events, (std::vector<std::wstring>{
                                  L"start MOVE [group open]", L"end MOVE",
                                  L"start COPY [group open]", L"cancel COPY",
                                  L"start U", L"end U"}));
    acedEditor->removeReactor(&reactor);
}

TEST_F(CommandTest, TransparentCommandJoinsTheOuterCommandsUndoGroup)
{
    RecordingReactor reactor(db);
    const AcDbObjectId id = addObject(1);
    ASSERT_EQ(qenacad::beginCommand(L"LINE"), Acad::eOk);
    ASSERT_EQ(qenacad::beginCommand(L"ZOOM"), Acad::eOk);
    resbuf rb{};
    ASSERT_EQ(acedGetVar(L"CMDNAMES", &rb), RTNORM);
    EXPECT_STREQ(rb.resval.rstring, L"LINE'ZOOM");
    // The string handed out by acedGetVar belongs to the caller and is released with free.
    std::free(rb.resval.rstring);
    EdTestObject* obj = nullptr;
    ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
    obj->setValue(7);
    obj->close();
    // Ends ZOOM, the innermost command. LINE still runs, so the group stays open and undo is
    // refused.
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
    EXPECT_TRUE(db->isUndoGroupOpen());
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eNotApplicable);
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
    EXPECT_EQ(qenacad::endCommand(), Acad::eNotApplicable);
    // The group closes with the outermost command, before its end notification is sent. The
    // refused undo left no U entries.
    EXPECT_EQ(reactor.events, (std::vector<std::wstring>{
                                  L"start LINE [group open]", L"start ZOOM [group open]",
                                  L"end ZOOM [group open]", L"end LINE"}));
    // The value was set while ZOOM was active, yet it goes back together with LINE.
    EXPECT_EQ(qenacad::undoLastCommand(), Acad::eOk);
    EXPECT_EQ(valueOf(id), 1);
}

TEST_F(CommandTest, ScopeLeftWithoutEndCancelsTheCommand)
{
    RecordingReactor reactor(db);
    {
        qenacad::CommandScope cmd(L"ERASE");
        ASSERT_EQ(cmd.status(), Acad::eOk);
        EXPECT_FALSE(doc->isQuiescent());
        EXPECT_EQ(doc->myLockMode(), AcAp::kWrite);
    }
    // The destructor of the scope has cancelled the command and given back the write lock taken at
    // its start.
    EXPECT_TRUE(doc->isQuiescent());
    EXPECT_EQ(doc->myLockMode(), AcAp::kNotLocked);
    EXPECT_FALSE(db->isUndoGroupOpen());
    EXPECT_EQ(reactor.events, (std::vector<std::wstring>{L"start ERASE [group open]", L"cancel ERASE"}));
    EXPECT_EQ(qenacad::beginCommand(L""), Acad::eInvalidInput);
    EXPECT_EQ(qenacad::beginCommand(nullptr), Acad::eInvalidInput);
}

// Removes another reactor and itself while notified; neither may be called afterwards.
class RemovingReactor : public AcEditorReactor {
public:
    void commandWillStart(const ACHAR*) override
    {
        ++calls;
        // Both removals happen while the editor is still going through its reactors, which is the
        // case under test.
        acedEditor->removeReactor(other);
        acedEditor->removeReactor(this);
    }
    // Not owned; has to be set before the first command starts.
    AcEditorReactor* other = nullptr;
    int calls = 0;
};

TEST_F(CommandTest, ReactorRemovedDuringANotificationIsNotCalled)
{
    // Registered ahead of the second reactor, so it is notified while the second still waits for
    // its turn.
    RemovingReactor first;
    acedEditor->addReactor(&first);
    {
        RecordingReactor second(db);
        first.other = &second;
        ASSERT_EQ(qenacad::beginCommand(L"A"), Acad::eOk);
        ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
        EXPECT_TRUE(second.events.empty());
    }
    // The second reactor is destroyed by now and first.other dangles. That does no harm only
    // because first has removed itself, which the count of 1 confirms.
    ASSERT_EQ(qenacad::beginCommand(L"B"), Acad::eOk);
    ASSERT_EQ(qenacad::endCommand(), Acad::eOk);
    EXPECT_EQ(first.calls, 1);
}

// The reactor dies while registered, so the next command must not reach it through a stale
// pointer.
TEST_F(CommandTest, DestroyedReactorIsForgotten)
{
    {
        RecordingReactor gone(db);
    }
    EXPECT_EQ(qenacad::beginCommand(L"A"), Acad::eOk);
    EXPECT_EQ(qenacad::endCommand(), Acad::eOk);
}

}  // namespace
