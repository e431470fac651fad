// The transit components: the two overloads' results, their fixed modes, and the parts taking
// the first object's properties.
#include "TransitionChainFixture.h"

#include "pelmor/base/qenDbPipeBaseObjectFactory.h"
#include "pelmor/connect/TransitComponents.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/framework/CorvexDbData.h"
#include "halvik/QENTARVARS.h"


using namespace chaintest;

namespace {

class TransitComponentsTest : public TransitionChainTest {
protected:
    // A welded pipe of the set's pipe record of the DN from the point along the direction.
    std::unique_ptr<qenDbPipeBaseObject> pipeOf(const std::vector<AcDbObjectId>& ids, double dn, const AcGePoint3d& at,
                                                const AcGeVector3d& direction)
    {
        AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
        const AcDbObjectId record = dict->getAt(dn);
        dict->close();
        return qenDbPipeBaseObjectFactory::createObjectFromRecId(record, 1.0, 0, at, direction, AcGeVector3d::kZAxis);
    }

    void setSlope(int value)
    {
        ASSERT_NE(GetQeNtarVarsPtr(), nullptr);
        ASSERT_NE(GetQeNtarVarsPtr()->make_set(CString(L"3DP_GEFAELLE_AKTIV"), value, eVarSaveDwg), 0);
    }
};

}  // namespace

TEST_F(TransitComponentsTest, FittingEndsSucceedOnlyInTheObjectForm)
{
    std::vector<AcDbObjectId> ids;
    standardSet(&ids);
    auto a = pipeOf(ids, 100, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
    ASSERT_TRUE(a);
    auto b = pipeOf(ids, 100, a->endpoint(), AcGeVector3d::kXAxis);
    ASSERT_TRUE(b);
    TransitComponents::Results objects = TransitComponents::computeTransitComponents(*a, *b, 1, 0);
    EXPECT_TRUE(objects.succeeded);
    EXPECT_TRUE(objects.components.empty());
    TransitComponents::Results ends =
        TransitComponents::computeTransitComponents(*a->getAnschluss(1), *b->getAnschluss(0), a->getPartsSetId(),
                                                    b->getPartsSetId());
    EXPECT_FALSE(ends.succeeded);
    EXPECT_TRUE(ends.components.empty());
    // Connection numbers outside the objects give the default without searching.
    for (auto [first, second] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{1, -1}, std::pair{1, 2}}) {
        TransitComponents::Results r = TransitComponents::computeTransitComponents(*a, *b, first, second);
        EXPECT_FALSE(r.succeeded);
        EXPECT_EQ(r.connectionNumber, 0);
        EXPECT_TRUE(r.components.empty());
    }
}

TEST_F(TransitComponentsTest, TheSlopeChoosesTheEndFitMode)
{
    setSlope(1);
    EXPECT_EQ(TransitComponents::currentEndFitMode(), eTeFit0);
    setSlope(0);
    EXPECT_EQ(TransitComponents::currentEndFitMode(), eTeFit1);
    setSlope(2);
    EXPECT_EQ(TransitComponents::currentEndFitMode(), eTeFit1);
    // With the slope off the reducer comes from the eccentric dictionary, on from the concentric.
    std::vector<AcDbObjectId> ids;
    standardSet(&ids);
    auto kindOf = [&](int slope) {
        setSlope(slope);
        auto a = pipeOf(ids, 100, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
        auto b = pipeOf(ids, 80, a->endpoint() + AcGeVector3d(200, 0, 0), AcGeVector3d::kXAxis);
        TransitComponents::Results r = TransitComponents::computeTransitComponents(*a, *b, 1, 0);
        EXPECT_TRUE(r.succeeded);
        if (r.components.size() != 1u)
            return TransitionKind(-1);
        auto* reducerPart = qenDbUebergang::cast(r.components[0].get());
        AcDbObjectPointer<qenDbUebergangDataDict> dict(reducerPart ? reducerPart->getPartDictId() : AcDbObjectId::kNull,
                                                       AcDb::kForRead);
        return dict.openStatus() == Acad::eOk ? dict->kind() : TransitionKind(-1);
    };
    EXPECT_EQ(kindOf(0), eEccentricReducer);
    EXPECT_EQ(kindOf(1), eReducer);
}

TEST_F(TransitComponentsTest, PartsTakeTheFirstObjectsPropertiesAndMoveWithTheResult)
{
    std::vector<AcDbObjectId> ids;
    standardSet(&ids);
    auto a = pipeOf(ids, 100, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis);
    auto b = pipeOf(ids, 80, a->endpoint() + AcGeVector3d(200, 0, 0), AcGeVector3d::kXAxis);
    a->setColorIndex(3);
    // Any object of the drawing stands in for an insulation record here.
    const AcDbObjectId isoId = ids[1];
    a->setIsoRecordId(isoId);
    TransitComponents::Results r = TransitComponents::computeTransitComponents(*a, *b, 1, 0);
    ASSERT_TRUE(r.succeeded);
    ASSERT_EQ(r.components.size(), 1u);
    EXPECT_EQ(r.components[0]->colorIndex(), 3);
    EXPECT_EQ(r.components[0]->getIsoRecordId(), isoId);
    EXPECT_EQ(r.connectionNumber, 1);
    // The eccentric reducer's free end, 80 along the run (its offset across it).
    EXPECT_NEAR(r.freeConnection.getPosition().x, a->endpoint().x + 80.0, 1e-6);
    // Moving hands the parts on and leaves the source empty.
    TransitComponents::Results moved = std::move(r);
    EXPECT_TRUE(r.components.empty());
    ASSERT_EQ(moved.components.size(), 1u);
    qenDbPipeBaseObject* taken = moved.components[0].release();
    delete taken;  // what a caller inserting the part would own
}
