// The connected block reference: its ends, the connection data on the reference, the component
// data, the reactor, and references of a side database.
#include "ConnectedBlockRefTestFixture.h"
#include "VirtualSlot.h"

#include "corvex/framework/CorvexDbData.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbCircle.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

const wchar_t* const kData = qenDbConnectedBlockRef::kConnectDataApp;
const wchar_t* const kExtended = qenDbConnectedBlockRef::kConnectExtendedDataApp;

}  // namespace

// A block of two connection entities: the unnumbered one first (so that its triple comes first
// while its end sorts last), the numbered one at (-10,0,0) facing -X.
class BlockRefEndsTest : public ConnectedBlockRefTest {
protected:
    void SetUp() override
    {
        ConnectedBlockRefTest::SetUp();
        if (HasFatalFailure())
            return;
        block = addBlock(db, L"VALVE", {marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, -1),
                                        marker(AcGePoint3d(-10, 0, 0), -AcGeVector3d::kXAxis, 1)});
        reference = insert(db, block, AcGePoint3d(100, 50, 0), std::numbers::pi / 2.0);
    }

    AcDbObjectId block;
    AcDbObjectId reference;
};

TEST_F(BlockRefEndsTest, NumberedEndFirstThenUnnumberedThenSwpEndAtInsertionPoint)
{
    qenDbConnectedBlockRef* wrapper = wrap(reference);
    ASSERT_NE(wrapper, nullptr);
    ASSERT_EQ(wrapper->getAnschlussCount(false), 3);
    EXPECT_EQ(wrapper->getAnschluss(0)->getSwpNr(), 1);
    EXPECT_TRUE(wrapper->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(100, 40, 0)));
    EXPECT_TRUE(wrapper->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kYAxis));
    EXPECT_EQ(wrapper->getAnschluss(1)->getSwpNr(), -1);
    EXPECT_TRUE(wrapper->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(100, 60, 0)));
    const QenAnschluss* swp = wrapper->getAnschluss(2);
    EXPECT_EQ(swp->getVerwendung(), CString(L"SWP"));
    EXPECT_EQ(swp->getSwpNr(), 0);
    // At the insertion point, its axes turned by the block's rotation.
    EXPECT_TRUE(swp->getPosition().isEqualTo(AcGePoint3d(100, 50, 0)));
    EXPECT_TRUE(swp->getXVec().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(swp->getYVec().isEqualTo(-AcGeVector3d::kXAxis));
    EXPECT_EQ(wrapper->getAnschlussAt(3), nullptr);
    EXPECT_EQ(wrapper->isPointObject(), 1);
    EXPECT_EQ(wrapper->objectId(), reference);
    EXPECT_EQ(wrapper->ownConAnsNr(), -3);
    EXPECT_EQ(wrapper->virtualClose(), Acad::eOk);

    // The initial data: one free triple per connection entity in block order, and the reactor
    // under its key in this drawing.
    AcDbObjectId markers[2];
    {
        AcDbBlockTableRecordPointer btr(block, AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        ASSERT_EQ(btr->newIterator(it), Acad::eOk);
        for (int i = 0; i < 2; ++i, it->step())
            it->getEntityId(markers[i]);
        delete it;
    }
    const std::vector<XItem> expected = {{1001, kData},         {1071, L"1"},   {1005, hex(markers[0])},
                                         {1005, L""},           {1071, L"-1"},  {1005, hex(markers[1])},
                                         {1005, L""},           {1071, L"-1"}};
    EXPECT_EQ(xdata(reference, kData), expected);
    const AcDbObjectId reactor = namedEntry(qenDbConnectedBlockRef::kReactorDictKey);
    ASSERT_FALSE(reactor.isNull());
    AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForRead);
    EXPECT_TRUE(ref->hasPersistentReactor(reactor));
}

TEST_F(BlockRefEndsTest, JoinWritesPartnersIntoTheTripleOfTheirOwnConnectionEntity)
{
    // A part whose end 1 meets the numbered end of the reference at (100,40,0).
    const AcDbObjectId part = addToModelSpace(straight(AcGePoint3d(100, 0, 0), AcGePoint3d(100, 40, 0)));
    {
        qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
        ASSERT_NE(wrapper, nullptr);
        AcDbObjectPointer<ConnTestPart> p(part, AcDb::kForWrite);
        AcArray<qenDbConnectedObject*> objects;
        objects.append(wrapper);
        objects.append(p.object());
        qenDbConnectedObject::establishConnectionsFor(objects);
        EXPECT_EQ(wrapper->getAnschluss(0)->getConBauteilId(), part);
        EXPECT_EQ(wrapper->getAnschluss(0)->getConAnsNr(), 1);
        EXPECT_EQ(p->getAnschluss(1)->getConBauteilId(), reference);
        EXPECT_EQ(p->getAnschluss(1)->getConAnsNr(), 0);
        wrapper->virtualClose();
    }
    const std::vector<XItem> data = xdata(reference, kData);
    ASSERT_EQ(data.size(), 8u);
    // Triple 0 is the unnumbered entity's (end 1 after sorting): still free.
    EXPECT_EQ(data[3], (XItem{1005, L""}));
    EXPECT_EQ(data[4], (XItem{1071, L"-1"}));
    EXPECT_EQ(data[6], (XItem{1005, hex(part)}));
    EXPECT_EQ(data[7], (XItem{1071, L"1"}));

    qenDbConnectedBlockRef* again = attach(reference);
    ASSERT_EQ(again->getAnschlussCount(false), 2);
    EXPECT_EQ(again->getAnschluss(0)->getConBauteilId(), part);
    EXPECT_EQ(again->getAnschluss(0)->getConAnsNr(), 1);
    EXPECT_FALSE(again->getAnschluss(0)->isFree());
    EXPECT_TRUE(again->getAnschluss(1)->isFree());
    EXPECT_EQ(again->blockRefHandleText(), CString(hex(reference).c_str()));
    again->virtualClose();
}

TEST_F(BlockRefEndsTest, UnresolvedHandleDropsOnlyItsTripleAndNothingIsRewritten)
{
    const AcDbObjectId part = addToModelSpace(straight(AcGePoint3d(100, 0, 0), AcGePoint3d(100, 40, 0)));
    {
        qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
        AcDbObjectPointer<ConnTestPart> p(part, AcDb::kForWrite);
        AcArray<qenDbConnectedObject*> objects;
        objects.append(wrapper);
        objects.append(p.object());
        qenDbConnectedObject::establishConnectionsFor(objects);
        wrapper->virtualClose();
    }
    // The first triple's entity handle points nowhere, and the reactor is gone (so that a
    // reader finding nothing would write the initial data again).
    std::vector<XItem> data = xdata(reference, kData);
    data[2].value = L"FFFFF";
    setXData(reference, data);
    {
        AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForWrite);
        ref->removePersistentReactor(namedEntry(qenDbConnectedBlockRef::kReactorDictKey));
    }

    qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
    ASSERT_EQ(wrapper->getAnschlussCount(false), 2);  // the numbered end and the "SWP" end
    EXPECT_EQ(wrapper->getAnschluss(0)->getConBauteilId(), part);
    wrapper->getBlockRefPointer(true)->setColorIndex(3);
    wrapper->virtualClose();
    EXPECT_EQ(xdata(reference, kData), data);
}

TEST_F(BlockRefEndsTest, SystemValuesSetThroughTheWrapperComeBackInANewWrapper)
{
    qenDbConnectedBlockRef* wrapper = wrap(reference);
    wrapper->getAnschluss(0)->setSystemDruck(2.5);
    wrapper->getAnschluss(0)->setSystemWert2(7.0);
    wrapper->getAnschluss(0)->setSystemWert3(8.0);
    wrapper->virtualClose();

    // One group per triple, in triple order: the numbered entity's triple is the second.
    const std::vector<XItem> expected = {{1001, kExtended}, {1071, L"1"},   {1071, L"2"},   {1071, L"3"},
                                         {1040, L"-1"},     {1040, L"-1"},  {1040, L"-1"},  {1071, L"3"},
                                         {1040, L"2.5"},    {1040, L"7"},   {1040, L"8"}};
    EXPECT_EQ(xdata(reference, kExtended), expected);

    qenDbConnectedBlockRef* again = attach(reference);
    EXPECT_DOUBLE_EQ(again->getAnschluss(0)->getSystemDruck(), 2.5);
    EXPECT_DOUBLE_EQ(again->getAnschluss(0)->getSystemWert2(), 7.0);
    EXPECT_DOUBLE_EQ(again->getAnschluss(0)->getSystemWert3(), 8.0);
    EXPECT_DOUBLE_EQ(again->getAnschluss(1)->getSystemDruck(), -1.0);
    again->virtualClose();
}

TEST_F(BlockRefEndsTest, ExtendedDataOfANewerVersionIsIgnoredAndLongGroupsAreSkipped)
{
    wrap(reference)->virtualClose();
    regApp(db, kExtended);
    setXData(reference, {{1001, kExtended}, {1071, L"1"}, {1071, L"2"}, {1071, L"4"}, {1040, L"1"},
                         {1040, L"2"}, {1040, L"3"}, {1040, L"4"}, {1071, L"3"}, {1040, L"5"}, {1040, L"6"},
                         {1040, L"7"}});
    qenDbConnectedBlockRef* wrapper = attach(reference);
    EXPECT_DOUBLE_EQ(wrapper->getAnschluss(1)->getSystemDruck(), 1.0);
    EXPECT_DOUBLE_EQ(wrapper->getAnschluss(0)->getSystemDruck(), 5.0);
    EXPECT_DOUBLE_EQ(wrapper->getAnschluss(0)->getSystemWert3(), 7.0);
    wrapper->virtualClose();

    setXData(reference, {{1001, kExtended}, {1071, L"2"}, {1071, L"1"}, {1071, L"3"}, {1040, L"9"},
                         {1040, L"9"}, {1040, L"9"}});
    wrapper = attach(reference);
    EXPECT_DOUBLE_EQ(wrapper->getAnschluss(1)->getSystemDruck(), -1.0);
    wrapper->virtualClose();
}

TEST_F(BlockRefEndsTest, ComponentDataAloneLeavesTheConnectionDataAndKeepsTheOtherTexts)
{
    wrap(reference)->virtualClose();
    const std::vector<XItem> before = xdata(reference, kData);

    qenDbConnectedBlockRef* wrapper = attach(reference);
    wrapper->setMMDKzl(L"MMD");
    wrapper->setKatalogKzl(L"KAT");
    wrapper->setKurzText(L"Ventil");
    wrapper->setAuxInt(42);
    wrapper->virtualClose();

    // Only the article number changes, through a wrapper made from the open reference.
    wrapper = wrap(reference);
    EXPECT_FALSE(wrapper->componentDataChanged());
    wrapper->setArtikelnummer(L"A-1");
    EXPECT_TRUE(wrapper->componentDataChanged());
    wrapper->virtualClose();
    EXPECT_EQ(xdata(reference, kData), before);
    EXPECT_TRUE(xdata(reference, kExtended).empty());

    wrapper = attach(reference);
    EXPECT_EQ(wrapper->getMMDKzl(), CString(L"MMD"));
    EXPECT_EQ(wrapper->getKatalogKzl(), CString(L"KAT"));
    EXPECT_EQ(wrapper->getArtikelnummer(), CString(L"A-1"));
    EXPECT_EQ(wrapper->getKurzText(), CString(L"Ventil"));
    EXPECT_EQ(wrapper->getAuxInt(), 42);
    wrapper->virtualClose();
}

TEST_F(BlockRefEndsTest, ComponentDataReadsTheRecordLayout)
{
    // Version 1, a first text under another code, and a missing last text: the int is not read.
    RESBUFCLASS record;
    record.Add(90, 1L);
    record.Add(1, L"first");
    record.Add(300, L"KAT");
    record.Add(300, L"ART");
    record.Add(90, 7L);
    auto* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    {
        AcDbDictionary* dict = nullptr;
        ASSERT_EQ(vars->openWirtDict(dict, reference, AcDb::kForWrite), Acad::eOk);
        auto* xrec = new AcDbXrecord();
        AcDbObjectId id;
        ASSERT_EQ(dict->setAt(qenDbConnectedBlockRef::kComponentDataVar, xrec, id), Acad::eOk);
        xrec->setFromRbChain(record);
        xrec->close();
        dict->close();
    }
    qenDbConnectedBlockRef* wrapper = attach(reference);
    EXPECT_EQ(wrapper->getMMDKzl(), CString(L"first"));
    EXPECT_EQ(wrapper->getKatalogKzl(), CString(L"KAT"));
    EXPECT_EQ(wrapper->getArtikelnummer(), CString(L"ART"));
    EXPECT_EQ(wrapper->getKurzText(), CString());
    EXPECT_EQ(wrapper->getAuxInt(), 0);
    wrapper->virtualClose();
}

TEST_F(ConnectedBlockRefTest, LengthIsTheDistanceOfEndsZeroAndOne)
{
    const AcDbObjectId block = addBlock(db, L"PIPE", {marker(AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis, 1),
                                                      marker(AcGePoint3d(100, 0, 0), AcGeVector3d::kXAxis, 2)});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(0, 0, 0));
    qenDbConnectedBlockRef* wrapper = wrap(reference);
    // The "SWP" end would lie on end 0: it is not added.
    EXPECT_EQ(wrapper->getAnschlussCount(false), 2);
    EXPECT_DOUBLE_EQ(wrapper->length(), 100.0);
    EXPECT_TRUE(wrapper->startpoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(wrapper->endpoint().isEqualTo(AcGePoint3d(100, 0, 0)));
    int index = -1;
    EXPECT_EQ(wrapper->getAnschlussNear(index, AcGePoint3d(100, 30, 0), AcGeVector3d::kZAxis, true),
              wrapper->getAnschluss(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(wrapper->getAnschlussNear(index, AcGePoint3d(100, 120, 0), AcGeVector3d::kZAxis, true), nullptr);
    EXPECT_EQ(index, -1);
    QenAnschluss copy;
    EXPECT_TRUE(wrapper->copyAnschluss(1, copy));
    EXPECT_TRUE(copy.getPosition().isEqualTo(AcGePoint3d(100, 0, 0)));
    wrapper->virtualClose();
}

TEST_F(ConnectedBlockRefTest, DefinitionWithoutConnectionEntitiesGetsNoConnectionData)
{
    auto* circle = new AcDbCircle();
    circle->setRadius(5.0);
    const AcDbObjectId block = addBlock(db, L"PLAIN", {circle});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(1, 2, 3));
    regApp(db, kData);
    setXData(reference, {{1001, kData}, {1071, L"1"}, {1005, L"FFFF0"}, {1005, L""}, {1071, L"-1"}});

    qenDbConnectedBlockRef* wrapper = wrap(reference);
    ASSERT_EQ(wrapper->getAnschlussCount(false), 1);
    EXPECT_EQ(wrapper->getAnschluss(0)->getVerwendung(), CString(L"SWP"));
    wrapper->virtualClose();
    EXPECT_TRUE(xdata(reference, kData).empty());

    int result = 0;
    attach(reference, &result)->virtualClose();
    EXPECT_EQ(result, 3);
}

TEST_F(ConnectedBlockRefTest, AtMostAHundredEnds)
{
    std::vector<AcDbEntity*> markers;
    for (int i = 0; i < 101; ++i)
        markers.push_back(marker(AcGePoint3d(10.0 * i, 0, 0), AcGeVector3d::kYAxis, i + 1));
    const AcDbObjectId reference = insert(db, addBlock(db, L"RAIL", markers), AcGePoint3d(0, -50, 0));
    qenDbConnectedBlockRef* wrapper = wrap(reference);
    EXPECT_EQ(xdata(reference, kData).size(), 2u + 3u * 101u);
    EXPECT_EQ(wrapper->getAnschlussCount(false), qenDbConnectedBlockRef::kMaxAnschluesse);
    wrapper->virtualClose();
    wrapper = attach(reference);
    EXPECT_EQ(wrapper->getAnschlussCount(false), 100);
    EXPECT_EQ(wrapper->getAnschluss(99)->getSwpNr(), 100);
    wrapper->virtualClose();
}

TEST_F(ConnectedBlockRefTest, AttachingSomethingElseAnswersThree)
{
    const AcDbObjectId part = addToModelSpace(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0)));
    const AcDbObjectId block = addBlock(db, L"VALVE", {marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 1)});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(0, 0, 0));
    wrap(reference)->virtualClose();
    int result = 0;
    qenDbConnectedBlockRef* wrapper = attach(reference, &result);
    EXPECT_EQ(result, 0);
    // Bound again to something else: the reference is let go, the part not kept open.
    EXPECT_EQ(qenDbConnectedBlockRef::attachToBlockReference(wrapper, part), 3);
    EXPECT_EQ(wrapper->getAnschlussCount(false), 0);
    EXPECT_EQ(wrapper->virtualClose(), Acad::eOk);
    AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForWrite);
    EXPECT_EQ(ref.openStatus(), Acad::eOk);
    // The part was closed again.
    AcDbObjectPointer<ConnTestPart> p(part, AcDb::kForWrite);
    EXPECT_EQ(p.openStatus(), Acad::eOk);
}

TEST_F(ConnectedBlockRefTest, ReactorRecordsAModifiedReferenceInItsDatabase)
{
    const AcDbObjectId block = addBlock(db, L"VALVE", {marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 1)});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(0, 0, 0));
    wrap(reference)->virtualClose();
    CorvexDbData* state = CorvexDbData::instance(db);
    state->removeAllModifiedObjectIds();
    {
        AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForWrite);
        ref->setPosition(AcGePoint3d(5, 0, 0));
    }
    AcDbObjectIdArray* ids = nullptr;
    state->modifiedIds(ids);
    ASSERT_EQ(ids->length(), 1);
    EXPECT_EQ((*ids)[0], reference);
}

TEST_F(ConnectedBlockRefTest, ReferenceOfASideDatabaseResolvesAndKeepsItsReactorThere)
{
    // The working drawing holds objects under the same handles as the side drawing.
    addBlock(db, L"OTHER", {marker(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, 1)});
    auto side = std::make_unique<AcDbDatabase>(true, true);
    const AcDbObjectId block = addBlock(side.get(), L"VALVE", {marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 1),
                                                              marker(AcGePoint3d(-10, 0, 0), -AcGeVector3d::kXAxis, 2)});
    const AcDbObjectId reference = insert(side.get(), block, AcGePoint3d(0, 0, 0));

    qenDbConnectedBlockRef* wrapper = wrap(reference);
    ASSERT_EQ(wrapper->getAnschlussCount(false), 3);
    EXPECT_TRUE(wrapper->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_TRUE(wrapper->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(-10, 0, 0)));
    wrapper->virtualClose();
    EXPECT_TRUE(namedEntry(qenDbConnectedBlockRef::kReactorDictKey).isNull());
    const AcDbObjectId reactor = namedEntry(qenDbConnectedBlockRef::kReactorDictKey, side.get());
    ASSERT_FALSE(reactor.isNull());

    wrapper = attach(reference);
    EXPECT_EQ(wrapper->getAnschlussCount(false), 2);
    wrapper->virtualClose();

    CorvexDbData::instance(side.get())->removeAllModifiedObjectIds();
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();
    {
        AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForWrite);
        ref->setPosition(AcGePoint3d(5, 0, 0));
    }
    AcDbObjectIdArray* ids = nullptr;
    CorvexDbData::instance(side.get())->modifiedIds(ids);
    EXPECT_EQ(ids->length(), 1);
    CorvexDbData::instance(db)->modifiedIds(ids);
    EXPECT_EQ(ids->length(), 0);
}

TEST_F(ConnectedBlockRefTest, ReactorAndConnectionDataSurviveASaveAndRead)
{
    const AcDbObjectId block = addBlock(db, L"VALVE", {marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 1)});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(0, 0, 0));
    wrap(reference)->virtualClose();
    const std::vector<XItem> data = xdata(reference, kData);

    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    const AcDbObjectId reactor = namedEntry(qenDbConnectedBlockRef::kReactorDictKey, read.get());
    ASSERT_FALSE(reactor.isNull());
    EXPECT_EQ(QenUtBlockRefReactor::reactorIdOf(read.get(), false), reactor);
    const AcDbObjectId readReference = sameObjectIn(read.get(), reference);
    EXPECT_EQ(xdata(readReference, kData), data);

    CorvexDbData::instance(read.get())->removeAllModifiedObjectIds();
    {
        AcDbObjectPointer<AcDbBlockReference> ref(readReference, AcDb::kForWrite);
        ASSERT_TRUE(ref->hasPersistentReactor(reactor));
        ref->setRotation(1.0);
    }
    AcDbObjectIdArray* ids = nullptr;
    CorvexDbData::instance(read.get())->modifiedIds(ids);
    EXPECT_EQ(ids->length(), 1);
    qenDbConnectedBlockRef* wrapper = attach(readReference);
    EXPECT_EQ(wrapper->getAnschlussCount(false), 1);
    wrapper->virtualClose();
}

TEST_F(BlockRefEndsTest, TransformMovesTheEndsAndTheReference)
{
    qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
    ASSERT_EQ(wrapper->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 7))), Acad::eOk);
    EXPECT_TRUE(wrapper->getAnschluss(0)->getPosition().isEqualTo(AcGePoint3d(100, 40, 7)));
    EXPECT_TRUE(wrapper->getAnschluss(2)->getPosition().isEqualTo(AcGePoint3d(100, 50, 7)));
    EXPECT_TRUE(wrapper->position().isEqualTo(AcGePoint3d(100, 50, 7)));
    AcGeMatrix3d ecs;
    wrapper->getEcs(ecs);
    EXPECT_TRUE(ecs.isEqualTo(wrapper->blockTransform()));
    wrapper->virtualClose();
    AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForRead);
    EXPECT_TRUE(ref->position().isEqualTo(AcGePoint3d(100, 50, 7)));
}

TEST_F(BlockRefEndsTest, HostOperationsTheWrapperDoesNotServe)
{
    qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
    EXPECT_EQ(wrapper->setColorIndex(2), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->setLinetype(L"ByBlock"), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->setLinetypeScale(2.0), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->setTransparency(AcCmTransparency()), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->setOwnerId(AcDbObjectId::kNull), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->copyFrom(wrapper), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->clone(), nullptr);
    AcDbExtents extents;
    EXPECT_EQ(wrapper->getGeomExtents(extents), Acad::eNotApplicable);
    AcDbVoidPtrArray pieces;
    EXPECT_EQ(wrapper->explode(pieces), Acad::eNotApplicable);
    EXPECT_TRUE(pieces.isEmpty());
    EXPECT_FALSE(wrapper->cloneMeForDragging());
    EXPECT_EQ(wrapper->setVisibility(AcDb::kInvisible), Acad::eNotApplicable);
    AcGeMatrix3d xform;
    EXPECT_EQ(wrapper->getCompoundObjectTransform(xform), Acad::eNotApplicable);
    EXPECT_EQ(wrapper->blockRefSpare1(), 0);
    EXPECT_EQ(wrapper->blockRefNotApplicable5(), Acad::eNotApplicable);
    EXPECT_TRUE(wrapper->blockRefTrue());
    EXPECT_DOUBLE_EQ(wrapper->blockRefOne(), 1.0);
    // Forwarded: the reference takes them.
    EXPECT_EQ(wrapper->setLineWeight(AcDb::kLnWt050), Acad::eOk);
    EXPECT_EQ(wrapper->setLayer(L"0"), Acad::eOk);
    wrapper->virtualClose();
    AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForRead);
    EXPECT_EQ(ref->lineWeight(), AcDb::kLnWt050);
    EXPECT_EQ(ref->colorIndex(), 256);
    EXPECT_EQ(ref->visibility(), AcDb::kVisible);
}

TEST(ConnectedBlockRefSlots, OwnVirtualOperationsFollowInTheirOrder)
{
    using W = qenDbConnectedBlockRef;
    using Status = Acad::ErrorStatus;
    const std::ptrdiff_t first = slotOf(&W::blockRefSpare1);
    ASSERT_GT(first, 0);
    const std::ptrdiff_t order[] = {
        slotOf(&W::blockRefSpare1), slotOf(&W::blockRefSpare2), slotOf(&W::blockRefSpare3),
        slotOf(&W::blockRefSpare4), slotOf(&W::blockRefSpare5), slotOf(&W::blockRefSpare6),
        slotOf(&W::blockRefSpare7), slotOf(&W::blockRefSpare8), slotOf(&W::blockRefSpare9),
        slotOf(&W::blockRefSpare10), slotOf(&W::objectId), slotOf(&W::getAcDbHandle), slotOf(&W::database),
        slotOf(&W::assertReadEnabled), slotOf(&W::assertWriteEnabled), slotOf(&W::assertNotifyEnabled),
        slotOf(&W::layer), slotOf(&W::layerId),
        slotOf(static_cast<Status (W::*)(const ACHAR*, bool)>(&W::setLayer)),
        slotOf(static_cast<Status (W::*)(AcDbObjectId, bool)>(&W::setLayer)),
        slotOf(static_cast<Status (W::*)(const AcDbEntity*, bool)>(&W::setPropertiesFrom)),
        slotOf(&W::setPosition), slotOf(&W::setRotation), slotOf(&W::setScaleFactors), slotOf(&W::rotation),
        slotOf(&W::position), slotOf(&W::scaleFactors), slotOf(&W::blockTransform),
        slotOf(&W::hasPersistentReactor), slotOf(&W::reactors), slotOf(&W::blockRefNullId),
        slotOf(&W::blockRefNotApplicable1), slotOf(&W::blockRefNotApplicable2), slotOf(&W::blockRefNotApplicable3),
        slotOf(&W::blockRefNotApplicable4), slotOf(&W::blockRefNotApplicable5), slotOf(&W::blockRefNothing1),
        slotOf(&W::blockRefNothing2), slotOf(&W::blockRefNothing3), slotOf(&W::blockRefDefaultColor),
        slotOf(&W::blockRefZero), slotOf(&W::blockRefZeroInt), slotOf(&W::blockRefOne), slotOf(&W::ownConAnsNr),
        slotOf(&W::getAnschlussNear), slotOf(&W::writeInitialConnectData), slotOf(&W::updateConnectData),
        slotOf(&W::attachReactor), slotOf(&W::copyAnschluss), slotOf(&W::blockRefTrue), slotOf(&W::setMMDKzl),
        slotOf(&W::setKatalogKzl), slotOf(&W::setArtikelnummer), slotOf(&W::setKurzText),
        slotOf(&W::blockRefEmptyText1), slotOf(&W::blockRefEmptyText2)};
    for (std::size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(order[i], first + static_cast<std::ptrdiff_t>(i)) << "operation " << i;
}

TEST_F(BlockRefEndsTest, EverySetLayerReachesTheReference)
{
    qenDbConnectedBlockRef* wrapper = wrap(reference, AcDb::kForWrite);
    ASSERT_NE(wrapper, nullptr);
    AcDbLayerTable* layers = nullptr;
    ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId second;
    for (const wchar_t* name : {L"FIRST", L"SECOND"}) {
        auto* record = new AcDbLayerTableRecord();
        record->setName(name);
        ASSERT_EQ(layers->add(second, record), Acad::eOk);
        record->close();
    }
    layers->close();
    const auto layerName = [&] {
        AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForRead);
        return std::wstring(ref->layer());
    };
    // The own slot, the host's slot through the entity, and by id.
    EXPECT_EQ(wrapper->setLayer(L"FIRST"), Acad::eOk);
    EXPECT_EQ(wrapper->getBlockRefPointer(false)->layer(), std::wstring(L"FIRST"));
    AcDbEntity* asEntity = wrapper;
    EXPECT_EQ(asEntity->setLayer(L"0"), Acad::eOk);
    EXPECT_EQ(wrapper->getBlockRefPointer(false)->layer(), std::wstring(L"0"));
    EXPECT_EQ(wrapper->setLayer(second), Acad::eOk);
    wrapper->virtualClose();
    EXPECT_EQ(layerName(), L"SECOND");
}
