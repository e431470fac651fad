// Take-off of fittings: guide-vane counts, bends and elbows by both rules, fitting-length and
// vane remarks, T-piece billing, profile transitions; the extra rows of guide vanes and divider
// plates.
#include "DuctTakeOffTestSupport.h"

#include "dravik/reporting/qenDuctTrennblech.h"

// Checks the take-off figures that duct parts report for billing, first the bare vane count and
// then whole rows built from parts with hand-computed surfaces. Each fixture test builds a part,
// sets its numbered parameters and connections, and asks for a row under DIN (oenorm false) or
// ÖNORM (true). Lengths go in as millimetres and surfaces come out in square metres, hence the
// division by 1e6. Measured surface and billed surface are checked separately, because minimums
// and doubling touch only the billed one. Extra vanes and divider plates are asked for through
// their own row methods.
TEST(DuctVanes, StandardCountByWidthAndAngle)
{
    struct Case {
        bool oenorm;
        double breite;
        double winkel;
        int count;
    };
    // The pairs sit on both sides of each step. With oenorm false the count changes between 399
    // and 400, 800 and 801, and 1600 and 1601, and even 10 degrees gets a vane. With oenorm true
    // the angle counts too: 1000 wide gets one vane at 90 degrees but none at 45.
    const Case cases[] = {
        {true, 1000.0, 90.0, 1}, {true, 1000.0, 45.0, 0}, {true, 1251.0, 90.0, 2}, {true, 399.0, 90.0, 0},
        {true, 1250.0, 60.0, 1}, {false, 399.0, 90.0, 0}, {false, 400.0, 10.0, 1}, {false, 800.0, 90.0, 1},
        {false, 801.0, 90.0, 2}, {false, 1600.0, 90.0, 2}, {false, 1601.0, 90.0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qenDbDuct::calcLeitblechAnzahl(c.oenorm, c.breite, c.winkel), c.count)
            << c.oenorm << " " << c.breite << " " << c.winkel;
}

namespace {

// A rectangular bend or elbow of the type: P15 the angle, P11 the inner radius, P5/P6 the legs.
struct BendMaker : DuctTakeOffTest {
    using DuctTakeOffTest::straightDuct;
};

// Builds an unplaced 90 degree part that the caller owns. Leaving vanes at -1 hands the count to
// the rule, so a 600 wide DIN bend reports one vane; any other value used here is taken as the
// actual count.
std::unique_ptr<qenDbDuct> bend(int typ, double width, double height, double legs = 50.0, int vanes = -1)
{
    // The using-declaration in BendMaker makes the fixture's helper callable from this free
    // function, which is no member of the fixture.
    auto duct = BendMaker::straightDuct(typ, 500.0, KanalflanschRechteckig, width, height);
    // P3 takes the height and P4 the width, the reverse of the argument order. The expected dimA
    // and dimB depend on this.
    duct->setParameterDouble(3, height);
    duct->setParameterDouble(4, width);
    duct->setParameterDouble(5, legs);
    duct->setParameterDouble(6, legs);
    duct->setParameterDouble(11, 100.0);
    duct->setParameterDouble(15, 90.0);
    duct->setParameterInt(2, vanes);
    return duct;
}

}  // namespace

TEST_F(DuctTakeOffTest, BendsAndElbowsByBothRules)
{
    const kanalAufmassEntry din = bend(5, 600.0, 400.0)->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_DOUBLE_EQ(din.stueckliste.dimA, 400.0);
    EXPECT_DOUBLE_EQ(din.stueckliste.dimB, 600.0);
    EXPECT_DOUBLE_EQ(din.dimE, 50.0);
    EXPECT_DOUBLE_EQ(din.dimF, 50.0);
    EXPECT_DOUBLE_EQ(din.dimR1, 100.0);
    EXPECT_DOUBLE_EQ(din.dimW, 90.0);
    EXPECT_EQ(din.stueckliste.dimL, 0.0) << "a bend has no L";
    // DIN develops the outer arc, radius 600 + 100, and adds both legs of 50: 1099.6 + 100 =
    // 1199.6. Times the perimeter of 2000 this gives about 2.40 m².
    const double s = kPi / 2.0 * 700.0 + 100.0;
    EXPECT_NEAR(s, 1199.6, 0.05);
    EXPECT_NEAR(din.flaeche, 2000.0 * s / 1e6, 1e-12);
    EXPECT_NEAR(din.abrechnungsFlaeche, 2.40, 0.005);
    EXPECT_DOUBLE_EQ(din.abrechnungsFlaeche, din.flaeche);

    const kanalAufmassEntry oe = bend(5, 600.0, 400.0)->getAufmassDaten(false, true, 0.0, CString());
    // The two rules swap the sides: DIN puts the height in dimA and the width in dimB, ÖNORM the
    // other way round.
    EXPECT_DOUBLE_EQ(oe.stueckliste.dimA, 600.0);
    EXPECT_DOUBLE_EQ(oe.stueckliste.dimB, 400.0);
    EXPECT_DOUBLE_EQ(oe.dimE1, 50.0);
    EXPECT_DOUBLE_EQ(oe.dimE2, 50.0);
    // ÖNORM takes the quarter arc over the width alone and adds the inner radius twice as straight
    // length: 942.5 + 200 + 100 = 1242.5.
    const double so = 600.0 * kPi / 2.0 + 200.0 + 100.0;
    EXPECT_NEAR(so, 1242.5, 0.05);
    EXPECT_NEAR(oe.flaeche, 2000.0 * so / 1e6, 1e-12);
    EXPECT_DOUBLE_EQ(oe.abrechnungsFlaeche, oe.flaeche) << "not doubled";

    // The 150 side triggers the doubling. The length is 235.6 + 200 + 400 = 835.6 and the
    // perimeter 900, so 0.752 m² is billed as about 1.504. Doubling comes before the minimum here;
    // the other order would give 2.0.
    const kanalAufmassEntry small = bend(5, 150.0, 300.0, 200.0)->getAufmassDaten(false, true, 0.0, CString());
    EXPECT_DOUBLE_EQ(small.abrechnungsFlaeche, std::max(2.0 * small.flaeche, 1.0));
    EXPECT_GT(2.0 * small.flaeche, 1.0) << "the doubled surface is above the minimum here";

    const kanalAufmassEntry elbow = bend(7, 600.0, 150.0)->getAufmassDaten(false, true, 0.0, CString());
    // An elbow has no arc, so its length is twice the width, twice the inner radius and both legs:
    // 1200 + 200 + 100 = 1500. Times the perimeter of 1500 that is 2.25 m², billed as 4.5 under
    // ÖNORM.
    EXPECT_NEAR(elbow.flaeche, 2.0 * (600.0 + 150.0) * (2.0 * 600.0 + 200.0 + 100.0) / 1e6, 1e-12);
    EXPECT_DOUBLE_EQ(elbow.abrechnungsFlaeche, std::max(2.0 * elbow.flaeche, 1.0)) << "a side under 200: doubled";
    const kanalAufmassEntry elbowDin = bend(7, 600.0, 150.0)->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_DOUBLE_EQ(elbowDin.abrechnungsFlaeche, std::max(elbowDin.flaeche, 1.0)) << "DIN does not double";
}

TEST_F(DuctTakeOffTest, BendRemarksOfFittingLengthsAndVanes)
{
    auto lengths = bend(5, 300.0, 300.0);
    // The two ends get different lengths so that a mix-up shows. End 1 feeds e (e2 under ÖNORM)
    // and end 0 feeds f (e1), each added to the leg of 50.
    lengths->getKanalAnschluss(1)->setPasslaenge(30.0);
    lengths->getKanalAnschluss(0)->setPasslaenge(20.0);
    kanalAufmassEntry e = lengths->getAufmassDaten(true, false, 0.0, CString());
    EXPECT_DOUBLE_EQ(e.dimE, 80.0);
    EXPECT_DOUBLE_EQ(e.dimF, 70.0);
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"\nmit Passlänge 30.0 mm an e\nmit Passlänge 20.0 mm an f"));
    e = lengths->getAufmassDaten(true, true, 0.0, CString());
    EXPECT_DOUBLE_EQ(e.dimE2, 80.0);
    EXPECT_DOUBLE_EQ(e.dimE1, 70.0);
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"\nmit Passlänge 30.0 mm an e2\nmit Passlänge 20.0 mm an e1"));
    e = lengths->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_DOUBLE_EQ(e.dimE, 50.0) << "without mitPasslaenge";
    EXPECT_EQ(e.stueckliste.bemerkung, CString());
    EXPECT_EQ(e.leitblechAnzahl, 0) << "i2 -1 under 400: no vanes, no line";

    // The standard count for 600 under DIN is one, so of three vanes two are reported as
    // additional. With the standard count alone the remark drops that second half.
    e = bend(5, 600.0, 400.0, 50.0, 3)->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"\nhat 3 Leitblech(e), davon 2 zusätzlich"));
    EXPECT_EQ(e.leitblechAnzahl, 3);
    e = bend(5, 600.0, 400.0)->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"\nhat 1 Leitblech(e)"));
    EXPECT_EQ(e.leitblechAnzahl, 1);
    e = bend(7, 600.0, 400.0, 50.0, 3)->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.leitblechAnzahl, 3);
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"\nhat 3 Leitblech(e), davon 2 zusätzlich"));
}

TEST_F(DuctTakeOffTest, TPieceMinimumsAndRoundTeeWithoutRecord)
{
    auto tee = part(17, 300.0, KanalflanschRechteckig, 200.0, 100.0);
    addBranch(*tee, 150.0, KanalflanschRechteckig, 100.0, 100.0);
    tee->setParameterDouble(9, 300.0);
    const kanalAufmassEntry din = tee->getAufmassDaten(false, false, 0.0, CString());
    const kanalAufmassEntry oe = tee->getAufmassDaten(false, true, 0.0, CString());
    // Main run and branch add up: 600 × 300 plus 400 × 300 is 0.18 + 0.12 = 0.3 m². The ÖNORM bill
    // is the minimum of 0.5, so the 100 sides do not double a T-piece; doubling would give 0.6.
    EXPECT_NEAR(din.flaeche, 0.3, 1e-12);
    EXPECT_NEAR(oe.flaeche, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(din.abrechnungsFlaeche, 1.0);
    EXPECT_DOUBLE_EQ(oe.abrechnungsFlaeche, 0.5);
    EXPECT_DOUBLE_EQ(din.dimM, 300.0);
    EXPECT_DOUBLE_EQ(oe.dimH, 300.0);
    EXPECT_DOUBLE_EQ(din.laenge2, 0.3);

    // A round tee whose record is no round tee record: no branch length, the main run alone.
    auto round = part(109, 600.0, KanalflanschRund, 250.0, 250.0);
    addBranch(*round, 300.0, KanalflanschRund, 160.0, 160.0);
    round->setMaterialId(roundRecord(L"R250", 250.0));
    round->setParameterDouble(20, 20.0);
    round->setIsoRecordId(isoRecord(L"Kautschuk", L"K"));
    const kanalAufmassEntry r = round->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(r.laenge2, 0.0);
    // The insulation of 20 counts on both sides of the pipe, so the diameter is 250 + 2 × 20 =
    // 290. The result of about 0.55 m² is billed without being raised to 1.0.
    EXPECT_NEAR(r.isoFlaeche, 600.0 * 290.0 * kPi / 1e6, 1e-12);
    EXPECT_NEAR(r.isoAbrechnungsFlaeche, r.isoFlaeche, 1e-12) << "DIN: round insulation as measured";
    EXPECT_DOUBLE_EQ(r.stueckliste.dimD, 250.0);
    EXPECT_DOUBLE_EQ(r.dimF, 160.0);
}

TEST_F(DuctTakeOffTest, ProfileTransitionPerimeterAndWallThickness)
{
    auto transition = [&]() {
        auto duct = part(11, 500.0, KanalflanschRechteckig, 200.0, 150.0);
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(1);
        end->setVerbindungsTyp(KanalflanschRund);
        end->setDn(250.0);
        end->setBreite(250.0);
        return duct;
    };
    kanalAufmassEntry e = transition()->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_DOUBLE_EQ(e.stueckliste.dimA, 150.0);
    EXPECT_DOUBLE_EQ(e.stueckliste.dimB, 200.0);
    // The larger of the two end perimeters counts: the rectangle has 700, the circle 785.398, cut
    // to whole millimetres.
    EXPECT_NEAR(e.flaeche, 785.0 * 500.0 / 1e6, 1e-12) << "P = 785 (785.398 truncated)";
    EXPECT_DOUBLE_EQ(e.stueckliste.dimD, 249.0) << "no partner: 1 mm wall";
    EXPECT_DOUBLE_EQ(e.abrechnungsFlaeche, 1.0);
    // The 150 side doubles the bill after the minimum has been applied: 0.3925 rises to 1.0 and
    // then to 2.0. Doubling first would end at 1.0, so the order differs from that of the bends.
    EXPECT_DOUBLE_EQ(transition()->getAufmassDaten(false, true, 0.0, CString()).abrechnungsFlaeche, 2.0);

    struct Case {
        double dicke;
        double dimD;
    };
    for (const Case& c : {Case{0.0, 249.0}, Case{2.0, 248.0}}) {
        auto pipe = part(100, 1000.0, KanalflanschRund, 250.0, 250.0);
        pipe->setMaterialId(roundRecord(L"R250", 250.0, c.dicke));
        // Starts at -1 so that a recorded thickness of 0.0 is seen to be written by the call and
        // not left over.
        double dicke = -1.0;
        pipe->getMaterialNameAndThickness(dicke);
        ASSERT_DOUBLE_EQ(dicke, c.dicke);
        // The pipe has to be in model space before the join, which refers to it by object id. A
        // recorded wall of 0 falls back to 1 mm (249), while 2 mm gives 248.
        const AcDbObjectId pipeId = addToModelSpace(pipe.release());
        auto duct = transition();
        join(*duct, 1, pipeId, 0);
        EXPECT_DOUBLE_EQ(duct->getAufmassDaten(false, false, 0.0, CString()).stueckliste.dimD, c.dimD) << c.dicke;
    }
}

TEST_F(DuctTakeOffTest, GuideVaneRowsBeyondTheStandardCount)
{
    // DIN grants two vanes at a width of 1000, so the third is what makes this part yield filled
    // rows.
    auto wide = bend(5, 1000.0, 400.0, 50.0, 3);
    const kanalAufmassEntry vane = wide->getLeitblechMassen(0, false);
    EXPECT_EQ(vane.stueckliste.bauteilTyp, 26);
    EXPECT_EQ(vane.kuerzel, CString(L"LB"));
    EXPECT_TRUE(vane.formstueck);
    EXPECT_DOUBLE_EQ(vane.stueckliste.dimA, 400.0);
    // Three vanes split the width into four equal gaps, and the row index counts from the inner
    // radius. Index 0 lies at 250 + 100 = 350, index 2 at 750 + 100 = 850.
    EXPECT_NEAR(vane.stueckliste.dimL, kPi / 2.0 * (1000.0 / 4.0 + 100.0), 1e-9);
    EXPECT_NEAR(vane.stueckliste.dimL, 549.8, 0.05);
    EXPECT_NEAR(vane.flaeche, vane.stueckliste.dimL * 400.0 / 1e6, 1e-12);
    EXPECT_DOUBLE_EQ(vane.abrechnungsFlaeche, 1.0);
    EXPECT_NEAR(wide->getLeitblechMassen(2, false).stueckliste.dimL, kPi / 2.0 * 850.0, 1e-9);

    // Two equals the standard count and -1 asks for it, so neither has an extra vane. The row
    // keeps its type and code but carries no sizes and bills nothing, not even the minimum.
    for (int vanes : {2, -1}) {
        const kanalAufmassEntry bare = bend(5, 1000.0, 400.0, 50.0, vanes)->getLeitblechMassen(0, false);
        EXPECT_EQ(bare.stueckliste.bauteilTyp, 26) << vanes;
        EXPECT_EQ(bare.kuerzel, CString(L"LB")) << vanes;
        EXPECT_EQ(bare.stueckliste.dimA, 0.0) << vanes;
        EXPECT_EQ(bare.stueckliste.dimL, 0.0) << vanes;
        EXPECT_EQ(bare.flaeche, 0.0) << vanes;
        EXPECT_EQ(bare.abrechnungsFlaeche, 0.0) << vanes;
    }
}

TEST_F(DuctTakeOffTest, DividerPlateRowsFromThePartNotTheLastDraw)
{
    auto duct = part(1, 3000.0, KanalflanschRechteckig, 2400.0, 600.0);
    ASSERT_EQ(duct->getTrennblechSpan(), 0.0) << "never drawn";
    EXPECT_DOUBLE_EQ(qenDuctTrennblech::of(*duct).span, 600.0);
    // A length above zero replaces the part's own, giving 2500 × 600 = 1.5 m². Zero means the
    // part's length, to which the fitting length is added only when the first flag is set: 3000 +
    // 40.
    kanalAufmassEntry e = duct->getTrennblechMassen(false, false, 2500.0);
    EXPECT_EQ(e.stueckliste.bauteilTyp, 22);
    EXPECT_EQ(e.kuerzel, CString(L"TR"));
    EXPECT_DOUBLE_EQ(e.stueckliste.dimB, 600.0);
    EXPECT_DOUBLE_EQ(e.stueckliste.dimL, 2500.0);
    EXPECT_NEAR(e.flaeche, 1.5, 1e-12);
    EXPECT_NEAR(e.abrechnungsFlaeche, 1.5, 1e-12);
    duct->getKanalAnschluss(0)->setPasslaenge(40.0);
    e = duct->getTrennblechMassen(true, false, 0.0);
    EXPECT_DOUBLE_EQ(e.stueckliste.dimL, 3040.0);
    EXPECT_DOUBLE_EQ(duct->getTrennblechMassen(false, false, 0.0).stueckliste.dimL, 3000.0);
    const kanalAufmassEntry run = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_GE(run.stueckliste.bemerkung.Find(L"hat Trennblech"), 0) << "the undrawn duct has its plate";

    // A narrow duct has no plate: the row bills nothing.
    auto narrow = part(1, 3000.0, KanalflanschRechteckig, 800.0, 600.0);
    e = narrow->getTrennblechMassen(false, false, 0.0);
    EXPECT_EQ(e.stueckliste.dimB, 0.0);
    EXPECT_EQ(e.flaeche, 0.0);
    EXPECT_EQ(e.abrechnungsFlaeche, 0.0);
    EXPECT_EQ(narrow->getAufmassDaten(false, false, 0.0, CString()).stueckliste.bemerkung.Find(L"Trennblech"), -1);

    // The spacing from the drawing variable: at 700 the narrow duct gets one too.
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    // The variable is created when setting it fails. This step stays last because the checks above
    // rely on the spacing in force before it.
    if (!vars->set(L"KANAL_TRENNBLECH_ABSTAND", 700.0, eVarSaveDwg))
        vars->make(L"KANAL_TRENNBLECH_ABSTAND", 700.0, eVarSaveDwg);
    EXPECT_DOUBLE_EQ(narrow->getTrennblechMassen(false, false, 0.0).stueckliste.dimB, 600.0);
}

TEST_F(DuctTakeOffTest, YPieceMeasuresAlikeByBothRules)
{
    struct Case {
        double trunk;
        double P;
        double offset;
    };
    // Legs of 300 with a gap of 100: a trunk of 800 holds them, one of 600 does not.
    for (const Case& c : {Case{800.0, 2000.0, 150.0}, Case{600.0, 1800.0, 50.0}}) {
        // Legs and gap need 300 + 100 + 300 = 700. The perimeter uses the larger of that and the
        // trunk: 2 × (800 + 200) = 2000, or 2 × (700 + 200) = 1800 for the trunk of 600.
        auto y = part(19, 600.0, KanalflanschRechteckig, c.trunk, 200.0, 300.0, 200.0);
        addBranch(*y, 600.0, KanalflanschRechteckig, 300.0, 200.0);
        y->setParameterDouble(9, 100.0);
        y->setParameterDouble(5, 50.0);
        y->setParameterDouble(24, 700.0);
        // The slanted length uses the larger sideways shift of the two sides. With P5 at 50 on one
        // side, the other shifts by 800 - 700 + 50 = 150, or by 50 for the trunk of 600.
        const double s = std::sqrt(600.0 * 600.0 + c.offset * c.offset);
        for (bool oenorm : {false, true}) {
            const kanalAufmassEntry e = y->getAufmassDaten(false, oenorm, 0.0, CString());
            EXPECT_NEAR(e.flaeche, c.P * s / 1e6, 1e-12) << c.trunk << " " << oenorm;
            EXPECT_DOUBLE_EQ(e.abrechnungsFlaeche, std::max(e.flaeche, 1.0));
            EXPECT_DOUBLE_EQ(e.dimM, 100.0);
            EXPECT_DOUBLE_EQ(oenorm ? e.stueckliste.dimA : e.stueckliste.dimB, c.trunk);
            EXPECT_DOUBLE_EQ(oenorm ? e.dimC2 : e.dimH, 300.0);
            EXPECT_DOUBLE_EQ(oenorm ? e.dimY : e.dimE, 50.0);
            EXPECT_DOUBLE_EQ(e.laenge1, 0.7);
        }
    }
}
