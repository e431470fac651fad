// What every family does with degenerate input: no body for a zero-length axis, counts within
// their limits, generators that miss the main pipe, no context and no segments.
#include "DrawPrimitiveFixture.h"

#include "corvex/display/qenDrawCutRohr.h"
#include "corvex/display/qenDrawFace.h"
#include "corvex/display/qenDrawFlatFace.h"
#include "corvex/display/qenDrawRohr.h"
#include "corvex/display/qenDrawRohrRun.h"
#include "corvex/display/qenDrawRotFace.h"
#include "corvex/display/qenDrawVdFace.h"
#include "corvex/display/qenDrawWire.h"
#include "corvex/display/qenDrawWireFlach.h"

#include <functional>

namespace {

using DrawPrimitiveLimitsTest = DrawPrimitiveTest;

const AcGeVector3d kView(0, 1, 0);
const AcGePoint3d kP(10, 20, 30);
const AcGeVector3d kX(1, 0, 0), kZ(0, 0, 1);
// 22.5 degrees: 16 steps close a full turn, so the calls that pass 16 along with kStep describe
// complete circles.
const double kStep = 2.0 * std::numbers::pi / 16;
const double kZero = 0.0, kR = 20.0, kMain = 50.0, kOne = 1.0, kSpacing = 100.0, kQuarter = std::numbers::pi / 2;
const double kH = 100.0, kB = 300.0;
const int kPlain = 0;
const AcDbObjectId kNoId;
const AcDb::LineWeight kWeight = AcDb::kLnWt018;

using Call = std::function<void(const AcGiCommonDraw*)>;
// Pairs a call with the name shown when its expectation fails, so that one loop can run functions
// whose parameter lists differ.
struct Named {
    const char* name;
    Call call;
};

// Every family with a body of no length: p1 = p2, length 0, a bend about its own start or of
// angle 0.
std::vector<Named> zeroLengthBodies()
{
    // Each body loses its length through the argument that sets it: equal end points for pipes and
    // cones, a zero length for drawFlatFaceRohr, a zero angle for drawFaceBogen, a bend centre
    // equal to its start for drawRohrBogen. drawRotFace gets a zero axis vector although its
    // profile, from kP to kP + kX, does have a length. The radii stay positive, so they cannot be
    // what keeps the recording empty.
    AcArray<const AcGeSurface*> none;
    // A non-const copy for the two flat-face calls that are handed a modifiable view. Their
    // lambdas capture it by value and are mutable, so a change made by the call reaches neither
    // kView nor another entry; it would carry over to the next call of the same entry.
    AcGeVector3d view = kView;
    return {
        {"drawRohr", [](auto d) { drawRohr(nullptr, d, kView, kP, kP, kR, 16, kStep, kZero, kZero, 1, 1); }},
        {"drawRohrBogen", [](auto d) { drawRohrBogen(nullptr, d, kView, kP, kP, kZ, kQuarter, kR, 4, kQuarter / 4, 16,
                                                     kStep, kPlain, 1, 1); }},
        {"drawCone", [](auto d) { drawCone(nullptr, d, kView, kP, kP, kX, kR, kR, 16, kStep); }},
        {"drawRotFace", [](auto d) { drawRotFace(nullptr, d, kP, AcGeVector3d(), kStep, 16, kP, kP + kX, false, true,
                                                 true); }},
        {"drawPipeWithPipeIntersection", [](auto d) { drawPipeWithPipeIntersection(nullptr, d, kView, kP, kP, kR,
                                                                                   kMain, kX, 16, kStep, 0); }},
        {"drawRohrWithIntersectingEnds", [none](auto d) { drawRohrWithIntersectingEnds(nullptr, d, kView, kP, kP, kR, 16,
                                                                                       kStep, none, none); }},
        {"drawFaceRohr", [](auto d) { drawFaceRohr(d, kP, kP, kStep, 16, kR, false); }},
        {"drawFaceRedu", [](auto d) { drawFaceRedu(d, kP, kP, kX, kR, kR, kStep, 16, false); }},
        {"drawFaceBogen", [](auto d) { drawFaceBogen(d, kP, kX, kZ, kR, kMain, kZero, kP - kX, true, true, false); }},
        {"drawFaceRohrOnRohr", [](auto d) { drawFaceRohrOnRohr(d, kP, kP, kStep, 16, kR, kMain, kX, false); }},
        {"drawFlatFaceRohr", [](auto d) { drawFlatFaceRohr(d, kView, kP, kX, 0.0, kR); }},
        {"drawFlatFaceBogen", [view](auto d) mutable { drawFlatFaceBogen(d, view, kP, kX, kZ, kR, kMain, kZero, kP,
                                                                         false, false); }},
        {"drawFlatFaceRohrOnRohr", [view](auto d) mutable { drawFlatFaceRohrOnRohr(d, view, kP, kP, kStep, 16, kR,
                                                                                   kMain, kX, false); }},
        {"drawVdFaceRohr", [](auto d) { drawVdFaceRohr(d, 0, kView, kP, kP, kStep, 16, kR, kZero, false, 0, true, kNoId,
                                                       1, kNoId, kWeight); }},
        {"drawVdFaceRedu", [](auto d) { drawVdFaceRedu(d, kView, kP, kP, kX, kR, kR, kStep, 16, true, 0, true, kNoId, 1,
                                                       kNoId, kWeight); }},
        {"drawVdFaceRohrOnRohr", [](auto d) { drawVdFaceRohrOnRohr(d, kView, kP, kP, kStep, 16, kR, kMain, kX, false, 0,
                                                                   true, kNoId, 1, kNoId, kWeight); }},
        {"drawVdFaceFlachRohr", [](auto d) { drawVdFaceFlachRohr(d, 4, kView, kZ, kZ, kP, kP, kH, kB, kSpacing, kStep,
                                                                 8, false, -1, true, kNoId, 1, kNoId, kWeight); }},
        {"drawVdFaceFlachBogen", [](auto d) { drawVdFaceFlachBogen(d, 4, kView, kP, kX, kZ, kZ, kZ, kH, kB, kQuarter,
                                                                   kSpacing, kP, true, true, false, -1, true, kNoId, 1,
                                                                   kNoId, kWeight); }},
        {"drawWireBogen", [](auto d) { drawWireBogen(d, 0, kView, kP, kX, kZ, kR, kQuarter, kP, kOne, kZero); }},
        {"drawWireRohrOnRohr", [](auto d) { drawWireRohrOnRohr(d, kView, kP, kP, kStep, 16, kR, kMain, kX, kOne,
                                                               false); }},
        {"drawWireRedu", [](auto d) { drawWireRedu(d, kView, kP, kP, kX, kR, kR, kOne, false, false); }},
        {"drawWireReduKon", [](auto d) { drawWireReduKon(d, kView, kX, kP, kR, kR, kZero, kOne, false, false); }},
        {"drawWireRohr", [](auto d) { drawWireRohr(d, 4, kView, kX, kP, kR, kZero, kOne, kSpacing); }},
        {"drawWireFlachRohr", [](auto d) { drawWireFlachRohr(d, 12, kView, kZ, kZ, kX, kP, kH, kB, kZero, kOne,
                                                             kSpacing); }},
        {"drawWireFlachBogen", [](auto d) { drawWireFlachBogen(d, 12, kView, kP, kX, kZ, kZ, kZ, kH, kB, kQuarter, kP,
                                                               1.0, kSpacing); }},
    };
}

TEST_F(DrawPrimitiveLimitsTest, ZeroLengthAxisDrawsNoBodyInAnyFamily)
{
    // Each family runs in standard display, then for hide or shade, then without a context. The
    // recording is not cleared between the first two runs, so a body drawn in the first fails both
    // expectations. The regen type is put back before the next family starts. The last run has no
    // expectation of its own: it passes by returning.
    for (const Named& body : zeroLengthBodies()) {
        recording.clear();
        body.call(draw());
        EXPECT_TRUE(recording.primitives().empty()) << body.name;
        recording.setRegenType(kAcGiHideOrShadeCommand);
        body.call(draw());
        EXPECT_TRUE(recording.primitives().empty()) << body.name << " (hide)";
        recording.setRegenType(kAcGiStandardDisplay);
        // No context draws nothing either, and nothing breaks.
        body.call(nullptr);
    }
}

TEST_F(DrawPrimitiveLimitsTest, ZeroLengthPipeHasNoNormalForItsEndFaces)
{
    // The list above passes zero for these two arguments; here they are 10 against an outer radius
    // of 20, so the pipe has ring-shaped ends to consider as well as a wall. With both end points
    // equal there is no direction to take their normal from, and the ends must stay away too.
    const double inner = 10.0;
    drawRohr(nullptr, draw(), kView, kP, kP, kR, 16, kStep, inner, inner, 1, 1);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawPrimitiveLimitsTest, NoSegmentsDrawNothing)
{
    AcArray<AcGePoint3d> profile;
    profile.append(kP + kX);
    profile.append(kP + kX * 2.0);
    AcArray<AcGePoint3d> hose;
    hose.append(kP);
    hose.append(kP + kX * 100.0);
    AcArray<AcGeVector3d> tangents;
    tangents.append(kX);
    tangents.append(kX);
    const int zero = 0;
    // Zero and negative counts must behave alike. The axes, radii and profiles are otherwise
    // usable, so the count is the one reason for drawing nothing. drawRohrBogen gets n for the
    // first of its two counts and keeps 16 for the other.
    for (int n : {0, -1, -17}) {
        recording.clear();
        drawRohr(nullptr, draw(), kView, kP, kP + kX * 100.0, kR, n, kStep, kZero, kZero, 1, 1);
        drawRohrBogen(nullptr, draw(), kView, kP, kP - kX * 100.0, kZ, kQuarter, kR, n, kQuarter, 16, kStep, kPlain, 1,
                      1);
        drawRotFace(nullptr, draw(), kP, kZ, kStep, n, profile, 1, false);
        // This count goes in by pointer. A null pointer in its place lets the deviation choose the
        // number of segments, as the annulus test in DrawRevolvedFacesTest does, so the address of
        // a zero is needed to ask for none.
        drawFaceRingScheibe(nullptr, draw(), kP, kR, kMain, kZ, &zero, nullptr, true, true, true);
        drawFaceRohr(draw(), kP, kP + kX * 100.0, kStep, n, kR, false);
        drawFaceHermiteRohr(draw(), hose, tangents, kR, kStep, n);
        drawWireRohrOnRohr(draw(), kView, kP, kP + kZ * 100.0, kStep, n, kR, kMain, kX, kOne, false);
        EXPECT_TRUE(recording.primitives().empty()) << n;
    }
    // A branch along its main pipe never meets it: no body rather than points at infinity.
    drawPipeWithPipeIntersection(nullptr, draw(), kView, kP, kP + kX * 100.0, kR, kMain, kX, 16, kStep, 1);
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(DrawPrimitiveLimitsTest, OwnCountsStayWithinTheirMinimumAnd512)
{
    struct Case {
        double deviation;
        double bendRadius;
        std::uint32_t rows;
    };
    AcGeVector3d view = kZ;
    // The mesh has one row more than it has segments, so 513 rows mean the cap of 512 and 5 rows
    // the minimum of 4. A deviation of 1e-300 is positive, but 1 - 1e-300 / 500 rounds to 1 and
    // its arc cosine to 0, so the count has to be limited before it becomes an integer. For radius
    // 1e12 and deviation 0.5 a segment spans about 1e-6 rad, and a quarter turn would take over
    // 1.5 million of them. Radius 0 draws nothing, while a negative radius falls back to the
    // minimum.
    for (const Case& c : {Case{0.0, 500.0, 513}, Case{-1.0, 500.0, 513}, Case{1e-300, 500.0, 513},
                          Case{0.5, 1e12, 513}, Case{0.5, 0.0, 0}, Case{0.5, -10.0, 5}}) {
        recording.clear();
        recording.setDeviation(c.deviation);
        drawFlatFaceBogen(draw(), view, AcGePoint3d(500, 0, 0), AcGeVector3d(0, 1, 0), kZ, kR, c.bendRadius, kQuarter,
                          AcGePoint3d(0, 0, 0), false, false);
        if (c.rows == 0) {
            EXPECT_TRUE(recording.primitives().empty());
            continue;
        }
        EXPECT_EQ(mesh().rows, c.rows) << c.deviation << " " << c.bendRadius;
    }
    // A disc and a cap of no radius take their minimum; no deviation their cap.
    double none = 0.0;
    recording.clear();
    // The meshes from here on are not cleared between calls, so mesh(0) to mesh(2) follow the
    // order of drawing. The first disc takes the zero deviation passed by pointer and reaches the
    // cap; the second passes null, uses the 0.5 of the context and, with its negative radius, ends
    // at the minimum of 8 segments. The cap of the sphere reaches 512 in both directions.
    drawFaceKreisScheibe(draw(), kP, kR, kZ, &none, false);
    recording.setDeviation(0.5);
    drawFaceKreisScheibe(draw(), kP, -kR, kZ, nullptr, false);
    EXPECT_EQ(mesh(0).rows, 513u);
    EXPECT_EQ(mesh(1).rows, 9u);
    recording.setDeviation(0.0);
    drawFaceKugelKappe(draw(), kP, kP + kZ * 100.0, kQuarter, true);
    EXPECT_EQ(mesh(2).columns, 513u);
    EXPECT_EQ(mesh(2).rows, 513u);
}

TEST_F(DrawPrimitiveLimitsTest, GeneratorsMissingTheMainPipeEndLevelWithP2)
{
    // A branch of radius 60 onto a main pipe of radius 50 along x; p2 on the main axis.
    const AcGePoint3d p1(0, 0, 300), p2(0, 0, 0);
    // Generators run down along z, and one at offset y meets the main pipe at z = sqrt(50 * 50 - y
    // * y) if |y| is at most 50. At y = 42.43 that is z = 26.46; at y = 55.43 or 60 there is no
    // intersection, and the generator must stop at the height of p2, z = 0. Each cut therefore has
    // to show both kinds of end point.
    const double wide = 60.0;
    AcGeVector3d side(1, 0, 0);
    const std::vector<Named> cuts{
        {"drawFaceRohrOnRohr", [&](auto d) { drawFaceRohrOnRohr(d, p1, p2, kStep, 16, wide, kMain, kX, false); }},
        {"drawVdFaceRohrOnRohr", [&](auto d) { drawVdFaceRohrOnRohr(d, side, p1, p2, kStep, 16, wide, kMain, kX, false,
                                                                    0, false, kNoId, 1, kNoId, kWeight); }},
        {"drawFlatFaceRohrOnRohr", [&](auto d) { drawFlatFaceRohrOnRohr(d, side, p1, p2, kStep, 16, wide, kMain, kX,
                                                                        false); }},
        {"drawWireRohrOnRohr", [&](auto d) { drawWireRohrOnRohr(d, side, p1, p2, kStep, 16, wide, kMain, kX, kOne,
                                                                false); }},
    };
    for (const Named& cut : cuts) {
        recording.clear();
        cut.call(draw());
        int onMain = 0, level = 0;
        for (const auto& p : recording.primitives()) {
            for (const AcGePoint3d& point : p.points) {
                if (point.z > 299.0)
                    continue;  // the free end
                // The main pipe runs along x, so the distance from its axis is measured in y and z
                // alone. A point at y = 50, z = 0 fits both descriptions; the two counters below
                // leave it out, so that neither is satisfied by this borderline case.
                const bool isOnMain = std::fabs(std::hypot(point.y, point.z) - kMain) < 1e-9;
                const bool isLevel = std::fabs(point.z) < 1e-9;
                EXPECT_TRUE(isOnMain || isLevel) << cut.name << " " << point.x << " " << point.y << " " << point.z;
                onMain += isOnMain && !isLevel ? 1 : 0;
                level += isLevel && std::fabs(point.y) > kMain ? 1 : 0;
            }
        }
        EXPECT_GT(level, 0) << cut.name;
        // Seen along x, the outline of the branch lies at y = 60 and y = -60, both outside the
        // main radius of 50. The flat face is therefore not required to have a point on the main
        // pipe.
        if (std::string(cut.name) != "drawFlatFaceRohrOnRohr") {
            EXPECT_GT(onMain, 0) << cut.name;
        }
    }
}

}  // namespace
