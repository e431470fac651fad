// Part-type recognition of cable-tray parts from their ends.
#include "TressaTestFixture.h"

#include "halvik/QENTARVARS.h"

#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <numbers>

namespace {

// Two ends: end 0 at the origin facing -X, end 1 at the point facing along direction, sections
// w0 x 60 and w1 x 60 (Z up); the type not set yet.
std::unique_ptr<qenDbCableTray> twoEnds(const AcGePoint3d& end, const AcGeVector3d& direction, double w0, double w1)
{
    // The ends are added in order, so index 0 is the end at the origin and index 1 the far one.
    // The caller runs wasBinIch itself and can set a type or parameters before that.
    auto part = std::make_unique<qenDbCableTray>();
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, w0,
                         60.0);
    tressatest::placeEnd(*part->addAnschluss(), end, direction, AcGeVector3d::kZAxis, w1, 60.0);
    return part;
}

}  // namespace

class CableTrayWasBinIch : public TressaTest {
protected:
    void SetUp() override
    {
        TressaTest::SetUp();
        vars = GetQeNtarVarsPtr();
        ASSERT_NE(vars, nullptr);
    }

    QENTARVARS* vars = nullptr;
};

TEST_F(CableTrayWasBinIch, StraightPartsAreShortUpToNineHundred)
{
    // The limit belongs to the short piece: a run of exactly 900 is still eKabelKanalKurz, 900.5
    // is eKabelKanal.
    for (auto [length, typ] : {std::pair{900.0, eKabelKanalKurz}, std::pair{900.5, eKabelKanal}}) {
        auto part = twoEnds(AcGePoint3d(length, 0.0, 0.0), AcGeVector3d::kXAxis, 200.0, 200.0);
        // P17 starts at 35 so that the 0 expected below can only come from wasBinIch clearing it.
        part->setParameterDouble(17, 35.0);
        EXPECT_EQ(part->wasBinIch(), typ) << length;
        EXPECT_EQ(part->getBauteilTyp(), typ);
        EXPECT_EQ(part->getBauteilArt(), eArtKanal);
        EXPECT_EQ(part->getParameterDouble(17), 0.0);
        EXPECT_EQ(part->getParameterDouble(2), 200.0);
        EXPECT_EQ(part->getParameterDouble(3), 60.0);
        EXPECT_EQ(part->wasBinIch(), typ) << "a second call gives the same type";
    }
    // In drawing units: with unit 2 a run of 1800 is 900 mm.
    auto scaled = twoEnds(AcGePoint3d(1800.0, 0.0, 0.0), AcGeVector3d::kXAxis, 200.0, 200.0);
    scaled->setObjZeinh(2.0);
    EXPECT_EQ(scaled->wasBinIch(), eKabelKanalKurz);
}

TEST_F(CableTrayWasBinIch, ReducersStepEquallyOrWithOneWallInLine)
{
    vars->make(L"ELEKTRO_ANLAENGUNG", 40.0, eVarSaveDwg);
    // From 300 to 200 the width loses 100, shared by two walls: 50 per side, which is the step in
    // P5.
    auto symmetric = twoEnds(AcGePoint3d(300.0, 0.0, 0.0), AcGeVector3d::kXAxis, 300.0, 200.0);
    EXPECT_EQ(symmetric->wasBinIch(), eUebergangSym);
    EXPECT_EQ(symmetric->getBauteilArt(), eArtUebergang);
    EXPECT_EQ(symmetric->getParameterDouble(5), 50.0);
    EXPECT_EQ(symmetric->getParameterDouble(17), 40.0) << "the drawing's extension";
    EXPECT_EQ(symmetric->getParameterDouble(4), 200.0);

    // End 1 shifted by 25 towards end 0's -X side (+Y here): that wall stays in line.
    auto oneSided = twoEnds(AcGePoint3d(300.0, 25.0, 0.0), AcGeVector3d::kXAxis, 300.0, 250.0);
    // End 0's walls lie at y = 150 and -150, end 1's at 25 + 125 = 150 and 25 - 125 = -100. One
    // wall steps by 0 and the other by 50, which makes the reducer asymmetric.
    oneSided->setParameterDouble(17, 15.0);
    EXPECT_EQ(oneSided->wasBinIch(), eUebergangAsym);
    EXPECT_EQ(oneSided->getParameterDouble(17), 15.0) << "a stored extension wins";
}

TEST_F(CableTrayWasBinIch, ASidewaysShiftIsAnOffsetTurnedIntoTheStandardOrientation)
{
    vars->make(L"ELEKTRO_ANLAENGUNG", 40.0, eVarSaveDwg);
    // Both directions must end alike: the part is turned until its first step is positive, so P5
    // is 100 for the shift of -100 as well.
    for (double shift : {100.0, -100.0}) {
        auto part = twoEnds(AcGePoint3d(500.0, shift, 0.0), AcGeVector3d::kXAxis, 200.0, 200.0);
        EXPECT_EQ(part->wasBinIch(), eEtage) << shift;
        EXPECT_EQ(part->getBauteilArt(), eArtEtage);
        EXPECT_EQ(part->getParameterDouble(5), 100.0) << shift;
        EXPECT_EQ(part->getParameterDouble(6), 0.0);
        EXPECT_EQ(part->getParameterDouble(17), 40.0);
        // Again: the same type, now with a positive first step.
        EXPECT_EQ(part->wasBinIch(), eEtage);
        EXPECT_EQ(part->getParameterDouble(5), 100.0);
        const qenDbCableTrayAnschluss& a0 = *part->getKanalAnschluss(0);
        const qenDbCableTrayAnschluss& a1 = *part->getKanalAnschluss(1);
        EXPECT_TRUE(a0.getNormal().isEqualTo(-AcGeVector3d::kXAxis)) << "the ends keep facing out";
        EXPECT_TRUE(a1.getNormal().isEqualTo(AcGeVector3d::kXAxis));
    }
}

TEST_F(CableTrayWasBinIch, AnOffsetUpwardsTurnsTheSectionByAQuarter)
{
    auto part = std::make_unique<qenDbCableTray>();
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                         200.0, 60.0);
    // The far end lies 80 higher, along the section's Y axis, so the shift runs across the height
    // of 60 and not across the width of 200.
    tressatest::placeEnd(*part->addAnschluss(), AcGePoint3d(500.0, 0.0, 80.0), AcGeVector3d::kXAxis,
                         AcGeVector3d::kZAxis, 200.0, 60.0);
    EXPECT_EQ(part->wasBinIch(), eEtage);
    EXPECT_EQ(part->getParameterDouble(5), 80.0);
    // Width and height have changed places, 200 x 60 becoming 60 x 200, so the step of 80 now runs
    // along the width like a sideways one.
    EXPECT_EQ(part->getAnschlussBreite(0), 60.0);
    EXPECT_EQ(part->getAnschlussHoehe(0), 200.0);
    EXPECT_EQ(part->getAnschlussBreite(1), 60.0);
    EXPECT_TRUE(part->getKanalAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
}

TEST_F(CableTrayWasBinIch, AnglesKeepTheTypeAndSmallAnglesCountAsStraight)
{
    const double c = std::cos(std::numbers::pi / 4.0), s = std::sin(std::numbers::pi / 4.0);
    auto angled = twoEnds(AcGePoint3d(600.0, 200.0, 0.0), AcGeVector3d(c, s, 0.0), 200.0, 200.0);
    // The type is set beforehand because the ends alone do not give it: the unset part below has
    // the same ends and answers -1.
    angled->setBauteilTyp(eWinkel);
    // 11 and 12 are marks: finding them again afterwards shows that an angle's P5 and P6 are not
    // overwritten.
    angled->setParameterDouble(5, 11.0);
    angled->setParameterDouble(6, 12.0);
    EXPECT_EQ(angled->wasBinIch(), eWinkel);
    EXPECT_NEAR(angled->getParameterDouble(15), 45.0, 1e-9);
    EXPECT_EQ(angled->getParameterDouble(5), 11.0);
    EXPECT_EQ(angled->getParameterDouble(6), 12.0);
    auto unset = twoEnds(AcGePoint3d(600.0, 200.0, 0.0), AcGeVector3d(c, s, 0.0), 200.0, 200.0);
    EXPECT_EQ(unset->wasBinIch(), -1) << "bends are not recognised";

    // Half a degree in radians. P15 is in degrees and must come out as exactly 0, not as 0.5.
    const double a = 0.5 * std::numbers::pi / 180.0;
    auto nearlyStraight = twoEnds(AcGePoint3d(1500.0, 0.0, 0.0), AcGeVector3d(std::cos(a), std::sin(a), 0.0), 200.0,
                                  200.0);
    nearlyStraight->wasBinIch();
    EXPECT_EQ(nearlyStraight->getParameterDouble(15), 0.0);
}

TEST_F(CableTrayWasBinIch, StubsKeepTheirTypeAndLoseTheExtension)
{
    // Straight and 100 long, these ends alone would make a short straight piece; the type set
    // before the call takes precedence.
    auto stub = twoEnds(AcGePoint3d(100.0, 0.0, 0.0), AcGeVector3d::kXAxis, 200.0, 200.0);
    stub->setBauteilTyp(eStutzen);
    stub->setParameterDouble(17, 30.0);
    EXPECT_EQ(stub->wasBinIch(), eStutzen);
    EXPECT_EQ(stub->getParameterDouble(17), 0.0);

    qenDbCableTray single;
    tressatest::placeEnd(*single.addAnschluss(), AcGePoint3d::kOrigin, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                         200.0, 60.0);
    EXPECT_EQ(single.wasBinIch(), -1);
}

TEST_F(CableTrayWasBinIch, TeesAndCrossesMeasureTheirBranch)
{
    vars->make(L"ELEKTRO_ANLAENGUNG", 40.0, eVarSaveDwg);
    auto tee = twoEnds(AcGePoint3d(1000.0, 0.0, 0.0), AcGeVector3d::kXAxis, 300.0, 300.0);
    // The branch 100 wide leaves at x = 400 towards +Y, its end 500 from the run's axis.
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(400.0, 500.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    tee->setParameterDouble(11, 20.0);
    EXPECT_EQ(tee->wasBinIch(), eTStueck);
    EXPECT_EQ(tee->getBauteilArt(), eArtAbzweig);
    EXPECT_EQ(tee->getParameterDouble(0), 140.0) << "2 x 20 + 100 + 2 x the stored extension 0";
    EXPECT_EQ(tee->getParameterDouble(8), 100.0);
    // The branch ends 500 from the run's axis and the run is 300 wide, so 500 - 150 = 350 remain
    // outside its wall.
    EXPECT_EQ(tee->getParameterDouble(10), 350.0);
    EXPECT_EQ(tee->getParameterDouble(9), 350.0) << "500 to end 1's side axis, less half its width";
    // A tee does not take the drawing's extension of 40 as reducers and offsets do.
    EXPECT_EQ(tee->getParameterDouble(17), 0.0);

    // The same part gets a fourth end. The tee type found before does not stick, unlike a stub's
    // or an angle's, and the part is recognised anew.
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(700.0, -500.0, 0.0), -AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    EXPECT_EQ(tee->wasBinIch(), eKreuzung);
    EXPECT_EQ(tee->getBauteilArt(), eArtDoppelabzweig);
}

TEST_F(CableTrayWasBinIch, BranchAxesThatMissAreMeasuredToTheirClosestPoints)
{
    auto tee = twoEnds(AcGePoint3d(1000.0, 0.0, 0.0), AcGeVector3d::kXAxis, 300.0, 300.0);
    // The branch axis passes 80 above the run: the axes are skew.
    tressatest::placeEnd(*tee->addAnschluss(), AcGePoint3d(400.0, 500.0, 80.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    EXPECT_EQ(tee->wasBinIch(), eTStueck);
    // The axes come closest at (400, 0, 0) and (400, 0, 80). The second point is 500 from the
    // branch's end, less half the run's width of 300: 350, as if the axes met.
    EXPECT_EQ(tee->getParameterDouble(10), 350.0);
    // Only a finite value is asked of P9 here, which rules out an infinite or undefined result
    // from axes without an intersection.
    EXPECT_TRUE(std::isfinite(tee->getParameterDouble(9)));
}
