// The display-representation manager: registration per entity class and view key, drawing in
// three steps under the viewport's switches, grips without duplicates, snaps, grip moves,
// unregistration and the list of view types.
#include "DispRepTestFixture.h"

#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDbFaultInjection.h>
#include <acad/AcDbGripData.h>
#include <acad/AcDbLine.h>
#include <acad/AcRxDynamicLinker.h>
#include <win/Module.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>
#include <qentest/RunPath.h>

namespace {

// ---- entity classes ----

class MgrTestEntityA : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(MgrTestEntityA);
};
// The macros supply desc(), isA() and rxInit(). SetUp runs rxInit for each class of this kind
// before a test hands its desc() to the manager.
ACRX_CONS_DEFINE_MEMBERS(MgrTestEntityA, AcDbEntity, 0)

class MgrTestEntityB : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(MgrTestEntityB);
};
ACRX_CONS_DEFINE_MEMBERS(MgrTestEntityB, AcDbEntity, 0)

// Derived from A: gets nothing from A's registrations.
class MgrTestEntityDerived : public MgrTestEntityA {
public:
    ACRX_DECLARE_MEMBERS(MgrTestEntityDerived);
};
ACRX_CONS_DEFINE_MEMBERS(MgrTestEntityDerived, MgrTestEntityA, 0)

// Never registered with the manager.
class MgrTestEntityNever : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(MgrTestEntityNever);
};
ACRX_CONS_DEFINE_MEMBERS(MgrTestEntityNever, AcDbEntity, 0)

// ---- representations ----

struct Calls {
    // Entries have the form "name:step" in call order. Tests compare the whole vector, so a
    // missing, an extra and a misplaced call all show up.
    std::vector<std::string> log;
    // Kept as addresses only: tests compare them for identity after the draw has returned and must
    // not dereference them.
    std::vector<const QenDispRepTData*> records;
    // Names of the representations whose draw() is to answer false. Empty means that all of them
    // succeed.
    std::set<std::string> failingDraws;
    std::set<std::string> failingSnaps;
};
// One log shared by the representations and the free grip functions. The manager creates the
// representations itself, so a test has no pointer to them and must control and observe them
// through this object. SetUp and TearDown both reset it.
Calls& calls()
{
    static Calls c;
    return c;
}

// Has no runtime class of its own. The classes made by MGR_TEST_REP derive from it in C++ but name
// QenDbDispRep as their runtime parent, so the runtime hierarchy must not be expected to contain
// this class.
class LoggingRep : public QenDbDispRep {
public:
    virtual std::string name() const = 0;

    // Answers a nonzero value on purpose: the tests expect draw() and postDraw() to follow and the
    // manager to answer eOk all the same.
    int preDraw(QenStreamAcad&, QenDispRepTData& data) override
    {
        note("pre", data);
        return 7;  // not examined
    }
    bool draw(QenStreamAcad&, QenDispRepTData& data) override
    {
        note("draw", data);
        return calls().failingDraws.count(name()) == 0;
    }
    void postDraw(QenStreamAcad&, QenDispRepTData& data) override { note("post", data); }

    // Logs, adds one point and only then decides the status. A representation listed in
    // failingSnaps therefore still leaves its point in the caller's array.
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* cfg, const AcDbEntity*, AcDb::OsnapMode, AcGsMarker,
                                            const AcGePoint3d&, const AcGePoint3d&, const AcGeMatrix3d&,
                                            AcGePoint3dArray& snapPoints, AcDbIntArray&) const override
    {
        // The suffix appears only when no configuration is passed. It would break the comparison
        // with "body:snap", so the snap tests also check that the manager hands over a
        // configuration.
        calls().log.push_back(name() + ":snap" + (cfg != nullptr ? "" : " without configuration"));
        // The name's length serves as x, which keeps the points apart: "body" gives (4,0,0) and
        // "insulation" gives (10,0,0).
        snapPoints.append(AcGePoint3d(static_cast<double>(name().size()), 0, 0));
        return calls().failingSnaps.count(name()) ? Acad::eInvalidInput : Acad::eOk;
    }

private:
    // Adds one entry to each vector, so log and records stay the same length while only drawing
    // steps run. Snaps and grip moves add to the log alone.
    void note(const char* step, QenDispRepTData& data)
    {
        calls().log.push_back(name() + ":" + step);
        calls().records.push_back(&data);
    }
};

// Makes a concrete representation with a factory. QenDbDispRep must already be registered when the
// class's rxInit runs, because it is named as the parent; DispRepTest::SetUp takes care of that.
#define MGR_TEST_REP(CLASS, NAME)                                                                  \
    class CLASS : public LoggingRep {                                                              \
    public:                                                                                        \
        ACRX_DECLARE_MEMBERS(CLASS);                                                               \
        std::string name() const override { return NAME; }                                        \
    };                                                                                             \
    ACRX_CONS_DEFINE_MEMBERS(CLASS, QenDbDispRep, 0)

MGR_TEST_REP(MgrTestBodyRep, "body")
MGR_TEST_REP(MgrTestInsulationRep, "insulation")
MGR_TEST_REP(MgrTestEdgesRep, "edges")

// A representation class without a factory.
class MgrTestAbstractRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(MgrTestAbstractRep);
};
// With this macro the runtime class exists but create() answers null, which is the case that
// registerView has to report as eCreateFailed.
ACRX_NO_CONS_DEFINE_MEMBERS(MgrTestAbstractRep, QenDbDispRep)

// ---- grip functions ----

void addGrip(AcDbGripDataPtrArray& grips, const AcGePoint3d& point)
{
    // The array holds plain pointers, so whoever ends up with it must free the grips; the tests do
    // so with deleteGrips.
    auto* grip = new AcDbGripData();
    grip->setGripPoint(point);
    grips.append(grip);
}

Acad::ErrorStatus bodyGrips(const AcDbEntity*, const QenDbDispRep*, AcDbGripDataPtrArray& grips, double, int,
                            const AcGeVector3d&, int)
{
    addGrip(grips, AcGePoint3d(0, 0, 0));
    addGrip(grips, AcGePoint3d(5, 0, 0));
    return Acad::eOk;
}

// Behind bodyGrips only the third point is new. With the body switched off there is nothing to
// compare against and all three points are kept.
Acad::ErrorStatus insulationGrips(const AcDbEntity*, const QenDbDispRep*, AcDbGripDataPtrArray& grips, double, int,
                                  const AcGeVector3d&, int)
{
    addGrip(grips, AcGePoint3d(0, 0, 0));      // the body's
    addGrip(grips, AcGePoint3d(5, 1e-12, 0));  // within the tolerance of the body's
    addGrip(grips, AcGePoint3d(9, 0, 0));      // new, though the caller had one there
    return Acad::eOk;
}

// Adds a grip and then fails. The grip at x = 42 must not reach the caller, and the failure must
// not change the manager's eOk.
Acad::ErrorStatus failingGrips(const AcDbEntity*, const QenDbDispRep*, AcDbGripDataPtrArray& grips, double, int,
                               const AcGeVector3d&, int)
{
    addGrip(grips, AcGePoint3d(42, 0, 0));
    return Acad::eInvalidInput;
}

// A status other than eOk means "not taken": the manager is expected to go on to the next
// representation and not to return this status.
Acad::ErrorStatus refusingMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    calls().log.push_back("body:move");
    return Acad::eInvalidInput;
}

Acad::ErrorStatus acceptingMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    calls().log.push_back("insulation:move");
    return Acad::eOk;
}

// Would accept the move, but the test expects an earlier representation to take it first. An
// "edges:move" entry in the log therefore means that the manager did not stop in time.
Acad::ErrorStatus edgesMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    calls().log.push_back("edges:move");
    return Acad::eOk;
}

// Frees the grips and empties the array, so that the same array can go into the next getGripPoints
// call without stale pointers.
void deleteGrips(AcDbGripDataPtrArray& grips)
{
    for (AcDbGripData* grip : grips)
        delete grip;
    grips.setLogicalLength(0);
}

class DispRepManagerTest : public DispRepTest {
protected:
    void SetUp() override
    {
        // Must come first: it registers QenDbDispRep, the parent of the representation classes
        // below, and sets up the document and the viewport.
        DispRepTest::SetUp();
        // A failed ASSERT in the base only leaves the base's own function. Without this check the
        // set-up would go on with a half-made document.
        if (HasFatalFailure())
            return;
        // Parents stand before their children: MgrTestEntityDerived names MgrTestEntityA as its
        // parent, so A has to be registered earlier in this list.
        for (void (*init)() : {&MgrTestEntityA::rxInit, &MgrTestEntityB::rxInit, &MgrTestEntityDerived::rxInit,
                               &MgrTestEntityNever::rxInit, &MgrTestBodyRep::rxInit, &MgrTestInsulationRep::rxInit,
                               &MgrTestEdgesRep::rxInit, &MgrTestAbstractRep::rxInit})
            init();
        // Links the classes just registered into the runtime hierarchy. It has to follow the
        // rxInit calls and precede registerView, which checks what kind of class it is given.
        acrxBuildClassHierarchy();
        // Grip functions belong to the representation class, not to an instance, so they can be
        // set before the manager has created anything. The edges pair a failing grip getter with
        // an accepting move.
        QenDbDispRep::AddFuncGetGripPoints(MgrTestBodyRep::desc(), bodyGrips);
        QenDbDispRep::AddFuncGetGripPoints(MgrTestInsulationRep::desc(), insulationGrips);
        QenDbDispRep::AddFuncGetGripPoints(MgrTestEdgesRep::desc(), failingGrips);
        QenDbDispRep::AddFuncMoveGripPointsAt(MgrTestBodyRep::desc(), refusingMove);
        QenDbDispRep::AddFuncMoveGripPointsAt(MgrTestInsulationRep::desc(), acceptingMove);
        QenDbDispRep::AddFuncMoveGripPointsAt(MgrTestEdgesRep::desc(), edgesMove);
        calls() = Calls();
    }

    void TearDown() override
    {
        // The manager is one object for the whole process, so registrations would otherwise leak
        // into the next test. Classes that a test did not register are passed as well, and their
        // status is ignored.
        for (AcRxClass* cls : {MgrTestEntityA::desc(), MgrTestEntityB::desc(), MgrTestEntityDerived::desc()})
            mgr->unregisterAllViews(cls);
        calls() = Calls();
        DispRepTest::TearDown();
    }

    // An ASSERT in here leaves only this helper, not the calling test. The body is registered
    // before the insulation, and the tests expect them to be called in that order.
    void registerBodyAndInsulation(AcRxClass* entityClass)
    {
        ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), entityClass, L"A_Koerper", L"Bauteil"), Acad::eOk);
        ASSERT_EQ(mgr->registerView(MgrTestInsulationRep::desc(), entityClass, L"B_Daemmung", L"Dämmung"), Acad::eOk);
    }

    Acad::ErrorStatus drawThroughStream(AcDbEntity& entity)
    {
        // The stream takes the viewport's configuration while it is constructed. Building a new
        // one for each draw makes earlier setViewTypeActive calls count.
        QenStreamAcad stream(&recording.viewportDraw(), &entity);
        return mgr->draw(&stream);
    }

    // The keys of the list that this test registers, in list order.
    std::vector<std::wstring> listedKeys(const std::set<std::wstring>& ours, std::vector<std::wstring>* names = nullptr)
    {
        // The two arrays run in parallel: displayNames[i] belongs to keys[i].
        CStringArray keys;
        CStringArray displayNames;
        EXPECT_TRUE(mgr->getDispRepTypesList(keys, displayNames));
        EXPECT_EQ(keys.GetSize(), displayNames.GetSize());
        std::vector<std::wstring> result;
        for (INT_PTR i = 0; i < keys.GetSize(); ++i) {
            const std::wstring key(keys[i].GetString());
            // The manager's list is shared by the whole process and can hold keys of other tests,
            // such as those left by failed registrations. Keys outside the given set are skipped.
            if (!ours.count(key))
                continue;
            result.push_back(key);
            // Names are appended without clearing the vector first, so callers pass an empty one.
            if (names != nullptr)
                names->push_back(displayNames[i].GetString());
        }
        return result;
    }

    // Member initialisers run before SetUp, so in the first test the manager is fetched and the
    // entities are built before their classes are registered.
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    MgrTestEntityA entityA;
    MgrTestEntityB entityB;
    MgrTestEntityDerived derived;
};

using Log = std::vector<std::string>;

TEST_F(DispRepManagerTest, EachActiveRepresentationRunsItsThreeStepsWithOneTransferRecord)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    // Asking through the instance again must give the same object, since tests and modules share
    // one registry.
    EXPECT_EQ(mgr->instance(), mgr);
    EXPECT_EQ(drawThroughStream(entityA), Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"body:pre", "body:draw", "body:post", "insulation:pre", "insulation:draw",
                                "insulation:post"}));
    ASSERT_EQ(calls().records.size(), 6u);
    // All six steps saw the same address: one record passes through both representations, not one
    // record for each.
    for (const QenDispRepTData* record : calls().records)
        EXPECT_EQ(record, calls().records[0]);
}

TEST_F(DispRepManagerTest, ARepresentationWhoseViewTypeIsOffReceivesNoStep)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    // The switch is set by key and not by class, so it covers whatever is registered under
    // "A_Koerper".
    setViewTypeActive(L"A_Koerper", 0);
    EXPECT_EQ(drawThroughStream(entityA), Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"insulation:pre", "insulation:draw", "insulation:post"}));
}

TEST_F(DispRepManagerTest, AFailedDrawAnswers3AfterTheOthersDrew)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    calls().failingDraws = {"body"};
    // The 3 in the test's name is eInvalidInput. The failing body still gets its postDraw, and the
    // insulation runs all its steps before the error is returned.
    EXPECT_EQ(drawThroughStream(entityA), Acad::eInvalidInput);
    EXPECT_EQ(calls().log, (Log{"body:pre", "body:draw", "body:post", "insulation:pre", "insulation:draw",
                                "insulation:post"}));
}

TEST_F(DispRepManagerTest, AnEntityClassWithoutRepresentationsAnswers431)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    AcDbGripDataPtrArray grips;
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    // The derived entity is here because the lookup goes by the exact class: A's two
    // representations must not be found for it. The casts give both list elements one type.
    for (AcDbEntity* entity : {static_cast<AcDbEntity*>(&entityB), static_cast<AcDbEntity*>(&derived)}) {
        SCOPED_TRACE(entity->isA()->name());
        EXPECT_EQ(drawThroughStream(*entity), Acad::eNotHandled);
        EXPECT_EQ(mgr->getGripPoints(entity, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eNotHandled);
        EXPECT_EQ(mgr->getOsnapPoints(entity, AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps,
                                      geomIds),
                  Acad::eNotHandled);
        EXPECT_EQ(mgr->moveGripPointsAt(entity, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    }
    // eNotHandled has to come back without side effects: no representation was called and the
    // caller's arrays are untouched.
    EXPECT_TRUE(calls().log.empty());
    EXPECT_TRUE(grips.isEmpty());
    EXPECT_TRUE(snaps.isEmpty());
}

TEST_F(DispRepManagerTest, DuplicateGripsOfLaterRepresentationsAreDropped)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"P_Bezugskanten", L"Kanten"),
              Acad::eOk);
    AcDbGripDataPtrArray grips;
    addGrip(grips, AcGePoint3d(9, 0, 0));  // the caller's own: not compared
    EXPECT_EQ(mgr->getGripPoints(&entityA, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    // One grip of the caller, two of the body and one of the insulation make four. The
    // insulation's (0,0,0) and (5,1e-12,0) repeat the body's, its (9,0,0) repeats only the
    // caller's and is kept, and the edges' (42,0,0) falls away with their failure.
    ASSERT_EQ(grips.length(), 4);
    EXPECT_EQ(grips[1]->gripPoint(), AcGePoint3d(0, 0, 0));
    EXPECT_EQ(grips[2]->gripPoint(), AcGePoint3d(5, 0, 0));
    EXPECT_EQ(grips[3]->gripPoint(), AcGePoint3d(9, 0, 0));
    deleteGrips(grips);

    // Only the active representations are asked.
    setViewTypeActive(L"A_Koerper", 0);
    EXPECT_EQ(mgr->getGripPoints(&entityA, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    // The array started empty, and the insulation's own three points remain. The second one,
    // dropped before as a duplicate of the body's, is now kept.
    ASSERT_EQ(grips.length(), 3);
    EXPECT_EQ(grips[1]->gripPoint(), AcGePoint3d(5, 1e-12, 0));
    deleteGrips(grips);
}

TEST_F(DispRepManagerTest, SnapsAskEveryActiveRepresentationAndReport3ForAFailure)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    calls().failingSnaps = {"body"};
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    EXPECT_EQ(mgr->getOsnapPoints(&entityA, AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps,
                                  geomIds),
              Acad::eInvalidInput);
    // The body's failure does not end the loop. The insulation is still asked, both points are
    // kept, and only the returned status tells of the failure.
    EXPECT_EQ(calls().log, (Log{"body:snap", "insulation:snap"}));
    EXPECT_EQ(snaps.length(), 2);

    // Resets failingSnaps along with the log, so the second half runs without a forced failure.
    calls() = Calls();
    snaps.setLogicalLength(0);
    setViewTypeActive(L"A_Koerper", 0);
    EXPECT_EQ(mgr->getOsnapPoints(&entityA, AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps,
                                  geomIds),
              Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"insulation:snap"}));
}

TEST_F(DispRepManagerTest, AGripMoveIsOfferedToSwitchedOffRepresentationsUntilOneTakesIt)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"P_Bezugskanten", L"Kanten"),
              Acad::eOk);
    // Body and insulation are off, while the edges are left as they were. A move ignores the
    // switches, so the body is still asked first.
    setViewTypeActive(L"A_Koerper", 0);
    setViewTypeActive(L"B_Daemmung", 0);
    EXPECT_EQ(mgr->moveGripPointsAt(&entityA, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eOk);
    // The body refuses, the insulation accepts and the search ends there. The edges would also
    // have accepted but are not asked.
    EXPECT_EQ(calls().log, (Log{"body:move", "insulation:move"}));

    // Nobody takes it: 431.
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), MgrTestEntityB::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
    // The only representation of this class refuses with eInvalidInput. The manager answers
    // eNotHandled and does not pass that status on.
    EXPECT_EQ(mgr->moveGripPointsAt(&entityB, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
}

TEST_F(DispRepManagerTest, TheTypeListIsInDescendingKeyOrderAndKeepsTheFirstDisplayName)
{
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), MgrTestEntityA::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
    ASSERT_EQ(mgr->registerView(MgrTestInsulationRep::desc(), MgrTestEntityA::desc(), L"B_Daemmung", L"Dämmung"),
              Acad::eOk);
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"P_Bezugskanten", L"Bezugskanten"),
              Acad::eOk);
    // Second registration of the same key under another name. The list must go on showing
    // "Bauteil".
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), MgrTestEntityB::desc(), L"A_Koerper", L"Anderer Name"),
              Acad::eOk);
    std::vector<std::wstring> names;
    EXPECT_EQ(listedKeys({L"A_Koerper", L"B_Daemmung", L"P_Bezugskanten"}, &names),
              (std::vector<std::wstring>{L"P_Bezugskanten", L"B_Daemmung", L"A_Koerper"}));
    // The names follow the order of the keys: P, B, A.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Bezugskanten", L"Dämmung", L"Bauteil"}));

    // Case counts: a lower-case key is another key and sorts first.
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityB::desc(), L"a_koerper", L"klein"), Acad::eOk);
    // Keys compare by character code: 'a' (97) is greater than 'A' (65), so in descending order it
    // comes first. "S_ManuDetail" is asked for but not expected, since the list must not contain
    // it here.
    EXPECT_EQ(listedKeys({L"A_Koerper", L"a_koerper", L"S_ManuDetail"}),
              (std::vector<std::wstring>{L"a_koerper", L"A_Koerper"}));
}

TEST_F(DispRepManagerTest, ARepresentationClassWithoutAFactoryAnswers337AndItsViewTypeStays)
{
    const MgrTestAbstractRep notMade;  // the class exists, only its factory is missing
    ASSERT_EQ(notMade.isA(), MgrTestAbstractRep::desc());
    EXPECT_EQ(MgrTestAbstractRep::desc()->create(), nullptr);
    // The view type is entered before the instance is created, so the key stays in the list
    // although the call fails.
    EXPECT_EQ(mgr->registerView(MgrTestAbstractRep::desc(), MgrTestEntityA::desc(), L"Y_MgrTestAbstract", L"x"),
              Acad::eCreateFailed);
    EXPECT_EQ(mgr->registerView(nullptr, MgrTestEntityA::desc(), L"Y_MgrTestAbstract", L"x"), Acad::eCreateFailed);
    // Two failed calls with the same key have left one entry, not two.
    EXPECT_EQ(listedKeys({L"Y_MgrTestAbstract"}), (std::vector<std::wstring>{L"Y_MgrTestAbstract"}));
    // Nothing was registered for the entity class.
    const dispRepClassInfo* info = mgr->classInfo(MgrTestEntityA::desc());
    // Both outcomes are right: null if the class was not registered before in this process, an
    // empty list if an earlier test registered and unregistered it.
    EXPECT_TRUE(info == nullptr || info->instances.empty());
    // A class that makes no representation.
    EXPECT_EQ(mgr->registerView(MgrTestEntityB::desc(), MgrTestEntityA::desc(), L"Y_MgrTestAbstract", L"x"),
              Acad::eNotThatKindOfClass);
    EXPECT_EQ(mgr->registerView(MgrTestBodyRep::desc(), nullptr, L"A_Koerper", L"x"), Acad::eNullEntityPointer);
}

TEST_F(DispRepManagerTest, UnregisteringRemovesOnlyTheClassesRepresentations)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), MgrTestEntityB::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
    // The same class twice under one key: two instances, both drawn, both removed.
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"X_MgrTestTwice", L"t"), Acad::eOk);
    // A repeated registration is not merged. It adds a second instance, which is why the edges'
    // three steps appear twice in the log below.
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"X_MgrTestTwice", L"t"), Acad::eOk);
    setViewTypeActive(L"B_Daemmung", 0);
    EXPECT_EQ(drawThroughStream(entityA), Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"body:pre", "body:draw", "body:post", "edges:pre", "edges:draw", "edges:post",
                                "edges:pre", "edges:draw", "edges:post"}));

    EXPECT_EQ(mgr->unregisterAllViews(MgrTestEntityA::desc()), Acad::eOk);
    const dispRepClassInfo* info = mgr->classInfo(MgrTestEntityA::desc());
    // Unregistering empties the class's record but keeps it, so classInfo does not go back to
    // null.
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->instances.empty());
    // "A_Koerper" survives because entity B still has a body under it. The other two keys lost
    // their last representation and disappeared with it.
    EXPECT_EQ(listedKeys({L"A_Koerper", L"B_Daemmung", L"X_MgrTestTwice"}), (std::vector<std::wstring>{L"A_Koerper"}));

    // The emptied class: nothing drawn, no grips, no snaps, no move.
    calls() = Calls();
    AcDbGripDataPtrArray grips;
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    // An emptied class differs from one that was never registered: drawing, grips and snaps answer
    // eOk here, where the other answers eNotHandled. Only the move is eNotHandled in both cases,
    // as nobody takes it.
    EXPECT_EQ(drawThroughStream(entityA), Acad::eOk);
    EXPECT_EQ(mgr->getGripPoints(&entityA, grips, 1.0, 5, AcGeVector3d::kZAxis, 0), Acad::eOk);
    EXPECT_EQ(mgr->getOsnapPoints(&entityA, AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps,
                                  geomIds),
              Acad::eOk);
    EXPECT_EQ(mgr->moveGripPointsAt(&entityA, AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    EXPECT_TRUE(calls().log.empty());
    EXPECT_TRUE(grips.isEmpty());

    // The other class still draws its body.
    EXPECT_EQ(drawThroughStream(entityB), Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"body:pre", "body:draw", "body:post"}));

    // A key registered again after it disappeared takes the new display name.
    ASSERT_EQ(mgr->registerView(MgrTestEdgesRep::desc(), MgrTestEntityA::desc(), L"B_Daemmung", L"Neu"), Acad::eOk);
    std::vector<std::wstring> names;
    listedKeys({L"B_Daemmung"}, &names);
    // The old name "Dämmung" went away with the old entry. The key is listed although its view
    // type is still switched off in the viewport: the list does not depend on the switches.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Neu"}));
}

TEST_F(DispRepManagerTest, AViewTypeLeftEmptyByAFailedRegistrationStaysWhenAnotherClassUnregisters)
{
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), MgrTestEntityA::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
    // Leaves a view type without any representation, entered after the body's.
    ASSERT_EQ(mgr->registerView(MgrTestAbstractRep::desc(), MgrTestEntityB::desc(), L"Y_MgrTestEmpty", L"x"),
              Acad::eCreateFailed);
    // The walk from the last record passes the empty one before it reaches the body.
    EXPECT_EQ(mgr->unregisterAllViews(MgrTestEntityA::desc()), Acad::eOk);
    // Only a type that loses its last representation through the call is removed. One that was
    // empty beforehand stays.
    EXPECT_EQ(listedKeys({L"A_Koerper", L"Y_MgrTestEmpty"}), (std::vector<std::wstring>{L"Y_MgrTestEmpty"}));
}

TEST_F(DispRepManagerTest, UnregisteringChecksTheClass)
{
    // A representation class is no entity class, so it is refused before any lookup.
    EXPECT_EQ(mgr->unregisterAllViews(MgrTestBodyRep::desc()), Acad::eWrongObjectType);
    EXPECT_EQ(mgr->unregisterAllViews(nullptr), Acad::eNullEntityPointer);
    // This class must stay out of every registerView call: a class's record outlives its
    // representations, and after one registration the answer would no longer be this code.
    EXPECT_EQ(mgr->unregisterAllViews(MgrTestEntityNever::desc()), QenDispRepMgr::kClassNotRegistered);
    EXPECT_EQ(static_cast<int>(QenDispRepMgr::kClassNotRegistered), 404);
}

TEST_F(DispRepManagerTest, AStreamWithoutAViewportConfigurationDrawsNothing)
{
    registerBodyAndInsulation(MgrTestEntityA::desc());
    const AcDbObjectId cfgId = qenDispCfgManager::getVpDispCfg(db, viewport);
    ASSERT_FALSE(cfgId.isNull());
    // The fault is active only while the stream is constructed and is reset before the draw. The
    // missing configuration therefore comes from the constructor, not from a failed open during
    // draw().
    AcDbFaultInjection::failOpen(cfgId, Acad::eWasOpenForWrite, 5);
    QenStreamAcad stream(&recording.viewportDraw(), &entityA);
    AcDbFaultInjection::reset();
    ASSERT_EQ(stream.vpDispCfg(), nullptr);
    // A missing configuration is no error: the answer is eOk, and registered representations are
    // passed over without any step.
    EXPECT_EQ(mgr->draw(&stream), Acad::eOk);
    EXPECT_TRUE(calls().log.empty());
}

TEST_F(DispRepManagerTest, AModuleUnloadedWithoutUnregisteringLeavesNoRepresentationBehind)
{
    // A representation from the test program for the same entity class. It must survive when the
    // module's registration for AcDbLine is removed.
    ASSERT_EQ(mgr->registerView(MgrTestBodyRep::desc(), AcDbLine::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
    const std::wstring path(QEN_TEST_VIEWS_MODULE, QEN_TEST_VIEWS_MODULE + std::strlen(QEN_TEST_VIEWS_MODULE));
    ASSERT_TRUE(acrxDynamicLinker->loadModule(path.c_str(), false));
    ASSERT_EQ(listedKeys({L"X_TestForgotten"}), (std::vector<std::wstring>{L"X_TestForgotten"}));
    ASSERT_NE(mgr->classInfo(AcDbLine::desc()), nullptr);
    // One instance from this test and one that the module added while loading.
    EXPECT_EQ(mgr->classInfo(AcDbLine::desc())->instances.size(), 2u);
    const std::size_t classesLoaded = [&] {
        std::size_t n = 0;
        // The module's entity class is looked up by name because the test is not linked against
        // the module.
        for (AcRxClass* cls : {AcDbLine::desc(), acrxFindAcRxClass(L"QenTestForgottenEntity")})
            n += mgr->classInfo(cls) != nullptr ? 1 : 0;
        return n;
    }();
    EXPECT_EQ(classesLoaded, 2u);

    ASSERT_TRUE(acrxDynamicLinker->unloadModule(path.c_str(), false));
    // A null handle means the module's code is no longer mapped. A representation left behind
    // would now have its functions in memory that is gone, and the draw below would call into it.
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr) << "the file is closed";
    // Its view type and its instance are gone; the body of the line stays and still draws.
    EXPECT_TRUE(listedKeys({L"X_TestForgotten"}).empty());
    ASSERT_NE(mgr->classInfo(AcDbLine::desc()), nullptr);
    // Down from two to one: only the module's instance was removed, not the whole record of
    // AcDbLine.
    EXPECT_EQ(mgr->classInfo(AcDbLine::desc())->instances.size(), 1u);
    AcDbLine line(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    EXPECT_EQ(drawThroughStream(line), Acad::eOk);
    EXPECT_EQ(calls().log, (Log{"body:pre", "body:draw", "body:post"}));
    // TearDown unregisters only the test's own entity classes, so AcDbLine has to be cleared here.
    EXPECT_EQ(mgr->unregisterAllViews(AcDbLine::desc()), Acad::eOk);
    // The process ends with the manager calling nothing of the closed module.
}

}  // namespace
