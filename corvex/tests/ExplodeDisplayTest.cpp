// Explode of an entity that draws through its display representations: explode's
// regeneration type sends the drawing through viewport draw and the drawing stream.
#include "BaseObjectTestFixture.h"
#include "DispRepTestFixture.h"

#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenStreamAcad.h"

#include <acad/AcDb3dPolyline.h>
#include <acad/AcDbBlockReference.h>

#include <memory>

namespace {

// Draws one line from (1, 1, 0) to (3, 1, 0).
class ExplodeLineRep : public QenDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(ExplodeLineRep);
    bool draw(QenStreamAcad& stream, QenDispRepTData&) override
    {
        stream.line(AcGePoint3d(1, 1, 0), AcGePoint3d(3, 1, 0));
        return true;
    }
};
ACRX_CONS_DEFINE_MEMBERS(ExplodeLineRep, QenDbDispRep, 0)

class ExplodeDisplayTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        if (HasFatalFailure())
            return;
        // Base class before derived class, then the hierarchy is built; desc() is needed right
        // afterwards to register the representation.
        qenDbBaseObject::rxInit();
        BaseObjTestEntity::rxInit();
        ExplodeLineRep::rxInit();
        acrxBuildClassHierarchy();
        ASSERT_EQ(QenDispRepMgr::instance()->registerView(ExplodeLineRep::desc(), BaseObjTestEntity::desc(),
                                                          L"A_Koerper", L"Bauteil"),
                  Acad::eOk);
    }
    void TearDown() override
    {
        // The manager is one instance shared by the tests, so a view left registered would still
        // be there for the next one.
        QenDispRepMgr::instance()->unregisterAllViews(BaseObjTestEntity::desc());
        DispRepTest::TearDown();
    }
};

TEST_F(ExplodeDisplayTest, RepresentationsDrawIntoTheExplodedBlock)
{
    auto* entity = new BaseObjTestEntity();
    entity->setColorIndex(5);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db->currentSpaceId(), AcDb::kForWrite), Acad::eOk);
    // After the append the database owns the entity, so it is closed further down and not deleted.
    ASSERT_EQ(space->appendAcDbEntity(entity), Acad::eOk);
    space->close();
    AcDbVoidPtrArray pieces;
    ASSERT_EQ(entity->explode(pieces), Acad::eOk);
    entity->close();
    ASSERT_EQ(pieces.length(), 1);
    // The exploded piece belongs to the caller, so the smart pointer deletes it at the end of the
    // test.
    std::unique_ptr<AcDbBlockReference> reference(AcDbBlockReference::cast(static_cast<AcRxObject*>(pieces[0])));
    ASSERT_NE(reference, nullptr);

    AcDbBlockTableRecord* block = nullptr;
    ASSERT_EQ(acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead), Acad::eOk);
    AcDbBlockTableRecordIterator* it = nullptr;
    block->newIterator(it);
    // The caller has to delete the iterator; the owner does so even when an assertion ends the
    // test early.
    std::unique_ptr<AcDbBlockTableRecordIterator> owner(it);
    ASSERT_FALSE(it->done());
    AcDbEntity* piece = nullptr;
    ASSERT_EQ(it->getEntity(piece, AcDb::kForRead), Acad::eOk);
    AcDb3dPolyline* line = AcDb3dPolyline::cast(piece);
    ASSERT_NE(line, nullptr);
    AcGePoint3d start, end;
    line->getStartPoint(start);
    // The line is drawn from (1, 1, 0) to (3, 1, 0), and a centre at the origin shifts it by
    // nothing.
    line->getEndPoint(end);
    // Without extents the centre is the origin: the line keeps its place.
    EXPECT_TRUE(start.isEqualTo(AcGePoint3d(1, 1, 0)));
    EXPECT_TRUE(end.isEqualTo(AcGePoint3d(3, 1, 0)));
    EXPECT_EQ(line->colorIndex(), 5);
    piece->close();
    // One step must reach the end: the representation draws a single line, so the block holds a
    // single entity.
    it->step();
    EXPECT_TRUE(it->done());
    block->close();
}

}  // namespace
