// The duct part's connections: adding, finding, sizes, connector settings, reference position,
// extension and fitting lengths, and the protocol answers out of range.
#include "DravikTestFixture.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>

using DuctConnections = DravikTest;

// Checks the duct part's side of its connections: adding and finding ends, size and connector
// setters, extension and fitting lengths, the reference position, and ids derived from dictionary
// owners. Most tests start from a straight duct 1000 long along the X axis with a 400 x 200
// section and two ends. Ends and cut-outs share one index, with the cut-outs following the ends,
// and for many setters -1 means all ends. Several tests add the part to the drawing and open it
// again, because the change mark has to start cleared.
TEST_F(DuctConnections, AFifthEndIsRefusedButThePartIsMarkedChanged)
{
    auto duct = std::make_unique<qenDbDuct>();
    for (int i = 0; i < 4; ++i) {
        qenDbDuctAnschluss* end = duct->addAnschluss();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->getParent(), duct.get());
        // Ends are numbered in the order they are added, from 0 to 3, and know their part from the
        // start.
        EXPECT_EQ(end->getSwpNr(), i);
    }
    const AcDbObjectId id = addToModelSpace(duct.release());
    // Opening the stored part for write starts with a cleared change mark, so the mark seen below
    // comes from the refused call alone.
    AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    EXPECT_FALSE(part->isChanged());
    EXPECT_EQ(part->addAnschluss(), nullptr);
    EXPECT_TRUE(part->isChanged());
    EXPECT_EQ(part->getAnschlussCount(false), 4);
    EXPECT_EQ(part->getAnzahlAnschluesse(false), 4);
}

TEST_F(DuctConnections, NearestEndAndLookupsOutOfRange)
{
    qenDbDuct empty;
    // Without ends there is no nearest one, so the index is -1, lookups give null, points are the
    // undefined marker and lengths are 0.
    EXPECT_EQ(empty.anschlussIndex(AcGePoint3d::kOrigin), -1);
    EXPECT_EQ(empty.getAnschlussOrAusschnitt(0), nullptr);
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(empty.abzweigpoint()));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(empty.abzweig2point()));
    EXPECT_EQ(empty.getPasslaenge(3), 0.0);

    auto duct = straightDuct(1, 1000.0);
    // The point is 500 from both ends; a later end replaces the found one only if it is really
    // nearer.
    EXPECT_EQ(duct->anschlussIndex(AcGePoint3d(500.0, 0.0, 0.0)), 0) << "equal distance: the lower index";
    EXPECT_EQ(duct->anschlussIndex(AcGePoint3d(900.0, 0.0, 0.0)), 1);
    duct->addAusschnitt();
    EXPECT_EQ(duct->getAnzahlAnschluesse(true), 3);
    // Two ends take the indices 0 and 1, so index 2 is the first cut-out and 3 is past the list.
    EXPECT_EQ(duct->getAnschlussOrAusschnitt(2), duct->getKanalAusschnitt(0));
    EXPECT_EQ(duct->getAnschlussAtAuch(2, true), duct->getKanalAusschnitt(0));
    EXPECT_EQ(duct->getAnschlussOrAusschnitt(3), nullptr);
    EXPECT_EQ(duct->getAnschlussOrAusschnitt(-1), nullptr);
    EXPECT_EQ(duct->getAnschlussAt(7), nullptr);
    // This lookup covers ends only, so the index 2 that reaches the cut-out above gives null here.
    EXPECT_EQ(duct->getKanalAnschluss(2), nullptr);
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->abzweigpoint()));
    EXPECT_EQ(duct->getPasslaenge(-1), 0.0);
}

TEST_F(DuctConnections, SizeQueriesReadEndZeroForNegativeIndices)
{
    auto duct = straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0);
    // The ends get different widths, so the 400 answered for -1 can only come from end 0.
    duct->getKanalAnschluss(1)->setBreite(300.0);
    EXPECT_EQ(duct->getAnschlussBreite(-1), 400.0);
    EXPECT_EQ(duct->getAnschlussBreite(1), 300.0);
    EXPECT_EQ(duct->getAnschlussBreite(2), 0.0);
    EXPECT_EQ(duct->getAnschlussHoehe(0), 200.0);
    EXPECT_EQ(duct->getAnschlussTyp(0), KanalflanschRechteckig);
    // The profile query is stricter than the sizes: -1 is answered with -1, not with the profile
    // of end 0.
    EXPECT_EQ(duct->getAnschlussTyp(-1), -1);
    EXPECT_EQ(duct->getAnschlussTyp(2), -1);
}

TEST_F(DuctConnections, SettersCheckTheirValueAndTheSlot)
{
    auto duct = straightDuct(1, 1000.0);
    // The value is checked before anything is stored, so after the refusal all ends keep 400.
    EXPECT_EQ(duct->setAnschlussBreite(0.0, -1), Acad::eInvalidInput);
    EXPECT_EQ(duct->getAnschlussBreite(0), 400.0);
    EXPECT_EQ(duct->setAnschlussBreite(500.0, -1), Acad::eOk);
    EXPECT_EQ(duct->getAnschlussBreite(0), 500.0);
    EXPECT_EQ(duct->getAnschlussBreite(1), 500.0);
    EXPECT_EQ(duct->setAnschlussHoehe(-5.0, 1), Acad::eInvalidInput);
    // There is room for four ends but the straight duct fills two, so 2 is an empty slot and 4
    // lies outside; both are refused in the same way.
    EXPECT_EQ(duct->setAnschlussHoehe(250.0, 2), Acad::eInvalidInput) << "empty slot";
    EXPECT_EQ(duct->setAnschlussHoehe(250.0, 4), Acad::eInvalidInput);
    EXPECT_EQ(duct->setAnschlussHoehe(250.0, 1), Acad::eOk);
    EXPECT_EQ(duct->getAnschlussHoehe(1), 250.0);
    EXPECT_EQ(duct->getAnschlussHoehe(0), 200.0);

    EXPECT_EQ(duct->setAnschlussProfil(KanalflanschRund, -1), Acad::eOk);
    // A diameter of 0 means that the nominal size is taken for it, so both become 250. Given 252,
    // the two values stay apart.
    EXPECT_EQ(duct->setAnschlussDurchmesser(250.0, 0.0, 0), Acad::eOk);
    EXPECT_EQ(duct->getAnschlussDn(0), 250.0);
    EXPECT_EQ(duct->getAnschlussDurchmesser(0), 250.0);
    EXPECT_EQ(duct->setAnschlussDurchmesser(250.0, 252.0, 1), Acad::eOk);
    EXPECT_EQ(duct->getAnschlussDn(1), 250.0);
    EXPECT_EQ(duct->getAnschlussDurchmesser(1), 252.0);
    // Only the diameter may be 0; the nominal size must be above it.
    EXPECT_EQ(duct->setAnschlussDurchmesser(0.0, 252.0, 1), Acad::eInvalidInput);

    EXPECT_EQ(duct->setAnschlussTyp(eSchaft, -1), Acad::eOk);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getAnschlussTyp(), eSchaft);
    EXPECT_EQ(duct->setAnschlussHasDeckel(true, 1), Acad::eOk);
    EXPECT_TRUE(duct->getKanalAnschluss(1)->hasDeckel());
    EXPECT_FALSE(duct->getKanalAnschluss(0)->hasDeckel());
    EXPECT_EQ(duct->setAnschlussIdVerbinder(AcDbObjectId::kNull, 3), Acad::eInvalidInput);
}

TEST_F(DuctConnections, RefusedSettersStillMarkThePartChanged)
{
    const AcDbObjectId id = addToModelSpace(straightDuct(1, 1000.0).release());
    struct Case {
        const char* name;
        Acad::ErrorStatus (*set)(qenDbDuct&);
    };
    // The cases cover a bad value for all ends, a bad value for one end and an index without an
    // end.
    const Case cases[] = {
        {"width 0", [](qenDbDuct& d) { return d.setAnschlussBreite(0.0, -1); }},
        {"height -5", [](qenDbDuct& d) { return d.setAnschlussHoehe(-5.0, 0); }},
        {"DN 0", [](qenDbDuct& d) { return d.setAnschlussDurchmesser(0.0, 160.0, 1); }},
        {"empty slot", [](qenDbDuct& d) { return d.setAnschlussTyp(eMuffe, 2); }},
    };
    for (const Case& c : cases) {
        // Each pass opens the part again, which clears the mark the previous case left.
        AcDbObjectPointer<qenDbDuct> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        EXPECT_FALSE(part->isChanged()) << c.name;
        EXPECT_EQ(c.set(*part), Acad::eInvalidInput) << c.name;
        // The part is marked before the input is checked, so a refused call counts as a change
        // although the sizes below are the old ones.
        EXPECT_TRUE(part->isChanged()) << c.name;
        EXPECT_EQ(part->getAnschlussBreite(0), 400.0) << c.name;
        EXPECT_EQ(part->getAnschlussHoehe(0), 200.0) << c.name;
        // The rectangular end never had a nominal size. Still 0 here, it shows that the refused
        // diameter call stored no part of its pair.
        EXPECT_EQ(part->getKanalAnschluss(1)->getDn(), 0.0) << c.name;
    }
}

TEST_F(DuctConnections, FittingLengthOfAStraightDuctIsBothEndsSum)
{
    auto duct = straightDuct(1, 1000.0);
    duct->getKanalAnschluss(1)->setPasslaenge(25.0);
    // On a straight duct the two ends act as one length: setting 40 at end 0 clears the 25 at end
    // 1, so the sum is 40 and not 65. Either index then reads that sum.
    duct->setPasslaenge(0, 40.0);
    EXPECT_EQ(duct->getKanalAnschluss(0)->getPasslaenge(), 40.0);
    EXPECT_EQ(duct->getKanalAnschluss(1)->getPasslaenge(), 0.0);
    EXPECT_EQ(duct->getPasslaenge(0), 40.0);
    EXPECT_EQ(duct->getPasslaenge(1), 40.0);

    // A bend keeps one length per end, so setting 15 at end 1 leaves the 40 at end 0.
    auto bend = straightDuct(5, 1000.0);
    bend->setPasslaenge(0, 40.0);
    bend->setPasslaenge(1, 15.0);
    EXPECT_EQ(bend->getPasslaenge(0), 40.0);
    EXPECT_EQ(bend->getPasslaenge(1), 15.0);
}

TEST_F(DuctConnections, ExtensionLengthGoesToTheParameterOfThePartType)
{
    struct Case {
        int typ;
        eVerbindungsTyp second;
        int index;
        int parameter;
    };
    // The parameter depends on the type and the index: type 11 uses 17 for end 0 and 18 for end 1,
    // while type 103 uses 18 already for end 0. Type 1 has no extension, so -1 matches no
    // parameter and the loop below expects no 77.
    const Case cases[] = {
        {5, KanalflanschRechteckig, 0, 6}, {8, KanalflanschRechteckig, 1, 5}, {9, KanalflanschRechteckig, 1, 17},
        {11, KanalflanschRund, 0, 17},     {11, KanalflanschRund, 1, 18},     {57, KanalflanschRund, 1, 18},
        {103, KanalflanschRund, 0, 18},    {62, KanalflanschOval, 0, 17},     {1, KanalflanschRechteckig, 0, -1},
    };
    for (const Case& c : cases) {
        auto duct = straightDuct(c.typ, 1000.0);
        duct->getKanalAnschluss(1)->setVerbindungsTyp(c.second);
        // Clearing parameter 0 leaves only 1 and 2 filled beforehand, with the height 200 and the
        // width 400, as the loop expects.
        duct->setParameterDouble(0, 0.0);
        duct->setAnlaengung(c.index, 77.0);
        // All 32 parameters are compared, so a length written to a second or a wrong place is
        // found as well.
        for (int p = 0; p < 32; ++p)
            EXPECT_EQ(duct->getParameterDouble(p), p == c.parameter ? 77.0 : p == 1 ? 200.0 : p == 2 ? 400.0 : 0.0)
                << c.typ << " index " << c.index << " P" << p;
    }
    // The profile counts too: with an oval first end, type 57 puts the length for index 0 into
    // parameter 19.
    auto oval = straightDuct(57, 1000.0, KanalflanschOval);
    oval->setAnlaengung(0, 12.0);
    EXPECT_EQ(oval->getParameterDouble(19), 12.0);
}

TEST_F(DuctConnections, EndOnTheLineWithinAQuarterOfItsSize)
{
    auto duct = straightDuct(1, 1000.0, KanalflanschRechteckig, 400.0, 200.0);  // a quarter: 100
    const AcGeVector3d along = AcGeVector3d::kZAxis;
    int index = -7;
    // The limit itself is outside: 100 from the line is refused and 99 is accepted. The distance
    // is measured from the end's point to the line through the given point.
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(0.0, 100.0, 0.0), along, false, 1, true), nullptr);
    EXPECT_EQ(index, -7) << "untouched without an answer";
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(0.0, 99.0, 0.0), along, false, 1, true),
              duct->getKanalAnschluss(0));
    EXPECT_EQ(index, 0);
    // With 0 as the fifth argument the quarter limit does not apply: the line passes 500 from end
    // 1, and the end is still found.
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(1000.0, 500.0, 0.0), along, false, 0, true),
              duct->getKanalAnschluss(1));
    EXPECT_EQ(index, 1);

    qenDbDuctAusschnitt* cut = duct->addAusschnitt();
    cut->setVerbindungsTyp(KanalflanschRund);
    cut->setDurchmesser(160.0);
    cut->setPosition(AcGePoint3d(500.0, 0.0, 100.0));
    // The limit for the round cut-out is 160 / 4 = 40 and the line passes 20 from its position.
    // The index 2 counts it after the two ends.
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(500.0, 0.0, 80.0), AcGeVector3d::kYAxis, false, 1, true), cut);
    EXPECT_EQ(index, 2);
    // The protocol operation includes cut-outs; a cut-out marked for removal is passed over.
    index = -7;
    // The cast picks the base class's operation, which has no argument for including cut-outs.
    EXPECT_EQ(static_cast<qenDbConnectedObject*>(duct.get())
                  ->getAnschlussOn(index, AcGePoint3d(500.0, 0.0, 80.0), AcGeVector3d::kYAxis, false, 1),
              cut);
    cut->setMarkedForRemoval(true);
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(500.0, 0.0, 80.0), AcGeVector3d::kYAxis, false, 1, true), nullptr);
    // Only free ends.
    duct->getKanalAnschluss(0)->setPermanentlyOccupied();
    // The point lies exactly on end 0, but that end is occupied and only free ones are asked for;
    // end 1 is 1000 away and outside its limit.
    EXPECT_EQ(duct->getAnschlussOn(index, AcGePoint3d(0.0, 0.0, 0.0), along, true, 1, true), nullptr);
}

TEST_F(DuctConnections, ReferencePositionMirroredForYPieces)
{
    auto ypiece = straightDuct(19, 1000.0);
    // Position 0 is set at end 0 and stored as it is. The ends 1 and 2 of a Y-piece look the other
    // way, so they read the mirrored position 6.
    ypiece->setBauteilBezugFor(0, static_cast<enBezugType>(0));
    EXPECT_EQ(ypiece->getBauteilBezug(), 0);
    EXPECT_EQ(ypiece->getBauteilBezugFor(2), 6);
    EXPECT_EQ(ypiece->getBauteilBezugFor(1), 6);
    EXPECT_EQ(ypiece->getBauteilBezugFor(0), 0);

    auto duct = straightDuct(1, 1000.0);
    // Setting through end 1 mirrors for an ordinary duct too, so 2 is stored as 8, whereas reading
    // mirrors only for Y-pieces.
    EXPECT_EQ(duct->setBauteilBezugFor(1, static_cast<enBezugType>(2)), 1);
    EXPECT_EQ(duct->getBauteilBezug(), 8);
    EXPECT_EQ(duct->getBauteilBezugFor(2), 8) << "not a Y-piece";
    // The answer 1 does not mean that something was stored: for an end that does not exist the
    // position stays 8.
    EXPECT_EQ(duct->setBauteilBezugFor(5, static_cast<enBezugType>(3)), 1);
    EXPECT_EQ(duct->getBauteilBezug(), 8);
    // The reference offset follows: bottom right of a 400 x 200 section.
    EXPECT_TRUE(duct->bezugVec().isEqualTo(AcGeVector3d(0.0, -200.0, -100.0)))
        << duct->bezugVec().x << " " << duct->bezugVec().y << " " << duct->bezugVec().z;
    // The offset of half the width and half the height, 200 and 100, is added to end 1 at x =
    // 1000. For an end that does not exist the point is the undefined marker.
    EXPECT_EQ(duct->getBezugspunkt(1), AcGePoint3d(1000.0, -200.0, -100.0));
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->getBezugspunkt(2)));
}

TEST_F(DuctConnections, ProtocolAnswersOfAStraightDuct)
{
    auto duct = straightDuct(1, 1000.0);
    EXPECT_EQ(duct->startPoint(), AcGePoint3d(0.0, 0.0, 0.0));
    EXPECT_EQ(duct->endPoint(), AcGePoint3d(1000.0, 0.0, 0.0));
    EXPECT_EQ(duct->hasEndpoint(), 1);
    EXPECT_EQ(duct->hasMidpoint(), 0);
    EXPECT_TRUE(qenDbConnectedObject::isUndefined(duct->midpoint()));
    // The base point is halfway between the ends, (0 + 1000) / 2 = 500, although the part reports
    // no midpoint of its own.
    EXPECT_EQ(duct->basePoint(), AcGePoint3d(500.0, 0.0, 0.0));
    EXPECT_EQ(duct->insertionPoint(), duct->basePoint());
    EXPECT_DOUBLE_EQ(duct->length(), 1000.0);
    EXPECT_TRUE(duct->richtVec().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(duct->getTextZusatz().IsEmpty());
    duct->setIntWert(42);
    EXPECT_EQ(duct->getAuxInt(), 42);
}

TEST_F(DuctConnections, MaterialIdDerivesDictionaryAndPartsSet)
{
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    // The record lies two dictionaries deep, because the duct takes the record's owner as its
    // dictionary and that one's owner as its parts set.
    auto* set = new AcDbDictionary();
    AcDbObjectId setId;
    nod->setAt(L"SET", set, setId);
    nod->close();
    auto* dict = new AcDbDictionary();
    AcDbObjectId dictId;
    set->setAt(L"DICT", dict, dictId);
    set->close();
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    dict->setAt(L"REC", record, recordId);
    dict->close();
    record->close();

    auto duct = straightDuct(1, 1000.0);
    // One call sets three ids. The chain must be in the database before it, as the other two are
    // read from the owners.
    duct->setMaterialId(recordId);
    EXPECT_EQ(duct->getPartRecId(), recordId);
    EXPECT_EQ(duct->getPartDictId(), dictId);
    EXPECT_EQ(duct->getPartsSetId(), setId);
}

TEST_F(DuctConnections, ACollarLosesTheConnectorOfItsFirstEnd)
{
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* dict = new AcDbDictionary();
    AcDbObjectId dictId;
    nod->setAt(L"CONNECTORS", dict, dictId);
    nod->close();
    auto* record = new AcDbXrecord();
    AcDbObjectId recordId;
    dict->setAt(L"FRAME", record, recordId);
    dict->close();
    record->close();

    struct Case {
        int typ;
        lueftungAnschlussProperty kind;
        bool kept;
    };
    // Types 4 and 102 are the collars and lose the connector of end 0 whatever its kind, once with
    // a frame connector and once with none. Type 1 keeps it.
    for (const Case& c : {Case{4, eRahmenverbinder, false}, Case{102, eKeinVerbinder, false},
                          Case{1, eKeinVerbinder, true}}) {
        auto duct = straightDuct(c.typ, 1000.0);
        duct->setAnschlussTyp(c.kind, -1);
        duct->setAnschlussIdVerbinder(recordId, -1);
        // Makes sure that the dictionary id was derived first; otherwise a null after the update
        // would prove nothing.
        ASSERT_EQ(duct->getKanalAnschluss(0)->storedDictIdVerbinder(), dictId);
        duct->updateRahmenverbinder();
        const qenDbDuctAnschluss* first = duct->getKanalAnschluss(0);
        EXPECT_EQ(first->getRecIdVerbinder(), c.kept ? recordId : AcDbObjectId::kNull) << c.typ;
        // The dictionary id has to go together with the record id, or the end would still point to
        // the dictionary of a connector it no longer has.
        EXPECT_EQ(first->storedDictIdVerbinder(), c.kept ? dictId : AcDbObjectId::kNull) << c.typ;
        // A frame connector is chosen by size (no connector definitions here); other kinds keep it.
        EXPECT_EQ(duct->getKanalAnschluss(1)->getRecIdVerbinder(),
                  c.kind == eRahmenverbinder ? AcDbObjectId::kNull : recordId)
            << c.typ;
    }
}
