// The bend and tee factories of the connection engine, the T-connection settings and the
// Anderson-Björck root finder beside Boost's TOMS 748.
#include "TransitionChainFixture.h"

#include "pelmor/connect/AndersonBjoerck.h"
#include "pelmor/connect/ArcFactory.h"
#include "pelmor/connect/TConnectionSettings.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/qen3dBaseConstructData.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <boost/math/tools/toms748_solve.hpp>

#include <cfloat>
#include <cmath>

using namespace chaintest;
using pelmortest::kPi;

namespace {

// "Boegen rawData": a fixed angle (degrees), or 0 with a range; radius 150, straight extension.
std::wstring bend(double dn, double angle, double minAngle = 0.0, double maxAngle = 180.0, double extension = 0.0)
{
    // The range is written even for a fixed angle: bend(100, 45) gives DN 100, outer diameter 110,
    // angle 45 and the range 0 to 180. What marks a bend as variable is therefore the angle 0, not
    // the presence of a range.
    return L"  B=B::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) + L":3:2:" + std::to_wstring(angle) + L":" +
           std::to_wstring(minAngle) + L":" + std::to_wstring(maxAngle) + L":150:0:0:" + std::to_wstring(extension) +
           L":0:0:0:0:0:0:0:0:A:E\n";
}

std::wstring n(double v) { return std::to_wstring(v); }

// The parameters run A, E, T, but the leaf text wants A, T, E, so the groups are written in
// another order than the arguments. tee(100, 100, 50) is named T100x100x50 and carries outer
// diameters 110, 110 and 60; the walls 3.6, 3.7 and 3.8 tell A, E and T apart.
std::wstring tee(double a, double e, double t)
{
    const std::wstring name = L"T" + std::to_wstring(int(a)) + L"x" + std::to_wstring(int(e)) + L"x" + std::to_wstring(int(t));
    return L"  " + name + L"=" + name + L"::3:" + n(a) + L":" + n(a + 10) + L":100:3.6:0:0:0:0:0:" + n(t) + L":" +
           n(t + 10) + L":100:3.8:0:0:0:0:0:" + n(e) + L":" + n(e + 10) + L":100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

const std::wstring kWelded = types(L"Schweissverbindung", L"Schweissverbindung");

class TConnectionFactoriesTest : public TransitionChainTest {
protected:
    // A pipe DN 100 from the set's first dictionary along direction, database-resident and open.
    qenDbRohr* pipeIn(const AcDbObjectId& pipeDictId, const AcGeVector3d& direction = AcGeVector3d::kXAxis, double dn = 100)
    {
        // The direction is normalised, so the pipe is 1000 long whatever vector comes in. Once
        // appended, the object belongs to the database: a test must close the returned pointer and
        // must not delete it. The final check matters because the tests, given only this pipe,
        // reach the parts set through getPartsSetId.
        auto* pipe = new qenDbRohr();
        EXPECT_EQ(pipe->setGeometry(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin + 1000.0 * direction.normal(),
                                    direction.perpVector()),
                  1);
        append(pipe);
        AcDbObjectPointer<qenPartsDataDict> dict(pipeDictId, AcDb::kForRead);
        pipe->setDimensions(dict->getAt(dn));
        EXPECT_FALSE(pipe->getPartsSetId().isNull());
        return pipe;
    }
    DictText pipes() { return {L"Rohre rawData V2", pelmortest::catalogue(kWelded, pipe(100) + pipe(50), L"Pipes")}; }
    DictText bends(const std::wstring& leaves, const wchar_t* name, const std::wstring& head = kWelded)
    {
        return {L"Boegen rawData", pelmortest::catalogue(head, leaves, name)};
    }
    // The branch angle stands in the dictionary's header, not in its leaves, so all tees of one
    // call share it and a second angle needs a second dictionary.
    DictText tees(double degrees, const std::wstring& leaves, const wchar_t* name)
    {
        return {L"TStueck rawData V1",
                pelmortest::catalogue(kWelded + L" ANGLE_T=" + std::to_wstring(degrees) + L"\n", leaves, name)};
    }
};

}  // namespace

TEST_F(TConnectionFactoriesTest, TheArcFactoryTakesTheLastUsedTwoLevelDictionaryAndRefusesUnsetAngles)
{
    std::vector<AcDbObjectId> ids;
    // The ids come back in the order of the list: 0 the pipes, 1 Variable, 2 First, 3 Second. Both
    // First and Second hold a 45° bend, so the owner of the chosen record shows which dictionary
    // was taken.
    pipingSet(L"A1",
              // The first bend of a dictionary decides its levels: one here, though a 45° bend follows.
              {pipes(), bends(bend(100, 0, 0, 180) + bend(100, 45), L"Variable"),
               bends(bend(100, 45) + bend(100, 90), L"First"),
               bends(bend(100, 45, 0, 180, 25), L"Second")},
              &ids);
    qenDbRohr* pipe = pipeIn(ids[0]);
    CArcFactoryUsingAngleAndPipe factory;
    EXPECT_EQ(factory.pipe, nullptr);
    EXPECT_FALSE(factory.switchedRecordUsage);
    factory.pipe = pipe;
    // The tiny positive value 1e-11 must be refused just like zero and a negative angle.
    for (double unset : {-1.0, 1e-11, 0.0}) {
        factory.angle = unset;
        EXPECT_EQ(factory.createArc(), nullptr) << unset;
    }
    factory.angle = 45.0;
    // The factory hands out a bend that is not in the database, so the unique_ptr has to own it.
    std::unique_ptr<qenDbBogen> first(factory.createArc());
    ASSERT_TRUE(first);
    EXPECT_EQ(ownerIdFrom(first->getPartRecId()), ids[2]) << "the one-level dictionary before it is never used";
    // The factory takes degrees while the bend answers in radians: 45 becomes pi / 4.
    EXPECT_NEAR(first->angle(), kPi / 4.0, 1e-9);
    {
        // The inner scope closes the set before createArc runs again; an object still open for
        // write could not be opened a second time for reading.
        AcDbObjectPointer<qenPartsSet> set(pipe->getPartsSetId(), AcDb::kForWrite);
        set->setLruDictFor(L"Boegen", ids[3]);
    }
    std::unique_ptr<qenDbBogen> second(factory.createArc());
    ASSERT_TRUE(second);
    EXPECT_EQ(ownerIdFrom(second->getPartRecId()), ids[3]);
    {
        AcDbObjectPointer<qenPartsSet> set(pipe->getPartsSetId(), AcDb::kForRead);
        EXPECT_EQ(set->getLruDictFor(L"Boegen"), ids[3]) << "the bend lookup does not touch the last-used dictionary";
    }
    // First holds 45° and 90°, Second only 45°. The variable bend's range 0 to 180 would cover
    // 60°, yet the answer stays null.
    factory.angle = 60.0;
    EXPECT_EQ(factory.createArc(), nullptr) << "no record of the angle; the variable bend is not asked";
    // The leg length is the bend's effective extension at that end; a straight pipe has none.
    EXPECT_DOUBLE_EQ(first->getLegLengthAt(0), 0.0);
    // The 25 is the extension given to the bend in Second, whereas the bend from First was entered
    // with 0. A bend has the ends 0 and 1, so index 2 answers 0 instead of failing.
    EXPECT_DOUBLE_EQ(second->getLegLengthAt(0), 25.0);
    EXPECT_DOUBLE_EQ(second->getLegLengthAt(0), second->anlaengungA());
    EXPECT_DOUBLE_EQ(second->getLegLengthAt(1), second->anlaengungE());
    EXPECT_DOUBLE_EQ(second->getLegLengthAt(2), 0.0);
    EXPECT_DOUBLE_EQ(pipe->getLegLengthAt(0), 0.0);
    pipe->close();
}

TEST_F(TConnectionFactoriesTest, EqualConnectionTypesRunAgainstAFallingPipeAndAlongALevelOne)
{
    std::vector<AcDbObjectId> ids;
    pipingSet(L"A2", {pipes(), bends(bend(100, 90), L"Bends")}, &ids);
    // The three slopes are falling, level and rising. For z = -0.5 the pipe runs along about
    // (0.894, 0, -0.447) and the bend's incoming direction must be the reverse, (-0.894, 0,
    // 0.447); for 0 and 0.5 it follows the pipe.
    for (double z : {-0.5, 0.0, 0.5}) {
        SCOPED_TRACE(z);
        const AcGeVector3d direction = AcGeVector3d(1, 0, z).normal();
        qenDbRohr* pipe = pipeIn(ids[0], direction);
        CArcFactoryUsingAngleAndPipe factory;
        factory.pipe = pipe;
        factory.angle = 90.0;
        std::unique_ptr<qenDbBogen> arc(factory.createArc());
        ASSERT_TRUE(arc);
        // Connection 0 faces against the incoming direction.
        const AcGeVector3d incoming = -arc->getAnschluss(0)->getNormal();
        EXPECT_GT(incoming.normal().dotProduct(z < 0 ? -direction : direction), 0.999)
            << incoming.x << " " << incoming.y << " " << incoming.z;
        // The direction check above normalises first and would hide a wrong length, so the length
        // of both normals is tested on its own.
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(arc->getAnschluss(i)->getNormal().length(), 1.0, 1e-12) << "unit normals on an inclined pipe " << i;
        pipe->close();
    }
}

TEST_F(TConnectionFactoriesTest, TheTeeFactoryNeedsTheExactBranchAngleAndTakesTheNearestSizes)
{
    QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
    std::vector<AcDbObjectId> ids;
    // Oblique lists the DN 70 branch before the DN 50 one, so simply taking the first record would
    // fail the size check below.
    pipingSet(L"T1",
              {pipes(), tees(87.5, tee(100, 100, 50), L"Steep"),
               tees(45, tee(100, 100, 70) + tee(100, 100, 50), L"Oblique")},
              &ids);
    qenDbRohr* pipe = pipeIn(ids[0]);
    qen3dBaseConstructData consumer;
    // The consumer's DN 50 connection is what decides the branch size; the factory itself is given
    // no width.
    consumer.setBasicData(eConstructItemStandard, connection(50, Schweissverbindung), AcDbObjectId::kNull, 0, true);
    CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
    // Neither pipe nor construct data is set yet, and the factory must answer null rather than
    // dereference them.
    EXPECT_EQ(factory.createTJunction(), nullptr);
    factory.pipe = pipe;
    factory.constructData = &consumer;
    // 60° lies between the two dictionaries' 45° and 87.5°, so a search for the closest angle
    // would have returned a tee here.
    factory.angle = 60.0;
    EXPECT_EQ(factory.createTJunction(), nullptr) << "a nearest angle is not accepted";
    factory.angle = 45.0;
    std::unique_ptr<qenDbTStueck> made(factory.createTJunction());
    ASSERT_TRUE(made);
    EXPECT_EQ(ownerIdFrom(made->getPartRecId()), ids[2]);
    EXPECT_DOUBLE_EQ(made->getLevel3Value(), 50.0);
    AcDbObjectPointer<qenPartsSet> set(pipe->getPartsSetId(), AcDb::kForRead);
    // The test sets no last-used tee dictionary itself; after the call the set must name the one
    // the tee came from. The bend factory, by contrast, leaves that entry alone.
    EXPECT_EQ(set->getLruDictFor(L"TStuecke"), ids[2]);
    pipe->close();
}

TEST_F(TConnectionFactoriesTest, FactoriesWithoutPipeOrPropertiesMakeNothing)
{
    CTJunctionFactory tees;
    EXPECT_EQ(tees.createTJunction(), nullptr);
    CArcFactory::ArcProperties props;
    CArcFactory arcs(nullptr, &props);
    EXPECT_EQ(arcs.createArc(), nullptr);
}

TEST_F(TConnectionFactoriesTest, TheConstructionMethodFollowsItsDrawingVariable)
{
    // These first two checks pin the answers before the test has set either variable, so they must
    // stay ahead of the make_set calls.
    EXPECT_EQ(DrainageConnect::fetchTConnectionConstructionMethod(), TConnectionVariants::inclinedPlane);
    EXPECT_FALSE(DrainageConnect::fetchUseArcInsteadOfTjunction());
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_T_CONNECTION_CONSTRUCTION_METHOD", 1, eVarSaveDwg), 0);
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_USE_ARC_INSTEAD_OF_T_JUNCTION", 1, eVarSaveDwg), 0);
    EXPECT_EQ(DrainageConnect::fetchTConnectionConstructionMethod(), TConnectionVariants::verticalPlane);
    EXPECT_TRUE(DrainageConnect::fetchUseArcInsteadOfTjunction());
    // Going back to 0 after 1 shows that the variable is read anew on each fetch: a value cached
    // at the first call would fail one of the checks.
    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_T_CONNECTION_CONSTRUCTION_METHOD", 0, eVarSaveDwg), 0);
    EXPECT_EQ(DrainageConnect::fetchTConnectionConstructionMethod(), TConnectionVariants::inclinedPlane);
}

TEST(AndersonBjoerckTest, StartsDefinedAndAnswersTheListedCases)
{
    AndersonBjoerck finder;
    EXPECT_EQ(finder.tolerance, 1e-10);
    EXPECT_EQ(finder.maxEvaluations, 50);
    // The tuple holds x, f(x) and the number of evaluations. Without a function nothing can be
    // evaluated, which the count -1 and the two DBL_MAX values report.
    EXPECT_EQ(finder.findZero(0, 3), std::make_tuple(DBL_MAX, DBL_MAX, -1));
    finder.function = [](double x) { return x - 1.0; };
    finder.tolerance = 1e-9;
    // The ends give f(0) = -1 and f(3) = 2. The straight line through them meets zero at x = 1,
    // exactly the root of a linear function, so the third evaluation ends the search.
    auto [x, fx, evaluations] = finder.findZero(0, 3);
    EXPECT_NEAR(x, 1.0, 1e-12);
    EXPECT_NEAR(fx, 0.0, 1e-12);
    EXPECT_EQ(evaluations, 3);
    // Here f(2) = 1 and f(3) = 2 have the same sign, so no root is bracketed. The answer is the
    // end 2 with its value 1, after just the two end evaluations.
    EXPECT_EQ(finder.findZero(2, 3), std::make_tuple(2.0, 1.0, 2));
}

TEST(AndersonBjoerckTest, RootsAgreeWithToms748)
{
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double a, b;
    };
    // Each interval must bracket a sign change, which both solvers need: x^3 - 2, for example,
    // goes from -2 at 0 to 6 at 2.
    const Case cases[] = {{"x^3-2", [](double x) { return x * x * x - 2.0; }, 0.0, 2.0},
                          {"cos x - x", [](double x) { return std::cos(x) - x; }, 0.0, 1.5},
                          {"e^x - 2", [](double x) { return std::exp(x) - 2.0; }, -1.0, 3.0}};
    for (const Case& c : cases) {
        AndersonBjoerck finder;
        finder.function = c.f;
        finder.tolerance = 1e-12;
        finder.maxEvaluations = 100;
        const auto [x, fx, evaluations] = finder.findZero(c.a, c.b);
        // Boost takes this as the limit and overwrites it with the iterations used, so it has to
        // be set afresh for each case.
        std::uintmax_t iterations = 100;
        const auto bracket = boost::math::tools::toms748_solve(c.f, c.a, c.b, boost::math::tools::eps_tolerance<double>(50),
                                                               iterations);
        EXPECT_NEAR(x, 0.5 * (bracket.first + bracket.second), 1e-9) << c.name;
        EXPECT_LT(std::fabs(fx), 1e-9) << c.name;
        // More than two evaluations means that the finder went beyond the interval's ends.
        EXPECT_GT(evaluations, 2) << c.name;
    }
}
