// The connection object snap through the host's snap query: snap points, snap state, tooltips
// and the glyph.
#include "ConnectedBlockRefTestFixture.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/AcDbAnschlussOsnap.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbCustomOsnapManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcGiRecording.h>
#include <acad/acedOsnapQuery.h>

#include <vector>

// Fixture that drives every snap through the host's query instead of calling the snap class
// directly. A test stores the placed end and its check flags in CorvexDbData, picks an entity with
// snapAt(), then reads the outcome from the static members of AcDbAnschlussOsnapMode. That outcome
// outlives the query, so the dragging data must be set before snapAt() and the result read before
// the next one.
class ConnectionSnapTest : public ConnectedBlockRefTest {
protected:
    void SetUp() override
    {
        ConnectedBlockRefTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Order matters: both classes are registered first, then the class hierarchy is built, and
        // only then does the mode's setUp() work with their descriptors.
        qenDbNetComponent::rxInit();
        AcDbAnschlussOsnapBaseClass::rxInit();
        acrxBuildClassHierarchy();
        AcDbAnschlussOsnapMode::setUp();
        // Each test starts with no placed end and with snapping allowed. The glyph size of 5
        // pixels is the number from which the glyph tests derive their radii.
        state()->setAnschlussDraggingData(false, nullptr, false, false, false);
        state()->setAnschlussSnappingValidity(true);
        acdbCustomOsnapManager()->setOsnapGlyphSize(5);
    }

    void TearDown() override
    {
        // The mode goes before the base fixture, the reverse of SetUp(). ModeNamesAndProtocol has
        // already called tearDown() in its body, so a second call has to be harmless.
        AcDbAnschlussOsnapMode::tearDown();
        ConnectedBlockRefTest::TearDown();
    }

    CorvexDbData* state() { return CorvexDbData::instance(db); }

    // The snap points of the entity picked on the line through pick along +Z.
    static std::vector<AcGePoint3d> snapAt(const AcDbObjectId& id, const AcGePoint3d& pick,
                                           AcGiViewportDraw* draw = nullptr)
    {
        std::vector<AcEdCustomOsnapHit> hits;
        // EXPECT instead of ASSERT, because GoogleTest's fatal assertions compile only in
        // functions returning void.
        EXPECT_EQ(acedQueryCustomOsnap(id, pick, pick, AcGeMatrix3d::kIdentity, hits, draw), Acad::eOk);
        std::vector<AcGePoint3d> points;
        for (const AcEdCustomOsnapHit& hit : hits) {
            // A hit from another mode fails here, so the callers may take the number of points as
            // the number of connection hits.
            EXPECT_EQ(hit.mode, AcDbAnschlussOsnapMode::instance());
            points.push_back(hit.point);
        }
        return points;
    }

    // A part in model space with one round welded end of the diameter at the origin facing +X.
    AcDbObjectId partWithEnd(double diameter, eVerbindungsTyp typ = Schweissverbindung, AcGeVector3d normal = AcGeVector3d::kXAxis)
    {
        auto* part = new ConnTestPart();
        part->addEnd(AcGePoint3d(0, 0, 0), normal, diameter).setVerbindungsTyp(typ);
        return addToModelSpace(part);
    }

    // Builds an end that belongs to no entity, used as the placed end or fed straight to
    // tooltipFor(). DN and diameter get the same value, so it does not matter which of the two a
    // check or a text reads.
    static QenAnschluss roundEnd(double dn, eVerbindungsTyp typ = Schweissverbindung)
    {
        QenAnschluss end;
        end.setVerbindungsTyp(typ);
        end.setDn(dn);
        end.setDurchmesser(dn);
        return end;
    }
};

TEST_F(ConnectionSnapTest, RoundDn100OntoFreeDn80WithTheDimensionCheck)
{
    const AcDbObjectId part = partWithEnd(80.0);
    const QenAnschluss placed = roundEnd(100.0);
    // The three flags after the placed end switch on the type, dimension and pressure checks, in
    // that order; here only the dimension is compared.
    state()->setAnschlussDraggingData(true, &placed, false, true, false);

    // The pick line passes the end at sqrt(10² + 5²), about 11.2, well within the diameter of 80.
    // The height of 300 does not count, as the distance is taken to the line along Z.
    const std::vector<AcGePoint3d> points = snapAt(part, AcGePoint3d(10, 5, 300));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(0, 0, 0)));
    // A failed check does not suppress the snap point: the point is still offered, while state 2
    // and the message report the mismatch.
    EXPECT_EQ(AcDbAnschlussOsnapMode::snapState(), 2);
    EXPECT_EQ(AcDbAnschlussOsnapMode::tooltip(), CString(L"Dimension passt nicht: 100 auf 80 !"));
    EXPECT_STREQ(AcDbAnschlussOsnapMode::instance()->tooltipString(), L"Dimension passt nicht: 100 auf 80 !");

    bool valid = false;
    QenAnschluss snapped;
    AcDbObjectId id;
    int index = -1;
    // The snapping data describes the end that was found, not the one being placed, hence DN 80
    // and index 0 for the part's only end.
    ASSERT_TRUE(state()->getAnschlussSnappingData(valid, &snapped, id, index));
    EXPECT_EQ(id, part);
    EXPECT_EQ(index, 0);
    EXPECT_DOUBLE_EQ(snapped.getDn(), 80.0);
}

TEST_F(ConnectionSnapTest, FailedChecksGiveTheirMessages)
{
    // One pair of ends with the checks to run on it. Each row switches on a single check, so the
    // message can come from no other.
    struct Case {
        QenAnschluss placed;
        QenAnschluss found;
        bool typ, dimension, pn;
        const wchar_t* message;
    };
    QenAnschluss rect;
    rect.setVerbindungsTyp(KanalflanschRechteckig);
    rect.setBreite(200.0);
    rect.setHoehe(100.0);
    QenAnschluss pn16 = roundEnd(100.0, Flanschverbindung);
    pn16.setPn(16.0);
    QenAnschluss pn10 = roundEnd(100.0, Flanschverbindung);
    pn10.setPn(10.0);
    // Only the maximum was set on pn16 and pn10, and their messages show it as both limits,
    // "16-16" and "10-10". This copy has its own minimum and shows "6-10", which still does not
    // reach 16.
    QenAnschluss pn6To10 = pn10;
    pn6To10.setMinPn(6.0);
    const std::vector<Case> cases = {
        {roundEnd(100.0), rect, false, true, false, L"Dimension passt nicht: 100 auf 200/100 !"},
        {rect, roundEnd(100.0, KanalflanschRund), false, true, false, L"Dimension passt nicht: 200/100 auf 100 !"},
        {pn16, pn10, false, false, true, L"Druckstufen passen nicht: PN 16-16 auf PN 10-10 !"},
        {pn16, pn6To10, false, false, true, L"Druckstufen passen nicht: PN 16-16 auf PN 6-10 !"},
    };
    for (const Case& c : cases) {
        auto* part = new ConnTestPart();
        QenAnschluss& end = part->addEnd(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, 100.0);
        // Position and axes are set aside because the whole end is assigned from c.found below.
        // Putting them back keeps the end at the origin, where the pick line passes, whatever the
        // assignment brings along.
        const AcGePoint3d position = end.getPosition();
        const AcGeVector3d x = end.getXVec();
        const AcGeVector3d y = end.getYVec();
        end = c.found;
        end.setPosition(position);
        end.setCoords(x, y);
        // The parts of earlier rows stay in model space at the same place. They do not disturb the
        // result because the query is given one entity id.
        const AcDbObjectId id = addToModelSpace(part);
        state()->setAnschlussDraggingData(true, &c.placed, c.typ, c.dimension, c.pn);
        EXPECT_EQ(snapAt(id, AcGePoint3d(0, 0, 10)).size(), 1u) << c.message;
        EXPECT_EQ(AcDbAnschlussOsnapMode::snapState(), 2) << c.message;
        EXPECT_STREQ(AcDbAnschlussOsnapMode::tooltip().GetString(), c.message);
    }

    // The type check comes first and names the placed type, then the found one.
    const AcDbObjectId id = partWithEnd(100.0);
    const QenAnschluss placed = roundEnd(100.0, KanalflanschRechteckig);
    // Guards the premise: if these two types ever became a valid pair, the type message below
    // could not be expected.
    ASSERT_FALSE(roundEnd(100.0).fitsVerbindungstyp(placed));
    state()->setAnschlussDraggingData(true, &placed, true, true, true);
    snapAt(id, AcGePoint3d(0, 0, 10));
    // The expected text is put together from the ends' own designations, so the test fixes the
    // wording and the order of the two names but not the names themselves.
    CString expected;
    expected.Format(L"Verbindung passt nicht: %s auf %s !", placed.getVerbindungsBezeichnung().GetString(),
                    roundEnd(100.0).getVerbindungsBezeichnung().GetString());
    EXPECT_EQ(AcDbAnschlussOsnapMode::tooltip(), expected);
}

TEST_F(ConnectionSnapTest, InactiveDraggingDataSnapsEveryFreeEndWithAType)
{
    // DN 10 against 80 first forces state 2. The zeros expected further down must then come from
    // the later queries and cannot be a leftover starting value.
    const QenAnschluss placed = roundEnd(10.0);
    state()->setAnschlussDraggingData(true, &placed, true, true, true);
    snapAt(partWithEnd(80.0), AcGePoint3d(0, 0, 1));
    ASSERT_EQ(AcDbAnschlussOsnapMode::snapState(), 2);
    // The check flags stay on while the data is switched to inactive with no placed end, so state
    // 0 shows that inactive data skips the checks altogether.
    state()->setAnschlussDraggingData(false, nullptr, true, true, true);
    for (eVerbindungsTyp typ : {Flanschverbindung, Schweissverbindung, Innengewinde, KanalflanschRund, GlattesRohrende}) {
        EXPECT_EQ(snapAt(partWithEnd(80.0, typ), AcGePoint3d(0, 0, 1)).size(), 1u) << typ;
        EXPECT_EQ(AcDbAnschlussOsnapMode::snapState(), 0) << typ;
    }
}

TEST_F(ConnectionSnapTest, NoPointForOccupiedUntypedOrFarEndsNorOutsideModelSpace)
{
    // A successful snap leaves a tooltip behind, which the last line of the test compares after
    // all the queries that find nothing.
    snapAt(partWithEnd(80.0), AcGePoint3d(0, 0, 1));
    const CString tooltip = AcDbAnschlussOsnapMode::tooltip();
    ASSERT_FALSE(tooltip.IsEmpty());

    auto* occupied = new ConnTestPart();
    // Same place and direction as an end that snaps; only the occupied mark differs.
    occupied->addEnd(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis).setPermanentlyOccupied();
    EXPECT_TRUE(snapAt(addToModelSpace(occupied), AcGePoint3d(0, 0, 1)).empty());
    EXPECT_TRUE(snapAt(partWithEnd(80.0, KeinVerbindungsTyp), AcGePoint3d(0, 0, 1)).empty());
    // Further than its diameter from the pick line.
    EXPECT_TRUE(snapAt(partWithEnd(80.0), AcGePoint3d(90, 0, 1)).empty());
    // A part inside a block definition.
    auto* inside = new ConnTestPart();
    inside->addEnd(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis);
    // The id is read from the entity afterwards because addBlock() returns the id of the block
    // definition, not of its content.
    addBlock(db, L"DEF", {inside});
    EXPECT_TRUE(snapAt(inside->objectId(), AcGePoint3d(0, 0, 1)).empty());
    // Any other entity answers through the base: no point.
    EXPECT_TRUE(snapAt(addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))), AcGePoint3d(0, 0, 1))
                    .empty());
    // The state stays as the last found end left it.
    EXPECT_EQ(AcDbAnschlussOsnapMode::tooltip(), tooltip);
}

TEST_F(ConnectionSnapTest, BlockReferenceSnapsItsConnectionEntitiesAndIsClosedAgain)
{
    // The marker given 2 comes first in the block on purpose. Index 1 is expected for it below, so
    // the index follows the marker's number less one and not its place in the block, which would
    // give 0.
    const AcDbObjectId block = addBlock(db, L"VALVE", {marker(AcGePoint3d(-10, 0, 0), -AcGeVector3d::kXAxis, 2),
                                                      marker(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, 1)});
    const AcDbObjectId reference = insert(db, block, AcGePoint3d(100, 0, 0));
    wrap(reference)->virtualClose();

    // Inserted at x = 100, the markers lie at 90 and 110. The pick line passes the first at about
    // 3.6 and the second at about 22.2, and only the nearer one is offered.
    const std::vector<AcGePoint3d> points = snapAt(reference, AcGePoint3d(88, 3, 50));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(90, 0, 0)));
    bool valid = false;
    AcDbObjectId id;
    int index = -1;
    // The end itself is not wanted here, so null is passed for it; id and index are still filled.
    state()->getAnschlussSnappingData(valid, nullptr, id, index);
    EXPECT_EQ(id, reference);
    EXPECT_EQ(index, 1);
    // Opening for write fails while an object is open elsewhere, so success shows that the query
    // closed the reference again.
    AcDbObjectPointer<AcDbBlockReference> ref(reference, AcDb::kForWrite);
    EXPECT_EQ(ref.openStatus(), Acad::eOk);
    ref.close();

    // A reference inside another block offers nothing.
    auto* nested = new AcDbBlockReference(AcGePoint3d(0, 0, 0), block);
    addBlock(db, L"OUTER", {nested});
    // The pick line runs exactly through the marker at x = 10, so distance cannot be the reason
    // for the empty result.
    EXPECT_TRUE(snapAt(nested->objectId(), AcGePoint3d(10, 0, 1)).empty());
}

TEST_F(ConnectionSnapTest, TooltipsOfFreeEnds)
{
    QenAnschluss welded = roundEnd(100.0);
    EXPECT_EQ(AcDbAnschlussOsnap::tooltipFor(welded),
              welded.getVerbindungsBezeichnung() + L" " + welded.getDimensionBezeichnung());
    EXPECT_EQ(AcDbAnschlussOsnap::tooltipFor(welded).Find(L'\n'), -1);  // usage "UDF": no usage line

    welded.setVerwendung(L"VL");
    // One more character than the usage name is compared, to take in the line break in front of
    // it.
    EXPECT_TRUE(AcDbAnschlussOsnap::tooltipFor(welded).Right(welded.getVerwendungsBezeichnung().GetLength() + 1) ==
                L"\n" + welded.getVerwendungsBezeichnung());

    QenAnschluss flange = roundEnd(100.0, Flanschverbindung);
    flange.setPn(16.0);
    // With a minimum of 0 the tooltip shows a single pressure, "PN 16". The second search makes
    // sure that no range is begun after it.
    flange.setMinPn(0.0);
    CString text = AcDbAnschlussOsnap::tooltipFor(flange);
    EXPECT_NE(text.Find(L", PN 16"), -1) << text.GetString();
    EXPECT_EQ(text.Find(L", PN 16 -"), -1) << text.GetString();
    // A minimum differing from the maximum turns the text into a range, and a system pressure adds
    // a line of its own.
    flange.setMinPn(10.0);
    flange.setSystemDruck(2.5);
    text = AcDbAnschlussOsnap::tooltipFor(flange);
    EXPECT_NE(text.Find(L", PN 10 - 16\nBetriebsdruck: 2.5 bar"), -1) << text.GetString();

    // Duct flanges: their own title on a net component, else the type's name.
    QenAnschluss duct = roundEnd(250.0, KanalflanschRund);
    // Without a parent the duct flange shows the bare type name, with no dimension.
    EXPECT_EQ(AcDbAnschlussOsnap::tooltipFor(duct), duct.getVerbindungsBezeichnung());
    // The ends refer to this component as their parent, so it has to exist during the tooltipFor()
    // calls below.
    qenDbNetComponent component;
    duct.setParent(&component);
    EXPECT_EQ(AcDbAnschlussOsnap::tooltipFor(duct), CString(L"Kanal rund\n250"));
    QenAnschluss rect;
    rect.setVerbindungsTyp(KanalflanschRechteckig);
    rect.setBreite(400.0);
    rect.setHoehe(200.0);
    rect.setVerwendung(L"VL");
    rect.setParent(&component);
    EXPECT_EQ(AcDbAnschlussOsnap::tooltipFor(rect), L"Kanal rechteckig\n400x200\n" + rect.getVerwendungsBezeichnung());
}

TEST_F(ConnectionSnapTest, ModeNamesAndProtocol)
{
    AcDbAnschlussOsnapMode* mode = AcDbAnschlussOsnapMode::instance();
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->localModeString(), L"ANSchluss");
    EXPECT_STREQ(mode->globalModeString(), L"ANSchluss");
    EXPECT_EQ(AcDbAnschlussOsnapMode::osnapModeString(), CString(L"ANSchluss"));
    // No end has been snapped since set-up, so the mode's general title appears in place of a
    // message about an end.
    EXPECT_STREQ(mode->tooltipString(), L"Anschluss-Magnet");
    EXPECT_EQ(mode->entityOsnapClass(), AcDbAnschlussOsnapBaseClass::desc());
    EXPECT_NE(mode->glyph(), nullptr);
    EXPECT_TRUE(acdbCustomOsnapManager()->modeIsActive(L"ANSchluss"));
    // queryX() finds the protocol extension through the class descriptor. Block references and
    // connected objects share one extension object, while a line gets a different answer, in
    // keeping with lines offering no point.
    AcRxObject* onReference = AcDbBlockReference::desc()->queryX(AcDbAnschlussOsnapBaseClass::desc());
    ASSERT_NE(onReference, nullptr);
    EXPECT_EQ(onReference->isA(), AcDbAnschlussOsnapBaseClass::desc());
    EXPECT_EQ(qenDbConnectedObject::desc()->queryX(AcDbAnschlussOsnapBaseClass::desc()), onReference);
    EXPECT_NE(AcDbLine::desc()->queryX(AcDbAnschlussOsnapBaseClass::desc()), onReference);

    // A second set-up changes nothing; the removal takes the mode from the host.
    AcDbAnschlussOsnapMode::setUp();
    EXPECT_EQ(AcDbAnschlussOsnapMode::instance(), mode);
    AcDbAnschlussOsnapMode::tearDown();
    EXPECT_FALSE(acdbCustomOsnapManager()->modeIsActive(L"ANSchluss"));
    EXPECT_EQ(AcDbEntity::desc()->queryX(AcDbAnschlussOsnapBaseClass::desc()), nullptr);
}

// The glyph drawn by the host's query into a recording viewport.
class ConnectionSnapGlyphTest : public ConnectionSnapTest {
protected:
    void SetUp() override
    {
        ConnectionSnapTest::SetUp();
        // Has to follow the base set-up, which provides the database.
        recording.setDatabase(db);
    }

    std::vector<const AcGiRecordedPrimitive*> draw(const AcDbObjectId& id, double pixelsPerUnit)
    {
        // Dropping the earlier primitives makes the counts belong to this query alone. It also
        // ends the life of the pointers returned by the previous call, so a list must be used
        // before draw() runs again.
        recording.clear();
        // The glyph keeps its size in pixels, so this value sets its size in the drawing: 5 pixels
        // at 2 pixels per unit give a radius of 2.5.
        recording.view().pixelsInUnitSquare = AcGePoint2d(pixelsPerUnit, pixelsPerUnit);
        snapAt(id, AcGePoint3d(0, 0, 1), &recording.viewportDraw());
        std::vector<const AcGiRecordedPrimitive*> list;
        for (const AcGiRecordedPrimitive& p : recording.primitives())
            list.push_back(&p);
        return list;
    }

    AcGiRecording recording;
};

TEST_F(ConnectionSnapGlyphTest, FittingEndSeenFaceOnIsTwoCircles)
{
    // The normal lies along Z, the viewing direction, so the end is seen face-on.
    const AcDbObjectId part = partWithEnd(80.0, Schweissverbindung, AcGeVector3d::kZAxis);
    const auto primitives = draw(part, 2.0);
    ASSERT_EQ(primitives.size(), 3u);
    const double r = 5.0 / 2.0;
    // Outer outline, filled inner disc and the disc's outline, in drawing order: radii 2.5, 1.5
    // and 1.5.
    const double radii[] = {r, 0.6 * r, 0.6 * r};
    const AcGiFillType fills[] = {kAcGiFillNever, kAcGiFillAlways, kAcGiFillNever};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(primitives[i]->kind, AcGiRecordedPrimitive::kCircle);
        EXPECT_DOUBLE_EQ(primitives[i]->radius, radii[i]);
        EXPECT_EQ(primitives[i]->traits.fillType, fills[i]);
    }
}

TEST_F(ConnectionSnapGlyphTest, FittingEndSeenFromTheSideIsASymbolOfThreePolygons)
{
    // The default normal along X is square to the viewing direction, which selects the side
    // symbol.
    const auto primitives = draw(partWithEnd(80.0), 2.0);
    ASSERT_EQ(primitives.size(), 6u);
    // The three filled polygons come first and their outlines after them, so the lines are not
    // covered by the fills.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(primitives[i]->kind, AcGiRecordedPrimitive::kPolygon);
        EXPECT_EQ(primitives[i]->traits.fillType, i < 3 ? kAcGiFillAlways : kAcGiFillNever);
    }
    // The triangle's tip (0, 4.5) lies along the end's normal, scaled by r / 1.5.
    EXPECT_TRUE(primitives[2]->worldPoint(1).isEqualTo(AcGePoint3d(4.5 * 2.5 / 1.5, 0, 0)));
    // The glyph must take back any model transform it pushed, or whatever is drawn next would be
    // displaced.
    EXPECT_TRUE(recording.modelToWorld().isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST_F(ConnectionSnapGlyphTest, MismatchIsRedCirclesWithACrossFittingTheCircleAtEveryZoom)
{
    const AcDbObjectId part = partWithEnd(80.0);
    const QenAnschluss placed = roundEnd(100.0);
    state()->setAnschlussDraggingData(true, &placed, false, true, false);
    // In drawing units r becomes 500, 5 and 0.05, so a size that ignored the zoom would fail in at
    // least two of the three rounds.
    for (double pixelsPerUnit : {0.01, 1.0, 100.0}) {
        const auto primitives = draw(part, pixelsPerUnit);
        ASSERT_EQ(primitives.size(), 10u);
        const double r = 5.0 / pixelsPerUnit;
        // The circles alternate between radius 2r and 1.6r, and colour index 1 is red.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(primitives[i]->kind, AcGiRecordedPrimitive::kCircle);
            EXPECT_DOUBLE_EQ(primitives[i]->radius, i % 2 == 0 ? 2 * r : 1.6 * r);
            EXPECT_EQ(primitives[i]->traits.colorIndex(), 1);
        }
        const auto* glyph = static_cast<AcDbAnschlussOsnapGlyph*>(AcDbAnschlussOsnapMode::instance()->glyph());
        const AcGePoint3d location = glyph->location();
        EXPECT_TRUE(location.isEqualTo(acedWorldToDevice(recording.viewportDraw(), AcGePoint3d(0, 0, 0))));
        // The six strokes of the cross are recorded in device coordinates, unlike the circles.
        // Their limit is therefore a fixed 10 pixels, the outer circle's radius 2r, at every zoom.
        for (int i = 4; i < 10; ++i) {
            ASSERT_EQ(primitives[i]->kind, AcGiRecordedPrimitive::kPolylineDc);
            ASSERT_EQ(primitives[i]->points.size(), 2u);
            for (const AcGePoint3d& p : primitives[i]->points)
                EXPECT_LE(p.distanceTo(location), 2.0 * 5.0) << pixelsPerUnit;
        }
        // The longest stroke spans nearly the circle's diameter.
        EXPECT_GT(primitives[4]->points[0].distanceTo(primitives[4]->points[1]), 2.0 * 5.0);
    }
}

TEST_F(ConnectionSnapGlyphTest, NothingWithoutTheSnappingValiditySwitch)
{
    // The same end at the same zoom gives six polygons in the side view test, so only the switch
    // can explain the empty list.
    state()->setAnschlussSnappingValidity(false);
    EXPECT_TRUE(draw(partWithEnd(80.0), 2.0).empty());
}
