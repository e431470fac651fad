// The visibility history: hide steps, stepping back and forward, its dictionary entry, and its
// record through a drawing file.
#include "DispRepTestFixture.h"

#include "corvex/display/qenVisibiltyManager.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbFaultInjection.h>

#include <vector>

namespace {

// Checks a history that hides entities in steps and can undo and redo them. Each addUnvisible call
// puts one set of ids on the back stack; stepping back shows a set and moves it to the forward
// stack, stepping forward does the reverse. The history lives in a named dictionary entry of the
// drawing, so the tests look at both the visibility of four lines and the stored stacks. Later
// tests force failures on opening and storing, and pass the record through a drawing file and
// memory filers.
class VisibilityHistoryTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the lines would be added to a drawing that may not exist.
        if (HasFatalFailure())
            return;
        for (int i = 0; i < 4; ++i)
            ids.push_back(addLine(AcGePoint3d(i, 0, 0), AcGePoint3d(i, 1, 0)));
    }
    void TearDown() override
    {
        // A fault armed by a test but not used up must not strike while the base class cleans up,
        // so it is cleared first.
        AcDbFaultInjection::reset();
        DispRepTest::TearDown();
    }

    static AcDbObjectIdArray set(std::initializer_list<AcDbObjectId> list)
    {
        AcDbObjectIdArray result;
        for (const AcDbObjectId& id : list)
            result.append(id);
        return result;
    }

    // The last argument of the open call admits erased entities, which one test hides and shows as
    // well. An entity that cannot be opened is reported as a failure and counted as hidden.
    static bool visible(AcDbObjectId id)
    {
        AcDbEntity* entity = nullptr;
        EXPECT_EQ(acdbOpenAcDbEntity(entity, id, AcDb::kForRead, true), Acad::eOk);
        if (entity == nullptr)
            return false;
        const bool result = entity->visibility() == AcDb::kVisible;
        entity->close();
        return result;
    }

    // Visibility of A, B, C, D.
    std::vector<bool> visibility() const
    {
        std::vector<bool> result;
        for (const AcDbObjectId& id : ids)
            result.push_back(visible(id));
        return result;
    }

    // The stacks as sets of indexes into ids.
    std::vector<std::vector<int>> stack(bool back, AcDbDatabase* of = nullptr)
    {
        std::vector<std::vector<int>> result;
        qenVisibiltyDict* history = qenVisibiltyManager::openHistory(of != nullptr ? of : db, AcDb::kForRead);
        EXPECT_NE(history, nullptr);
        // EXPECT does not leave the function, so a missing history has to be caught here before it
        // is used.
        if (history == nullptr)
            return result;
        for (const AcDbObjectIdArray& s : back ? history->backStack() : history->forwardStack()) {
            std::vector<int> indexes;
            // Ids are matched by handle because an object id belongs to one open database. After
            // saving and reading back, the same line has another id but the same handle. An id
            // that matches none of the four lines is left out of the result.
            for (const AcDbObjectId& id : s)
                for (std::size_t i = 0; i < ids.size(); ++i)
                    if (id.handle() == ids[i].handle())
                        indexes.push_back(static_cast<int>(i));
            result.push_back(indexes);
        }
        // openHistory returns an open object. Left open, it would block the next step, which has
        // to write to it.
        history->close();
        return result;
    }

    std::vector<AcDbObjectId> ids;  // A, B, C, D
};

using Sets = std::vector<std::vector<int>>;
using Shown = std::vector<bool>;

// Hides A and B in one step and C in the next, then goes one step back and one forward.
TEST_F(VisibilityHistoryTest, StepBackShowsTheLastStepAndForwardHidesItAgain)
{
    qenVisibiltyManager::addUnvisible(set({ids[0], ids[1]}));
    qenVisibiltyManager::addUnvisible(set({ids[2]}));
    EXPECT_EQ(visibility(), (Shown{false, false, false, true}));
    // The count is of entities, not of steps: 2 + 1 = 3. After stepping back over C it is 2.
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(db), 3);
    EXPECT_EQ(qenVisibiltyManager::isBackPossible(db), 1);
    EXPECT_EQ(qenVisibiltyManager::isForwardPossible(db), 0);
    EXPECT_FALSE(namedEntry(L"qenVisibiltyDict").isNull());

    qenVisibiltyManager::stepBack(db);
    // Just C returns, as the last set hidden is the first to be shown; A and B wait for another
    // step back.
    EXPECT_EQ(visibility(), (Shown{false, false, true, true}));
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(db), 2);
    EXPECT_EQ(qenVisibiltyManager::isForwardPossible(db), 1);

    qenVisibiltyManager::stepForward(db);
    EXPECT_EQ(visibility(), (Shown{false, false, false, true}));
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(db), 3);
    EXPECT_EQ(qenVisibiltyManager::isForwardPossible(db), 0);
    EXPECT_EQ(stack(true), (Sets{{0, 1}, {2}}));
}

// Works like undo in an editor: once something new is hidden, the steps that were taken back can
// no longer be repeated.
TEST_F(VisibilityHistoryTest, ANewHideStepDropsTheForwardSteps)
{
    qenVisibiltyManager::addUnvisible(set({ids[0]}));
    qenVisibiltyManager::addUnvisible(set({ids[1]}));
    qenVisibiltyManager::stepBack(db);
    ASSERT_EQ(qenVisibiltyManager::isForwardPossible(db), 1);
    qenVisibiltyManager::addUnvisible(set({ids[3]}));
    EXPECT_EQ(qenVisibiltyManager::isForwardPossible(db), 0);
    qenVisibiltyManager::stepForward(db);  // nothing to do
    // B was shown by stepping back and its set was then dropped, so the forward step cannot hide
    // it again. A and D remain from the two steps still on the back stack.
    EXPECT_EQ(visibility(), (Shown{false, true, true, false}));
    EXPECT_EQ(stack(true), (Sets{{0}, {3}}));
}

// Sets of one, two and one entities show that the grouping into steps survives moving everything
// at once.
TEST_F(VisibilityHistoryTest, StepAllBackAndForwardMoveWholeSets)
{
    qenVisibiltyManager::addUnvisible(set({ids[0]}));
    qenVisibiltyManager::addUnvisible(set({ids[1], ids[2]}));
    qenVisibiltyManager::addUnvisible(set({ids[3]}));
    qenVisibiltyManager::stepAllBack(db);
    EXPECT_EQ(visibility(), (Shown{true, true, true, true}));
    EXPECT_EQ(qenVisibiltyManager::isBackPossible(db), 0);
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(db), 0);
    // Sets are taken from the end of one stack and put at the end of the other, which reverses the
    // order. The first hidden set is therefore at the end of the forward stack and is the next to
    // be hidden again.
    EXPECT_EQ(stack(false), (Sets{{3}, {1, 2}, {0}}));  // the first hidden set last

    qenVisibiltyManager::stepBack(db);  // nothing left: nothing happens
    qenVisibiltyManager::stepAllForward(db);
    EXPECT_EQ(visibility(), (Shown{false, false, false, false}));
    // Moving everything a second time reverses the order once more and restores the original back
    // stack.
    EXPECT_EQ(stack(true), (Sets{{0}, {1, 2}, {3}}));
    EXPECT_TRUE(stack(false).empty());
}

TEST_F(VisibilityHistoryTest, NothingHappensWithoutIdsOrDatabase)
{
    qenVisibiltyManager::addUnvisible(AcDbObjectIdArray());
    // An empty selection must not even create the dictionary entry, or a drawing would be changed
    // by a command that did nothing.
    EXPECT_TRUE(namedEntry(L"qenVisibiltyDict").isNull());
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(nullptr), 0);
    EXPECT_EQ(qenVisibiltyManager::isBackPossible(nullptr), 0);
    EXPECT_EQ(qenVisibiltyManager::isForwardPossible(nullptr), 0);
    qenVisibiltyManager::stepBack(nullptr);
    qenVisibiltyManager::stepAllForward(nullptr);
    EXPECT_EQ(qenVisibiltyManager::dictDesc(), qenVisibiltyDict::desc());
    EXPECT_EQ(std::wstring(qenVisibiltyDict::desc()->dxfName()), L"QENVISIBILTYDICT");

    // A named objects dictionary that does not open: no history, nothing made.
    AcDbFaultInjection::failOpen(db->namedObjectsDictionaryId(), Acad::eWasOpenForWrite, 1);
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(db), 0);
    EXPECT_TRUE(namedEntry(L"qenVisibiltyDict").isNull());
    // A dictionary that refuses the new entry: nothing made either.
    AcDbFaultInjection::failSetAt(Acad::eHandleInUse, 1);
    qenVisibiltyManager::addUnvisible(set({ids[0]}));
    EXPECT_TRUE(namedEntry(L"qenVisibiltyDict").isNull());
    // The line stays visible because the step could not be recorded; hidden without a history, it
    // could not be brought back by stepping.
    EXPECT_TRUE(visible(ids[0]));
}

// Line B is erased and line C refuses to open once. Neither may stop the step or drop out of its
// set.
TEST_F(VisibilityHistoryTest, ErasedEntitiesAreSwitchedAndUnopenableOnesKeepTheirId)
{
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, ids[1], AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(object->erase(), Acad::eOk);
    object->close();

    // The one failure meets the attempt to hide C. The checks that follow open the line normally
    // and find it still visible.
    AcDbFaultInjection::failOpen(ids[2], Acad::eWasOpenForWrite, 1);
    qenVisibiltyManager::addUnvisible(set({ids[1], ids[2]}));
    EXPECT_FALSE(visible(ids[1]));
    EXPECT_TRUE(visible(ids[2]));
    // C stays in the set although it was not switched, so the set still matches what was asked
    // for.
    EXPECT_EQ(stack(true), (Sets{{1, 2}}));

    qenVisibiltyManager::stepBack(db);
    EXPECT_TRUE(visible(ids[1]));
}

// One step back before saving gives both stacks something to carry: A with B and C behind, D
// ahead.
TEST_F(VisibilityHistoryTest, TheStacksSurviveSavingAndReopening)
{
    qenVisibiltyManager::addUnvisible(set({ids[0], ids[1]}));
    qenVisibiltyManager::addUnvisible(set({ids[2]}));
    qenVisibiltyManager::addUnvisible(set({ids[3]}));
    qenVisibiltyManager::stepBack(db);
    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    EXPECT_EQ(stack(true, read.get()), (Sets{{0, 1}, {2}}));
    EXPECT_EQ(stack(false, read.get()), (Sets{{3}}));
    // The count covers the back stack, 2 + 1 = 3; the set waiting on the forward stack is not
    // included.
    EXPECT_EQ(qenVisibiltyManager::getCountAllBack(read.get()), 3);
    qenVisibiltyDict* history = qenVisibiltyManager::openHistory(read.get(), AcDb::kForRead);
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->version(), 1);
    history->close();
}

TEST_F(VisibilityHistoryTest, RecordsDropEmptySetsAndRejectOtherVersions)
{
    // Builds a record by hand so that contents the class itself would not write can be tested. The
    // order has to match what dwgInFields reads: base object fields, version, number of back sets,
    // each set as its size and ids, number of forward sets.
    const auto record = [&](std::int32_t version, std::initializer_list<std::int32_t> backSizes) {
        auto filer = std::make_unique<AcDbDwgMemoryFiler>();
        HostObjectFields base;
        EXPECT_EQ(base.dwgOutFields(filer.get()), Acad::eOk);
        filer->writeInt32(version);
        filer->writeInt32(static_cast<std::int32_t>(backSizes.size()));
        for (std::int32_t size : backSizes) {
            filer->writeInt32(size);
            // For a negative size this loop does not run, so the record holds the bad count with
            // no ids behind it.
            for (std::int32_t i = 0; i < size; ++i)
                filer->writeSoftPointerId(ids[static_cast<std::size_t>(i)]);
        }
        filer->writeInt32(0);
        // The filer is left at its end by writing and must be set back before it can be read.
        filer->rewind();
        return filer;
    };

    qenVisibiltyDict history;
    // Of the sizes 0, 2 and 0 one set of two ids is left. Keeping empty sets would create steps
    // that change nothing on screen.
    EXPECT_EQ(history.dwgInFields(record(1, {0, 2, 0}).get()), Acad::eOk);
    ASSERT_EQ(history.backStack().size(), 1u);
    EXPECT_EQ(history.backStack()[0].length(), 2);
    EXPECT_EQ(history.countAllBack(), 2);

    // The values 0 and 2 lie on either side of the accepted version 1. The proxy status lets the
    // host keep a record it cannot interpret instead of losing it.
    for (std::int32_t version : {0, 2}) {
        qenVisibiltyDict rejected;
        EXPECT_EQ(rejected.dwgInFields(record(version, {1}).get()), Acad::eMakeMeProxy) << version;
        EXPECT_TRUE(rejected.backStack().empty());
    }
    // A negative count is a damaged record, and it changes nothing.
    EXPECT_EQ(history.dwgInFields(record(1, {-3}).get()), Acad::eFilerError);
    // The two ids from the first read are still there, so a damaged record does not leave the
    // history half replaced.
    EXPECT_EQ(history.countAllBack(), 2);

    // DXF: refused for files, marker and version otherwise.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_EQ(history.dxfInFields(&file), Acad::eBadDxfSequence);
    EXPECT_EQ(std::wstring(file.errorMessage()), L"dxfNotSupported");
    EXPECT_EQ(history.dxfOutFields(&file), Acad::eNotImplementedYet);
    // The copy filer takes the path that is allowed, in contrast to the file filer above. It is
    // rewound between writing and reading.
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler);
    ASSERT_EQ(history.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    qenVisibiltyDict fromDxf;
    EXPECT_EQ(fromDxf.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(fromDxf.version(), 1);
}

}  // namespace
