// The T-connection builder over a table of scenes (level, falling and vertical pipes; consumers
// beside, above, below and along; the five variants; slope off and on), each success rebuilt and
// checked by a walk apart from the builder; and the approach residual's root beside a bisection.
#include "TConnectionBuilderFixture.h"

#include "pelmor/connect/TeeApproachResidual.h"

#include "halvik/QENTARVARS.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

using namespace tconnecttest;

namespace {

struct PipeKind {
    const char* name;
    AcGeVector3d direction;
};

struct ConsumerKind {
    const char* name;
    AcGeVector3d offset;  // of the consumer's end from the pipe's middle
    AcGeVector3d normal;  // of that end; zero: the pipe's direction
};

const double kFall = 5.0 * kDegree;

const PipeKind kPipes[] = {{"level", AcGeVector3d::kXAxis},
                           {"falling 5 deg", AcGeVector3d(std::cos(kFall), 0.0, -std::sin(kFall))},
                           {"vertical", -AcGeVector3d::kZAxis}};

const ConsumerKind kConsumers[] = {{"beside", AcGeVector3d(0, 700, 0), -AcGeVector3d::kYAxis},
                                   {"beside and above", AcGeVector3d(300, 400, 400), -AcGeVector3d::kYAxis},
                                   {"above", AcGeVector3d(600, 400, 700), -AcGeVector3d::kZAxis},
                                   {"below", AcGeVector3d(600, 400, -700), AcGeVector3d::kZAxis},
                                   {"along", AcGeVector3d(600, 400, 400), AcGeVector3d::kIdentity}};

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Why the variant cannot succeed for the scene; null when it must.
const char* cannotSucceed(const PipeKind& pipe, const ConsumerKind& consumer, int variant)
{
    const bool vertical = is(pipe.name, "vertical"), falling = is(pipe.name, "falling 5 deg");
    // The consumer's axis along the pipe: above and below a vertical pipe as well.
    const bool axisAlong = is(consumer.name, "along") || (vertical && !consumer.normal.isParallelTo(AcGeVector3d::kYAxis));
    if (is(consumer.name, "beside") && (variant == 3 || variant == 4))
        return "the consumer points straight at the axis: the first leg ends on the pipe (on a vertical one it runs in "
               "the plane it should reach), no second leg";
    if (falling && consumer.normal.isParallelTo(AcGeVector3d::kYAxis) && variant == 3)
        return "the first leg falls by 5 deg from a level end: a turn under the smallest bend of 5 deg";
    if (axisAlong && variant == 1)
        return "the consumer's axis runs along the pipe";
    return nullptr;
}

// The largest facing error the walk accepts (degrees): 2, but where the tee stands square to the
// falling pipe and the approach cannot (a plumb second leg; the consumer's own axis), what the
// builder's connection tolerance still joins.
double facingLimit(const PipeKind& pipe, const ConsumerKind& consumer, int variant)
{
    if (!is(pipe.name, "falling 5 deg"))
        return 2.0;
    if (variant == 3)
        return 5.0 + 1e-6;
    if (variant == 1 && !consumer.normal.isParallelTo(AcGeVector3d::kYAxis))
        return 4.5;
    return 2.0;
}

// Catalogue bends of 15 to 90 deg and a bend of any angle beside them.
class TConnectionOracleTest : public TConnectionBuilderFixture {
protected:
    std::vector<double> bendAngles() const override { return {90.0, 60.0, 45.0, 30.0, 15.0}; }
    bool variableBends() const override { return true; }
};

}  // namespace

TEST_F(TConnectionOracleTest, EverySceneSucceedsUnlessItsVariantCannotAndEverySuccessWalksSound)
{
    int successes = 0;
    for (const PipeKind& pipeKind : kPipes)
        for (const ConsumerKind& consumerKind : kConsumers)
            for (int variant = 0; variant <= 4; ++variant)
                for (bool slope : {false, true}) {
                    SCOPED_TRACE(std::string(pipeKind.name) + ", " + consumerKind.name + ", variant " +
                                 std::to_string(variant) + (slope ? ", slope on" : ", slope off"));
                    const AcGePoint3d s = AcGePoint3d::kOrigin;
                    const AcGeVector3d d = pipeKind.direction.normal();
                    const AcGePoint3d p = s + 1000.0 * d + consumerKind.offset;
                    const AcGeVector3d normal = consumerKind.normal.isZeroLength() ? d : consumerKind.normal;
                    ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_GEFAELLE_AKTIV", slope ? 1 : 0, eVarSaveDwg), 0);
                    TConnectionScene scene(*this, s, d, p, normal);
                    ASSERT_TRUE(scene.fitting);
                    TConnection::InputParameters in = input(variant);
                    in.slopeActive = slope;
                    in.slopeAngle = 1.0 * kDegree;
                    const bool found = scene.build(in);
                    const char* why = cannotSucceed(pipeKind, consumerKind, variant);
                    if (why != nullptr) {
                        EXPECT_FALSE(found) << "expected to fail: " << why;
                        EXPECT_EQ(scene.parts.list.length(), 0);
                        eraseAll();
                        continue;
                    }
                    ASSERT_TRUE(found);
                    EXPECT_TRUE(scene.rebuiltRunWalksSound(s, d, facingLimit(pipeKind, consumerKind, variant)));
                    ++successes;
                    eraseAll();
                }
    EXPECT_EQ(successes, 2 * (3 * 5 * 5 - 12));
}

// Where the bracket lies in (0, 2J], the root TOMS 748 finds is that of a bisection of the same
// residual over (0, 2J].
TEST_F(TConnectionOracleTest, TheResidualsRootByToms748IsTheBisectionsWhereItsBracketLiesWithinTwiceTheDistance)
{
    int compared = 0;
    for (const PipeKind& pipeKind : kPipes)
        for (const ConsumerKind& consumerKind : kConsumers) {
            SCOPED_TRACE(std::string(pipeKind.name) + ", " + consumerKind.name);
            const AcGePoint3d s = AcGePoint3d::kOrigin;
            const AcGeVector3d d = pipeKind.direction.normal();
            const AcGePoint3d p = s + 1000.0 * d + consumerKind.offset;
            const AcGeVector3d normal = consumerKind.normal.isZeroLength() ? d : consumerKind.normal;
            const AcDbObjectId target = pipeFromTo(s, s + 2000.0 * d);
            const AcDbObjectId branch = pipeFromTo(p - 500.0 * normal, p);
            qen3dBaseConstructData consumer;
            consumerAt(consumer, branch, 1);
            {
                AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
                std::unique_ptr<qenDbTStueck> fitting = teeOn(pipe.object(), consumer);
                ASSERT_TRUE(fitting);
                const QenAnschluss& c0 = consumer.getStartConnection();
                const AcGeLineSeg3d g(pipe->startpoint(), pipe->endpoint());
                const TConnection::BuildParameters params = buildParameters(input(2));
                AcGeVector3d t;
                QenAnschluss w(c0);
                const double j = g.distanceTo(c0.getPosition());
                for (double degrees : bendAngles()) {
                    const TeeApproachResidual residual{*fitting, t, w, degrees * kDegree, c0, c0.getNormal().normal(),
                                                       c0.getPosition(), g, params};
                    const std::pair<double, double> bracket = solveApproachDistance(residual, j / 2.0, 2.0, true, 30);
                    if (!(bracket.first > 0.0 && bracket.second <= 2.0 * j))
                        continue;
                    auto f = [&](double x) {
                        try {
                            return residual(x);
                        } catch (const std::runtime_error&) {
                            return std::nan("");
                        }
                    };
                    double lo = 1e-9, hi = 2.0 * j;
                    const double flo = f(lo), fhi = f(hi);
                    ASSERT_TRUE(flo * fhi <= 0.0) << degrees << ": one root in (0, 2J] expected";
                    const bool risingHere = fhi > flo;
                    for (int i = 0; i < 200; ++i) {
                        const double mid = 0.5 * (lo + hi);
                        ((f(mid) > 0.0) == risingHere ? hi : lo) = mid;
                    }
                    EXPECT_NEAR(0.5 * (bracket.first + bracket.second), 0.5 * (lo + hi), 1e-6) << degrees;
                    EXPECT_LE(bracket.second - bracket.first, 1e-10 + 1e-12 * j) << degrees;
                    ++compared;
                }
            }
            eraseAll();
        }
    EXPECT_GT(compared, 10) << "the filter leaves roots to compare";
}
