// Editing cable-tray parts: sizes and flags, the catalogue record, moving the start and end
// point, layouts and bends, aligning to a reference edge, snapping to partners, placing cut-outs
// and stretching.
#include "TressaTestFixture.h"

#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/project/qenPartsDataDictDecorator.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcGeMatrix3d.h>

#include <cmath>
#include <numbers>

namespace {

const AcGeTol kTol(1e-9, 1e-9);
constexpr double kPi = std::numbers::pi;

bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

double localX(const qenDbCableTrayAusschnitt* cut)
{
    // These are the stored coordinates along the tray and not the position in the drawing, so the
    // tests can tell whether a move changed one or the other.
    double x = 0.0, y = 0.0;
    cut->getLocalCoordinatesIntern(x, y);
    return x;
}

}  // namespace

class CableTrayEditing : public TressaTest {
protected:
    // A 300 x 60 straight tray along X with cut-outs 100 wide on its +X wall at the local x.
    static std::unique_ptr<qenDbCableTray> run(double length, std::initializer_list<double> cuts = {})
    {
        // The y of 30 is half the height of 60, which puts each cut-out at mid-height of its wall.
        auto tray = straightTray(length, 300.0, 60.0);
        for (const double x : cuts)
            tray->addAusschnitt(100.0, 40.0, x, 30.0, 0.0, 0.0);
        return tray;
    }
};

// Index -1 addresses every used slot, while a single index must name one that is in use. A refused
// call leaves the old value, as the width of 300 at end 0 shows.
TEST_F(CableTrayEditing, SizeSettersRefuseBadValuesAndEmptySlots)
{
    auto tray = run(1000.0, {200.0, 400.0, 600.0});
    EXPECT_EQ(tray->setAnschlussBreite(0.0, 0), Acad::eInvalidInput);
    EXPECT_EQ(tray->setAnschlussHoehe(-5.0, 0), Acad::eInvalidInput);
    EXPECT_EQ(tray->setAnschlussBreite(250.0, 2), Acad::eInvalidInput) << "empty slot";
    EXPECT_EQ(tray->setAnschlussBreite(250.0, 4), Acad::eInvalidInput) << "above 3";
    EXPECT_EQ(tray->getAnschlussBreite(0), 300.0);
    ASSERT_EQ(tray->setAnschlussBreite(250.0, -1), Acad::eOk);
    EXPECT_EQ(tray->getAnschlussBreite(0), 250.0);
    EXPECT_EQ(tray->getAnschlussBreite(1), 250.0);
    ASSERT_EQ(tray->setAnschlussHasDeckel(true, 1), Acad::eOk);
    EXPECT_FALSE(tray->getKanalAnschluss(0)->hasDeckel());
    EXPECT_TRUE(tray->getKanalAnschluss(1)->hasDeckel());

    // Three cut-outs fill the slots 0 to 2, so 3 is the first empty one, and 32 lies beyond the
    // slots altogether.
    EXPECT_EQ(tray->setAusschnittBreite(80.0, 3), Acad::eInvalidInput);
    EXPECT_EQ(tray->setAusschnittBreite(80.0, 32), Acad::eInvalidInput);
    ASSERT_EQ(tray->setAusschnittHoehe(35.0, 2), Acad::eOk);
    EXPECT_EQ(tray->getKanalAusschnitt(2)->getHoehe(), 35.0);

    // The angle is in radians and both limits, 0 and a full turn, are allowed. The range is tested
    // for index -1 as well.
    EXPECT_EQ(tray->setAusschnittRotation(2.0 * kPi + 0.001, 0), Acad::eInvalidInput);
    EXPECT_EQ(tray->setAusschnittRotation(-0.001, -1), Acad::eInvalidInput);
    EXPECT_EQ(tray->setAusschnittRotation(kPi, 3), Acad::eInvalidInput);
    ASSERT_EQ(tray->setAusschnittRotation(kPi / 2.0, -1), Acad::eOk) << "every cut-out, up to the first empty slot";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tray->getKanalAusschnitt(i)->getRotation(), kPi / 2.0) << i;
    EXPECT_EQ(tray->setAusschnittRotation(2.0 * kPi, 0), Acad::eOk);
}

// The type of the part decides which parameter a length goes to, and whether it is stored at all.
TEST_F(CableTrayEditing, FittingLengthsExtensionsAndRungs)
{
    auto tray = run(1000.0);
    // Set first so that the next call has something to clear: giving end 0 its length takes the
    // one at end 1 back to 0.
    tray->setPasslaenge(1, 20.0);
    ASSERT_EQ(tray->setPasslaenge(0, 30.0), Acad::eOk);
    EXPECT_EQ(tray->getKanalAnschluss(0)->getPasslaenge(), 30.0);
    EXPECT_EQ(tray->getKanalAnschluss(1)->getPasslaenge(), 0.0) << "a straight part has one fitting length";
    EXPECT_EQ(tray->setPasslaenge(2, 30.0), Acad::eInvalidInput);

    struct Case {
        elektroBauteilTyp typ;
        bool atEnd1;
        int index;
    };
    // A bend keeps the extension at end 1 in parameter 5, and an angle the one at end 0 in
    // parameter 6. The other two types use parameter 17 for the ends tried here. Reading goes
    // through the same choice, so setter and getter must change together.
    for (const Case c : {Case{eBogen, true, 5}, Case{eWinkel, false, 6}, Case{eEtage, true, 17}, Case{eKreuzung, false, 17}}) {
        auto part = run(1000.0);
        part->setBauteilTyp(c.typ);
        part->setAnlaengung(c.atEnd1, 75.0);
        EXPECT_EQ(part->getParameterDouble(c.index), 75.0) << c.typ;
        EXPECT_EQ(part->getAnlaengung(c.atEnd1), 75.0) << c.typ;
    }
    tray->setAnlaengung(true, 75.0);
    for (const int index : {5, 6, 17})
        EXPECT_EQ(tray->getParameterDouble(index), 0.0) << "a straight part has no extension";

    tray->setLadderSpace(300.0);
    tray->setLadderWidth(30.0);
    tray->setPositionTrennstegHoch(120.0);
    tray->setTrennstegHoehe(50.0);
    EXPECT_EQ(tray->getParameterDouble(21), 300.0);
    EXPECT_EQ(tray->getParameterDouble(22), 30.0);
    EXPECT_EQ(tray->getParameterDouble(18), 120.0);
    EXPECT_EQ(tray->getParameterDouble(20), 50.0);
}

// Runs one tray through three record changes in a row. Each step relies on the divider height left
// by the one before, so their order matters.
TEST_F(CableTrayEditing, TheCatalogueRecordGivesStyleRungsAndDivider)
{
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
    ASSERT_NE(dict, nullptr);
    AcDbObjectId dictId;
    {
        AcDbDictionaryPointer named(db->namedObjectsDictionaryId(), AcDb::kForWrite);
        ASSERT_EQ(named->setAt(L"LEITER", dict, dictId), Acad::eOk);
    }
    // Appending needs the dictionary open, so it is closed only after both records exist.
    const auto record = [&](int divider) {
        auto* rec = new qenDbCabletrayDataDictRecord();
        rec->style = eKabelleiter;
        rec->sprossenAbstand = 250.0;
        rec->sprossenBreite = 25.0;
        rec->mitTrennsteg = divider;
        const AcDbObjectId id = dict->appendRec(rec);
        rec->close();
        return id;
    };
    const AcDbObjectId withDivider = record(1);
    const AcDbObjectId without = record(0);
    dict->close();

    auto tray = run(1000.0);
    // The tray takes the record and its owning dictionary together, then copies style and rungs
    // from the record into its own parameters.
    tray->setMaterialId(withDivider);
    EXPECT_EQ(tray->getPartRecId(), withDivider);
    EXPECT_EQ(tray->getPartDictId(), dictId);
    EXPECT_EQ(tray->getBauteilStyle(), eKabelleiter);
    EXPECT_EQ(tray->getParameterDouble(21), 250.0);
    EXPECT_EQ(tray->getParameterDouble(22), 25.0);
    // The record asks for a divider and the tray has no height for one yet, so it takes the 60 of
    // end 0.
    EXPECT_EQ(tray->getParameterDouble(20), 60.0) << "as high as end 0";
    tray->setTrennstegHoehe(40.0);
    tray->setMaterialId(withDivider);
    EXPECT_EQ(tray->getParameterDouble(20), 40.0) << "a divider height already set stays";
    // A record without a divider clears the height, even one that was set by hand.
    tray->setMaterialId(without);
    EXPECT_EQ(tray->getParameterDouble(20), 0.0);
}

// The kind is stored as seen from end 0. Seen from end 1 left and right are exchanged while top
// stays top, so eObenLinks there is stored as eObenRechts.
TEST_F(CableTrayEditing, TheReferenceKindIsSetAsSeenFromAnEnd)
{
    auto tray = run(1000.0);
    ASSERT_TRUE(tray->setBauteilBezugAt(1, eObenLinks));
    EXPECT_EQ(tray->getBauteilBezug(), eObenRechts);
    EXPECT_EQ(tray->getBauteilBezugAt(1), eObenLinks);
    const AcGeVector3d x0 = tray->getKanalAnschluss(0)->getXVec();
    // Half the height of 60 along the tray's Y and half the width of 300 along the X axis of end
    // 0.
    EXPECT_TRUE(tray->getBezugOffset(0).isEqualTo(tray->yVec() * 30.0 + x0 * 150.0, kTol)) << "the offset follows";
    // The call still answers true, so its result does not show that anything was set.
    ASSERT_TRUE(tray->setBauteilBezugAt(2, eUntenMitte));
    EXPECT_EQ(tray->getBauteilBezug(), eObenRechts) << "other ends change nothing";
}

// The cut-out is centred at 1950 and 100 wide, so it reaches exactly to 2000. 1990 would cut into
// it, while 2000 just fits. The cases share one tray, and the refused ones must leave it at 2000
// for the next.
TEST_F(CableTrayEditing, MovingTheEndPointKeepsTheMinimumLengthAndTheCutOuts)
{
    auto tray = run(2000.0, {1950.0});
    struct Case {
        double x;
        int result;
        double end;
    };
    const Case cases[] = {{99.0, 0, 2000.0}, {1990.0, 0, 2000.0}, {2000.0, 1, 2000.0}, {2000.1, 1, 2000.1}};
    for (const Case& c : cases) {
        EXPECT_EQ(tray->setEndpoint(AcGePoint3d(c.x, 0, 0)), c.result) << c.x;
        EXPECT_NEAR(tray->endpoint().x, c.end, 1e-9) << c.x;
    }
    EXPECT_NEAR(tray->getParameterDouble(0), 2000.1, 1e-9) << "laid out again";
    EXPECT_TRUE(tray->getKanalAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kXAxis, kTol));

    // Off the axis the part turns towards the new point.
    auto turned = run(2000.0);
    ASSERT_EQ(turned->setEndpoint(AcGePoint3d(0, 1500, 0)), 1);
    EXPECT_TRUE(turned->richtVec().isEqualTo(AcGeVector3d::kYAxis, kTol));
    EXPECT_TRUE(turned->getKanalAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kYAxis, kTol));
    EXPECT_EQ(turned->getParameterDouble(0), 1500.0);
}

// Local x counts from the start point. Moving the start back by 300 adds 300 to every local x, so
// the cut-outs stay where they are in the drawing: 200 becomes 500 and 1950 becomes 2250.
TEST_F(CableTrayEditing, MovingTheStartPointShiftsTheCutOutsLocalX)
{
    auto tray = run(2000.0, {200.0, 1950.0});
    ASSERT_EQ(tray->setStartpoint(AcGePoint3d(-300, 0, 0)), 1);
    EXPECT_EQ(tray->startpoint(), AcGePoint3d(-300, 0, 0));
    EXPECT_NEAR(localX(tray->getKanalAusschnitt(0)), 500.0, 1e-9);
    EXPECT_NEAR(localX(tray->getKanalAusschnitt(1)), 2250.0, 1e-9);
    EXPECT_EQ(tray->getParameterDouble(0), 2300.0);

    EXPECT_EQ(tray->setStartpoint(AcGePoint3d(1901, 0, 0)), 0) << "99 from the end";

    // Moving the start past half a cut-out would leave it outside the part: refused, nothing
    // changes.
    auto cut = run(2000.0, {200.0});
    // A start at 300 would give the cut-out a local x of -100. At 150 it becomes 50, just half the
    // width, and that is still accepted.
    EXPECT_EQ(cut->setStartpoint(AcGePoint3d(300, 0, 0)), 0);
    EXPECT_EQ(cut->startpoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(localX(cut->getKanalAusschnitt(0)), 200.0);
    ASSERT_EQ(cut->setStartpoint(AcGePoint3d(150, 0, 0)), 1) << "half its width is left";
    EXPECT_NEAR(localX(cut->getKanalAusschnitt(0)), 50.0, 1e-9);
}

// Unlike setEndpoint, which refuses a point that does not fit, this call goes as far towards it as
// the part allows.
TEST_F(CableTrayEditing, ThePossibleEndPointStopsShortOfTheCutOuts)
{
    auto empty = run(2000.0);
    // A result of 0 does not mean that nothing moved: the next call also gives 0, yet shortens the
    // part to 100.
    EXPECT_EQ(empty->setPossibleEndpoint(AcGePoint3d(2000, 0, 0)), 0) << "the length already";
    EXPECT_EQ(empty->setPossibleEndpoint(AcGePoint3d(-500, 0, 0)), 0) << "behind the start";
    EXPECT_TRUE(near(empty->endpoint(), AcGePoint3d(100, 0, 0))) << "the shortest part";
    EXPECT_EQ(empty->setPossibleEndpoint(AcGePoint3d(600, 0, 0)), 1);
    EXPECT_TRUE(near(empty->endpoint(), AcGePoint3d(600, 0, 0)));

    auto tray = run(2000.0, {1000.0});
    // The end asked for lies before the cut-out. The part stops behind its far edge plus a margin
    // of 25, and the result is still 1 because the end did move.
    EXPECT_EQ(tray->setPossibleEndpoint(AcGePoint3d(500, 0, 0)), 1);
    EXPECT_TRUE(near(tray->endpoint(), AcGePoint3d(1075, 0, 0))) << "1000 + 50 + 25";
    tray->updateGeometry();
    EXPECT_EQ(tray->setPossibleEndpoint(AcGePoint3d(2500, 0, 0)), 1) << "lengthening";
    EXPECT_TRUE(near(tray->endpoint(), AcGePoint3d(2500, 0, 0)));

    // From the start: measured from the end point, and local x follows the change in length.
    auto start = run(2000.0, {1000.0});
    // The same margin seen from the other side: 1000 - 50 - 25 = 925. The cut-out keeps its place
    // in the drawing, so its local x falls from 1000 to 75.
    EXPECT_EQ(start->setPossibleStartpoint(AcGePoint3d(1500, 0, 0)), 1);
    EXPECT_TRUE(near(start->startpoint(), AcGePoint3d(925, 0, 0)));
    EXPECT_NEAR(localX(start->getKanalAusschnitt(0)), 75.0, 1e-9);
    EXPECT_EQ(start->setPossibleStartpoint(AcGePoint3d(5000, 0, 0)), 0) << "beyond the end";
    // The shortest part again, now measured back from the end at 2000.
    EXPECT_TRUE(near(start->startpoint(), AcGePoint3d(1900, 0, 0)));
    EXPECT_NEAR(localX(start->getKanalAusschnitt(0)), 75.0 - 975.0, 1e-9);
}

// Uses the two forms of setAnschlussPosition: one lays out both ends from two points, the other
// moves a single end.
TEST_F(CableTrayEditing, LayingOutTwoEndsAndSettingTheLength)
{
    auto tray = run(1000.0);
    ASSERT_EQ(tray->setAnschlussPosition(AcGePoint3d::kOrigin, AcGePoint3d(0, 1000, 0), AcGeVector3d::kZAxis,
                                         eObenLinks),
              Acad::eOk);
    EXPECT_TRUE(tray->getKanalAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kYAxis, kTol));
    EXPECT_TRUE(tray->getKanalAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kYAxis, kTol));
    EXPECT_EQ(tray->getParameterDouble(0), 1000.0);
    tray->setLength(400.0, false);
    EXPECT_TRUE(near(tray->endpoint(), AcGePoint3d(0, 400, 0)));
    // The flag selects the end that gives way. With true the end point stays at y = 400 and the
    // start moves up to 100.
    tray->setLength(300.0, true);
    EXPECT_TRUE(near(tray->startpoint(), AcGePoint3d(0, 100, 0)));
    EXPECT_EQ(tray->setAnschlussPosition(AcGePoint3d(5, 5, 5), 1, eMitteMitte), Acad::eOk);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(5, 5, 5));
    EXPECT_EQ(tray->setAnschlussPosition(AcGePoint3d(5, 5, 5), 2, eMitteMitte), Acad::eInvalidInput);

    // Laying out two points needs two ends, so a part with one is refused.
    qenDbCableTray single;
    single.addAnschluss();
    EXPECT_EQ(single.setAnschlussPosition(AcGePoint3d::kOrigin, AcGePoint3d(1, 0, 0), AcGeVector3d::kZAxis, eMitteMitte),
              Acad::eInvalidInput);
}

// The first index is the end that stays and the second the one that is swung round.
TEST_F(CableTrayEditing, BendingAboutAnEnd)
{
    auto tray = run(1000.0, {});
    const AcGePoint3d end = tray->endpoint();
    EXPECT_EQ(tray->setAnschlussWinkel(0, 1, 0.0, 50, 50, 100), Acad::eOk);
    EXPECT_EQ(tray->endpoint(), end) << "no angle, no change";
    // The radius of 100 was passed in as well, but a zero angle stops the call before any
    // parameter is written.
    EXPECT_EQ(tray->getParameterDouble(11), 0.0);
    EXPECT_EQ(tray->setAnschlussWinkel(0, 2, kPi / 2.0, 50, 50, 100), Acad::eInvalidInput);

    // 300 wide: the arc centre 250 beside the leg; end 0's X axis is -Y, so a positive angle
    // turns towards +Y.
    for (const double angle : {kPi / 2.0, -kPi / 2.0}) {
        // A new tray for each angle, since the first bend has already moved the end.
        auto bend = straightTray(1000.0, 300.0, 60.0);
        ASSERT_EQ(bend->setAnschlussWinkel(0, 1, angle, 50, 40, 100), Acad::eOk);
        const double side = angle > 0.0 ? 1.0 : -1.0;
        // The leg of 50 and the arc radius of 100 + 300 / 2 = 250 put the corner at x = 300. To
        // the side it is the same 250 plus the other leg of 40, which makes 290.
        EXPECT_TRUE(near(bend->endpoint(), AcGePoint3d(300, side * 290, 0))) << angle;
        EXPECT_TRUE(bend->getKanalAnschluss(1)->getNormal().isEqualTo(AcGeVector3d(0, side, 0), kTol)) << angle;
        EXPECT_TRUE(near(bend->getMittelpunkt(), AcGePoint3d(300, 0, 0))) << angle;
        EXPECT_EQ(bend->getParameterDouble(6), 50.0);
        EXPECT_EQ(bend->getParameterDouble(5), 40.0);
        EXPECT_DOUBLE_EQ(bend->getParameterDouble(15), 90.0) << "stored as an absolute value";
    }
}

// The outer points give only the directions of the legs; that they are 1000 away plays no part.
// Radius 100 plus half the width of 200 gives a tangent length of 200, and with the extension of
// 50 the ends come to lie 250 from the corner.
TEST_F(CableTrayEditing, ABendLaidOutFromThreePoints)
{
    auto bend = std::make_unique<qenDbCableTray>();
    for (int i = 0; i < 2; ++i) {
        bend->addAnschluss()->setBreite(200.0);
        bend->getKanalAnschluss(i)->setHoehe(60.0);
    }
    bend->setBauteilTyp(eBogen);
    ASSERT_EQ(bend->setAnschlussWinkel(AcGePoint3d(-1000, 0, 0), AcGePoint3d::kOrigin, AcGePoint3d(0, 1000, 0), 0.0,
                                       200.0, 0.0, 50.0, 200.0, 0.0, 50.0, 100.0, eMitteMitte),
              Acad::eOk);
    EXPECT_NEAR(bend->getParameterDouble(15), 90.0, 1e-9);
    EXPECT_NEAR(bend->tangentenLaenge(0), 200.0, 1e-9);
    EXPECT_NEAR(bend->tangentenLaenge(1), 200.0, 1e-9);
    EXPECT_TRUE(bend->startpoint().isEqualTo(AcGePoint3d(-250, 0, 0), kTol));
    EXPECT_TRUE(bend->endpoint().isEqualTo(AcGePoint3d(0, 250, 0), kTol));
    // The centre of the arc, 200 away from both legs: the inner radius of 100 plus half the width.
    EXPECT_TRUE(bend->konstruktionspunkt(0).isEqualTo(AcGePoint3d(-200, 200, 0), kTol));
    EXPECT_TRUE(bend->getKanalAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis, kTol));
    EXPECT_TRUE(bend->getKanalAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kYAxis, kTol));
    EXPECT_EQ(bend->getParameterDouble(11), 100.0);

    qenDbCableTray none;
    EXPECT_EQ(none.setAnschlussWinkel(AcGePoint3d(-1, 0, 0), AcGePoint3d::kOrigin, AcGePoint3d(0, 1, 0), 0, 200, 0,
                                      50, 200, 0, 50, 100, eMitteMitte),
              Acad::eInvalidInput);
}

// The widths differ by 100. Aligning left puts the whole difference into parameter 5, the centre
// half of it and the right nothing.
TEST_F(CableTrayEditing, ATeeAlignedToAReferenceEdgeSetsItsOutletOffset)
{
    // w0 300, w1 200, corner radii 50: (wmin - wmax) / 2 = -50 for the centre.
    struct Case {
        enBezugType kind;
        double p5, p9;
    };
    // Parameter 9 moves with parameter 5 and stays 150 above it in all three cases. Shifting only
    // one of them would move the branch end away from its place.
    const Case cases[] = {{eObenLinks, -100.0, 50.0}, {eMitteMitte, -50.0, 100.0}, {eMitteRechts, 0.0, 150.0}};
    for (const Case& c : cases) {
        auto tee = std::make_unique<qenDbCableTray>();
        for (int i = 0; i < 3; ++i)
            tee->addAnschluss();
        tee->setBauteilTyp(eTStueck);
        const std::pair<int, double> values[] = {{0, 800.0}, {1, 60.0}, {2, 300.0}, {4, 200.0}, {8, 200.0},
                                                 {9, 50.0},  {10, 100.0}, {11, 50.0}, {12, 50.0}};
        for (auto [index, value] : values)
            tee->setParameterDouble(index, value);
        // The tee has to be laid out first, because the alignment works on ends that already have
        // their positions.
        ASSERT_EQ(tee->setDataWithStartPointAbzweig(AcDbObjectId::kNull, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                    AcGeVector3d::kYAxis),
                  1);
        tee->realignWithBezug(0, c.kind);
        EXPECT_EQ(tee->getBauteilBezug(), c.kind);
        EXPECT_EQ(tee->getParameterDouble(5), c.p5) << c.kind;
        EXPECT_EQ(tee->getParameterDouble(9), c.p9) << c.kind;
        if (c.kind == eMitteMitte) {
            EXPECT_NEAR(tee->endpoint().y, 0.0, 1e-9) << "the run's ends stay centred on each other";
        }
    }
}

TEST_F(CableTrayEditing, AStubOnASideWallTurnsToItsReferenceEdge)
{
    // The partner's cut-outs: on a side wall (pi/2: the wall is the tray's width, 300) and on the
    // bottom (0: its height, 60).
    auto* partner = run(2000.0).release();
    partner->addAusschnitt(100.0, 40.0, 500.0, 30.0, kPi / 2.0, 0.0);
    partner->addAusschnitt(100.0, 40.0, 1500.0, 30.0, 0.0, 0.0);
    const AcDbObjectId partnerId = addToModelSpace(partner);

    const auto stub = [&](int cutOut) {
        auto part = std::make_unique<qenDbCableTray>();
        part->addAnschluss();
        part->addAnschluss();
        part->setBauteilTyp(eStutzen);
        const std::pair<int, double> values[] = {{0, 200.0}, {1, 60.0}, {2, 100.0}, {4, 100.0}, {11, 50.0}};
        for (auto [index, value] : values)
            part->setParameterDouble(index, value);
        part->setDataWithStartPoint(AcDbObjectId::kNull, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis,
                                    AcGeVector3d::kXAxis);
        // Connection numbers count the partner's ends first. Its two ends are 0 and 1, so the
        // cut-outs begin at 2.
        part->getKanalAnschluss(0)->setConnection(partnerId, 2 + cutOut);
        return part;
    };
    auto turned = stub(0);
    const AcGeVector3d oldX = turned->getKanalAnschluss(0)->getXVec();
    // The stub needs 100 + 50 = 150 on the wall. The side offers 300, so it is turned and widened;
    // the bottom offers only 60, which is why the second stub keeps its frame and its width.
    turned->realignWithBezug(0, eMitteLinks);
    EXPECT_TRUE(turned->getKanalAnschluss(0)->getXVec().isEqualTo(-oldX, kTol)) << "across to the other side";
    EXPECT_EQ(turned->getParameterDouble(2), 150.0) << "width plus the stub's step";
    EXPECT_EQ(turned->getKanalAnschluss(0)->getBreite(), 150.0);
    // Turning the frame exchanges left and right, so the stored kind has to change for the edge in
    // the drawing to stay the same.
    EXPECT_EQ(turned->getBauteilBezug(), eMitteRechts) << "the same edge seen in the turned frame";

    // The bottom is too low for the stub's width and step: only the kind is set.
    auto kept = stub(1);
    kept->realignWithBezug(0, eMitteLinks);
    EXPECT_TRUE(kept->getKanalAnschluss(0)->getXVec().isEqualTo(oldX, kTol));
    EXPECT_EQ(kept->getParameterDouble(2), 100.0);
    EXPECT_EQ(kept->getBauteilBezug(), eMitteLinks);
}

// The partner's end 0 lies at x = 1010, 10 beyond the tray's end. Only end 1 moves onto it; end 0
// has no partner and stays where it is.
TEST_F(CableTrayEditing, SnappingEndsBackOntoTheirPartners)
{
    auto* partner = run(1000.0).release();
    partner->transformBy(AcGeMatrix3d::translation(AcGeVector3d(1010, 0, 0)));
    const AcDbObjectId partnerId = addToModelSpace(partner);

    auto tray = run(1000.0);
    tray->getKanalAnschluss(1)->setConnection(partnerId, 0);
    tray->getKanalAnschluss(0)->setConnection(AcDbObjectId::kNull, 0);
    EXPECT_EQ(tray->realign(), 1);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(1010, 0, 0));
    EXPECT_EQ(tray->startpoint(), AcGePoint3d::kOrigin);
    tray->getKanalAnschluss(1)->setConnection(partnerId, 7);
    EXPECT_EQ(tray->realign(), 0) << "the partner has no such connection";
}

// Half the width of 200 is 100. Without sections a cut-out keeps 25 clear of the ends, giving 125
// and 3000 - 125 = 2875. With sections of 1000 it keeps 50 clear, so 10 becomes 150, and 980 moves
// back before the joint at 1000 to 850.
TEST_F(CableTrayEditing, CutOutsArePlacedClearOfTheEndsAndTheJoints)
{
    struct Case {
        double section, x, expected;
    };
    const Case cases[] = {{0.0, 10.0, 125.0}, {1000.0, 10.0, 150.0}, {0.0, 2990.0, 2875.0}, {1000.0, 980.0, 850.0}};
    for (const Case& c : cases) {
        auto tray = run(3000.0);
        tray->setParameterDouble(16, c.section);
        qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
        // The sizes are set before the placing, because the clearances are computed from them.
        cut->setBreite(200.0);
        cut->setHoehe(40.0);
        cut->setLocalCoordinates(c.x, 10.0, 0.0, false);
        tray->recalcAusschnitt(0);
        // The +X wall of end 0 (X = -Y) at y = -150, y raised to half the height: z = -30 + 20.
        EXPECT_TRUE(cut->getPosition().isEqualTo(AcGePoint3d(c.expected, -150, -10), kTol))
            << c.section << " " << c.x << ": " << cut->getPosition().x;
        // Only the position is corrected. The coordinates as entered remain, so a later placing
        // can start from the wish again.
        EXPECT_EQ(localX(cut), c.x) << "the stored coordinates stay";
    }
    // All walls at once: the -Y wall holds y from end 0's -X edge.
    auto tray = run(3000.0, {500.0, 1500.0});
    // End 0's X axis is -Y, so its -X edge lies at y = 150. Measuring 100 from there gives y = 50,
    // and z = -30 is the bottom of the tray.
    tray->getKanalAusschnitt(1)->setLocalCoordinates(1500.0, 100.0, 3.0 * kPi / 2.0, false);
    tray->recalcAusschnitt(-1);
    EXPECT_TRUE(tray->getKanalAusschnitt(0)->getPosition().isEqualTo(AcGePoint3d(500, -150, 0), kTol));
    EXPECT_TRUE(tray->getKanalAusschnitt(1)->getPosition().isEqualTo(AcGePoint3d(1500, 50, -30), kTol));
}

// One tray goes through every step, so its length before each move decides which rule applies:
// 1200 first, then 800, then 50.
TEST_F(CableTrayEditing, StretchingAStraightTray)
{
    auto tray = run(1200.0);
    AcGePoint3dArray points;
    ASSERT_EQ(tray->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    EXPECT_EQ(points[1], AcGePoint3d(1200, 0, 0));

    // From 1000 mm on one point goes through setEndpoint, which keeps 100 mm.
    AcDbIntArray one;
    one.append(1);
    // The end would come to x = 50. The move is dropped silently, as the status is eOk all the
    // same, so only the end point tells.
    ASSERT_EQ(tray->moveStretchPointsAt(one, AcGeVector3d(-1150, 0, 0)), Acad::eOk);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(1200, 0, 0)) << "refused below 100 mm";
    ASSERT_EQ(tray->moveStretchPointsAt(one, AcGeVector3d(-400, 0, 0)), Acad::eOk);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(800, 0, 0));
    // 800 is within the 900 up to which a straight part counts as short.
    EXPECT_EQ(tray->getBauteilTyp(), eKabelKanalKurz) << "the type follows the length";

    // Shorter parts move the end freely.
    ASSERT_EQ(tray->moveStretchPointsAt(one, AcGeVector3d(-750, 0, 0)), Acad::eOk);
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(50, 0, 0));

    AcDbIntArray both;
    both.append(0);
    both.append(1);
    // With both points in the list the part is shifted and its length of 50 stays.
    ASSERT_EQ(tray->moveStretchPointsAt(both, AcGeVector3d(0, 10, 0)), Acad::eOk);
    EXPECT_EQ(tray->startpoint(), AcGePoint3d(0, 10, 0));
    EXPECT_EQ(tray->endpoint(), AcGePoint3d(50, 10, 0));

    // A bend moves as a whole whatever is stretched.
    auto bend = straightTray(1000.0, 300.0, 60.0);
    bend->setAnschlussWinkel(0, 1, kPi / 2.0, 50, 40, 100);
    bend->setBauteilTyp(eBogen);
    const AcGePoint3d bendEnd = bend->endpoint();
    // The list names end 1 only, yet the start has to move by the same 5, or the shape of the bend
    // would be torn.
    ASSERT_EQ(bend->moveStretchPointsAt(one, AcGeVector3d(0, 0, 5)), Acad::eOk);
    EXPECT_EQ(bend->startpoint(), AcGePoint3d(0, 0, 5));
    EXPECT_TRUE(near(bend->endpoint(), bendEnd + AcGeVector3d(0, 0, 5)));
    EXPECT_FALSE(bend->kannVerlaengertWerden(bend->getKanalAnschluss(1)));
    EXPECT_TRUE(tray->kannVerlaengertWerden(tray->getKanalAnschluss(1)));
}
