// Take-off of run parts: straight ducts (type by length, ONORM billing, over-measuring, cut-out
// remarks, divider plate), parts without a worker, insulation, slope and the drawing unit.
#include "DuctTakeOffTestSupport.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"
#include "dravik/reporting/qenDuctGewicht.h"

// Runs getAufmassDaten on parts placed along X and checks the record it returns against sums
// worked out by hand. The part's type, its end sizes, its joined neighbours and its catalogue and
// insulation records all feed that result, so each test sets these up before the call. Lengths and
// sizes come out in millimetres, while laenge1 is in metres and surfaces are in square metres. The
// call's first two arguments add the fitting lengths and select the ONORM rules; a third argument
// above 0 replaces the measured length. Some results also depend on the drawing variable
// KANAL_UEBERMESSEN.
TEST_F(DuctTakeOffTest, RectangularStraightDuctIsAPieceUpToItsLimit)
{
    struct Case {
        double length;
        double passlaenge;
        bool mitPasslaenge;
        int typ;
        bool formstueck;
        double dimL;
    };
    // Without fitting lengths 900 is still a piece and 901 a duct. With them, both ends are added,
    // 1000 + 2 x 25 = 1050, and that is still a piece, while 1060 + 50 = 1110 is a duct. The last
    // row has fitting lengths that are not asked for, so its 1000 is judged by the lower limit.
    const Case cases[] = {
        {900.0, 0.0, false, 3, true, 900.0},   {901.0, 0.0, false, 1, false, 901.0},
        {1000.0, 25.0, true, 3, true, 1050.0}, {1060.0, 25.0, true, 1, false, 1110.0},
        {1000.0, 25.0, false, 1, false, 1000.0},
    };
    for (const Case& c : cases) {
        auto duct = part(1, c.length, KanalflanschRechteckig, 400.0, 300.0);
        duct->getKanalAnschluss(0)->setPasslaenge(c.passlaenge);
        duct->getKanalAnschluss(1)->setPasslaenge(c.passlaenge);
        const kanalAufmassEntry e = duct->getAufmassDaten(c.mitPasslaenge, false, 0.0, CString());
        EXPECT_EQ(e.stueckliste.bauteilTyp, c.typ) << c.length;
        EXPECT_EQ(e.formstueck, c.formstueck) << c.length;
        EXPECT_DOUBLE_EQ(e.stueckliste.dimL, c.dimL) << c.length;
        EXPECT_DOUBLE_EQ(e.stueckliste.dimA, 300.0) << "A is the smaller side";
        EXPECT_DOUBLE_EQ(e.stueckliste.dimB, 400.0);
        // The perimeter is 2 x (400 + 300) = 1400 mm; times 900 mm this gives 1.26 square metres.
        EXPECT_NEAR(e.flaeche, 1400.0 * c.dimL / 1e6, 1e-12);
        // The billed surface has a floor of 1.0. The smallest surface here is 1.26, so the
        // measured value is billed in each row.
        EXPECT_DOUBLE_EQ(e.abrechnungsFlaeche, std::max(e.flaeche, 1.0));
        EXPECT_EQ(e.kuerzel, qenDbDuct::bauteilTypKuerzel(c.typ));
        // The flag reports that the end has a fitting length, whether or not it was added; the
        // remark appears only when it was asked for. The last row separates the two.
        EXPECT_TRUE(e.hatPasslaenge[0] == (c.passlaenge > 0.0));
        // The remark names the sum of both ends, 2 x 25 = 50.0 mm.
        const bool remark = e.stueckliste.bemerkung.Find(L"mit Passlänge 50.0 mm") >= 0;
        EXPECT_EQ(remark, c.mitPasslaenge) << c.length;
    }
}

TEST_F(DuctTakeOffTest, OenormShortStraightDuctIsBilledOverFourHundredWithSurcharge)
{
    auto duct = part(1, 350.0, KanalflanschRechteckig, 300.0, 500.0);
    const kanalAufmassEntry e = duct->getAufmassDaten(false, true, 0.0, CString());
    EXPECT_DOUBLE_EQ(e.stueckliste.dimA, 300.0);
    EXPECT_DOUBLE_EQ(e.stueckliste.dimB, 500.0);
    EXPECT_NEAR(e.flaeche, 1600.0 * 350.0 / 1e6, 1e-12);
    // The surface stays as measured, 1600 x 350 / 1e6 = 0.56, but billing takes at least 400 mm of
    // length and the factor 1.5: 1600 x 400 / 1e6 x 1.5 = 0.96.
    EXPECT_NEAR(e.abrechnungsFlaeche, 0.96, 1e-12);
    EXPECT_EQ(e.stueckliste.bauteilTyp, 3);
    EXPECT_TRUE(e.formstueck);

    // Long ducts: 1.5 up to 900 mm, as measured beyond; the small section makes it a fitting.
    auto mid = part(1, 800.0, KanalflanschRechteckig, 300.0, 500.0);
    // At 800 mm the real length is billed, still with the factor: 1.28 x 1.5 = 1.92.
    EXPECT_NEAR(mid->getAufmassDaten(false, true, 0.0, CString()).abrechnungsFlaeche, 1600.0 * 800.0 / 1e6 * 1.5, 1e-12);
    const kanalAufmassEntry big = part(1, 2000.0, KanalflanschRechteckig, 300.0, 500.0)->getAufmassDaten(false, true, 0.0, CString());
    EXPECT_NEAR(big.abrechnungsFlaeche, 3.2, 1e-12);
    EXPECT_FALSE(big.formstueck);
    // Same length as the duct above; only the side of 150 instead of 300 turns it into a fitting.
    EXPECT_TRUE(part(1, 2000.0, KanalflanschRechteckig, 150.0, 500.0)->getAufmassDaten(false, true, 0.0, CString()).formstueck);

    // A given length replaces the measured one.
    const kanalAufmassEntry given = part(1, 2000.0, KanalflanschRechteckig, 300.0, 500.0)->getAufmassDaten(false, false, 1234.0, CString());
    // The given length is in millimetres and sets both dimL and, divided by 1000, laenge1.
    EXPECT_DOUBLE_EQ(given.stueckliste.dimL, 1234.0);
    EXPECT_DOUBLE_EQ(given.laenge1, 1.234);
}

// Each axis centre lies 150 beyond its end of the duct, so over-measuring adds 2 x 150 to the
// rounded 2500 and gives 2800. Generic bends are over-measured whatever the variable says; article
// bends only when it is not 0.
TEST_F(DuctTakeOffTest, RoundDuctReachesTheAxisCentresOfGenericBends)
{
    const AcDbObjectId generic = roundRecord(L"*");
    const AcDbObjectId article = roundRecord(L"RB200");
    struct Case {
        const char* what;
        AcDbObjectId record;
        int uebermessen;
        double dimL;
    };
    const Case cases[] = {
        {"generic bends, variable 0", generic, 0, 2800.0},
        {"generic bends, variable 1", generic, 1, 2800.0},
        {"article bends, variable 1", article, 1, 2800.0},
        {"article bends, variable 0", article, 0, 2500.0},
    };
    for (const Case& c : cases) {
        setVar(L"KANAL_UEBERMESSEN", c.uebermessen);
        // The two bends face each other: the first has its centre at x = -150, the second at
        // 2650.4.
        const AcDbObjectId before = roundBendAt(AcGePoint3d(0.0, 0.0, 0.0), true, c.record);
        const AcDbObjectId after = roundBendAt(AcGePoint3d(2500.4, 0.0, 0.0), false, c.record);
        {
            // The block ends the read access to the bend before the take-off follows the
            // connection to it.
            AcDbObjectPointer<qenDbDuct> bend(before, AcDb::kForRead);
            ASSERT_TRUE(bend->hasMidpoint());
            ASSERT_NEAR(bend->midpoint().distanceTo(AcGePoint3d(-150.0, 0.0, 0.0)), 0.0, 1e-9);
        }
        auto duct = part(100, 2500.4, KanalflanschRund, 200.0, 200.0);
        join(*duct, 0, before, 0);
        join(*duct, 1, after, 0);
        const kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
        EXPECT_DOUBLE_EQ(e.stueckliste.dimL, c.dimL) << c.what;
        EXPECT_DOUBLE_EQ(e.stueckliste.dimD, 200.0) << c.what;
        // Over-measuring changes the length but not the surface, which stays at 200 x pi x 2500 /
        // 1e6, about 1.571.
        EXPECT_NEAR(e.flaeche, 200.0 * kPi * 2500.0 / 1e6, 1e-9) << "the surface of the part itself";
        const stuecklisteEntry row = duct->getStuecklisteDaten(CString());
        // The parts-list row counts the duct in metres and includes the over-measuring, so 2800
        // becomes 2.8.
        EXPECT_DOUBLE_EQ(row.menge, c.dimL == 2800.0 ? 2.8 : 2.5) << c.what;
    }
}

TEST_F(DuctTakeOffTest, TheDemoRoundDuctIsMeasuredToTheAxisCentreOfItsTee)
{
    // The demo's round run: a rectangle-to-round transition, a duct DN 200 of 1500 whose ends
    // have no sleeves, then the tee DN 200 of 600 from the demo's catalogue line, its branch
    // DN 160 at 250 along it. The 250 of "L 1750" is the over-measuring to the tee's axis centre:
    // the variable cannot be read in the demo, which counts as set.
    AcDbObjectId teeRecord =
        record(L"RundAbzweigStandardV2", L"R=T200::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90");
    auto tee = std::make_unique<qenDbDuct>();
    tee->setBauteilTyp(109);
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(tee->addAnschluss(), nullptr);
    tee->setAnschlussProfil(KanalflanschRund, -1);
    // The tee starts where the duct ends, at x = 1500. The catalogue line must yield an axis
    // centre, because without one there would be nothing to measure to.
    ASSERT_EQ(tee->setDataWithStartPoint(teeRecord, AcGePoint3d(1500.0, 0.0, 0.0), AcGeVector3d::kXAxis,
                                         -AcGeVector3d::kYAxis),
              1);
    ASSERT_TRUE(tee->hasMidpoint());
    EXPECT_NEAR(tee->midpoint().distanceTo(AcGePoint3d(1500.0, 0.0, 0.0)), 250.0, 1e-9);
    const AcDbObjectId teeId = addToModelSpace(tee.release());
    auto transition = part(11, 300.0, KanalflanschRechteckig, 400.0, 200.0, 200.0, 200.0);
    transition->getKanalAnschluss(1)->setVerbindungsTyp(KanalflanschRund);
    // Moves the transition so that its round end 1 lies at the origin, where the duct begins.
    transition->transformBy(AcGeMatrix3d::translation(AcGeVector3d(-300.0, 0.0, 0.0)));
    // With no axis centre this end adds nothing, so the expected length is 1500 + 250 + 0 = 1750.
    ASSERT_FALSE(transition->hasMidpoint()) << "two ends, no angle";
    const AcDbObjectId transitionId = addToModelSpace(transition.release());

    auto duct = part(100, 1500.0, KanalflanschRund, 200.0, 200.0);
    join(*duct, 0, transitionId, 1);
    join(*duct, 1, teeId, 0);
    ASSERT_FALSE(duct->getKanalAnschluss(0)->getPasslaenge() > 0.0);
    ASSERT_FALSE(duct->getKanalAnschluss(1)->getPasslaenge() > 0.0);
    int uebermessen = 0;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    ASSERT_NE(vars, nullptr);
    // Guards the premise of the test: if the variable could be read, the 1750 below would come
    // from its value and not from the default.
    ASSERT_FALSE(vars->get(L"KANAL_UEBERMESSEN", uebermessen, eVarSaveDwgOrCfg)) << "not set, as in the demo";
    EXPECT_DOUBLE_EQ(duct->getAufmassDaten(false, false, 0.0, CString()).stueckliste.dimL, 1750.0);
    EXPECT_DOUBLE_EQ(duct->getAufmassDaten(true, false, 0.0, CString()).stueckliste.dimL, 1750.0)
        << "no fitting lengths to add";
    // With the variable set to 0 an article tee is not over-measured.
    setVar(L"KANAL_UEBERMESSEN", 0);
    EXPECT_DOUBLE_EQ(duct->getAufmassDaten(false, false, 0.0, CString()).stueckliste.dimL, 1500.0);
}

// Round cut-outs are grouped by diameter and rectangular ones by their sides; the position along
// the duct does not count, so those at 300 and 1200 share a line. The round lines come first
// although the cut-outs were added in mixed order.
TEST_F(DuctTakeOffTest, EqualCutOutsAreCountedOnOneLine)
{
    auto duct = part(1, 2000.0, KanalflanschRechteckig, 600.0, 400.0);
    ASSERT_NE(duct->addAusschnitt(100.0, 300.0, 0.0, 0.0, 0.0, false), nullptr);
    ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 600.0, 0.0, 0.0, 0.0, false), nullptr);
    ASSERT_NE(duct->addAusschnitt(160.0, 900.0, 0.0, 0.0, 0.0, false), nullptr);
    ASSERT_NE(duct->addAusschnitt(100.0, 1200.0, 0.0, 0.0, 0.0, false), nullptr);
    ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1500.0, 0.0, 0.0, 0.0, false), nullptr);
    const kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.stueckliste.bemerkung, CString(L"2 runder Ausschnitt 100.0 mm Durchmesser\n"
                                               L"1 runder Ausschnitt 160.0 mm Durchmesser\n"
                                               L"2 rechteckiger Ausschnitt 200.0x100.0 mm"));
}

TEST_F(DuctTakeOffTest, PartsWithoutWorkerKeepOnlyTheCommonFields)
{
    const AcDbObjectId recordId = record(L"RechteckKanalFix", L"R1=K1::200:400:0.8:5:0:0:1500:1:");
    for (int typ : {21, 25}) {
        auto duct = part(typ, 500.0, KanalflanschRechteckig, 400.0, 200.0);
        duct->setMaterialId(recordId);
        duct->getKanalAnschluss(0)->setPasslaenge(10.0);
        // Both options are requested, yet neither leaves a trace in length or rule set, since no
        // worker evaluates them.
        const kanalAufmassEntry e = duct->getAufmassDaten(true, true, 0.0, CString());
        EXPECT_EQ(e.stueckliste.bauteilTyp, -1) << typ;
        EXPECT_EQ(e.kuerzel, qenDbDuct::bauteilTypKuerzel(-1)) << typ;
        // Manufacturer, short name and article come from the catalogue record, so they are filled
        // even without a worker. The material of the same catalogue is not: werkstoff stays empty
        // below.
        EXPECT_EQ(e.stueckliste.herstellerName, CString(L"Blechbau")) << typ;
        EXPECT_EQ(e.stueckliste.herstellerKuerzel, CString(L"BB")) << typ;
        EXPECT_EQ(e.stueckliste.artikel, CString(L"K1")) << typ;
        EXPECT_EQ(e.katalogRecordId, recordId) << typ;
        EXPECT_TRUE(e.hatPasslaenge[0]) << typ;
        EXPECT_FALSE(e.hatPasslaenge[1]) << typ;
        const AcGePoint3d base = duct->getPoint();
        EXPECT_EQ(e.stueckliste.bezugspunkt, (std::array<double, 3>{base.x, base.y, base.z})) << typ;
        EXPECT_EQ(e.stueckliste.dimText, CString()) << typ;
        EXPECT_EQ(e.stueckliste.dimL, 0.0) << typ;
        EXPECT_EQ(e.flaeche, 0.0) << typ;
        EXPECT_EQ(e.werkstoff, CString()) << typ;
        EXPECT_FALSE(e.oenorm) << typ;
    }
}

TEST_F(DuctTakeOffTest, InsulationSurfacesNeedAnInsulationRecord)
{
    auto duct = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    // Parameter 20 is the insulation thickness and 22 the setback. Without an insulation record
    // both have no effect.
    duct->setParameterDouble(20, 30.0);
    duct->setParameterDouble(22, 100.0);
    kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.isoFlaeche, 0.0);
    EXPECT_EQ(e.isoAbrechnungsFlaeche, 0.0);
    EXPECT_EQ(e.isoDicke, 0.0);

    const AcDbObjectId iso = isoRecord(L"Mineralwolle 30", L"MW30", 100.0);
    duct->setIsoRecordId(iso);
    e = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.isoName, CString(L"Mineralwolle 30"));
    EXPECT_EQ(e.isoKurzName, CString(L"MW30"));
    // The thickness is the part's own parameter; the record supplies the names and the density.
    EXPECT_DOUBLE_EQ(e.isoDicke, 30.0);
    EXPECT_NEAR(e.laenge1, 1.9, 1e-12) << "the insulated length leaves out the setback";
    // The insulation adds 30 on each side, so 400 x 200 becomes 460 x 260. The perimeter 1440
    // times the insulated length 2000 - 100 = 1900 gives 2.736 square metres.
    EXPECT_NEAR(e.isoFlaeche, (2.0 * 460.0 + 2.0 * 260.0) * 1900.0 / 1e6, 1e-12);
    EXPECT_NEAR(e.isoAbrechnungsFlaeche, e.isoFlaeche, 1e-12);
    // Thickness in metres times density times surface: 0.03 x 100 x 2.736 = 8.208.
    EXPECT_NEAR(e.isoGewicht, 0.03 * 100.0 * e.isoFlaeche, 1e-12);
}

TEST_F(DuctTakeOffTest, SlopeInPercent)
{
    struct Case {
        AcGePoint3d end;
        double percent;
    };
    // The slope is the rise over the horizontal distance: 1000 over 2000 is 50, and the end at
    // 600, 800 lies 1000 away, so it gives 100. A vertical duct has no horizontal distance and
    // counts as 100.
    const Case cases[] = {{{0.0, 0.0, 100.0}, 100.0}, {{2000.0, 0.0, 0.0}, 0.0}, {{2000.0, 0.0, 1000.0}, 50.0},
                          {{600.0, 800.0, 1000.0}, 100.0}, {{1000.0, 0.0, 1000.0}, 100.0}};
    for (const Case& c : cases) {
        auto duct = part(100, 1000.0, KanalflanschRund, 200.0, 200.0);
        duct->getKanalAnschluss(1)->setPosition(c.end);
        EXPECT_NEAR(calcGefaelleProzent(*duct), c.percent, 1e-9) << c.end.x << " " << c.end.z;
    }
}

TEST_F(DuctTakeOffTest, RunLengthsAreMillimetresInEveryDrawingUnit)
{
    auto U = [](double d) { return d * kPi; };
    // Types whose workers measure the stored length: a metre drawing bills what a millimetre one
    // does, and the millimetre length is not rounded.
    struct Case {
        int typ;
        eVerbindungsTyp profile;
    };
    const Case cases[] = {{55, KanalflanschOval},  {56, KanalflanschOval},  {105, KanalflanschRund},
                          {106, KanalflanschRund}, {107, KanalflanschRund}, {108, KanalflanschRund},
                          {1, KanalflanschRechteckig}, {100, KanalflanschRund}, {5, KanalflanschRechteckig},
                          {104, KanalflanschRund}};
    const AcDbObjectId iso = isoRecord(L"Kautschuk", L"K", 0.0);
    for (const Case& c : cases) {
        kanalAufmassEntry results[2] = {kanalAufmassEntry(false), kanalAufmassEntry(false)};
        for (int metre = 0; metre < 2; ++metre) {
            // In the metre drawing positions and lengths are scaled by 0.001, while end sizes and
            // the insulation thickness stay in millimetres.
            const double u = metre != 0 ? 0.001 : 1.0;
            auto duct = part(c.typ, 500.4 * u, c.profile, 300.0, 200.0, 250.0, 150.0);
            duct->setObjZeinh(u);
            // The sideways offset is a position and so is scaled as well; it must come back as E =
            // 80 mm in both drawings.
            if (c.typ == 107)
                duct->getKanalAnschluss(1)->setPosition(AcGePoint3d(500.4 * u, 80.0 * u, 0.0));
            // These two types are bends and need their angle before the take-off.
            if (c.typ == 5 || c.typ == 104)
                duct->setParameterDouble(15, 90.0);
            duct->setParameterDouble(20, 20.0);
            duct->setIsoRecordId(iso);
            results[metre] = duct->getAufmassDaten(false, false, 0.0, CString());
        }
        const kanalAufmassEntry& mm = results[0];
        const kanalAufmassEntry& m = results[1];
        EXPECT_NEAR(m.laenge1, mm.laenge1, 1e-9) << c.typ;
        EXPECT_NEAR(m.stueckliste.dimL, mm.stueckliste.dimL, 1e-9) << c.typ;
        EXPECT_NEAR(m.flaeche, mm.flaeche, 1e-9) << c.typ;
        EXPECT_NEAR(m.isoFlaeche, mm.isoFlaeche, 1e-9) << c.typ;
        EXPECT_NEAR(m.dimE, mm.dimE, 1e-9) << c.typ;
        // These types report half the distance between the ends, 250.2 mm, which is 0.2502 m. A
        // rounded length would give 0.25 and fail.
        if ((c.typ >= 55 && c.typ <= 56) || (c.typ >= 105 && c.typ <= 106)) {
            EXPECT_NEAR(mm.laenge1, 500.4 / 2.0 / 1000.0, 1e-12) << "unrounded: " << c.typ;
        }
        if (c.typ >= 107 && c.typ <= 108) {
            EXPECT_NEAR(mm.laenge1, 0.5004, 1e-12) << "unrounded: " << c.typ;
        }
        if (c.typ == 107) {
            EXPECT_NEAR(m.dimE, 80.0, 1e-9) << "the offset in millimetres";
        }
        if (c.typ == 104) {
            // The insulated diameter is 300 + 2 x 20 = 340. Each leg is 250.2 + 150 + 20 = 420.2,
            // and the doubled 840.4 is rounded to 840, so the surface is 340 x pi x 840 / 1e6,
            // about 0.897.
            EXPECT_NEAR(mm.isoFlaeche, U(340.0) * std::floor(2.0 * (250.2 + 150.0 + 20.0) + 0.5) / 1e6, 1e-9)
                << "the elbow's insulated length: the distance to the centre, half the DN, the insulation";
        }
    }
}

TEST_F(DuctTakeOffTest, SheetWeightLiningFrameAndFlexibleLength)
{
    // The catalogue's weight per square metre and millimetre of sheet, less the cut-outs.
    const AcDbObjectId recordId = catalogRecordFrom(
        L"RechteckKanalVariabel",
        L"D {\n HstName=Blechbau\n Gewicht=7.85\n Items {\n  R1=V:0.8:1500:100:100:2000:2000:50:50\n }\n}\n");
    auto duct = part(1, 2000.0, KanalflanschRechteckig, 400.0, 200.0);
    duct->setMaterialId(recordId);
    ASSERT_EQ(duct->isArticle(false), 0) << "a variable record: billed by surface";
    ASSERT_NE(duct->addAusschnitt(KanalflanschRechteckig, 100.0, 100.0, 500.0, 0.0, 0.0, 0.0, false), nullptr);
    double dicke = 0.0;
    duct->getMaterialNameAndThickness(dicke);
    ASSERT_DOUBLE_EQ(dicke, 0.8);
    kanalAufmassEntry e = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_NEAR(e.flaeche, 1.2 * 2.0, 1e-12);
    // The cut-out of 100 x 100 takes 0.01 from the sheet for the weight only; flaeche above
    // remains 2.4. The result is 0.8 x 1000 x 2.39 / 10000 x 7.85, about 1.50.
    EXPECT_NEAR(e.gewicht, 0.8 * 1000.0 * (2.4 - 0.01) / 10000.0 * 7.85, 1e-9);
    EXPECT_DOUBLE_EQ(e.blechdicke, 0.8);
    EXPECT_EQ(calcVerbinderGewichtSumme(*duct), 0.0) << "no connector records";

    // The lining of a rectangular duct follows its sheet surfaces.
    duct->setInnenIsoRecordId(isoRecord(L"Akustik 20", L"AK20", 50.0));
    duct->setParameterDouble(21, 20.0);
    e = duct->getAufmassDaten(false, false, 0.0, CString());
    EXPECT_EQ(e.innenIsoName, CString(L"Akustik 20"));
    EXPECT_EQ(e.innenIsoKurzName, CString(L"AK20"));
    // The lining takes over the sheet surface unchanged; its thickness of 20 does not reduce the
    // perimeter and enters only the weight, 0.02 x 50 x 2.4 = 2.4.
    EXPECT_DOUBLE_EQ(e.innenIsoFlaeche, e.flaeche);
    EXPECT_DOUBLE_EQ(e.innenIsoAbrechnungsFlaeche, e.abrechnungsFlaeche);
    EXPECT_NEAR(e.innenIsoGewicht, 0.02 * 50.0 * e.flaeche, 1e-12);

    // A combination frame at an end is named in the remarks.
    auto frame = std::make_unique<qenDbVariant>();
    frame->setBauteilTyp(1704);
    const AcDbObjectId frameId = addToModelSpace(frame.release());
    join(*duct, 1, frameId, 0);
    e = duct->getAufmassDaten(false, false, 0.0, CString());
    // The frame has been given no position number, so the brackets hold none. Find is used because
    // the remark also contains the cut-out from above.
    EXPECT_GE(e.stueckliste.bemerkung.Find(L"auf gemeinsamen Rahmen (Pos.Nr. ) montiert "), 0);

    // The flexible duct's take-off writes its length back as P0.
    auto flex = part(101, 1500.4, KanalflanschRund, 200.0, 200.0);
    // Clearing P0 first proves that the value read afterwards was written by the take-off.
    // getAufmassDaten therefore changes the part for this type, storing 1500.4 as the rounded
    // 1500.
    flex->setParameterDouble(0, 0.0);
    e = flex->getAufmassDaten(false, true, 0.0, CString());
    EXPECT_DOUBLE_EQ(flex->getParameterDouble(0), 1500.0);
    // ONORM was requested in the call; the type overrides it.
    EXPECT_FALSE(e.oenorm) << "the flexible duct is taken off by the DIN rules";
    EXPECT_FALSE(e.formstueck);
    EXPECT_EQ(e.flaeche, 0.0);
}
