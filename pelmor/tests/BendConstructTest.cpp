// The bend and tee construction utilities: the catalogue bend by deviation mode, the last-used
// dictionary, the angle limits, one or two bends towards a direction, the two-bend orientation
// solver beside a sampled root search, and the tee's common data.
#include "TransitionChainFixture.h"

#include "pelmor/connect/qenBogenConstructUtils.h"
#include "pelmor/connect/qenTStueckConstructUtils.h"

#include "halvik/qenDbIdUtil.h"

#include <acad/AcGeLine3d.h>

using namespace chaintest;
using pelmortest::kPi;

namespace {

// Radians per degree; the tests state angles in degrees, the utilities take and return radians.
constexpr double kDeg = kPi / 180.0;

// "Boegen rawData": a fixed angle (degrees), or 0 with the range min..max for a variable bend.
std::wstring bend(double dn, double angle, double minAngle = 0.0, double maxAngle = 180.0)
{
    // Each record ends in a newline, so records can be joined with + into one dictionary. The
    // fourth field is 1.1 times dn, 110 for a dn of 100.
    return L"  B=B::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) + L":3:2:" + std::to_wstring(angle) + L":" +
           std::to_wstring(minAngle) + L":" + std::to_wstring(maxAngle) + L":150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

// Builds parts sets that hold nothing but bend dictionaries, so each test controls exactly which
// angles can be found.
class BendConstructTest : public TransitionChainTest {
protected:
    // Makes one dictionary per string, named Bends1, Bends2 and so on. The tests rely on ids
    // following the order of dicts.
    AcDbObjectId bendSet(const wchar_t* name, const std::vector<std::wstring>& dicts, std::vector<AcDbObjectId>* ids = nullptr)
    {
        std::vector<DictText> texts;
        int n = 0;
        for (const std::wstring& leaves : dicts)
            texts.push_back({L"Boegen rawData",
                             pelmortest::catalogue(types(L"Schweissverbindung", L"Schweissverbindung"), leaves,
                                                   (L"Bends" + std::to_wstring(++n)).c_str())});
        return pipingSet(name, texts, ids);
    }

    // Asks for a DN 100 bend at the origin, entering along X with Y as the plane direction. The
    // result is empty when none is found; otherwise the unique_ptr owns the new bend.
    std::unique_ptr<qenDbBogen> bendFor(AcDbObjectId set, double degrees, enFindBogenWinkelAbweichung mode)
    {
        return std::unique_ptr<qenDbBogen>(qenBogenConstructUtils::findBogen(
            100.0, degrees * kDeg, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, Schweissverbindung,
            mode, set, 0.0, L"", AcDbObjectId::kNull, 0.0, qenEntPropsContainer{}));
    }
};

// Maps a missing record to -1, which no real angle can equal, so the case table can express "none"
// as a number.
double degreesOf(const qenBogenConstructUtils::BogenRecord& r) { return r.recordId.isNull() ? -1.0 : r.angle / kDeg; }

}  // namespace

// Dictionary 0 has fixed bends of 45 and 90 degrees, dictionary 1 a single 15, dictionary 2 a
// variable bend from 15 to 90.
TEST_F(BendConstructTest, TheModeDecidesHowFarACatalogueBendMayDeviate)
{
    std::vector<AcDbObjectId> ids;
    const AcDbObjectId set = bendSet(L"B1", {bend(100, 45) + bend(100, 90), bend(100, 15), bend(100, 0, 15, 90)}, &ids);
    ASSERT_EQ(ids.size(), 3u);
    struct Case {
        std::size_t dict;
        double asked;
        enFindBogenWinkelAbweichung mode;
        double expected;  // -1: none
    };
    // For 60 degrees, 45 is nearer than 90 (15 off against 30). The lone 15 is refused even by the
    // nearest and smaller modes, as 45 degrees off is too far. The variable bend meets 50 exactly
    // and is held to its range otherwise: 100 becomes 90, 10 becomes 15.
    const Case cases[] = {
        {0, 60, eBogenNearest, 45}, {0, 60, eBogenLarger, 90}, {0, 60, eBogenSmaller, 45}, {0, 60, eBogenExact, -1},
        {0, 90, eBogenExact, 90},   {1, 60, eBogenNearest, -1}, {1, 60, eBogenLarger, -1}, {1, 60, eBogenSmaller, -1},
        {1, 60, eBogenExact, -1},   {2, 100, eBogenNearest, 90}, {2, 100, eBogenSmaller, 90}, {2, 100, eBogenExact, -1},
        {2, 100, eBogenLarger, -1}, {2, 10, eBogenLarger, 15},   {2, 10, eBogenSmaller, -1}, {2, 50, eBogenExact, 50},
    };
    for (const Case& c : cases) {
        const auto found = qenBogenConstructUtils::findBogenRecord(ids[c.dict], 100.0, c.asked * kDeg,
                                                                  Schweissverbindung, c.mode);
        EXPECT_NEAR(degreesOf(found), c.expected, 1e-9) << c.dict << " " << c.asked << " mode " << c.mode;
    }
    // The comparison is order-sensitive: angles come in dictionary order, and the variable bend
    // adds no further entry.
    EXPECT_EQ(qenBogenConstructUtils::collectBogenAngles(100.0, set, 0.0),
              (std::vector<double>{45, 90, 15}));
}

TEST_F(BendConstructTest, FindBogenKeepsTheAngleLimitsAndPrefersTheLastUsedDictionary)
{
    std::vector<AcDbObjectId> ids;
    const AcDbObjectId set = bendSet(L"B2", {bend(100, 0, 0, 180), bend(100, 0, 0, 180)}, &ids);
    // The records cover 0 to 180 degrees, so 4.99 is refused by findBogen's own lower limit and
    // not by the catalogue.
    EXPECT_FALSE(bendFor(set, 4.99, eBogenNearest));
    EXPECT_FALSE(bendFor(set, 181, eBogenNearest));
    // Both limits belong to the permitted range.
    for (double degrees : {5.0, 180.0, 60.0}) {
        auto found = bendFor(set, degrees, eBogenNearest);
        ASSERT_TRUE(found) << degrees;
        EXPECT_NEAR(found->angle(), degrees * kDeg, 1e-9);
    }
    // Ties: the first listed, unless another is the last used.
    EXPECT_EQ(ownerIdFrom(bendFor(set, 60, eBogenNearest)->getPartRecId()), ids[0]);
    {
        // The pointer's scope closes the set again before the next search uses it.
        AcDbObjectPointer<qenPartsSet> s(set, AcDb::kForRead);
        s->setLruDictFor(L"Boegen", ids[1]);
    }
    EXPECT_EQ(ownerIdFrom(bendFor(set, 60, eBogenNearest)->getPartRecId()), ids[1]);
    // Entering direction not perpendicular to the plane direction: none.
    EXPECT_EQ(qenBogenConstructUtils::findBogen(100.0, 1.0, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                AcGeVector3d(1, 1, 0).normal(), Schweissverbindung, eBogenNearest, set,
                                                0.0, L"", AcDbObjectId::kNull, 0.0, qenEntPropsContainer{}),
              nullptr);
}

// The variable bend could make either angle in one piece; still 85 degrees is split into two bends
// of 42.5, while 80 stays a single bend.
TEST_F(BendConstructTest, NearlyRightAnglesTakeTwoBendsCorneredOnTheAxis)
{
    const AcDbObjectId set = bendSet(L"B3", {bend(100, 0, 0, 180)});
    // Placed off the origin so that the axis is the line y = 20 and a corner computed from the
    // origin would show up.
    const QenAnschluss from = connection(100, Schweissverbindung, AcGePoint3d(10, 20, 0), AcGeVector3d::kXAxis);
    for (double degrees : {85.0, 80.0}) {
        SCOPED_TRACE(degrees);
        AcGeVector3d target = AcGeVector3d::kXAxis;
        target.rotateBy(degrees * kDeg, AcGeVector3d::kZAxis);
        AcArray<qenDbConnectedObject*> parts;
        qenDbBogen* last = nullptr;
        int index = -1;
        ASSERT_TRUE(qenBogenConstructUtils::findBogenWithUebergaenge(parts, last, index, from, target, eBogenNearest, true,
                                                                     set, 0.0, L"", AcDbObjectId::kNull, 0.0,
                                                                     qenEntPropsContainer{}));
        // The parts are handed out as raw pointers; owning them at once frees them even when a
        // later ASSERT leaves the test. The pointer last refers to one of them and must not be
        // deleted separately.
        std::vector<std::unique_ptr<qenDbConnectedObject>> owned;
        for (int i = 0; i < parts.length(); ++i)
            owned.emplace_back(parts[i]);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last, owned.back().get());
        if (degrees == 85.0) {
            ASSERT_EQ(owned.size(), 2u);
            auto* first = qenDbBogen::cast(owned[0].get());
            ASSERT_NE(first, nullptr);
            EXPECT_NEAR(first->angle(), 42.5 * kDeg, 1e-9);
            EXPECT_NEAR(last->angle(), 42.5 * kDeg, 1e-9);
            // The pair's corner lies on the connection's axis; the first bend starts at it.
            AcGePoint3d corner;
            // The outlet is taken by the index the search returned, since a bend's outlet need not
            // be its connection 1.
            const QenAnschluss* in = first->getAnschluss(0);
            const QenAnschluss* out = last->getAnschluss(index);
            ASSERT_TRUE(AcGeLine3d(in->getPosition(), in->getNormal()).intersectWith(AcGeLine3d(out->getPosition(), out->getNormal()),
                                                                                     corner));
            EXPECT_NEAR(corner.y, from.getPosition().y, 1e-6);
            EXPECT_TRUE(in->getPosition().isEqualTo(from.getPosition()));
            EXPECT_TRUE(out->getNormal().isEqualTo(target, AcGeTol(1e-6, 1e-6)));
        } else {
            ASSERT_EQ(owned.size(), 1u);
            EXPECT_NEAR(last->angle(), 80.0 * kDeg, 1e-9);
        }
    }
    // A normal parallel to the direction: no bend, nothing handed out.
    AcArray<qenDbConnectedObject*> parts;
    // A non-null dummy, never dereferenced: it shows that a failed search resets the pointer
    // itself.
    qenDbBogen* last = reinterpret_cast<qenDbBogen*>(1);
    int index = 0;
    EXPECT_FALSE(qenBogenConstructUtils::findBogenWithUebergaenge(parts, last, index, from, AcGeVector3d::kXAxis,
                                                                  eBogenNearest, true, set, 0.0, L"",
                                                                  AcDbObjectId::kNull, 0.0, qenEntPropsContainer{}));
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(parts.length(), 0);
}

// Checks each solution's angles directly, then expresses it as a turn about N and compares that
// with roots found independently by sampling and bisection.
TEST_F(BendConstructTest, TheTwoBendSolverStopsNearARootOfTheSampledTurn)
{
    // As used below, a is the angle between N and the first outlet, b the one between both
    // outlets, and pi - c the one between the second outlet and the target. The second corner lies
    // d from s along the first outlet.
    const double a = 30 * kDeg, b = 80 * kDeg, c = 90 * kDeg, d = 400.0;
    const AcGePoint3d s = AcGePoint3d::kOrigin;
    const AcGeVector3d n = AcGeVector3d::kXAxis;
    int solved = 0, atRoot = 0, touching = 0;
    std::mt19937 random(17);
    for (int run = 0; run < 40; ++run) {
        // Targets start at x 500 to 1999, y -400 to 399 and z -300 to -1199, below the start to
        // suit upwards = false. The casts precede the subtractions because the generator's values
        // are unsigned.
        const AcGePoint3d t0(500.0 + double(random() % 1500), double(random() % 800) - 400.0, -300.0 - double(random() % 900));
        AcGeVector3d t(1.0, (double(random() % 100) - 50.0) / 100.0, 0.0);
        t.normalize();
        const AcGeLineSeg3d target(t0, t0 + 5000.0 * t);
        const bool upwards = false;
        AcGeVector3d out1, out2;
        // Not each random target has a solution; the counts at the end make sure that enough of
        // them do.
        if (!qenBogenConstructUtils::find2xBogenOrientation(out1, out2, s, n, target, a, b, c, d, true, upwards))
            continue;
        ++solved;
        SCOPED_TRACE(run);
        EXPECT_NEAR(out1.angleTo(n), a, 1e-9);
        // Bend 2's outlet runs on to the target, not away from it, at the branch's angle to it.
        const AcGePoint3d corner2 = s + d * out1.normal();
        // The foot of the perpendicular from the second corner onto the target line; this needs t
        // to be of unit length.
        const AcGePoint3d foot = t0 + t * (corner2 - t0).dotProduct(t);
        EXPECT_GT(out2.dotProduct(foot - corner2), 0.0);
        EXPECT_NEAR(out2.angleTo(t), kPi - c, 1e-9);
        // The turn of out1 about N from the solver's start m0.
        const AcGeVector3d aim = qenBogenConstructUtils::aimedDirection(s, t0, t, kPi - c);
        // Tilts N by a towards the aimed direction. If that points up, half a turn about N, which
        // is the X axis, flips the sign of z and keeps the angle to N.
        AcGeVector3d m0 = n;
        m0.rotateBy(a, n.crossProduct(aim).normal());
        if (m0.z > 0.0)
            m0.rotateBy(kPi, n);
        // Only the part across N matters for a turn about N. It needs no normalizing, because its
        // cross product with the unit vector N is equally long and atan2 sees just the ratio.
        const AcGeVector3d across = m0 - n * m0.dotProduct(n);
        const double turn = std::atan2(n.crossProduct(across).dotProduct(out1), across.dotProduct(out1));
        // Returns v - b, where v is the angle between the first outlet turned by g and the
        // direction then aimed at the target. At a root the second bend needs exactly b.
        auto f = [&](double g) {
            AcGeVector3d o1 = m0;
            o1.rotateBy(g, n);
            const AcGeVector3d o2 = qenBogenConstructUtils::aimedDirection(s + d * o1, t0, t, kPi - c);
            return o2.angleTo(o1) - b;
        };
        std::vector<double> roots;
        const double step = 0.01 * kDeg;
        for (double g = -2 * kPi; g < 2 * kPi; g += step) {
            double lo = g, hi = g + step;
            // Only a change of sign marks a root, so a curve that merely touches zero leaves none
            // here; such runs are handled by the band check below.
            if ((f(lo) < 0) == (f(hi) < 0))
                continue;
            // Keeps the half in which the sign changes; 60 halvings shrink the 0.01 degree bracket
            // down to the precision of a double.
            for (int i = 0; i < 60; ++i) {
                const double mid = (lo + hi) / 2;
                ((f(lo) < 0) == (f(mid) < 0) ? lo : hi) = mid;
            }
            roots.push_back((lo + hi) / 2);
        }
        double nearest = 1e9;
        // Turns that differ by a whole revolution are the same orientation. Without any root,
        // nearest stays at 1e9 and the run goes on to the band check.
        for (double r : roots)
            for (double k : {-2 * kPi, 0.0, 2 * kPi})
                nearest = std::min(nearest, std::fabs(turn + k - r));
        if (nearest <= 0.1 * kDeg) {
            ++atRoot;
            continue;
        }
        // Else v changes slowly there (or touches b): the turn still lies in the solver's 0.1°
        // band of v, and no smaller |v - b| lies within 2° of it by more than the band.
        ++touching;
        EXPECT_LE(std::fabs(f(turn)), 0.1 * kDeg);
        double smallest = 1e9;
        for (double g = turn - 2 * kDeg; g <= turn + 2 * kDeg; g += step)
            smallest = std::min(smallest, std::fabs(f(g)));
        EXPECT_GT(smallest, 0.0);
        EXPECT_LE(std::fabs(f(turn)) - smallest, 0.1 * kDeg);
    }
    // Where the turn changes v slowly the 0.1° band in v is wider than 0.1° of turn.
    EXPECT_GT(atRoot, 5);
    // Each solved run ends in exactly one of the two counters, so this demands solutions for more
    // than 20 of the 40 targets.
    EXPECT_GT(atRoot + touching, 20);
    EXPECT_GT(solved, 3);
}

// Runs the same data twice: the point given is first the position of connection 0, then a point on
// the axis, for which the reference kind is expected mirrored.
TEST_F(BendConstructTest, TeeDataPlaceByStartOrAxisPoint)
{
    enterStandardSet();
    for (int byStart : {1, 0}) {
        SCOPED_TRACE(byStart);
        // A fresh tee per pass, so that no value set in the first can satisfy the checks of the
        // second.
        qenDbTStueck tee;
        const AcGePoint3d at(100, 50, 0);
        EXPECT_EQ(qenTStueckConstructUtils::setTStueckData(&tee, 1.0, AcCmColor(), AcDbObjectId::kNull,
                                                          AcDbObjectId::kNull, AcDb::kLnWtByLayer, 6.0, teeRecordId,
                                                          eObenLinks, L"iso", 10, 20, 30, AcDbObjectId::kNull, byStart,
                                                          at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0),
                  1);
        EXPECT_EQ(tee.getBauteilBezugAt(0), byStart ? eObenLinks : qenBezug::spiegelbild(eObenLinks, true));
        EXPECT_EQ(tee.getSwitchedRecordUsage(), 0);
        // The three values 10, 20 and 30 differ, so a mix-up of the arguments would show here.
        EXPECT_DOUBLE_EQ(tee.isostaerkeT(), 30.0);
        EXPECT_DOUBLE_EQ(tee.getAnschluss(0)->getSystemDruck(), 6.0);
        if (byStart) {
            EXPECT_TRUE(tee.getAnschluss(0)->getPosition().isEqualTo(at));
        } else {
            // Pins down only that connection 0 has moved away from the axis point, not where it
            // lies.
            EXPECT_FALSE(tee.getAnschluss(0)->getPosition().isEqualTo(at));
        }
    }
}
