// The cable-tray part's lists of ends and cut-outs, its parameters and simple queries, its names
// and the leg lengths of angle fittings.
#include "TressaTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <cmath>

using CableTrayLists = TressaTest;

// The room for ends and cut-outs is fixed: an add past the last place answers nullptr and leaves
// the count alone, so callers have to test the pointer.
TEST_F(CableTrayLists, TheListsAreFullAtFourEndsAndThirtyTwoCutOuts)
{
    qenDbCableTray tray;
    for (int i = 0; i < 4; ++i) {
        qenDbCableTrayAnschluss* end = tray.addAnschluss();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->getParent(), &tray);
        EXPECT_EQ(end->getSwpNr(), i);
        EXPECT_EQ(end->getVerbindungsTyp(), qenDbCableTray::kVerbindungsTyp);
    }
    EXPECT_EQ(tray.addAnschluss(), nullptr);
    EXPECT_EQ(tray.getAnschlussCount(false), 4);
    for (int i = 0; i < 32; ++i)
        ASSERT_NE(tray.addAusschnitt(), nullptr) << i;
    EXPECT_EQ(tray.addAusschnitt(), nullptr);
    EXPECT_EQ(tray.getAusschnittAnzahl(), 32);
    EXPECT_EQ(tray.getKanalAusschnitt(0)->getVerbindungsTyp(), qenDbCableTray::kVerbindungsTyp);

    // By index: ends first, then cut-outs; nothing outside.
    EXPECT_EQ(tray.getAnschlussCount(true), 36);
    EXPECT_EQ(tray.getAnschluss(3), tray.getKanalAnschluss(3));
    EXPECT_EQ(tray.getAnschluss(4), tray.getKanalAusschnitt(0));
    EXPECT_EQ(tray.getAnschluss(35), tray.getKanalAusschnitt(31));
    EXPECT_EQ(tray.getAnschluss(36), nullptr);
    EXPECT_EQ(tray.getAnschluss(-1), nullptr);
    EXPECT_EQ(tray.getKanalAnschluss(4), nullptr);
    EXPECT_EQ(tray.getKanalAusschnitt(32), nullptr);
    EXPECT_TRUE(tray.isAusschnitt(tray.getKanalAusschnitt(5)));
    EXPECT_FALSE(tray.isAusschnitt(tray.getKanalAnschluss(0)));
}

// Index -1 stands for every cut-out. The second argument chooses between marking, which keeps
// places and indexes, and reorganising, which also removes what is marked.
TEST_F(CableTrayLists, ErasingCutOutsMarksThemAndReorganisingClosesTheGaps)
{
    qenDbCableTray tray;
    EXPECT_EQ(tray.eraseAusschnitt(-1, false), Acad::eInvalidInput) << "no cut-outs";
    for (int i = 0; i < 3; ++i)
        tray.addAusschnitt()->setLocalCoordinates(i * 100.0, 0.0, 0.0, false);
    // Resets the flag, since the dirty state checked below could otherwise stem from something
    // other than the erasing.
    tray.setGraphicsDirty(false, false);
    EXPECT_EQ(tray.eraseAusschnitt(3, false), Acad::eInvalidInput);
    ASSERT_EQ(tray.eraseAusschnitt(-1, false), Acad::eOk);
    EXPECT_EQ(tray.getAusschnittAnzahl(), 3);
    EXPECT_TRUE(tray.isGraphicsDirty());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(tray.getKanalAusschnitt(i)->isMarkedErased());
    // None is written.
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(tray.dwgOutFields(&filer), Acad::eOk);
    // Back to the start of the written data; without this the second part would read from where
    // the writing stopped.
    filer.rewind();
    qenDbCableTray read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.getAusschnittAnzahl(), 0);

    qenDbCableTray one;
    for (int i = 0; i < 4; ++i)
        one.addAusschnitt()->setLocalCoordinates(i * 100.0, 0.0, 0.0, false);
    // The four lie at 0, 100, 200 and 300. Marking 100 moves nothing, so index 2 is still 200; the
    // reorganising then drops both, and 300 comes to stand at index 1.
    ASSERT_EQ(one.eraseAusschnitt(1, false), Acad::eOk);
    ASSERT_EQ(one.eraseAusschnitt(2, true), Acad::eOk);
    ASSERT_EQ(one.getAusschnittAnzahl(), 2);
    double x = 0.0, y = 0.0;
    one.getKanalAusschnitt(1)->getLocalCoordinatesIntern(x, y);
    EXPECT_EQ(x, 300.0);
    EXPECT_EQ(one.getKanalAusschnitt(2), nullptr);
    // This part has no ends, so the common index begins with the cut-outs and 2 is past the last
    // one.
    EXPECT_EQ(one.getAnschluss(2), nullptr);
}

TEST_F(CableTrayLists, SettersRefuseIndexesOutsideTheirRange)
{
    qenDbCableTray tray;
    for (int index : {-1, 32})
        EXPECT_EQ(tray.setParameterDouble(index, 1.0), Acad::eInvalidInput) << index;
    for (int index : {-1, 8})
        EXPECT_EQ(tray.setParameterInt(index, 1), Acad::eInvalidInput) << index;
    EXPECT_EQ(tray.setParameterDouble(31, 4.5), Acad::eOk);
    EXPECT_EQ(tray.getParameterDouble(31), 4.5);
    EXPECT_EQ(tray.setParameterInt(7, 3), Acad::eOk);
    EXPECT_EQ(tray.getParameterInt(7), 3);
    // Unlike setting, reading outside the range reports no error; the 0.0 looks the same as a
    // stored zero.
    EXPECT_EQ(tray.getParameterDouble(32), 0.0);
}

// The part stores one open side; given an end and a direction, the call answers the index as seen
// from there. With 2 stored, the end's Y gives 2, X 1, -Y 0 and -X 3, one step per quarter turn. A
// direction that is none of these, or an end that does not exist, gives back the stored index.
TEST_F(CableTrayLists, TheOpenSideSeenAlongADirectionOfAnEndsFrame)
{
    auto tray = straightTray(1000.0);
    const qenDbCableTrayAnschluss& end = *tray->getKanalAnschluss(0);
    ASSERT_EQ(tray->getIndexOpenSide(), 2);
    EXPECT_EQ(tray->getIndexOpenSide(0, end.getYVec()), 2);
    EXPECT_EQ(tray->getIndexOpenSide(0, end.getXVec()), 1);
    EXPECT_EQ(tray->getIndexOpenSide(0, -end.getYVec()), 0);
    EXPECT_EQ(tray->getIndexOpenSide(0, -end.getXVec()), 3);
    EXPECT_EQ(tray->getIndexOpenSide(0, end.getNormal()), 2) << "none of the four";
    EXPECT_EQ(tray->getIndexOpenSide(5, end.getXVec()), 2) << "no such end";
}

TEST_F(CableTrayLists, WidthsHeightsAndTheBranchPointsByIndex)
{
    auto part = tray(AcGePoint3d::kOrigin, AcGePoint3d(1000.0, 0.0, 0.0), 300.0, 60.0, 200.0);
    qenDbCableTray* tray = part.get();
    // 300 is the width of end 0 and also the larger of the two, so this line leaves open which of
    // them -1 stands for.
    EXPECT_EQ(tray->getAnschlussBreite(-1), 300.0);
    EXPECT_EQ(tray->getAnschlussBreite(1), 200.0);
    EXPECT_EQ(tray->getAnschlussHoehe(0), 60.0);
    EXPECT_EQ(tray->getAnschlussBreite(2), 0.0);
    EXPECT_EQ(tray->getMaxAnschlussBreite(), 300.0);
    // Without ends 2 and 3 the branch points are undefined.
    EXPECT_TRUE(qenDbCableTray::isUndefined(tray->abzweigpoint()));
    EXPECT_TRUE(qenDbCableTray::isUndefined(tray->abzweig2point()));
    // The branch point follows the third end at once, with no updateGeometry in between.
    tressatest::placeEnd(*tray->addAnschluss(), AcGePoint3d(500.0, 200.0, 0.0), AcGeVector3d::kYAxis,
                         AcGeVector3d::kZAxis, 100.0, 60.0);
    EXPECT_EQ(tray->abzweigpoint(), AcGePoint3d(500.0, 200.0, 0.0));
    EXPECT_TRUE(qenDbCableTray::isUndefined(tray->abzweig2point()));
    // The nearest end by distance: end 2 lies about 54 away, end 0 about 503 and end 1 about 541.
    // A part without ends answers -1.
    EXPECT_EQ(tray->anschlussIndex(AcGePoint3d(480.0, 150.0, 0.0)), 2);
    EXPECT_EQ(qenDbCableTray().anschlussIndex(AcGePoint3d::kOrigin), -1);
}

TEST_F(CableTrayLists, TheEndNearestToALineAmongFreeEndsAndCutOuts)
{
    auto tray = straightTray(2000.0);
    qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
    tressatest::placeEnd(*cut, AcGePoint3d(1000.0, 0.0, 30.0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, 100.0,
                         100.0);
    int index = -7;
    const AcGeVector3d down = -AcGeVector3d::kZAxis;
    // The line runs down at x = 1010, 10 beside the cut-out at x = 1000. The index 2 is the common
    // one: two ends, then the cut-out.
    EXPECT_EQ(tray->getAnschlussOn(index, AcGePoint3d(1010.0, 0.0, 500.0), down, false, 0, true), cut);
    EXPECT_EQ(index, 2);
    // Without cut-outs: end 1 lies 990 from the line, end 0 1010.
    EXPECT_EQ(tray->getAnschlussOn(index, AcGePoint3d(1010.0, 0.0, 500.0), down, false, 0, false),
              tray->getKanalAnschluss(1));
    EXPECT_EQ(index, 1);
    // Within a quarter of the width: 10 is within 25, 30 is not.
    EXPECT_EQ(tray->getAnschlussOn(index, AcGePoint3d(1010.0, 0.0, 500.0), down, false, 1, true), cut);
    // Set to a value that is no index, to show that a search without a hit leaves the argument
    // alone.
    index = -7;
    EXPECT_EQ(tray->getAnschlussOn(index, AcGePoint3d(970.0, 0.0, 500.0), down, false, 1, true), nullptr);
    EXPECT_EQ(index, -7);
    // Erased cut-outs and, with onlyFree, capped ends are skipped.
    tray->getKanalAnschluss(0)->setHasDeckel(true);
    // End 0 lies right on the line but is capped, so end 1 is found from 2000 away.
    EXPECT_EQ(tray->getAnschlussOn(index, AcGePoint3d(0.0, 0.0, 500.0), down, true, 0, false),
              tray->getKanalAnschluss(1));
    tray->eraseAusschnitt(0, false);
    EXPECT_NE(tray->getAnschlussOn(index, AcGePoint3d(1000.0, 0.0, 500.0), down, false, 0, true), cut);
}

TEST_F(CableTrayLists, FittingLengthsAndExtensionsByPartType)
{
    auto tray = straightTray(2000.0);
    tray->getKanalAnschluss(0)->setPasslaenge(30.0);
    tray->getKanalAnschluss(1)->setPasslaenge(-4.0);
    // 30 and -4 would add up to 26; the negative length counts as nothing, as it does for end 1 of
    // the bend below.
    EXPECT_EQ(tray->getPasslaenge(1), 30.0) << "a straight part: both ends";
    // Three different values, so the result tells which parameter was read: for bends and angles 5
    // at end 1 and 6 at end 0, for eUebergangSym and eKreuzung 17 at both.
    tray->setParameterDouble(5, 11.0);
    tray->setParameterDouble(6, 12.0);
    tray->setParameterDouble(17, 13.0);
    struct Case {
        elektroBauteilTyp typ;
        double atEnd1;
        double atEnd0;
    };
    for (const Case& c : {Case{eBogen, 11.0, 12.0}, Case{eWinkel, 11.0, 12.0}, Case{eUebergangSym, 13.0, 13.0},
                          Case{eKreuzung, 13.0, 13.0}, Case{eKabelKanal, 0.0, 0.0}, Case{eStutzen, 0.0, 0.0}}) {
        tray->setBauteilTyp(c.typ);
        EXPECT_EQ(tray->getAnlaengung(true), c.atEnd1) << c.typ;
        EXPECT_EQ(tray->getAnlaengung(false), c.atEnd0) << c.typ;
    }
    tray->setBauteilTyp(eBogen);
    EXPECT_EQ(tray->getPasslaenge(0), 30.0);
    EXPECT_EQ(tray->getPasslaenge(1), 0.0);
}

TEST_F(CableTrayLists, QueriesOfTheConnectedObjectProtocol)
{
    auto straight = straightTray(2000.0);
    EXPECT_EQ(straight->isFormteil(), 0);
    EXPECT_EQ(straight->hasMehrereAnschluesse(), 1);
    EXPECT_EQ(straight->isAbgewinkelt(), 0);
    // Without an angle there is no bend point and midpoint is undefined, while getMittelpunkt
    // gives the middle of the run. Once the angle is set further down, the two agree.
    EXPECT_TRUE(qenDbCableTray::isUndefined(straight->midpoint()));
    EXPECT_EQ(straight->getMittelpunkt(), AcGePoint3d(1000.0, 0.0, 0.0));
    EXPECT_EQ(straight->startpoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(straight->endpoint(), AcGePoint3d(2000.0, 0.0, 0.0));
    EXPECT_EQ(straight->isoDicke(), 0.0);
    straight->setIsoDicke(40.0);
    EXPECT_EQ(straight->isoDicke(), 0.0);
    EXPECT_TRUE(straight->getZusatzText().IsEmpty());
    straight->setKennzahl(5);
    EXPECT_EQ(straight->getAuxInt(), 5);
    EXPECT_EQ(straight->getName(), L"Kabelrinne");
    // An angle in parameter 15 is enough to make the part count as angled; its type is not
    // touched.
    straight->setParameterDouble(15, 30.0);
    EXPECT_EQ(straight->isAbgewinkelt(), 1);
    EXPECT_EQ(straight->midpoint(), straight->getMittelpunkt());

    qenDbCableTray lonely;
    EXPECT_TRUE(qenDbCableTray::isUndefined(lonely.startpoint()));
    EXPECT_EQ(lonely.length(), 0.0);
    EXPECT_EQ(lonely.isFormteil(), 1) << "type -1 is a fitting";
    EXPECT_EQ(lonely.getMaxAnschlussBreite(), 0.0);
}

// The type is passed in, while style, open side and the divider in parameter 20 come from the
// part. The style names the straight pieces; open side 1 or 3 adds "vertikal" to the bend and the
// angle. An unknown style gives an empty name, so with a divider the suffix is left with its
// leading blank.
TEST_F(CableTrayLists, NamesByTypeStyleOpenSideAndDivider)
{
    qenDbCableTray tray;
    struct Case {
        elektroBauteilTyp typ;
        elektroBauteilStyle style;
        char openSide;
        double divider;
        const wchar_t* name;
        const wchar_t* kuerzel;
    };
    const Case cases[] = {
        {eKabelKanal, eKabelrinne, 2, 0.0, L"Kabelrinne", L"L"},
        {eKabelKanalKurz, eKabelleiter, 2, 0.0, L"Kabelleiter", L"LT"},
        {eKabelKanal, eWandkanal, 2, 0.0, L"Wandkanal", L"L"},
        {eKabelKanal, eBodenkanal, 2, 0.0, L"Bodenkanal", L"L"},
        {eKabelKanal, static_cast<elektroBauteilStyle>(7), 2, 0.0, L"", L"L"},
        {eKabelKanal, eKabelrinne, 2, 60.0, L"Kabelrinne mit Trennsteg", L"L"},
        {eKabelKanal, static_cast<elektroBauteilStyle>(7), 2, 60.0, L" mit Trennsteg", L"L"},
        {eStutzen, eKabelrinne, 2, 0.0, L"Kanalstutzen", L"SU"},
        {eBogen, eKabelrinne, 2, 0.0, L"Bogen", L"BS"},
        {eBogen, eKabelrinne, 1, 0.0, L"Bogen vertikal", L"BS"},
        {eWinkel, eKabelrinne, 3, 0.0, L"Winkel vertikal", L"WS"},
        {eUebergangAsym, eKabelrinne, 2, 0.0, L"Übergang", L"UA"},
        {eEtage, eKabelrinne, 2, 0.0, L"Etage", L"ES"},
        {eTStueck, eKabelrinne, 2, 0.0, L"T-Stück", L"TG"},
        {eKreuzung, eKabelrinne, 2, 0.0, L"Kreuzung", L"TD"},
        {static_cast<elektroBauteilTyp>(11), eKabelrinne, 2, 0.0, L"undefiniert", L"?"},
    };
    for (const Case& c : cases) {
        tray.setBauteilStyle(c.style);
        tray.setIndexOpenSide(c.openSide);
        tray.setParameterDouble(20, c.divider);
        EXPECT_EQ(tray.bauteilTypString(c.typ), c.name) << c.typ << " " << c.style;
        EXPECT_EQ(tray.bauteilTypKuerzel(c.typ), c.kuerzel) << c.typ;
    }
    // A type outside 1 to 10 leaves the kind.
    tray.setBauteilTyp(eEtage);
    tray.setBauteilTyp(static_cast<elektroBauteilTyp>(42));
    EXPECT_EQ(tray.getBauteilArt(), eArtEtage);
    EXPECT_EQ(tray.isEtage(), 1);
}

TEST(CableTrayAngleFitting, ExtensionsAndLegLengths)
{
    struct Case {
        double b1, b2, winkel, radius;
        double anl1, anl2, s1, s2;
    };
    // In the first row the legs are 100 + 200 / 2 = 200 and 100 + 300 / 2 = 250, the radius plus
    // half the other width. The third row is the second with its widths swapped, and the results
    // swap with them.
    const Case cases[] = {
        {300.0, 200.0, 90.0, 100.0, 0.0, 0.0, 200.0, 250.0},
        {400.0, 100.0, 45.0, 50.0, 0.0, 259.0, 150.5, 253.96},
        {100.0, 400.0, 45.0, 50.0, 259.0, 0.0, 253.96, 150.5},
    };
    for (const Case& c : cases) {
        // Started at -1, so that an output the function does not write cannot pass for a 0
        // expected in the table.
        double anl1 = -1.0, anl2 = -1.0, s1 = -1.0, s2 = -1.0;
        checkEFRichtungsAenderung(c.b1, c.b2, c.winkel, c.radius, 0.0, anl1, anl2, s1, s2);
        EXPECT_EQ(anl1, c.anl1) << c.b1 << " " << c.b2;
        EXPECT_EQ(anl2, c.anl2) << c.b1 << " " << c.b2;
        EXPECT_NEAR(s1, c.s1, 0.005) << c.b1 << " " << c.b2;
        EXPECT_NEAR(s2, c.s2, 0.005) << c.b1 << " " << c.b2;
    }
}
