// Editing a duct part: bend angles, moving, extending and cutting its ends with cut-outs in the
// way, parameters and realigning to partners.
#include "DravikTestFixture.h"

#include <numbers>

// Edits ducts through their public setters and checks the return code together with the resulting
// points, length and cut-outs. Most tests start from a straight duct running from the origin along
// X, so expected positions are plain X values. The point setters answer 1 or 0, while the
// parameter and angle setters answer an Acad status. A 0 does not always mean that nothing moved,
// so the tests check the geometry as well. Cut-out positions are local to the duct's start, and
// moving the start therefore changes them.
class DuctEditing : public DravikTest {
protected:
    // Gives the cut-out's coordinate along the duct, measured from the start point; the second
    // coordinate is read and dropped.
    static double localX(const qenDbDuct& duct, int slot)
    {
        double x = 0.0, y = 0.0;
        duct.getKanalAusschnitt(slot)->getLocalCoordinatesIntern(x, y);
        return x;
    }
};

TEST_F(DuctEditing, AZeroAngleKeepsTheBendParameters)
{
    auto duct = straightDuct(5, 1000.0);
    // Gives the parameters distinct values, 50, 60 and 110, so that an overwritten or swapped one
    // shows.
    for (int p : {5, 6, 11})
        duct->setParameterDouble(p, 10.0 * p);
    // The call succeeds, yet 1, 2 and 3 must not reach the parameters.
    EXPECT_EQ(duct->setAnschlussWinkel(0, 1, 0.0, 1.0, 2.0, 3.0), Acad::eOk);
    for (int p : {5, 6, 11})
        EXPECT_DOUBLE_EQ(duct->getParameterDouble(p), 10.0 * p);
    // The angle is not zero here, but with 3 in place of 1 as the second index the call is
    // refused.
    EXPECT_EQ(duct->setAnschlussWinkel(0, 3, 0.5, 1.0, 2.0, 3.0), Acad::eInvalidInput);
    // A quarter turn does store its values: parameter 11 goes from 110 to the last argument, 50.
    EXPECT_EQ(duct->setAnschlussWinkel(0, 1, std::numbers::pi / 2.0, 100.0, 100.0, 50.0), Acad::eOk);
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(11), 50.0);
    // The outlet turned a quarter about the inlet's Y axis: its normal stands across the inlet's.
    EXPECT_NEAR(duct->getKanalAnschluss(0)->getNormal().dotProduct(duct->getKanalAnschluss(1)->getNormal()), 0.0,
                1e-9);
}

TEST_F(DuctEditing, EndPointNeedsAHundredMillimetres)
{
    auto duct = straightDuct(1, 1000.0);
    // One millimetre short of the limit: the call answers 0 and the end stays at 1000.
    EXPECT_EQ(duct->setEndPoint(AcGePoint3d(99.0, 0.0, 0.0)), 0);
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(1000.0, 0.0, 0.0)));
    // An unchanged point counts as success here, whereas setPossibleEndpoint answers 0 for it.
    EXPECT_EQ(duct->setEndPoint(AcGePoint3d(1000.0, 0.0, 0.0)), 1) << "unchanged";
    // The limit itself is allowed, and parameter 0 follows the new length.
    EXPECT_EQ(duct->setEndPoint(AcGePoint3d(100.0, 0.0, 0.0)), 1);
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(100.0, 0.0, 0.0)));
    EXPECT_DOUBLE_EQ(duct->getParameterDouble(0), 100.0);
    EXPECT_EQ(duct->getBauteilTyp(), 3) << "a short piece now";
}

TEST_F(DuctEditing, StartPointKeepsCutoutsInside)
{
    auto duct = straightDuct(1, 2000.0);
    // 200 wide and centred at 1500, the cut-out covers 1400 to 1600 along the duct.
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1500.0, 100.0, 0.0, 0.0, false);
    // A start at 1450 would fall inside the cut-out, so the move is refused and the local
    // coordinate stays as well.
    EXPECT_EQ(duct->setStartPoint(AcGePoint3d(2000.0 - 550.0, 0.0, 0.0)), 0);
    EXPECT_TRUE(duct->startPoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_DOUBLE_EQ(localX(*duct, 0), 1500.0);
    // A start at 1350 lies 50 before the near edge at 1400 and is accepted.
    EXPECT_EQ(duct->setStartPoint(AcGePoint3d(2000.0 - 650.0, 0.0, 0.0)), 1);
    EXPECT_TRUE(duct->startPoint().isEqualTo(AcGePoint3d(1350.0, 0.0, 0.0)));
    // The cut-out keeps its place in space, so its local coordinate drops by the distance moved:
    // 1500 - 1350 = 150.
    EXPECT_DOUBLE_EQ(localX(*duct, 0), 150.0);
}

TEST_F(DuctEditing, PossibleEndPointStopsBehindTheLastCutout)
{
    auto duct = straightDuct(1, 2000.0);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1500.0, 100.0, 0.0, 0.0, false);
    // 1200 would cut the opening off. The end goes to the nearest allowed point instead, and the
    // answer is still 1.
    EXPECT_EQ(duct->setPossibleEndpoint(AcGePoint3d(1200.0, 0.0, 0.0)), 1);
    EXPECT_NEAR(duct->endPoint().x, 1625.0, 1e-9) << "far edge 1600 plus 25";
    EXPECT_NEAR(duct->length(), 1625.0, 1e-9) << "the geometry follows";
    EXPECT_EQ(duct->setPossibleEndpoint(AcGePoint3d(1625.0, 0.0, 0.0)), 0) << "unchanged";
    EXPECT_EQ(duct->setPossibleEndpoint(AcGePoint3d(2500.0, 0.0, 0.0)), 1);
    EXPECT_NEAR(duct->endPoint().x, 2500.0, 1e-9);
    // Behind the start: the end stops 100 mm from the start.
    EXPECT_EQ(duct->setPossibleEndpoint(AcGePoint3d(-300.0, 0.0, 0.0)), 0);
    // The end went from 2500 to 100 although the call answered 0, so here 0 means the wish was not
    // met, not that the duct is unchanged.
    EXPECT_NEAR(duct->endPoint().x, 100.0, 1e-9);
}

TEST_F(DuctEditing, PossibleStartPointShiftsTheCutouts)
{
    auto duct = straightDuct(1, 2000.0);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1500.0, 100.0, 0.0, 0.0, false);
    // The start moves back by 500, which adds 500 both to the cut-out's local coordinate and to
    // the length.
    EXPECT_EQ(duct->setPossibleStartpoint(AcGePoint3d(-500.0, 0.0, 0.0)), 1);
    EXPECT_DOUBLE_EQ(localX(*duct, 0), 2000.0);
    EXPECT_NEAR(duct->length(), 2500.0, 1e-9);
}

TEST_F(DuctEditing, CutStartPointRemovesTheCutoutsItReaches)
{
    auto duct = straightDuct(1, 2000.0);
    // The cut-outs cover 200 to 400, 650 to 850 and 800 to 1000.
    for (double x : {300.0, 750.0, 900.0})
        duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, x, 100.0, 0.0, 0.0, false);
    // Remembers the object before the cut, to prove later that the survivor itself moved from slot
    // 2 to slot 0 and was not rebuilt.
    qenDbDuctAusschnitt* kept = duct->getKanalAusschnitt(2);
    // A refused cut must leave all three cut-outs in place.
    EXPECT_EQ(duct->cutStartpoint(AcGePoint3d(1950.0, 0.0, 0.0)), 0) << "50 from the end";
    EXPECT_EQ(duct->getAusschnittCount(), 3);
    // 700 lies beyond the first cut-out and inside the second, but before the third one's near
    // edge at 800, so two of them go.
    EXPECT_EQ(duct->cutStartpoint(AcGePoint3d(700.0, 0.0, 0.0)), 1);
    EXPECT_EQ(duct->getAusschnittCount(), 1);
    EXPECT_EQ(duct->getKanalAusschnitt(0), kept);
    EXPECT_TRUE(duct->startPoint().isEqualTo(AcGePoint3d(700.0, 0.0, 0.0)));
}

TEST_F(DuctEditing, CutEndPointRemovesTheCutoutsBeyond)
{
    auto duct = straightDuct(1, 2000.0);
    for (double x : {300.0, 1500.0})
        duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, x, 100.0, 0.0, 0.0, false);
    // 1450 falls inside the second cut-out, 1400 to 1600. The first keeps its coordinate because
    // the start does not move.
    EXPECT_EQ(duct->cutEndpoint(AcGePoint3d(1450.0, 0.0, 0.0)), 1);
    EXPECT_EQ(duct->getAusschnittCount(), 1);
    EXPECT_DOUBLE_EQ(localX(*duct, 0), 300.0);
}

TEST_F(DuctEditing, SetLengthRecomputesTheGeometry)
{
    auto duct = straightDuct(1, 2000.0);
    // The start stays and the end moves; the part's point follows to the new middle, 750.
    duct->setLength(1500.0, false);
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(1500.0, 0.0, 0.0)));
    EXPECT_TRUE(duct->getPoint().isEqualTo(AcGePoint3d(750.0, 0.0, 0.0)));
}

TEST_F(DuctEditing, ParameterIndexesAreChecked)
{
    auto duct = straightDuct(1, 2000.0);
    EXPECT_EQ(duct->setParameterDouble(32, 1.0), Acad::eInvalidInput);
    EXPECT_EQ(duct->setParameterDouble(-1, 1.0), Acad::eInvalidInput);
    EXPECT_EQ(duct->setParameterInt(7, 5), Acad::eOk);
    EXPECT_EQ(duct->getParameterInt(7), 5);
    // For the integers 7 is still accepted and 8 is refused, a much shorter range than for the
    // doubles.
    EXPECT_EQ(duct->setParameterInt(8, 5), Acad::eInvalidInput);
}

TEST_F(DuctEditing, RealignMovesOntoLivePartnersOnly)
{
    auto first = straightDuct(1, 1000.0);
    auto second = straightDuct(1, 1000.0);
    // Leaves a gap of 10 between the first duct's end at 1000 and the second one's start.
    second->transformBy(AcGeMatrix3d::translation(AcGeVector3d(1010.0, 0.0, 0.0)));
    const AcDbObjectId secondId = addToModelSpace(second.release());
    // The link is set on the first duct only, and that is enough for realign.
    first->getKanalAnschluss(1)->setConnection(secondId, 0);
    EXPECT_EQ(first->realign(), 1);
    EXPECT_TRUE(first->endPoint().isEqualTo(AcGePoint3d(1010.0, 0.0, 0.0)));
    {
        // The inner block closes the partner again before realign has to look at it.
        AcDbObjectPointer<qenDbDuct> partner(secondId, AcDb::kForWrite);
        ASSERT_EQ(partner.openStatus(), Acad::eOk);
        partner->erase();
    }
    // Puts the end back by hand. Had it stayed at 1010, a wrong move onto the erased partner would
    // go unnoticed.
    first->getKanalAnschluss(1)->setPosition(AcGePoint3d(1000.0, 0.0, 0.0));
    EXPECT_EQ(first->realign(), 0);
    EXPECT_TRUE(first->endPoint().isEqualTo(AcGePoint3d(1000.0, 0.0, 0.0)));
}

TEST_F(DuctEditing, ExtensibleEndsAndSwitches)
{
    auto duct = straightDuct(1, 2000.0);
    qenDbDuctAusschnitt* cut = duct->addAusschnitt(100.0, 1000.0, 100.0, 0.0, 0.0, false);
    EXPECT_TRUE(duct->kannVerlaengertWerden(duct->getKanalAnschluss(1)));
    EXPECT_FALSE(duct->kannVerlaengertWerden(cut));
    duct->setIsoDicke(30.0);
    EXPECT_DOUBLE_EQ(duct->isoDicke(), 30.0);
    // A static value shared by the ducts, which outlives this test; it is therefore set to 2000
    // again at the end.
    qenDbDuct::setTrennblechAbstand(1500.0);
    EXPECT_DOUBLE_EQ(qenDbDuct::getTrennblechAbstand(), 1500.0);
    qenDbDuct::setTrennblechAbstand(2000.0);
}

TEST_F(DuctEditing, MovingTheEndOfABranchCarriesTheBranchAlong)
{
    qenDbDuct branch;
    branch.setBauteilTyp(17);
    // The order of adding decides the roles: index 0 is the start, 1 the end and 2 the branch.
    const AcGePoint3d positions[3] = {{0.0, 0.0, 0.0}, {1000.0, 0.0, 0.0}, {500.0, 300.0, 0.0}};
    for (const AcGePoint3d& p : positions) {
        qenDbDuctAnschluss* end = branch.addAnschluss();
        end->setVerbindungsTyp(KanalflanschRechteckig);
        end->setBreite(200.0);
        end->setHoehe(200.0);
        end->setPosition(p);
    }
    // The end moves by 200 in X and the branch with it, from 500 to 700, while its distance of 300
    // from the run stays.
    ASSERT_EQ(branch.setEndPoint(AcGePoint3d(1200.0, 0.0, 0.0)), 1);
    EXPECT_TRUE(branch.endPoint().isEqualTo(AcGePoint3d(1200.0, 0.0, 0.0)));
    EXPECT_TRUE(branch.abzweigpoint().isEqualTo(AcGePoint3d(700.0, 300.0, 0.0)));
    // The ends face outward along the run and the branch faces away from it.
    EXPECT_TRUE(branch.getKanalAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
    EXPECT_TRUE(branch.getKanalAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(branch.getKanalAnschluss(2)->getNormal().isEqualTo(AcGeVector3d::kYAxis));
    // The part's point is the foot of the branch on the run, not the run's middle, which would be
    // 600.
    EXPECT_TRUE(branch.getPoint().isEqualTo(AcGePoint3d(700.0, 0.0, 0.0)));
}
