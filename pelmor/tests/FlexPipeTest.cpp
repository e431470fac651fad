// The flexible pipe: filing, records, reference points, placement into the pipe, transforms,
// extents, the unit factor, attributes, parts lists and the parts-set switch.
#include "FlexPipeTestSupport.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcGeCone.h>

#include <cmath>

namespace {

using pelmortest::pointsOf;

// Start direction of a hose that leaves its start along +X: it points out of the hose, against the
// run.
const AcGeVector3d kBack(-1.0, 0.0, 0.0);

// Returns the first entry whose whole key matches, suffix such as ":L" included, or null. The
// pointer refers into the list, so it is valid only while the list lives unchanged.
const qenCadAttDef* find(const std::vector<qenCadAttDef>& list, const wchar_t* key)
{
    for (const qenCadAttDef& d : list)
        if (d.m_key == key)
            return &d;
    return nullptr;
}

// A missing key gives -1, which no length compared here can match, so the test fails on the value
// instead of dereferencing null.
double numberOf(const std::vector<qenCadAttDef>& list, const wchar_t* key)
{
    const qenCadAttDef* d = find(list, key);
    return d != nullptr ? std::wcstod(d->m_value.GetString(), nullptr) : -1.0;
}

}  // namespace

class FlexPipeEntityTest : public FlexPipeTest {
protected:
    void SetUp() override
    {
        FlexPipeTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so without this check
        // the record would be entered into a half-prepared fixture.
        if (HasFatalFailure())
            return;
        record = hoseRecord();
        ASSERT_FALSE(record.isNull());
    }

    // An L from the origin along X, then up Y.
    AcDbObjectId lHose(double leg = 1000.0)
    {
        return hose(pointsOf({{0, 0, 0}, {leg, 0, 0}, {leg, leg, 0}}), kBack, AcGeVector3d::kYAxis, record);
    }

    // Entered afresh for each test and shared by the hoses of that test, so differences between
    // them come from geometry or unit factor and not from the catalogue.
    AcDbObjectId record;
};

// Empties the vertex list but leaves the connections, then saves and reads the drawing: the ends
// must come back from the connections, as there is no vertex to take them from.
TEST_F(FlexPipeEntityTest, ADwgRecordWithoutVerticesReadsAnEmptyPathWithBothEnds)
{
    const AcDbObjectId id = lHose();
    {
        // The inner block closes the hose again before the drawing is saved.
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
        ASSERT_EQ(part->setVertices(AcGePoint3dArray()), 1);
    }
    std::unique_ptr<AcDbDatabase> read = saveAndRead("hose.dwg");
    const std::vector<AcDbObjectId> ids = partsOf<qenDbFlexRohr>(read.get());
    ASSERT_EQ(ids.size(), 1u);
    // Declared after the database that was read, so it is closed before that database is deleted.
    AcDbObjectPointer<qenDbFlexRohr> back(ids[0], AcDb::kForRead);
    EXPECT_TRUE(back->getVertices().isEmpty());
    EXPECT_TRUE(back->startpoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(back->endpoint().isEqualTo(AcGePoint3d(1000, 1000, 0)));
    EXPECT_DOUBLE_EQ(back->dn(), 100.0);
}

TEST_F(FlexPipeEntityTest, ADxfRoundTripKeepsEndsOffsetAndInsulationButNoVertices)
{
    const AcDbObjectId id = lHose();
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
    part->setIsoRecordId(isoRecord());
    ASSERT_EQ(part->changeIsostaerke(30.0), 1);
    ASSERT_EQ(part->setBezugAt(0, static_cast<enBezugType>(1)), 1);
    // Makes sure the offset is not zero; otherwise the comparison with the copy below would also
    // pass if the offset were lost.
    ASSERT_FALSE(part->getBezugVecAt(0).isZeroLength());
    AcDbDxfMemoryFiler filer(AcDb::kCopyFiler, db);
    ASSERT_EQ(part->dxfOutFields(&filer), Acad::eOk);
    // The filer stands at the end of what was written, so it has to go back before the copy can
    // read.
    filer.rewind();
    // Lives on the stack and is never added to the database, so what it holds comes from its
    // constructor and the filer.
    qenDbFlexRohr copy;
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_TRUE(copy.startpoint().isEqualTo(part->startpoint()));
    EXPECT_TRUE(copy.endpoint().isEqualTo(part->endpoint()));
    // The end normal is the +Y that the L was given as its end direction, so the direction
    // survives although the vertices do not.
    EXPECT_TRUE(copy.getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(copy.getBezugVecAt(0).isEqualTo(part->getBezugVecAt(0)));
    EXPECT_DOUBLE_EQ(copy.isostaerke(), 30.0);
    EXPECT_TRUE(copy.getVertices().isEmpty());
}

TEST_F(FlexPipeEntityTest, RecordsVersionsAndReferencePoints)
{
    const AcDbObjectId id = lHose();
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    // The same record again changes nothing.
    EXPECT_FALSE(part->isChanged());
    EXPECT_EQ(part->setDimensions(record), 1);
    EXPECT_FALSE(part->isChanged());
    // Indices 0 and 1 are the two ends. Index 2 is answered with a zero offset and the undefined
    // point, which callers can test for.
    EXPECT_TRUE(part->getBezugVecAt(2).isZeroLength());
    EXPECT_TRUE(part->getBezugPointAt(2).isEqualTo(qenDbConnectedObject::undefinedPoint()));
    // The middle of the straight line, through getPoint and the axis-centre slot.
    EXPECT_TRUE(part->getPoint().isEqualTo(AcGePoint3d(500, 500, 0)));
    EXPECT_TRUE(part->achsenZentrum().isEqualTo(AcGePoint3d(500, 500, 0)));

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, db);
    // The qualified call writes the base-class fields alone, and the 2 follows where the hose's
    // own fields would begin. On meeting it the reader returns eMakeMeProxy, with which ObjectARX
    // keeps an object as a proxy instead of loading it.
    part->qenDbPipeBaseObject::dwgOutFields(&filer);
    filer.writeInt32(2);
    filer.rewind();
    qenDbFlexRohr copy;
    EXPECT_EQ(copy.dwgInFields(&filer), Acad::eMakeMeProxy);

    // Fewer than two points: 0, nothing changes.
    part.close();
    // The first pointer had to be closed before this, since an object open for write cannot be
    // opened again.
    AcDbObjectPointer<qenDbFlexRohr> again(id, AcDb::kForWrite);
    EXPECT_EQ(again->setGeometry(pointsOf({{5, 5, 5}}), kBack, AcGeVector3d::kYAxis), 0);
    EXPECT_EQ(again->setGeometry(AcGePoint3dArray(), kBack, AcGeVector3d::kYAxis), 0);
    EXPECT_FALSE(again->isChanged());
    // The refused calls leave the three vertices of the L in place, not a partly replaced list.
    EXPECT_EQ(again->getVertices().length(), 3);
    EXPECT_TRUE(again->startpoint().isEqualTo(AcGePoint3d::kOrigin));
}

TEST_F(FlexPipeEntityTest, TheSolidAndAFixedLengthRunIntoThePipe)
{
    const AcDbObjectId id = lHose();
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
        // The caller owns the returned solid. It does not follow the L: it reaches the developed
        // length of about 1957 along X, well past the corner at 1000.
        std::unique_ptr<AcDbEntity> solid(part->createBodySolid());
        ASSERT_TRUE(solid);
        AcDbExtents box;
        ASSERT_EQ(solid->getGeomExtents(box), Acad::eOk);
        // Along +X from the start, not behind it.
        EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6);
        EXPECT_NEAR(box.maxPoint().x, part->length(), 1e-6);
    }
    std::vector<AcDbObjectId> ids;
    // This leaf carries a length of 2000, and taking it over replaces the run: the end goes from
    // (1000, 1000, 0) to 2000 along the start direction, and the last vertex must go with it.
    enterSet(db, L"FIXED", {{L"Rohre rawData V2", pelmortest::catalogue(L"", pelmortest::pipeLeaf(L"R1", 2000.0))}},
             &ids);
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
    ASSERT_EQ(part->setDimensions(recordAt(ids[0], 0)), 1);
    EXPECT_TRUE(part->endpoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
    EXPECT_TRUE(part->getVertices().last().isEqualTo(AcGePoint3d(2000, 0, 0)));
}

TEST_F(FlexPipeEntityTest, ATransformCarriesBothDirectionsAndBothSurfaces)
{
    const AcDbObjectId id = lHose();
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
    // A quarter turn about Z takes +X to +Y and +Y to -X, so the outward start direction -X
    // becomes -Y, the end direction +Y becomes -X, and the corner (1000, 0, 0) lands on (0, 1000,
    // 0).
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(pelmortest::kPi / 2.0, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin);
    ASSERT_EQ(part->transformBy(turn), Acad::eOk);
    EXPECT_TRUE(part->richtVecFirstAns().isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_TRUE(part->richtVecSecondAns().isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_TRUE(part->getVertices()[1].isEqualTo(AcGePoint3d(0, 1000, 0)));
    AcArray<const AcGeSurface*> surfaces;
    ASSERT_EQ(part->getIntersectionSurfaces(surfaces), 1);
    ASSERT_EQ(surfaces.length(), 2);
    for (const AcGeSurface* surface : surfaces) {
        const auto* cone = static_cast<const AcGeCone*>(surface);
        // Both surfaces lie along the start leg, now on Y, although the hose ends along -X.
        // Parallel accepts either sense of the axis.
        EXPECT_TRUE(cone->axisOfSymmetry().isParallelTo(AcGeVector3d::kYAxis));
    }
}

TEST_F(FlexPipeEntityTest, TheExtentsCoverEveryVertexWhileTheHeightsKeepTheEnds)
{
    // Builds a hose with both ends at height 0 and its middle vertex raised by the bulge, checks
    // that the extents reach that vertex, and returns the values of the height attributes. As it
    // returns a value, it can use EXPECT but not the ASSERT macros, which need a void function.
    auto heights = [&](double bulge) {
        const AcDbObjectId id =
            hose(pointsOf({{0, 0, 0}, {1000, 0, bulge}, {2000, 0, 0}}), kBack, AcGeVector3d::kXAxis, record);
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
        AcDbExtents box;
        EXPECT_EQ(part->getGeomExtents(box), Acad::eOk);
        EXPECT_GE(box.maxPoint().z, bulge);
        std::vector<qenCadAttDef> list;
        part->getCadAttDefs(list);
        std::vector<std::wstring> values;
        // A search with rfind limited to position 0 is a prefix test, so the height keys are found
        // whatever follows the prefix.
        for (const qenCadAttDef& d : list)
            if (std::wstring(d.m_key.GetString()).rfind(L"QEN_3D_HEIGHT_", 0) == 0)
                values.push_back(d.m_value.GetString());
        return values;
    };
    const std::vector<std::wstring> low = heights(500.0);
    // Two empty lists would compare equal, so there has to be at least one height.
    EXPECT_FALSE(low.empty());
    // Raising the middle from 500 to 3000 changes the extents but must not change a height,
    // because the ends have not moved.
    EXPECT_EQ(heights(3000.0), low);
}

TEST_F(FlexPipeEntityTest, WithAnotherUnitFactorTheRadiiAndConstantsScaleAndTheLengthIsInMillimetres)
{
    const AcDbObjectId mm = lHose(1000.0);
    // The same hose in metres.
    auto* part = new qenDbFlexRohr();
    const AcDbObjectId m = append(part);
    // Set before the geometry and the dimensions, so both are taken in with the factor in force:
    // one drawing unit is a metre, and the legs of 1 stand for 1000 mm.
    part->setObjZeinh(0.001);
    ASSERT_EQ(part->setGeometry(pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), kBack, AcGeVector3d::kYAxis), 1);
    part->setDimensions(record);
    part->close();
    AcDbObjectPointer<qenDbFlexRohr> inMm(mm, AcDb::kForRead);
    AcDbObjectPointer<qenDbFlexRohr> inM(m, AcDb::kForRead);
    EXPECT_NEAR(inMm->length(), 1800.0 + 100.0 * pelmortest::kPi / 2.0, 1e-6);
    // The lengths agree only if the radii are scaled too: a radius of 100 drawing units could not
    // fit legs of 1, whereas 0.1 gives 1.957 units, reported as about 1957 mm.
    EXPECT_NEAR(inM->length(), inMm->length(), 1e-6);
}

TEST_F(FlexPipeEntityTest, AttributesAndListsUseTheDevelopedLength)
{
    std::vector<AcDbObjectId> steel;
    enterSet(db, L"STEEL", {{L"Rohre rawData V2", pelmortest::catalogue(L" Name=Stahl\n", pelmortest::pipeLeaf(L"R1"))}},
             &steel);
    // As long as the distance between the hose's ends, and made of a named material, so that its
    // attribute list has the entry the hose must lack.
    const AcDbObjectId straight = pipe(3000.0, recordAt(steel[0], 0));
    // 3 m between the ends, about 4 m of run: a triangle with straight ends.
    const double h = std::sqrt(2000.0 * 2000.0 - 1500.0 * 1500.0);
    const AcGeVector3d in = AcGeVector3d(1500, h, 0).normal();
    const AcGeVector3d out = AcGeVector3d(1500, -h, 0).normal();
    const AcDbObjectId flex = hose(pointsOf({{0, 0, 0}, {1500, h, 0}, {3000, 0, 0}}), -in, out, record);
    AcDbObjectPointer<qenDbRohr> rohr(straight, AcDb::kForRead);
    AcDbObjectPointer<qenDbFlexRohr> hosePart(flex, AcDb::kForRead);
    std::vector<qenCadAttDef> rohrList, flexList;
    rohr->getCadAttDefs(rohrList);
    hosePart->getCadAttDefs(flexList);
    ASSERT_NE(find(rohrList, L"QEN_3D_MATERIAL:MATERIAL"), nullptr);
    // The hose's list is two entries shorter than the pipe's; the next two checks name keys it
    // does not have.
    EXPECT_EQ(flexList.size() + 2, rohrList.size());
    EXPECT_EQ(find(flexList, L"QEN_3D_MATERIAL:MATERIAL"), nullptr);
    EXPECT_EQ(find(flexList, L"QEN_3D_SLOPE_PERCENTAGE"), nullptr);
    const double developed = hosePart->length();
    EXPECT_GT(developed, 3900.0);
    EXPECT_LT(developed, 4100.0);
    EXPECT_NEAR(numberOf(flexList, L"QEN_3D_LENGTH:L"), developed, 1e-6);
    EXPECT_NEAR(numberOf(flexList, L"QEN_IN_LENGTH:L [m]"), developed / 1000.0, 1e-9);
    // The axis length is the straight distance between the ends, 3000, while the length attributes
    // above carry the developed length.
    EXPECT_NEAR(numberOf(flexList, L"QEN_3D_AXIS_LENGTH:LAXIS"), 3000.0, 1e-6);

    std::unique_ptr<qenBauteildaten> list(hosePart->getBauteilDaten(eBtDataAll));
    ASSERT_TRUE(list);
    // Welded ends, joined to nothing: metres of the developed length.
    EXPECT_NEAR(list->getStlMenge(), developed / 1000.0, 1e-9);
}

// Adds a valve that stays open for write through the test, because the parts-set change is handed
// both the open component and a pointer to one of its ends.
class FlexPipeSwitchTest : public FlexPipeEntityTest {
protected:
    void TearDown() override
    {
        // Closes the valve before the base fixture is torn down; left to the member's destructor,
        // it would stay open until after TearDown.
        valve.reset();
        FlexPipeEntityTest::TearDown();
    }

    // A valve end of the pipe's type joined to the pipe's connection k, at the point.
    QenAnschluss* referenceEnd(AcDbObjectId pipeId, int k, const AcGePoint3d& at)
    {
        auto* component = new qenDbNetComponent();
        for (int i = 0; i < 2; ++i) {
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(Schweissverbindung);
            component->appendNewAnschluss(end, true);
        }
        // The component needs its id before the link can be made, since each side stores the
        // other's object id and connection index.
        const AcDbObjectId valveId = append(component);
        component->getAnschluss(0)->setConnection(pipeId, k);
        component->close();
        {
            // The opposite half of the link. The block closes the hose again, so the test can open
            // it for write itself.
            AcDbObjectPointer<qenDbFlexRohr> part(pipeId, AcDb::kForWrite);
            part->getAnschluss(k)->setConnection(valveId, 0);
        }
        // Reopened and kept in the member: the end returned belongs to the component, and this
        // keeps the component open until TearDown while the test uses the pointer.
        valve = std::make_unique<AcDbObjectPointer<qenDbNetComponent>>(valveId, AcDb::kForWrite);
        QenAnschluss* end = (*valve)->getAnschluss(0);
        // Positioned after linking, so the two ends are joined by id yet may lie apart, which is
        // the gap the change has to close.
        end->setPosition(at);
        return end;
    }

    std::unique_ptr<AcDbObjectPointer<qenDbNetComponent>> valve;
};

TEST_F(FlexPipeSwitchTest, APlacementThatMovesAnEndMovesItsVertexAndConnection)
{
    // Registers weld to weld as a valid pairing before the change is tried, as the valve's ends
    // are given that type.
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    const AcDbObjectId id = hose(pointsOf({{0, 0, 0}, {1000, 0, 0}, {2000, 0, 0}}), kBack, AcGeVector3d::kXAxis, record);
    // The valve's end lies 500 before the hose's start. Joining to the connection has to pull the
    // start, and the first vertex with it, to -500 while the far end stays at 2000, so the ends
    // are then 2500 apart.
    QenAnschluss* end = referenceEnd(id, 0, AcGePoint3d(-500, 0, 0));
    qenPartsSetChangeOptions options;
    options.joinToConnection = 1;
    CString message;
    {
        AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForWrite);
        EXPECT_EQ(part->changePartsSetFrom(options, valve->object(), end, message), 1)
            << std::wstring(message.GetString());
    }
    AcDbObjectPointer<qenDbFlexRohr> part(id, AcDb::kForRead);
    EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(-500, 0, 0)));
    EXPECT_TRUE(part->getVertices().first().isEqualTo(AcGePoint3d(-500, 0, 0)));
    EXPECT_TRUE(part->endpoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
}
