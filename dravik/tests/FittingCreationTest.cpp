// Creating offsets, transitions, end caps, double sleeves and double nipples: record values and
// fallbacks, lateral and eccentric shifts, the extra length of a cap on a round wall, the
// caller's length of a double sleeve, the dispatcher rows and parts short of their slots.
#include "DuctGeometryTestSupport.h"

#include <cmath>

namespace {

// Places two-ended fittings at one fixed start point and checks where the outlet ends up and which
// profile, sizes and joint kinds the two ends carry. A typical test writes a catalogue record as
// text, builds a duct from its type, number of ends, profile and sizes, presets some parameters
// and calls a creation form, which answers 1 or 0. The presets have to come before the call,
// because they are either fallbacks the form reads or stale values it must replace. Some calls go
// through setDataWithStartPoint, others straight to the form of one fitting kind.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);
// The creation calls are handed only D and U, so sideways expectations need this third axis: U x D
// = (0, 0, -1). Swapping the factors would flip the sign of the sideways shifts expected below.
const AcGeVector3d kW(0.0, 0.0, -1.0);

}  // namespace

class FittingCreationTest : public DuctGeometryTest {};

TEST_F(FittingCreationTest, OffsetsShiftTheirOutletByProfile)
{
    // Rectangular 400 to 300, offset 50: shifted by (P4 - P2) / 2 - P5 = -100 along U.
    AcDbObjectId narrower = catalogRecord(L"KanalEtageStandard", L"  R=A1::200:400:300:1:12:1:2:600:50\n");
    auto offset = bareDuct(16, 2);
    // A stale P17 is planted so that the zero expected below proves that creation clears it.
    offset->setParameterDouble(17, 80.0);
    ASSERT_EQ(offset->setDataWithStartPoint(narrower, kS, kD, kU), 1);
    // In world coordinates the outlet lies at (700, -50, 10): 600 forward from x = 100 and 100
    // down from y = 50.
    EXPECT_POINT_NEAR(offset->endPoint(), kS + kD * 600.0 - kU * 100.0, 1e-9);
    EXPECT_EQ(offset->getParameterDouble(17), 0.0);
    EXPECT_EQ(offset->getAnschlussBreite(1), 300.0);
    EXPECT_EQ(offset->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(offset->getKanalAnschluss(1)->getNormal(), kD);

    // An offset of half the width difference keeps one side straight: no shift.
    AcDbObjectId flush = catalogRecord(L"KanalEtageStandard", L"  R=A1::200:400:500:1:12:1:1:600:50\n");
    // Here (500 - 400) / 2 - 50 = 0, so the widening cancels the offset and the outlet stays on
    // the axis at (700, 50, 10).
    auto straight = bareDuct(16, 2);
    ASSERT_EQ(straight->setDataWithStartPointEtage(flush, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(straight->endPoint(), kS + kD * 600.0, 1e-9);

    // Oval: along the side vector; round: against U by the caller's P5 after the caller's P0.
    AcDbObjectId oval = catalogRecord(L"OvalEtageStandardV2", L"  R=A1::200:400:0.7:0:1:1:500:80\n");
    auto ovalOffset = bareDuct(59, 2, KanalflanschOval);
    ASSERT_EQ(ovalOffset->setDataWithStartPointEtage(oval, kS, kD, kU), 1);
    // W points to negative z, so the offset of 80 takes the outlet from z = 10 to z = -70.
    EXPECT_POINT_NEAR(ovalOffset->endPoint(), kS + kD * 500.0 + kW * 80.0, 1e-9);
    // The oval record holds a single width, and P4, the outlet width of the rectangular offset,
    // receives it too.
    EXPECT_EQ(ovalOffset->getParameterDouble(4), 400.0);
    AcDbObjectId round = catalogRecord(L"RundEtageStandardV2", L"  R=A1::200:0:0.6:0:1:2:500:80\n");
    auto roundOffset = bareDuct(107, 2, KanalflanschRund, 160.0);
    // The caller's 450 and 60 differ from the 500 and 80 of the record, so the end point shows
    // which pair was used: (550, -10, 10). Only the diameter is taken over, 200 in place of 160.
    roundOffset->setParameterDouble(0, 450.0);
    roundOffset->setParameterDouble(5, 60.0);
    ASSERT_EQ(roundOffset->setDataWithStartPointEtage(round, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(roundOffset->endPoint(), kS + kD * 450.0 - kU * 60.0, 1e-9);
    EXPECT_EQ(roundOffset->getAnschlussDurchmesser(1), 200.0);
}

TEST_F(FittingCreationTest, RectangularTransitionOutletProfileAndEccentricity)
{
    // Round outlet: diameter b2, DN a2; not eccentric: P5 = P6 = 0 and no shift (type 11).
    AcDbObjectId toRound =
        catalogRecord(L"KanalReduzierungExzentrisch", L"  R=A1::300:500:200:250:0.8:0:1:2:400:0:1:0:30:40\n");
    // The record holds eccentricities of 30 and 40 although this part is concentric. P5 and P6
    // start at 10 and 20, so a zero afterwards means they were reset, neither left alone nor
    // filled from the record. The starting sizes 600 and 400 likewise differ from the 500 by 300
    // of the record.
    auto reducer = bareDuct(11, 2, KanalflanschRechteckig, 600.0, 400.0);
    reducer->setParameterDouble(5, 10.0);
    reducer->setParameterDouble(6, 20.0);
    reducer->setParameterDouble(17, 80.0);
    ASSERT_EQ(reducer->setDataWithStartPoint(toRound, kS, kD, kU), 1);
    EXPECT_EQ(reducer->getParameterDouble(17), 0.0);
    EXPECT_EQ(reducer->getParameterDouble(6), 0.0);
    EXPECT_EQ(reducer->getKanalAnschluss(0)->getAnschlussTyp(), eMuffe);
    EXPECT_EQ(reducer->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(reducer->getKanalAnschluss(0)->getVerbindungsTyp(), KanalflanschRechteckig) << "inlet profile kept";
    const qenDbDuctAnschluss* out = reducer->getKanalAnschluss(1);
    EXPECT_TRUE(out->istRund());
    EXPECT_EQ(out->getDurchmesser(), 250.0);
    EXPECT_EQ(out->getDn(), 200.0);
    EXPECT_EQ(reducer->getAnschlussBreite(0), 500.0);
    EXPECT_EQ(reducer->getAnschlussHoehe(0), 300.0);
    EXPECT_EQ(reducer->getParameterDouble(5), 0.0);
    EXPECT_POINT_NEAR(reducer->endPoint(), kS + kD * 400.0, 1e-9);

    // Oval outlet, eccentric type 10 shifted by the offset vector of the eccentricities:
    // X: (250 - 500) / 2 - 30 = -155, Y: (300 - 200) / 2 + 40 = 90.
    AcDbObjectId eccentric =
        catalogRecord(L"KanalReduzierungExzentrisch", L"  R=A1::300:500:200:250:0.8:0:1:2:400:1:0:1:30:40\n");
    auto shifted = bareDuct(10, 2);
    // The object unit scales the whole way from start to outlet, the length as well as both
    // shifts: (200, -77.5, -45), which ends at (300, -27.5, -35). P5 and P6 keep the unscaled 30
    // and 40.
    shifted->setObjZeinh(0.5);
    ASSERT_EQ(shifted->setDataWithStartPoint(eccentric, kS, kD, kU), 1);
    EXPECT_TRUE(shifted->getKanalAnschluss(1)->istOval());
    EXPECT_EQ(shifted->getParameterDouble(5), 30.0);
    EXPECT_EQ(shifted->getParameterDouble(6), 40.0);
    EXPECT_POINT_NEAR(shifted->endPoint(), kS + (kD * 400.0 - kU * 155.0 + kW * 90.0) * 0.5, 1e-9);

    // Without a record, by type.
    AcDbObjectId none;
    struct Case {
        int typ;
        eVerbindungsTyp inlet;
        eVerbindungsTyp newInlet, newOutlet;
    };
    // Type 12 stands here twice because its inlet decides the direction: a round inlet leads to a
    // rectangular outlet, a rectangular inlet to a round one. The other types are tried with one
    // inlet profile each.
    for (const Case& c : {Case{9, KanalflanschRechteckig, KanalflanschRechteckig, KanalflanschRechteckig},
                          Case{12, KanalflanschRund, KanalflanschRund, KanalflanschRechteckig},
                          Case{12, KanalflanschRechteckig, KanalflanschRechteckig, KanalflanschRund},
                          Case{13, KanalflanschRechteckig, KanalflanschRechteckig, KanalflanschOval},
                          Case{14, KanalflanschOval, KanalflanschOval, KanalflanschRechteckig}}) {
        auto duct = bareDuct(c.typ, 2, c.inlet);
        // Five different values, so that a size taken from the wrong parameter shows: P0 is the
        // length, P1 and P2 are height and width of the first section, P3 and P4 those of the
        // second.
        for (auto [p, v] : {std::pair{0, 300.0}, std::pair{1, 200.0}, std::pair{2, 500.0}, std::pair{3, 150.0},
                            std::pair{4, 250.0}})
            duct->setParameterDouble(p, v);
        ASSERT_EQ(duct->setDataWithStartPointUebergang(none, kS, kD, kU), 1) << c.typ;
        const qenDbDuctAnschluss* a = duct->getKanalAnschluss(0);
        const qenDbDuctAnschluss* b = duct->getKanalAnschluss(1);
        EXPECT_EQ(a->getVerbindungsTyp(), c.newInlet) << c.typ;
        EXPECT_EQ(b->getVerbindungsTyp(), c.newOutlet) << c.typ;
        // Sizes follow the profile and not the end. The round end takes P4 = 250 as diameter and
        // DN, the rectangular one P1 and P2, 200 by 500, even where the round end is the inlet. No
        // row has two round ends.
        const qenDbDuctAnschluss* round = a->istRund() ? a : b->istRund() ? b : nullptr;
        if (round != nullptr) {
            EXPECT_EQ(round->getDurchmesser(), 250.0) << c.typ;
            EXPECT_EQ(round->getDn(), 250.0) << c.typ;
            const qenDbDuctAnschluss* rect = round == a ? b : a;
            EXPECT_EQ(rect->getHoehe(), 200.0) << c.typ;
            EXPECT_EQ(rect->getBreite(), 500.0) << c.typ;
        } else {
            // Without a round end the sizes go by position: P1 for the inlet height, P3 and P4 for
            // the outlet, 150 by 250.
            EXPECT_EQ(a->getHoehe(), 200.0) << c.typ;
            EXPECT_EQ(b->getHoehe(), 150.0) << c.typ;
            EXPECT_EQ(b->getBreite(), 250.0) << c.typ;
        }
        if (c.typ == 9) {
            // The width drops from 500 to 250, yet the outlet stays on the axis at (400, 50, 10):
            // the change of width alone causes no shift.
            EXPECT_POINT_NEAR(duct->endPoint(), kS + kD * 300.0, 1e-9);
        }
    }
}

TEST_F(FittingCreationTest, OvalTransitionsByDictionaryAndRecord)
{
    // "OvalReduzierungRund": round outlet, diameter from the second outlet value, DN from the first.
    AcDbObjectId toRound = catalogRecordFrom(
        L"OvalReduzierungRund", L"D {\n H300 {\n  A=300:0.8:1:2:0\n  B500 {\n   B=500:x\n   C200 {\n"
                                L"    C=200:y\n    W {\n     W1=A1:250:400:0:\n    }\n   }\n  }\n }\n}\n");
    // The sizes are spread over the nested levels: B gives the inlet width 500, C the first outlet
    // value 200, and W1 the second one, 250, followed by the length 400.
    auto duct = bareDuct(57, 2, KanalflanschOval);
    ASSERT_EQ(duct->setDataWithStartPoint(toRound, kS, kD, kU), 1);
    const qenDbDuctAnschluss* out = duct->getKanalAnschluss(1);
    EXPECT_TRUE(out->istRund());
    EXPECT_EQ(out->getDurchmesser(), 250.0);
    EXPECT_EQ(out->getDn(), 200.0);
    EXPECT_TRUE(duct->getKanalAnschluss(0)->istOval());
    EXPECT_EQ(duct->getAnschlussBreite(0), 500.0);
    EXPECT_POINT_NEAR(duct->endPoint(), kS + kD * 400.0, 1e-9);

    // The round-outlet flag: diameter from the first outlet value, DN from the second.
    AcDbObjectId flagged =
        catalogRecord(L"OvalReduzierungStandardV2", L"  R=A1::300:500:200:250:0.8:0:1:2:400:0:1\n");
    auto flaggedDuct = bareDuct(55, 2, KanalflanschOval);
    ASSERT_EQ(flaggedDuct->setDataWithStartPoint(flagged, kS, kD, kU), 1);
    EXPECT_EQ(flaggedDuct->getKanalAnschluss(1)->getDurchmesser(), 200.0);
    EXPECT_EQ(flaggedDuct->getKanalAnschluss(1)->getDn(), 250.0);
    AcDbObjectId ovalOut =
        catalogRecord(L"OvalReduzierungStandardV2", L"  R=A1::300:500:200:250:0.8:0:1:2:400:0:0\n");
    // The record equals the flagged one except for its last value, 0 instead of 1. The same 200
    // and 250 are now height and width of an oval outlet.
    auto ovalDuct = bareDuct(55, 2, KanalflanschOval);
    ASSERT_EQ(ovalDuct->setDataWithStartPoint(ovalOut, kS, kD, kU), 1);
    EXPECT_TRUE(ovalDuct->getKanalAnschluss(1)->istOval());
    EXPECT_EQ(ovalDuct->getAnschlussHoehe(1), 200.0);
    EXPECT_EQ(ovalDuct->getAnschlussBreite(1), 250.0);

    // A round record: round inlet of its inlet diameter, oval outlet of its second DN and outlet
    // diameter; the length stays the caller's.
    AcDbObjectId round = catalogRecord(L"RundReduzierungStandardV2", L"  R=A1::250:252:200:202:0.6:0:1:2:0:300\n");
    auto fromRound = bareDuct(56, 2, KanalflanschOval);
    // The record ends in 300, so a P0 of 350 after the call can only be the caller's.
    fromRound->setParameterDouble(0, 350.0);
    ASSERT_EQ(fromRound->setDataWithStartPoint(round, kS, kD, kU), 1);
    EXPECT_TRUE(fromRound->getKanalAnschluss(0)->istRund());
    EXPECT_EQ(fromRound->getKanalAnschluss(0)->getDurchmesser(), 252.0);
    EXPECT_TRUE(fromRound->getKanalAnschluss(1)->istOval());
    EXPECT_EQ(fromRound->getAnschlussHoehe(1), 200.0);
    EXPECT_EQ(fromRound->getAnschlussBreite(1), 202.0);
    EXPECT_EQ(fromRound->getParameterDouble(0), 350.0);
}

TEST_F(FittingCreationTest, RoundReducerShiftsOnlyWhenEccentric)
{
    // 250 to 200 at the top left: e = f = -(125 - 100)(1 - cos 45).
    AcDbObjectId record = catalogRecord(L"RundReduzierungStandardV2", L"  R=A1::250:0:200:0:0.6:0:1:2:1:300\n");
    // k = 25 * (1 - 0.7071) = 7.32, where 25 is the difference of the two radii.
    const double k = 25.0 * (1.0 - std::cos(M_PI / 4.0));
    // Both types get the same P5 and P6 from the record and the reference corner; only 106 turns
    // them into a shift of the outlet.
    for (int typ : {105, 106}) {
        auto duct = bareDuct(typ, 2, KanalflanschRechteckig);
        // The reference corner has to be set before creation, since the eccentricities are worked
        // out from it during the call.
        duct->setBezugAt(0, eObenLinks);
        ASSERT_EQ(duct->setDataWithStartPoint(record, kS, kD, kU), 1) << typ;
        EXPECT_TRUE(duct->getKanalAnschluss(0)->istRund());
        EXPECT_EQ(duct->getAnschlussDn(0), 250.0);
        // The outer diameters in this record are 0, and the DN of 200 stands in for the missing
        // one.
        EXPECT_EQ(duct->getAnschlussDurchmesser(1), 200.0);
        EXPECT_NEAR(duct->getParameterDouble(5), -k, 1e-9);
        EXPECT_NEAR(duct->getParameterDouble(6), -k, 1e-9);
        EXPECT_EQ(duct->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
        const AcGeVector3d shift = duct->endPoint() - (kS + kD * 300.0);
        if (typ == 105) {
            EXPECT_TRUE(shift.isZeroLength()) << "concentric";
        } else {
            // k - 25 = -17.68, so the centre moves 17.68 against U and 17.68 along W. Together
            // that is sqrt(2) * 17.68 = 25, the difference of the radii, so the smaller circle
            // touches the larger one from inside.
            EXPECT_TRUE(shift.isEqualTo(kU * (k - 25.0) + kW * (25.0 - k)));
        }
    }

    // Outer diameters apart from the DNs: each end takes its own pair.
    AcDbObjectId outer = catalogRecord(L"RundReduzierungStandardV2", L"  R=A1::250:254:200:204:0.6:0:1:2:0:300\n");
    auto concentric = bareDuct(105, 2, KanalflanschRund);
    ASSERT_EQ(concentric->setDataWithStartPoint(outer, kS, kD, kU), 1);
    EXPECT_EQ(concentric->getAnschlussDurchmesser(0), 254.0);
    EXPECT_EQ(concentric->getAnschlussDn(0), 250.0);
    EXPECT_EQ(concentric->getAnschlussDurchmesser(1), 204.0);
    EXPECT_EQ(concentric->getAnschlussDn(1), 200.0);
}

TEST_F(FittingCreationTest, EndCapsTakeTheirLengthAndSitOnRoundWalls)
{
    // On a duct of 400 (on-radius 200) a cap of 200 spans a segment of 200 - sqrt(200^2 - 100^2).
    AcDbObjectId onWall = catalogRecord(L"RundDeckelFormstueckV2", L"  R=A1::200:0:0:0:2:1:40:400\n");
    // The rectangular starting profile makes the round one expected below a result of the
    // creation.
    auto cap = bareDuct(115, 2, KanalflanschRechteckig);
    ASSERT_EQ(cap->setDataWithStartPointDeckel(onWall, kS, kD, kU), 1);
    // The last value of the record is the diameter of the duct below the cap; half of 400 is the
    // on-radius.
    EXPECT_EQ(cap->getKanalAnschluss(0)->getOnRadius(), 200.0);
    EXPECT_EQ(cap->getKanalAnschluss(1)->getVerbindungsTyp(), KanalflanschRund);
    EXPECT_EQ(cap->getKanalAnschluss(0)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(cap->getAnschlussDurchmesser(1), 200.0);
    // P0 holds the bare 40 of the record; the segment height goes into the end point only.
    EXPECT_EQ(cap->getParameterDouble(0), 40.0);
    // sqrt(40000 - 10000) = 173.205 leaves a segment of 26.795, so the end lies 66.795 from the
    // start. Comparing a distance leaves open on which side of the start it lies.
    EXPECT_NEAR(cap->endPoint().distanceTo(kS) - 40.0, 26.79, 0.005);
    AcDbObjectId flat = catalogRecord(L"RundDeckelFormstueckV2", L"  R=A1::200:0:0:0:2:1:40:0\n");
    // With 0 as the last value there is no round wall and no segment to add, so the length of 40
    // alone places the end at (140, 50, 10).
    auto flatCap = bareDuct(115, 2, KanalflanschRund);
    ASSERT_EQ(flatCap->setDataWithStartPointDeckel(flat, kS, kD, kU), 1);
    EXPECT_POINT_NEAR(flatCap->endPoint(), kS + kD * 40.0, 1e-9);

    // Rectangular: profile 13 from the record; without one the sizes of P1 and P2 and the
    // profile the ends had.
    AcDbObjectId rect = catalogRecord(L"KanalDeckelRohr", L"  R=A1::200:400:7:0:1:0:50\n");
    auto rectCap = bareDuct(25, 2, FlanschdichtungRechteckig);
    rectCap->setParameterDouble(17, 30.0);
    ASSERT_EQ(rectCap->setDataWithStartPointDeckel(rect, kS, kD, kU), 1);
    EXPECT_EQ(rectCap->getKanalAnschluss(1)->getVerbindungsTyp(), KanalflanschRechteckig);
    EXPECT_EQ(rectCap->getParameterDouble(17), 0.0);
    EXPECT_POINT_NEAR(rectCap->endPoint(), kS + kD * 50.0, 1e-9);
    AcDbObjectId none;
    // The ends start at 600 and 300 while P1 and P2 say 250 and 450, which shows that the
    // parameters win over the sizes the ends already had.
    auto bare = bareDuct(25, 2, FlanschdichtungRechteckig, 600.0, 300.0);
    bare->setParameterDouble(0, 20.0);
    bare->setParameterDouble(1, 250.0);
    bare->setParameterDouble(2, 450.0);
    ASSERT_EQ(bare->setDataWithStartPointDeckel(none, kS, kD, kU), 1);
    EXPECT_EQ(bare->getKanalAnschluss(0)->getVerbindungsTyp(), FlanschdichtungRechteckig);
    EXPECT_EQ(bare->getAnschlussBreite(0), 450.0);
    EXPECT_EQ(bare->getAnschlussHoehe(0), 250.0);
    EXPECT_POINT_NEAR(bare->endPoint(), kS + kD * 20.0, 1e-9);

    // Oval: sizes and length from the record, no on-radius without its first value.
    AcDbObjectId oval = catalogRecord(L"OvalDeckelRohrV2", L"  R=A1::200:400:0:0:2:2:40:0\n");
    auto ovalCap = bareDuct(67, 2, KanalflanschOval, 600.0, 300.0);
    ASSERT_EQ(ovalCap->setDataWithStartPointDeckel(oval, kS, kD, kU), 1);
    EXPECT_EQ(ovalCap->getAnschlussBreite(1), 400.0);
    EXPECT_EQ(ovalCap->getKanalAnschluss(0)->getVerbindungsTyp(), KanalflanschOval);
    EXPECT_POINT_NEAR(ovalCap->endPoint(), kS + kD * 40.0, 1e-9);
}

TEST_F(FittingCreationTest, DoubleSleevesKeepTheCallersLength)
{
    // The record closes with 40:40. Neither one of these nor their sum of 80 may replace the
    // caller's 150.
    AcDbObjectId round = catalogRecord(L"RundDoppelmuffeV2", L"  R=A1::200:0:0.6:0:1:2:40:40\n");
    auto sleeve = bareDuct(113, 2, KanalflanschRund, 160.0);
    sleeve->setParameterDouble(0, 150.0);
    ASSERT_EQ(sleeve->setDataWithStartPoint(round, kS, kD, kU), 1);
    EXPECT_EQ(sleeve->getAnschlussDurchmesser(1), 200.0);
    EXPECT_EQ(sleeve->getKanalAnschluss(0)->getAnschlussTyp(), eMuffe);
    EXPECT_EQ(sleeve->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    EXPECT_POINT_NEAR(sleeve->endPoint(), kS + kD * 150.0, 1e-9);
    EXPECT_EQ(sleeve->getParameterDouble(0), 150.0);

    // A straight rectangular type through the double-sleeve form takes the sleeve record.
    AcDbObjectId rect = catalogRecord(L"KanalDoppelmuffe", L"  R=A1::250:450:0.8:0:2:2:30:30\n");
    // Type 1 calls the form directly, and the type number must survive. P0 = 80 differs from the
    // 30 + 30 = 60 of the record.
    auto straight = bareDuct(1, 2);
    straight->setParameterDouble(0, 80.0);
    ASSERT_EQ(straight->setDataWithStartPointDoppelmuffe(rect, kS, kD, kU), 1);
    EXPECT_EQ(straight->getAnschlussBreite(1), 450.0);
    EXPECT_EQ(straight->getAnschlussHoehe(0), 250.0);
    EXPECT_EQ(straight->getBauteilTyp(), 1);
    EXPECT_POINT_NEAR(straight->endPoint(), kS + kD * 80.0, 1e-9);
}

TEST_F(FittingCreationTest, DispatcherServesEveryTwoEndedFittingKind)
{
    AcDbObjectId none;
    for (int typ : {5, 53, 15, 59, 9, 105, 23, 24, 65, 114}) {
        auto duct = bareDuct(typ, 2);
        // With a null record these parameters are what the kinds can fall back on for their sizes,
        // so they are set alike for the whole list.
        duct->setParameterDouble(0, 200.0);
        duct->setParameterDouble(2, 400.0);
        duct->setParameterDouble(4, 400.0);
        duct->setParameterDouble(15, 90.0);
        // An oval bend needs its record; every other kind is placed.
        EXPECT_EQ(duct->setDataWithStartPoint(none, kS, kD, kU), typ == 53 ? 0 : 1) << typ;
        // The start point lies away from the origin, so an end point still at the origin would
        // mean that the part was never placed. The refused oval bend is left out of this check.
        if (typ != 53) {
            EXPECT_FALSE(duct->endPoint().isEqualTo(AcGePoint3d::kOrigin)) << typ;
        }
    }
}

TEST_F(FittingCreationTest, EveryFormRefusesAPartShortOfItsOutlet)
{
    using Creation = int (qenDbDuct::*)(AcDbObjectId&, const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&);
    struct Case {
        Creation create;
        int typ;
    };
    AcDbObjectId none;
    // Each form is paired with a type it serves and called through a member pointer, so the
    // refusal is tested in the form itself and not in the dispatcher.
    for (const Case& c : {Case{&qenDbDuct::setDataWithStartPointEtage, 15},
                          Case{&qenDbDuct::setDataWithStartPointUebergang, 9},
                          Case{&qenDbDuct::setDataWithStartPointDeckel, 25},
                          Case{&qenDbDuct::setDataWithStartPointDoppelmuffe, 24}}) {
        // One slot is the harder case: the inlet exists and could be written before the missing
        // outlet is noticed.
        for (int slots : {0, 1}) {
            auto duct = bareDuct(c.typ, slots);
            duct->setParameterDouble(17, 30.0);
            EXPECT_EQ(((*duct).*c.create)(none, kS, kD, kU), 0) << c.typ;
            // A successful creation clears P17, so the surviving 30 shows that the refusal comes
            // before the first change to the part.
            EXPECT_EQ(duct->getParameterDouble(17), 30.0) << c.typ;
            // Without slots there is no inlet whose start point could be compared.
            if (slots > 0) {
                EXPECT_EQ(duct->startPoint(), AcGePoint3d::kOrigin) << c.typ;
            }
        }
        // The same form and type succeed with both ends and the same null record, so the zeros
        // above come from the missing slot alone.
        auto full = bareDuct(c.typ, 2);
        EXPECT_EQ(((*full).*c.create)(none, kS, kD, kU), 1) << c.typ;
    }
}
