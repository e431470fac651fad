// The base entity draws, grips and snaps through the display representations of its class: the
// registered grip functions of the class come first, a missing one answers 431 and leaves the
// grips to the representations; the grip objects of an operation go when the host drops them.
#include "BaseObjectTestFixture.h"
#include "DispRepTestFixture.h"

#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CGripUtil.h"

#include <acad/AcDbGripData.h>

#include <string>
#include <vector>

namespace {

// Registers a representation that draws one line, together with plain grip and move functions, and
// then calls the entity as the host would to see who answers. Drawing and moving append to one
// shared log, so a test can check both who was asked and in which order, while the recording keeps
// the drawn primitives. The registrations belong to the classes and not to an entity, so SetUp
// makes them and TearDown takes back those of the entity's class.
std::vector<std::string>& displayLog()
{
    static std::vector<std::string> log;
    return log;
}

// Draws one line and offers one grip at (5, 0, 0).
class BaseObjLineRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(BaseObjLineRep);
    bool draw(QenStreamAcad& stream, QenDispRepTData&) override
    {
        displayLog().push_back("draw");
        stream.line(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0));
        return true;
    }
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity*, AcDb::OsnapMode, AcGsMarker,
                                            const AcGePoint3d&, const AcGePoint3d&, const AcGeMatrix3d&,
                                            AcGePoint3dArray& snapPoints, AcDbIntArray&) const override
    {
        snapPoints.append(AcGePoint3d(5, 0, 0));
        return Acad::eOk;
    }
};
ACRX_CONS_DEFINE_MEMBERS(BaseObjLineRep, QenDbDispRep, 0)

void addGrip(AcDbGripDataPtrArray& grips, const AcGePoint3d& point)
{
    auto* grip = new AcDbGripData();
    grip->setGripPoint(point);
    grips.append(grip);
}

// The grips belong to the caller once they have been returned. Resetting the length leaves no
// pointers to deleted grips, so the array can be used again.
void deleteGrips(AcDbGripDataPtrArray& grips)
{
    for (AcDbGripData* grip : grips)
        delete grip;
    grips.setLogicalLength(0);
}

Acad::ErrorStatus repGrips(const AcDbEntity*, const QenDbDispRep*, AcDbGripDataPtrArray& grips, double, int,
                           const AcGeVector3d&, int)
{
    addGrip(grips, AcGePoint3d(5, 0, 0));
    return Acad::eOk;
}

// Logs and then refuses, so the log proves that the representation was asked even though the move
// ends up not handled.
Acad::ErrorStatus repMove(AcDbEntity*, const AcDbVoidPtrArray&, const AcGeVector3d&, int)
{
    displayLog().push_back("representation move");
    return Acad::eInvalidInput;
}

// Packs the arguments into the grip's position: unit size 2.0 and grip size 7 arrive as the point
// (2, 7, 0).
Acad::ErrorStatus entityGrips(const qenDbBaseObject*, AcDbGripDataPtrArray& grips, double unitSize, int gripSize,
                              const AcGeVector3d&, int)
{
    // The caller's arguments arrive unchanged.
    addGrip(grips, AcGePoint3d(unitSize, gripSize, 0));
    return Acad::eOk;
}

Acad::ErrorStatus entityMove(qenDbBaseObject*, const AcDbVoidPtrArray&, const AcGeVector3d& offset, int)
{
    displayLog().push_back("entity move");
    // The sign of the x offset lets a test choose between a move that is taken and one that is
    // refused.
    return offset.x > 0 ? Acad::eOk : Acad::eInvalidInput;
}

// Counts its deletions.
class CountedGrip : public CGripUtil {
public:
    // The counter is held by reference because it is read after the grip is gone; it has to
    // outlive the grip.
    CountedGrip(int& deleted) : CGripUtil(L"counted", AcDbObjectId::kNull), m_deleted(deleted) {}
    ~CountedGrip() override { ++m_deleted; }

private:
    int& m_deleted;
};

class BaseObjectDisplayTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        // An ASSERT that failed in the base SetUp ends only that function; without this check the
        // registrations would go on regardless.
        if (HasFatalFailure())
            return;
        // Base before derived, and the hierarchy last: the registrations below need the finished
        // class descriptors.
        qenDbBaseObject::rxInit();
        BaseObjTestEntity::rxInit();
        BaseObjLineRep::rxInit();
        acrxBuildClassHierarchy();
        QenDbDispRep::AddFuncGetGripPoints(BaseObjLineRep::desc(), repGrips);
        QenDbDispRep::AddFuncMoveGripPointsAt(BaseObjLineRep::desc(), repMove);
        // Ties the representation to the entity's class under the view type A_Koerper, the name by
        // which a test later switches it off.
        ASSERT_EQ(QenDispRepMgr::instance()->registerView(BaseObjLineRep::desc(), BaseObjTestEntity::desc(),
                                                          L"A_Koerper", L"Bauteil"),
                  Acad::eOk);
        displayLog().clear();
    }

    void TearDown() override
    {
        QenDispRepMgr::instance()->unregisterAllViews(BaseObjTestEntity::desc());
        // Registering a null pointer removes the function. Otherwise the test that expects no grip
        // function would depend on which test ran before it.
        qenDbBaseObject::AddFuncGetBaseGripPoints(BaseObjTestEntity::desc(), nullptr);
        qenDbBaseObject::AddFuncMoveBaseGripPointsAt(BaseObjTestEntity::desc(), nullptr);
        displayLog().clear();
        DispRepTest::TearDown();
    }

    BaseObjTestEntity entity;
};

}  // namespace

TEST_F(BaseObjectDisplayTest, ViewportDrawGoesThroughTheRepresentations)
{
    // False because worldDraw leaves the drawing to viewportDraw; the log and the single polyline
    // show that this second step took place.
    EXPECT_FALSE(recording.draw(&entity));
    EXPECT_EQ(displayLog(), std::vector<std::string>{"draw"});
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 1u);

    // Switched off in the viewport: nothing drawn.
    recording.clear();
    // Emptied along with the recording, so that what is found below can only come from the second
    // draw.
    displayLog().clear();
    setViewTypeActive(L"A_Koerper", 0);
    recording.draw(&entity);
    EXPECT_TRUE(displayLog().empty());
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(BaseObjectDisplayTest, WorldDrawDrawsOnlyForProxyGraphics)
{
    AcGiWorldDraw& world = recording.worldDraw();
    recording.setRegenType(kAcGiStandardDisplay);
    EXPECT_FALSE(entity.worldDraw(&world));
    EXPECT_TRUE(displayLog().empty());

    // Proxy graphics are stored once and shown without the entity's code, so they cannot wait for
    // a viewport: the representations draw here and the result is true.
    recording.setRegenType(kAcGiSaveWorldDrawForProxy);
    EXPECT_TRUE(entity.worldDraw(&world));
    EXPECT_EQ(displayLog(), std::vector<std::string>{"draw"});
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 1u);
}

TEST_F(BaseObjectDisplayTest, WithoutAGripFunctionTheRepresentationsAnswer)
{
    AcDbGripDataPtrArray grips;
    // Asks the class function alone. It reports not handled and adds no grip, whereas
    // getGripPoints below goes on to the representations.
    EXPECT_EQ(entity.getBaseGripPoints(grips, 2.0, 7, AcGeVector3d::kZAxis, 0), Acad::eNotHandled);
    EXPECT_TRUE(grips.isEmpty());
    EXPECT_EQ(entity.getGripPoints(grips, 2.0, 7, AcGeVector3d::kZAxis, 0), Acad::eOk);
    ASSERT_EQ(grips.length(), 1);
    EXPECT_EQ(grips[0]->gripPoint(), AcGePoint3d(5, 0, 0));
    deleteGrips(grips);

    EXPECT_EQ(entity.moveBaseGripPointsAt(AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    // No representation takes it either.
    EXPECT_EQ(entity.moveGripPointsAt(AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    // There is one entry for two moves, because moveBaseGripPointsAt does not go on to the
    // representations and moveGripPointsAt does.
    EXPECT_EQ(displayLog(), std::vector<std::string>{"representation move"});
}

TEST_F(BaseObjectDisplayTest, TheClassGripFunctionsComeBeforeTheRepresentations)
{
    qenDbBaseObject::AddFuncGetBaseGripPoints(BaseObjTestEntity::desc(), entityGrips);
    qenDbBaseObject::AddFuncMoveBaseGripPointsAt(BaseObjTestEntity::desc(), entityMove);
    AcDbGripDataPtrArray grips;
    EXPECT_EQ(entity.getGripPoints(grips, 2.0, 7, AcGeVector3d::kZAxis, 0), Acad::eOk);
    // Grips are collected from both sources, the entity's first; a grip function on the class does
    // not suppress those of the representations.
    ASSERT_EQ(grips.length(), 2);
    EXPECT_EQ(grips[0]->gripPoint(), AcGePoint3d(2, 7, 0));
    EXPECT_EQ(grips[1]->gripPoint(), AcGePoint3d(5, 0, 0));
    deleteGrips(grips);

    // A move the entity takes is done; one it refuses goes to the representations.
    EXPECT_EQ(entity.moveGripPointsAt(AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eOk);
    EXPECT_EQ(entity.moveGripPointsAt(AcDbVoidPtrArray(), AcGeVector3d(-1, 0, 0), 0), Acad::eNotHandled);
    // The first move is taken by the entity and stops there, giving one entry. The second is
    // refused by the entity and then by the representation, giving two more and the result not
    // handled.
    EXPECT_EQ(displayLog(), (std::vector<std::string>{"entity move", "entity move", "representation move"}));

    // A later registration replaces the remembered function.
    displayLog().clear();
    qenDbBaseObject::AddFuncMoveBaseGripPointsAt(BaseObjTestEntity::desc(), nullptr);
    EXPECT_EQ(entity.moveBaseGripPointsAt(AcDbVoidPtrArray(), AcGeVector3d(1, 0, 0), 0), Acad::eNotHandled);
    EXPECT_TRUE(displayLog().empty());
}

TEST_F(BaseObjectDisplayTest, GripObjectsGoWhenTheHostDropsTheGrips)
{
    int deleted = 0;
    // The entity takes over the grip and deletes it later, so the test must not delete it itself.
    entity.rememberGripForDeletion(new CountedGrip(deleted));
    entity.rememberGripForDeletion(new CountedGrip(deleted));
    CGripUtil* made = entity.createGrip(L"made");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getGripName(), L"made");
    entity.gripStatus(AcDb::kGripsDone);
    // The end of a grip operation is not the signal; the objects have to stay until the host says
    // that its grips are to be deleted.
    EXPECT_EQ(deleted, 0);
    entity.gripStatus(AcDb::kGripsToBeDeleted);
    // Counts the two remembered grips; the one made by createGrip is a plain CGripUtil and does
    // not touch the counter.
    EXPECT_EQ(deleted, 2);
}

TEST_F(BaseObjectDisplayTest, SnapsComeFromTheRepresentationsAndExplodeIsTheHosts)
{
    AcGePoint3dArray snaps;
    AcDbIntArray geomIds;
    EXPECT_EQ(entity.getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, geomIds),
              Acad::eOk);
    ASSERT_EQ(snaps.length(), 1);
    EXPECT_EQ(snaps[0], AcGePoint3d(5, 0, 0));
    AcDbVoidPtrArray parts;
    // Here the representations are not asked: the result is not applicable and no parts are added.
    EXPECT_EQ(entity.explode(parts), Acad::eNotApplicable);
    EXPECT_TRUE(parts.isEmpty());
}
