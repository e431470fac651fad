// Taking over a neighbour's parts set: refused and trivial calls, the sizes looked up, the
// catalogue search with its spiral-seam rule, the messages when nothing fits, what is written
// into the part, its connectors and its placement, and the answers when the part cannot be made.
#include "DuctPartsSetTestSupport.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"

#include <cmath>

namespace {

// Start point, direction and up vector for setDataWithStartPoint. The start is off the origin, so
// a part rebuilt at the origin would be noticed.
const AcGePoint3d kS(100.0, 50.0, 10.0);
const AcGeVector3d kD(1.0, 0.0, 0.0);
const AcGeVector3d kU(0.0, 1.0, 0.0);

// A free-standing end of the profile and size at the point, facing along normal (section Y up).
std::unique_ptr<qenDbDuctAnschluss> endAt(eVerbindungsTyp profile, double width, double height, const AcGePoint3d& at,
                                          const AcGeVector3d& yAxis = AcGeVector3d::kZAxis)
{
    // The end belongs to the caller and to no part, so it must outlive the call it is passed to.
    auto end = std::make_unique<qenDbDuctAnschluss>();
    end->setVerbindungsTyp(profile);
    end->setBreite(width);
    end->setHoehe(height);
    // Only round ends carry a DN; for the other profiles width and height are the size.
    end->setDn(profile == KanalflanschRund ? width : 0.0);
    end->setPosition(at);
    // The X axis is derived so that X cross Y is the global X for both Y axes used here: Z gives
    // (Y, Z) and Y gives (-Z, Y). A yAxis along the global X would give a zero vector.
    end->setCoords(yAxis.crossProduct(AcGeVector3d::kXAxis), yAxis);
    return end;
}

// Sets a single switch through a member pointer and leaves the others at their defaults, so a
// result can be put down to that one step.
qenChangePartsSetOptions only(std::int32_t qenChangePartsSetOptions::*field)
{
    qenChangePartsSetOptions options;
    options.*field = 1;
    return options;
}

}  // namespace

class DuctPartsSetChangeTest : public DuctPartsSetTest {};

TEST_F(DuctPartsSetChangeTest, TrivialCallsChangeNothingElse)
{
    std::vector<AcDbObjectId> dicts;
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200, 250})}, &dicts);
    const AcDbObjectId record = recordAt(dicts[0], 0);
    auto made = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
    made->setMaterialId(record);
    // release() hands the part over to the drawing. It is then reopened by id for writing, and its
    // changed flag must still be clear for the next check to mean anything.
    const AcDbObjectId id = addToModelSpace(made.release());
    AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForWrite);
    ASSERT_FALSE(duct->isChanged());

    // No reference: 0, only the changed flag set.
    qenChangePartsSetOptions every;
    // With each listed switch on, the missing reference must still win over them.
    for (auto field : {&qenChangePartsSetOptions::reserved0, &qenChangePartsSetOptions::reserved1,
                       &qenChangePartsSetOptions::copyInsulation, &qenChangePartsSetOptions::copyPressure,
                       &qenChangePartsSetOptions::copyInsulationThickness, &qenChangePartsSetOptions::copyConnectors,
                       &qenChangePartsSetOptions::copyReference, &qenChangePartsSetOptions::searchReferenceSet,
                       &qenChangePartsSetOptions::matchDimensions, &qenChangePartsSetOptions::changePartsSet,
                       &qenChangePartsSetOptions::joinToConnection, &qenChangePartsSetOptions::realignReference,
                       &qenChangePartsSetOptions::keepLength})
        every.*field = 1;
    CString message = L"before";
    EXPECT_EQ(duct->changePartsSetFrom(every, nullptr, nullptr, message), 0);
    EXPECT_TRUE(duct->isChanged());
    EXPECT_EQ(duct->getPartRecId(), record);
    EXPECT_EQ(duct->startPoint(), AcGePoint3d::kOrigin);
    EXPECT_EQ(message, L"before");

    // Without a reference connection: the switches that need one refuse, the insulation alone is
    // copied (both records from a duct part).
    auto reference = straightDuct(100, 500.0, KanalflanschRund, 250.0);
    // The layer and linetype ids merely stand for two distinct, non-null ids; the test compares
    // ids and does not open them as insulation records.
    reference->setIsoRecordId(db->layerZero());
    reference->setInnenIsoRecordId(db->continuousLinetype());
    // Each switch is tried alone, so a 0 cannot be hidden by another step that succeeds.
    for (auto field : {&qenChangePartsSetOptions::changePartsSet, &qenChangePartsSetOptions::copyInsulationThickness,
                       &qenChangePartsSetOptions::copyConnectors, &qenChangePartsSetOptions::copyReference,
                       &qenChangePartsSetOptions::matchDimensions})
        EXPECT_EQ(duct->changePartsSetFrom(only(field), reference.get(), nullptr, message), 0);
    EXPECT_TRUE(duct->getIsoRecordId().isNull());
    EXPECT_EQ(duct->changePartsSetFrom(only(&qenChangePartsSetOptions::copyInsulation), reference.get(), nullptr,
                                       message), 1);
    EXPECT_EQ(duct->getIsoRecordId(), db->layerZero());
    EXPECT_EQ(duct->getInnenIsoRecordId(), db->continuousLinetype());
    EXPECT_EQ(duct->getPartRecId(), record);

    // A collar joined through its own connection 0: no catalogue and no reference-position step,
    // although no record of its 315 would fit.
    auto collar = bareDuct(102, 2, KanalflanschRund, 315.0);
    collar->getKanalAnschluss(0)->setPosition(AcGePoint3d::kOrigin);
    collar->getKanalAnschluss(0)->setCoords(AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    collar->getKanalAnschluss(0)->setConnection(AcDbObjectId::kNull, 0);
    // The reference positions differ, 2 on the collar and 4 on the duct, so a copy would show in
    // getBauteilBezug.
    collar->setBezugAt(0, static_cast<enBezugType>(2));
    duct->setBezugAt(0, static_cast<enBezugType>(4));
    qenChangePartsSetOptions change;
    change.changePartsSet = 1;
    change.copyReference = 1;
    // The answer is 1 although record, position and message stay as they were: a skipped step is
    // not a failure.
    EXPECT_EQ(duct->changePartsSetFrom(change, collar.get(), collar->getKanalAnschluss(0), message), 1);
    EXPECT_EQ(duct->getPartRecId(), record);
    EXPECT_EQ(duct->getBauteilBezug(), 4);
    EXPECT_EQ(message, L"before");
}

TEST_F(DuctPartsSetChangeTest, NothingFittingAnswersZeroWithTheSizes)
{
    // The set holds DN 200 and 250 and the reference end is 315, so the search fails on size, not
    // on a missing set. The duct must keep its old record.
    std::vector<AcDbObjectId> round;
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200, 250})}, &round);
    std::vector<AcDbObjectId> rect;
    enterSet(db, L"LUEFTUNGKANAL_A", {rectDucts(L"RK", {{200, 400}})}, &rect);
    auto duct = straightDuct(100, 1000.0, KanalflanschRund, 200.0);
    duct->setMaterialId(recordAt(round[0], 0));
    auto reference = straightDuct(100, 500.0, KanalflanschRund, 315.0);
    reference->setMaterialId(recordAt(round[0], 1));
    // The connection is owned by the reference part, so c is valid only while reference lives.
    qenDbDuctAnschluss* c = reference->getKanalAnschluss(1);
    c->setConnection(AcDbObjectId::kNull, 0);
    const auto change = only(&qenChangePartsSetOptions::changePartsSet);
    CString message;
    EXPECT_EQ(duct->changePartsSetFrom(change, reference.get(), c, message), 0);
    EXPECT_EQ(message, L"Kein Bauteil mit passender Dimension 315 vorhanden.");
    EXPECT_EQ(duct->getPartRecId(), recordAt(round[0], 0));

    // No size: the message stays.
    c->setDn(0.0);
    message = L"kept";
    EXPECT_EQ(duct->changePartsSetFrom(change, reference.get(), c, message), 0);
    EXPECT_EQ(message, L"kept");

    // Two sizes, width first.
    auto box = straightDuct(1, 1000.0);
    box->setMaterialId(recordAt(rect[0], 0));
    auto wide = straightDuct(1, 500.0, KanalflanschRechteckig, 500.0, 300.0);
    wide->setMaterialId(recordAt(rect[0], 0));
    wide->getKanalAnschluss(1)->setConnection(AcDbObjectId::kNull, 0);
    EXPECT_EQ(box->changePartsSetFrom(change, wide.get(), wide->getKanalAnschluss(1), message), 0);
    EXPECT_EQ(message, L"Kein Bauteil mit passenden Dimensionen 500/300 vorhanden.");
}

TEST_F(DuctPartsSetChangeTest, LookupSizesByProfileKindAndTurn)
{
    // Bends: the DN (or height and width) and the angle class.
    struct Bend {
        double angle;
        double angleClass;
    };
    // The angle is raised to the next class and a value on a class stays: 50 gives 60, 60 stays
    // 60, 61 gives 90, 16 gives 30 and 31 gives 45.
    for (const Bend& b : {Bend{50.0, 60.0}, Bend{60.0, 60.0}, Bend{61.0, 90.0}, Bend{15.0, 15.0}, Bend{31.0, 45.0},
                          Bend{16.0, 30.0}}) {
        auto round = bareDuct(103, 2, KanalflanschRund, 200.0);
        // Parameter 15 holds the bend angle from which the class is taken.
        round->setParameterDouble(15, b.angle);
        auto c = endAt(KanalflanschRund, 250.0, 0.0, AcGePoint3d::kOrigin);
        double l[4];
        round->getLookupSizes(*c, 0, l);
        EXPECT_EQ(l[0], 250.0);
        EXPECT_EQ(l[1], b.angleClass) << b.angle;
        EXPECT_EQ(l[2], 0.0);

        auto oval = bareDuct(53, 2, KanalflanschOval, 400.0, 200.0);
        // Both sections have their Y axis along Z, so the end counts as in line and not as turned.
        oval->getKanalAnschluss(0)->setCoords(-AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        oval->setParameterDouble(15, b.angle);
        auto ovalEnd = endAt(KanalflanschOval, 500.0, 250.0, AcGePoint3d::kOrigin);
        oval->getLookupSizes(*ovalEnd, 0, l);
        // For an oval bend the height comes before the width and the angle class moves to the
        // third place, so 500 by 250 at 50 degrees gives 250, 500, 60.
        EXPECT_EQ(l[0], 250.0) << "in line: the height first";
        EXPECT_EQ(l[1], 500.0);
        EXPECT_EQ(l[2], b.angleClass) << b.angle;
    }

    // A round branch: C's DN at the joined connection, the part's own at the others.
    auto branch = bareDuct(109, 3, KanalflanschRund, 200.0);
    // The third connection gets its own DN, so each of the three places can be told apart. Joining
    // at index 1 replaces the second place alone and gives 200, 250, 160, with 0 for the unused
    // fourth.
    branch->getKanalAnschluss(2)->setDn(160.0);
    auto c = endAt(KanalflanschRund, 250.0, 0.0, AcGePoint3d::kOrigin);
    double l[4];
    branch->getLookupSizes(*c, 1, l);
    EXPECT_EQ(l[0], 200.0);
    EXPECT_EQ(l[1], 250.0);
    EXPECT_EQ(l[2], 160.0);
    EXPECT_EQ(l[3], 0.0);

    // A rectangular straight duct: in line width and height; turned by a right angle swapped;
    // the catalogue is asked height first.
    std::vector<AcDbObjectId> dicts;
    // The sizes are (height, width), so the two records are each other's swap and both orders find
    // something; a wrong order would return the wrong record instead of none.
    enterSet(db, L"LUEFTUNGKANAL_A", {rectDucts(L"RK", {{400, 200}, {200, 400}})}, &dicts);
    auto duct = straightDuct(1, 1000.0);
    duct->setMaterialId(recordAt(dicts[0], 0));
    auto inLine = endAt(KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    auto turned = endAt(KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d::kOrigin, AcGeVector3d::kYAxis);
    struct Case {
        const qenDbDuctAnschluss* end;
        double l1, l2, a, b;
    };
    // In line, the sizes are 400 wide and 200 high and lead to the record with height 200. Turned
    // by a right angle, they become 200 and 400 and lead to the one with height 400.
    for (const Case& k : {Case{inLine.get(), 400.0, 200.0, 200.0, 400.0}, Case{turned.get(), 200.0, 400.0, 400.0, 200.0}}) {
        duct->getLookupSizes(*k.end, 0, l);
        EXPECT_EQ(l[0], k.l1);
        EXPECT_EQ(l[1], k.l2);
        const AcDbObjectId dictId = duct->findPartsDataDict(duct->getPartsSetId(), 0.0, l[0], l[1], l[2], l[3]);
        ASSERT_EQ(dictId, dicts[0]);
        AcDbObjectPointer<qenDbKanalDataDictRecord> record(
            duct->findPartRecord(dictId, 0.0, l[0], l[1], l[2], l[3]), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        EXPECT_EQ(record->a, k.a) << "height";
        EXPECT_EQ(record->b, k.b) << "width";
    }
}

TEST_F(DuctPartsSetChangeTest, SpiralSeamedDuctsPreferSpiralRecordsAndTakeTheFlagWithTheRecord)
{
    std::vector<AcDbObjectId> mixed;
    // Both dictionaries have the same DNs and differ in the seam flag. The plain one comes first,
    // so a search that ignored the flag would stop there.
    enterSet(db, L"LUEFTUNGROHR_M", {roundDucts(L"WF", {200, 250}, 0), roundDucts(L"WF2", {200, 250}, 1)}, &mixed);
    std::vector<AcDbObjectId> plain;
    enterSet(db, L"LUEFTUNGROHR_P", {roundDucts(L"WF", {200, 250}, 0)}, &plain);
    const auto change = only(&qenChangePartsSetOptions::changePartsSet);
    CString message;

    // Each run starts from a fresh duct on the plain DN 250 record, so results do not carry over.
    // The reference supplies the set to search through its record, the seam flag through parameter
    // 0 and the size through its DN.
    auto run = [&](const AcDbObjectId& referenceRecord, int referenceSeam, double dn) {
        auto duct = straightDuct(100, 1000.0, KanalflanschRund, 250.0);
        duct->setMaterialId(recordAt(mixed[0], 1));
        auto reference = straightDuct(100, 500.0, KanalflanschRund, dn);
        reference->setMaterialId(referenceRecord);
        reference->setParameterInt(0, referenceSeam);
        reference->getKanalAnschluss(1)->setConnection(AcDbObjectId::kNull, 0);
        const int answer = duct->changePartsSetFrom(change, reference.get(), reference->getKanalAnschluss(1), message);
        return std::tuple{answer, duct->getPartRecId(), duct->getParameterInt(0)};
    };
    // The spiral record of the second dictionary, not the plain one of the first.
    auto [answer, record, seam] = run(recordAt(mixed[0], 0), 1, 200.0);
    // The plain DN 200 record is met first but passed over, and the flag changes to 1 together
    // with the record.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(record, recordAt(mixed[1], 0));
    EXPECT_EQ(seam, 1);
    // A plain reference takes the plain record.
    std::tie(answer, record, seam) = run(recordAt(mixed[0], 0), 0, 200.0);
    EXPECT_EQ(record, recordAt(mixed[0], 0));
    EXPECT_EQ(seam, 0);
    // Only plain records: the second pass takes them.
    std::tie(answer, record, seam) = run(recordAt(plain[0], 0), 1, 200.0);
    // The search runs in the reference's set, so the duct leaves its own mixed set for the plain
    // one. The flag still becomes 1, as it comes from the reference and not from the record found.
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(record, recordAt(plain[0], 0));
    EXPECT_EQ(seam, 1);
    // Nothing fits: the flag is not taken without the record.
    std::tie(answer, record, seam) = run(recordAt(plain[0], 0), 1, 315.0);
    // DN 315 is in neither pass. Record and flag must change together or not at all, so the duct
    // keeps its DN 250 record and flag 0.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(record, recordAt(mixed[0], 1));
    EXPECT_EQ(seam, 0);
}

TEST_F(DuctPartsSetChangeTest, AWiderBranchJoinedAtItsOutletSwapsTheMainWidthsAndTurns)
{
    struct Case {
        double l1;
        double p2, p4;
        bool reversed;
    };
    // Parameters 2 and 4 hold the main widths, both 400 at first. Joining 500 at the outlet would
    // make it the wider end, so the 500 goes to parameter 2, the 400 to parameter 4, and the part
    // is turned round. Joining 300 just narrows parameter 4 and keeps the direction.
    for (const Case& k : {Case{500.0, 500.0, 400.0, true}, Case{300.0, 400.0, 300.0, false}}) {
        auto branch = bareDuct(17, 3);
        for (auto [p, v] : {std::pair{0, 1000.0}, std::pair{1, 200.0}, std::pair{2, 400.0}, std::pair{4, 400.0},
                            std::pair{8, 300.0}, std::pair{9, 80.0}, std::pair{10, 350.0}})
            branch->setParameterDouble(p, v);
        AcDbObjectId none;
        ASSERT_EQ(branch->setDataWithStartPoint(none, kS, kD, kU), 1);
        // Read before the record is applied, because the call rebuilds the part and may reverse
        // it.
        const AcGePoint3d insertion = branch->getBauteilBezugspunkt();
        // Placing the end on the branch's end point is what makes the outlet the joined
        // connection.
        auto c = endAt(KanalflanschRechteckig, k.l1, 200.0, branch->endPoint());
        EXPECT_EQ(branch->applyPartRecord(AcDbObjectId::kNull, c.get(), k.l1, 200.0), 1);
        EXPECT_EQ(branch->getParameterDouble(2), k.p2) << k.l1;
        EXPECT_EQ(branch->getParameterDouble(4), k.p4) << k.l1;
        EXPECT_EQ(branch->getParameterDouble(1), 200.0);
        EXPECT_TRUE(branch->richtVec().isEqualTo(k.reversed ? -kD : kD)) << k.l1;
        // The insertion point must hold in both cases, even where start and end have changed
        // places.
        EXPECT_POINT_NEAR(branch->getBauteilBezugspunkt(), insertion, 1e-6);
    }
}

TEST_F(DuctPartsSetChangeTest, ConnectorsAreCopiedOntoNonRoundEndsForKindsNoneDefinitionAndFrame)
{
    auto* definition = new qenDbVerbinderDictRecord();
    definition->setLayerkuerzel(L"SB20");
    definition->setBezeichnung(L"Rahmenverbinder SB20");
    definition->groesseMax = 800.0;
    definition->rahmenbreite = 20;
    const AcDbObjectId definitionId = qenDbVerbinderDict::instance()->appendRec(L"SB20", definition, db, false);
    struct Case {
        lueftungAnschlussProperty kind;
        bool copied;
    };
    // The socket and spigot kinds, eMuffe and eSchaft, are not taken over; no connector, a
    // definition and a frame are.
    for (const Case& k : {Case{eKeinVerbinder, true}, Case{eMuffe, false}, Case{eSchaft, false},
                          Case{eVerbinderDefinition, true}, Case{eRahmenverbinder, true}}) {
        // A rectangular-to-round transition: only its rectangular end takes the connector.
        auto part = bareDuct(11, 2);
        part->getKanalAnschluss(1)->setVerbindungsTyp(KanalflanschRund);
        part->getKanalAnschluss(1)->setDn(200.0);
        for (int i = 0; i < 2; ++i)
            place(part->getKanalAnschluss(i), AcGePoint3d(i * 500.0, 0.0, 0.0),
                  i == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        // Both ends start as eSchaft, so an end that is left alone can be recognised by that kind
        // afterwards.
        part->getKanalAnschluss(0)->setFlags(qenDbDuctAnschluss::kSchaftBit);
        part->getKanalAnschluss(1)->setFlags(qenDbDuctAnschluss::kSchaftBit);
        part->updateGeometry();
        auto reference = straightDuct(1, 800.0);
        qenDbDuctAnschluss* c = reference->getKanalAnschluss(1);
        // The flags also carry the connector kind, as kSchaftBit shows, so they are cleared before
        // the kind is set and not after.
        c->setFlags(0);
        c->setAnschlussTyp(k.kind);
        // The refused kinds get the definition id as well. For eSchaft the kind alone could not
        // show a copy, since old and new are equal; the id, which must stay null, does.
        c->setRecIdVerbinder(k.kind == eKeinVerbinder ? AcDbObjectId::kNull : definitionId);
        c->setConnection(AcDbObjectId::kNull, 0);
        CString message;
        // The answer is 1 for the refused kinds too, so it does not tell whether a connector was
        // copied.
        EXPECT_EQ(part->changePartsSetFrom(only(&qenChangePartsSetOptions::copyConnectors), reference.get(), c,
                                           message), 1);
        const qenDbDuctAnschluss* rect = part->getKanalAnschluss(0);
        EXPECT_EQ(rect->getAnschlussTyp(), k.copied ? k.kind : eSchaft) << k.kind;
        EXPECT_EQ(rect->getRecIdVerbinder(), k.copied ? c->getRecIdVerbinder() : AcDbObjectId::kNull) << k.kind;
        EXPECT_EQ(part->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft) << "the round end keeps its own";
    }
}

TEST_F(DuctPartsSetChangeTest, JoiningStretchesAStraightDuctOntoAConnectionOnItsRayUnlessTheLengthIsKept)
{
    struct Case {
        double at;
        bool keepLength;
        double start, end;
    };
    // The duct runs from 0 to 1000. A connection at -200 pulls the start back and leaves the end,
    // for a length of 1200; with the length kept, the end follows to 800. At 1500, beyond the end,
    // there is nothing to stretch, so the duct moves as a whole to 1500 and 2500.
    for (const Case& k : {Case{-200.0, false, -200.0, 1000.0}, Case{-200.0, true, -200.0, 800.0},
                          Case{1500.0, false, 1500.0, 2500.0}}) {
        auto duct = straightDuct(1, 1000.0);
        auto c = endAt(KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d(k.at, 0.0, 0.0));
        c->setConnection(AcDbObjectId::kNull, 0);
        auto reference = straightDuct(1, 800.0);
        qenChangePartsSetOptions join;
        join.joinToConnection = 1;
        join.keepLength = k.keepLength ? 1 : 0;
        CString message;
        EXPECT_EQ(duct->changePartsSetFrom(join, reference.get(), c.get(), message), 1);
        EXPECT_POINT_NEAR(duct->startPoint(), AcGePoint3d(k.start, 0.0, 0.0), 1e-6);
        EXPECT_POINT_NEAR(duct->endPoint(), AcGePoint3d(k.end, 0.0, 0.0), 1e-6);
    }
}

TEST_F(DuctPartsSetChangeTest, APartThatCannotBeMadeFromTheRecordAnswersZero)
{
    // A round bend whose record does not open.
    auto bend = bareDuct(103, 2, KanalflanschRund, 200.0);
    place(bend->getKanalAnschluss(0), AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    place(bend->getKanalAnschluss(1), AcGePoint3d(500.0, 500.0, 0.0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    bend->setParameterDouble(15, 90.0);
    bend->updateGeometry();
    EXPECT_EQ(bend->changePartRecord(AcDbObjectId::kNull), 0);
    EXPECT_EQ(bend->applyPartRecord(AcDbObjectId::kNull), 0);

    // A cap: a record of its size is found, but no creation makes a cap.
    std::vector<AcDbObjectId> dicts;
    enterSet(db, L"LUEFTUNGROHR_A", {roundDucts(L"WF", {200})}, &dicts);
    // The DN 200 record matches the cap, so the search succeeds and the failure comes later, when
    // the part is made.
    auto cap = bareDuct(115, 1, KanalflanschRund, 200.0);
    place(cap->getKanalAnschluss(0), AcGePoint3d::kOrigin, -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    cap->updateGeometry();
    auto reference = straightDuct(100, 500.0, KanalflanschRund, 200.0);
    reference->setMaterialId(recordAt(dicts[0], 0));
    reference->getKanalAnschluss(1)->setConnection(AcDbObjectId::kNull, 0);
    CString message;
    EXPECT_EQ(cap->changePartsSetFrom(only(&qenChangePartsSetOptions::changePartsSet), reference.get(),
                                      reference->getKanalAnschluss(1), message), 0);
    // The message belongs to a failed search. A 0 with an empty message therefore means that a
    // record was found but no part could be made from it.
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(cap->applyPartRecord(recordAt(dicts[0], 0), reference->getKanalAnschluss(1), 200.0, 0.0), 0);

    // A straight duct made from another record keeps its insertion point.
    std::vector<AcDbObjectId> rect;
    // The record is 300 high and 500 wide, so the duct grows from its old section. The insertion
    // point is read beforehand because the new size must not shift it.
    enterSet(db, L"LUEFTUNGKANAL_A", {rectDucts(L"RK", {{300, 500}})}, &rect);
    auto duct = straightDuct(1, 1000.0);
    duct->setBezugAt(0, static_cast<enBezugType>(0));
    const AcGePoint3d insertion = duct->getBauteilBezugspunkt();
    EXPECT_EQ(duct->changePartRecord(recordAt(rect[0], 0)), 1);
    EXPECT_EQ(duct->getPartRecId(), recordAt(rect[0], 0));
    EXPECT_EQ(duct->getAnschlussBreite(0), 500.0);
    EXPECT_POINT_NEAR(duct->getBauteilBezugspunkt(), insertion, 1e-6);
}

TEST_F(DuctPartsSetChangeTest, InsulationThicknessIsTakenWithTheInsertionPointKept)
{
    auto duct = straightDuct(1, 1000.0);
    duct->setBezugAt(0, static_cast<enBezugType>(0));
    const AcGePoint3d insertion = duct->getBauteilBezugspunkt();
    auto reference = straightDuct(1, 500.0);
    // Parameters 20 and 21 are the two insulation thicknesses. They get different values, so a
    // mix-up would show.
    reference->setParameterDouble(20, 50.0);
    reference->setParameterDouble(21, 20.0);
    auto c = endAt(KanalflanschRechteckig, 400.0, 200.0, AcGePoint3d::kOrigin);
    c->setConnection(AcDbObjectId::kNull, 0);
    CString message;
    EXPECT_EQ(duct->changePartsSetFrom(only(&qenChangePartsSetOptions::copyInsulationThickness), reference.get(),
                                       c.get(), message), 1);
    EXPECT_EQ(duct->getParameterDouble(20), 50.0);
    EXPECT_EQ(duct->getParameterDouble(21), 20.0);
    // Changes parameter 20 alone. The insertion point is compared after this call, so one check
    // covers both the copied thickness and the one set directly.
    EXPECT_EQ(duct->setIsoDickeKeepPosition(10.0), 1);
    EXPECT_EQ(duct->getParameterDouble(20), 10.0);
    EXPECT_POINT_NEAR(duct->getBauteilBezugspunkt(), insertion, 1e-6);
}
